// The viewer window's file tools, headless: the menu items reach the splitting, record and joining
// tools, which ask and tell through Interaction and write beside the loaded file.

#include "dataviewer/blockshreddingpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerfiletools.h"
#include "dataviewer/viewerpages.h"
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Drives the viewer's file tools through a TCSVMainForm that a test builds but never shows. A test
// writes its input into a TableFolder, opens it in the form, sets the column roles the tool reads,
// then triggers a menu action or calls the click handler directly. ScriptedInteraction stands
// between the tools and the user: answers to dialogs are queued before the action that asks for
// them, and the texts told are read back afterwards. Those texts pile up until Clear, so a test
// that counts them either clears first or counts the earlier ones too. The other half of a check
// is on disk, in the names, line counts or exact bytes of the files written.
size_t LineCount(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    size_t n = 0;
    std::string line;
    // A last line without a line break still counts, and a closing line break adds none. A file
    // that cannot be opened gives 0, so a missing output fails the count rather than passing
    // unseen.
    while (std::getline(in, line))
        ++n;
    return n;
}

} // namespace

TEST(TabrixFileTools, SplitCommandsRunFromTheToolsMenu)
{
    TableFolder dir;
    std::string text = "Fid,Line,X,Y\r\n";
    for (int i = 0; i < 250; ++i)
        text += std::to_string(i) + "," + std::to_string(100 + i / 125) + "," +
                std::to_string(500000 + i * 10) + ",7000000\r\n";
    const std::string input = dir.Write("survey.csv", text);
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(input, false));
    ASSERT_NE(form.FileTools, nullptr);

    // The table has columns 0 to 3, so 7 is no column of it. The tool must refuse before it writes
    // anything.
    form.SetRoleColumn(ColumnRole::Line, 7);
    form.FileTools->Action("SplitFileByField11")->trigger();
    EXPECT_EQ(ui.Texts("warning"), std::vector<std::string>{"Choose a correct line field!"});
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "100_survey.csv"));

    ui.Clear();
    form.SetRoleColumn(ColumnRole::Line, 1);
    form.Options()->SetChecked("CheckBoxSplitByLine_Max100Records", true);
    form.FileTools->Action("SplitFileByField11")->trigger();
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Split of file is complete"});
    // Each line has 125 records and the ticked limit keeps 100 of them; the header makes 101.
    EXPECT_EQ(LineCount(dir.Path() + "100_survey.csv"), 101u);
    EXPECT_EQ(LineCount(dir.Path() + "101_survey.csv"), 101u);

    form.FileTools->Action("Saveonly100recordsperline1")->trigger();
    // This command puts both lines in one file under a single header: 1 + 2 × 100 = 201.
    EXPECT_EQ(LineCount(dir.Path() + "survey_100recPerLine.csv"), 201u);

    // A point every 10 m and a minimum separation of 9 m: every point starts a file of its own.
    form.SetRoleColumn(ColumnRole::X, 2);
    form.SetRoleColumn(ColumnRole::Y, 3);
    ui.Clear();
    // The answer has to be queued before the action runs, since the tool asks for the distance
    // while it is triggered. AllUsed below then proves that it did ask.
    ui.ExpectDialog("input", "9");
    form.FileTools->Action("MakeLinefrompointsepdistance1")->trigger();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Split of file is complete"});
    // The numbers fit 250 files counted from 10000 in steps of 10: the last is 10000 + 249 × 10 =
    // 12490. The next, 12500, must not exist.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "survey.csv_Line_12490.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "survey.csv_Line_12500.csv"));
}

