// The annotations' controller made and wired to the window, with the tools page it works from.

#include "app/aeminterp.h"
#include "app/annotationcontroller.h"
#include "app/editingcontroller.h"
#include "app/filetoolspage.h"
#include "app/planmapcontroller.h"
#include "app/sectionediting.h"
#include "tables/ui/projectionchooser.h"

// The host state passes callbacks for the section editor and the progress display, so both are
// looked up when the controller asks for them. EditingCommands and PlanMapCommands are used only
// inside lambdas here, so they must exist by the time the controller calls back or signals, not
// yet when this method runs.
void TMainForm::ConnectAnnotationCommands()
{
    const AnnotationControls controls{AnnotationMenu, Show1, TextOffset1, Avoidoverlappingtext1,
                                      TabSheetFileTools};
    const AnnotationHostState state{CurrentFolder,
                                    DialogFolder,
                                    Annotations,
                                    [this]() -> SectionEditor & { return EditingCommands->Editing(); },
                                    [this](int count) { StartProgress(count, false); },
                                    [this] { StepProgress(); }};
    AnnotationCommands = new AnnotationController(*this, controls, state, this);
    AnnotationCommands->ChooseAnnotationCoordSys = [this] { return ChooseCoordSys(this); };
    // Opening the editor ends free drawing and drops the node selection. Closing it only clears
    // AnnotationMode: free drawing stays off until it is chosen again.
    connect(AnnotationCommands, &AnnotationController::EditorToggled, this, [this](bool open) {
        if (open) {
            EditingCommands->FreeDraw1->setChecked(false);
            EditingCommands->Editing().FreeDraw = false;
        }
        EditingCommands->Editing().AnnotationMode = open;
        if (open)
            EditingCommands->ClearNodeSelection();
    });
    // The plan shows the groups: its picture is drawn again with them.
    connect(AnnotationCommands, &AnnotationController::GroupsChanged, this, [this] {
        if (PlanMapCommands->IsShown())
            PlanMapCommands->DrawPlanMap(false, -1);
    });
}
