/*
 * Checks text search in FileGrid, over cells and over whole lines, and the gathering of distinct
 * texts from a column or a list. The search tests share a fixture that loads one four-row table
 * before each test, so their expected positions all depend on that text. Rows and columns count
 * from 0, and a search that finds nothing reports -1. The last test builds its own table because
 * it needs repeated and empty cells in one column.
 */
#include "tables/filegrid.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

namespace {

class FileGridSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last two rows have two cells against three in the header, which gives the searches
        // short rows to run past. The literal is broken before "dition" because a hex escape takes
        // in every hex digit that follows, and d is one.
        table_.LoadFile(dir_.Write("h.csv", "\"Survey easting\",Stn,Value\n"
                                            "Easting,EAST,42\n"
                                            "x,\"Survey east\"\n"
                                            "ChannelFile:a.chn,\xC3\x89"
                                            "dition\n"));
    }
    // Declared before table_, so it is constructed first and outlives the grid loaded from it.
    TableFolder dir_;
    FileGrid table_;
};

// One SearchCells call and what it must leave behind. An inRow of -1 searches all rows. A
// valueColumn of -1 returns the matching cell itself, otherwise the cell of that column in the row
// found; column 9 does not exist, so "stn" then gives back its own cell.
struct SearchCase {
    const char *text;
    bool exact;
    bool startsWith;
    int inRow;
    int valueColumn;
    bool found;
    int column;
    int row;
    const char *result;
};

TEST_F(FileGridSearch, FindsTheFirstMatchRowByRow)
{
    // Part of a cell is enough by default, so "Easting" stops at "Survey easting" in row 0. With
    // startsWith, "east" passes over that cell and takes "Easting" at column 0, row 1; with exact
    // it passes over both and takes "EAST" at column 1, row 1.
    const SearchCase cases[] = {
        {"Easting", false, false, -1, -1, true, 0, 0, "Survey easting"},
        {"east", true, false, -1, -1, true, 1, 1, "EAST"},
        {"east", false, true, -1, -1, true, 0, 1, "Easting"},
        {"EASTING", true, false, -1, -1, true, 0, 1, "Easting"},
        {"east", false, true, 2, -1, false, -1, -1, ""},
        {"survey east", false, true, 2, -1, true, 1, 2, "Survey east"},
        {"stn", true, false, -1, 2, true, 1, 0, "Value"},
        {"stn", true, false, -1, 9, true, 1, 0, "Stn"},
        {"", false, false, -1, -1, false, -1, -1, ""},
        {"", false, true, -1, -1, false, -1, -1, ""},
        {"nowhere", false, false, -1, -1, false, -1, -1, ""},
        // Letters outside ASCII keep their case.
        {"\xC3\xA9"
         "dition",
         true, false, -1, -1, false, -1, -1, ""},
        {"\xC3\x89"
         "DITION",
         true, false, -1, -1, true, 1, 3,
         "\xC3\x89"
         "dition"},
    };
    for (const SearchCase &c : cases) {
        // The outputs start with values that no case expects, so a miss passes only if the call
        // overwrites them with an empty text and -1.
        std::string result = "stale";
        int column = 7, row = 7;
        EXPECT_EQ(table_.SearchCells(c.text, result, column, row, c.exact, -1, c.inRow, c.valueColumn, 0, 0,
                                     c.startsWith),
                  c.found)
            << c.text;
        EXPECT_EQ(column, c.column) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(result, c.result) << c.text;
    }
}

