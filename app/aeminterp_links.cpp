// The links' controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/annotationcontroller.h"
#include "app/linkcontroller.h"
#include "model/aeminterpdata.h"

// Supplies the link controller with menus, cursor position, central line and annotations, and
// joins it to the reload and to applied annotation edits; AnnotationCommands must already exist,
// as a null sender would leave the last connection unmade.
void TMainForm::CreateLinkControls()
{
    const LinkControls controls{this,        menuBar(),          statusBar(), SectionMenu,
                                Tabrix1,     MenuGeosoftGrid,    MenuCurOff,  MenuCurMiddle,
                                MenuCurMove, TabSheetPrintSetup3};
    const LinkHostState state{CurrentFolder, CursorEast, CursorNorth,
                              // The central line, not the line loaded last (several lines show at once).
                              [this] {
                                  // No data set for the central line gives an empty name.
                                  const AEMDataSet *ds = Data->GetDataSet(View.CentralLine());
                                  return ds ? ds->LineName : std::string();
                              },
                              [this] { return static_cast<const AnnotMap *>(Annotations.get()); }};
    LinkCommands = new LinkController(controls, state, this);
    connect(LinkCommands, &LinkController::ReloadRequested, this, &TMainForm::Reload1Click);
    // LinkCommands is the context object, so the connection ends with it.
    connect(AnnotationCommands, &AnnotationController::EditApplied, LinkCommands,
            [this] { LinkCommands->ShowLineInTableViewer(); });
}
