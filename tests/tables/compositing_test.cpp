// Drill-hole compositing: intervals of equal text and hole, their depths, and unfit columns.

#include "tables/compositing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A grid of comma rows, the first a heading row.
void Fill(StringGrid &grid, const std::vector<std::string> &rows)
{
    grid.FixedRows = 1;
    grid.SetRowCount(static_cast<int>(rows.size()));
    int cols = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        std::vector<std::string> cells;
        std::stringstream in(rows[static_cast<size_t>(r)]);
        // getline yields no cell after a trailing comma: "H,1,2," makes three cells, not four, so
        // the case of empty values relies on the heading having made the grid four wide.
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        // The width only grows, so a row shorter than the heading does not narrow the grid.
        cols = std::max(cols, static_cast<int>(cells.size()));
        grid.SetColCount(cols);
        grid.SetRow(r, cells);
    }
}

// The intervals as "value from-to" with the hole first when there is one.
std::string Intervals(const StringGrid &result, int valueCol, int holeCol = -1)
{
    std::string out;
    // The from and to depths are the last two columns, added after the source's own, so valueCol
    // and holeCol mean the same in both grids.
    const int n = result.ColCount();
    for (int r = result.FixedRows; r < result.RowCount(); ++r) {
        if (!out.empty())
            out += " ";
        if (holeCol >= 0)
            out += result.Cell(holeCol, r) + ":";
        out += result.Cell(valueCol, r) + " " + result.Cell(n - 2, r) + "-" + result.Cell(n - 1, r);
    }
    return out;
}

} // namespace

TEST(Compositing, IntervalsOfEqualTextAndHole)
{
    struct Case {
        const char *name;
        std::vector<std::string> rows; // Hole,Depth,To,Value
        // In order: the hole column or -1 for none, the depth column, the value column, whether
        // case counts, and whether an interval ends at the cell after its last sample's depth
        // instead of at that depth.
        CompositingColumns columns;
        const char *expected;
    };
    const std::vector<std::string> ab = {
        "Hole,Depth,To,Value", "H1,1,2,A", "H1,2,3,A", "H1,3,4,A", "H1,4,5,B", "H1,5,6,B"};
    const std::vector<std::string> twoHoles = {"Hole,Depth,To,Value", "H1,1,2,A", "H1,2,3,A", "H2,0,1,A",
                                               "H2,1,2,B"};
    // In ab, A has depths 1, 2 and 3, so it ends at 3, or at 4 when its last sample's To is used.
    // In twoHoles without a hole column, A runs over depths 1, 2 and 0 and gives 1-0: the ends
    // follow row order, not the least and greatest depth.
    const Case cases[] = {
        {"depths", ab, {-1, 1, 3, false, false}, "A 1-3 B 4-5"},
        {"from/to", ab, {-1, 1, 3, false, true}, "A 1-4 B 4-6"},
        {"no hole merges holes", twoHoles, {-1, 1, 3, false, false}, "A 1-0 B 1-1"},
        {"a new hole starts an interval", twoHoles, {0, 1, 3, false, false}, "H1:A 1-2 H2:A 0-0 H2:B 1-1"},
        {"texts, not numbers",
         {"Hole,Depth,To,Value", "H,1,2,1", "H,2,3,1.0"},
         {-1, 1, 3, true, false},
         "1 1-1 1.0 2-2"},
        {"a value that returns",
         {"Hole,Depth,To,Value", "H,1,2,A", "H,2,3,B", "H,3,4,A"},
         {-1, 1, 3, false, false},
         "A 1-1 B 2-2 A 3-3"},
        {"case ignored keeps the first text",
         {"Hole,Depth,To,Value", "H,1,2,Clay", "H,2,3,CLAY", "H,3,4,clay"},
         {-1, 1, 3, false, false},
         "Clay 1-3"},
        {"case sensitive",
         {"Hole,Depth,To,Value", "H,1,2,Clay", "H,2,3,CLAY"},
         {-1, 1, 3, true, false},
         "Clay 1-1 CLAY 2-2"},
        {"empty values are a text too",
         {"Hole,Depth,To,Value", "H,1,2,", "H,2,3,", "H,3,4,A"},
         {-1, 1, 3, false, false},
         " 1-2 A 3-3"},
        {"one row", {"Hole,Depth,To,Value", "H,7,9,A"}, {-1, 1, 3, false, true}, "A 7-9"},
        {"no data rows", {"Hole,Depth,To,Value"}, {-1, 1, 3, false, false}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid data, result;
        Fill(data, c.rows);
        // Starts at -1 because the case without data rows expects 0, which an unwritten count
        // could otherwise match.
        int64_t intervals = -1;
        ASSERT_TRUE(CompositeIntervals(data, 1, c.columns, result, intervals));
        EXPECT_EQ(Intervals(result, 3, c.columns.hole), c.expected);
        EXPECT_EQ(intervals, result.RowCount() - 1);
        ASSERT_EQ(result.ColCount(), 6);
        EXPECT_EQ(result.Row(0),
                  (std::vector<std::string>{"Hole", "Depth", "To", "Value", "Depth_from", "Depth_to"}));
        EXPECT_EQ(result.FixedRows, 1);
    }
    // An interval's row is its first sample's.
    StringGrid data, result;
    Fill(data, ab);
    int64_t intervals = 0;
    ASSERT_TRUE(CompositeIntervals(data, 1, {0, 1, 3, false, false}, result, intervals));
    // To is 5 from the first B sample (the last has 6); Depth_to is 5 as the last sample's depth.
    EXPECT_EQ(result.Row(2), (std::vector<std::string>{"H1", "4", "5", "B", "4", "5"}));
}

TEST(Compositing, UnfitColumnsLeaveTheResultAsItWas)
{
    StringGrid data, result;
    Fill(data, {"Depth,Value", "1,A"});
    result.SetColCount(1);
    result.SetRowCount(1);
    result.SetCell(0, 0, "kept");
    int64_t intervals = 0;
    // The data has only columns 0 and 1. A depth in column 1 is refused even with from/to off, as
    // no column follows it.
    const CompositingColumns unfit[] = {
        {-1, 1, 0, false, false}, // the depth column is the last
        {-1, -1, 1, false, false}, {-1, 0, 2, false, false},
        {-1, 0, -1, false, false}, {5, 0, 1, false, false},
    };
    // All the calls share one result, so a write by any of them would show.
    for (const CompositingColumns &c : unfit) {
        EXPECT_FALSE(CompositeIntervals(data, 1, c, result, intervals));
        EXPECT_EQ(result.Cell(0, 0), "kept");
        EXPECT_EQ(result.ColCount(), 1);
    }
}
