/*
 * Checks how FileGrid reads column definitions from a .dfn file, alone or as the companion of a
 * data file: names, repeat counts, formats, the fallback to a .NAM file and the limits on what a
 * count may declare. The tables come from the survey.dfn fixture or from small files written to a
 * TableFolder. The FileGrid constructor does the reading, so companions have to be written before
 * the grid is built. Where messages are checked, a ScriptedInteraction also has to exist by then,
 * and its log is examined afterwards.
 */
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

namespace {

using Cells = std::vector<std::string>;

// Builds the names a repeated field is expected to get, with both ends of the range included:
// "EMZ", 1, 20, "_%02d" gives EMZ_01 to EMZ_20. The format must take exactly one int. The tests
// pad the number to the digits of the repeat count, so 9 columns use one digit and 100 use three.
Cells Numbered(const std::string &name, int from, int to, const char *format)
{
    Cells names;
    for (int k = from; k <= to; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, format, k);
        names.push_back(name + text);
    }
    return names;
}

TEST(GdfDefinitions, NameColumnsWithTheirRepeatCounts)
{
    ScriptedInteraction ui;
    const FileGrid t(Fixture("survey.dfn"));
    EXPECT_TRUE(t.IsDefinitionFile);
    Cells expected{"LINE"};
    for (const Cells &part : {Numbered("EMZ", 1, 20, "_%02d"), Numbered("NINE", 1, 9, "_%d"),
                              Numbered("HUNDRED", 1, 100, "_%03d"), Cells{"ODD"},
                              Numbered("Spaced Name", 1, 3, "_%d"), Numbered("LAST", 1, 2, "_%d")})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(t.ColumnNames, expected);
    // Stops the test here on a mismatch, because the lines below index the formats directly.
    ASSERT_EQ(t.ColumnFormats.size(), expected.size());
    EXPECT_EQ(t.ColumnFormats[0].Text, "I8");
    EXPECT_EQ(t.ColumnFormats[1].Text, "F12.4");
    // Column 130 is ODD: LINE is 0, EMZ takes 1 to 20, NINE 21 to 29 and HUNDRED 30 to 129. Its
    // format keeps the leading x.
    EXPECT_EQ(t.ColumnFormats[130].Text, "xF5.1");
    EXPECT_EQ(t.ColumnFormats.back().Text, "E16.5");
    // Each format carries the field it describes.
    EXPECT_EQ(t.ColumnFormats[1].Type.Name, "EMZ_01");
    EXPECT_EQ(t.ColumnFormats[1].Type.Width, 12);
    EXPECT_EQ(t.ColumnFormats[1].Type.Precision, 4);
    EXPECT_EQ(t.ColumnFormats[1].Type.Text, "F12.4");
    EXPECT_EQ(t.ColumnFormats[1].Type.TypeCode, 0);
    EXPECT_TRUE(ui.Log().empty());
}

TEST(GdfDefinitions, ParsingAgainDoesNotRepeatTheNames)
{
    FileGrid t(Fixture("survey.dfn"));
    const size_t count = t.ColumnNames.size();
    // The constructor has already parsed once, so this second call would double the list if names
    // were appended without clearing the earlier ones.
    t.ParseTable();
    EXPECT_EQ(t.ColumnNames.size(), count);
}

TEST(GdfData, TakeTheirNamesFromTheDefinitionsBeforeANamFile)
{
    TableFolder dir;
    dir.Write("line9.dfn", "DEFN 1 ST=RECD,RT=;LINE:I6:NAME=l\r\nDEFN 2 ST=RECD,RT=;X:F10.1\r\n"
                           "DEFN 3 ST=RECD,RT=;EM:3F8.2:UNIT=pV\r\nDEFN 4 ST=RECD,RT=;END DEFN\r\n");
    // This companion matches the data file too, but its n1 and n2 must lose to the names from the
    // definitions.
    dir.Write("LINE9.NAM", "n1\r\nn2\r\n");
    ScriptedInteraction ui;
    const FileGrid t(dir.Write("line9.dat", "   100  500000.0    1.00    2.00    3.00\r\n"
                                            "   100  500010.0    1.10    2.10    3.10\r\n"));
    EXPECT_TRUE(t.HasDefinitions);
    // One row of names and two of data: the names are put in as row 0 and push the data down by
    // one.
    ASSERT_EQ(t.RowCount, 3);
    EXPECT_EQ(t.RowCells(0), (Cells{"LINE", "X", "EM_1", "EM_2", "EM_3"}));
    EXPECT_EQ(t.RowCells(2), (Cells{"100", "500010.0", "1.10", "2.10", "3.10"}));
    // The repeat count is taken off: 3F8.2 becomes three columns, each with F8.2.
    EXPECT_EQ(t.ColumnFormats[2].Text, "F8.2");
    EXPECT_TRUE(ui.Log().empty());
}

