// The table viewer's statistics without the window: the status-bar text of a selected block with its
// segment, its cache, the distinct texts of one and all columns and the reduction of cells to numbers.

#include "core/mystats.h"
#include "tables/filegrid.h"
#include "tables/viewerstats.h"
#include "tests/tables/gridcopies.h"

#include <gtest/gtest.h>

namespace {

void FillRagged(StringGrid &grid, const std::vector<std::vector<std::string>> &rows)
{
    size_t cols = 0;
    for (const auto &r : rows)
        cols = std::max(cols, r.size());
    grid.SetColCount(static_cast<int>(cols));
    grid.SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        grid.SetRow(static_cast<int>(r), rows[r]);
}

std::string Field(const std::string &status, const std::string &name)
{
    const size_t at = status.find(name + ": ");
    if (at == std::string::npos)
        return "<none>";
    const size_t from = status.find_first_not_of(' ', at + name.size() + 2);
    return status.substr(from, status.find(',', from) - from);
}

} // namespace

TEST(SelectionStats, CellsValuesAndNullsInTheExactStatusText)
{
    StringGrid grid;
    FillRagged(grid, {{"V"}, {"1"}, {"2"}, {"x"}, {"-1E+32"}, {"-9999"}, {"-99999"}, {"3"}});
    SelectionContext context;
    context.tableNull = -9999;
    // Rows 1-4: 1, 2, x and -1E+32 give 4 cells, 2 values and 2 nulls.
    EXPECT_EQ(SelectionStatsText(grid, {0, 1, 0, 4}, context),
              "Mean: 1.500,    Median:  1,     Count: 2,    Nulls: 2,    Min:  1,    Max:  2,    Sum:  3,    "
              "Col: 1,  "
              "  Rows: 2, to: 5,   Selected Cells: 4");
    // The table's null value and -99999 are nulls too.
    const std::string all = SelectionStatsText(grid, {0, 1, 0, 7}, context);
    EXPECT_EQ(Field(all, "Count"), "3");
    EXPECT_EQ(Field(all, "Nulls"), "4");
    EXPECT_EQ(Field(all, "Max"), "3");
    EXPECT_NE(all.find("Selected Cells: 7"), std::string::npos);
    // One cell: its column and row, 1-based; cells past the grid's edge are not counted.
    const std::string one = SelectionStatsText(grid, {0, 7, 5, 12}, context);
    EXPECT_NE(one.find("Col: 1,    Row: 8,   Selected Cells: 1"), std::string::npos) << one;
    EXPECT_EQ(SelectionStatsText(grid, {3, 0, 4, 1}, context), "");
}

TEST(SelectionStats, ManyRowsAddUpAsOnePass)
{
    // Rows enough to be shared among the cores; short rows count their missing cells as nulls.
    StringGrid grid;
    FileGrid table;
    std::string text = "A,B\r\n";
    for (int i = 1; i <= 70000; ++i)
        text += std::to_string(i) + (i % 7 == 0 ? "\r\n" : ",x\r\n");
    table.Lines.AssignText(text);
    table.ParseTable();
    table.ToStringGrid(grid);
    const std::string status = SelectionStatsText(grid, {0, 1, 1, 70000}, {});
    EXPECT_EQ(Field(status, "Count"), "70000");
    EXPECT_EQ(Field(status, "Nulls"), "70000");
    EXPECT_EQ(Field(status, "Sum"), "2450035000");
    EXPECT_EQ(Field(status, "Median"), "35000");
    EXPECT_EQ(Field(status, "Min"), "1");
    EXPECT_EQ(Field(status, "Max"), "70000");
}

