// The table viewer window, headless: files and arguments it opens, the real survey files, the pages'
// options, recent files, the logging reload, clipboard loads and the programs it may start.

#include "core/constants.h"
#include "core/myutils_registry.h"
#include "dataviewer/datagridlook.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/windowcommands.h"
#include "tests/tables/tablefiles.h"
#include "tests/tables/xlsxparts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

// Walks four subfolders of the data folder fixed at build time, one level deep, and keeps files by
// their extension. The comparison is exact, so "x.CSV" is passed over. The list is empty when none
// of the folders exists, and the caller takes that as its reason to skip.
std::vector<std::string> RealTables()
{
    std::vector<std::string> files;
    const std::filesystem::path root(KORVEL_REALDATA);
    for (const char *folder : {"aem", "aseg_gdf", "las", "mapinfo"}) {
        // With an error code the iterator does not throw when a folder cannot be opened: it starts
        // at its end, and that folder adds nothing.
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(root / folder, ec)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".csv" || ext == ".dat" || ext == ".las" || ext == ".tab" || ext == ".mif" ||
                ext == ".stm")
                files.push_back(entry.path().string());
        }
    }
    // A directory is listed in no fixed order. Sorting gives each run the same sequence, which
    // matters where one window opens the files one after another.
    std::sort(files.begin(), files.end());
    return files;
}

// Finds an action by its object name anywhere below the form. An unknown name gives null and the
// caller uses the pointer unchecked, so a renamed action breaks the test run instead of failing
// one check.
QAction *Action(TCSVMainForm &form, const char *name)
{
    return form.findChild<QAction *>(QLatin1String(name));
}

} // namespace

TEST(TabrixWindow, EveryCommandHasAHandlerAndShortcutsAreUnique)
{
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    // The number returned has to reach 40, so a window whose commands are not found cannot pass
    // for want of anything to check.
    EXPECT_GE(CheckWindowCommands(form, true), 40);
}

// Each file is read twice, straight through TabGrid and through the window, and the first reading
// is the standard, so no expected figures are kept here. One window opens the files in turn, which
// also brings out state that one file would leave behind for the next.
TEST(TabrixWindow, EveryRealTableOpensWithTheRowsTheTableModelReads)
{
    const auto files = RealTables();
    if (files.empty())
        GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, false);
    int opened = 0;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        TabGrid expected(file, false, false, false, false, false, true);
        expected.LoadTab(file, false);
        const bool loaded = form.OpenFile(file, false);
        // With neither rows nor features there is nothing to show, and the window must answer
        // false. The cell checks are left out because RowCount - 1 would be no row.
        if (expected.RowCount == 0 && expected.Features.empty()) {
            EXPECT_FALSE(loaded);
            continue;
        }
        ASSERT_TRUE(loaded);
        ++opened;
        EXPECT_EQ(form.Document.CurrentFileName, file);
        EXPECT_EQ(form.Document.Grid.RowCount(), expected.RowCount);
        EXPECT_EQ(form.Document.Grid.ColCount(), expected.ColCount);
        EXPECT_EQ(form.StringGrid()->model()->columnCount(), expected.ColCount);
        // Samples columns across the whole width: with 100 columns the step is 14 and columns 0,
        // 14 and so on to 98 are read; below 14 columns the step is 1. The last row is compared
        // because a read that stopped early or slipped by a row shows there.
        for (int col = 0; col < expected.ColCount; col += std::max(1, expected.ColCount / 7))
            EXPECT_EQ(form.Document.Grid.Cell(col, expected.RowCount - 1),
                      expected.GetCell(col, expected.RowCount - 1));
    }
    // Without this floor the loop would also pass if both readings found every file empty.
    EXPECT_GE(opened, 15);
    const std::string title = FromUi(form.windowTitle());
    // A result of 0 means the title starts with this text, which leaves the version after the "v"
    // free to change.
    EXPECT_EQ(title.rfind("Tabrix: v", 0), 0u) << title;
}

