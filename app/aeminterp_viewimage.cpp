// The view pictures' controller made and wired to the window and to the multi-profile window.

#include "app/aeminterp.h"
#include "app/reviewcontroller.h"
#include "app/viewimagecontroller.h"

void TMainForm::ConnectViewImageCommands()
{
    ViewImageCommands = new ViewImageController(*this, {this, SectionMenu}, {CurrentFolder}, this);
    connect(ViewImageCommands, &ViewImageController::ProfileWindowCapture, this,
            [this] { ReviewCommands->ResetLinkedWindowState(); });
}
