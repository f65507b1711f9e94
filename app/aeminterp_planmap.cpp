// The plan map's controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/annotationcontroller.h"
#include "app/colouringpage.h"
#include "app/drillingcontroller.h"
#include "app/linetoolbar.h"
#include "app/linkcontroller.h"
#include "app/planmapcontroller.h"
#include "tables/ui/projectionchooser.h"

// Connects the plan map to the line list, drill holes, annotations and table viewer, passing it
// the window's state and callbacks; it has to run after DrillingCommands is made, because that
// controller is itself the receiver of a connection.
void TMainForm::ConnectPlanMap()
{
    const PlanMapControls controls{ViewMenu,     ShowFilename1, TabSheet4Colouring->GroupBoxPlanMap,
                                   StatusPanels, ToolBar1,      PageControl1,
                                   TabSheet1Line};
    const PlanMapHostState state{
        CurrentFolder,
        DialogFolder,
        Closing,
        Ready,
        BarColourGreen,
        BarColourRed,
        CursorEast,
        CursorNorth,
        PlanExtents,
        Annotations,
        [this](int index) {
            // The line is selected first, so that FilesComboBoxChange finds the new choice when it
            // runs.
            ToolBar1->SetCurrentLine(index);
            FilesComboBoxChange();
        },
        [this](const std::string &file, bool ask) { LinkCommands->OfferOpenInTableViewer(file, ask); }};
    PlanMapCommands = new PlanMapController(*this, controls, state, this);
    // Uses the pointer as it is now, unlike the lambdas below, which read their controller's
    // pointer only when the signal arrives.
    connect(PlanMapCommands, &PlanMapController::MapPressed, DrillingCommands,
            &DrillingController::StartHoleHintTimer);
    PlanMapCommands->ChooseProjection = [this] { return ChooseCoordSys(this); };
    // The annotations' and the links' controllers are made after this one.
    connect(PlanMapCommands, &PlanMapController::SaveAnnotationAsked, this,
            [this] { AnnotationCommands->ExportAnnotationsToMapInfo(); });
    // Mouse moves over a section mark the table viewer through the same call, so it follows the
    // cursor in either view.
    connect(PlanMapCommands, &PlanMapController::PositionUnderMouse, this,
            [this](double east, double north) { LinkCommands->MarkPositionInTableViewer(east, north); });
}
