// The current interpretation surface is the editing controller's; the window links its change to
// the plan map, and keeps File > Exit.

#include "app/aeminterp.h"

#include "app/editingcontroller.h"
#include "app/planmapcontroller.h"

void TMainForm::ConnectSurfaceCommands()
{
    EditingCommands->BuildSurfaceMenu();
    // The plan shows the current surface: it is collected again from the chosen surface's files.
    connect(EditingCommands, &EditingController::CurrentSurfaceChanging, this,
            [this] { PlanMapCommands->ForgetCollectedData(); });
    connect(EditingCommands, &EditingController::CurrentSurfaceChanged, this,
            [this] { PlanMapCommands->DrawPlanMap(false, -1); });
    connect(MenuExit, &QAction::triggered, this, &TMainForm::MenuExitClick);
}

void TMainForm::MenuExitClick()
{
    close();
}
