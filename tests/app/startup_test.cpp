// The program's start on a project folder, its splash log, and choosing another project folder,
// driven headless through the main window with scripted answers.

#include "app/aeminterp.h"
#include "app/aemselectlist.h"
#include "app/appforms.h"
#include "app/modal.h"
#include "app/navigationcontroller.h"
#include "app/projectcontroller.h"
#include "app/splash.h"
#include "core/myutils_registry.h"
#include "core/ui/objectmover.h"
#include "korvel_version.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tests build the application's forms, let the start run, then compare widgets, stored settings,
// splash lines and recorded launches with what that start should leave behind. Reg and SetReg read
// and plant the settings a start without arguments depends on, and the fixture supplies two
// project folders to open or switch between. Order matters: stored settings, project files and
// dialog answers have to be in place before Start, because the start uses them before it returns.
// A restart is only recorded by the shell member, so the same process can still be examined
// afterwards.
std::string Reg(const char *key)
{
    return RegReadString(key, "Korvel");
}

// Writes under the same "Korvel" name that Reg reads, so a planted value is also the one checked
// later.
void SetReg(const char *key, const std::string &value)
{
    RegWriteString(key, value, "Korvel");
}

// Keeps the order of the box, so one vector comparison checks the count, the spelling and the
// sorting together. An empty box gives an empty vector.
std::vector<std::string> ComboItems(QComboBox *box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i)
        out.push_back(FromUi(box->itemText(i)));
    return out;
}

// The shell is a member, so it exists before a test creates its first form and is still there when
// TearDown runs.
class StartupTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the copies below would go on without a proper root folder.
        ASSERT_FALSE(HasFatalFailure());
        // Both folders are copies of one fixture and differ only in their path, so a test that
        // switches between them depends on the path and not on the contents.
        project = CopyFixture("project");
        second = CopyFixture("second");
    }
    std::string CopyFixture(const std::string &name)
    {
        return CopyProject(fs::path(KORVEL_FIXTURES) / "startup" / "project", name);
    }
    std::string EmptyFolder(const std::string &name)
    {
        const std::string folder = root + "/" + name;
        fs::create_directories(folder);
        // The file makes the folder one without lines rather than a bare directory. The temporary
        // stream closes at the end of the statement, so the text is on disk before the path is
        // returned.
        std::ofstream(folder + "/readme.txt") << "no lines here\n";
        return folder;
    }
    // Runs both halves of a start: building the forms, then the start-up work in FormShow. On
    // return the first drawing is still to come, which is why tests can look at the splash and the
    // blank section area.
    void Start(const std::vector<std::string> &arguments)
    {
        CreateApplicationForms(arguments);
        MainForm->FormShow();
    }
    std::vector<std::string> Splash() const { return FormSplash->Lines(); }
    // The program itself started again, without arguments.
    void ExpectOneRestart() const
    {
        // The size check is fatal because the next lines index the first entry. It also catches a
        // second launch, which would leave two programs open for one choice.
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].program, shell.programFile);
        EXPECT_TRUE(shell.started[0].arguments.empty());
    }

    std::string project, second;
    RecordingShell shell;
};

} // namespace

// Without FormShow this sees the state between building and start-up: StartingUp is set, Ready is
// not, and the one-second drawing timer already runs. A tick can therefore come before start-up is
// done, and the handler has to cope with that.
TEST_F(StartupTest, TheElevenWindowsAreCreatedInTheirOrder)
{
    CreateApplicationForms({});
    const std::vector<std::string> expected = {
        "TMainForm",         "TAEMAnnotForm",   "TAEMHistogramForm",    "TAEMDecayForm",
        "TAEMPlanMapForm",   "TFormNavigation", "TAEMMultiProfileForm", "TAEMGridSampleForm",
        "TMultiProfileForm", "TFormSplash",     "TSelecFromtListForm"};
    EXPECT_EQ(ApplicationFormOrder(), expected);
    // Fatal, since the checks that follow go through this pointer.
    ASSERT_NE(MainForm, nullptr);
    EXPECT_TRUE(MainForm->StartingUp);
    EXPECT_FALSE(MainForm->Ready);
    EXPECT_TRUE(MainForm->Timer3->isActive());
    EXPECT_EQ(MainForm->Timer3->interval(), 1000);
    EXPECT_TRUE(MainForm->Timer3->isSingleShot());
    EXPECT_EQ(MainForm->NavigationCommands->ScreenCursors.count(22), 1u);
    ASSERT_NE(MainForm->PanelMovers[0], nullptr);
    EXPECT_EQ(MainForm->PanelMovers[0]->control, MainForm->PanelIntSurfaceSelect);
    EXPECT_FALSE(MainForm->PanelMovers[0]->ctrlRequired);
}

