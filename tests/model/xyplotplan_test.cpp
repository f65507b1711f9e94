// The XY plot's plan: which grid rows become points, their colours, the legend and the range texts.

#include "model/xyplotplan.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid with a heading row "Line,X,Y,C" and one row per given line: "L1,1,2,5".
std::unique_ptr<StringGrid> Grid(const std::vector<std::string> &lines)
{
    auto owned = std::make_unique<StringGrid>();
    StringGrid &grid = *owned;
    grid.SetColCount(4);
    grid.SetRowCount(static_cast<int>(lines.size()) + 1);
    grid.SetRow(0, {"Line", "X", "Y", "C"});
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        std::string cell;
        for (char c : lines[i] + ",") {
            if (c == ',') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        grid.SetRow(static_cast<int>(i) + 1, cells);
    }
    return owned;
}

const std::vector<std::string> Names = {"Line", "X", "Y", "C"};

XYPlotRequest Request()
{
    XYPlotRequest r;
    r.lineCol = 0;
    r.xCol = 1;
    r.yCol = 2;
    r.firstRow = 1;
    return r;
}

XYPlotResult Plan(const StringGrid &grid, const XYPlotRequest &r, TabGrid *table = nullptr)
{
    XYPlotCache cache;
    return PlanXYPlot(grid, table, Names, r, cache);
}

std::vector<TColor> PointColours(const XYPlotResult &p)
{
    std::vector<TColor> colours;
    for (uint16_t c : p.colour)
        colours.push_back(p.palette[c]);
    return colours;
}

} // namespace

TEST(XYPlotPlan, SkipFactorVisitsEveryNthRowFromTheFirstDataRow)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("L," + std::to_string(i) + "," + std::to_string(2 * i));
    const auto grid = Grid(lines);
    struct Case {
        int firstRow, skip;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {1, 10, {1, 11, 21, 31}},
        {3, 20, {3, 23}},
        {39, 1, {39, 40}},
    };
    for (const Case &c : cases) {
        XYPlotRequest r = Request();
        r.firstRow = c.firstRow;
        r.skip = c.skip;
        const XYPlotResult p = Plan(*grid, r);
        EXPECT_EQ(p.rows, c.rows) << "first " << c.firstRow << " skip " << c.skip;
        EXPECT_EQ(p.Colouring(), std::string("Single"));
    }
}

TEST(XYPlotPlan, CellsThatAreNoNumberOrNullAreSkipped)
{
    // Rows 1 and 7 are the only good ones; text, empty, the null mark, NaN and a value beyond a float.
    const auto grid =
        Grid({"L,1,2", "L,abc,2", "L,3,", "L,-99999,4", "L,nan,5", "L,1e308,6", "L,7,1e308", "L,8,9"});
    const XYPlotResult p = Plan(*grid, Request());
    EXPECT_EQ(p.rows, (std::vector<int>{1, 8}));
    EXPECT_EQ(p.x, (std::vector<double>{1, 8}));
    EXPECT_EQ(p.y, (std::vector<double>{2, 9}));
    // A loaded table's null value counts as well as the null mark.
    TabGrid table;
    table.Null = 8;
    EXPECT_EQ(Plan(*grid, Request(), &table).rows, (std::vector<int>{1}));
}

TEST(XYPlotPlan, LineFilters)
{
    const auto grid = Grid({"A,1,1", "B,2,2", "b,3,3", "A,4,4", "B,5,5", "C,6,6"});
    struct Case {
        const char *what;
        bool unsorted, highlight;
        std::vector<int> rows;
        std::vector<TColor> colours;
    };
    const Case cases[] = {
        // Sorted: the rows holding B, its list entry (b is an entry of its own); the other lines' rows
        // between them are not B's.
        {"sorted", false, false, {2, 5}, {255, 255}},
        // Unsorted: B in any case, wherever it is.
        {"unsorted", true, false, {2, 3, 5}, {255, 255, 255}},
        // Highlight: every row, B red and the rest black.
        {"highlight", false, true, {1, 2, 3, 4, 5, 6}, {0, 255, 255, 0, 255, 0}},
    };
    for (const Case &c : cases) {
        XYPlotRequest r = Request();
        r.filter = true;
        r.unsorted = c.unsorted;
        r.highlight = c.highlight;
        r.item = XYFilterItem{"B", 2, 5};
        const XYPlotResult p = Plan(*grid, r);
        EXPECT_EQ(p.rows, c.rows) << c.what;
        EXPECT_EQ(PointColours(p), c.colours) << c.what;
    }
    // Highlight with no line column: nothing can match, every row is plotted black.
    XYPlotRequest r = Request();
    r.lineCol = -1;
    r.filter = r.highlight = true;
    const XYPlotResult p = Plan(*grid, r);
    EXPECT_EQ(p.rows.size(), 6u);
    EXPECT_EQ(PointColours(p), std::vector<TColor>(6, 0));
}

