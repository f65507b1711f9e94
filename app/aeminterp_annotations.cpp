// The annotations: the editor shown and hidden, its values applied to the selected annotations,
// placing and dragging them with the mouse, the project's groups with the combined file and the
// MapInfo export, and the merge of annotation files. The groups are read from every line's file once;
// after that each saved line replaces only its own members.

#include "app/aeminterp.h"

#include "app/aemannotation.h"
#include "app/annotcolourgrid.h"
#include "app/planmapcontroller.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/ui/projectionchooser.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char *CombinedAnnotationFile = "_Annotation.csv";

} // namespace

void TMainForm::ConnectAnnotationCommands()
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    ChooseAnnotationCoordSys = [this] { return ChooseCoordSys(this); };

    QMenu *m = AnnotationMenu;
    auto make = [this](const char *name, const QString &caption, void (TMainForm::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    View2 = make("View2", QStringLiteral("&Edit"), &TMainForm::View2Click);
    View2->setShortcut(QKeySequence(Qt::Key_F6));
    View2->setCheckable(true);
    // Toggled by its handler, not by the click.
    connect(View2, &QAction::triggered, View2, [this] { View2->setChecked(IsAnnotationEditorOpen()); });
    ShowText1 = make("ShowText1", QStringLiteral("Show& Text"), &TMainForm::ShowText1Click);
    ShowText1->setCheckable(true);
    ShowText1->setChecked(true);
    SelectAll2 = make("SelectAll2", QStringLiteral("Select All"), &TMainForm::SelectAll2Click);
    ForwardModelLabels1 = make("ForwardModelLabels1", QStringLiteral("Forward Model Labels"),
                               &TMainForm::ForwardModelLabels1Click);
    ForwardModelLabels1->setCheckable(true);
    SaveAnnotationtoMapInfo1 =
        make("SaveAnnotationtoMapInfo1", QStringLiteral("Save Annotation to MapInfo\u2026"),
             &TMainForm::SaveAnnotationtoMapInfo1Click);
    SavetoMapInfoTabFile1 = make("SavetoMapInfoTabFile1", QStringLiteral("Save to MapInfo Tab File"),
                                 &TMainForm::ExportAnnotationsToDefaultTab);
    SavetoMapInfoTabFile1->setVisible(false);
    SavetoAnnotationcsv1 = make("SavetoAnnotationcsv1", QStringLiteral("Save to _Annotation.csv"),
                                &TMainForm::SavetoAnnotationcsv1Click);
    AutoSaveAnnotationcsv1 =
        make("AutoSaveAnnotationcsv1", QStringLiteral("Auto Save _Annotation.csv on Apply"),
             &TMainForm::AutoSaveAnnotationcsv1Click);
    AutoSaveAnnotationcsv1->setCheckable(true);
    AutoSaveAnnotationcsv1->setChecked(true);
    m->insertAction(Show1, View2);
    m->insertAction(TextOffset1, ShowText1);
    m->addSeparator();
    m->addAction(SelectAll2);
    m->addAction(ForwardModelLabels1);
    m->addSeparator();
    for (QAction *a :
         {SaveAnnotationtoMapInfo1, SavetoMapInfoTabFile1, SavetoAnnotationcsv1, AutoSaveAnnotationcsv1})
        m->addAction(a);

    // The merge button stands on the "File Tools" page of the tools notebook.
    QWidget *page = PageControl2->findChild<QWidget *>(QStringLiteral("TabSheetFileTools"));
    if (!page) {
        page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheetFileTools"));
        auto *layout = new QVBoxLayout(page);
        layout->addStretch();
        PageControl2->addTab(page, QStringLiteral("File Tools"));
    }
    ButtonCombineAnnotFiles = new QPushButton(QStringLiteral("Combine Annotation Files into one..."), page);
    ButtonCombineAnnotFiles->setObjectName(QStringLiteral("ButtonCombineAnnotFiles"));
    if (auto *layout = qobject_cast<QBoxLayout *>(page->layout()))
        layout->insertWidget(0, ButtonCombineAnnotFiles);
    connect(ButtonCombineAnnotFiles, &QPushButton::clicked, this, &TMainForm::ButtonCombineAnnotFilesClick);
}

bool TMainForm::IsAnnotationEditorOpen() const
{
    return AEMAnnotForm && AEMAnnotForm->isVisible();
}

void TMainForm::View2Click()
{
    ToggleAnnotationEditor();
}

void TMainForm::ToggleAnnotationEditor()
{
    if (!AEMAnnotForm)
        return;
    const bool open = !IsAnnotationEditorOpen();
    View2->setChecked(open);
    AEMAnnotForm->SetLayerMode(ForwardModelLabels1->isChecked());
    if (open) {
        FreeDraw1->setChecked(false);
        Editing().FreeDraw = false;
        AEMAnnotForm->show();
        AEMAnnotForm->raise();
    } else {
        AEMAnnotForm->hide();
    }
    Editing().AnnotationMode = open;
    if (open) {
        ClearNodeSelection();
        AEMAnnotForm->AnnotTypeRGClick();
        Show1->setChecked(true);
        for (int line : View.Lines())
            if (AEMDataSet *ds = Data->GetDataSet(line))
                ds->AnnotationsShown = true;
    } else {
        for (int line : View.Lines())
            if (AEMDataSet *ds = Data->GetDataSet(line))
                ds->Annotations->SelectAll(false);
    }
    SaveAndRedraw();
}

void TMainForm::ShowAnnotationInEditor(const annot &a)
{
    TAEMAnnotForm *f = AEMAnnotForm;
    if (!f)
        return;
    f->SetGuard(true);
    f->AnnotTypeRG->setItemIndex(a.TYPE);
    f->AnnotDipEdit->setValue(a.Dip);
    f->AnnotAzEdit->setText(QString::number(a.Azimuth));
    f->AnnotIndexEdit->setText(QString::number(a.Index));
    f->AnnotWidthEdit->setText(QString::number(a.Width));
    f->AnnotDepthExtEdit->setText(QString::number(a.DipExtent));
    f->AnnotStrikeExtEdit->setText(QString::number(a.StrikeLength));
    f->AnnotTransCB->setChecked(a.Trans == 1);
    f->AnnotLineWidthSpinEdit->setValue(a.LineWidth);
    f->AnnotCommentEdit->setText(ToUi(a.Comment));
    SetEditorColour(1, static_cast<TColor>(a.BGColour));
    SetEditorColour(0, static_cast<TColor>(a.FGColour));
    f->UpdatePreview();
    f->SetGuard(false);
}

void TMainForm::ResetAnnotationEditor()
{
    TAEMAnnotForm *f = AEMAnnotForm;
    if (!f)
        return;
    f->SetGuard(true);
    f->AnnotTypeRG->setItemIndex(1);
    f->AnnotDipEdit->setValue(90);
    f->AnnotAzEdit->setText(QStringLiteral("0"));
    f->AnnotIndexEdit->setText(QStringLiteral("0"));
    for (LabeledEdit *e : {f->AnnotWidthEdit, f->AnnotDepthExtEdit, f->AnnotStrikeExtEdit})
        e->setText(QStringLiteral("100"));
    f->AnnotTransCB->setChecked(true);
    f->AnnotLineWidthSpinEdit->setValue(1);
    f->AnnotCommentEdit->setText(QStringLiteral("Fault"));
    SetEditorColour(1, AnnotColourGrid::Colours()[0]);
    SetEditorColour(0, AnnotColourGrid::Colours()[0]);
    f->UpdatePreview();
    f->SetGuard(false);
}

void TMainForm::SetEditorColour(int which, TColor colour)
{
    if (!AEMAnnotForm)
        return;
    const int index = AnnotColourGrid::IndexOf(colour);
    if (which == 0)
        AEMAnnotForm->AnnotColorGrid->SetForegroundIndex(index);
    else
        AEMAnnotForm->AnnotColorGrid->SetBackgroundIndex(index);
}

void TMainForm::NewAnnotation()
{
    DeselectAnnotations(-1);
    ResetAnnotationEditor();
}

void TMainForm::DeselectAnnotations(int except)
{
    for (int line : View.Lines())
        if (AEMDataSet *ds = Data->GetDataSet(line); ds && line != except)
            ds->Annotations->SelectAll(false);
}

void TMainForm::ApplyAnnotationEdit()
{
    if (IsAnnotationEditorOpen()) {
        const annot edit = AEMAnnotForm->EditRecord();
        int selected = 0;
        for (int line : View.Lines())
            if (Data->IsValid(line))
                selected += Data->GetDataSet(line)->Annotations->Count(true);
        for (int line : View.Lines())
            if (Data->IsValid(line))
                Data->GetDataSet(line)->Annotations->UpdateSelected(edit, selected == 1);
        Timer1->stop();
    }
    SaveAndRedraw();
}

void TMainForm::DeleteSelectedAnnotations()
{
    if (IsAnnotationEditorOpen())
        for (int line : View.Lines())
            if (Data->IsValid(line))
                Data->GetDataSet(line)->Annotations->DeleteSelected();
    SaveAndRedraw();
}

void TMainForm::StartAnnotationTimer()
{
    if (!Timer1->isActive())
        Timer1->start();
}

void TMainForm::Timer1Timer()
{
    Timer1->stop();
    ApplyAnnotationEdit();
    RedrawView();
}

void TMainForm::CollectAnnotations()
{
    if (AnnotationsCollected)
        return;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < Data->LineCount(); ++i) {
        const std::string &item = Data->ItemText(i);
        files.emplace_back(Data->FullPath(item) + std::string(AnnotationFileSuffix),
                           item + std::string(AnnotationFileSuffix));
    }
    Annotations->CollectFiles(files);
    if (AEMAnnotForm)
        AEMAnnotForm->ShowGroups(Annotations->GroupList());
    AnnotationsCollected = true;
}

