// Editing the working surfaces with the mouse and the node commands. The gesture logic lives in
// SectionEditor; this file feeds it the section images' events and does what each event asks for.
// Every edit saves the line (its surface file is written at once) before the line is drawn again.

#include "app/aeminterp.h"

#include "app/annotationcontroller.h"
#include "app/drillingcontroller.h"
#include "app/interpolationcontroller.h"
#include "app/linkcontroller.h"
#include "app/planmapcontroller.h"
#include "app/reviewcontroller.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "core/constants.h"
#include "core/inlines.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include "app/statusbarpanels.h"

#include <QMenuBar>

#include <algorithm>
#include <tuple>

namespace {

SectionButton ButtonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton    ? SectionButton::Right
           : button == Qt::MiddleButton ? SectionButton::Middle
                                        : SectionButton::Left;
}

SectionKeys KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift)
{
    return {shift.testFlag(Qt::ShiftModifier), shift.testFlag(Qt::ControlModifier),
            shift.testFlag(Qt::AltModifier), buttons.testFlag(Qt::LeftButton)};
}

} // namespace

void TMainForm::ConnectEditingHandlers()
{
    InterpretationMenu = menuBar()->addMenu(QStringLiteral("&Interpretation"));
    InterpretationMenu->setObjectName(QStringLiteral("InterpretationMenu"));
    auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys,
                      void (TMainForm::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto tagged = [](QAction *action, int tag) {
        action->setProperty("Tag", tag);
        return action;
    };
    QMenu *m = InterpretationMenu;
    Clear1 = add(m, "Clear1", QStringLiteral("&Clear"), {}, &TMainForm::Clear1Click);
    UndoClear1 = add(m, "UndoClear1", QStringLiteral("&UndoClear"), {}, &TMainForm::UndoClear1Click);
    FreeDraw1 = add(m, "FreeDraw1", QStringLiteral("&FreeDraw"), {}, &TMainForm::FreeDraw1Click);
    FreeDraw1->setCheckable(true);
    m->addSeparator();
    Nudge1 = m->addMenu(QStringLiteral("Nudge Amount (5)"));
    Nudge1->setObjectName(QStringLiteral("Nudge1"));
    Nudge1->setProperty("Tag", 5);
    const std::pair<const char *, int> amounts[] = {{"N1", 1}, {"N5", 5}, {"N10", 10}, {"N50", 50}};
    for (const auto &[name, amount] : amounts) {
        QAction *item = tagged(add(Nudge1, name, QString::number(amount), {}, nullptr), amount);
        item->setCheckable(true);
        item->setChecked(amount == 5);
        connect(item, &QAction::triggered, this, [this, item] { Amount1Click(item); });
        NudgeAmountItems.push_back(item);
    }
    NudgeUp1 = add(m, "NudgeUp1", QStringLiteral("Nudge Up"), QKeySequence(QStringLiteral("Ctrl+U")),
                   &TMainForm::NudgeUp1Click);
    NudgeDown1 = add(m, "NudgeDown1", QStringLiteral("Nudge Down"), QKeySequence(QStringLiteral("Ctrl+D")),
                     &TMainForm::NudgeDown1Click);
    NudgeSelectionUp1 = add(m, "NudgeSelectionUp1", QStringLiteral("Nudge Up (fine)"),
                            QKeySequence(QStringLiteral("Ctrl+Alt+U")), &TMainForm::NudgeSelectionUp1Click);
    NudgeSelectuibDown1 =
        add(m, "NudgeSelectuibDown1", QStringLiteral("Nudge Down (fine)"),
            QKeySequence(QStringLiteral("Ctrl+Alt+D")), &TMainForm::NudgeSelectuibDown1Click);
    m->addSeparator();
    SetasEndNode1 = add(m, "SetasEndNode1", QStringLiteral("Set as End Node"), QKeySequence(Qt::Key_Insert),
                        &TMainForm::SetasEndNode1Click);
    const std::tuple<const char *, const char *, int, const char *> modes[] = {
        {"BottomLayer11", "Interpolate on Layer 1", 1, "Ctrl+1"},
        {"BottomLayer21", "Interpolate on Layer 2", 2, "Ctrl+2"},
        {"BottomLayer31", "Interpolate on Layer 3", 3, "Ctrl+3"},
        {"BottomLayer41", "Interpolate on Layer 4", 4, "Ctrl+4"},
        {"BottomLayer51", "Interpolate on Layer 5", 5, "Ctrl+5"},
        {"InterpolateonResistiveBasement1", "Interpolate on Resistive Basement", 99, "Ctrl+R"},
        {"InterpolateonConductiveTop1", "Interpolate on Conductive Top", 999, "Ctrl+T"},
    };
    for (const auto &[name, caption, tag, keys] : modes) {
        QAction *item =
            tagged(add(m, name, QLatin1String(caption), QKeySequence(QLatin1String(keys)), nullptr), tag);
        connect(item, &QAction::triggered, this, [this, tag = tag] { BottomLayer11Click(tag); });
        EndNodeModeItems.push_back(item);
    }
    m->addSeparator();
    SelectAll1 = add(m, "SelectAll1", QStringLiteral("Select All - current section"),
                     QKeySequence(QStringLiteral("Ctrl+A")), &TMainForm::SelectAll1Click);
    SelectNone1 = add(m, "SelectNone1", QStringLiteral("Select None"), QKeySequence(QStringLiteral("Ctrl+N")),
                      &TMainForm::SelectNone1Click);
    SelectAllAlldisplayedSections1 =
        add(m, "SelectAllAlldisplayedSections1", QStringLiteral("Select All - All displayed Sections"),
            QKeySequence(QStringLiteral("Shift+Ctrl+A")), &TMainForm::SelectAllAlldisplayedSections1Click);
    Copy1 = add(m, "Copy1", QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
                &TMainForm::Copy1Click);
    Cut1 =
        add(m, "Cut1", QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")), &TMainForm::Cut1Click);
    DeleteSelected1 = add(m, "DeleteSelected1", QStringLiteral("&Delete Selected"),
                          QKeySequence(Qt::Key_Delete), &TMainForm::Cut1Click);
    Paste1 = add(m, "Paste1", QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")),
                 &TMainForm::Paste1Click);
    SelectSurface1 = add(m, "SelectSurface1", QStringLiteral("Select Interp Surface"),
                         QKeySequence(Qt::Key_F12), &TMainForm::SelectSurface1Click);
    m->addSeparator();
    QMenu *import = m->addMenu(QStringLiteral("Import"));
    import->setObjectName(QStringLiteral("Import1"));
    const std::pair<const char *, const char *> dxf[] = {{"DXF1", "DXF - Station and RL\u2026"},
                                                         {"DXFEastandRL1", "DXF - East and RL\u2026"},
                                                         {"DXFNorthandRL1", "DXF - North and RL\u2026"}};
    for (const auto &[name, caption] : dxf) {
        QAction *item = tagged(add(import, name, QString::fromUtf8(caption), {}, nullptr),
                               static_cast<int>(DXFItems.size()));
        connect(item, &QAction::triggered, this, [this, item] { DXF1Click(item); });
        DXFItems.push_back(item);
    }
    m->addSeparator();
    // Switches read by the drawing and the gestures.
    ShowNode1 = add(m, "ShowNode1", QStringLiteral("Show Node *"), {}, nullptr);
    ShowInterpolatedNodes1 =
        add(m, "ShowInterpolatedNodes1", QStringLiteral("Show Interpolated Nodes"), {}, nullptr);
    AutoInterpolate1 = add(m, "AutoInterpolate1", QStringLiteral("Auto Interpolate"), {}, nullptr);
    AutoInterpolate1->setCheckable(true);
    for (QAction *sw : {ShowNode1, ShowInterpolatedNodes1}) {
        sw->setCheckable(true);
        connect(sw, &QAction::triggered, this, [this] { RedrawView(); });
    }
    // The editor follows the tick whatever sets it: the user, or the settings at start-up.
    connect(AutoInterpolate1, &QAction::toggled, this, [this](bool on) { Editing().AutoInterpolate = on; });
    ShowNode1->setChecked(true);
}

SectionEditor &TMainForm::Editing()
{
    if (!editor_)
        editor_ = std::make_unique<SectionEditor>();
    return *editor_;
}

EditLine TMainForm::EditTarget(int line) const
{
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds || !ds->Active)
        return {};
    return {ds->Interp.get(), ds->Section(), &ds->SectionImage};
}

template <typename F> void TMainForm::ForDisplayedSurfaces(F f)
{
    for (int line : View.Lines())
        if (AEMDataSet *ds = Data->GetDataSet(line))
            f(line, *ds->Interp);
}

void TMainForm::ApplyEdit(int line, const EditEffects &fx)
{
    if (fx.DeselectLine >= 0)
        DeselectLine(fx.DeselectLine);
    if (fx.CompareOnOthers) {
        // The pressed line's surface in grey over each other line, for comparison.
        const AEMDataSet *pressed = Data->GetDataSet(line);
        for (int other : View.Lines()) {
            AEMDataSet *ds = Data->GetDataSet(other);
            if (other == line || !ds || !ds->Active || !pressed)
                continue;
            Data->SelectLine(other, SectionStyleFrom(Globals));
            pressed->Interp->RasterMode = Globals.PenMode;
            pressed->Interp->Draw(ds->SectionImage, *ds->Section(), false, true);
            ShowSectionPicture(other);
        }
    }
    if (fx.DrawSurfaces)
        Data->DrawInterpLines(line, Editing().AutoInterpolate, SectionStyleFrom(Globals));
    if (!fx.DistanceText.empty())
        StatusPanels->SetText(1, fx.DistanceText);
    if (fx.Zoom) {
        SetRibbonWidth(1);
        SectionView::Zoom(*Data, fx.ZoomStation1, fx.ZoomStation2, fx.ZoomTopRL);
        MarkAllSectionsForRedraw();
        RefreshView(true);
    }
    if (fx.Pan)
        PanBy(fx.PanDx, fx.PanDy);
    if (fx.RedrawSaving) {
        if (fx.Interpolate)
            InterpolationCommands->InterpolateLine(line);
        SaveLine(line);
        RedrawSection(line);
    } else {
        ShowSectionPicture(line);
    }
    // A press may have switched the tool (right button pans, Alt erases).
    ShowToolMode();
}

void TMainForm::ImageSectionMouseDown(SectionImage *sender, Qt::MouseButton button,
                                      Qt::KeyboardModifiers shift, int x, int y)
{
    // The button pressed counts as held, as it is while the press is handled.
    SectionMouseDown(sender->Tag(), ButtonOf(button), KeysOf(button, shift), x, y);
}

void TMainForm::ImageSectionMouseMove(SectionImage *sender, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers shift, int x, int y)
{
    SectionMouseMove(sender->Tag(), KeysOf(buttons, shift), x, y);
}

void TMainForm::ImageSectionMouseUp(SectionImage *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                    int x, int y)
{
    // The released button is still the one the gesture was made with.
    SectionMouseUp(sender->Tag(), ButtonOf(button), KeysOf(button, shift), x, y);
}

void TMainForm::ImageSectionDblClick(SectionImage *sender)
{
    SectionDblClick(sender->Tag());
    // The section image reports the double click in place of the second press, so there is no press
    // to swallow; one left waiting would eat the user's next click.
    Editing().IgnoreNextPress = false;
}

void TMainForm::SectionMouseDown(int line, SectionButton button, SectionKeys keys, int x, int y)
{
    const AEMDataSet *ds = Data->GetDataSet(line);
    if (ds && !ds->Active) {
        Editing().LastMouse = {x, y};
        return;
    }
    if (button == SectionButton::Middle && DrillingCommands->OpenLogNear(CursorEast, CursorNorth))
        return;
    if (button == SectionButton::Middle && LinkCommands->CursorLinkMode == 1)
        LinkCommands->WriteCursorFile();
    Editing().AnnotationMode = AnnotationCommands->IsAnnotationEditorOpen();
    const EditEffects fx = Editing().Press(line, EditTarget(line), button, keys, x, y);
    if (fx.AnnotationPress)
        AnnotationCommands->AnnotationPress(line, x, y);
    ApplyEdit(line, fx);
}

void TMainForm::SectionMouseMove(int line, SectionKeys keys, int x, int y)
{
    if (!Editing().NewMovePosition(x, y) || !Data->IsValid(line))
        return;
    // A move onto the cursor's own column (the stepping keys replay one) keeps the reviewed station.
    const bool newColumn = x != CursorX || line != CursorLine;
    CursorX = x;
    CursorLine = static_cast<int16_t>(line);
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds->Active)
        return;
    Data->SetCurrentSection(line);
    const SectionReadout r = ReadoutAt(*ds->Section(), *ds->Interp, ds->SurfaceNodesDrawn, x, y);
    for (size_t k = 0; k < r.Panels.size() && k < StatusBarPanels::PanelCount; ++k)
        if (!r.Panels[k].empty())
            StatusPanels->SetText(static_cast<int>(k), r.Panels[k]);
    CursorEast = r.CursorEast;
    CursorNorth = r.CursorNorth;
    PlanMapCommands->MarkPlanCursor(static_cast<float>(CursorEast), static_cast<float>(CursorNorth));
    LinkCommands->MarkGridToolPosition(CursorEast, CursorNorth);
    LinkCommands->StartCursorLinkTimer();
    if (newColumn && (ReviewCommands->IsDecayReviewOpen() || ReviewCommands->IsGridSampleOpen())) {
        const ModelSection &s = *ds->Section();
        const int32_t station = s.NearestStation(s.XToStation(x), true);
        ReviewCommands->ResetLinkedWindowState();
        if (ReviewCommands->IsDecayReviewOpen())
            ReviewCommands->FeedReviewWindows(station, line);
        if (ReviewCommands->IsGridSampleOpen())
            ReviewCommands->FeedGridSampleWindow(station, line);
    }
    DrillingCommands->StartHoleHintTimer();
    StatusPanels->LabelSBCT->setText(ToUi(r.CTLabel));
    StatusPanels->LabelRMSSB->setText(ToUi(r.RMSLabel));
    const EditEffects fx = Editing().Move(EditTarget(line), keys, x, y);
    if (fx.AnnotationDrag)
        AnnotationCommands->DragAnnotation(line, x, y);
    ApplyEdit(line, fx);
}