// The split writes the records the window shows, a quoted line break inside its record; a file whose
// quote never closes is refused with an error naming it, and nothing is written or called complete.
TEST(TabrixFileTools, SplitWritesTheRecordsTheWindowShows)
{
    TableFolder dir;
    // Four records, header included, spread over six physical lines, with one quoted break as CR
    // LF and one as a bare LF. A split by physical lines would take the tail of a note for a
    // record of its own.
    const std::string input =
        dir.Write("q.csv", "Line,Note\r\n1000,\"first\r\nsecond\"\r\n1000,plain\r\n2000,\"x\ny\"\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(input, false));
    ASSERT_EQ(form.Document.Grid.RowCount(), 4);
    form.SetRoleColumn(ColumnRole::Line, 0);
    form.FileTools->Action("SplitFileByField11")->trigger();
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Split of file is complete"});
    // Comparing the whole folder, not just the expected names, also catches a stray file made from
    // a piece of a broken record.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"1000_q.csv", "2000_q.csv", "q.csv"}));
    const FileGrid first(dir.Path() + "1000_q.csv");
    ASSERT_EQ(first.RowCount, 3);
    EXPECT_EQ(first.RowCells(1), form.Document.Grid.Row(1));
    EXPECT_EQ(first.RowCells(2), form.Document.Grid.Row(2));

    const std::string open = dir.Write("open.csv", "Line,Note\r\n1000,\"never closed\r\n2000,x\r\n");
    ASSERT_TRUE(form.OpenFile(open, false));
    // Drops the first split's "complete" message; without this the check that no message was given
    // would fail on the old one.
    ui.Clear();
    form.FileTools->Action("SplitFileByField11")->trigger();
    EXPECT_TRUE(ui.Texts("message").empty());
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find(open), std::string::npos) << ui.Texts("error")[0];
    EXPECT_EQ(FolderNames(dir.Path()),
              (std::vector<std::string>{"1000_q.csv", "2000_q.csv", "open.csv", "q.csv"}));
}

TEST(TabrixFileTools, GravityFixWritesBesideTheExportAndToldOfShortCells)
{
    TableFolder dir;
    // Eight cells here and sixteen from the loop make 24, columns 0 to 23. Column 6 has degrees
    // and minutes only, the short cell the user is warned of; column 7 has degrees, minutes and
    // seconds.
    std::string row = "1,10,100,2020-01-01,1,10:00,-34 30,138 15 36.00";
    for (int i = 8; i < 24; ++i)
        row += "," + std::to_string(i);
    const std::string input = dir.Write("gravity.csv", row + "\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(input, false));
    form.FileTools->Action("GravityCSVFix1")->trigger();
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_NE(ui.Texts("warning")[0].find("gravity.csv"), std::string::npos);
    FileGrid fixed(input + "_DecimalLatLong.csv");
    // GetCell takes the column first, then the row. The short cell keeps its text as it was.
    EXPECT_EQ(fixed.GetCell(6, 1), "-34 30");
    // Column 25 lies past the input's last column, 23, so the decimal value is added and replaces
    // nothing: 138 + 15/60 + 36/3600 = 138.26, written with seven decimals.
    EXPECT_EQ(fixed.GetCell(25, 1), "138.2600000");
}

TEST(TabrixFileTools, AddSampleJoinsByTheLinkColumnAndSavesWhereTheUserSays)
{
    TableFolder dir;
    const std::string input = dir.Write("holes.csv", "Hole,ID\r\nA,2\r\nB,1\r\n");
    // The IDs stand in the opposite order to those in holes.csv, so a join by row position instead
    // of by ID would give the wrong Cu values.
    const std::string samples = dir.Write("assay.csv", "ID,Cu\r\n1,0.5\r\n2,0.7\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(input, false));
    form.SetRoleColumn(ColumnRole::Link, 1);
    ui.ExpectDialog("open", samples);
    ui.ExpectDialog("save", input + "_AddSample.csv");
    form.FileTools->AddSample1Click();
    EXPECT_TRUE(ui.AllUsed());
    // The last dialog is the save one, because the sample file is asked for first. It offers the
    // loaded file's folder and name with the suffix added.
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path());
    EXPECT_EQ(ui.LastFileDialog().fileName, "holes.csv_AddSample.csv");
    FileGrid joined(input + "_AddSample.csv");
    // The whole sample row is appended, its ID included, which is why 2 appears twice: hole A has
    // ID 2, and the sample row for 2 is "2,0.7".
    EXPECT_EQ(joined.RowCells(1), (std::vector<std::string>{"A", "2", "2", "0.7"}));
    EXPECT_EQ(joined.RowCells(2), (std::vector<std::string>{"B", "1", "1", "0.5"}));

    // A name the system refuses (a folder stands there) is told once, with its reason.
    std::filesystem::create_directory(dir.Path() + "taken");
    // A queued answer serves one dialog, and the first run used both, so the second run needs its
    // own pair.
    ui.ExpectDialog("open", samples);
    ui.ExpectDialog("save", dir.Path() + "taken");
    form.FileTools->AddSample1Click();
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find(std::strerror(EISDIR)), std::string::npos) << ui.Texts("error")[0];
}

