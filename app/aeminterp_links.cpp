// The links' controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/linkcontroller.h"

void TMainForm::CreateLinkControls()
{
    const LinkControls controls{this,        menuBar(),          statusBar(), SectionMenu,
                                Tabrix1,     MenuGeosoftGrid,    MenuCurOff,  MenuCurMiddle,
                                MenuCurMove, TabSheetPrintSetup3};
    LinkCommands = new LinkController(controls, {CurrentFolder, CursorEast, CursorNorth}, this);
    connect(LinkCommands, &LinkController::ReloadRequested, this, &TMainForm::Reload1Click);
}
