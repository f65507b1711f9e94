/*
 * Takes a project folder from the folder dialog or the recent list, records it in the stored
 * settings and restarts the program. The folder travels to the new copy through "Startup.Path",
 * not through an argument, so it has to be written before the restart begins. Both ways of
 * choosing end in ButtonsaveAndRestartClick, which is also the plain restart command. A choice
 * that names the folder already in use changes nothing and restarts nothing.
 */
#include "app/projectcontroller.h"

#include "app/aemselectlist.h"
#include "app/modal.h"
#include "app/projectscan.h"
#include "app/recentprojects.h"
#include "app/splash.h"
#include "core/inlines.h"
#include "core/myutils_registry.h"
#include "platform/interaction.h"
#include "platform/shell.h"

#include <QAction>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

ProjectController::ProjectController(const ProjectControls &controls, ProjectHostState state, QObject *parent)
    : QObject(parent), c_(controls), state_(std::move(state))
{
    setObjectName(QStringLiteral("ProjectController"));
    connect(c_.MenuOpenDirectory, &QAction::triggered, this, &ProjectController::MenuOpenDirectoryClick);
    connect(c_.SelectProject1, &QAction::triggered, this, &ProjectController::ChooseRecentProject);
    connect(c_.Restart1, &QAction::triggered, this, &ProjectController::ButtonsaveAndRestartClick);
}

void ProjectController::MenuOpenDirectoryClick()
{
    const std::optional<std::string> chosen =
        UserInteraction().ChooseFolder("Select Project Directory", state_.CurrentFolder);
    if (!chosen) {
        NoValidFolderChosen();
        return;
    }
    // Compared as folders, not as texts: another spelling of the open folder, such as one through
    // a link, causes no restart.
    if (SameFolder(*chosen, state_.CurrentFolder))
        return;
    if (RememberProjectFolder(*chosen))
        ButtonsaveAndRestartClick();
    else
        NoValidFolderChosen();
}

void ProjectController::NoValidFolderChosen()
{
    state_.SplashRedEnd(false);
    if (FormSplash)
        FormSplash->hide();
    ShowTimedMessage("Use the Project menu to choose a valid folder!", "Korvel", 2000);
}

bool ProjectController::RememberProjectFolder(const std::string &folder)
{
    const bool valid = IsProjectFolderPath(folder);
    // A folder without lines would be opened again at the next start only to ask for another one.
    if (valid)
        RegWriteString("Startup.Path", folder, "Korvel");
    // The error code keeps an unreachable drive or a denied folder from throwing; such an entry
    // counts as gone.
    auto exists = [](const std::string &f) {
        std::error_code ec;
        return !f.empty() && std::filesystem::is_directory(std::filesystem::path(f), ec);
    };
    // Called for a refused folder too: the list's own project test drops it again, and the older
    // entries are pruned on the way.
    const std::vector<std::string> recent = RememberRecentFolder(
        CommaTextSplit(RegReadString("Startup.Recent", "Korvel")), folder, exists, IsProjectFolderPath);
    RegWriteString("Startup.Recent", CommaTextJoin(recent), "Korvel");
    return valid;
}

void ProjectController::ChooseRecentProject()
{
    const std::vector<std::string> recent = CommaTextSplit(RegReadString("Startup.Recent", "Korvel"));
    const std::string path = RegReadString("Startup.Path", "Korvel");
    if (recent.empty())
        return;
    TSelecFromtListForm chooser(c_.Window);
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
}

void ProjectController::ButtonsaveAndRestartClick()
{
    // Saved before the new copy starts, since that copy may read the settings at once.
    state_.SaveSettings();
    RestartProgram();
}

void ProjectController::RestartProgram()
{
    // Set before the window closes, so that code running during the close already sees it.
    RestartRequested = true;
    ProgramShell().RestartProgram();
    c_.Window->close();
}