void TMainForm::SectionMouseUp(int line, SectionButton button, SectionKeys keys, int x, int y)
{
    if (!Data->IsValid(line))
        return;
    const EditEffects fx = Editing().Release(EditTarget(line), button, keys, x, y);
    if (fx.AnnotationRect)
        if (AEMDataSet *ds = Data->GetDataSet(line))
            ds->Annotations->SelectInRect(fx.RectStation1, fx.RectStation2,
                                          TruncSaturated<int32_t>(fx.RectTopRL),
                                          TruncSaturated<int32_t>(fx.RectBottomRL));
    AnnotationCommands->EndAnnotationDrag();
    ApplyEdit(line, fx);
}

void TMainForm::SectionDblClick(int line)
{
    const AEMDataSet *ds = Data->GetDataSet(line);
    if (ds && !ds->Active) {
        Editing().IgnoreNextPress = false;
        return;
    }
    EditEffects fx = Editing().DoubleClick(EditTarget(line));
    if (fx.AnnotationDoubleClick) {
        AEMDataSet *set = Data->GetDataSet(line);
        const ModelSection &s = *set->Section();
        const QPoint at = Editing().LastMouse;
        AnnotLine &annotations = *set->Annotations;
        if (annotations.SelectAt(s.XToStation(at.x()), TruncSaturated<int32_t>(s.YToRL(at.y()))) &&
            annotations.DeleteSelected() > 0)
            fx.RedrawSaving = true;
    }
    ApplyEdit(line, fx);
}

