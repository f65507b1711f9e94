// A logger appends to the file while a command of the window waits on the user, and the window's logging
// timer ticks inside the command's dialog. No reload replaces the table a command holds: the tick waits
// and reloads once the command is done, and a load the user asks for meanwhile is refused. Typed edits
// hold the logging reload back (the status bar says so), and a command that would load the changed file
// again asks first, naming the file and the edits.

#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "platform/ui/qtinteraction.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"
#include "tables/ui/stringgridview.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Named: the unity build puts this file beside others with helpers of the same names.
namespace reloadhold {
namespace {

const char *const Projection = "CoordSys Earth Projection 1, 104";

// The window on the logger's file, its logging timer running fast, as the user leaves it.
struct LoggingWindow : ViewerOnFile {
    LoggingWindow() : ViewerOnFile("flight_log.csv", LoggedReadings)
    {
        EXPECT_TRUE(opened);
        EXPECT_TRUE(form.Timer1.isActive()) << "a logging file starts the logging reload";
        form.Timer1.setInterval(5);
        QObject::connect(&form.Timer1, &QTimer::timeout, [this] { ++ticks; });
        form.GisOutputs->ChooseCoordSys = [] { return std::optional<std::string>(Projection); };
    }
    // The logger appends a record; the window's timer then ticks a few times (the window's own handler
    // runs first at each).
    void LoggerAppendsAndTimerTicks()
    {
        RewriteFile(file, LoggedReadings + LoggedRecord);
        const int from = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= from + 3; }, 10000)) << "the timer ticks";
    }
    // The same while the first question or dialog the command shows is open.
    void LoggerAppendsWhileTheFirstDialogIsOpen()
    {
        ui.WhileOpen([this, done = false](const ScriptedInteraction::Shown &) mutable {
            if (done)
                return;
            done = true;
            tableDuringDialog = form.Document.LoadedTable.get();
            LoggerAppendsAndTimerTicks();
            rowsAfterTicks = form.Document.Grid.RowCount();
            tableAfterTicks = form.Document.LoadedTable.get();
        });
    }
    int ticks = 0;
    const TabGrid *tableDuringDialog = nullptr, *tableAfterTicks = nullptr;
    int rowsAfterTicks = -1;
};

size_t FeaturesOf(const std::string &tab)
{
    MITAB back;
    back.LoadTab(tab, false);
    return back.Features.size();
}

std::set<std::string> FilesIn(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// Each command that takes the table (or reads the file) before its dialogs, the logger appending and the
// timer ticking while the first of them is open: the table is the one the command took until it is done,
// the output holds the records it was to write, and the reload comes at the first tick after.
TEST(ReloadHold, TheLoggingTickWaitsWhileACommandsDialogIsOpen)
{
    struct Command {
        const char *name, *action;
        std::function<void(ScriptedInteraction &, const std::string &output)> script;
        // The records written: the table's as the command took it, or the file's as it is now.
        size_t features;
    };
    const auto save = [](ScriptedInteraction &ui, const std::string &output) {
        ui.ExpectDialog("save", output);
    };
    const Command commands[] = {
        {"Save MI Tab Points", "MenuSaveMITabpoints", save, 4},
        {"Save MI Tab Points (All Columns)", "SaveMITabALLPoints1",
         [](ScriptedInteraction &ui, const std::string &output) {
             ui.ExpectQuestion("Calculate stats and continue?", Answer::Yes);
             ui.ExpectDialog("save", output);
         },
         4},
        {"Save Flight Path From ASCII", "MenuSaveFlightPath", save, 2},
        {"Save Flight Path From Table Grid", "SaveFlightPathFromTableGrid1", save, 2},
        // Reads the file again after its dialog: the file as it is then, loaded first.
        {"Save MapInfo Points ALL Columns", "SaveMapInfoLinesPoints2", save, 5},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        LoggingWindow w;
        const std::string output = w.dir.Path() + "out.tab";
        command.script(w.ui, output);
        w.LoggerAppendsWhileTheFirstDialogIsOpen();
        w.ui.Clear();
        TriggerAction(w.form, command.action);
        EXPECT_TRUE(w.ui.AllUsed());
        EXPECT_EQ(w.ui.Texts("error"), std::vector<std::string>{});
        EXPECT_EQ(w.tableAfterTicks, w.tableDuringDialog) << "the table stays while the dialog is open";
        EXPECT_EQ(w.rowsAfterTicks, 5) << "not reloaded under the dialog";
        EXPECT_EQ(FeaturesOf(output), command.features);
        // The command done, the next tick reloads.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.form.Document.Grid.RowCount() == 6; }, 10000));
        EXPECT_EQ(GridRows(w.form.Document.Grid), RowsOpenedAfresh(w.file));
    }
}

// The projection chooser is a dialog of the window's own: the timer ticks in its event loop, and the
// table the command took stays until the points are written.
TEST(ReloadHold, TheLoggingTickWaitsWhileTheProjectionChooserIsOpen)
{
    LoggingWindow w;
    const std::string output = w.dir.Path() + "points.tab";
    w.ui.ExpectDialog("save", output);
    const TabGrid *taken = w.form.Document.LoadedTable.get();
    bool shown = false;
    w.form.GisOutputs->ChooseCoordSys = [&] {
        QDialog chooser(&w.form);
        QTimer::singleShot(0, &chooser, [&] {
            shown = true;
            w.LoggerAppendsAndTimerTicks();
            EXPECT_EQ(w.form.Document.LoadedTable.get(), taken);
            EXPECT_EQ(w.form.Document.Grid.RowCount(), 5);
            chooser.accept();
        });
        return RunDialog(chooser) == QDialog::Accepted ? std::optional<std::string>(Projection)
                                                       : std::nullopt;
    };
    TriggerAction(w.form, "MenuSaveMITabpoints");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(w.ui.AllUsed());
    EXPECT_EQ(FeaturesOf(output), 4u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.form.Document.Grid.RowCount() == 6; }, 10000));
}

