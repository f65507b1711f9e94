// The table viewer's grid commands: copy blocks and their text, filter by a cell, the record index and
// the fixed-width rows.

#include "tables/filegrid.h"
#include "tables/viewergrid.h"

#include <gtest/gtest.h>

namespace {

// Row 0 the names, row 1 a units row, then data.
void Fill(StringGrid &grid)
{
    // The spaces around 5 show whether a copy trims cells, and the tags "a" and "A" show whether a
    // filter respects case.
    const std::vector<std::vector<std::string>> rows = {
        {"Line", "East", "Tag"}, {"-", "m", "-"}, {"10", " 5 ", "a"}, {"20", "6", "b"}, {"10", "7", "A"}};
    grid.SetColCount(3);
    grid.SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        grid.SetRow(static_cast<int>(r), rows[r]);
}

} // namespace

TEST(ViewerGrid, CopyKindsWidenTheSelection)
{
    StringGrid grid;
    Fill(grid);
    const GridBlock selection{1, 3, 1, 3}; // the cell "6"
    struct Case {
        CopyKind kind;
        bool excludeHeaders;
        std::string separator;
        std::string text;
    };
    // Leaving out the headers drops the top 2 rows, the count passed to CopyBlock, from a column
    // copy. A copy of everything keeps them even with that flag set. Cells are trimmed, so " 5 "
    // becomes "5", and no line break follows the last row.
    const Case cases[] = {
        {CopyKind::Selection, false, "\t", "6"},
        {CopyKind::Columns, false, "\t", "East\r\nm\r\n5\r\n6\r\n7"},
        {CopyKind::Columns, true, "\t", "5\r\n6\r\n7"},
        {CopyKind::Rows, false, ",", "20,6,b"},
        {CopyKind::All, true, ",", "Line,East,Tag\r\n-,m,-\r\n10,5,a\r\n20,6,b\r\n10,7,A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const GridBlock block = CopyBlock(grid, selection, c.kind, c.excludeHeaders, 2);
        EXPECT_EQ(BlockText(grid, block, c.separator), c.text);
    }
}

TEST(ViewerGrid, FilterKeepsEqualRowsOrAllOthersAndTheRowsAbove)
{
    struct Case {
        int column;
        std::string key;
        bool inverted;
        std::vector<std::string> tags;
    };
    // The two rows above the data stay whatever they hold. For the key "10" in column 0 the data
    // rows tagged a and A match, and the inverted filter keeps only the row tagged b.
    const Case cases[] = {
        {0, "10", false, {"Tag", "-", "a", "A"}},
        {0, "10", true, {"Tag", "-", "b"}},
        {2, "a", false, {"Tag", "-", "a"}}, // case kept
        {2, "b", true, {"Tag", "-", "a", "A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        StringGrid grid;
        Fill(grid);
        FilterRowsByCell(grid, 2, c.column, c.key, c.inverted);
        std::vector<std::string> tags;
        for (int r = 0; r < grid.RowCount(); ++r)
            tags.push_back(grid.Cell(2, r));
        EXPECT_EQ(tags, c.tags);
    }
}

TEST(ViewerGrid, FilterOnATableGridLeavesTheTableAlone)
{
    FileGrid table;
    table.Lines.AssignText(std::string("a,b\r\n1,x\r\n2,y\r\n3,x\r\n"));
    // The lines must be parsed before the grid is filled from the table.
    table.ParseTable();
    StringGrid grid;
    table.ToStringGrid(grid);
    EXPECT_EQ(FilterRowsByCell(grid, 1, 1, "x", false), 1);
    EXPECT_EQ(grid.RowCount(), 3);
    // Dropping the row "2,y" moves "3" up to grid row 2, while the table still has "2" in its own
    // row 2.
    EXPECT_EQ(grid.Cell(0, 2), "3");
    EXPECT_EQ(table.RowCount, 4);
    EXPECT_EQ(table.GetCell(0, 2), "2");
}

TEST(ViewerGrid, RecordIndexIsAppended)
{
    StringGrid grid;
    Fill(grid);
    AddRecordIndexColumn(grid);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.Cell(3, 0), "RowNo");
    // The number is the grid row counted from the heading at 0, so the units row takes a number
    // too.
    EXPECT_EQ(grid.Cell(3, 4), "4");
}

TEST(ViewerGrid, FixedWidthKeepsLongCellsWholeAndTheLinesAboveTheLabels)
{
    EXPECT_EQ(FixedWidthRow({"abcdef", "ab"}, 5), "abcdef   ab");
    StringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetRow(0, {"x", "y"});
    grid.SetRow(1, {"name", "v"});
    grid.SetRow(2, {"1", "22"});
    const auto lines = FixedWidthLines({"# comment", "name,v", "1,22"}, grid, 1, 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"# comment", "name   v", "   1  22"}));
}