// ---- Node commands ----

void TMainForm::Clear1Click()
{
    // Not saved: Undo Clear reads the untouched files back until the next save.
    ForDisplayedSurfaces([](int, InterpLine &s) { s.Clear(); });
    for (int line : View.Lines())
        RedrawSection(line);
}

void TMainForm::UndoClear1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.Reload(); });
    SaveAndRedraw();
}

void TMainForm::FreeDraw1Click()
{
    Editing().FreeDraw = FreeDraw1->isChecked();
}

void TMainForm::Amount1Click(QAction *item)
{
    for (QAction *other : NudgeAmountItems)
        other->setChecked(other == item);
    NudgeAmount = item->property("Tag").toInt();
    Nudge1->setProperty("Tag", NudgeAmount);
    Nudge1->setTitle(QStringLiteral("Nudge Amount (%1)").arg(NudgeAmount));
}

void TMainForm::NudgeUp1Click()
{
    ForDisplayedSurfaces(
        [this](int, InterpLine &s) { s.NudgeSelected(static_cast<float>(NudgeAmount), true); });
    SaveAndRedraw();
}

void TMainForm::NudgeDown1Click()
{
    ForDisplayedSurfaces(
        [this](int, InterpLine &s) { s.NudgeSelected(-static_cast<float>(NudgeAmount), true); });
    SaveAndRedraw();
}