// The file goes in through the constructor here. The labels are grid row 0, so the 80 rows include
// them, and the role columns count from 0.
TEST(TabrixWindow, SurveyCsvGetsItsRolesAndLabelRow)
{
    const std::string file = std::string(KORVEL_REALDATA) + "/aem/skytem_saline_clay.csv";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no real-data file " << file;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, file);
    ASSERT_TRUE(form.Document.LoadedTable);
    EXPECT_EQ(form.PickerNames, form.Document.Grid.Row(0));
    EXPECT_EQ(form.RoleColumn(ColumnRole::X), 2) << "Easting";
    EXPECT_EQ(form.RoleColumn(ColumnRole::Y), 3) << "Northing";
    EXPECT_EQ(form.RoleColumn(ColumnRole::Line), 0) << "Line_number";
    EXPECT_EQ(form.Document.Grid.RowCount(), 80);
}

TEST(TabrixWindow, ArgumentsOpenFilesOrSetTheirModes)
{
    TableFolder folder;
    const std::string a = folder.Write("a.csv", "Easting,Northing,Line,Link,Cmd\n1,2,3,x,y\n");
    const std::string b = folder.Write("b.csv", "p,q\n1,2\n");
    ScriptedInteraction ui;
    RecordingShell shell;
    {
        TCSVMainForm form(nullptr, false);
        // The switch takes effect although the file named before it does not exist. That file is
        // passed over without a message, which the empty log at the end of the test confirms.
        form.OpenFileArgument("missing.csv /HEADER");
        EXPECT_TRUE(Action(form, "MenuLoadHeaderOnly")->isChecked());
        EXPECT_FALSE(form.Document.LoadedTable) << "nothing is loaded";
        form.OpenFileArgument(a);
        // The roles follow from the label texts: Easting at 0 gives X, Northing at 1 gives Y. The
        // command column is held in a field of its own and not as a role.
        EXPECT_EQ(form.RoleColumn(ColumnRole::X), 0);
        EXPECT_EQ(form.RoleColumn(ColumnRole::Y), 1);
        EXPECT_EQ(form.RoleColumn(ColumnRole::Line), 2);
        EXPECT_EQ(form.RoleColumn(ColumnRole::Link), 3);
        EXPECT_EQ(form.CommandColumn, 4);
        // Opened after a.csv, so it heads the recent files. The closing brace then destroys this
        // window, and the next one can know the list from storage alone.
        form.OpenFile(b, false);
    }
    // "/last" opens the most recent file of the list the last window wrote.
    TCSVMainForm last(nullptr, false);
    last.OpenFileArgument("/Last");
    EXPECT_EQ(last.Document.CurrentFileName, b);
    EXPECT_TRUE(ui.Log().empty());
}

TEST(TabrixWindow, ArgumentsThatAreNoFilesAreRefusedWithTheirReason)
{
    TableFolder folder;
    const std::string pipe = folder.Path() + "pipe.csv";
    // A plain open of a named pipe for reading waits for a writer, so a window that tried to read
    // this path would hang the test. It is asserted because without the pipe the case would test a
    // path that does not exist.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, const char *> cases[] = {{folder.Path(), "folder"}, {pipe, "pipe"}};
    for (const auto &[path, reason] : cases) {
        SCOPED_TRACE(path);
        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, false);
        form.OpenFileArgument(path);
        // Asserted, because the next checks index the message. It has to hold both the path and a
        // word for what was found there instead of a file.
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_NE(ui.Texts("error")[0].find(path), std::string::npos);
        EXPECT_NE(ui.Texts("error")[0].find(reason), std::string::npos) << ui.Texts("error")[0];
        EXPECT_FALSE(form.Document.LoadedTable);
    }
}

