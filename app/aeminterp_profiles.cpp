// The hook of the multi-profile and grid-sample windows: their commands follow the window's other
// View commands.

#include "app/aeminterp.h"
#include "app/reviewcontroller.h"

void TMainForm::ConnectProfileWindows()
{
    ReviewCommands->AddProfileCommands();
}
