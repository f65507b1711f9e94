// The main window's links: the grid tool through the shell, the memory read-out and its intervals,
// the database sample interval, the cursor link and the version notice.

#include "app/linkcontroller.h"
#include "app/planprintpage.h"
#include "core/ui/labelededit.h"
#include "platform/shell.h"
#include "tests/app/windowfixture.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Drives the link commands of a started demo window by triggering menu items and calling timer
// handlers directly, so no test waits for real time to pass. Scripted answers take the user's
// part, FileBytes reads back what the cursor link wrote, and a plain widget plays the plan viewer.
// The sample interval in Globals and the PlanViewerForm pointer would outlast their tests, so both
// are reset at the end.
std::string FileBytes(const std::string &path)
{
    // Binary mode keeps line ends as written. A missing file gives an empty string, which fails
    // the comparison.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(DemoWindowTest, MemoryReadoutIntervalsAndText)
{
    TMainForm &w = Start();
    EXPECT_TRUE(w.LinkCommands->TimerMemUsage->isActive());
    EXPECT_EQ(w.LinkCommands->TimerMemUsage->interval(), 10000);
    const QList<QAction *> items = w.LinkCommands->PopupMenuMemoryTimer->actions();
    // The items are picked by position below, so a changed count stops the test here.
    ASSERT_EQ(items.size(), 7);
    items[0]->trigger(); // "Off"
    EXPECT_FALSE(w.LinkCommands->TimerMemUsage->isActive());
    items[3]->trigger(); // "5 sec"
    EXPECT_TRUE(w.LinkCommands->TimerMemUsage->isActive());
    EXPECT_EQ(w.LinkCommands->TimerMemUsage->interval(), 5000);
    // Refreshes the label at once instead of waiting five seconds. Only the text around the figure
    // is checked, because memory use differs between runs.
    w.LinkCommands->TimerMemUsageTimer();
    const QString text = w.LinkCommands->LabelMemory->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("   Memory:    "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" K   "))) << text.toStdString();
}

TEST_F(DemoWindowTest, SampleIntervalIsClampedAndReloads)
{
    ScriptedInteraction script;
    TMainForm &w = Start();
    struct Case {
        std::optional<std::string> answer;
        int interval;
        const char *caption;
    };
    // The cases run in order on one window, and each starts from the interval the last one left.
    // After 5, the answer 0 is raised to 1; a letter, a cancel and a number too large then leave
    // it at 1.
    const Case cases[] = {
        {"5", 5, "Database Sample Interval (5)"},
        {"0", 1, "Database Sample Interval (1)"}, // 0 never reaches the station query
        {"x", 1, "Database Sample Interval (1)"},
        {std::nullopt, 1, "Database Sample Interval (1)"},
        {"99999", 1, "Database Sample Interval (1)"}, // more than 16 bits hold: refused, never 32767
    };
    for (const Case &c : cases) {
        // One answer is queued for each trigger, and AllUsed after the loop confirms that every
        // case opened the dialog.
        script.ExpectDialog("input", c.answer);
        w.LinkCommands->MenuDatabaseSampleInterval->trigger();
        EXPECT_EQ(Globals.DBSampleInterval, c.interval) << c.answer.value_or("cancel");
        EXPECT_EQ(w.LinkCommands->MenuDatabaseSampleInterval->text().toStdString(), c.caption);
    }
    EXPECT_TRUE(script.AllUsed());
    // Only 99999 brings up an error; 0 and "x" are dealt with silently.
    EXPECT_EQ(script.Texts("error"),
              std::vector<std::string>{
                  "Database Sample Interval must be a whole number of records from 1 to 32767, not 99999."});
    // Globals is shared by all tests in the process.
    Globals.DBSampleInterval = 1;
}

TEST_F(DemoWindowTest, CursorLinkWritesOnlyInItsMode)
{
    TMainForm &w = Start();
    const std::string file = w.CurrentFolder + "/_cursor.csv";
    // Removes any earlier file, so finding one later means that this test wrote it.
    std::filesystem::remove(file);
    w.CursorEast = 512345;
    w.CursorNorth = 7012345;
    w.LinkCommands->SetCursorLinkMode(1);
    w.LinkCommands->Timer5Timer(); // the delayed write belongs to the mouse-move mode only
    EXPECT_FALSE(std::filesystem::exists(file));
    w.LinkCommands->WriteCursorFile();
    EXPECT_EQ(FileBytes(file), "512345,7012345");
    w.LinkCommands->SetCursorLinkMode(2);
    // Only the east value changes. The exact comparison below then shows that the file is
    // replaced, not added to.
    w.CursorEast = 512400;
    w.LinkCommands->StartCursorLinkTimer();
    EXPECT_TRUE(w.LinkCommands->Timer5->isActive());
    w.LinkCommands->Timer5Timer();
    // The handler stops its own timer, so one start gives one write.
    EXPECT_FALSE(w.LinkCommands->Timer5->isActive());
    EXPECT_EQ(FileBytes(file), "512400,7012345");
    // A number that is not a known mode falls back to 0.
    EXPECT_EQ(w.LinkCommands->SetCursorLinkMode(7), 0);
}

TEST_F(DemoWindowTest, NoVersionNoticeWhileUpToDateOrUnchecked)
{
    TMainForm &w = Start();
    w.LinkCommands->ShowVersionNotice();
    EXPECT_EQ(w.LinkCommands->MenuAbout->text(), QStringLiteral("About"));
    EXPECT_TRUE(w.LinkCommands->LabelVerUpdate->isHidden());
    EXPECT_FALSE(w.LinkCommands->LabelVerUpdate->isEnabled());
    EXPECT_TRUE(w.LinkCommands->LabelVerUpdate->text().isEmpty());
}

TEST_F(DemoWindowTest, PlanViewerPlaceIsSavedToAndRestoredFromThePrintPage)
{
    TMainForm &w = Start();
    PlanPrintPage &page = *w.TabSheetPrintSetup3;
    // A value the viewer would not supply, so a save without a viewer would be noticed.
    page.LabeledEditCSVTop->setText(QStringLiteral("1"));
    page.ButtonSaveCSVPosition->click();
    EXPECT_EQ(page.LabeledEditCSVTop->text(), QStringLiteral("1")) << "no viewer, nothing saved";

    QWidget viewer;
    viewer.setGeometry(40, 60, 320, 240);
    w.LinkCommands->PlanViewerForm = &viewer;
    page.ButtonSaveCSVPosition->click();
    EXPECT_EQ(page.LabeledEditCSVTop->text(), QString::number(viewer.y()));
    EXPECT_EQ(page.LabeledEditCSVLeft->text(), QString::number(viewer.x()));
    EXPECT_EQ(page.LabeledEditCSVWidth->text(), QStringLiteral("320"));
    EXPECT_EQ(page.LabeledEditCSVHeight->text(), QStringLiteral("240"));

    // All four values differ from the viewer's present place, so a field left out would show. Top
    // is y and left is x: 70 and 50 become the point (50, 70).
    page.LabeledEditCSVTop->setText(QStringLiteral("70"));
    page.LabeledEditCSVLeft->setText(QStringLiteral("50"));
    page.LabeledEditCSVWidth->setText(QStringLiteral("300"));
    page.LabeledEditCSVHeight->setText(QStringLiteral("200"));
    page.ButtonRestoreCSVPosition->click();
    EXPECT_EQ(viewer.geometry(), QRect(50, 70, 300, 200));
    // The viewer is a local and goes before the window is torn down, so the pointer must not be
    // left on it.
    w.LinkCommands->PlanViewerForm = nullptr;
}