void TMainForm::AnnotationsSaved(int line)
{
    if (!AnnotationsCollected) {
        CollectAnnotations();
    } else if (AEMDataSet *ds = Data->GetDataSet(line)) {
        const std::string &item = Data->ItemText(line);
        Annotations->SetLineFrom(line, *ds->Annotations, item + std::string(AnnotationFileSuffix));
        if (AEMAnnotForm)
            AEMAnnotForm->ShowGroups(Annotations->GroupList());
    }
    if (AutoSaveAnnotationcsv1 && AutoSaveAnnotationcsv1->isChecked())
        SaveCombinedAnnotations();
    // The plan shows the groups: its picture is drawn again with them.
    if (PlanMapCommands->IsShown())
        PlanMapCommands->DrawPlanMap(false, -1);
}

bool TMainForm::SaveCombinedAnnotations()
{
    CollectAnnotations();
    return Annotations->SaveCSV(Data->FullPath(CombinedAnnotationFile));
}

void TMainForm::ShowText1Click()
{
    for (int line : View.Lines())
        if (AEMDataSet *ds = Data->GetDataSet(line))
            ds->Annotations->ShowText = ShowText1->isChecked();
    SaveAndRedraw();
}

void TMainForm::SelectAll2Click()
{
    for (int line : View.Lines())
        if (AEMDataSet *ds = Data->GetDataSet(line))
            ds->Annotations->SelectAll(true);
    SaveAndRedraw();
}