TEST(TabrixWindow, NoLabelRowGivesGeneratedNames)
{
    TableFolder folder;
    std::string text;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 12; ++c)
            text += std::to_string(c) + (c < 11 ? "," : "\n");
    }
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(folder.Write("t.csv", text), false));
    // Setting the spin box in code fires its change handler, so names and first data row are
    // renewed at once. Label rows count from 1 and 0 stands for none.
    form.CsvData()->CSpinEditLabels()->setValue(0);
    EXPECT_EQ(form.PickerNames.size(), 12u);
    // Generated names count from 1 with three digits, so grid column 0 is "Column: 001".
    EXPECT_EQ(form.PickerNames.front(), "Column: 001");
    EXPECT_EQ(form.CsvData()->CSpinEditFirstData()->value(), 1)
        << "the label row moved up: first data follows";
    // The label row moved down to 3: first data follows below it.
    form.CsvData()->CSpinEditLabels()->setValue(3);
    EXPECT_EQ(form.CsvData()->CSpinEditFirstData()->value(), 4);
}

TEST(TabrixWindow, OptionsTakeTheFormDefaultsAndStoredValues)
{
    ScriptedInteraction ui;
    RegWriteString("ColourLookUp.Rainbow", "", "Tabrix");
    // Stored values are written before the window is built, since it takes them up then. "TRUE"
    // and "no" differ from the "True" that SaveOptions writes, so other spellings must be
    // understood too.
    RegWriteString("Link.OpenFile", "TRUE", "Tabrix");
    RegWriteString("Startup.AutoColumResize", "no", "Tabrix");
    TCSVMainForm form(nullptr, false);
    ViewerOptionsPage *options = form.Options();
    EXPECT_FALSE(options->Checked("CheckBoxCLUTRainBow")) << "absent: the form's default";
    EXPECT_TRUE(options->Checked("CheckBoxLinkOpenFile"));
    EXPECT_FALSE(options->Checked("CheckBoxAutoResizeCol"));
    EXPECT_TRUE(options->Checked("CheckBoxAutoXYPlot"));
    EXPECT_FALSE(options->Checked("CheckBoxRunCommandColumn"));
    EXPECT_EQ(options->Text("LabeledEditFixedWidth"), "11");
    // The key width follows the edit at once, not one key later.
    auto *width = options->findChild<QLineEdit *>(QStringLiteral("LabeledEditStatsStringWidth"));
    // setText leaves the cursor at the end, so inserting "8" turns 5 into 58. A handler working
    // with the text from before the key would still hold 5.
    width->setText(QStringLiteral("5"));
    width->insert(QStringLiteral("8"));
    EXPECT_EQ(TextKeyLength, 58);
    width->setText(QStringLiteral("5"));
    EXPECT_EQ(TextKeyLength, 5);
    options->SetChecked("CheckBoxCLUTRainBow", true);
    options->SaveOptions();
    // Saving also writes options that this test did not set: the values of Startup.Autoplot and
    // FixedWidth.Width come from the defaults checked above.
    EXPECT_EQ(RegReadString("ColourLookUp.Rainbow", "Tabrix"), "True");
    EXPECT_EQ(RegReadString("Startup.Autoplot", "Tabrix"), "True");
    EXPECT_EQ(RegReadString("FixedWidth.Width", "Tabrix"), "11");
}

TEST(TabrixWindow, RecentFilesAreMenuItemsNewestFirst)
{
    TableFolder folder;
    const std::string a = folder.Write("a.csv", "p\n1\n");
    const std::string b = folder.Write("b.csv", "p\n1\n");
    ScriptedInteraction ui;
    // Overwritten before the window is built, or files opened by earlier tests could take places
    // in the menu.
    RegWriteString("RecentFiles", "", "Tabrix");
    TCSVMainForm form(nullptr, false);
    form.OpenFile(a, false);
    form.OpenFile(b, false);
    // Opening a.csv again moves it to the front and adds no third entry.
    form.OpenFile(a, false);
    auto *file = form.findChild<QMenu *>(QStringLiteral("FileMenu"));
    std::vector<std::string> items;
    // Hidden RecentFile actions are passed over, so what a user sees is compared. A shown text is
    // "&", the place number and the full path.
    for (QAction *action : file->actions())
        if (action->objectName().startsWith(QStringLiteral("RecentFile")) && action->isVisible())
            items.push_back(FromUi(action->text()));
    EXPECT_EQ(items, (std::vector<std::string>{"&1 " + a, "&2 " + b}));
    EXPECT_EQ(form.MostRecentFile, a);
}

