// The drill holes' controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/drillingcontroller.h"

void TMainForm::ConnectDrilling()
{
    const DrillingControls controls{TabSheetDrilling, PanelDHControl, DHControl1,
                                    ToolBar1,         StatusPanels,   PageControl1,
                                    PageControl2,     TabSheetTools,  TabSheet1Line};
    DrillingCommands =
        new DrillingController(*this, controls, {CurrentFolder, CursorEast, CursorNorth}, this);
}
