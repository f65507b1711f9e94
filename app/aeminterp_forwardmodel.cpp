// The forward-model edits' controller made and wired to the window; its group sits on the
// "Setup Inversion" page, whose chosen model and layer grid are the seed model.

#include "app/aeminterp.h"
#include "app/forwardmodelcontroller.h"
#include "app/forwardmodelgroup.h"
#include "app/inversioncontroller.h"
#include "app/setupinversionpage.h"
#include "core/myutils_convert.h"
#include "platform/uitext.h"

void TMainForm::ConnectForwardModel()
{
    SetupInversionPage *page = InversionCommands->Page();
    ForwardModelCommands =
        new ForwardModelController(*this,
                                   {[this](const DatabaseWriter &write) { return WriteCentralLine(write); },
                                    [page] {
                                        SeedModelChoice choice;
                                        choice.ID = page->ModelID(0);
                                        choice.NumLayers =
                                            StrToIntDefault(FromUi(page->LCEditNumbLayers->text()), 0);
                                        choice.Name = FromUi(page->LCEditName->text());
                                        choice.Seed = page->ModelToWrite(0);
                                        return choice;
                                    },
                                    [this] { close(); }},
                                   this);
    page->AddGroup(ForwardModelCommands->Group);
}
