// The interpretation file repairs' controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/interprepairscontroller.h"

// Hands the repairs controller its menu and page, with callbacks to change the section count, show
// progress and close the window; InterpretationMenu must have been made by ConnectEditingHandlers
// before.
void TMainForm::ConnectInterpRepairs()
{
    const InterpRepairsControls controls{InterpretationMenu, TabSheetFileTools, this};
    InterpRepairCommands = new InterpRepairsController(*this, controls,
                                                       {CurrentFolder,
                                                        [this] {
                                                            // Goes through the count menu's own click handler,
                                                            // as if the user had picked the item tagged 1;
                                                            // without such an item nothing happens.
                                                            for (QAction *item : SectCountItems)
                                                                if (TagOf(item) == 1)
                                                                    SectCount1Click(item);
                                                        },
                                                        [this](int maximum) { StartProgress(maximum, true); },
                                                        [this] { StepProgress(); }, [this] { close(); }},
                                                       this);
}
