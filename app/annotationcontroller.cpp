/*
 * Ties the annotation menu, the editor form and the mouse on a section to the annotations of the
 * displayed lines. Menu commands change those lines' data sets and then have the host save and
 * redraw. A press grabs or places an annotation, and each move rebuilds the line from copies taken
 * at the press, until EndAnnotationDrag drops them. Typing in the editor starts a timer, whose
 * tick applies the editor's record to the selection. A collection over all lines, read once while
 * AnnotationsCollected holds, supplies the editor's groups, the combined CSV and the MapInfo
 * exports.
 */
#include "app/annotationcontroller.h"

#include "app/annotcolourgrid.h"
#include "app/filetoolspage.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "app/sectionview.h"
#include "app/tagvalue.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <limits>
#include <optional>

namespace {

constexpr const char *CombinedAnnotationFile = "_Annotation.csv";

} // namespace

AnnotationController::AnnotationController(SectionHost &host, const AnnotationControls &controls,
                                           const AnnotationHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("AnnotationController"));
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // A repeating timer, so it goes on firing until someone stops it; Timer1Timer does that on its
    // first tick.
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &AnnotationController::Timer1Timer);

    QMenu *m = c_.menu;
    // Makes an action owned by the menu and connected to its handler, but not yet placed in the
    // menu; the calls further down decide the order.
    auto make = [this, m](const char *name, const QString &caption, void (AnnotationController::*handler)()) {
        auto *action = new QAction(caption, m);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    View2 = make("View2", QStringLiteral("&Edit"), &AnnotationController::View2Click);
    View2->setShortcut(QKeySequence(Qt::Key_F6));
    // A checkable action flips its own tick before it emits triggered. Slots run in the order they
    // were connected, so the lambda below runs after View2Click and sets the tick to what the
    // editor's visibility then is.
    View2->setCheckable(true);
    // Toggled by its handler, not by the click.
    connect(View2, &QAction::triggered, View2, [this] { View2->setChecked(IsAnnotationEditorOpen()); });
    ShowText1 = make("ShowText1", QStringLiteral("Show& Text"), &AnnotationController::ShowText1Click);
    ShowText1->setCheckable(true);
    ShowText1->setChecked(true);
    SelectAll2 = make("SelectAll2", QStringLiteral("Select All"), &AnnotationController::SelectAll2Click);
    ForwardModelLabels1 = make("ForwardModelLabels1", QStringLiteral("Forward Model Labels"),
                               &AnnotationController::ForwardModelLabels1Click);
    ForwardModelLabels1->setCheckable(true);
    SaveAnnotationtoMapInfo1 =
        make("SaveAnnotationtoMapInfo1", QStringLiteral("Save Annotation to MapInfo\u2026"),
             &AnnotationController::SaveAnnotationtoMapInfo1Click);
    SavetoMapInfoTabFile1 = make("SavetoMapInfoTabFile1", QStringLiteral("Save to MapInfo Tab File"),
                                 &AnnotationController::ExportAnnotationsToDefaultTab);
    SavetoMapInfoTabFile1->setVisible(false);
    SavetoAnnotationcsv1 = make("SavetoAnnotationcsv1", QStringLiteral("Save to _Annotation.csv"),
                                &AnnotationController::SavetoAnnotationcsv1Click);
    AutoSaveAnnotationcsv1 =
        make("AutoSaveAnnotationcsv1", QStringLiteral("Auto Save _Annotation.csv on Apply"),
             &AnnotationController::AutoSaveAnnotationcsv1Click);
    AutoSaveAnnotationcsv1->setCheckable(true);
    // setChecked does not emit triggered, so setting the default here does not start a save during
    // construction.
    AutoSaveAnnotationcsv1->setChecked(true);
    // insertAction places the new item before the given one, so Edit comes above Show and Show
    // Text above the text offset.
    m->insertAction(c_.show, View2);
    m->insertAction(c_.textOffset, ShowText1);
    m->addSeparator();
    m->addAction(SelectAll2);
    m->addAction(ForwardModelLabels1);
    m->addSeparator();
    for (QAction *a :
         {SaveAnnotationtoMapInfo1, SavetoMapInfoTabFile1, SavetoAnnotationcsv1, AutoSaveAnnotationcsv1})
        m->addAction(a);
    connect(c_.show, &QAction::triggered, this, &AnnotationController::Show1Click);
    connect(c_.textOffset, &QAction::triggered, this, &AnnotationController::TextOffset1Click);
    connect(c_.avoidOverlap, &QAction::triggered, this, &AnnotationController::Avoidoverlappingtext1Click);
    connect(c_.fileTools, &FileToolsPage::CombineAnnotationFilesClicked, this,
            &AnnotationController::ButtonCombineAnnotFilesClick);
}