void TMainForm::NudgeSelectionUp1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.NudgeSelected(1.0f, true); });
    SaveAndRedraw();
}

void TMainForm::NudgeSelectuibDown1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.NudgeSelected(-1.0f, true); });
    SaveAndRedraw();
}

void TMainForm::SetasEndNode1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.ToggleEndPoint(); });
    SaveAndRedraw();
}

void TMainForm::BottomLayer11Click(int tag)
{
    ForDisplayedSurfaces([tag](int, InterpLine &s) { s.SetEndPointMode(static_cast<int16_t>(tag)); });
    SaveAndRedraw();
}

void TMainForm::SelectAll1Click()
{
    // Before any section was pressed, or when the pressed one is no longer shown, the current section
    // is the central one: the one the user sees.
    const int pressed = Editing().CurrentSection;
    const std::vector<int> &shown = View.Lines();
    const int line =
        std::find(shown.begin(), shown.end(), pressed) != shown.end() ? pressed : View.CentralLine();
    if (AEMDataSet *ds = Data->GetDataSet(line)) {
        ds->Interp->SelectAll(1);
        RedrawSection(line);
    }
}

void TMainForm::SelectNone1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.SelectAll(0); });
    SaveAndRedraw();
}

void TMainForm::SelectAllAlldisplayedSections1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.SelectAll(1); });
    SaveAndRedraw();
}