TEST_F(StartupTest, AFolderOnTheCommandLineListsTheFirstMaskThatYieldsFilesSorted)
{
    Start({project});
    // The sorting and the mask both ignore case. By byte value "l1000.CDI" would come last, as a
    // small l ranks after a capital L, and "*.cdi" would not match its extension at all.
    const std::vector<std::string> lines = {"l1000.CDI", "L1010.cdi", "L1020.cdi"};
    EXPECT_EQ(ComboItems(MainForm->ToolBar1->FilesComboBox), lines);
    EXPECT_EQ(MainForm->Data->ItemTexts(), lines);
    EXPECT_EQ(MainForm->ToolBar1->FilesComboBox->currentIndex(), 0);
    EXPECT_EQ(FromUi(MainForm->TabSheetFileSetup->EditFilenameMask->text()), "*.cdi");
    EXPECT_EQ(MainForm->TabSheetFileSetup->FileListBox->count(), 3);
    EXPECT_FALSE(MainForm->Data->LineDirectionsFromTable);
    // The box gets ticked when the search goes on to the grid attempt, as in the test of a folder
    // with no project file. Here an earlier mask has already found lines.
    EXPECT_FALSE(MainForm->ShowFilename1->isChecked());
    EXPECT_TRUE(MainForm->ToolBar1->isEnabled());
    EXPECT_EQ(MainForm->CurrentFolder, project);
    EXPECT_EQ(FromUi(MainForm->windowTitle()), "Korvel DB: v" KORVEL_VERSION ".0: " + project);
    EXPECT_EQ(Reg("Startup.Path"), project);
    EXPECT_EQ(Reg("Startup.Recent"), project);
    // The line at index 0 is stored as the central one, with its case kept, so that the next start
    // can find it again.
    EXPECT_EQ(Reg("Startup.File"), "l1000.CDI");
    EXPECT_TRUE(MainForm->Ready);
    EXPECT_TRUE(MainForm->DrawAfterStart);
    EXPECT_FALSE(MainForm->StartingUp);
    EXPECT_FALSE(MainForm->Closing);
    EXPECT_TRUE(shell.started.empty());
}

TEST_F(StartupTest, TheSplashLogsEachStepInOrder)
{
    Start({project});
    const std::vector<std::string> expected = {
        "Starting Korvel v" KORVEL_VERSION ".0",
        "Opening session: " + project,
        "Loading CDI files",
        "Files in folder: 3",
        "Section count: 1",
        "Sections to display: 1",
        "Loading file for display: l1000.CDI (1 of 1)",
    };
    const std::vector<std::string> lines = Splash();
    // More lines may follow the expected seven, so only the beginning is compared. The size check
    // is fatal because the range below would otherwise run past the end of a shorter log.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    EXPECT_TRUE(FormSplash->isVisible()); // until the first drawing
}

