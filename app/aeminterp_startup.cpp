// Start-up: the splash log, the project folder from the command line or the last session, and the
// scan of a folder into the line list.

#include "app/aeminterp.h"
#include "app/colourcontroller.h"
#include "app/linkcontroller.h"
#include "app/projectcontroller.h"

#include "app/projectscan.h"
#include "app/recentprojects.h"
#include "app/splash.h"
#include "app/windowtitle.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QProgressBar>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// When the path cannot be made absolute it comes back unchanged. Otherwise dots are folded out by
// text alone, without asking the disk, and separators become '/', the only form
// WithoutTrailingSlash cuts: "/a/b/../c/" gives "/a/c/".
std::string AbsolutePath(const std::string &path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    return ec ? path : absolute.lexically_normal().generic_string();
}

// The size test keeps the root: "/" stays "/", while "/data//" becomes "/data".
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

// The order matters: the scan fills the line list, and only then can a remembered line be found in
// it. The return for a restart leaves StartingUp, Ready and the recent folder as they were.
void TMainForm::FormShow()
{
    if (FormSplash)
        FormSplash->ShowOnScreen();
    SplashStep(FormSplash, "Starting Korvel " + GetFileVersionString("v", 4));

    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2Debug), false);
    Globals.PenMode = TabSheet4Colouring->PenMode();
    Globals.PenWidth = TabSheet4Colouring->PenWidth();
    PageControl2->setCurrentWidget(TabSheet4Colouring);
    PageControl3->setCurrentWidget(TabSheetPrintSetup1);
    SetRibbonWidth(1);
    PanelIntSurfaceSelect->ChooseCurrent(0);

    // A path on the command line wins; the stored one is read only when there is none. An empty
    // stored path is allowed and leads to the project chooser below when the list is empty.
    const std::string arguments = JoinStartupArguments(CommandLineArguments);
    int n = 0;
    if (!arguments.empty()) {
        SplashStep(FormSplash, "Opening session: " + arguments);
        n = ScanProjectFolder(arguments, true);
    } else {
        const std::string path = RegReadString("Startup.Path", "Korvel");
        SplashStep(FormSplash, "Restoring session: " + path);
        n = ScanProjectFolder(path, true);
    }
    SplashStep(FormSplash, "Files in folder: " + std::to_string(n));

    if (n == 0) {
        SplashStep(FormSplash, "Open new session: ");
        ProjectCommands->ChooseRecentProject();
        if (!ProjectCommands->RestartRequested)
            ProjectCommands->MenuOpenDirectoryClick();
    }
    // Once a restart is under way this copy must not record its own folder as the one to open.
    if (ProjectCommands->RestartRequested)
        return;
    // Said once now, rather than at the first edit that fails to save.
    if (n > 0)
        if (const std::string warning = ReadOnlyProjectWarning(FileListFolder); !warning.empty())
            ShowMessage(warning, "Korvel DB", MessageKind::Warning);

    // Copied before the settings load, so that the title, the remembered project and the dialogs
    // all get the same folder.
    const std::string current = CurrentFolder;
    LoadStartupSettings();

    CentralFileRestored = false;
    // The project's own setting is tried first and the registry's second. When neither name is in
    // the list, the line selected by the scan stays and CentralFileRestored remains false.
    int central = ToolBar1->Find(ReadProjectSetting("Startup.File"));
    if (central >= 0) {
        ToolBar1->SetCurrentLine(central);
        CentralFileRestored = true;
        SplashStep(FormSplash, "Starup central section file: " + ToolBar1->CurrentName());
    } else {
        central = ToolBar1->Find(RegReadString("Startup.File", "Korvel"));
        if (central >= 0) {
            ToolBar1->SetCurrentLine(central);
            CentralFileRestored = true;
        }
    }

    // Called whether or not a stored line was found, so the line selected by the scan is taken up
    // as well.
    FilesComboBoxChange();
    LoadSectionRanges();
    setWindowTitle(ToUi(MainWindowTitle(current)));
    ProjectCommands->RememberProjectFolder(current);
    SetDialogFolders(current);
    StartingUp = false;

    if (Data->LineCount() == 0) {
        SplashRedEnd(true);
        // FormSplash is the timer's context object, so nothing runs if the splash is deleted
        // within the two seconds.
        if (FormSplash)
            QTimer::singleShot(2000, FormSplash, &QWidget::hide);
    } else {
        RefreshView(false);
    }
    RestoreWindowPositions();
    Ready = true;
    DrawAfterStart = true;
    LinkCommands->ShowVersionNotice();
}