void TMainForm::ForwardModelLabels1Click()
{
    // The click has ticked or unticked the item already.
    if (AEMAnnotForm)
        AEMAnnotForm->SetLayerMode(ForwardModelLabels1->isChecked());
    for (int line : View.Lines())
        if (AEMDataSet *ds = Data->GetDataSet(line)) {
            ds->Annotations->ShowText = ShowText1->isChecked();
            ds->Annotations->ForwardModelLabels = ForwardModelLabels1->isChecked();
        }
    SaveAndRedraw();
}

void TMainForm::SaveAnnotationtoMapInfo1Click()
{
    CollectAnnotations();
    ExportAnnotationsToMapInfo();
}

void TMainForm::SavetoAnnotationcsv1Click()
{
    // Asked for by name: every line's file is read again.
    AnnotationsCollected = false;
    SaveCombinedAnnotations();
}

void TMainForm::AutoSaveAnnotationcsv1Click()
{
    if (AutoSaveAnnotationcsv1->isChecked())
        SavetoAnnotationcsv1Click();
}

void TMainForm::ExportAnnotationsToMapInfo()
{
    FileDialogOptions options;
    options.caption = "Save Annotation To MapInfo...";
    options.folder = DialogFolder.empty() ? CurrentFolder : DialogFolder;
    options.fileName = "Annotation.tab";
    options.filter = "MapInfo Table (*.tab)";
    options.defaultExtension = "tab";
    const std::optional<std::string> file = UserInteraction().SaveFile(options);
    if (!file)
        return;
    const std::optional<std::string> coordSys = ChooseAnnotationCoordSys();
    if (!coordSys)
        return;
    AnnotationCoordSys = *coordSys;
    CollectAnnotations();
    if (Annotations->ExportMIF(*file, AnnotationCoordSys))
        UserInteraction().TimedNotice("Saved to " + *file, "Annotation Export", 1000,
                                      MessageKind::Information);
}

void TMainForm::ExportAnnotationsToDefaultTab()
{
    if (AnnotationCoordSys.empty())
        if (const std::optional<std::string> coordSys = ChooseAnnotationCoordSys())
            AnnotationCoordSys = *coordSys;
    if (AnnotationCoordSys.empty())
        return;
    CollectAnnotations();
    if (Annotations->ExportMIF(Data->FullPath("Korvel_Annotation.tab"), AnnotationCoordSys))
        UserInteraction().TimedNotice("Saved to Korvel_Annotation.tab", "Annotation Export", 1000,
                                      MessageKind::Information);
}