AnnotationController::~AnnotationController() = default;

// The form is a global that may appear after this controller, so its signals are connected by the
// first call that finds it. attached_ remembers that form, and later calls then return it without
// connecting twice. The result is null while there is no form, which callers must allow for.
TAEMAnnotForm *AnnotationController::Editor()
{
    TAEMAnnotForm *form = AEMAnnotForm;
    if (!form || form == attached_)
        return form;
    attached_ = form;
    form->SetAnnotationMenu(c_.menu);
    // The order matters: the automatic save reads the lines' annotation files again, so the edit
    // must first have gone through ApplyAnnotationEdit and its SaveAndRedraw.
    connect(form, &TAEMAnnotForm::ApplyRequested, this, [this] {
        ApplyAnnotationEdit();
        AutoSaveAnnotationcsv1Click();
    });
    connect(form, &TAEMAnnotForm::EditTyped, this, &AnnotationController::StartAnnotationTimer);
    connect(form, &TAEMAnnotForm::DeleteRequested, this, &AnnotationController::DeleteSelectedAnnotations);
    connect(form, &TAEMAnnotForm::NewRequested, this, &AnnotationController::NewAnnotation);
    connect(form, &TAEMAnnotForm::CloseRequested, this, &AnnotationController::ToggleAnnotationEditor);
    return form;
}

int16_t AnnotationController::TextOffset() const
{
    // The offset lives in the menu item's "Tag" property, which TextOffset1Click limits to 16
    // bits. A property never set reads as 0.
    return static_cast<int16_t>(c_.textOffset->property("Tag").toInt());
}

bool AnnotationController::AvoidOverlap() const
{
    return c_.avoidOverlap->isChecked();
}

bool AnnotationController::IsAnnotationEditorOpen() const
{
    return AEMAnnotForm && AEMAnnotForm->isVisible();
}

void AnnotationController::View2Click()
{
    ToggleAnnotationEditor();
}

void AnnotationController::ToggleAnnotationEditor()
{
    TAEMAnnotForm *editor = Editor();
    if (!editor)
        return;
    // The wanted state, taken before the form is shown or hidden; asking again afterwards would
    // give the opposite answer to this line's test.
    const bool open = !IsAnnotationEditorOpen();
    View2->setChecked(open);
    editor->SetLayerMode(ForwardModelLabels1->isChecked());
    if (open) {
        editor->show();
        editor->raise();
    } else {
        editor->hide();
    }
    // Sent after the form has changed, so a receiver that calls IsAnnotationEditorOpen gets the
    // new state.
    Q_EMIT EditorToggled(open);
    AEMData &data = host_.LineData();
    if (open) {
        editor->AnnotTypeRGClick();
        // Ticking the item from code does not run Show1Click, so the loop below sets the flag on
        // the lines itself. Annotations being edited are thus shown even if they were switched off
        // before.
        c_.show->setChecked(true);
        for (int line : host_.DisplayView().Lines())
            if (AEMDataSet *ds = data.GetDataSet(line))
                ds->AnnotationsShown = true;
    } else {
        // Closing clears the selection on the displayed lines, so reopening the editor does not
        // start with a forgotten selection that typing would change.
        for (int line : host_.DisplayView().Lines())
            if (AEMDataSet *ds = data.GetDataSet(line))
                ds->Annotations->SelectAll(false);
    }
    host_.SaveAndRedraw();
}

void AnnotationController::ShowAnnotationInEditor(const annot &a)
{
    if (TAEMAnnotForm *editor = Editor())
        editor->ShowRecord(a);
}