// While a command waits on its dialog, every load the user can ask for is refused, told in the status bar:
// the table the command holds stays, and the command writes what it took.
TEST(ReloadHold, LoadsAskedForWhileACommandWaitsAreRefused)
{
    struct Load {
        const char *name;
        std::function<void(TCSVMainForm &, const std::string &other)> ask;
    };
    const Load loads[] = {
        {"F5", [](TCSVMainForm &form, const std::string &) { TriggerAction(form, "MenuReload"); }},
        {"the Reload button",
         [](TCSVMainForm &form, const std::string &) { form.CsvData()->ButtonReload()->click(); }},
        {"Load file direct to spreadsheet",
         [](TCSVMainForm &form, const std::string &) { TriggerAction(form, "MenuLoadfiledirecttogrid"); }},
        {"the next file of the folder",
         [](TCSVMainForm &form, const std::string &) { TriggerAction(form, "NextFileinDirectorysameext1"); }},
        {"a load mode",
         [](TCSVMainForm &form, const std::string &) { TriggerAction(form, "MenuLoadStrictComma"); }},
        {"a file dropped",
         [](TCSVMainForm &form, const std::string &other) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             // Straight to the window's handler: outside a drag the application lets no drop through.
             static_cast<QObject &>(form).event(&drop);
         }},
    };
    for (const Load &load : loads) {
        SCOPED_TRACE(load.name);
        LoggingWindow w;
        w.form.Timer1.stop();
        const std::string other = w.dir.Write("other_log.csv", "A,B\r\n1,2\r\n");
        const std::string output = w.dir.Path() + "points.tab";
        w.ui.ExpectDialog("save", output);
        const TabGrid *taken = w.form.Document.LoadedTable.get();
        w.ui.WhileOpen([&, done = false](const ScriptedInteraction::Shown &) mutable {
            if (done)
                return;
            done = true;
            RewriteFile(w.file, LoggedReadings + LoggedRecord);
            load.ask(w.form, other);
            EXPECT_EQ(w.form.Document.LoadedTable.get(), taken);
            EXPECT_EQ(w.form.Document.Grid.RowCount(), 5);
            EXPECT_NE(w.form.StatusText().find("Nothing loaded: a command is waiting on a dialog"),
                      std::string::npos)
                << w.form.StatusText();
        });
        TriggerAction(w.form, "MenuSaveMITabpoints");
        EXPECT_TRUE(w.ui.AllUsed());
        EXPECT_EQ(FeaturesOf(output), 4u);
        EXPECT_EQ(w.form.Document.CurrentFileName, w.file);
        EXPECT_TRUE(w.form.findChild<QAction *>(QStringLiteral("MenuLoadWhiteSpace"))->isChecked())
            << "the load mode stays";
        // Asked again once the command is done, the load is made.
        load.ask(w.form, other);
        EXPECT_NE(w.form.Document.LoadedTable.get(), taken);
    }
}