TEST(TabrixWindow, LoggingFilesReloadWhenTheyChange)
{
    TableFolder folder;
    const std::string path = folder.Write("catalog.csv", "t,v\n1,2\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, path);
    EXPECT_TRUE(form.Timer1.isActive()) << "a name holding \"log\" starts the reload";
    EXPECT_EQ(form.Document.Grid.RowCount(), 2);
    // The stream is a temporary, closed at the end of the statement, so the bytes are written
    // before the handler looks. The file also grows, from 8 to 12 bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "t,v\n1,2\n3,4\n";
    // Calling the handler directly stands for a tick of the timer and saves the wait for one.
    form.Timer1Timer();
    EXPECT_EQ(form.Document.Grid.RowCount(), 3);
    // A file that vanished: nothing reloads and the table stays.
    std::filesystem::remove(path);
    form.Timer1Timer();
    EXPECT_EQ(form.Document.Grid.RowCount(), 3);
}

// The same cell is double-clicked three times: with the option off, with it on but the question
// answered No, and with Yes. Only the third click may start a program.
TEST(TabrixWindow, CommandCellsRunOnlyWhenAllowedAndConfirmedWithoutAShell)
{
    TableFolder folder;
    const std::string path =
        folder.Write("jobs.csv", "Name,Cmd\njob,\"touch /tmp/x; rm -rf ~ && echo $(id)\"\n");
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, path);
    ASSERT_EQ(form.CommandColumn, 1);
    form.StringGridDblClick(1, 1, false);
    EXPECT_TRUE(shell.started.empty()) << "off by default";
    EXPECT_TRUE(ui.Saw("not run as programs"));

    form.Options()->SetChecked("CheckBoxRunCommandColumn", true);
    ui.ExpectQuestion("Program: touch", Answer::No);
    form.StringGridDblClick(1, 1, false);
    EXPECT_TRUE(shell.started.empty());

    // This time the question is matched on an argument, which shows that the user is told them one
    // by one: "/tmp/x;" is number 1 and "rm" number 2.
    ui.ExpectQuestion("Argument 2: rm", Answer::Yes);
    form.StringGridDblClick(1, 1, false);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, "touch");
    // The cell is split at blanks and nowhere else. The semicolon, "~", "&&" and "$(id)" arrive as
    // plain characters, so there is one program with seven arguments where a shell would have run
    // several commands.
    EXPECT_EQ(shell.started[0].arguments,
              (std::vector<std::string>{"/tmp/x;", "rm", "-rf", "~", "&&", "echo", "$(id)"}));
    EXPECT_TRUE(ui.AllUsed());
}

TEST(TabrixWindow, ExecProgramGetsTheCellAsOneArgument)
{
    TableFolder folder;
    const std::string program = folder.Write("viewer.sh", "#!/bin/sh\n");
    const std::string path = folder.Write("t.csv", "a\n\"x; rm -rf /\"\n");
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, path);
    form.Options()->SetText("LabeledEditExecProgram1", program);
    // Holds the column, then the row, and has to be set before the handler runs, which takes its
    // cell from here.
    form.PopupCell = QPoint(0, 1);
    form.ExecProgram11Click();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, program);
    // Unlike a command cell, this text is not split: blanks and semicolon stay inside a single
    // argument, and the program comes from the options page.
    EXPECT_EQ(shell.started[0].arguments, (std::vector<std::string>{"x; rm -rf /"}));
}