void AnnotationController::ResetAnnotationEditor()
{
    if (TAEMAnnotForm *editor = Editor())
        editor->ShowDefaults();
}

void AnnotationController::SetEditorColour(int which, TColor colour)
{
    if (TAEMAnnotForm *editor = Editor())
        editor->SetColour(which, colour);
}

void AnnotationController::NewAnnotation()
{
    // -1 is no line's index, so no line is excepted.
    DeselectAnnotations(-1);
    ResetAnnotationEditor();
}

void AnnotationController::DeselectAnnotations(int except)
{
    for (int line : host_.DisplayView().Lines())
        if (AEMDataSet *ds = host_.LineData().GetDataSet(line); ds && line != except)
            ds->Annotations->SelectAll(false);
}

void AnnotationController::ApplyAnnotationEdit()
{
    if (IsAnnotationEditorOpen()) {
        // Editor() cannot be null here, because IsAnnotationEditorOpen has just tested the same
        // global.
        const annot edit = Editor()->EditRecord();
        // Counted over all displayed lines before any is changed, because a line alone cannot tell
        // whether its selected annotation is the only one. One selected in each of two lines makes
        // 2, so both lines are passed false.
        int selected = 0;
        for (int line : host_.DisplayView().Lines())
            if (host_.LineData().IsValid(line))
                selected += host_.LineData().GetDataSet(line)->Annotations->Count(true);
        for (int line : host_.DisplayView().Lines())
            if (host_.LineData().IsValid(line))
                host_.LineData().GetDataSet(line)->Annotations->UpdateSelected(edit, selected == 1);
        // The record has just been applied, so a tick still pending from typing would only apply
        // it again.
        Timer1->stop();
    }
    // Runs with the editor closed too; only the change to the annotations depends on it being
    // open.
    host_.SaveAndRedraw();
    Q_EMIT EditApplied();
}

void AnnotationController::DeleteSelectedAnnotations()
{
    if (IsAnnotationEditorOpen())
        for (int line : host_.DisplayView().Lines())
            if (host_.LineData().IsValid(line))
                host_.LineData().GetDataSet(line)->Annotations->DeleteSelected();
    host_.SaveAndRedraw();
}

void AnnotationController::StartAnnotationTimer()
{
    // A running timer is not started again, so steady typing cannot put off the update: keys at 0,
    // 200 and 400 ms are applied together at about 500 ms, and a key at 600 ms begins a new wait.
    if (!Timer1->isActive())
        Timer1->start();
}

void AnnotationController::Timer1Timer()
{
    // Stopped here as well as in ApplyAnnotationEdit, which stops it only when the editor is open;
    // with the editor closed the tick would otherwise repeat.
    Timer1->stop();
    ApplyAnnotationEdit();
    host_.RedrawView();
}

void AnnotationController::CollectAnnotations()
{
    // The files are read once; later calls return here until SavetoAnnotationcsv1Click clears the
    // flag.
    if (AnnotationsCollected)
        return;
    std::vector<std::pair<std::string, std::string>> files;
    // Adds a pair for every line, in line order and without leaving any out, since
    // AnnotationsSaved later replaces a line's part by the same index. The first text is the path
    // to read, the second the name with the suffix.
    for (int i = 0; i < host_.LineData().LineCount(); ++i) {
        const std::string &item = host_.LineData().ItemText(i);
        files.emplace_back(host_.LineData().FullPath(item) + std::string(AnnotationFileSuffix),
                           item + std::string(AnnotationFileSuffix));
    }
    state_.annotations->CollectFiles(files);
    if (TAEMAnnotForm *editor = Editor())
        editor->ShowGroups(state_.annotations->GroupList());
    AnnotationsCollected = true;
}

