// The section images' mouse events: what belongs to the cursor read-out, the review windows, the plan
// map, the drill-hole logs and the annotations is done here; the editing of the surfaces is the
// editing controller's.

#include "app/aeminterp.h"

#include "app/annotationcontroller.h"
#include "app/drillingcontroller.h"
#include "app/editingcontroller.h"
#include "app/interpolationcontroller.h"
#include "app/linkcontroller.h"
#include "app/navigationcontroller.h"
#include "app/planmapcontroller.h"
#include "app/projectscan.h"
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
    EditingCommands =
        new EditingController(*this, {InterpretationMenu, PanelIntSurfaceSelect, ToolBar1},
                              {DialogFolder, CurrentFolder, IsProjectFolderPath, [this] { Reload1Click(); },
                               [this](int line) { SaveLine(line); },
                               [this](int line) { InterpolationCommands->InterpolateLine(line); },
                               [this](int width) { SetRibbonWidth(width); }},
                              this);
    // The annotations' controller is made after this one.
    connect(EditingCommands, &EditingController::AnnotationPressed, this,
            [this](int line, int x, int y) { AnnotationCommands->AnnotationPress(line, x, y); });
    connect(EditingCommands, &EditingController::AnnotationDragged, this,
            [this](int line, int x, int y) { AnnotationCommands->DragAnnotation(line, x, y); });
    connect(EditingCommands, &EditingController::GestureEnded, this,
            [this] { AnnotationCommands->EndAnnotationDrag(); });
    connect(EditingCommands, &EditingController::ToolMayHaveChanged, this,
            [this] { NavigationCommands->ShowToolMode(); });
    connect(EditingCommands, &EditingController::PanAsked, this,
            [this](int dx, int dy) { NavigationCommands->PanBy(dx, dy); });
    connect(EditingCommands, &EditingController::DistanceMeasured, this,
            [this](const std::string &text) { StatusPanels->SetText(1, text); });
    AutoInterpolate1 = InterpretationMenu->addAction(QStringLiteral("Auto Interpolate"));
    AutoInterpolate1->setObjectName(QStringLiteral("AutoInterpolate1"));
    AutoInterpolate1->setCheckable(true);
    // The editor follows the tick whatever sets it: the user, or the settings at start-up.
    connect(AutoInterpolate1, &QAction::toggled, this,
            [this](bool on) { EditingCommands->Editing().AutoInterpolate = on; });
}

void TMainForm::ImageSectionMouseDown(SectionImage *sender, Qt::MouseButton button,
                                      Qt::KeyboardModifiers shift, int x, int y)
{
    const int line = sender->Tag();
    SectionEditor &editor = EditingCommands->Editing();
    const AEMDataSet *ds = Data->GetDataSet(line);
    if (ds && !ds->Active) {
        editor.LastMouse = {x, y};
        return;
    }
    if (button == Qt::MiddleButton && DrillingCommands->OpenLogNear(CursorEast, CursorNorth))
        return;
    if (button == Qt::MiddleButton && LinkCommands->CursorLinkMode == 1)
        LinkCommands->WriteCursorFile();
    editor.AnnotationMode = AnnotationCommands->IsAnnotationEditorOpen();
    // The button pressed counts as held, as it is while the press is handled.
    EditingCommands->SectionMouseDown(line, ButtonOf(button), KeysOf(button, shift), x, y);
}

void TMainForm::ImageSectionMouseMove(SectionImage *sender, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers shift, int x, int y)
{
    const int line = sender->Tag();
    if (!EditingCommands->Editing().NewMovePosition(x, y) || !Data->IsValid(line))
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
    // The position as the section gives it, not the whole metres of the cursor.
    if (r.East != NullValue && r.North != NullValue)
        LinkCommands->MarkPositionInTableViewer(r.East, r.North);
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
    StatusPanels->SetLabelText(StatusPanels->LabelSBCT, r.CTLabel);
    StatusPanels->SetLabelText(StatusPanels->LabelRMSSB, r.RMSLabel);
    EditingCommands->SectionMouseMove(line, KeysOf(buttons, shift), x, y);
}

void TMainForm::ImageSectionMouseUp(SectionImage *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                    int x, int y)
{
    // The released button is still the one the gesture was made with.
    EditingCommands->SectionMouseUp(sender->Tag(), ButtonOf(button), KeysOf(button, shift), x, y);
}

void TMainForm::ImageSectionDblClick(SectionImage *sender)
{
    EditingCommands->SectionDblClick(sender->Tag());
    // The section image reports the double click in place of the second press, so there is no press
    // to swallow; one left waiting would eat the user's next click.
    EditingCommands->Editing().IgnoreNextPress = false;
}