TEST(XYPlotPlan, ColourByValueAndDistinct)
{
    // Colour texts B, A, B in distinct mode: two legend entries.
    TableFolder folder;
    TabGrid table;
    table.LoadFile(folder.Write("t.csv", "Line,X,Y,C\r\nL,1,1,B\r\nL,2,2,A\r\nL,3,3,B\r\n"));
    ASSERT_EQ(table.RowCount, 4);
    StringGrid grid;
    table.ToStringGrid(grid);
    XYPlotRequest r = Request();
    r.colourCol = 3;
    r.colouring.distinct = true;
    XYPlotCache cache;
    const XYPlotResult p = PlanXYPlot(grid, &table, Names, r, cache);
    ASSERT_EQ(p.legend.size(), 2u);
    EXPECT_EQ(p.Colouring(), std::string("MULTI"));
    EXPECT_EQ(cache.DistinctColourColumn(), 3);
    // Range 0 to 2: A is index 0 (the table's first colour), B index 1 (the middle).
    EXPECT_EQ(PointColours(p)[1], p.colours.ColourForValue(0, false));
    EXPECT_EQ(PointColours(p)[0], p.colours.ColourForValue(1, false));
    EXPECT_EQ(PointColours(p)[0], PointColours(p)[2]);

    // By value: the null is black with a legend colour 0; an empty cell is the value 0.
    const auto values = Grid({"L,1,1,-99999", "L,2,2,", "L,3,3,0", "L,4,4,10", "L,5,5,-10"});
    XYPlotRequest v = Request();
    v.colourCol = 3;
    const XYPlotResult q = Plan(*values, v);
    const std::vector<TColor> colours = PointColours(q);
    EXPECT_EQ(colours[0], 0u);
    EXPECT_EQ(colours[1], colours[2]);
    EXPECT_NE(colours[1], 0u);
    EXPECT_NE(colours[3], colours[4]);
    // The legend by number, descending; the empty text is no number and comes last.
    std::vector<std::string> texts;
    for (const XYLegendEntry &e : q.legend)
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "0", "-10", "-99999", ""}));
    EXPECT_EQ(q.legend[3].colour, 0u);

    // Equal numbers written differently are two texts, in text order; a repeated text is one entry;
    // texts that are no number follow in text order, coloured by their key.
    const auto ties = Grid({"L,1,1,1.0", "L,2,2,1", "L,3,3,1", "L,4,4,b", "L,5,5,a", "L,6,6,2"});
    const XYPlotResult t = Plan(*ties, v);
    texts.clear();
    for (const XYLegendEntry &e : t.legend)
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1", "1.0", "a", "b"}));
    EXPECT_NE(PointColours(t)[3], 0u);
}

TEST(XYPlotPlan, RangeStatesAndRangeTexts)
{
    const auto grid = Grid({"L,1,1,0", "L,2,2,50", "L,3,3,100"});
    XYPlotRequest r = Request();
    r.colourCol = 3;
    const XYPlotResult fromData = Plan(*grid, r);
    ASSERT_TRUE(fromData.rangeTexts);
    EXPECT_FLOAT_EQ(fromData.colours.GetMin(), 0);
    EXPECT_FLOAT_EQ(fromData.colours.GetMax(), 100);
    // Typed: the typed numbers hold; a text that is no number gives the column's end.
    r.colouring.typedRange = std::make_pair("60", "x");
    const XYPlotResult typed = Plan(*grid, r);
    EXPECT_FALSE(typed.rangeTexts);
    EXPECT_FLOAT_EQ(typed.colours.GetMin(), 60);
    EXPECT_FLOAT_EQ(typed.colours.GetMax(), 100);
    EXPECT_EQ(PointColours(typed)[0], PointColours(typed)[1]); // both below the range
}

TEST(XYPlotPlan, ColumnsOutsideTheGridPlotNothing)
{
    const auto grid = Grid({"L,1,1"});
    for (int x : {-1, 4}) {
        XYPlotRequest r = Request();
        r.xCol = x;
        EXPECT_FALSE(Plan(*grid, r).plotted) << x;
    }
    const XYPlotResult one = Plan(*grid, Request());
    EXPECT_EQ(one.graphRange, "Graph Range:     0.0001");
    EXPECT_EQ(one.title, "X . Y");
    EXPECT_TRUE(Plan(*Grid({"L,a,1"}), Request()).graphRange.empty());
    EXPECT_EQ(Plan(*Grid({"L,0,0", "L,3,4"}), Request()).graphRange, "Graph Range:     5.0000");
}

TEST(XYPlotPlan, DateAxisReadsDatesAndIgnoresTheFilter)
{
    const auto grid = Grid({"A,2020-01-02,1", "B,02/01/2020 12:30,2", "A,yesterday,3", "A,2020-02-30,4"});
    XYPlotRequest r = Request();
    r.dateX = true;
    r.filter = true;
    r.unsorted = true;
    r.item = XYFilterItem{"A", 1, 1};
    const XYPlotResult p = Plan(*grid, r);
    EXPECT_EQ(p.rows, (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(p.x[0], 18263.0 * 86400);
    EXPECT_DOUBLE_EQ(p.x[1], 18263.0 * 86400 + 12.5 * 3600);
    EXPECT_EQ(PointColours(p), (std::vector<TColor>{255, 255}));
}

TEST(XYPlotPlan, ParsedColumnsAreKeptUntilTheGridChanges)
{
    auto grid = Grid({"L,1,1", "L,2,2"});
    XYPlotCache cache;
    EXPECT_EQ(PlanXYPlot(*grid, nullptr, Names, Request(), cache).x, (std::vector<double>{1, 2}));
    grid->SetCell(1, 1, "5");
    EXPECT_EQ(PlanXYPlot(*grid, nullptr, Names, Request(), cache).x, (std::vector<double>{1, 2}));
    cache.Invalidate();
    EXPECT_EQ(PlanXYPlot(*grid, nullptr, Names, Request(), cache).x, (std::vector<double>{5, 2}));
}