void AnnotationController::AnnotationsSaved(int line)
{
    // The first call reads the files of all lines, this one's among them. After that only the
    // given line is replaced, from its annotations in memory, which spares reading every file at
    // each save.
    if (!AnnotationsCollected) {
        CollectAnnotations();
    } else if (AEMDataSet *ds = host_.LineData().GetDataSet(line)) {
        const std::string &item = host_.LineData().ItemText(line);
        state_.annotations->SetLineFrom(line, *ds->Annotations, item + std::string(AnnotationFileSuffix));
        if (TAEMAnnotForm *editor = Editor())
            editor->ShowGroups(state_.annotations->GroupList());
    }
    if (AutoSaveAnnotationcsv1 && AutoSaveAnnotationcsv1->isChecked())
        SaveCombinedAnnotations();
    Q_EMIT GroupsChanged();
}

bool AnnotationController::SaveCombinedAnnotations()
{
    // Does nothing when the collection exists already, so the CSV then holds what is in memory. A
    // caller that wants the files read again clears AnnotationsCollected first.
    CollectAnnotations();
    return state_.annotations->SaveCSV(host_.LineData().FullPath(CombinedAnnotationFile));
}

void AnnotationController::ShowText1Click()
{
    for (int line : host_.DisplayView().Lines())
        if (AEMDataSet *ds = host_.LineData().GetDataSet(line))
            ds->Annotations->ShowText = ShowText1->isChecked();
    host_.SaveAndRedraw();
}

void AnnotationController::SelectAll2Click()
{
    for (int line : host_.DisplayView().Lines())
        if (AEMDataSet *ds = host_.LineData().GetDataSet(line))
            ds->Annotations->SelectAll(true);
    // With more than one annotation selected in all, the next ApplyAnnotationEdit passes false to
    // UpdateSelected.
    host_.SaveAndRedraw();
}

void AnnotationController::ForwardModelLabels1Click()
{
    // The click has ticked or unticked the item already.
    if (TAEMAnnotForm *editor = Editor())
        editor->SetLayerMode(ForwardModelLabels1->isChecked());
    for (int line : host_.DisplayView().Lines())
        if (AEMDataSet *ds = host_.LineData().GetDataSet(line)) {
            // Set again along with the label flag, so a displayed line whose flag differs from the
            // menu takes the current tick as well.
            ds->Annotations->ShowText = ShowText1->isChecked();
            ds->Annotations->ForwardModelLabels = ForwardModelLabels1->isChecked();
        }
    host_.SaveAndRedraw();
}

void AnnotationController::SaveAnnotationtoMapInfo1Click()
{
    CollectAnnotations();
    ExportAnnotationsToMapInfo();
}

void AnnotationController::SavetoAnnotationcsv1Click()
{
    // Asked for by name: every line's file is read again.
    AnnotationsCollected = false;
    SaveCombinedAnnotations();
}

void AnnotationController::AutoSaveAnnotationcsv1Click()
{
    // Reached by a click on the item and after each Apply. Ticking it therefore writes the
    // combined file at once, and unticking it writes nothing.
    if (AutoSaveAnnotationcsv1->isChecked())
        SavetoAnnotationcsv1Click();
}

void AnnotationController::ExportAnnotationsToMapInfo()
{
    FileDialogOptions options;
    options.caption = "Save Annotation To MapInfo...";
    // The dialog's own folder comes first; the current folder stands in while that is empty.
    options.folder = state_.dialogFolder.empty() ? state_.currentFolder : state_.dialogFolder;
    options.fileName = "Annotation.tab";
    options.filter = "MapInfo Table (*.tab)";
    options.defaultExtension = "tab";
    const std::optional<std::string> file = UserInteraction().SaveFile(options);
    if (!file)
        return;
    // Asked at each export, even when a system was chosen before. Cancelling leaves the stored one
    // unchanged; a choice is kept and reused by ExportAnnotationsToDefaultTab.
    const std::optional<std::string> coordSys = ChooseAnnotationCoordSys();
    if (!coordSys)
        return;
    AnnotationCoordSys = *coordSys;
    CollectAnnotations();
    if (state_.annotations->ExportMIF(*file, AnnotationCoordSys))
        UserInteraction().TimedNotice("Saved to " + *file, "Annotation Export", 1000,
                                      MessageKind::Information);
}