TEST_F(FileGridSearch, RangesAndCellsBeyondARowReadAsEmpty)
{
    std::string result;
    int column = -1, row = -1;
    // An exact empty text finds the first cell past the end of a short row.
    EXPECT_TRUE(table_.SearchCells("", result, column, row, true, -1, 2, -1, 0, 0, false));
    // Row 2 holds cells 0 and 1 only, so column 2 is the first that reads as empty.
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 2);
    // A negative start reads as an empty cell.
    EXPECT_TRUE(table_.SearchCells("", result, column, row, true, -1, -1, -1, -2, 0, false));
    EXPECT_EQ(column, -2);
    EXPECT_EQ(row, 0);
    // One column only, from row 1.
    EXPECT_TRUE(table_.SearchCells("42", result, column, row, true, 2, -1, -1, 0, 1, false));
    EXPECT_EQ(row, 1);
    // "Stn" stands in row 0 only, which a start at row 1 leaves out.
    EXPECT_FALSE(table_.SearchCells("Stn", result, column, row, true, -1, -1, -1, 0, 1, false));
}

TEST_F(FileGridSearch, ShorthandsSearchOneRowOrAll)
{
    int column = -1;
    EXPECT_TRUE(table_.FindText("value", column, 0, false));
    EXPECT_EQ(column, 2);
    // With -1 for the row all rows are searched, and only the column comes back: the text is part
    // of the cell at column 0, row 3.
    EXPECT_EQ(table_.FindTextColumn("channelfile:", -1), 0);
    EXPECT_EQ(table_.FindTextColumn("east", 0), 0);
    EXPECT_EQ(table_.FindTextColumn("missing", -1), -1);
}

TEST_F(FileGridSearch, LinesAreFoundWholeOrInPartWithOrWithoutCase)
{
    struct {
        const char *text;
        bool whole;
        bool withCase;
        int index;
    } const cases[] = {
        {"Easting,EAST,42", true, true, 1},
        {"easting,east,42", true, true, -1},
        {"easting,east,42", true, false, 1},
        {"EAST,", false, true, 1},
        {"survey EAST", false, false, 0},
        {"Survey east\"", false, true, 2},
        {"", false, false, -1},
    };
    for (const auto &c : cases) {
        int index = 99;
        EXPECT_EQ(table_.FindLine(c.text, index, c.whole, c.withCase), c.index >= 0) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    int index = -1;
    std::string line;
    EXPECT_TRUE(table_.FindLineOffset("Easting,", index, line, 2, false, true));
    EXPECT_EQ(line, "ChannelFile:a.chn,\xC3\x89"
                    "dition");
    EXPECT_TRUE(table_.FindLineOffset("Easting,", index, line, 5, false, true));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(table_.FindLineOffset("absent", index, line, 0, false, true));
    EXPECT_EQ(index, -1);
}

TEST(UniqueValues, ListsDistinctTextsInByteOrderWithTheirRows)
{
    TableFolder dir;
    const FileGrid t(dir.Write("u.csv", "b\nA\nb\n\"\"\na\n"));
    // A negative start row counts from row 0. The empty cell in row 3 is not listed, and upper
    // case sorts before lower case by byte value.
    const auto values = t.UniqueValues(0, -3);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].text, "A");
    EXPECT_EQ(values[1].text, "a");
    EXPECT_EQ(values[2].text, "b");
    EXPECT_FLOAT_EQ(values[0].rows.min, 1);
    EXPECT_FLOAT_EQ(values[0].rows.max, 1);
    EXPECT_FLOAT_EQ(values[1].rows.min, 4);
    EXPECT_FLOAT_EQ(values[2].rows.min, 0);
    EXPECT_FLOAT_EQ(values[2].rows.max, 2);
    EXPECT_EQ(values[2].rows.count, 2);
    EXPECT_EQ(t.UniqueValues(0, 3).size(), 1u);
    EXPECT_TRUE(t.UniqueValues(5, 0).empty());

    // Unlike the column version, the list version keeps the order of first appearance, so "b"
    // stays in front.
    const auto strings = UniqueStrings({"b", "A", "b", "", "a"}, 0);
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].text, "b");
    EXPECT_EQ(strings[1].text, "A");
    EXPECT_EQ(strings[2].text, "a");
    EXPECT_EQ(strings[0].rows.count, 2);
    EXPECT_EQ(UniqueStrings({"b", "A"}, 1).size(), 1u);
}

} // namespace
