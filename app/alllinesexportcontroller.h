#pragma once
// The exports over every line of the project: the "Tau", "Depth / RL Slices" and "Conductance" pages
// of the tools, the "Export" group of the File Tools page and the range check of the File Setup page.
// Each command runs one of the model's all-lines exports and reports its outcome once at the end.

#include "app/sectionhost.h"
#include "model/alllines.h"
#include "model/alllinesexports.h"

#include <QObject>

#include <functional>
#include <string>

class ConductancePage;
class DataRangeGroup;
class ExportGroup;
class FileSetupPage;
class Progress;
class FileToolsPage;
class QAction;
class QTabWidget;
class QWidget;
class SlicesPage;
class TauPage;

// The main window's controls the exports work with.
struct AllLinesExportControls {
    // Its caption follows the work; the slice commands close it after writing their files.
    QWidget *window = nullptr;
    // The "Tools" page of the window's pages, shown fills the channel lists.
    QTabWidget *pages = nullptr;
    QWidget *toolsPage = nullptr;
    QTabWidget *toolPages = nullptr; // takes the "Tau" and "Conductance" pages
    FileToolsPage *fileTools = nullptr;
    FileSetupPage *fileSetup = nullptr;
    SlicesPage *slices = nullptr;
    // Display > one section, chosen before a command reads every line.
    QAction *oneSection = nullptr;
};

struct AllLinesExportHostState {
    const std::string &currentFolder;
    std::function<void(QAction *)> switchSections;
    std::function<void(int)> startProgress;
    std::function<void()> stepProgress;
    std::function<void()> saveSettings;
    // Offers a written file in the table viewer, asking first when told to.
    std::function<void(const std::string &, bool)> offerOpen;
    std::function<void(const std::string &)> showStatus; // the status bar's message panel
};

class AllLinesExportController : public QObject {
    Q_OBJECT
public:
    AllLinesExportController(SectionHost &host, const AllLinesExportControls &controls,
                             const AllLinesExportHostState &state, QObject *parent);

    // The channel lists of the central line; the file indices reach the line count.
    void TabSheetToolsShow();
    void RadioGroupTau_ToChannelClick(int index);
    void ButtonTimeConstantClick();
    void ButtonExecuteRLSliceClick();
    void Button6Click();
    void ButtonExportAllLinesClick();
    void ButtonConductance_oneSurfaceClick();
    void ButtonConductance_twoSurfacesClick();
    void ButtonSavePCDiffClick();

    TauPage *TabSheetTau = nullptr;
    ConductancePage *TabSheetConductance = nullptr;
    ExportGroup *GroupBoxExport = nullptr;
    DataRangeGroup *GroupBoxAWB = nullptr;

private:
    void RunSlices(bool inMemory);
    // The conductance of every line into the file, offered in the viewer when it was written.
    void ConductanceTo(const std::string &file, ConductanceOptions options);
    std::vector<std::string> LinePaths() const;
    // The save dialog of the exports; empty when cancelled.
    std::string AskOutputFile(const std::string &suggested,
                              const std::string &caption = "Save Interpretation Points") const;
    void SwitchToOneSection();
    void ResetCaption();
    void ShowLineCaption(const std::string &text);
    using ExportRun = std::function<ExportResult(Progress *, const LineCaption &)>;
    using CaptionText = std::function<std::string(int done, int count, const std::string &line)>;
    // The run with the hourglass, the progress bar and a caption per line; the caption is reset after.
    ExportResult RunWithProgress(const ExportRun &run, const CaptionText &caption);
    // Failed writes as an error; otherwise the closing message, with the lines skipped and what the
    // reading reported, once. True when every output was written.
    bool Report(const ExportResult &result, const std::string &closing);

    SectionHost &host_;
    AllLinesExportControls c_;
    AllLinesExportHostState state_;
};