void AnnotationController::ExportAnnotationsToDefaultTab()
{
    // Asks only while no coordinate system is stored. The second test then ends the command if the
    // choice was cancelled or came back empty.
    if (AnnotationCoordSys.empty())
        if (const std::optional<std::string> coordSys = ChooseAnnotationCoordSys())
            AnnotationCoordSys = *coordSys;
    if (AnnotationCoordSys.empty())
        return;
    CollectAnnotations();
    if (state_.annotations->ExportMIF(host_.LineData().FullPath("Korvel_Annotation.tab"), AnnotationCoordSys))
        UserInteraction().TimedNotice("Saved to Korvel_Annotation.tab", "Annotation Export", 1000,
                                      MessageKind::Information);
}

void AnnotationController::ButtonCombineAnnotFilesClick()
{
    FileDialogOptions open;
    open.caption = "Select .csv Files";
    open.folder = state_.currentFolder;
    open.fileName = "*annotation*.csv";
    open.filter = "Comma Separated Values (*.csv)";
    const std::vector<std::string> files = UserInteraction().OpenFiles(open);
    if (files.empty())
        return;
    FileDialogOptions save;
    save.folder = state_.currentFolder;
    save.fileName = "Korvel_annotation.csv";
    save.filter = "Comma Separated Values (*.csv)";
    save.defaultExtension = "csv";
    const std::optional<std::string> out = UserInteraction().SaveFile(save);
    if (!out)
        return;
    // Created after both dialogs, so the wait cursor does not cover them.
    HourGlass hourGlass;
    state_.startProgress(static_cast<int>(files.size()));
    int records = 0;
    std::string error;
    const bool ok = MergeAnnotationFiles(files, *out, records, error);
    // The merge is one call that reports no steps, so the bar is moved afterwards, once per file,
    // to reach the maximum given to startProgress. This also happens when the merge failed.
    for (size_t i = 0; i < files.size(); ++i)
        state_.stepProgress();
    if (ok)
        ShowMessage("Completed OK - " + std::to_string(records) + " records");
    else
        ShowError(error, "File Error");
}

// ---- Mouse gestures with the editor open ----

void AnnotationController::AnnotationPress(int line, int x, int y)
{
    AEMDataSet *ds = host_.LineData().GetDataSet(line);
    TAEMAnnotForm *editor = Editor();
    if (!ds || !editor)
        return;
    // The pressed line is left out here because the hit test below settles its selection.
    DeselectAnnotations(line);
    // Drops a pending tick, so that text typed for the previous selection is not applied to the
    // annotation grabbed or placed now.
    Timer1->stop();
    editor->SetEditedLine(line);
    ModelSection &section = *ds->Section();
    AnnotLine &annotations = *ds->Annotations;
    const int32_t station = section.XToStation(x);
    const int32_t rl = TruncSaturated<int32_t>(section.YToRL(y));
    // Cleared before the hit test, so a press that grabs nothing leaves DragAnnotation with
    // nothing to move.
    annotGrabbed_.reset();
    annotDragStart_.clear();
    if (annotations.SelectAt(station, rl)) {
        // Has to be fetched before the selection is cleared, since afterwards no annotation would
        // be found as selected.
        annot *hit = annotations.FirstSelected();
        // Only the grabbed one moves; others within reach stay where they are.
        annotations.SelectAll(false);
        hit->Selected = true;
        ShowAnnotationInEditor(*hit);
        // The station is also the key under which DragAnnotation looks up the copy made below.
        annotGrabbed_ = hit->Stn;
        // Each annotation is copied, not just its pointer, because moves clear the line's own map.
        // The copies are made after the selection was set, so they carry it too.
        for (const auto &[key, a] : annotations.annotations)
            annotDragStart_[key] = std::make_unique<annot>(*a);
        state_.editing().StartAnnotationDrag(&ds->SectionImage, x, y);
        return;
    }
    double east = NullValue, north = NullValue;
    section.StationPosition(station, east, north);
    // An east of 0 or less counts as no position, and nothing is placed there.
    if (east <= 0)
        return;
    annot a = editor->EditRecord();
    // The height clicked is the fallback: it stays when snapping is off or when no station lies at
    // or after the click.
    int32_t placedRL = rl;
    if (editor->SnapToSurface())
        if (const modelStation *st = section.StationAtOrAfter(station))
            placedRL = TruncSaturated<int32_t>(st->SurfaceRL);
    // Placed selected, so what is typed next applies to it.
    annotations.Add("", station, placedRL, east, north, true, a.TYPE, a.Dip, a.Azimuth, a.Index, a.Width,
                    a.DipExtent, a.StrikeLength, a.Trans, a.LineWidth, a.BGColour, a.FGColour, a.Comment);
    // Also what brings the new annotation to the host's SaveAndRedraw; this function makes no such
    // call itself.
    ApplyAnnotationEdit();
}

