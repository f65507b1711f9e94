// The view's commands live on the navigation controller; the window keeps its keys, its wheel and
// Esc, which reach several concerns.

#include "app/aeminterp.h"

#include "app/aemgridsample.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemreviewdecay.h"
#include "app/editingcontroller.h"
#include "app/helppage.h"
#include "app/linetoolbar.h"
#include "app/navigationcontroller.h"
#include "app/planmapcontroller.h"
#include "app/reviewcontroller.h"
#include "app/surfaceselectpanel.h"
#include "app/toolnavigation.h"
#include "app/viewnavigation.h"

#include <QKeyEvent>
#include <QWheelEvent>

void TMainForm::ConnectViewCommands()
{
    NavigationCommands = new NavigationController(
        *this,
        {this, ViewMenu, ProjectMenu, ToolBar1, XScaleImage, YScaleImage, PopupMenuVE, TabSheetHelp,
         PageControl1},
        {EditingCommands->Editing(), PlanExtents, ViewChanged, CurrentFolder,
         [this](int width) { SetRibbonWidth(width); }, [this](int line) { return SectionImageOf(line); }},
        this);
    connect(NavigationCommands, &NavigationController::LineChosen, this, &TMainForm::FilesComboBoxChange);
    connect(NavigationCommands, &NavigationController::DefaultExaggerationAsked, this,
            [this] { VE1Click(VE4); });
    connect(NavigationCommands, &NavigationController::AlternateHotKeysChanged, EditingCommands,
            &EditingController::ShowSurfaceKeys);
    connect(NavigationCommands, &NavigationController::PageUpSections, this,
            &TMainForm::SectionCountDOWN1Click);
    connect(NavigationCommands, &NavigationController::PageDownSections, this,
            &TMainForm::SectionCountUP1Click);
    connect(PanelIntSurfaceSelect, &SurfaceSelectPanel::NameDoubleClicked, NavigationCommands,
            &NavigationController::LabelImageInterpColourDblClick);
    NavigationCommands->MenuUseAlternateHotKeysClick();
}

// ---- Keys, wheel and Esc ----

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
    if (!event->isAccepted())
        QMainWindow::keyPressEvent(event);
}

void TMainForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier && key >= Qt::Key_F1 && key <= Qt::Key_F5) {
        PanelIntSurfaceSelect->ChooseCurrent(key - Qt::Key_F1);
        RedrawView();
        event->accept();
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && ToolBar1->PassKeyToLines(*event)) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        EscapeKey();
        event->accept();
        return;
    }
    event->ignore();
}

void TMainForm::wheelEvent(QWheelEvent *event)
{
    FormMouseWheel(event);
}

void TMainForm::FormMouseWheel(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    event->accept();
    if (delta == 0)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        NavigationCommands->ToolButtonZoomInClick(delta > 0 ? NavigationCommands->ToolButtonZoomIn
                                                            : NavigationCommands->ToolButtonZoomOut);
        return;
    }
    // Without Ctrl the wheel steps through the line list.
    ToolBar1->PassWheelToLines(*event);
}

void TMainForm::EscapeKey()
{
    // With the plan map open Esc belongs to it: its data are collected again and it is redrawn,
    // keeping its zoom and pan.
    if (PlanMapCommands->IsShown()) {
        PlanMapCommands->DrawPlanMap(true, -1);
        return;
    }
    // A shown window is hidden; a hidden one is opened by its menu item's handler, which links and
    // fills it.
    auto toggle = [](QWidget *window, const auto &open) {
        if (window && window->isVisible())
            window->hide();
        else
            open();
    };
    for (EscAction action : EscActions(false, TabSheetHelp->EscTicks())) {
        switch (action) {
        case EscAction::MapWindow: PlanMapCommands->PlanMapShowClick(); break;
        case EscAction::ProfileView:
            toggle(AEMMultiProfileForm, [this] { ReviewCommands->EMProfilePlots1Click(); });
            break;
        case EscAction::Navigation: NavigationCommands->NavigationWindow1Click(); break;
        case EscAction::DecayPlot:
            toggle(AEMDecayForm, [this] { ReviewCommands->EMDecayShowClick(); });
            break;
        case EscAction::GridProfileView:
            toggle(AEMGridSampleForm, [this] { ReviewCommands->GridSamplePlots1Click(); });
            break;
        }
    }
}