void TMainForm::SplashRedEnd(bool withNoFilesLine)
{
    if (!FormSplash)
        return;
    FormSplash->SetBarColour(BarColourRed);
    if (withNoFilesLine)
        SplashStep(FormSplash, "No valid Korvel files in folder!");
    SplashStep(FormSplash, "-----");
    SplashStep(FormSplash, "Use the Project menu to choose a valid folder!");
    SplashStep(FormSplash, "-----");
    FormSplash->ProgressBar1->setValue(FormSplash->ProgressBar1->maximum());
}

// A file becomes the only line or an added one, and a folder is scanned. An empty or missing path
// changes no line, even with clearFirst, and the present count is returned.
int TMainForm::ScanProjectFolder(const std::string &path, bool clearFirst)
{
    ProjectPath = path;
    // With an error code the file tests do not throw; a path that cannot be examined counts as
    // neither file nor folder.
    std::error_code ec;
    const fs::path target(path.empty() ? std::string() : AbsolutePath(path));
    if (!path.empty() && fs::is_regular_file(target, ec)) {
        // One data file is the only line; the project folder stays where it is.
        if (clearFirst)
            Data->Clear(true);
        Data->AddDataSet(target.generic_string());
        FillFilesComboBox();
        if (ToolBar1->LineCount() > 0)
            ToolBar1->SetCurrentLine(0);
        if (fs::is_directory(target.parent_path(), ec))
            FileListFolder = target.parent_path().generic_string();
    } else if (!path.empty() && fs::is_directory(target, ec)) {
        CurrentFolder = WithoutTrailingSlash(target.generic_string());
        Data->ProjectFolder = CurrentFolder;
        FileListFolder = CurrentFolder;
        ColourCommands->SetDialogFolder(CurrentFolder);
        // The project's file types must be in the tab before FilenameMask is read for the scan.
        // Text that is no number counts as 0, so the override stays off.
        if (StrToIntDefault(ReadProjectSetting("FileTypes.Override"), 0) != 0)
            TabSheetFileSetup->OverrideWith(ReadProjectSetting("FileTypes"));
        const ScanResult scan = ScanFolder(CurrentFolder, TabSheetFileSetup->FilenameMask());
        if (clearFirst)
            Data->Clear(true);
        // Attempt is an index into ScanAttempts, negative when nothing matched. Above 0 another
        // mask than the tab's found the files, so the tab takes that mask over.
        if (scan.Attempt >= 0) {
            const ScanAttempt &attempt = ScanAttempts[scan.Attempt];
            for (const auto &name : scan.Names)
                Data->AddDataSet(name);
            Data->LineDirectionsFromTable = attempt.LineDirections;
            if (scan.Attempt > 0)
                TabSheetFileSetup->SetFilenameMask(scan.Mask);
            TabSheetFileSetup->SetFiles(scan.Names);
        } else {
            TabSheetFileSetup->SetFiles({});
        }
        // Refilled even after a scan without matches, so the toolbar does not go on listing lines
        // that were cleared.
        FillFilesComboBox();
        if (scan.Attempt >= 0) {
            if (ToolBar1->LineCount() > 0)
                ToolBar1->SetCurrentLine(0);
            SplashStep(FormSplash, std::string(ScanAttempts[scan.Attempt].Message));
        }
        if (scan.ShowFileNames) {
            ShowFilename1->setChecked(true);
            Globals.ShowFileName = ShowFilename1->isChecked();
        }
    }
    // The count comes from Data, not from the scan: without clearFirst it includes the lines held
    // before.
    const int lines = Data->LineCount();
    ToolBar1->SetLineTotal(lines);
    return lines;
}

void TMainForm::FillFilesComboBox()
{
    // Names go in by data index, so position i in the toolbar stands for data set i.
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(Data->LineCount()));
    for (int i = 0; i < Data->LineCount(); ++i)
        names.push_back(Data->ItemText(i));
    ToolBar1->SetLines(names);
}

void TMainForm::SetDialogFolders(const std::string &folder)
{
    // The file dialogs of the later commands start here.
    DialogFolder = folder;
    ColourCommands->SetDialogFolder(folder);
}