void AnnotationController::DragAnnotation(int line, int x, int y)
{
    AEMDataSet *ds = host_.LineData().GetDataSet(line);
    if (!ds || !annotGrabbed_ || !state_.editing().Dragging())
        return;
    // The grabbed annotation is looked up in the copies from the press, never in the line's map,
    // which earlier moves have already changed.
    const auto grabbed = annotDragStart_.find(*annotGrabbed_);
    if (grabbed == annotDragStart_.end())
        return;
    ModelSection &section = *ds->Section();
    AnnotLine &annotations = *ds->Annotations;
    const int32_t station = section.XToStation(x);
    double east = NullValue, north = NullValue;
    section.StationPosition(station, east, north);
    // Dragged where the line has no position, it stays where it last was.
    if (east > 0) {
        // Each move starts again from the line as it was at the press, so annotations the drag passes
        // over come back.
        annotations.annotations.clear();
        for (const auto &[key, a] : annotDragStart_)
            annotations.annotations[key] = std::make_unique<annot>(*a);
        // The original entry is marked deleted and a moved copy is added, because the station is
        // the key. Grabbed at 1200 and dragged to 1250, the entry at 1200 carries Deleted and the
        // copy has Stn 1250. The key is present, as the map has just been refilled from the copies
        // in which it was found.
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
    // Starts from a fresh copy of the picture held for the drag, so the annotation leaves no trail
    // and drawing does not touch the held one. A move redraws just this line and does not call
    // SaveAndRedraw.
    ds->SectionImage = state_.editing().DragImage.copy();
    host_.LineData().DrawAnnotations(line);
    host_.ShowSectionPicture(line);
}

void AnnotationController::EndAnnotationDrag()
{
    // With no grabbed station, DragAnnotation returns at once until the next press grabs one.
    annotGrabbed_.reset();
    annotDragStart_.clear();
}

// ---- Options of the drawn annotations ----

void AnnotationController::Show1Click()
{
    for (int line : host_.DisplayView().Lines())
        if (host_.LineData().IsValid(line))
            host_.LineData().GetDataSet(line)->AnnotationsShown = c_.show->isChecked();
    host_.SaveAndRedraw();
}

void AnnotationController::Avoidoverlappingtext1Click()
{
    for (int line : host_.DisplayView().Lines())
        if (host_.LineData().IsValid(line))
            if (AnnotLine *annotations = host_.LineData().GetDataSet(line)->Annotations.get())
                annotations->AvoidOverlap = c_.avoidOverlap->isChecked();
    host_.SaveAndRedraw();
}

void AnnotationController::TextOffset1Click()
{
    QAction *item = c_.textOffset;
    // The annotation files keep the offset in 16 bits: a number they cannot hold is refused, and the
    // caption shows the offset drawn, the default for a text that is no number.
    if (!AskTagValue(item, "Enter Text Offset", "Offset:", std::numeric_limits<int16_t>::min(),
                     std::numeric_limits<int16_t>::max(), 50))
        return;
    // Read back from the item, where the accepted number is kept. The limits passed above make the
    // narrowing below lossless: 40000, which would turn into -25536 in 16 bits, does not get this
    // far.
    const int offset = item->property("Tag").toInt();
    for (int line : host_.DisplayView().Lines())
        if (host_.LineData().IsValid(line))
            if (AnnotLine *annotations = host_.LineData().GetDataSet(line)->Annotations.get())
                annotations->TextOffset = static_cast<int16_t>(offset);
    host_.SaveAndRedraw();
}