namespace {

std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read. Binary mode
    // keeps CR and LF apart, which the exact comparisons rely on; a file that cannot be opened
    // gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fixed-width survey table with its definitions.
struct GdfPair {
    // Must stay the first member: members are initialised in the order declared, and both dat and
    // dfn call dir.Write in their initialisers.
    TableFolder dir;
    // Each row is 30 characters wide, cut by the definitions below: I10 takes 1 to 10, F8.1 takes
    // 11 to 18 and F12.3 takes 19 to 30.
    std::string dat = dir.Write("w.dat", "      1001    12.5   57000.125\r\n"
                                         "      1001    13.0   57001.500\r\n"
                                         "      1002   -14.5   56999.875\r\n");
    std::string dfn = dir.Write("w.dfn", "DEFN 1 ST=RECD,RT=;Line:I10:NULL=-99999\r\n"
                                         "DEFN 2 ST=RECD,RT=;Fid:F8.1\r\n"
                                         "DEFN 3 ST=RECD,RT=;Mag:F12.3:NAME=Magnetics\r\n");
};

} // namespace

TEST(TabrixFileTools, DefinitionToolsListSaveAndReloadTheFields)
{
    GdfPair pair;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ViewerFileToolsController &tools = *form.FileTools;
    tools.UpdateDfnMenu();
    EXPECT_FALSE(tools.Action("MenuDFNfiledList")->isEnabled()) << "nothing loaded";
    ASSERT_TRUE(form.OpenFile(pair.dat, false));
    // The .dat has no header line; its three columns come from w.dfn, found beside it under the
    // same base name.
    ASSERT_EQ(form.Document.LoadedTable->ColumnNames.size(), 3u);
    tools.UpdateDfnMenu();
    EXPECT_TRUE(tools.Action("MenuDFNfiledList")->isEnabled());

    tools.Action("Savenamfile1")->trigger();
    // Here the extension is replaced, w.dat giving w.nam, while the name offered for the GDF save
    // below adds ".DAT" to the full file name.
    EXPECT_EQ(FileBytes(pair.dir.Path() + "w.nam"), "Line\r\nFid\r\nMag\r\n");

    // Saved as a GDF pair in upper-case ".DAT" beside a ".dfn": the pair reads back as it was.
    const std::string out = pair.dir.Path() + "copy.DAT";
    ui.ExpectDialog("save", out);
    tools.Action("MenuSaveGDF")->trigger();
    EXPECT_EQ(ui.LastFileDialog().folder, pair.dir.Path());
    EXPECT_EQ(ui.LastFileDialog().fileName, "w.dat.DAT");
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Completed OK!"});
    // The definitions on the block page are the reference for the saved .dfn: the file must hold
    // those same lines, each ended by CR LF.
    const auto defn = BlockShreddingPage::Lines(tools.BlockPage()->MemoDFN());
    ASSERT_EQ(defn.size(), 3u);
    EXPECT_EQ(FileBytes(pair.dir.Path() + "copy.dfn"),
              defn[0] + "\r\n" + defn[1] + "\r\n" + defn[2] + "\r\n");
    FileGrid copy(out);
    ASSERT_EQ(copy.ColumnNames, form.Document.LoadedTable->ColumnNames);
    ASSERT_EQ(copy.RowCount, form.Document.LoadedTable->RowCount);
    // Values are compared as numbers, so the copy may lay out its text differently. The asserts on
    // names and row count come first so that the loop never reads a cell the other table lacks.
    for (int row = 0; row < copy.RowCount; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(copy.GetCellDouble(col, row), form.Document.LoadedTable->GetCellDouble(col, row))
                << row;

    tools.Action("MenuDFNfiledShow")->trigger();
    EXPECT_EQ(form.Document.Grid.RowCount(), 4);
    // Field number, name, format, width, decimals, first and last character, and the range. Line
    // and Fid take 10 + 8 = 18 characters, so Mag starts at 19 and ends at 18 + 12 = 30. The name
    // is the field's own, not its NAME= label.
    EXPECT_EQ(form.Document.Grid.Row(3),
              (std::vector<std::string>{"3", "Mag", "F12.3", "12", "3", "19", "30", "19-30"}));
}

TEST(TabrixFileTools, TryDfnLoadGivesAHeaderlessFileItsNames)
{
    TableFolder dir;
    const std::string csv = dir.Write("h.csv", "1,2.5\r\n2,3.5\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    auto *tabHeader = form.findChild<QAction *>(QStringLiteral("MenuSaveMapInfoTabHeader"));
    ASSERT_NE(tabHeader, nullptr);
    ASSERT_TRUE(form.OpenFile(csv, false));
    // No h.dfn exists yet: the command leaves the grid as it was and tells the user nothing,
    // unlike the case below where the file is there but defines no field.
    form.FileTools->Action("MenuTryDFNLoad")->trigger();
    EXPECT_FALSE(tabHeader->isEnabled());
    EXPECT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"1", "2.5"}));
    EXPECT_TRUE(ui.Log().empty());

    dir.Write("h.dfn", "DEFN 1 ST=RECD,RT=;Fid:I5\r\nDEFN 2 ST=RECD,RT=;Mag:F8.1\r\n");
    form.FileTools->Action("MenuTryDFNLoad")->trigger();
    EXPECT_TRUE(tabHeader->isEnabled());
    EXPECT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"Fid", "Mag"}));
    // The names are put in as a new row 0 above the two data rows, so no reading is lost to the
    // header.
    EXPECT_EQ(form.Document.Grid.RowCount(), 3);

    dir.Write("h.dfn", "no definitions here\r\n");
    ASSERT_TRUE(form.OpenFile(csv, false));
    form.FileTools->Action("MenuTryDFNLoad")->trigger();
    EXPECT_EQ(form.Document.Grid.RowCount(), 2) << "nothing lost";
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_NE(ui.Texts("warning")[0].find("h.dfn"), std::string::npos);
}