TEST(GdfData, UseANamFileWhenTheDefinitionsNameNothing)
{
    TableFolder dir;
    // An empty definition file still counts as present, so HasDefinitions is true, but it gives no
    // names or formats and the .NAM file supplies row 0.
    dir.Write("line3.dfn", "");
    // Companions are found whatever their letter case.
    dir.Write("LINE3.NAM", "Line\r\nFid\r\nMy Name\r\n");
    const FileGrid t(dir.Write("line3.dat", "1 2 3\n"));
    EXPECT_TRUE(t.HasDefinitions);
    // The joined line quotes a name that holds a blank, while RowCells gives it back without
    // quotes.
    EXPECT_EQ(t.GetLine(0), "Line,Fid,\"My Name\"");
    EXPECT_EQ(t.RowCells(0), (Cells{"Line", "Fid", "My Name"}));
    EXPECT_EQ(t.ColumnFormats.size(), 0u);
    // With no companion of either kind, no row of names is added and row 0 is already data.
    const FileGrid plain(dir.Write("alone.dat", "1 2\n"));
    EXPECT_FALSE(plain.HasDefinitions);
    EXPECT_EQ(plain.RowCells(0), (Cells{"1", "2"}));
}

TEST(GdfData, RowsThatDoNotFitTheDefinitionsAreReported)
{
    TableFolder dir;
    dir.Write("short.dfn", "DEFN 1 ST=RECD,RT=;A:I4:\r\nDEFN 2 ST=RECD,RT=;B:2I4:\r\n");
    ScriptedInteraction ui;
    // A:I4 and B:2I4 make three columns, and only "4 5" falls short. It is reported as row 2
    // because the row of names is row 0.
    const FileGrid t(dir.Write("short.dat", "1 2 3\n4 5\n6 7 8\n"));
    EXPECT_TRUE(ui.Saw("1 data rows of " + t.FileName +
                       " do not hold one value per defined column (3 columns; "
                       "first at row 2)"));
}

} // namespace

TEST(GdfDefinitions, RepeatCountsDeclareNoMoreColumnsThanTheFilesCouldHold)
{
    // A few hundred bytes that declare 100,000 columns, read alone and as the definitions of data files
    // of two sizes: the columns stop where the bytes that could hold them end.
    const std::string bomb =
        "DEFN 1 ST=RECD,RT=;Line:I10\r\nDEFN 2 ST=RECD,RT=;X:100000F12.4\r\nDEFN 3 ST=RECD,RT=;END DEFN\r\n";
    std::string wide;
    for (int i = 0; i < 3000; ++i)
        wide += "1.5 ";
    struct Case {
        const char *name;
        std::string data; // empty: the definition file read alone
        size_t columns;
    };
    // The first two cases stop at 1024 columns, though their files are tiny. In the third, a value
    // and its separator take at least two bytes: wide is 3000 * 4 = 12000 bytes, so the limit is
    // 6000 + 2 + 1 = 6003 columns, where the 2 stands for the four bytes around it.
    const Case cases[] = {
        {"alone", "", 1024},
        {"small data", "1 2.0 3.0\r\n", 1024},
        {"wide data", "7 " + wide + "\r\n", wide.size() / 2 + 2 + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableFolder dir;
        ScriptedInteraction ui;
        const std::string dfn = dir.Write("line.dfn", bomb);
        const FileGrid t(c.data.empty() ? dfn : dir.Write("line.dat", c.data));
        EXPECT_EQ(t.ColumnNames.size(), c.columns);
        EXPECT_TRUE(ui.Saw("More than " + std::to_string(c.columns) + " columns are defined in " + dfn));
    }
}

// A long name or format under a large count: each column would hold its own copy, so the columns stop
// where the texts made reach what columns of ordinary names could hold, and reading stays quick.
TEST(GdfDefinitions, LongNamesOrFormatsUnderACountAreBoundedLikeTheColumns)
{
    const std::string padding(12000, 'a');
    struct Case {
        const char *name;
        std::string definition;
    };
    const Case cases[] = {
        {"long format", "X:99999F12.4 " + padding},
        {"long name", padding + ":99999F12.4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableFolder dir;
        ScriptedInteraction ui;
        const std::string text = "DEFN 1 ST=RECD,RT=;Line:I10\r\nDEFN 2 ST=RECD,RT=;" + c.definition + "\r\n";
        const std::string dfn = dir.Write("line.dfn", text);
        const FileGrid t(dfn);
        size_t textBytes = 0;
        for (size_t i = 0; i < t.ColumnNames.size(); ++i)
            textBytes += t.ColumnNames[i].size() + t.ColumnFormats[i].Text.size();
        // Four columns per byte of the file, of 64 bytes of text each, at most (and one column more).
        EXPECT_LE(textBytes, text.size() * 4 * 64 + c.definition.size() * 2);
        EXPECT_GT(t.ColumnNames.size(), 1u);
        EXPECT_EQ(t.ColumnNames[0], "Line");
        // The limit named in the message must equal the number of columns really kept, which
        // differs between the two cases.
        EXPECT_TRUE(
            ui.Saw("More than " + std::to_string(t.ColumnNames.size()) + " columns are defined in " + dfn));
    }
}
