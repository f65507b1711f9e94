/*
 * Checks how FileGrid reads TEM tables, which need a second file: the .tem table holds stations
 * and channel columns, and a .chn file holds the time windows of those channels. ChannelFile and
 * TemTable build matching texts, and the tests vary the number of channels, the name of the
 * channel file and the place where it lies. A table is accepted only if its columns are found and
 * its channel count equals the window count. On failure IsTem stays false, one message is given
 * and the rows remain readable.
 */
#include "core/myutils_registry.h"
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Writes a title line, a '#' comment and one line per window with its centre and width. Window i
// is centred at i * 0.1, so window 20 reads "2.000000 0.05". Windows 3 and 4 get the widths "x"
// and "-1", which the reader has to replace.
std::string ChannelFile(int windows)
{
    std::string text = "Centre Width\r\n# gate times in ms\r\n";
    for (int i = 1; i <= windows; ++i)
        text += std::to_string(i * 0.1) + (i == 3 ? " x" : i == 4 ? " -1" : " 0.05") + "\r\n";
    return text;
}

// A TEM table: '/' comments, five lines of survey notes, the header (the sixth line after the comments)
// and two stations.
std::string TemTable(int channels, const std::string &extraNote = "Survey: Demo",
                     const char *format = "CH%02d", const std::string &extraColumns = "")
{
    // The rows below add exactly two values when extraColumns is set, so it must name two columns,
    // a component and then a current, each with a leading comma. The channels follow them and
    // start at column 7 instead of 5.
    std::string header = "Stn,Line,Easting,Northing,RL" + extraColumns;
    std::string row1 = "100,1000,500000,7000000,250" + std::string(extraColumns.empty() ? "" : ",Z,2.5");
    std::string row2 = "101,1000,500010,7000000,251" + std::string(extraColumns.empty() ? "" : ",X,2.5");
    for (int i = 1; i <= channels; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, format, i);
        header += std::string(",") + name;
        row1 += "," + std::to_string(i);
        row2 += "," + std::to_string(i * 2);
    }
    // The note given by the caller replaces the first of the five survey lines and adds none. One
    // line more or less would move the header away from the sixth place.
    return "/ comment\r\n/ another\r\n" + extraNote + "\r\nOperator: someone\r\nDate: 2024-05-01\r\n" +
           "Loop: 100x100\r\nSystem: ground\r\n" + header + "\r\n" + row1 + "\r\n" + row2 + "\r\n";
}

TEST(TemTables, ReadTheHeaderAndTheChannelWindows)
{
    TableFolder dir;
    // The channel file has to be in the folder before the table is read, because the constructor
    // looks it up.
    dir.Write("win20.chn", ChannelFile(20));
    ScriptedInteraction ui;
    const FileGrid t(dir.Write("L100.tem", TemTable(20, "ChannelFile:win20.chn")));
    EXPECT_TRUE(ui.Log().empty());
    ASSERT_TRUE(t.IsTem);
    // The comments and survey notes are gone from the grid, so the header is row 0 and the two
    // stations are rows 1 and 2.
    EXPECT_EQ(t.HeaderRow, 0);
    EXPECT_EQ(t.FirstDataRow, 1);
    EXPECT_EQ(t.RowCount, 3);
    EXPECT_EQ(t.GetCell(0, 0), "Stn");
    EXPECT_EQ(t.GetCell(0, 2), "101");
    EXPECT_FLOAT_EQ(t.Null, -99999.0f);
    // The channel file a table names is remembered (and never read back).
    EXPECT_EQ(RegReadString("ChannelFile", "TRVUtils"), dir.Path() + "win20.chn");
    const TEMHeader &h = *t.Tem;
    EXPECT_EQ(h.StationColumn, 0);
    EXPECT_EQ(h.LineColumn, 1);
    EXPECT_EQ(h.EastColumn, 2);
    EXPECT_EQ(h.NorthColumn, 3);
    EXPECT_EQ(h.ElevationColumn, 4);
    EXPECT_FALSE(h.HasComponent);
    EXPECT_FALSE(h.HasCurrent);
    // A table with no component column still counts as having one component.
    EXPECT_EQ(h.Count(), 1);
    ASSERT_EQ(h.ChannelCount, 20);
    ASSERT_EQ(h.ChannelColumns.size(), 20u);
    EXPECT_EQ(h.FirstChannelColumn, 5);
    // 20 channels from column 5 on end at 5 + 20 - 1 = 24.
    EXPECT_EQ(h.LastChannelColumn, 24);
    EXPECT_FLOAT_EQ(h.WindowCentres[0], 0.1f);
    EXPECT_FLOAT_EQ(h.WindowWidths[0], 0.05f);
    // A width that is no number or negative reads as 0.1.
    EXPECT_FLOAT_EQ(h.WindowWidths[2], 0.1f);
    EXPECT_FLOAT_EQ(h.WindowWidths[3], 0.1f);
}

