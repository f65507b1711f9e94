// The project folder's commands made and wired to the window, and the end of the window's life.

#include "app/aeminterp.h"
#include "app/filesetuppage.h"
#include "app/projectcontroller.h"

#include <QAction>

void TMainForm::ConnectProjectCommands()
{
    ProjectCommands = new ProjectController(
        {this, MenuOpenDirectory, SelectProject1, Restart1},
        {CurrentFolder, [this] { SaveSettings(); }, [this](bool noFiles) { SplashRedEnd(noFiles); }}, this);
    connect(TabSheetFileSetup, &FileSetupPage::SaveAndRestartClicked, ProjectCommands,
            &ProjectController::ButtonsaveAndRestartClick);
}

void TMainForm::FormClose()
{
    SaveSettings();
    Closing = true;
}