void TMainForm::ClearNodeSelection()
{
    for (int line : View.Lines())
        DeselectLine(line);
}

void TMainForm::DeselectLine(int line)
{
    if (AEMDataSet *ds = Data->GetDataSet(line)) {
        ds->Interp->SelectAll(0);
        RedrawSection(line);
    }
}

void TMainForm::Copy1Click()
{
    if (const AEMDataSet *ds = Data->GetDataSet(Editing().CurrentSection))
        Editing().Copy(*ds->Interp);
}

void TMainForm::Cut1Click()
{
    const int line = Editing().CurrentSection;
    if (AEMDataSet *ds = Data->GetDataSet(line)) {
        Editing().Cut(*ds->Interp);
        SaveLine(line);
        RedrawSection(line);
    }
}

void TMainForm::Paste1Click()
{
    const int line = Editing().CurrentSection;
    AEMDataSet *ds = Data->GetDataSet(line);
    if (ds && Editing().Paste(*ds->Interp, *ds->Section())) {
        SaveLine(line);
        RedrawSection(line);
    }
}

void TMainForm::RadioGroup1Click()
{
    if (Globals.ColourBars[0].On)
        MarkAllSectionsForRedraw();
    // The plan shows the current surface: it is collected again from the chosen surface's files.
    PlanMapCommands->ForgetCollectedData();
    ReadInterpLayerControls(true);
    TickSurfaceItem();
    // The working surface now reads, and from here on saves, the chosen surface's own file.
    ReloadInterpretationAll();
    RedrawView();
    PlanMapCommands->DrawPlanMap(false, -1);
}

void TMainForm::SelectSurface1Click()
{
    PanelIntSurfaceSelect->setVisible(PanelIntSurfaceSelect->isHidden());
}

void TMainForm::ButtonOKIntSurfaceClick()
{
    PanelIntSurfaceSelect->hide();
    SaveAndRedraw();
}

void TMainForm::CheckListBoxIntDisplayClickCheck()
{
    ReadInterpLayerControls(true);
    // A surface switched on is read into its own object; the working surface keeps what is edited.
    for (int line : View.Lines()) {
        AEMDataSet *ds = Data->GetDataSet(line);
        if (!ds || !ds->Section()->Loaded)
            continue;
        ModelSection *section = ds->Section();
        for (int s = 0; s < 5; ++s)
            if (InterpLayer.IsOn(s))
                ds->Surfaces[static_cast<size_t>(s)]->LoadCSV(
                    section->FilePath + std::string(InterpFileSuffixes[static_cast<size_t>(s)]), section,
                    false);
    }
    SaveAndRedraw();
}

void TMainForm::DXF1Click(QAction *item)
{
    if (View.Count > 1) {
        ShowMessage("Display one section only before importing file!");
        return;
    }
    FileDialogOptions options;
    options.caption = "Open DXF File";
    options.folder = DialogFolder;
    options.filter = "DXF files (*.dxf);;All files (*)";
    const std::optional<std::string> file = UserInteraction().OpenFile(options);
    const int central = View.CentralLine();
    AEMDataSet *ds = Data->GetDataSet(central);
    if (!file || !ds)
        return;
    InterpLine &work = *ds->Interp;
    const std::string question =
        (work.CountNodes() == 0 ? "Do you want to import to file: " : "Do you want to overwrite file: ") +
        work.FileName + " ?";
    if (UserInteraction().Ask(question, "Confirm Import", Buttons::OkCancel, Answer::Ok) != Answer::Ok)
        return;
    if (work.ImportDXF(*file, *ds->Section(), item->property("Tag").toInt()))
        SaveAndRedraw();
}