// A grid sharing the table's lines and a grid of the same cells set one by one give the same text for
// every block, whatever the cells hold: numbers at the edges of the plain form, signs and points alone,
// exponents, nulls, words, empty cells at either end, quoted and blank-separated lines, short rows.
TEST(SelectionStats, TableLinesGiveTheTextOfTheirCells)
{
    FileGrid table;
    table.Lines.AssignText("A,B,C,D\r\n1,-2.5,3.,.5\r\n-,-.,.,1e5\r\n-0,007,12a,-1E+32\r\n"
                           "-99999,-9999,ok,\r\n,4,,\r\n123456789012345678901,9.87654321,16777217,-1.\r\n"
                           "\"7\",8, 9 ,10\r\n11\r\n12,13,14,15,16\r\n0.1,0.2,0.3,0.4\r\n");
    table.ParseTable();
    StringGrid lines;
    table.ToStringGrid(lines);
    StringGrid cells;
    SetCellByCell(lines, cells);
    SelectionContext context;
    context.tableNull = -9999;
    for (int left = 0; left < lines.ColCount(); ++left)
        for (int right = left; right < lines.ColCount(); ++right)
            for (const auto &[top, bottom] : std::vector<std::pair<int, int>>{{1, 10}, {2, 3}, {4, 8}}) {
                const GridBlock block{left, top, right, bottom};
                EXPECT_EQ(SelectionStatsText(lines, block, context),
                          SelectionStatsText(cells, block, context))
                    << "columns " << left << "-" << right << ", rows " << top << "-" << bottom;
            }
    lines.DeleteColumn(1);
    cells.DeleteColumn(1);
    const GridBlock all{0, 1, lines.ColCount() - 1, lines.RowCount() - 1};
    EXPECT_EQ(SelectionStatsText(lines, all, context), SelectionStatsText(cells, all, context));
}

TEST(SelectionStats, SegmentOfTheXAndYColumns)
{
    StringGrid grid;
    std::vector<std::vector<std::string>> rows(12, {"", "", "", "0", "0"});
    rows[0] = {"a", "b", "c", "East", "North"};
    rows[5] = {"", "", "", "100", "200"};
    rows[9] = {"", "", "", "103", "204"};
    FillRagged(grid, rows);
    SelectionContext xy;
    xy.xColumn = 3;
    xy.yColumn = 4;
    struct Case {
        GridBlock block;
        SelectionContext context;
        std::string tail; // empty: no segment
    };
    SelectionContext swapped = xy;
    std::swap(swapped.xColumn, swapped.yColumn);
    const Case cases[] = {
        {{3, 5, 4, 9}, xy, "    -  LENGTH:    5.00000  NE"},
        {{3, 5, 4, 5}, xy, ""},      // one row
        {{3, 5, 3, 9}, xy, ""},      // X alone
        {{2, 5, 4, 9}, xy, ""},      // three columns
        {{3, 5, 4, 9}, swapped, ""}, // Y left of X
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block.left * 10 + c.block.right);
        const std::string status = SelectionStatsText(grid, c.block, c.context);
        const size_t at = status.find("    -  LENGTH:");
        EXPECT_EQ(at == std::string::npos ? std::string() : status.substr(at), c.tail);
    }
}

TEST(SelectionStats, StatsGridDiagonalFromMinimumToMaximum)
{
    FileGrid table;
    table.Lines.AssignText("Name,East,North\r\na,10,20\r\nb,13,24\r\nc,11,22\r\n");
    table.ParseTable();
    table.ComputeColumnStats(-1);
    StringGrid stats;
    table.StatsToStringGrid(stats);
    ASSERT_EQ(stats.Cell(0, 6), "min");
    ASSERT_EQ(stats.Cell(0, 7), "max");
    SelectionContext context;
    // The grid's column 0 holds the statistics' names: East and North are its columns 2 and 3.
    context.xColumn = 2;
    context.yColumn = 3;
    const std::string status = SelectionStatsText(stats, {2, 6, 3, 7}, context);
    EXPECT_NE(status.find("LENGTH:    5.00000  NE"), std::string::npos) << status;
}

