#pragma once
// The line-file tools of the main window: the two imports of foreign layered-model files (File menu),
// the cleaning of section files and the limited model export ("File Tools" page), and the combining
// of slice files ("Depth / RL Slices" page). The groups own their controls; the filter handler serves
// the file list of each group.

#include "model/sectionstyle.h"

#include <QObject>

#include <functional>
#include <set>
#include <string>
#include <vector>

class CleanFilesGroup;
class CombineSlicesGroup;
class LimitedExportGroup;
class FileToolsPage;
class SlicesPage;
class QAction;
class QMenu;

struct LineFileControls {
    QMenu *fileMenu;
    FileToolsPage *fileTools;
    SlicesPage *slices;
};

struct LineFileHostState {
    const std::string &fileListFolder; // the project folder the file lists show
    const std::string &dialogFolder;
    std::function<std::vector<std::string>()> linePaths; // every line's data file, absolute
    std::function<SectionReadOptions()> readOptions;
    std::function<std::string()> settingsFile;
    std::function<void()> saveSettings;
    std::function<void(int)> startProgress;
    std::function<void()> stepProgress;
    std::function<void(const std::string &)> setCaption;
    std::function<void(const std::string &)> showStatus; // the status bar's message panel
};

class LineFileController : public QObject {
    Q_OBJECT
public:
    LineFileController(const LineFileControls &controls, const LineFileHostState &state, QObject *parent);

    // ---- Imports ----
    void ImportWierdXYZ1Click();
    void ImportGPXCDIs1Click();
    // One file each; true when a layer file was written. written holds the layer files of this run, so
    // that two inputs sharing a layer file's name ask before the second replaces the first.
    bool ImportModconXyzFile(const std::string &file, std::set<std::string> &written);
    bool ImportGpxCdiFile(const std::string &file);

    // ---- File lists of the groups: the mask of the sender's group applied ----
    void ButtonFilterClick(QWidget *group);
    void EditCombFileFilterKeyDown(QWidget *group, int key);

    // ---- Cleaning, limited export, combining ----
    void Button13Click();
    void ButtonExportLimitedClick();
    void ButtonCombineSlicesClick();

    QAction *ImportWierdXYZ1 = nullptr;
    QAction *ImportGPXCDIs1 = nullptr;
    CleanFilesGroup *CleanGroup = nullptr;
    LimitedExportGroup *LimitedGroup = nullptr;
    CombineSlicesGroup *CombineGroup = nullptr;

private:
    // The files chosen in the open dialog, each through import, under the hourglass.
    void ImportFiles(const std::string &filter, const std::function<void(const std::string &)> &import);
    void ResetCaption();

    LineFileControls c_;
    LineFileHostState state_;
};
