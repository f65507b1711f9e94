// The forward-model edits' controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/forwardmodelcontroller.h"
#include "app/forwardmodelgroup.h"

void TMainForm::ConnectForwardModel()
{
    ForwardModelCommands =
        new ForwardModelController(*this,
                                   {[this](const DatabaseWriter &write) { return WriteCentralLine(write); },
                                    [] { return SeedModelChoice{}; }, [this] { close(); }},
                                   this);
    PageControl2->addTab(ForwardModelCommands->Group, QStringLiteral("Forward Model"));
}