TEST(TabrixWindow, ClipboardFileListBecomesFileRecords)
{
    TableFolder folder;
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const char *name : {"one.csv", "two.las", "three four.tab"})
        urls.push_back(QUrl::fromLocalFile(ToUi(folder.Write(name, "x"))));
    data->setUrls(urls);
    // The clipboard takes ownership of the data object, so the test does not delete it.
    QApplication::clipboard()->setMimeData(data);
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.LoadClipboardMenuClick();
    // Three files below a label row give 4 rows, so grid row 3 is the third file, with its name in
    // column 3, blank included.
    EXPECT_EQ(form.Document.Grid.RowCount(), 4);
    EXPECT_EQ(form.Document.Grid.Cell(0, 0), "Link");
    EXPECT_EQ(form.Document.Grid.Cell(3, 3), "three four.tab");
    EXPECT_EQ(form.RoleColumn(ColumnRole::Link), 0);
    EXPECT_EQ(form.CsvData()->CSpinEditLabels()->value(), 1);
    EXPECT_EQ(form.Document.CurrentFileName, "");
    EXPECT_TRUE(FromUi(form.windowTitle()).ends_with(" - CLIPBOARD"));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasUrls()) << "the clipboard is left as it was";

    // Tab-separated text without a line end after the last row: it still gives three rows, and the
    // final cell "4" is not lost.
    QApplication::clipboard()->setText(QStringLiteral("a\tb\n1\t2\n3\t4"));
    form.LoadClipboard();
    EXPECT_EQ(form.Document.Grid.RowCount(), 3);
    EXPECT_EQ(form.Document.Grid.Cell(1, 2), "4");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\n1\t2\n3\t4"));
}

TEST(TabrixWindow, GridCommandsCopySortFilterAndExport)
{
    TableFolder folder;
    const std::string path = folder.Write("t.csv", "Line,Value\n10,-5\n20,3\n10,-40\n");
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, path);
    // Cells are joined by tabs and rows by CR LF, with no line end after the last row.
    form.CopySelection1Click(CopyKind::All);
    ASSERT_EQ(shell.clipboard.size(), 1u);
    EXPECT_EQ(shell.clipboard[0], "Line\tValue\r\n10\t-5\r\n20\t3\r\n10\t-40");

    form.PopupCell = QPoint(1, 1);
    // The column comes from PopupCell. The sort rearranges the grid alone: it now shows "-40" in
    // row 1, where LoadedTable still has "-5".
    form.SortClick(false, true);
    EXPECT_EQ(form.Document.Grid.Cell(1, 1), "-40") << "a typed sort puts negative numbers in order";
    EXPECT_EQ(form.Document.Grid.Cell(1, 3), "3");
    EXPECT_EQ(form.Document.LoadedTable->GetCell(1, 1), "-5") << "the table keeps its order";

    form.StringGrid()->setCurrentIndex(form.StringGrid()->model()->index(0, 0)); // Line 10
    form.FilterbySelection1Click(false);
    EXPECT_EQ(form.Document.Grid.RowCount(), 3);

    const std::string xlsx = folder.Path() + "t.xlsx";
    form.ExcelExport(xlsx);
    EXPECT_TRUE(std::filesystem::exists(xlsx));
    ASSERT_EQ(shell.urls.size(), 1u);
    EXPECT_NE(shell.urls[0].find("t.xlsx"), std::string::npos);
}

