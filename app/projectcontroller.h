#pragma once
// The project folder: another one chosen in the folder dialog or from the recent folders, which
// restarts the program on it, the list of recent folders, and the restart itself.

#include <QObject>

#include <functional>
#include <string>

class QAction;
class QWidget;

// What the window lends the project commands.
struct ProjectControls {
    QWidget *Window = nullptr; // the dialogs' parent; a restart closes it
    QAction *MenuOpenDirectory = nullptr;
    QAction *SelectProject1 = nullptr;
    QAction *Restart1 = nullptr;
};

struct ProjectHostState {
    const std::string &CurrentFolder;
    std::function<void()> SaveSettings;
    // The splash log ended in red, with the line saying the folder has no files or without it.
    std::function<void(bool withNoFilesLine)> SplashRedEnd;
};

class ProjectController : public QObject {
    Q_OBJECT
public:
    ProjectController(const ProjectControls &controls, ProjectHostState state, QObject *parent);

    void MenuOpenDirectoryClick();
    // Saves the settings and restarts the program on the folder recorded to open next.
    void ButtonsaveAndRestartClick();
    // Records a project folder as the one to open next and at the head of the recent list; true for a
    // project folder (any other is not recorded).
    bool RememberProjectFolder(const std::string &folder);
    // A folder chosen from the recent list, other than the one recorded to open next, restarts the
    // program on it.
    void ChooseRecentProject();

    // A restart to another project was asked for: start-up stops and writes nothing more.
    bool RestartRequested = false;

private:
    // The restart itself: a new copy of the program without arguments, then the window closes.
    void RestartProgram();
    // The folder dialog was cancelled or gave no project folder.
    void NoValidFolderChosen();

    ProjectControls c_;
    ProjectHostState state_;
};