TEST(SelectionStats, CacheAnswersTheSameRectangleOnce)
{
    StringGrid grid;
    FillRagged(grid, {{"V"}, {"1"}, {"2"}});
    SelectionStatsCache cache;
    const std::string first = cache.Text(grid, {0, 1, 0, 2}, {});
    EXPECT_EQ(cache.Text(grid, {0, 1, 0, 2}, {}), first);
    EXPECT_EQ(cache.Computed(), 1);
    EXPECT_NE(cache.Text(grid, {0, 1, 0, 1}, {}), first);
    EXPECT_EQ(cache.Computed(), 2);
    grid.SetCell(0, 1, "5");
    cache.Invalidate();
    EXPECT_EQ(Field(cache.Text(grid, {0, 1, 0, 1}, {}), "Sum"), "5");
    EXPECT_EQ(cache.Computed(), 3);
}

TEST(DistinctValues, OneColumnIsListedInByteOrderWithoutEmptyCells)
{
    FileGrid table;
    table.Lines.AssignText("Name,Code\r\nB,1\r\n,2\r\nA,3\r\nB,4\r\nb,5\r\n");
    table.ParseTable();
    const auto distinct = DistinctColumnTexts(table, 1);
    ASSERT_EQ(distinct.size(), 2u);
    EXPECT_EQ(DistinctListing("Name", distinct[0]), (std::vector<std::string>{"Name (3)", "A", "B", "b"}));
    EXPECT_EQ(distinct[1].size(), 5u);
    // A table without columns or rows has nothing to list.
    EXPECT_TRUE(DistinctColumnTexts(FileGrid(), 1).empty());
    EXPECT_EQ(DistinctColumnTexts(table, 99), std::vector<std::vector<std::string>>(2));
}

TEST(DistinctValues, AllColumnsAgreeWithTheColumnLookUpOnManyRows)
{
    FileGrid table;
    std::string text = "Line,Value,Flag\r\n";
    for (int i = 0; i < 60000; ++i)
        text += std::to_string(1000 + i % 2000) + "," + std::to_string(i * 0.25) + "," +
                (i % 3 ? "ok" : "\"a, b\"") + "\r\n";
    table.Lines.AssignText(text);
    table.ParseTable();
    const auto distinct = DistinctColumnTexts(table, 1);
    ASSERT_EQ(distinct.size(), 3u);
    for (int col = 0; col < 3; ++col) {
        std::vector<std::string> expected;
        for (const UniqueValue &u : table.UniqueValues(col, 1))
            expected.push_back(u.text);
        EXPECT_EQ(distinct[static_cast<size_t>(col)], expected) << col;
    }
    EXPECT_EQ(distinct[0].size(), 2000u);
    EXPECT_EQ(distinct[2], (std::vector<std::string>{"a, b", "ok"}));

    // The page's grid: one column per table column headed "name (n)", the texts below, and the
    // header lines with the original row count for the memo.
    StringGrid grid;
    const DistinctPage page = FillDistinctGrid(grid, {"Line", "Value", "Flag"}, distinct, 59999);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 60001);
    EXPECT_EQ(grid.Cell(0, 0), "Line (2000)");
    EXPECT_EQ(grid.Cell(2, 0), "Flag (2)");
    EXPECT_EQ(grid.Cell(2, 1), "a, b");
    EXPECT_EQ(grid.Cell(2, 3), "");
    EXPECT_EQ(grid.Cell(1, 60000), distinct[1].back());
    EXPECT_EQ(page.memoLines,
              (std::vector<std::string>{"Line (2000)", "Value (60000)", "Flag (2)", "", "ORIGINAL 59999"}));
}

TEST(StripToNumeric, EveryCellOfTheBlockOnly)
{
    StringGrid grid;
    FillRagged(grid, {{"F10.3", "12 m.", "keep"}, {"0.1", "A8", "x7"}});
    struct Case {
        bool trim;
        std::vector<std::string> row0, row1;
        int changed;
    };
    const Case cases[] = {
        {true, {"10.3", "12", "keep"}, {"0.1", "8", "x7"}, 3},
        {false, {" 10.3", "12  ", "keep"}, {"0.1", " 8", "x7"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trim);
        StringGrid g;
        g.CopyCells(grid);
        EXPECT_EQ(StripBlockToNumeric(g, {0, 0, 1, 1}, c.trim), c.changed);
        EXPECT_EQ(g.Row(0), c.row0);
        EXPECT_EQ(g.Row(1), c.row1);
    }
}