// The start is not dark: the splash shows the program's picture beside its text, and the section
// area shows its background until the first drawing.
TEST_F(StartupTest, TheSplashShowsItsPictureAndTheSectionAreaItsBackgroundBeforeTheFirstDrawing)
{
    Start({project});
    const QImage icon = FormSplash->ImageIcon->pixmap().toImage();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    // Gathers the different colours down column 16, the middle of a picture 32 wide. A blank or
    // one-coloured icon would give a single entry, so asking for four demands something drawn.
    std::set<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y)
        colours.insert(icon.pixel(16, y));
    EXPECT_GE(colours.size(), 4u) << "a picture, not a blank or a black square";
    EXPECT_EQ(FromUi(FormSplash->LabelProduct->text()), "Korvel v3");

    const AEMDataSet *ds = MainForm->Data->GetDataSet(MainForm->View.CentralLine());
    ASSERT_NE(ds, nullptr);
    const QImage &picture = ds->SectionImage;
    ASSERT_FALSE(picture.isNull());
    QWidget *area = MainForm->PanelSectionsBG;
    const QRgb background = area->palette().color(area->backgroundRole()).rgb();
    // Samples two opposite corners and the middle; the last valid pixel is at width - 1 and height
    // - 1. Both sides get full alpha, so the comparison is of red, green and blue alone, whatever
    // alpha the image format holds.
    for (const QPoint p : {QPoint(0, 0), QPoint(picture.width() / 2, picture.height() / 2),
                           QPoint(picture.width() - 1, picture.height() - 1)})
        EXPECT_EQ(picture.pixel(p) | 0xFF000000u, background | 0xFF000000u) << p.x() << "," << p.y();
}

TEST_F(StartupTest, WithoutArgumentsTheLastProjectAndItsCentralLineComeBack)
{
    // Both values must be stored before Start, which has no argument to go by and takes the folder
    // and the central line from them.
    SetReg("Startup.Path", project);
    SetReg("Startup.File", "L1020.cdi");
    Start({});
    // at() throws when the line is missing, so a short log fails the test instead of reading out
    // of range.
    EXPECT_EQ(Splash().at(1), "Restoring session: " + project);
    // L1020.cdi is third in the sorted list, hence index 2. Index 0 would mean that the stored
    // name was ignored.
    EXPECT_EQ(MainForm->ToolBar1->FilesComboBox->currentIndex(), 2);
    EXPECT_TRUE(MainForm->CentralFileRestored);
    for (const auto &line : Splash())
        EXPECT_EQ(line.find("Starup central section file"),
                  std::string::npos); // only a settings file logs it
}