TEST(TabrixFileTools, ImportTemplateIsWrittenByteForByteAndTheLastCellFixBesideTheFile)
{
    TableFolder dir;
    const std::string dfn =
        dir.Write("t.dfn", "DEFN   ST=RECD,RT=COMM;RT:A4;COMMENTS:A76\r\n"
                           "DEFN 1 ST=RECD,RT=;Stn:I5:NULL=-9999:NAME=Station\r\n"
                           "DEFN 2 ST=RECD,RT=;Mag:F10:UNITS=nT:x:NAME=Magnetic field\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dfn, false));
    ui.ExpectDialog("save", dfn + ".i3");
    form.FileTools->Action("Savei3files1")->trigger();
    EXPECT_EQ(ui.LastFileDialog().defaultExtension, "i3");
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path());
    EXPECT_EQ(ui.LastFileDialog().fileName, "t.dfn.i3");
    // The COMM record gives no channel. I5 becomes a LONG of width 5 with its null -9999, and
    // NAME= becomes the label. The break between DATA and CHAN is a bare LF while the pair ends in
    // CR LF, which only a byte comparison can hold to.
    EXPECT_EQ(FileBytes(dfn + ".i3"),
              "[IMPORT ARCHIVE]\r\nFILEHEADER\t1\r\nRECORDFORM\tDELIM,\"\t\",\"\",\"\",\"\\\"\"\"\r\n"
              "SKIPSTRING \"/\"\"\r\n"
              "DATA\t0,5,NORMAL,,,-9999,\nCHAN\tStn,LONG,NORMAL,5,0,LABEL=\"Station\"\r\n"
              "DATA\t1,,NORMAL,,,,,\nCHAN\tMag,DOUBLE,NORMAL,,0,LABEL=\"Magnetic field\"\r\n");

    const std::string csv = dir.Write("c.csv", "a,b,c,d,e,f,g,h\r\n1,2,3,4,5,6,7,\r\n");
    ASSERT_TRUE(form.OpenFile(csv, false));
    ui.Clear();
    form.FileTools->Action("LastNonEmptyCell1")->trigger();
    EXPECT_EQ(ui.Texts("message"),
              std::vector<std::string>{"Completed Fix, Save To File: " + csv + "fixed.txt"});
    // The appended cell repeats the last one that is not empty. The data row ends in an empty
    // eighth cell, which stays, so "7" comes from the seventh and lands in a ninth column.
    EXPECT_EQ(FileBytes(csv + "fixed.txt"), "a,b,c,d,e,f,g,h,\"h\"\r\n1,2,3,4,5,6,7,,\"7\"\r\n");
}

