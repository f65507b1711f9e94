// The interpolation's controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/interpolationcontroller.h"

// Gives the interpolation controller the menus, bars and window callbacks it works through, and
// needs InterpretationMenu and AutoInterpolate1, which ConnectEditingHandlers makes, to exist
// already.
void TMainForm::ConnectInterpolationCommands()
{
    const InterpolationControls controls{InterpretationMenu,
                                         ViewMenu,
                                         AutoInterpolate1,
                                         MaxSectionDepth1,
                                         PanelIntSurfaceSelect->parentWidget(),
                                         ToolBar1,
                                         StatusPanels,
                                         StatusBar1};
    const InterpolationHostState state{InterpolationFactor, [this](int line) { LoadSectionByIndex(line); },
                                       [this](int count) { StartProgress(count, false); },
                                       [this] { StepProgress(); }};
    InterpolationCommands = new InterpolationController(*this, controls, state, this);
    // ShowCountMenus sets the factor's ticks, radio group and caption from InterpolationFactor, so
    // a choice made in one place shows in the others.
    connect(InterpolationCommands, &InterpolationController::FactorChosen, this, &TMainForm::ShowCountMenus);
}