TEST_F(StartupTest, TheProjectSettingsFileNamesTheCentralLineAndCanOverrideTheMask)
{
    // The stream is a temporary and closes at the semicolon, so the settings file is complete
    // before Start reads it.
    std::ofstream(project + "/Korvel.ini") << "filetypes.override=1\r\nFileTypes=*.grd;*.cdi\r\n"
                                              "Startup.File=L1020.cdi\r\n";
    Start({project});
    // The files of both masks are sorted as one list. Although "*.grd" stands first in the
    // override, regional.grd comes last, so L1020.cdi keeps index 2.
    EXPECT_EQ(ComboItems(MainForm->ToolBar1->FilesComboBox),
              (std::vector<std::string>{"l1000.CDI", "L1010.cdi", "L1020.cdi", "regional.grd"}));
    EXPECT_TRUE(MainForm->TabSheetFileSetup->CheckBoxOverrideFileTypes->isChecked());
    EXPECT_TRUE(MainForm->TabSheetFileSetup->CheckListBoxFileTypes->isEnabled());
    EXPECT_EQ(MainForm->TabSheetFileSetup->CheckListBoxFileTypes->item(2)->checkState(),
              Qt::Checked); // "*.cdi"
    // A type that the override does not name stays unticked, so the list shows the settings file's
    // choice and not simply every type.
    EXPECT_EQ(MainForm->TabSheetFileSetup->CheckListBoxFileTypes->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(FromUi(MainForm->TabSheetFileSetup->EditFilenameMask->text()), "*.grd;*.cdi");
    EXPECT_EQ(MainForm->ToolBar1->FilesComboBox->currentIndex(), 2);
    EXPECT_TRUE(MainForm->CentralFileRestored);
    const std::vector<std::string> lines = Splash();
    EXPECT_EQ(lines.at(2), "Loading MDB files"); // the first attempt, whatever its mask
    EXPECT_EQ(lines.at(4), "Starup central section file: L1020.cdi");
}

TEST_F(StartupTest, AFolderWithNoProjectFileSaysHowToChooseOne)
{
    const std::string empty = EmptyFolder("empty");
    ScriptedInteraction ui;
    // Queued before Start because the dialog opens inside it. AllUsed afterwards proves that the
    // question was really asked.
    ui.ExpectDialog("folder", std::nullopt); // the user cancels the folder dialog
    Start({empty});
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(MainForm->Data->LineCount(), 0);
    // The whole log is compared, so an extra line fails too. The advice stands in it twice: after
    // the cancelled choice, and again after the message that the folder holds no valid files.
    const std::vector<std::string> expected = {
        "Starting Korvel v" KORVEL_VERSION ".0",
        "Opening session: " + empty,
        "Files in folder: 0",
        "Open new session: ",
        "-----",
        "Use the Project menu to choose a valid folder!",
        "-----",
        "No valid Korvel files in folder!",
        "-----",
        "Use the Project menu to choose a valid folder!",
        "-----",
    };
    EXPECT_EQ(Splash(), expected);
    // Although the log holds the advice twice, the user gets just one notice.
    EXPECT_EQ(ui.Texts("notice"), std::vector<std::string>{"Use the Project menu to choose a valid folder!"});
    EXPECT_TRUE(MainForm->ShowFilename1->isChecked()); // the grid attempt was reached
    EXPECT_TRUE(Globals.ShowFileName);
    EXPECT_FALSE(MainForm->ToolBar1->isEnabled());
    EXPECT_EQ(Reg("Startup.Path"), "") << "a folder without lines is not the last project";
    EXPECT_EQ(Reg("Startup.Recent"), ""); // no project, so not recent
    // Start-up still counts as finished without a single line, so the window stays usable for
    // choosing a folder from the menu.
    EXPECT_TRUE(MainForm->Ready);
    EXPECT_TRUE(shell.started.empty());
}

TEST_F(StartupTest, AFirstStartWithNoLastProjectAsksForAFolder)
{
    ScriptedInteraction ui;
    ui.ExpectDialog("folder", std::nullopt);
    Start({});
    EXPECT_TRUE(ui.AllUsed()); // no recent list to offer, straight to the folder dialog
    const std::vector<std::string> lines = Splash();
    // Guards the indexes 1 to 3 used below. The rest of the log is left open here.
    ASSERT_GE(lines.size(), 4u);
    // Nothing follows the colon because no path is stored. A start with an argument would say
    // "Opening session" instead.
    EXPECT_EQ(lines[1], "Restoring session: ");
    EXPECT_EQ(lines[2], "Files in folder: 0");
    EXPECT_EQ(lines[3], "Open new session: ");
    EXPECT_EQ(MainForm->Data->LineCount(), 0);
    EXPECT_TRUE(shell.started.empty());
}

TEST_F(StartupTest, ChoosingAnotherFolderRemembersItCleansTheRecentListAndRestarts)
{
    Start({project});
    // Planted after Start, which writes this setting itself. The first entry does not exist and is
    // quoted because of its blank, the second exists but has no lines, and the third is a real
    // project.
    SetReg("Startup.Recent", "\"" + root + "/gone away\"," + EmptyFolder("emptied") + "," + project);
    ScriptedInteraction ui;
    ui.ExpectDialog("folder", second);
    MainForm->ProjectCommands->MenuOpenDirectoryClick();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(Reg("Startup.Path"), second);
    // The chosen folder goes to the front and the two dead entries are dropped, so of four
    // candidates second and project remain.
    EXPECT_EQ(Reg("Startup.Recent"), second + "," + project);
    ExpectOneRestart();
    EXPECT_TRUE(MainForm->ProjectCommands->RestartRequested);
    EXPECT_TRUE(MainForm->Closing);
    EXPECT_TRUE(ui.Texts("notice").empty());
}

TEST_F(StartupTest, ChoosingTheCurrentFolderAgainDoesNothing)
{
    Start({project});
    // Emptied after Start, so that a write by the menu command would show. The list must still be
    // empty at the end.
    SetReg("Startup.Recent", "");
    ScriptedInteraction ui;
    // Two other spellings of the open folder, one with a trailing slash and one with "/./".
    // Comparing the plain text would take them for new folders and restart the program.
    ui.ExpectDialog("folder", project + "/");
    ui.ExpectDialog("folder", project + "/./");
    MainForm->ProjectCommands->MenuOpenDirectoryClick();
    MainForm->ProjectCommands->MenuOpenDirectoryClick();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_TRUE(shell.started.empty());
    EXPECT_FALSE(MainForm->Closing);
    EXPECT_EQ(Reg("Startup.Path"), project);
    EXPECT_EQ(Reg("Startup.Recent"), "");
    EXPECT_TRUE(ui.Texts("notice").empty());
}

TEST_F(StartupTest, ChoosingAFolderWithoutLinesKeepsThisCopyRunning)
{
    Start({project});
    const std::string empty = EmptyFolder("empty");
    ScriptedInteraction ui;
    // The folder exists but has no lines, so the choice is refused only after a look inside. The
    // stored path, the recent list and the running window must all come through unchanged.
    ui.ExpectDialog("folder", empty);
    MainForm->ProjectCommands->MenuOpenDirectoryClick();
    EXPECT_TRUE(shell.started.empty());
    EXPECT_FALSE(MainForm->Closing);
    EXPECT_EQ(Reg("Startup.Path"), project) << "a folder without lines is not the last project";
    EXPECT_EQ(Reg("Startup.Recent"), project);
    EXPECT_EQ(ui.Texts("notice"), std::vector<std::string>{"Use the Project menu to choose a valid folder!"});
    // Start leaves the splash showing, so this also checks that the refused choice does not leave
    // it standing over the window.
    EXPECT_FALSE(FormSplash->isVisible());
}

TEST_F(StartupTest, ARestartChosenDuringStartUpIsNotUndoneByTheClosingCopy)
{
    // The stored project is gone; the user picks another folder in the dialog.
    SetReg("Startup.Path", root + "/gone");
    ScriptedInteraction ui;
    // No recent list is stored, so the folder dialog comes at once and needs just this one answer.
    ui.ExpectDialog("folder", second);
    Start({});
    EXPECT_TRUE(ui.AllUsed());
    ExpectOneRestart();
    // The closing copy began with the path of the missing folder. If it stored its own state on
    // the way out, the restarted program would not find the folder just chosen.
    EXPECT_EQ(Reg("Startup.Path"), second);
    EXPECT_EQ(Reg("Startup.Recent"), second);
    EXPECT_FALSE(MainForm->Ready);
    EXPECT_TRUE(MainForm->Closing);
    // The log stops at the question. The advice that follows a failed choice must not appear when
    // a restart is on its way.
    EXPECT_EQ(Splash().back(), "Open new session: ");
}

TEST_F(StartupTest, ARecentProjectPickedAtStartUpRestartsWithoutTheFolderDialog)
{
    SetReg("Startup.Path", root + "/gone");
    SetReg("Startup.Recent", second + "," + project);
    std::string prompt;
    std::vector<std::string> offered;
    // Answers the modal dialog in place of a user. The lambda fills prompt and offered by
    // reference, so they are declared before the runner and outlive it.
    ScopedModalRunner runner([&](QDialog &dialog) {
        // The cast is to a reference, so a dialog of another type throws and fails the test
        // instead of being accepted as the list.
        auto &chooser = dynamic_cast<TSelecFromtListForm &>(dialog);
        prompt = FromUi(chooser.LabelPrompt->text());
        for (int i = 0; i < chooser.ListBox1->count(); ++i)
            offered.push_back(FromUi(chooser.ListBox1->item(i)->text()));
        // Picks the second entry, not the first, so that the move to the front can be seen:
        // "second,project" turns into "project,second".
        chooser.ListBox1->setCurrentRow(1);
        // Selecting a row from code sends no click, so the handler is called by hand.
        chooser.ListBox1Click();
        return static_cast<int>(QDialog::Accepted);
    });
    Start({}); // the strict interaction fails the test if the folder dialog comes up
    EXPECT_EQ(prompt, "Select previous project folder");
    EXPECT_EQ(offered, (std::vector<std::string>{second, project}));
    ExpectOneRestart();
    EXPECT_EQ(Reg("Startup.Path"), project);
    EXPECT_EQ(Reg("Startup.Recent"), project + "," + second);
}

TEST_F(StartupTest, OneDataFileIsTheOnlyLineAndTheFolderStaysWhereItWas)
{
    // The current directory belongs to the process, so it is noted first and compared after the
    // start.
    const std::string before = FromUi(QDir::currentPath());
    Start({project + "/L1010.cdi"});
    // The line keeps its full path because its folder does not become the current one; only
    // FileListFolder points there.
    EXPECT_EQ(MainForm->Data->ItemTexts(), std::vector<std::string>{project + "/L1010.cdi"});
    EXPECT_EQ(MainForm->CurrentFolder, before);
    EXPECT_EQ(FromUi(QDir::currentPath()), before);
    EXPECT_EQ(MainForm->FileListFolder, project);
}

TEST_F(StartupTest, AFolderWithABlankGivenAsTwoArgumentsOpensWhole)
{
    const std::string spaced = root + "/My Project";
    fs::copy(fs::path(project), spaced, fs::copy_options::recursive);
    // The shell splits an unquoted path at its blank. The two parts must be joined again with one
    // blank, giving the folder "My Project" with its three lines.
    Start({root + "/My", "Project"});
    EXPECT_EQ(MainForm->Data->LineCount(), 3);
    EXPECT_EQ(MainForm->CurrentFolder, spaced);
    EXPECT_EQ(Reg("Startup.Path"), spaced);
}

TEST_F(StartupTest, TheProgressBarHidesOnItsLastStep)
{
    CreateApplicationForms({});
    QProgressBar *bar = MainForm->StatusPanels->ProgressBar;
    // With three steps the bar has to stay through the first two and hide on the third, without a
    // separate call to end it.
    MainForm->StartProgress(3, true);
    // isHidden tells whether the bar itself was hidden. isVisible would be false as well while the
    // window around it is not shown.
    EXPECT_FALSE(bar->isHidden());
    MainForm->StepProgress();
    MainForm->StepProgress();
    EXPECT_FALSE(bar->isHidden());
    MainForm->StepProgress();
    EXPECT_TRUE(bar->isHidden());
    MainForm->StartProgress(2, false);
    EXPECT_FALSE(bar->isHidden());
    // The earlier run ended on its last step, so a value of 0 shows that a new run starts from the
    // beginning.
    EXPECT_EQ(bar->value(), 0);
    // A count of -1 hides the bar at once, even with true as the second argument, and so ends a
    // run early.
    MainForm->StartProgress(-1, true);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(StartupTest, TheFirstDrawingWaitsForTheEndOfStartUpAndHidesTheSplash)
{
    CreateApplicationForms({project});
    // An early tick draws nothing but does stop the timer, so the drawing has to be brought about
    // again after start-up.
    MainForm->Timer3Timer(); // before start-up: nothing
    EXPECT_FALSE(MainForm->Timer3->isActive());
    MainForm->FormShow();
    // As when a line was read (a line that fails brings the reading options forward instead).
    MainForm->DataLoaded = true;
    MainForm->PageControl1->setCurrentWidget(MainForm->TabSheet1Line);
    // Counted right before the tick, so that exactly the two lines of the drawing are checked,
    // however many the start has logged.
    const size_t logged = Splash().size();
    MainForm->Timer3Timer();
    const std::vector<std::string> lines = Splash();
    ASSERT_EQ(lines.size(), logged + 2);
    EXPECT_EQ(lines[logged], "Drawing sections");
    EXPECT_EQ(lines[logged + 1], "Loaded successfully");
    EXPECT_FALSE(FormSplash->isVisible());
    EXPECT_EQ(FormSplash->ProgressBar1->value(), FormSplash->ProgressBar1->maximum());
}

TEST_F(StartupTest, ClosingStopsAllDrawing)
{
    Start({project});
    // With data marked as loaded, Closing is left as the reason for not drawing.
    MainForm->DataLoaded = true;
    MainForm->close();
    EXPECT_TRUE(MainForm->Closing);
    // Counted after the close, since closing may log lines itself. A drawing would add "Drawing
    // sections", so an unchanged count shows that neither call drew.
    const size_t logged = Splash().size();
    MainForm->SaveAndRedraw();
    MainForm->Timer3Timer();
    EXPECT_EQ(Splash().size(), logged);
}

TEST_F(StartupTest, DoubleClickingTheSplashCancelsTheStart)
{
    CreateApplicationForms({});
    ScriptedInteraction ui;
    // The handler is called directly. The scripted interaction has to exist by then to record the
    // notice.
    FormSplash->LabelProductDblClick();
    EXPECT_TRUE(FormSplash->Cancelled());
    ASSERT_EQ(ui.Log().size(), 1u);
    EXPECT_EQ(ui.Log()[0].kind, "notice");
    EXPECT_EQ(ui.Log()[0].caption, "Korvel");
    EXPECT_EQ(ui.Log()[0].text, "Canclled loading by user!");
}

TEST_F(StartupTest, NoProjectFileIsLeftWhereNoLinesAre)
{
    // Started from a folder of other things: with no project to open, on a folder without lines, and
    // on one data file of another folder.
    const std::string started = EmptyFolder("started");
    const std::string empty = EmptyFolder("empty");
    const QString before = QDir::currentPath();
    // A project file written by relative name would land in this folder. The change must succeed,
    // or the checks for a missing file would prove nothing.
    ASSERT_TRUE(QDir::setCurrent(ToUi(started)));
    const std::vector<std::string> starts[] = {{}, {empty}, {project + "/L1010.cdi"}};
    for (const auto &arguments : starts) {
        SCOPED_TRACE(arguments.empty() ? "no arguments" : arguments[0]);
        ScriptedInteraction ui;
        // The first two starts find no lines and end in the folder dialog, while the data file
        // needs no answer. The size is tested first, so arguments[0] is not read from the empty
        // list.
        if (arguments.size() != 1 || arguments[0] == empty)
            ui.ExpectDialog("folder", std::nullopt);
        Start(arguments);
        // Changes a setting and then closes, so both occasions for writing a project file are
        // tried in each round.
        MainForm->WriteSetting("Startup.File", "L1010.cdi");
        MainForm->close();
        EXPECT_TRUE(ui.Texts("error").empty());
        // Each round needs forms of its own, so the old ones go before the next Start creates them
        // again.
        DestroyApplicationForms();
    }
    // The directory is shared by the whole process, so it is put back before later tests run.
    QDir::setCurrent(before);
    EXPECT_FALSE(fs::exists(started + "/Korvel.ini"));
    EXPECT_FALSE(fs::exists(empty + "/Korvel.ini"));
    // The settings still follow the user.
    EXPECT_EQ(Reg("Startup.File"), "L1010.cdi");
    EXPECT_EQ(Reg("Ranges.BotLayerThickness"), "200");

    // A folder with lines gets its project file at the first close.
    Start({project});
    MainForm->close();
    // The counterpart to the checks above: it shows that a close does write a file of this name
    // where there are lines.
    EXPECT_TRUE(fs::exists(project + "/Korvel.ini"));
}

// Opens the project writable first, which must give no warning, then read-only in a child process.
// The child gives up its group before its user, since an ordinary user may no longer change
// groups. Its exit code is 0 for one warning naming the project with all three lines loaded, 1 for
// any other outcome, and 2 if the rights could not be dropped.
TEST_F(StartupTest, AReadOnlyProjectIsReportedOnceWhenItOpens)
{
    // The child starts afresh rather than as a fork: a fork keeps no threads, and the window's start-up
    // can wait on one that Qt had running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptedInteraction writable;
    Start({project});
    EXPECT_TRUE(writable.Texts("warning").empty());
    DestroyApplicationForms();

    const auto readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // The child may run as another user, so the root needs read and search rights for everyone, or
    // the project could not even be reached.
    fs::permissions(root, readable | fs::perms::owner_write);
    fs::create_directories(root + "/settings");
    // Open to all users, so the child can still write here and the project stays the read-only
    // folder under test.
    fs::permissions(root + "/settings", fs::perms::all);
    fs::permissions(project, readable);
    // The superuser writes into any folder; start as the ordinary user the warning is for.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(2);
            ScriptedInteraction ui;
            Start({project});
            const std::vector<std::string> warnings = ui.Texts("warning");
            const bool named =
                warnings.size() == 1 && warnings[0].find("\"" + project + "\"") != std::string::npos;
            std::_Exit(named && MainForm->Data->LineCount() == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Gives the owner write access again, because files cannot be deleted from a folder without it
    // and the temporary tree has to be removed.
    fs::permissions(project, readable | fs::perms::owner_write);
}