TEST(TemTables, ReadComponentsAndCurrent)
{
    TableFolder dir;
    dir.Write("a.chn", ChannelFile(3));
    ScriptedInteraction ui;
    // The table names no channel file, so the only .chn file in the folder is used. The extension
    // is in capitals here and is still recognised.
    const FileGrid t(dir.Write("L2.TEM", TemTable(3, "Survey: Demo", "CH%d", ",C,Current")));
    ASSERT_TRUE(t.IsTem) << (ui.Log().empty() ? "" : ui.Log()[0].text);
    const TEMHeader &h = *t.Tem;
    EXPECT_TRUE(h.HasComponent);
    EXPECT_TRUE(h.HasCurrent);
    EXPECT_EQ(h.ComponentColumn, 5);
    EXPECT_EQ(h.CurrentColumn, 6);
    ASSERT_EQ(h.Count(), 2);
    // Components are sorted by name, not by their order in the file: Z stands in row 1 and X in
    // row 2, yet X comes first and its rows begin at 2.
    EXPECT_EQ(h.Components[0].text, "X");
    EXPECT_FLOAT_EQ(h.Components[0].rows.min, 2);
    EXPECT_EQ(h.Components[1].text, "Z");
    EXPECT_EQ(h.FirstChannelColumn, 7);
}

TEST(TemTables, FailuresAreNumberedMessagesAndTheRowsStay)
{
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;
        // The folder is created at run time, so messages hold <table> and <folder> where the real
        // paths are put in later. Only the first of each is replaced, so a message may use each
        // mark once.
        std::string table;
        std::string message;
    };
    // With no .chn file at all, the message names a default file. A named file that is missing is
    // not replaced by another one in the folder, even if its 20 windows would fit. In "columns
    // missing", two channels and five fixed columns make 7; Stn, Line, Easting, CH1 and CH2 are
    // the 5 found. In the last two cases a fitting file exists only outside the table's folder,
    // and the message shows the bare file name looked for inside it.
    const Case cases[] = {
        {"no channel file",
         {},
         TemTable(20),
         "ERR# My Utils TC01 - No Channel file specified in TEM file!\r\n<table>: the channel file "
         "<folder>SmartTEM_0p5Hz.chn does not exist."},
        {"named channel file missing",
         {{"other.chn", ChannelFile(20)}},
         TemTable(20, "ChannelFile:nothere.chn"),
         "ERR# My Utils TC01 - No Channel file specified in TEM file!\r\n<table>: the channel file "
         "<folder>nothere.chn does not exist."},
        {"a channel short",
         {{"a.chn", ChannelFile(20)}},
         TemTable(19, "Survey: Demo", "CH%d"),
         "ERR# My Utils TC02 - Time count is different; times in .TEM dont match times in .chn\r\n"
         "<table>: 19 channel columns, 20 times in <folder>a.chn."},
        {"no header",
         {{"a.chn", ChannelFile(2)}},
         "Some,Thing,Else\r\n1,2,3\r\n",
         "ERR# 0046 - column indexes cannot be determined!\r\n<table>: no row names a Station, Line, East, "
         "North or elevation column."},
        {"columns missing",
         {{"a.chn", ChannelFile(2)}},
         "Stn,Line,Easting,CH1,CH2\r\n1,2,3,4,5\r\n",
         "ERR# My Utils TF01 - Haven't found enough data columns - need Line, Station, East/x, North/y, "
         "DEM[DTM/RL], "
         "[Current], [C], Ch1 to Ch2\r\n<table>: 5 of the 7 columns found."},
        {"channel file only outside the folder",
         {{"../outside.chn", ChannelFile(20)}},
         TemTable(20, "ChannelFile:..\\outside.chn"),
         "ERR# My Utils TC01 - No Channel file specified in TEM file!\r\n<table>: the channel file "
         "<folder>outside.chn does not exist."},
        {"a path that climbs out of its own folder",
         {{"../up.chn", ChannelFile(20)}, {"chn/keep", ""}},
         TemTable(20, "ChannelFile:chn/../../up.chn"),
         "ERR# My Utils TC01 - No Channel file specified in TEM file!\r\n<table>: the channel file "
         "<folder>up.chn does not exist."},
    };
    for (const Case &c : cases) {
        // The table lies in a folder of its own, so that a name with ".." can point beside it.
        TableFolder dir;
        // Both folders must exist before the files are written: "../outside.chn" is reached
        // through table, and "chn/keep" goes into table/chn.
        QDir(QString::fromStdString(dir.Path())).mkpath(QStringLiteral("table/chn"));
        for (const auto &[name, text] : c.files)
            dir.Write("table/" + name, text);
        ScriptedInteraction ui;
        const FileGrid t(dir.Write("table/line.tem", c.table));
        std::string message = c.message;
        if (const size_t at = message.find("<table>"); at != std::string::npos)
            message.replace(at, 7, t.FileName);
        if (const size_t at = message.find("<folder>"); at != std::string::npos)
            message.replace(at, 8, t.Folder);
        EXPECT_FALSE(t.IsTem) << c.name;
        // Compares the whole list of messages, so a second message would fail the test as well.
        EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{message}) << c.name;
        EXPECT_GT(t.RowCount, 1) << c.name;
    }
}