void TMainForm::ButtonCombineAnnotFilesClick()
{
    FileDialogOptions open;
    open.caption = "Select .csv Files";
    open.folder = CurrentFolder;
    open.fileName = "*annotation*.csv";
    open.filter = "Comma Separated Values (*.csv)";
    const std::vector<std::string> files = UserInteraction().OpenFiles(open);
    if (files.empty())
        return;
    FileDialogOptions save;
    save.folder = CurrentFolder;
    save.fileName = "Korvel_annotation.csv";
    save.filter = "Comma Separated Values (*.csv)";
    save.defaultExtension = "csv";
    const std::optional<std::string> out = UserInteraction().SaveFile(save);
    if (!out)
        return;
    HourGlass hourGlass;
    StartProgress(static_cast<int>(files.size()), false);
    int records = 0;
    std::string error;
    const bool ok = MergeAnnotationFiles(files, *out, records, error);
    for (size_t i = 0; i < files.size(); ++i)
        StepProgress();
    if (ok)
        ShowMessage("Completed OK - " + std::to_string(records) + " records");
    else
        ShowError(error, "File Error");
}

// ---- Mouse gestures with the editor open ----

void TMainForm::AnnotationPress(int line, int x, int y)
{
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds || !AEMAnnotForm)
        return;
    DeselectAnnotations(line);
    Timer1->stop();
    AEMAnnotForm->AnnotPanel->setProperty("Tag", line);
    ModelSection &section = *ds->Section();
    AnnotLine &annotations = *ds->Annotations;
    const int32_t station = section.XToStation(x);
    const int32_t rl = TruncSaturated<int32_t>(section.YToRL(y));
    annotGrabbed_.reset();
    annotDragStart_.clear();
    if (annotations.SelectAt(station, rl)) {
        annot *hit = annotations.FirstSelected();
        // Only the grabbed one moves; others within reach stay where they are.
        annotations.SelectAll(false);
        hit->Selected = true;
        ShowAnnotationInEditor(*hit);
        annotGrabbed_ = hit->Stn;
        for (const auto &[key, a] : annotations.annotations)
            annotDragStart_[key] = std::make_unique<annot>(*a);
        Editing().StartAnnotationDrag(&ds->SectionImage, x, y);
        return;
    }
    float east = NullValue, north = NullValue;
    section.StationPosition(station, east, north);
    if (east <= 0)
        return;
    annot a = AEMAnnotForm->EditRecord();
    int32_t placedRL = rl;
    if (AEMAnnotForm->CheckBoxSnapToSurface->isChecked())
        if (const modelStation *st = section.StationAtOrAfter(station))
            placedRL = TruncSaturated<int32_t>(st->SurfaceRL);
    // Placed selected, so what is typed next applies to it.
    annotations.Add("", station, placedRL, east, north, true, a.TYPE, a.Dip, a.Azimuth, a.Index, a.Width,
                    a.DipExtent, a.StrikeLength, a.Trans, a.LineWidth, a.BGColour, a.FGColour, a.Comment);
    ApplyAnnotationEdit();
}

void TMainForm::DragAnnotation(int line, int x, int y)
{
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds || !annotGrabbed_ || !Editing().Dragging())
        return;
    const auto grabbed = annotDragStart_.find(*annotGrabbed_);
    if (grabbed == annotDragStart_.end())
        return;
    ModelSection &section = *ds->Section();
    AnnotLine &annotations = *ds->Annotations;
    const int32_t station = section.XToStation(x);
    float east = NullValue, north = NullValue;
    section.StationPosition(station, east, north);
    // Dragged where the line has no position, it stays where it last was.
    if (east > 0) {
        // Each move starts again from the line as it was at the press, so annotations the drag passes
        // over come back.
        annotations.annotations.clear();
        for (const auto &[key, a] : annotDragStart_)
            annotations.annotations[key] = std::make_unique<annot>(*a);
        annotations.annotations.at(*annotGrabbed_)->Deleted = true;
        annot moved = *grabbed->second;
        moved.Stn = station;
        moved.RL = TruncSaturated<int32_t>(section.YToRL(y));
        moved.East = east;
        moved.North = north;
        moved.Selected = true;
        moved.Deleted = false;
        annotations.AddCopy(moved);
    }
    ds->SectionImage = Editing().DragImage.copy();
    Data->DrawAnnotations(line);
    ShowSectionPicture(line);
}