TEST(TabrixWindow, SortingKeepsTheFixedRowsOnTop)
{
    struct Case {
        const char *text;
        int labels;
        std::vector<std::string> sorted; // column 0 after an ascending numeric sort of column 1
    };
    // The label count says how many rows at the top must not move. With 2, "units" and "Name" stay
    // and three rows are sorted; with 0 the first row "c,3" is data and goes to the end.
    const Case cases[] = {
        {"units,m\nName,V\nc,3\na,1\nb,2\n", 2, {"units", "Name", "a", "b", "c"}},
        {"Name,V\nc,3\na,1\nb,2\n", 1, {"Name", "a", "b", "c"}},
        {"c,3\na,1\nb,2\n", 0, {"a", "b", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TableFolder folder;
        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, false);
        ASSERT_TRUE(form.OpenFile(folder.Write("t.csv", c.text), false));
        // Set after the load, so the case does not depend on the label row that loading would
        // choose.
        form.CsvData()->CSpinEditLabels()->setValue(c.labels);
        // Only the column matters to the sort: in the case with two label rows, row 1 is itself a
        // label row.
        form.PopupCell = QPoint(1, 1);
        form.SortClick(false, true);
        std::vector<std::string> column;
        for (int row = 0; row < form.Document.Grid.RowCount(); ++row)
            column.push_back(form.Document.Grid.Cell(0, row));
        EXPECT_EQ(column, c.sorted);
    }
}

TEST(TabrixWindow, RowsKeepTheirColourAfterASortFilterOrDelete)
{
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(folder.Write("t.csv", "k,v\n1,a\n5,b\n9,c\n5,d\n"), false));
    form.PopupCell = QPoint(0, 1);
    form.SetColourColumn1Click(0);
    // The colour of each text of column 1 as loaded.
    std::map<std::string, std::optional<TColor>> colours;
    // The texts of column 1 are unique, so each identifies its row wherever later steps move it.
    for (int row = 1; row < form.Document.Grid.RowCount(); ++row)
        colours[form.Document.Grid.Cell(1, row)] = StyleCell(form.Look, 1, row, "").background;
    // If 1 and 9 had the same colour, the comparisons below could hold with the rows mixed up.
    ASSERT_NE(colours["a"], colours["c"]);
    const auto expectSameColours = [&](const char *after) {
        for (int row = 1; row < form.Document.Grid.RowCount(); ++row)
            EXPECT_EQ(StyleCell(form.Look, 1, row, "").background, colours[form.Document.Grid.Cell(1, row)])
                << after << ", row " << row;
    };
    // The sort gives k as 9, 5, 5, 1, so view row 1 is a 5. The filter with true drops the rows
    // equal to it, which leaves c and a, and DeleteRow removes c. Each step shifts row numbers, so
    // colours tied to a row number would turn up on the wrong row.
    form.SortClick(true, true);
    expectSameColours("sort");
    form.StringGrid()->setCurrentIndex(form.StringGrid()->model()->index(1, 0)); // k = 5
    form.FilterbySelection1Click(true);
    expectSameColours("filter");
    form.Document.Grid.DeleteRow(1);
    expectSameColours("delete");
}

TEST(TabrixWindow, ExportAndSaveWriteWhatTheGridShows)
{
    TableFolder folder;
    const std::string path = folder.Write("t.csv", "Line,Value\n10,-5\n20,3\n10,-40\n");
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, path);
    form.Document.Grid.SetCell(1, 1, "7");
    // SetCell writes straight into the grid; this call then tells the document that cells have
    // changed.
    form.Document.GridCellsChanged();
    form.StringGrid()->setCurrentIndex(form.StringGrid()->model()->index(0, 0)); // Line 10
    form.FilterbySelection1Click(false);
    ASSERT_EQ(form.Document.Grid.RowCount(), 3);

    const std::string csv = folder.Path() + "shown.csv";
    ui.ExpectDialog("save", csv);
    form.SaveToFileClick();
    EXPECT_EQ(ReadBytes(csv), "Line,Value\r\n10,7\r\n10,-40\r\n");

    const std::string xlsx = folder.Path() + "shown.xlsx";
    form.ExcelExport(xlsx);
    const std::string sheet = xlsxparts::Unzip(ReadBytes(xlsx))["xl/worksheets/sheet1.xml"];
    // With labels and two rows shown, B3 is the last cell and A4 must not exist. The 7 replaced
    // -5, and 20 was filtered out.
    for (const char *part : {"<v>7</v>", "<v>-40</v>", "r=\"B3\""})
        EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
    for (const char *part : {"<v>-5</v>", "<v>20</v>", "r=\"A4\""})
        EXPECT_EQ(sheet.find(part), std::string::npos) << part << "\n" << sheet;
}