TEST(TemTables, TheFirstChannelFileIsChosenByNameNotByListingOrder)
{
    TableFolder dir;
    dir.Write("b.chn", ChannelFile(19));
    dir.Write("zz.chn", ChannelFile(19));
    // Written last but first by name when case is ignored. It is the only one with 20 windows;
    // either of the others would end in a count mismatch instead of a TEM table.
    dir.Write("A.chn", ChannelFile(20));
    ScriptedInteraction ui;
    const FileGrid t(dir.Write("line.tem", TemTable(20)));
    EXPECT_TRUE(t.IsTem);
    EXPECT_EQ(t.Tem->ChannelCount, 20);
    EXPECT_TRUE(ui.Log().empty());
}

TEST(TemTables, AFileWithoutTheTemExtensionIsAPlainTable)
{
    TableFolder dir;
    const FileGrid t(dir.Write("line.csv", TemTable(2)));
    EXPECT_FALSE(t.IsTem);
    // The text is split as an ordinary table from its very first line, so the '/' comment stays in
    // as row 0.
    EXPECT_EQ(t.GetCell(0, 0), "/");
    // Tem can be read even when the file is no TEM table; a ChannelCount of -1 marks it as
    // unfilled.
    EXPECT_EQ(t.Tem->ChannelCount, -1);
}

} // namespace

TEST(TemTables, AChannelFileNamedWithAnotherFolderIsFoundInsideTheTablesFolder)
{
    struct Case {
        const char *named;
        const char *where; // where the channel file lies, in the table's folder
        int windows;
    };
    // Names with backslashes, a drive, a root or ".." lead to win.chn directly in the table's
    // folder, in any letter case. A plain relative name keeps its subfolder: "chn\win.chn" is
    // found as chn/win.chn.
    const Case cases[] = {
        {"..\\chn\\win.chn", "win.chn", 20},        {"C:\\Survey\\chn\\WIN.CHN", "win.chn", 20},
        {"/data/chn/win.chn", "win.chn", 20},       {"chn\\win.chn", "chn/win.chn", 20},
        {"..\\table\\chn\\win.chn", "win.chn", 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        TableFolder dir;
        QDir(QString::fromStdString(dir.Path())).mkpath(QStringLiteral("table/chn"));
        QDir(QString::fromStdString(dir.Path())).mkpath(QStringLiteral("chn"));
        // With only 5 windows, this file would give a count mismatch against the 20 channels if it
        // were picked up.
        dir.Write("chn/win.chn", ChannelFile(5)); // outside the table's folder: never read
        dir.Write(std::string("table/") + c.where, ChannelFile(c.windows));
        ScriptedInteraction ui;
        const FileGrid t(dir.Write("table/line.tem", TemTable(20, std::string("ChannelFile:") + c.named)));
        EXPECT_TRUE(ui.Log().empty());
        ASSERT_TRUE(t.IsTem);
        EXPECT_EQ(t.Tem->ChannelCount, 20);
        // The stored name is the full path of the file found, spelled as on disk, not the text
        // from the table: "C:\Survey\chn\WIN.CHN" ends up as win.chn in the table's folder.
        EXPECT_EQ(t.Tem->ChannelFileName, dir.Path() + "table/" + c.where);
    }
}
