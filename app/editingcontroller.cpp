/*
 * Turns mouse gestures, menu commands and choices in the surface panel into edits of the
 * interpreted surfaces. A gesture goes to the SectionEditor, which answers with an EditEffects
 * record, and ApplyEdit carries that out by drawing, zooming, saving or signalling. Menu commands
 * change the working surface, Interp, of the displayed lines or of the section last pressed.
 * Interp stands for whichever surface is current, so a new choice has to reach InterpLayer before
 * the files are read again. The surface items come from BuildSurfaceMenu, a separate step after
 * construction; until it has run, the methods that tick or rename them find empty lists.
 */
#include "app/editingcontroller.h"

#include "app/linetoolbar.h"
#include "app/sectionediting.h"
#include "app/sectionview.h"
#include "app/surfaceselectpanel.h"
#include "app/viewnavigation.h"
#include "core/constants.h"
#include "core/inlines.h"
#include "core/namevaluelist.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

// Descriptions of the surfaces, one name=value line per surface name, in the project folder.
constexpr const char *DescriptionFile = "InterpLayer_Readme.txt";

} // namespace

EditingController::EditingController(SectionHost &host, const EditingControls &controls, EditingState state,
                                     QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(std::move(state))
{
    setObjectName(QStringLiteral("EditingController"));
    // A null handler is for items whose slot needs an argument, which the caller connects itself,
    // and for switches that are only read. The object name is set apart from the caption, so an
    // item can still be found when its caption changes.
    auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys,
                      void (EditingController::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // The tag carries the number an item stands for, such as a nudge amount or an end-node mode;
    // handlers that are given the item read it back from there.
    auto tagged = [](QAction *action, int tag) {
        action->setProperty("Tag", tag);
        return action;
    };
    QMenu *m = c_.InterpretationMenu;
    Clear1 = add(m, "Clear1", QStringLiteral("&Clear"), {}, &EditingController::Clear1Click);
    UndoClear1 = add(m, "UndoClear1", QStringLiteral("&UndoClear"), {}, &EditingController::UndoClear1Click);
    FreeDraw1 = add(m, "FreeDraw1", QStringLiteral("&FreeDraw"), {}, &EditingController::FreeDraw1Click);
    FreeDraw1->setCheckable(true);
    m->addSeparator();
    Nudge1 = m->addMenu(QStringLiteral("Nudge Amount (5)"));
    Nudge1->setObjectName(QStringLiteral("Nudge1"));
    // The starting amount of 5 stands in the title, in this tag and in the tick set below.
    // NudgeAmount itself is not set here but only by a click, so its initial value has to agree
    // with them.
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
                   &EditingController::NudgeUp1Click);
    NudgeDown1 = add(m, "NudgeDown1", QStringLiteral("Nudge Down"), QKeySequence(QStringLiteral("Ctrl+D")),
                     &EditingController::NudgeDown1Click);
    NudgeSelectionUp1 =
        add(m, "NudgeSelectionUp1", QStringLiteral("Nudge Up (fine)"),
            QKeySequence(QStringLiteral("Ctrl+Alt+U")), &EditingController::NudgeSelectionUp1Click);
    NudgeSelectuibDown1 =
        add(m, "NudgeSelectuibDown1", QStringLiteral("Nudge Down (fine)"),
            QKeySequence(QStringLiteral("Ctrl+Alt+D")), &EditingController::NudgeSelectuibDown1Click);
    m->addSeparator();
    SetasEndNode1 = add(m, "SetasEndNode1", QStringLiteral("Set as End Node"), QKeySequence(Qt::Key_Insert),
                        &EditingController::SetasEndNode1Click);
    // The tag is handed to SetEndPointMode. The layers must stay first and in rising order,
    // because ShowSurfaceKeys gives out their keys by position in EndNodeModeItems and not by tag.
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
        // The tag is captured as a new variable because a lambda cannot portably capture a
        // structured binding directly before C++20.
        connect(item, &QAction::triggered, this, [this, tag = tag] { BottomLayer11Click(tag); });
        EndNodeModeItems.push_back(item);
    }
    m->addSeparator();
    SelectAll1 = add(m, "SelectAll1", QStringLiteral("Select All - current section"),
                     QKeySequence(QStringLiteral("Ctrl+A")), &EditingController::SelectAll1Click);
    SelectNone1 = add(m, "SelectNone1", QStringLiteral("Select None"), QKeySequence(QStringLiteral("Ctrl+N")),
                      &EditingController::SelectNone1Click);
    SelectAllAlldisplayedSections1 =
        add(m, "SelectAllAlldisplayedSections1", QStringLiteral("Select All - All displayed Sections"),
            QKeySequence(QStringLiteral("Shift+Ctrl+A")),
            &EditingController::SelectAllAlldisplayedSections1Click);
    Copy1 = add(m, "Copy1", QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
                &EditingController::Copy1Click);
    Cut1 = add(m, "Cut1", QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")),
               &EditingController::Cut1Click);
    // Shares its handler with Cut, so Delete removes the selection in the same way, saving and
    // redrawing the section afterwards.
    DeleteSelected1 = add(m, "DeleteSelected1", QStringLiteral("&Delete Selected"),
                          QKeySequence(Qt::Key_Delete), &EditingController::Cut1Click);
    Paste1 = add(m, "Paste1", QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")),
                 &EditingController::Paste1Click);
    SelectSurface1 = add(m, "SelectSurface1", QStringLiteral("Select Interp Surface"),
                         QKeySequence(Qt::Key_F12), &EditingController::SelectSurface1Click);
    m->addSeparator();
    QMenu *import = m->addMenu(QStringLiteral("Import"));
    import->setObjectName(QStringLiteral("Import1"));
    const std::pair<const char *, const char *> dxf[] = {{"DXF1", "DXF - Station and RL\u2026"},
                                                         {"DXFEastandRL1", "DXF - East and RL\u2026"},
                                                         {"DXFNorthandRL1", "DXF - North and RL\u2026"}};
    for (const auto &[name, caption] : dxf) {
        // The size is taken before the item is added, which numbers the three formats 0, 1 and 2.
        // ImportDXF gets this number, so the order of the table above decides how a file is read.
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
    // A click needs no more than a redraw, since Qt has already changed the tick by the time
    // triggered is sent.
    for (QAction *sw : {ShowNode1, ShowInterpolatedNodes1}) {
        sw->setCheckable(true);
        connect(sw, &QAction::triggered, this, [this] { host_.RedrawView(); });
    }
    // setChecked sends toggled but not triggered, so no redraw is asked of the host during
    // construction.
    ShowNode1->setChecked(true);
    connect(c_.SurfacePanel, &SurfaceSelectPanel::Accepted, this,
            &EditingController::ButtonOKIntSurfaceClick);
    connect(c_.SurfacePanel, &SurfaceSelectPanel::CurrentChanged, this, &EditingController::RadioGroup1Click);
    connect(c_.SurfacePanel, &SurfaceSelectPanel::ShownChanged, this,
            &EditingController::CheckListBoxIntDisplayClickCheck);
    connect(c_.ToolBar, &LineToolBar::DescriptionEdited, this, &EditingController::EditInterpLayerDescChange);
    // The middle button over either current-surface label shows or hides the panel.
    connect(c_.SurfacePanel, &SurfaceSelectPanel::NameReleased, this,
            &EditingController::LabelImageInterpColour2MouseUp);
    connect(c_.ToolBar, &LineToolBar::SurfaceNameReleased, this,
            &EditingController::LabelImageInterpColour2MouseUp);
}

void EditingController::BuildSurfaceMenu()
{
    SetSurface1 = c_.InterpretationMenu->addMenu(QStringLiteral("Set Interp Surface"));
    SetSurface1->setObjectName(QStringLiteral("SetSurface1"));
    for (int s = 0; s < SurfaceSelectPanel::SurfaceCount; ++s) {
        QAction *item = SetSurface1->addAction(QStringLiteral("Interp %1").arg(s + 1));
        // The closing 1 is added separately because arg would read "%11" as place marker 11. For s
        // = 1 the name becomes "Surface21".
        item->setObjectName(QStringLiteral("Surface%1").arg(s + 1) + QLatin1Char('1'));
        item->setProperty("Tag", s);
        item->setCheckable(true);
        // Qt numbers the function keys consecutively, so s = 0 gives F1 and s = 2 gives F3.
        item->setShortcut(QKeySequence(static_cast<int>(Qt::Key_F1) + s));
        connect(item, &QAction::triggered, this, [this, item] { Surface11Click(item); });
        SurfaceItems.push_back(item);
    }
    // The same choice by the surfaces' names; they show the keys of the items above (see
    // ShowSurfaceKeys).
    SetSurface1->addSeparator();
    for (int s = 0; s < SurfaceSelectPanel::SurfaceCount; ++s) {
        const QString name = ToUi(std::string(SurfaceNames[static_cast<size_t>(s)]));
        QAction *item = SetSurface1->addAction(name);
        item->setObjectName(QStringLiteral("MenuSurface_") + name);
        connect(item, &QAction::triggered, this, [this, s] { c_.SurfacePanel->ChooseCurrent(s); });
        surfaceNameItems_.push_back(item);
    }
}

// Defined here, where SectionEditor is a complete type, which the deletion of the editor made by
// make_unique requires.
EditingController::~EditingController() = default;

void EditingController::SectionMouseDown(int line, SectionButton button, SectionKeys keys, int x, int y)
{
    const EditEffects fx = Editing().Press(line, EditTarget(line), button, keys, x, y);
    // Signalled ahead of ApplyEdit, so what a directly connected receiver changes is in place
    // before the section is shown.
    if (fx.AnnotationPress)
        Q_EMIT AnnotationPressed(line, x, y);
    ApplyEdit(line, fx);
}

void EditingController::SectionMouseMove(int line, SectionKeys keys, int x, int y)
{
    const EditEffects fx = Editing().Move(EditTarget(line), keys, x, y);
    if (fx.AnnotationDrag)
        Q_EMIT AnnotationDragged(line, x, y);
    ApplyEdit(line, fx);
}

void EditingController::SectionMouseUp(int line, SectionButton button, SectionKeys keys, int x, int y)
{
    AEMData &data = host_.LineData();
    if (!data.IsValid(line))
        return;
    const EditEffects fx = Editing().Release(EditTarget(line), button, keys, x, y);
    if (fx.AnnotationRect)
        if (AEMDataSet *ds = data.GetDataSet(line))
            ds->Annotations->SelectInRect(fx.RectStation1, fx.RectStation2,
                                          TruncSaturated<int32_t>(fx.RectTopRL),
                                          TruncSaturated<int32_t>(fx.RectBottomRL));
    // Sent after the annotations in the rectangle were selected and before the section is drawn or
    // shown, so receivers see the finished selection.
    Q_EMIT GestureEnded();
    ApplyEdit(line, fx);
}

void EditingController::LabelImageInterpColour2MouseUp(Qt::MouseButton button)
{
    if (button == Qt::MiddleButton)
        SelectSurface1Click();
}

// Made at first use and then kept, because the editor holds what has to last from one event to the
// next: the section last pressed, the mouse position and what was copied.
SectionEditor &EditingController::Editing()
{
    if (!editor_)
        editor_ = std::make_unique<SectionEditor>();
    return *editor_;
}

// An unknown or inactive line gives an empty target, yet the editor still receives the event. The
// pointers lead into the data set, so a target is made afresh for each event and not stored.
EditLine EditingController::EditTarget(int line) const
{
    AEMDataSet *ds = host_.LineData().GetDataSet(line);
    if (!ds || !ds->Active)
        return {};
    return {ds->Interp.get(), ds->Section(), &ds->SectionImage};
}

// Touches only the working surface, not the separate objects in Surfaces, and skips lines without
// a data set. It neither saves nor redraws; that is left to the caller.
void EditingController::ForDisplayedSurfaces(const std::function<void(InterpLine &)> &f)
{
    for (int line : host_.DisplayView().Lines())
        if (AEMDataSet *ds = host_.LineData().GetDataSet(line))
            f(*ds->Interp);
}

// The effects are independent, and one record may ask for several. Their order matters: the
// selection is cleared and surfaces are drawn first, saving or showing comes after that, and the
// tool signal is last.
void EditingController::ApplyEdit(int line, const EditEffects &fx)
{
    if (fx.DeselectLine >= 0)
        DeselectLine(fx.DeselectLine);
    if (fx.CompareOnOthers) {
        // The pressed line's surface in grey over each other line, for comparison.
        const AEMDataSet *pressed = host_.LineData().GetDataSet(line);
        for (int other : host_.DisplayView().Lines()) {
            AEMDataSet *ds = host_.LineData().GetDataSet(other);
            if (other == line || !ds || !ds->Active || !pressed)
                continue;
            host_.LineData().SelectLine(other, SectionStyleFrom(Globals));
            pressed->Interp->RasterMode = Globals.PenMode;
            // The pressed line's nodes are drawn into the other line's picture by way of that
            // line's section. No node is copied, so the comparison is gone when the other section
            // is next redrawn.
            pressed->Interp->Draw(ds->SectionImage, *ds->Section(), false, true);
            host_.ShowSectionPicture(other);
        }
    }
    if (fx.DrawSurfaces)
        host_.LineData().DrawInterpLines(line, Editing().AutoInterpolate, SectionStyleFrom(Globals));
    if (!fx.DistanceText.empty())
        Q_EMIT DistanceMeasured(fx.DistanceText);
    // The zoom goes to the line data as a whole and not to one section, so every section is marked
    // before the refresh.
    if (fx.Zoom) {
        state_.SetRibbonWidth(1);
        SectionView::Zoom(host_.LineData(), fx.ZoomStation1, fx.ZoomStation2, fx.ZoomTopRL);
        host_.MarkAllSectionsForRedraw();
        host_.RefreshView(true);
    }
    if (fx.Pan)
        Q_EMIT PanAsked(fx.PanDx, fx.PanDy);
    if (fx.RedrawSaving) {
        // Interpolation goes ahead of the save, so that the file and the redrawn picture both hold
        // its result.
        if (fx.Interpolate)
            state_.InterpolateLine(line);
        state_.SaveLine(line);
        host_.RedrawSection(line);
    } else {
        // Nothing has to be saved, so the picture is shown as it stands, with whatever was drawn
        // into it above. This spares a mouse move the file access and a full redraw.
        host_.ShowSectionPicture(line);
    }
    // A press may have switched the tool (right button pans, Alt erases).
    Q_EMIT ToolMayHaveChanged();
}

void EditingController::SectionDblClick(int line)
{
    const AEMDataSet *ds = host_.LineData().GetDataSet(line);
    // The editor is not told of a double click on an inactive section, so its flag is cleared
    // here. Left set, it would still be waiting at the next press, perhaps on another section.
    if (ds && !ds->Active) {
        Editing().IgnoreNextPress = false;
        return;
    }
    EditEffects fx = Editing().DoubleClick(EditTarget(line));
    if (fx.AnnotationDoubleClick) {
        AEMDataSet *set = host_.LineData().GetDataSet(line);
        const ModelSection &s = *set->Section();
        const QPoint at = Editing().LastMouse;
        AnnotLine &annotations = *set->Annotations;
        // The event brings no position, so the editor's last mouse point is converted from pixels
        // to station and RL. An annotation found there is selected and deleted at once; only a
        // real deletion makes ApplyEdit save and redraw.
        if (annotations.SelectAt(s.XToStation(at.x()), TruncSaturated<int32_t>(s.YToRL(at.y()))) &&
            annotations.DeleteSelected() > 0)
            fx.RedrawSaving = true;
    }
    ApplyEdit(line, fx);
}

// ---- Node commands ----

void EditingController::Clear1Click()
{
    // Not saved: Undo Clear reads the untouched files back until the next save.
    ForDisplayedSurfaces([](InterpLine &s) { s.Clear(); });
    for (int line : host_.DisplayView().Lines())
        host_.RedrawSection(line);
}

void EditingController::UndoClear1Click()
{
    // The other node commands save, so a nudge made between Clear and this command writes the
    // cleared surfaces and leaves nothing to bring back.
    ForDisplayedSurfaces([](InterpLine &s) { s.Reload(); });
    host_.SaveAndRedraw();
}

void EditingController::FreeDraw1Click()
{
    // The editor keeps its own copy of the switch, updated only by a click. Ticking the item from
    // code would not reach it, since triggered is not sent then.
    Editing().FreeDraw = FreeDraw1->isChecked();
}

void EditingController::Amount1Click(QAction *item)
{
    // Qt has already flipped the clicked item. Setting every tick makes the amounts exclusive, and
    // also ticks the current amount again when it is clicked a second time.
    for (QAction *other : NudgeAmountItems)
        other->setChecked(other == item);
    NudgeAmount = item->property("Tag").toInt();
    Nudge1->setProperty("Tag", NudgeAmount);
    Nudge1->setTitle(QStringLiteral("Nudge Amount (%1)").arg(NudgeAmount));
}

void EditingController::NudgeUp1Click()
{
    // Each displayed line has a selection of its own, so one command moves the selected nodes of
    // several sections together.
    ForDisplayedSurfaces([this](InterpLine &s) { s.NudgeSelected(static_cast<float>(NudgeAmount), true); });
    host_.SaveAndRedraw();
}

void EditingController::NudgeDown1Click()
{
    ForDisplayedSurfaces([this](InterpLine &s) { s.NudgeSelected(-static_cast<float>(NudgeAmount), true); });
    host_.SaveAndRedraw();
}

void EditingController::NudgeSelectionUp1Click()
{
    // The fine commands take a step of 1 whatever the menu says: with 10 chosen, Ctrl+U moves by
    // 10 and Ctrl+Alt+U by 1.
    ForDisplayedSurfaces([](InterpLine &s) { s.NudgeSelected(1.0f, true); });
    host_.SaveAndRedraw();
}

void EditingController::NudgeSelectuibDown1Click()
{
    ForDisplayedSurfaces([](InterpLine &s) { s.NudgeSelected(-1.0f, true); });
    host_.SaveAndRedraw();
}

void EditingController::SetasEndNode1Click()
{
    ForDisplayedSurfaces([](InterpLine &s) { s.ToggleEndPoint(); });
    host_.SaveAndRedraw();
}

void EditingController::BottomLayer11Click(int tag)
{
    // The largest mode tag, 999, fits into 16 bits, so the cast loses nothing.
    ForDisplayedSurfaces([tag](InterpLine &s) { s.SetEndPointMode(static_cast<int16_t>(tag)); });
    host_.SaveAndRedraw();
}

void EditingController::SelectAll1Click()
{
    // Before any section was pressed, or when the pressed one is no longer shown, the current section
    // is the central one: the one the user sees.
    const int pressed = Editing().CurrentSection;
    const std::vector<int> &shown = host_.DisplayView().Lines();
    const int line = std::find(shown.begin(), shown.end(), pressed) != shown.end()
                         ? pressed
                         : host_.DisplayView().CentralLine();
    if (AEMDataSet *ds = host_.LineData().GetDataSet(line)) {
        ds->Interp->SelectAll(1);
        host_.RedrawSection(line);
    }
}

void EditingController::SelectNone1Click()
{
    ForDisplayedSurfaces([](InterpLine &s) { s.SelectAll(0); });
    host_.SaveAndRedraw();
}

void EditingController::SelectAllAlldisplayedSections1Click()
{
    ForDisplayedSurfaces([](InterpLine &s) { s.SelectAll(1); });
    host_.SaveAndRedraw();
}

// Unlike SelectNone1Click this does not ask the host to save; each displayed line is deselected
// and redrawn one by one.
void EditingController::ClearNodeSelection()
{
    for (int line : host_.DisplayView().Lines())
        DeselectLine(line);
}

void EditingController::DeselectLine(int line)
{
    if (AEMDataSet *ds = host_.LineData().GetDataSet(line)) {
        ds->Interp->SelectAll(0);
        host_.RedrawSection(line);
    }
}

void EditingController::Copy1Click()
{
    // Takes the section last pressed, with no change to the central one as in SelectAll1Click. A
    // line without a data set leaves the copied nodes as they were.
    if (const AEMDataSet *ds = host_.LineData().GetDataSet(Editing().CurrentSection))
        Editing().Copy(*ds->Interp);
}

void EditingController::Cut1Click()
{
    const int line = Editing().CurrentSection;
    if (AEMDataSet *ds = host_.LineData().GetDataSet(line)) {
        Editing().Cut(*ds->Interp);
        state_.SaveLine(line);
        host_.RedrawSection(line);
    }
}

void EditingController::Paste1Click()
{
    const int line = Editing().CurrentSection;
    AEMDataSet *ds = host_.LineData().GetDataSet(line);
    // Paste tells whether it did anything; if not, the file is not written and the picture stays.
    if (ds && Editing().Paste(*ds->Interp, *ds->Section())) {
        state_.SaveLine(line);
        host_.RedrawSection(line);
    }
}

void EditingController::SelectSurface1Click()
{
    c_.SurfacePanel->setVisible(c_.SurfacePanel->isHidden());
}

void EditingController::ButtonOKIntSurfaceClick()
{
    c_.SurfacePanel->hide();
    host_.SaveAndRedraw();
}

void EditingController::DXF1Click(QAction *item)
{
    // The import goes into the central line alone, so with several sections on view it would not
    // be plain which one is meant.
    if (host_.DisplayView().Count > 1) {
        ShowMessage("Display one section only before importing file!");
        return;
    }
    FileDialogOptions options;
    options.caption = "Open DXF File";
    options.folder = state_.DialogFolder;
    options.filter = "DXF files (*.dxf);;All files (*)";
    const std::optional<std::string> file = UserInteraction().OpenFile(options);
    const int central = host_.DisplayView().CentralLine();
    AEMDataSet *ds = host_.LineData().GetDataSet(central);
    // Covers both a cancelled dialog and a central line without data. Nothing has been changed up
    // to here.
    if (!file || !ds)
        return;
    InterpLine &work = *ds->Interp;
    // A surface without nodes is only being filled, so the question speaks of importing; with one
    // node or more it warns of overwriting the named file.
    const std::string question =
        (work.CountNodes() == 0 ? "Do you want to import to file: " : "Do you want to overwrite file: ") +
        work.FileName + " ?";
    if (UserInteraction().Ask(question, "Confirm Import", Buttons::OkCancel, Answer::Ok) != Answer::Ok)
        return;
    // An import that reports failure is not followed by a save, so the file keeps its former
    // content.
    if (work.ImportDXF(*file, *ds->Section(), item->property("Tag").toInt()))
        host_.SaveAndRedraw();
}

// ---- The current surface ----

void EditingController::Surface11Click(QAction *item)
{
    // The panel reports the choice, which makes the surface current.
    c_.SurfacePanel->ChooseCurrent(item->property("Tag").toInt());
}

void EditingController::TickSurfaceItem()
{
    // The ticks follow the panel and not the click. This also corrects them when the surface was
    // chosen in the panel or by an item bearing its name.
    const int current = c_.SurfacePanel->CurrentSurface();
    for (QAction *item : SurfaceItems)
        item->setChecked(item->property("Tag").toInt() == current);
}

void EditingController::ReloadInterpretationAll()
{
    for (int line : host_.DisplayView().Lines())
        if (host_.LineData().IsValid(line))
            host_.LineData().LoadInterpretation(line, false);
    // Part of each reload, so the name, colour and description shown always go with the surface
    // just read.
    UpdateInterpLayerLabels();
}

// An empty path means that no folder is open. Callers must test for it, since joining the parts
// anyway would point to the root of the file system.
std::string EditingController::SurfaceDescriptionPath() const
{
    return state_.CurrentFolder.empty() ? std::string() : state_.CurrentFolder + "/" + DescriptionFile;
}

void EditingController::UpdateInterpLayerLabels()
{
    // Keeps the index inside the name and colour arrays: -1 becomes 0, and a number past the end
    // becomes the last surface.
    const int current = std::clamp<int>(InterpLayer.Current, 0, SurfaceSelectPanel::SurfaceCount - 1);
    const std::string name(SurfaceNames[static_cast<size_t>(current)]);
    const TColor colour = InterpLayer.Colours[static_cast<size_t>(current)];
    std::string description;
    const std::string path = SurfaceDescriptionPath();
    NameValueList descriptions;
    // A missing or unreadable file is no error here. The description stays empty and is still
    // passed on below, which removes the text of the surface shown before.
    if (!path.empty() && std::filesystem::exists(path) && descriptions.LoadFromFile(path))
        description = descriptions.Value(name);
    c_.SurfacePanel->ShowCurrentName(name, colour);
    c_.ToolBar->ShowSurface(name, colour, description);
}

void EditingController::EditInterpLayerDescChange()
{
    // Only a project folder holds the descriptions; nothing is written anywhere else.
    const std::string path = SurfaceDescriptionPath();
    if (path.empty() || !state_.IsProjectFolder(state_.CurrentFolder))
        return;
    // The whole list is read, one entry is changed and the whole list is written back. Starting
    // from an empty list would lose the descriptions of the other surfaces.
    NameValueList descriptions;
    if (std::filesystem::exists(path) && !descriptions.LoadFromFile(path))
        return; // an unreadable file is not overwritten
    const int current = std::clamp<int>(InterpLayer.Current, 0, SurfaceSelectPanel::SurfaceCount - 1);
    descriptions.SetValue(SurfaceNames[static_cast<size_t>(current)], c_.ToolBar->SurfaceDescription());
    // A failed save is shown only when First accepts it, so the same error need not bring up a box
    // at each further change of the text. A save that succeeds is passed to WentThrough.
    if (std::string error; !descriptions.SaveToFile(path, &error)) {
        if (descriptionFailures_.First(path, error))
            ShowError("Could not save " + path + ": " + error);
    } else {
        descriptionFailures_.WentThrough(path);
    }
}

// Gives the radio captions, surface items, layer items and name items the keys of one of two
// layouts. The null and size tests let it run when a button is absent or the surface menu is not
// yet built.
void EditingController::ShowSurfaceKeys(bool alternate)
{
    auto keys = [](const std::string &text) { return QKeySequence(ToUi(text)); };
    for (int s = 0; s < SurfaceSelectPanel::SurfaceCount; ++s) {
        const size_t k = static_cast<size_t>(s);
        if (QRadioButton *button = c_.SurfacePanel->RadioGroup1->button(s))
            button->setText(ToUi(SurfaceRadioCaption(s, alternate)));
        if (k < SurfaceItems.size())
            SurfaceItems[k]->setShortcut(keys(SurfaceKeyText(s, alternate)));
        if (k < EndNodeModeItems.size())
            EndNodeModeItems[k]->setShortcut(keys(LayerKeyText(s, alternate)));
        // A second item choosing the same surface shows the key without taking it: two items on one
        // key would leave the key doing nothing.
        if (k < surfaceNameItems_.size()) {
            QAction *twin = surfaceNameItems_[k];
            twin->setShortcut({});
            // Qt shows what follows a tab in a menu text as the key. Keeping only the part before
            // the tab stops the keys from piling up: a text "A", tab, "F1" goes back to "A" before
            // the new key is added.
            twin->setText(twin->text().section(QLatin1Char('\t'), 0, 0) + QLatin1Char('\t') +
                          ToUi(SurfaceKeyText(s, alternate)));
        }
    }
}

void EditingController::RadioGroup1Click()
{
    if (Globals.ColourBars[0].On)
        host_.MarkAllSectionsForRedraw();
    // Sent while InterpLayer still names the old surface, which gives receivers their last chance
    // to finish with it. The read that follows changes it, and CurrentSurfaceChanged comes only
    // after the new files are read and the view is redrawn.
    Q_EMIT CurrentSurfaceChanging();
    ReadInterpLayerControls(true);
    TickSurfaceItem();
    // The working surface now reads, and from here on saves, the chosen surface's own file.
    ReloadInterpretationAll();
    host_.RedrawView();
    Q_EMIT CurrentSurfaceChanged();
}

void EditingController::CheckListBoxIntDisplayClickCheck()
{
    // Must precede the loop, which asks InterpLayer and not the panel which surfaces are on.
    ReadInterpLayerControls(true);
    // A surface switched on is read into its own object; the working surface keeps what is edited.
    for (int line : host_.DisplayView().Lines()) {
        AEMDataSet *ds = host_.LineData().GetDataSet(line);
        if (!ds || !ds->Section()->Loaded)
            continue;
        ModelSection *section = ds->Section();
        // Every surface that is on is read again, not just the one ticked a moment ago. The file
        // name is the section's path with the suffix for that surface.
        for (int s = 0; s < 5; ++s)
            if (InterpLayer.IsOn(s))
                ds->Surfaces[static_cast<size_t>(s)]->LoadCSV(
                    section->FilePath + std::string(InterpFileSuffixes[static_cast<size_t>(s)]), section,
                    false);
    }
    host_.SaveAndRedraw();
}

void EditingController::ReadInterpLayerControls(bool reloadOnChange)
{
    auto countOn = [] {
        int n = 0;
        for (int s = 0; s < 5; ++s)
            n += InterpLayer.IsOn(s);
        return n;
    };
    // Counted before the loop overwrites the switches. With two surfaces on and a third ticked, 2
    // is compared with 3 and the host is asked to reload.
    const int before = countOn();
    const auto shown = c_.SurfacePanel->ShownSurfaces();
    for (int s = 0; s < 5; ++s)
        InterpLayer.On[s] = shown[static_cast<size_t>(s)] ? 1 : 0;
    const int index = c_.SurfacePanel->CurrentSurface();
    // A negative index means that no surface is chosen in the panel; the current one is then kept.
    if (index >= 0)
        InterpLayer.Current = static_cast<int16_t>(index);
    // Runs after both the switches and the current surface are stored, so the reload works with
    // the new values.
    if (reloadOnChange && countOn() != before)
        state_.Reload();
}