// A template is made from a definition file's lines: a loaded .dat gives it no field, so nothing is asked
// or written and the user is told why (and where its fields are defined, when a .dfn is beside it); the
// .dfn itself still gives its template.
TEST(TabrixFileTools, ImportTemplateWithoutAFieldIsToldAndNotWritten)
{
    TableFolder dir;
    const std::string dat = dir.Write("s.dat", "  1001   12.5\r\n  1002   13.5\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dat, false));
    form.FileTools->Action("Savei3files1")->trigger();
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_NE(ui.Texts("warning")[0].find(dat + " gives the template no field"), std::string::npos)
        << ui.Texts("warning")[0];
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"s.dat"});

    const std::string dfn = dir.Write("s.dfn", "DEFN   ST=RECD,RT=COMM;RT:A4;COMMENTS:A76\r\n"
                                               "DEFN 1 ST=RECD,RT=;Fid:I6:NULL=-99999:NAME=Fiducial\r\n"
                                               "DEFN 2 ST=RECD,RT=;Mag:F7.1:UNITS=nT\r\n");
    // Opened again so that the table picks up the s.dfn written since; the first load had no
    // definitions to name its fields from.
    ASSERT_TRUE(form.OpenFile(dat, false));
    ASSERT_EQ(form.Document.LoadedTable->ColumnNames, (std::vector<std::string>{"Fid", "Mag"}));
    ui.Clear();
    form.FileTools->Action("Savei3files1")->trigger();
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_NE(ui.Texts("warning")[0].find("defined in " + dfn), std::string::npos) << ui.Texts("warning")[0];
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"s.dat", "s.dfn"}));

    ASSERT_TRUE(form.OpenFile(dfn, false));
    ui.Clear();
    ui.ExpectDialog("save", dfn + ".i3");
    form.FileTools->Action("Savei3files1")->trigger();
    EXPECT_TRUE(ui.Texts("warning").empty());
    // Mag has no NAME= entry, so its label falls back to the field name, while Fid is labelled
    // with its NAME.
    EXPECT_EQ(FileBytes(dfn + ".i3"),
              "[IMPORT ARCHIVE]\r\nFILEHEADER\t1\r\nRECORDFORM\tDELIM,\"\t\",\"\",\"\",\"\\\"\"\"\r\n"
              "SKIPSTRING \"/\"\"\r\n"
              "DATA\t0,6,NORMAL,,,-99999,\nCHAN\tFid,LONG,NORMAL,6,0,LABEL=\"Fiducial\"\r\n"
              "DATA\t1,7,NORMAL,,,,,\nCHAN\tMag,DOUBLE,NORMAL,7,0,LABEL=\"Mag\"\r\n");
    EXPECT_TRUE(ui.AllUsed());
}