// A value typed, then the logger appends: the ticks leave the grid as typed and the status bar says that
// the file changed and that the typed edits hold the reload. The reload comes once the edits are saved
// to a file, or at once with F5, which drops them as the user asked; saved over the file itself, the file
// holds the grid and nothing is to reload.
TEST(ReloadHold, TypedEditsHoldTheLoggingReload)
{
    struct Ending {
        const char *name;
        std::function<void(LoggingWindow &)> run;
        // The grid after the ending and the ticks that follow: the file's rows as they are now.
        bool reloaded;
    };
    const Ending endings[] = {
        {"saved to another file",
         [](LoggingWindow &w) {
             w.ui.ExpectDialog("save", w.dir.Path() + "edited.csv");
             TriggerAction(w.form, "SaveToFile1");
         },
         true},
        {"F5", [](LoggingWindow &w) { TriggerAction(w.form, "MenuReload"); }, true},
        {"saved over the file",
         [](LoggingWindow &w) {
             w.ui.ExpectQuestion("Overwrite the file?", Answer::Yes);
             TriggerAction(w.form, "MenuSaveOverwrite");
         },
         false},
    };
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.name);
        LoggingWindow w;
        w.form.Timer1.stop();
        Type(w.form, "MAG", 2, "55");
        const auto typed = GridRows(w.form.Document.Grid);
        RewriteFile(w.file, LoggedReadings + LoggedRecord);
        w.form.Timer1Timer();
        w.form.Timer1Timer();
        EXPECT_EQ(GridRows(w.form.Document.Grid), typed) << "the edit kept";
        const std::string status = w.form.StatusText();
        for (const std::string &part :
             {"The file " + w.file + " changed on disk", std::string("the typed edits hold the reload")})
            EXPECT_NE(status.find(part), std::string::npos) << status;

        ending.run(w);
        EXPECT_TRUE(w.ui.AllUsed());
        w.form.Timer1Timer();
        if (ending.reloaded) {
            EXPECT_EQ(GridRows(w.form.Document.Grid), RowsOpenedAfresh(w.file));
        } else {
            EXPECT_EQ(GridRows(w.form.Document.Grid), typed);
            EXPECT_EQ(RowsOpenedAfresh(w.file), typed) << "the file holds the grid";
        }
        EXPECT_FALSE(w.form.Document.HasUnsavedEdits());
    }
}

// Without typed edits the logging reload is as it was: the first tick after the change reloads.
TEST(ReloadHold, WithoutEditsTheTickReloads)
{
    LoggingWindow w;
    w.form.Timer1.stop();
    RewriteFile(w.file, LoggedReadings + LoggedRecord);
    w.form.Timer1Timer();
    EXPECT_EQ(w.form.Document.Grid.RowCount(), 6);
}

// A command that reads the file again finds it changed while the grid holds a typed value: it asks first,
// naming the file and the edit. No: nothing is written and the edit stays. Yes: the file is loaded again
// and the command writes from it.
TEST(ReloadHold, ACommandThatWouldReloadAsksBeforeDroppingTypedEdits)
{
    struct Command {
        const char *name, *action;
        // Scripts the dialog shown before the file is read again.
        std::function<void(LoggingWindow &)> script;
        // What it wrote: the names of the folder's new files.
        std::function<void(LoggingWindow &, const std::set<std::string> &written)> wrote;
    };
    const Command commands[] = {
        {"Save MapInfo Points ALL Columns", "SaveMapInfoLinesPoints2",
         [](LoggingWindow &w) { w.ui.ExpectDialog("save", w.dir.Path() + "points.tab"); },
         [](LoggingWindow &w, const std::set<std::string> &written) {
             EXPECT_TRUE(written.count("points.tab"));
             EXPECT_EQ(FeaturesOf(w.dir.Path() + "points.tab"), 5u);
         }},
        {"Save MapInfo Lines / Points", "SaveMapInfoLinesPoints1",
         [](LoggingWindow &w) { w.ui.ExpectDialog("save", w.dir.Path() + "lines.tab"); },
         [](LoggingWindow &, const std::set<std::string> &written) {
             EXPECT_TRUE(written.count("lines.tab"));
         }},
        {"Split File By Line Field", "SplitFileByField11", [](LoggingWindow &) {},
         [](LoggingWindow &, const std::set<std::string> &written) { EXPECT_FALSE(written.empty()); }},
    };
    for (const Command &command : commands)
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(command.name) + (answer == Answer::Yes ? ", yes" : ", no"));
            LoggingWindow w;
            w.form.Timer1.stop();
            Type(w.form, "MAG", 2, "55");
            const auto typed = GridRows(w.form.Document.Grid);
            RewriteFile(w.file, LoggedReadings + LoggedRecord);
            const std::set<std::string> before = FilesIn(w.dir.Path());
            command.script(w);
            w.ui.ExpectQuestion("typed edits", answer);
            TriggerAction(w.form, command.action);
            EXPECT_TRUE(w.ui.AllUsed());
            const std::vector<std::string> questions = w.ui.Texts("question");
            ASSERT_EQ(questions.size(), 1u);
            for (const std::string &part : {"The file " + w.file + " has changed since it was loaded",
                                            std::string("MAG in row 3 = \"55\"")})
                EXPECT_NE(questions[0].find(part), std::string::npos) << questions[0];
            std::set<std::string> written;
            for (const std::string &name : FilesIn(w.dir.Path()))
                if (!before.count(name))
                    written.insert(name);
            if (answer == Answer::No) {
                EXPECT_TRUE(written.empty());
                EXPECT_EQ(GridRows(w.form.Document.Grid), typed) << "the edit kept";
                EXPECT_TRUE(w.form.Document.HasUnsavedEdits());
            } else {
                EXPECT_EQ(GridRows(w.form.Document.Grid), RowsOpenedAfresh(w.file));
                command.wrote(w, written);
            }
        }
}

} // namespace reloadhold
