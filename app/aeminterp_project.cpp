// The project folder: choosing another one (which restarts the program), the recent folders, and
// the end of the window's life.

#include "app/aeminterp.h"

#include "app/aemselectlist.h"
#include "app/modal.h"
#include "app/projectscan.h"
#include "app/recentprojects.h"
#include "app/splash.h"
#include "core/inlines.h"
#include "core/myutils_registry.h"
#include "platform/interaction.h"
#include "platform/shell.h"

#include <QProgressBar>

#include <filesystem>

void TMainForm::MenuOpenDirectoryClick()
{
    const std::optional<std::string> chosen =
        UserInteraction().ChooseFolder("Select Project Directory", CurrentFolder);
    if (!chosen) {
        NoValidFolderChosen();
        return;
    }
    if (SameFolder(*chosen, CurrentFolder))
        return;
    if (RememberProjectFolder(*chosen))
        ButtonsaveAndRestartClick();
    else
        NoValidFolderChosen();
}

void TMainForm::NoValidFolderChosen()
{
    SplashRedEnd(false);
    if (FormSplash)
        FormSplash->hide();
    ShowTimedMessage("Use the Project menu to choose a valid folder!", "Korvel", 2000);
}

bool TMainForm::RememberProjectFolder(const std::string &folder)
{
    const bool valid = IsProjectFolder(folder);
    // A folder without lines would be opened again at the next start only to ask for another one.
    if (valid)
        RegWriteString("Startup.Path", folder, "Korvel");
    auto exists = [](const std::string &f) {
        std::error_code ec;
        return !f.empty() && std::filesystem::is_directory(std::filesystem::path(f), ec);
    };
    auto isProject = [this](const std::string &f) { return IsProjectFolder(f); };
    const std::vector<std::string> recent = RememberRecentFolder(
        CommaTextSplit(RegReadString("Startup.Recent", "Korvel")), folder, exists, isProject);
    RegWriteString("Startup.Recent", CommaTextJoin(recent), "Korvel");
    return valid;
}

bool TMainForm::ChooseRecentProject()
{
    const std::vector<std::string> recent = CommaTextSplit(RegReadString("Startup.Recent", "Korvel"));
    const std::string path = RegReadString("Startup.Path", "Korvel");
    if (recent.empty())
        return false;
    TSelecFromtListForm chooser(this);
    chooser.SetItems(recent);
    chooser.SetPrompt("Select previous project folder");
    chooser.SetText(path);
    if (ExecModal(chooser) == QDialog::Accepted) {
        const std::string entry = chooser.GetText();
        if (!SameFolder(entry, path)) {
            RememberProjectFolder(entry);
            ButtonsaveAndRestartClick();
        }
    }
    return false;
}

void TMainForm::SelectProject1Click()
{
    ChooseRecentProject();
}

void TMainForm::ButtonsaveAndRestartClick()
{
    SaveSettings();
    RestartProgram();
}

void TMainForm::Restart1Click()
{
    ButtonsaveAndRestartClick();
}

void TMainForm::RestartProgram()
{
    RestartRequested = true;
    ProgramShell().RestartProgram();
    close();
}

bool TMainForm::IsProjectFolder(const std::string &folder) const
{
    return IsProjectFolderPath(folder);
}

void TMainForm::FormClose()
{
    SaveSettings();
    Closing = true;
}