TEST(TabrixWindow, AFailedSaveNamesTheFileAndTheReason)
{
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, folder.Write("t.csv", "a,b\n1,2\n"));
    const std::string target = folder.Path() + "no/such/folder/t.csv";
    ui.ExpectDialog("save", target);
    form.SaveToFileClick();
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    const std::string error = ui.Texts("error")[0];
    EXPECT_EQ(error.rfind("Error Saving File: " + target + "\r\n", 0), 0u) << error;
    // The wording of the reason is left open; there just has to be some text after the path.
    EXPECT_GT(error.size(), ("Error Saving File: " + target + "\r\n").size()) << "a reason follows";
}

TEST(TabrixWindow, ClosingWithUnsavedEditsAsksFirst)
{
    struct Case {
        const char *what;
        bool edited;
        std::optional<Answer> answer; // none: no question
        std::optional<bool> saveTo;   // the save dialog: none not shown, false cancelled
        bool closes;
    };
    const Case cases[] = {
        {"nothing edited, only sorted", false, std::nullopt, std::nullopt, true},
        {"cancel keeps the window", true, Answer::Cancel, std::nullopt, false},
        {"no discards the edits", true, Answer::No, std::nullopt, true},
        {"yes saves, then closes", true, Answer::Yes, true, true},
        {"yes, but the save dialog is cancelled", true, Answer::Yes, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder folder;
        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, folder.Write("t.csv", "a,b\n1,2\n3,4\n"));
        form.show();
        form.PopupCell = QPoint(0, 1);
        form.SortClick(true, true);
        if (c.edited)
            form.Document.Grid.SetCell(1, 1, "edited");
        const std::string saved = folder.Path() + "saved.csv";
        if (c.answer)
            ui.ExpectQuestion("not saved", *c.answer);
        if (c.saveTo) {
            // The outer optional says whether the dialog is expected at all, the inner value
            // whether it gives a path or is cancelled with none.
            ui.ExpectDialog("save", *c.saveTo ? std::optional<std::string>(saved) : std::nullopt);
        }
        EXPECT_EQ(form.close(), c.closes);
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_EQ(std::filesystem::exists(saved), c.saveTo.value_or(false));
        if (c.saveTo.value_or(false)) {
            EXPECT_EQ(ReadBytes(saved), "a,b\r\n3,edited\r\n1,2\r\n");
        }
        // Answering No discards the edit, so no case leaves its window open.
        if (!c.closes) {
            // Asked again on the next close until the edits are saved or discarded.
            ui.ExpectQuestion("not saved", Answer::No);
            EXPECT_TRUE(form.close());
        }
    }
}

TEST(TabrixWindow, FontZoomStopsAtItsLimits)
{
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.Document.Grid.Font.setPointSize(49);
    // At 49 a step up is refused and at 6 a step down, with false as the result. In between a step
    // is one point, from 6 to 7.
    EXPECT_FALSE(form.ChangeGridFontSize(true));
    EXPECT_EQ(form.Document.Grid.Font.pointSize(), 49);
    form.Document.Grid.Font.setPointSize(6);
    EXPECT_FALSE(form.ChangeGridFontSize(false));
    EXPECT_TRUE(form.ChangeGridFontSize(true));
    EXPECT_EQ(form.Document.Grid.Font.pointSize(), 7);
}

TEST(TabrixWindow, FileListFilesBecomeFileRecords)
{
    TableFolder folder;
    const std::string a = folder.Write("a.txt", "abc");
    // The same path stands twice in the list and both are kept: two records and the label row give
    // 3. Column 3 has the name without its folder.
    const std::string list = folder.Write("files.lst", a + "\n" + a + "\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, list);
    EXPECT_EQ(form.Document.Grid.Cell(0, 0), "Link");
    EXPECT_EQ(form.Document.Grid.Cell(3, 1), "a.txt");
    EXPECT_EQ(form.Document.Grid.RowCount(), 3);
}
