// Table writers: CSV, formatted cells, ASEG-GDF pairs and the MapInfo definition of a ".dat".

#include "tables/tablewriters.h"

#include "core/constants.h"
#include "tables/filegrid.h"
#include "tables/xlsxexport.h"
#include "tests/support/killedwriters.h"
#include "tests/support/scriptedinteraction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Writers : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const { return dir.path().toStdString() + "/" + name; }
    std::string Write(const std::string &name, const std::string &text) const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    QTemporaryDir dir;
};

} // namespace

TEST(FormatToTabFieldType, ByTheFormatsFirstLetter)
{
    struct Case {
        const char *format, *type;
    } cases[] = {
        {"F12.4", "    Decimal (12, 4)"},
        {"f8.2", "    Decimal (8, 2)"},
        {"F10", "    Decimal (10, 4)"},
        {"F12", "    Decimal (10, 4)"},
        {"Fx.y", "    Decimal (10, 4)"},
        {"F.3", "    Decimal (10, 3)"},
        {"A8", "    String (8)"},
        {"a30", "    String (30)"},
        {"A", "    String (20)"},
        {"Ax", "    String (20)"},
        {"I10", "    Integer"},
        {"i3", "    Integer"},
        {"E12.4", "E12.4"},
        {"", ""},
        {"D20.10", "D20.10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatToTabFieldType(c.format), c.type) << c.format;
}

TEST_F(Writers, CsvOfTheWholeTableIsQuotedCommaText)
{
    FileGrid grid(Write("a.txt", "Name,East,Note\nx1,100.5,\"a b\"\nx2,-99999.99,\"say \"\"hi\"\"\"\n"));
    ASSERT_TRUE(SaveCSV(grid, "", "", true));
    // An empty name writes beside the table; the skip flag does nothing without a filter.
    EXPECT_EQ(Read(Path("a.txt.csv")),
              "Name,East,Note\r\nx1,100.5,\"a b\"\r\nx2,-99999.99,\"say \"\"hi\"\"\"\r\n");
}

TEST_F(Writers, CsvOfChosenColumns)
{
    FileGrid grid(Write("b.csv", "Line,East,North,Nort,Note\n"
                                 "-99999.99,1,2,3,\"a b\"\n"
                                 "10,-99999.99,5,6,\"c,d\"\n"
                                 "20,7,8,-99999.99,e\n"));
    struct Case {
        const char *filter;
        bool skipNulls;
        const char *expected;
    } cases[] = {
        // Whole names only: 'North' does not choose 'Nort'; cells are quoted as in the whole table.
        {"East,North", false, "East,North\r\n1,2\r\n-99999.99,5\r\n7,8\r\n"},
        {"East,North", true, "East,North\r\n1,2\r\n7,8\r\n"},
        {"Note, Line", false, "Line,Note\r\n-99999.99,\"a b\"\r\n10,\"c,d\"\r\n20,e\r\n"},
        {"Nort", true, "Nort\r\n3\r\n6\r\n"},
        {"Missing", false, "\r\n\r\n\r\n\r\n"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SaveCSV(grid, Path("out.csv"), c.filter, c.skipNulls));
        EXPECT_EQ(Read(Path("out.csv")), c.expected) << c.filter << (c.skipNulls ? " skipping nulls" : "");
    }
}

TEST_F(Writers, CsvHeaderRowIsKeptEvenWhenItHoldsANull)
{
    FileGrid grid(Write("c.csv", "-99999.99,Y\n1,-99999.99\n2,3\n"));
    ASSERT_TRUE(SaveCSV(grid, Path("out.csv"), "-99999.99,Y", true));
    EXPECT_EQ(Read(Path("out.csv")), "-99999.99,Y\r\n2,3\r\n");
}

TEST_F(Writers, FailedWritesAreReported)
{
    ScriptedInteraction ui;
    FileGrid grid(Write("d.csv", "A\n1\n"));
    EXPECT_FALSE(SaveCSV(grid, Path("no/such/folder/out.csv"), "", false));
    EXPECT_FALSE(SaveGdfData(grid, Path("no/such/folder/out.dat")));
    EXPECT_EQ(ui.Texts("error").size(), 2u);
    EXPECT_TRUE(ui.Saw("no/such/folder/out.csv"));
    EXPECT_FALSE(SaveGdfData(grid, "")); // no name: nothing to report
    EXPECT_EQ(ui.Texts("error").size(), 2u);
}

TEST_F(Writers, CellsPrintedInTheirColumnsFormat)
{
    // Statistics are taken from the data as loaded; the cells changed afterwards show how other values
    // and missing ones print in that format.
    FileGrid grid(Write("e.csv", "Cond,Id,East,Name\n"
                                 "12345.67,1234567890,6543210.55,ab\n"
                                 "-1.5,12,400000.5,abcde\n"));
    grid.ComputeColumnStats(-1);
    grid.SetCell(0, 2, "3.14159");
    grid.SetCell(1, 2, "");
    grid.SetCell(2, 2, "x");
    struct Case {
        int col, row;
        const char *text;
    } cases[] = {
        {0, 1, " 12345.67"},
        {0, 2, "     3.14"},
        // An integer column ten wide: its null pattern of ten nines is beyond 32 bits.
        {1, 1, " 1234567890"},
        {1, 2, "-9999999999"},
        // Eastings keep their digits.
        {2, 1, " 6543210.55"},
        {2, 2, "-9999999.99"},
        {3, 1, " ab    "},
        {3, 2, " abcde "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetCellFormatted(grid, c.col, c.row), c.text) << c.col << "," << c.row;
    EXPECT_EQ(GetCellFormatted(grid, 9, 1), "");

    FileGrid empty(Write("f.csv", "Cond\n12345.67\n"));
    empty.ComputeColumnStats(-1);
    empty.SetCell(0, 1, "");
    EXPECT_EQ(GetCellFormatted(empty, 0, 1), "-99999.99");
}

TEST_F(Writers, DefinitionLinesOfColumns)
{
    // Number fields are one wider than the column's widest printed value, so that each starts with a
    // blank: 'Easting' prints as up to 11 characters (its null pattern) in a field of 12.
    FileGrid grid(Write("g.csv", "Easting,Line-no,Name\n1234567.25,1001,abc\n12.5,7,d\n"));
    EXPECT_EQ(ColumnDefnLine(grid, 0), "DEFN 1 ST=RECD,RT=;Easting:F12.2:-9999999.99,NAME=Easting");
    EXPECT_EQ(ColumnDefnLine(grid, 1), "DEFN 2 ST=RECD,RT=;Line_no:I6:-9999,NAME=Line_no");
    EXPECT_EQ(ColumnDefnLine(grid, 2), "DEFN 3 ST=RECD,RT=;Name:A5,NAME=Name");
    EXPECT_EQ(ColumnDefnLine(grid, 3), "");
}

TEST_F(Writers, GdfFieldsStayApartWithNullsAndAddedDecimals)
{
    FileGrid grid(Write("h.csv", "A,B,C\nunits,m,x\n1,2.5,-3.5\n30,4.25,0.0125\n"));
    grid.FirstDataRow = 2;
    ASSERT_TRUE(SaveGdfData(grid, Path("h.dat")));
    // The rows after the header row, the units row too; it holds no numbers, so it prints nulls.
    // '-3.5' printed with the column's four decimals fills the format's width.
    EXPECT_EQ(Read(Path("h.dat")), " -99 -9.99 -9.9999\r\n   1  2.50 -3.5000\r\n  30  4.25  0.0125\r\n");
}

namespace {

// Writes the table as an ASEG-GDF pair and reads the ".dat" back with its definitions.
void WritePair(FileGrid &grid, const std::string &base)
{
    std::vector<std::string> defn;
    for (int col = 0; col < grid.ColCount; ++col)
        defn.push_back(ColumnDefnLine(grid, col));
    std::ofstream out(base + ".dfn", std::ios::binary);
    for (const std::string &line : defn)
        out << line << "\r\n";
    out.close();
    ASSERT_TRUE(SaveGdfData(grid, base + ".dat"));
}

// The same names and, cell by cell, the same values (numbers compared as numbers).
void ExpectSameTable(const FileGrid &original, const FileGrid &back)
{
    ASSERT_TRUE(back.HasDefinitions);
    ASSERT_EQ(back.ColCount, original.ColCount);
    ASSERT_EQ(back.RowCount, original.RowCount);
    for (int col = 0; col < original.ColCount; ++col)
        EXPECT_EQ(back.ColumnNames[static_cast<size_t>(col)], original.GetCell(col, original.HeaderRow));
    for (int row = original.HeaderRow + 1; row < original.RowCount; ++row)
        for (int col = 0; col < original.ColCount; ++col) {
            const double a = original.GetCellDouble(col, row), b = back.GetCellDouble(col, row);
            if (a == NullValue)
                EXPECT_EQ(back.GetCell(col, row), original.GetCell(col, row)) << col << "," << row;
            else
                ASSERT_DOUBLE_EQ(a, b) << "column " << col << " row " << row;
        }
}

} // namespace

TEST_F(Writers, GdfPairReadsBackWithTheSameNamesAndValues)
{
    // Mixed decimals ('-3.5' printed with four), a null mark and integers of ten digits.
    FileGrid grid(Write("survey.csv", "Line,Fid,Easting,Northing,Cond,Station,Id\n"
                                      "1001,12.5,456789.12,7123456.78,0.0125,A12,1234567890\n"
                                      "1001,13.0,456799.2,7123460.1,-3.5,A13,-5\n"
                                      "2002,14.25,456809.35,7123470,120,B1,77\n"
                                      "2002,15,-99999.99,7123480,-99999.99,B2,0\n"));
    WritePair(grid, Path("survey"));
    FileGrid back(Path("survey.dat"));
    ExpectSameTable(grid, back);
    EXPECT_EQ(back.ColumnFormats[2].Text, "F11.2");
    EXPECT_EQ(back.ColumnFormats[6].Text, "I12");
}

// Rows enough for several jobs on the cores: the widest cell of the last job sets its column's width,
// and every row is printed in its place with that width.
TEST_F(Writers, GdfOfRowsInManyJobsTakesTheWidestCellOfAnyJob)
{
    constexpr int Rows = 20000;
    std::string text = "Id,Value\n";
    for (int i = 1; i <= Rows; ++i)
        text += std::to_string(i) + "," + (i == Rows - 1 ? "123456789.5" : std::to_string(i % 7)) + "\n";
    FileGrid grid(Write("many.csv", text));
    WritePair(grid, Path("many"));
    FileGrid back(Path("many.dat"));
    ExpectSameTable(grid, back);
    std::istringstream lines(Read(Path("many.dat")));
    std::string line, first;
    int count = 0;
    while (std::getline(lines, line)) {
        if (count == 0)
            first = line;
        EXPECT_EQ(line.size(), first.size()) << "row " << count;
        if (line.size() != first.size())
            break;
        ++count;
    }
    EXPECT_EQ(count, Rows);
}

TEST_F(Writers, RealGdfSurveyWrittenAgainReadsBack)
{
    const std::string source = std::string(KORVEL_REALDATA) + "/aseg_gdf/Tempest-AusAEM-2020.dat";
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "real data folder not present: " << source;
    FileGrid grid(source);
    ASSERT_TRUE(grid.HasDefinitions);
    ASSERT_GT(grid.ColCount, 100);
    WritePair(grid, Path("tempest"));
    FileGrid back(Path("tempest.dat"));
    ExpectSameTable(grid, back);
}

TEST_F(Writers, MapInfoDefinitionOfADat)
{
    Write("line7.dfn", "DEFN 1 ST=RECD,RT=;Fid:F10.1\r\nDEFN 2 ST=RECD,RT=;EMZ:2F12.4:NULL=-99999\r\n"
                       "DEFN 3 ST=RECD,RT=;Name:A8\r\nDEFN 4 ST=RECD,RT=;Flight:I4\r\n");
    FileGrid grid(Write("line7.DAT", "  12.0    1.0000    2.0000 abc 1\n"));
    WriteTabHeader(grid);
    EXPECT_EQ(Read(Path("line7.DAT_.tab")), "!table\r\n"
                                            "!version 300\r\n"
                                            "!charset WindowsLatin1\r\n"
                                            " \r\n"
                                            "Definition Table\r\n"
                                            "  File \"line7.dat\"\r\n"
                                            "  Type ASCII Delimiter 32 Charset \"WindowsLatin1\"\r\n"
                                            "  Fields 5\r\n"
                                            "    Fid      Decimal (10, 1);\r\n"
                                            "    EMZ_1      Decimal (12, 4);\r\n"
                                            "    EMZ_2      Decimal (12, 4);\r\n"
                                            "    Name      String (8);\r\n"
                                            "    Flight      Integer;\r\n");

    FileGrid plain(Write("plain.dat", "1 2 3\n"));
    WriteTabHeader(plain);
    EXPECT_FALSE(std::filesystem::exists(Path("plain.dat_.tab")));
}

// Each way a table is written over an earlier file, killed as it renames the new file over the old:
// the next write leaves nothing beside the file, and no other name shows while it writes.
TEST_F(Writers, AWriterKilledAtTheRenameLeavesNothingTheNextWriteKeeps)
{
    struct Writer {
        const char *what;
        const char *name;
        std::function<bool(FileGrid &grid, const std::string &path)> write;
    };
    const std::vector<Writer> writers = {
        {"comma text", "out.csv",
         [](FileGrid &grid, const std::string &path) { return SaveCSV(grid, path, "", false); }},
        {"the lines as read", "out.txt",
         [](FileGrid &grid, const std::string &path) { return grid.SaveLines(path); }},
        {"ASEG-GDF data", "out.dat",
         [](FileGrid &grid, const std::string &path) { return SaveGdfData(grid, path); }},
        {"a workbook", "out.xlsx",
         [](FileGrid &grid, const std::string &path) {
             std::string error;
             return WriteTableXlsx(grid, path, "out", error);
         }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.what);
        const QTemporaryDir folder;
        const std::string input = folder.path().toStdString() + "/in.csv";
        std::ofstream(input, std::ios::binary) << "Line,East\r\n10,512345.5\r\n20,512346.5\r\n";
        FileGrid grid(input);
        ExpectKilledAtRenameLeavesNothing(folder.path().toStdString(), w.name,
                                          [&](const std::string &path) { return w.write(grid, path); });
    }
}
