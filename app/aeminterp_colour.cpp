// The colouring's controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/colourcontroller.h"
#include "app/editingcontroller.h"

// EditingCommands must exist before this runs, because connect takes it as the receiver at once.
void TMainForm::ConnectColourCommands()
{
    const ColourControls controls{
        this,         ViewMenu,     SetResRanges1, AllSectionHistograms1, PanelResRange,      ImageColorBar,
        XScaleImage,  YScaleImage,  PanelXScale,   PanelYScale,           TabSheet4Colouring, ToolBar1,
        StatusPanels, PageControl1, PageControl2,  TabSheetTools,         TabSheet1Line};
    // The width callback leads back to SetRibbonWidth, which stores the width and has the
    // controller show it, so the window's value and the displayed one stay the same.
    const ColourHostState state{Data, RibbonWidth, [this](int width) { SetRibbonWidth(width); },
                                [this](const std::string &key) { return OptionFlag(key); }};
    ColourCommands = new ColourController(*this, controls, state, this);
    connect(ColourCommands, &ColourController::SurfaceColoursChanged, EditingCommands,
            &EditingController::UpdateInterpLayerLabels);
    ColourCommands->SetDialogFolder(CurrentFolder);
}