TEST(TabrixFileTools, BlockShreddingPageRunsAndSavesBesideTheFile)
{
    TableFolder dir;
    const std::string file =
        dir.Write("blocks.txt", "Header comment\r\n$Rx 1\r\n$LINE TX: 1001\r\n$MEM: 7\r\n"
                                "Time,Ch1\r\n0.1,5\r\n \r\n$Rx 2\r\n$MEM: 8\r\nTime,Ch1\r\n0.1,6\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(file, false));
    BlockShreddingPage *page = form.FileTools->BlockPage();
    EXPECT_EQ(page->objectName(), QStringLiteral("TabSheetBlockShredding"));
    EXPECT_GE(form.Pages()->indexOf(page), 0);
    for (int run = 0; run < 2; ++run)
        form.FileTools->BitBtn1Click();
    EXPECT_EQ(BlockShreddingPage::Lines(page->MemoBlock()),
              (std::vector<std::string>{"TxLine,Read,Time,Ch1", "1001,7,0.1,5", "1001, 8,0.1,6"}));
    EXPECT_EQ(BlockShreddingPage::Lines(page->MemoCOMM()), std::vector<std::string>{"COMM Header comment"})
        << "a second run does not repeat the comments";
    // The data is asked for first and the description second, so the answers are queued in that
    // order and the last dialog seen is the .des one.
    ui.ExpectDialog("save", file + "_BLOCK_FIXED.csv");
    ui.ExpectDialog("save", file + "_BLOCK_FIXED.des");
    form.FileTools->Button1Click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path());
    EXPECT_EQ(ui.LastFileDialog().fileName, "blocks.txt_BLOCK_FIXED.des");
    EXPECT_EQ(FileBytes(file + "_BLOCK_FIXED.csv"),
              "TxLine,Read,Time,Ch1\r\n1001,7,0.1,5\r\n1001, 8,0.1,6\r\n");
    EXPECT_EQ(FileBytes(file + "_BLOCK_FIXED.des"), "COMM Header comment\r\n");

    // An empty header character is refused; the output stays.
    BlockSettings s = page->Settings();
    s.headerChar.clear();
    page->SetSettings(s);
    form.FileTools->BitBtn1Click();
    // The log is not cleared from here to the end of the test, so this warning is the first and
    // the one about the missing starter is the second.
    EXPECT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_EQ(BlockShreddingPage::Lines(page->MemoBlock()).size(), 3u);

    // A file without the starter is copied, and the user is told.
    s.headerChar = "$";
    s.starter = "#Block";
    page->SetSettings(s);
    form.FileTools->BitBtn1Click();
    EXPECT_EQ(ui.Texts("warning").size(), 2u);
    EXPECT_NE(ui.Texts("warning")[1].find("blocks.txt"), std::string::npos);
    EXPECT_TRUE(BlockShreddingPage::Lines(page->MemoCOMM()).empty());
}

TEST(TabrixFileTools, ALongBlockOutputIsShownInPartAndSavedWhole)
{
    TableFolder dir;
    std::string text = "$Rx 1\r\n$MEM: 3\r\nTime,V\r\n";
    // Counts the output's header: the loop starts at 1 and adds one reading fewer than this, so
    // the output is exactly five lines over what the page shows.
    const size_t lines = BlockShreddingPage::MemoLineLimit + 5;
    for (size_t i = 1; i < lines; ++i)
        text += std::to_string(i) + ",1\r\n";
    const std::string file = dir.Write("long.txt", text);
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(file, false));
    BlockShreddingPage *page = form.FileTools->BlockPage();
    form.FileTools->BitBtn1Click();
    EXPECT_EQ(BlockShreddingPage::Lines(page->MemoBlock()).size(), BlockShreddingPage::MemoLineLimit);
    EXPECT_TRUE(page->MemoBlock()->isReadOnly());
    ui.ExpectDialog("save", file + "_BLOCK_FIXED.csv");
    // No name chosen for the description, as when the user cancels. The data file already saved
    // stays, and no .des is written.
    ui.ExpectDialog("save", std::nullopt);
    form.FileTools->Button1Click();
    // The count is that of the full output, so the save does not take its text from the shortened
    // view on the page.
    EXPECT_EQ(LineCount(file + "_BLOCK_FIXED.csv"), lines);
    EXPECT_FALSE(std::filesystem::exists(file + "_BLOCK_FIXED.des"));
}
