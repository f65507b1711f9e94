// The line plot's plan: which columns become lines, their axes, colours, titles and rows; the LAS
// curves with their moving average; the column histogram's bins.

#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "grids/colourlut.h"
#include "model/histogramplan.h"
#include "model/lasplotplan.h"
#include "model/lineplotplan.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid whose row 0 holds the names and every following row the comma-separated cells of one text.
std::unique_ptr<StringGrid> Grid(const std::vector<std::string> &names, const std::vector<std::string> &rows)
{
    auto grid = std::make_unique<StringGrid>();
    grid->SetColCount(static_cast<int>(names.size()));
    grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    grid->SetRow(0, names);
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::string> cells(1);
        for (char c : rows[i]) {
            if (c == ',')
                cells.emplace_back();
            else
                cells.back() += c;
        }
        grid->SetRow(static_cast<int>(i) + 1, cells);
    }
    return grid;
}

const std::vector<std::string> Names = {"F", "X", "A", "B", "C"};

LinePlotPlan Plan(const StringGrid &grid, LinePlotRequest r)
{
    XYPlotCache cache;
    r.firstRow = 1;
    return PlanLinePlot(grid, Names, "survey.csv", r, cache);
}

TColor ColourOf(bool rainbow, float value, float max)
{
    COLOURS colours;
    if (rainbow)
        colours.LoadRainbow();
    else
        colours.LoadPseudo();
    colours.SetRange(1, max);
    return colours.ColourForValue(value, false);
}

} // namespace

TEST(LinePlotPlan, ColumnsAxesAndColours)
{
    const auto grid = Grid(Names, {"T1,10,1,2,3", "T1,20,4,5,6"});
    // No column chosen: nothing plotted, the bottom title stays "Sample".
    LinePlotRequest none;
    none.xCol = 1;
    const LinePlotPlan empty = Plan(*grid, none);
    EXPECT_FALSE(empty.plotted);
    EXPECT_EQ(empty.xTitle, "Sample");

    // One left column without X: a black line against the row number, titled "Series".
    LinePlotRequest one;
    one.left = {2};
    const LinePlotPlan lone = Plan(*grid, one);
    ASSERT_EQ(lone.series.size(), 1u);
    EXPECT_EQ(lone.series[0].colour, 0u);
    EXPECT_EQ(lone.xTitle, "Series");
    EXPECT_EQ(lone.series[0].x, (std::vector<double>{1, 2}));
    EXPECT_EQ(lone.series[0].y, (std::vector<double>{1, 4}));
    EXPECT_EQ(lone.title, "survey.csv");

    // Two left and one right with the rainbow: the colours of 1, 2, 3 over 1..3; the right one dashed
    // while the option asks for it.
    for (const bool dash : {true, false}) {
        LinePlotRequest r;
        r.xCol = 1;
        r.left = {2, 3};
        r.right = {4};
        r.rainbow = true;
        r.dashRight = dash;
        const LinePlotPlan p = Plan(*grid, r);
        ASSERT_EQ(p.series.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(p.series[i].colour, ColourOf(true, static_cast<float>(i + 1), 3)) << i;
        EXPECT_FALSE(p.series[0].rightAxis || p.series[1].rightAxis);
        EXPECT_TRUE(p.series[2].rightAxis);
        EXPECT_EQ(p.series[2].dashed, dash);
        EXPECT_FALSE(p.series[0].dashed);
        EXPECT_EQ(p.xTitle, "X");
        EXPECT_EQ(p.leftTitle, "B");
        EXPECT_EQ(p.rightTitle, "C");
        EXPECT_EQ(p.series[2].x, (std::vector<double>{10, 20}));
    }
}

TEST(LinePlotPlan, GroupingFilterAndIndividual)
{
    // Rows 1-4 line T1, 5-9 T2 (grid rows), then T1 again: the file is not sorted by F.
    std::vector<std::string> rows;
    for (int i = 1; i <= 11; ++i)
        rows.push_back((i >= 5 && i <= 9 ? "T2," : "T1,") + std::to_string(i) + "," + std::to_string(i * 10) +
                       "," + std::to_string(i * 100));
    const auto grid = Grid(Names, rows);
    XYPlotCache cache;
    const std::vector<XYFilterItem> items = LineFilterItems(*grid, 0, 1, cache);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "T1");
    EXPECT_EQ(items[0].first, 1);
    EXPECT_EQ(items[0].last, 11);
    EXPECT_EQ(items[1].text, "T2");
    EXPECT_EQ(items[1].first, 5);
    EXPECT_EQ(items[1].last, 9);

    LinePlotRequest filter;
    filter.xCol = 1;
    filter.left = {2};
    filter.grouping = LineGrouping::Filter;
    filter.filterCol = 0;
    filter.texts = {items[1]};
    const LinePlotPlan f = Plan(*grid, filter);
    EXPECT_EQ(f.series[0].x, (std::vector<double>{5, 6, 7, 8, 9}));
    EXPECT_EQ(f.title, "survey.csv  (Filter on F = T2)");
    // T1's range runs over T2's rows: only T1's own rows are plotted.
    filter.texts = {items[0]};
    const LinePlotPlan mixed = Plan(*grid, filter);
    EXPECT_EQ(mixed.series[0].x, (std::vector<double>{1, 2, 3, 4, 10, 11}));

    LinePlotRequest individual;
    individual.xCol = 1;
    individual.left = {2, 3};
    individual.grouping = LineGrouping::Individual;
    individual.filterCol = 0;
    individual.texts = {items[1], items[0]};
    const LinePlotPlan p = Plan(*grid, individual);
    ASSERT_EQ(p.series.size(), 4u);
    const std::vector<std::string> titles = {"A (T2)", "A (T1)", "B (T2)", "B (T1)"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.series[i].title, titles[i]);
        EXPECT_EQ(p.series[i].colour, ColourOf(false, static_cast<float>(i + 1), 4)) << i;
    }
    EXPECT_EQ(p.series[0].x.size(), 5u);
    EXPECT_EQ(p.series[3].y.front(), 100);
    EXPECT_EQ(p.series[1].x, (std::vector<double>{1, 2, 3, 4, 10, 11})) << "T1 without T2's rows";

    // Individual grouping without a text: no line at all.
    individual.texts.clear();
    const LinePlotPlan nothing = Plan(*grid, individual);
    EXPECT_TRUE(nothing.series.empty());
    EXPECT_EQ(nothing.xTitle, "Sample");
}

TEST(LinePlotPlan, SumAndDifference)
{
    const auto grid = Grid(Names, {"T,1,5,2", "T,2,7,", "T,3,1,1"});
    LinePlotRequest r;
    r.xCol = 1;
    r.left = {2};
    r.right = {3};
    r.sumLines = SumLines::AddSub;
    const LinePlotPlan p = Plan(*grid, r);
    ASSERT_EQ(p.series.size(), 4u);
    const LineSeriesPlan &sum = p.series[2], &difference = p.series[3];
    EXPECT_EQ(sum.title, "A + B");
    EXPECT_EQ(difference.title, "A - B");
    EXPECT_EQ(sum.colour, 0u);
    EXPECT_EQ(difference.colour, 0x00FF00u);
    EXPECT_FALSE(sum.rightAxis);
    EXPECT_TRUE(difference.rightAxis);
    EXPECT_FALSE(difference.dashed);
    // The row where B is empty adds nothing to either line.
    EXPECT_EQ(sum.x, (std::vector<double>{1, 3}));
    EXPECT_EQ(sum.y, (std::vector<double>{7, 2}));
    EXPECT_EQ(difference.y, (std::vector<double>{3, 0}));
    EXPECT_TRUE(p.series[0].x.empty());
    EXPECT_FALSE(p.series[0].inLegend);
    EXPECT_EQ(p.leftTitle, "A + B");
    EXPECT_EQ(p.rightTitle, "A - B");

    r.sumLines = SumLines::AddSubWithOriginals;
    const LinePlotPlan with = Plan(*grid, r);
    for (const LineSeriesPlan &s : with.series) {
        EXPECT_TRUE(s.bothAxes);
        EXPECT_TRUE(s.inLegend);
    }
    EXPECT_EQ(with.series[1].y, (std::vector<double>{2, 1}));
    EXPECT_EQ(with.leftTitle, "");
    EXPECT_EQ(with.rightTitle, "");
}

TEST(LinePlotPlan, DatesGapsAndBadCells)
{
    const auto grid =
        Grid(Names, {"T,2024-03-01 12:00,1", "T,yesterday,2", "T,02/03/2024,-99999", "T,2024-03-04,x"});
    LinePlotRequest r;
    r.xCol = 1;
    r.left = {2};
    r.dateX = true;
    r.nullValue = -99999.0f;
    const LinePlotPlan p = Plan(*grid, r);
    ASSERT_EQ(p.series.size(), 1u);
    EXPECT_TRUE(p.dateX);
    ASSERT_EQ(p.series[0].x.size(), 1u);
    EXPECT_EQ(p.series[0].x[0], *DateTimeSeconds("2024-03-01 12:00"));
    // Without an X column no point is plotted in date mode.
    r.xCol = -1;
    EXPECT_TRUE(Plan(*grid, r).series[0].x.empty());

    // Text, null and empty cells leave gaps; a one-row table gives one point.
    const auto bad = Grid(Names, {"T,1,abc", "T,2,", "T,3,-99999", "T,4,8"});
    LinePlotRequest b;
    b.xCol = 1;
    b.left = {2};
    EXPECT_EQ(Plan(*bad, b).series[0].x, (std::vector<double>{4}));
    const auto single = Grid(Names, {"T,1,5"});
    EXPECT_EQ(Plan(*single, b).series[0].y, (std::vector<double>{5}));
    const auto headerOnly = Grid(Names, {});
    EXPECT_TRUE(Plan(*headerOnly, b).series[0].x.empty());
}

namespace {

// A table of "Depth,GR" rows written as a grid, loaded as the viewer loads a grid.
std::unique_ptr<FileGrid> LasTable(const std::vector<std::string> &rows)
{
    const auto grid = Grid({"Depth", "GR", "RES"}, rows);
    auto table = std::make_unique<FileGrid>();
    table->LoadFromStringGrid(*grid);
    table->FirstDataRow = 1;
    table->Null = -999.25f;
    return table;
}

} // namespace

TEST(LasPlotPlan, MovingAverageAndGaps)
{
    const auto table = LasTable({"1,10,1", "2,20,2", "3,30,3", "4,40,4", "5,50,5", "6,60,6"});
    LasPlotRequest r;
    r.depthCol = 0;
    r.logs = {0, 1}; // the first column is never plotted
    r.width = 1;
    const LasPlotPlan plain = PlanLasPlots(*table, {"Depth", "GR", "RES"}, r);
    ASSERT_EQ(plain.curves.size(), 1u);
    EXPECT_EQ(plain.curves[0].title, "GR");
    EXPECT_EQ(plain.curves[0].colour, 0u);
    EXPECT_EQ(plain.curves[0].value, (std::vector<double>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(plain.depthMin, 1);
    EXPECT_EQ(plain.depthMax, 6);

    struct Case {
        int width;
        std::vector<double> depth, value;
    };
    const Case cases[] = {
        // w = 3: rows r-1..r+1 over 3, from the first data row + 1.
        {3, {2, 3, 4, 5}, {20, 30, 40, 50}},
        // w = 4: rows r-2..r+1 over 4, while r is below the row count - 2.
        {4, {3, 4}, {25, 35}},
    };
    for (const Case &c : cases) {
        r.width = c.width;
        const LasPlotPlan p = PlanLasPlots(*table, {"Depth", "GR", "RES"}, r);
        EXPECT_EQ(p.curves[0].depth, c.depth) << c.width;
        ASSERT_EQ(p.curves[0].value.size(), c.value.size());
        for (size_t i = 0; i < c.value.size(); ++i)
            EXPECT_NEAR(p.curves[0].value[i], c.value[i], 1e-9) << c.width << " " << i;
    }

    // A missing value still counts in w; a null depth adds no point in either mode.
    const auto gaps = LasTable({"1,10,1", "2,20,1", "3,-999.25,1", "-999.25,40,1", "5,50,1"});
    r.width = 3;
    const LasPlotPlan p = PlanLasPlots(*gaps, {"Depth", "GR", "RES"}, r);
    EXPECT_EQ(p.curves[0].depth, (std::vector<double>{2, 3}));
    EXPECT_NEAR(p.curves[0].value[0], 30.0 / 3, 1e-9);
    r.width = 1;
    EXPECT_EQ(PlanLasPlots(*gaps, {"Depth", "GR", "RES"}, r).curves[0].depth, (std::vector<double>{1, 2, 5}));
}

// One wild reading in a long log: once it has left the window, every point is the plain mean of the
// rows around it again, however many rows follow.
TEST(LasPlotPlan, MovingAverageRecoversAfterAHugeValue)
{
    std::vector<std::string> rows;
    std::vector<double> gr;
    for (int i = 0; i < 2000; ++i) {
        gr.push_back(i == 100 ? 1e20 : 1.0 + 0.001 * (i % 13));
        rows.push_back(std::to_string(i + 1) + "," + FloatToStr(gr.back()) + ",1");
    }
    const auto table = LasTable(rows);
    LasPlotRequest r;
    r.depthCol = 0;
    r.logs = {1};
    for (const int w : {2, 3, 7}) {
        r.width = w;
        const LasPlotPlan p = PlanLasPlots(*table, {"Depth", "GR", "RES"}, r);
        ASSERT_EQ(p.curves.size(), 1u);
        const LasCurvePlan &curve = p.curves[0];
        ASSERT_EQ(curve.value.size(), gr.size() - static_cast<size_t>(w / 2 * 2)) << w;
        for (size_t i = 0; i < curve.value.size(); ++i) {
            const int row = static_cast<int>(curve.depth[i]) - 1;
            double sum = 0;
            for (int k = row - w / 2; k < row - w / 2 + w; ++k)
                sum += gr[static_cast<size_t>(k)];
            ASSERT_NEAR(curve.value[i], sum / w, 1e-12 * std::fabs(sum / w)) << "w " << w << " row " << row;
        }
    }
}

TEST(LasPlotPlan, LogAxisLeavesOutValuesAtOrBelowZeroAndColoursCurves)
{
    const auto table = LasTable({"1,10,0", "2,0,5", "3,-4,50", "4,40,abc"});
    LasPlotRequest r;
    r.depthCol = 0;
    r.logs = {1, 2};
    r.log10 = true;
    const LasPlotPlan p = PlanLasPlots(*table, {"Depth", "GR", "RES"}, r);
    ASSERT_EQ(p.curves.size(), 2u);
    EXPECT_EQ(p.curves[0].value, (std::vector<double>{10, 40}));
    EXPECT_EQ(p.curves[0].notPositive, 2);
    EXPECT_EQ(p.curves[1].value, (std::vector<double>{5, 50}));
    EXPECT_EQ(p.curves[1].notPositive, 1);
    EXPECT_EQ(p.curves[0].colour, ColourOf(false, 1, 2));
    EXPECT_EQ(p.curves[1].colour, ColourOf(false, 2, 2));
    // No depth column, or no log past the first column: nothing.
    r.depthCol = -1;
    EXPECT_TRUE(PlanLasPlots(*table, {}, r).curves.empty());
    r.depthCol = 0;
    r.logs = {0};
    EXPECT_TRUE(PlanLasPlots(*table, {}, r).curves.empty());
}

TEST(HistogramPlan, ManualLimitsOutliersAndTheMaximum)
{
    // Limits 0..10, 10 bins, the values 5, -1 and 12.
    const auto grid = Grid({"V"}, {"5", "-1", "12", "x", "-99999"});
    HistogramRequest r;
    r.col = 0;
    r.firstRow = 1;
    r.bins = 10;
    r.limits = ResolveHistogramLimits(nullptr, false, "0", "10");
    r.outliers = true;
    XYPlotCache cache;
    const HistogramPlan p = PlanHistogram(*grid, r, cache);
    ASSERT_TRUE(p.drawn);
    std::vector<int64_t> expected(10, 0);
    expected[5] = 1;
    EXPECT_EQ(p.counts, expected);
    EXPECT_EQ(p.below, 1);
    EXPECT_EQ(p.above, 1);
    EXPECT_EQ(p.BarX(5), 5);
    EXPECT_EQ(p.width, 1);
    r.outliers = false;
    EXPECT_EQ(PlanHistogram(*grid, r, cache).below, 0);

    // Equal limits, or a lower one above the upper: no bars.
    for (const auto &[lo, hi] : {std::pair{"3", "3"}, std::pair{"5", "1"}}) {
        r.limits = ResolveHistogramLimits(nullptr, false, lo, hi);
        EXPECT_FALSE(PlanHistogram(*grid, r, cache).drawn) << lo << " " << hi;
    }

    // Automatic limits: the column's maximum counts in the last bin, even where its statistic text is
    // rounded and a single-precision width would put it past the last bin; a value just below the lower
    // limit is no bin's.
    const auto values = Grid({"V"}, {"0.1", "0.7", "0.3", "0.70000001"});
    FileGrid table;
    table.LoadFromStringGrid(*values);
    table.FirstDataRow = 1;
    ASSERT_TRUE(table.ComputeColumnStats(0));
    HistogramRequest a;
    a.col = 0;
    a.firstRow = 1;
    a.bins = 3;
    a.limits = ResolveHistogramLimits(table.GetColumnStats(0), true, "", "");
    EXPECT_FALSE(a.limits.minText.empty());
    const HistogramPlan autoPlan = PlanHistogram(*values, a, cache);
    int64_t total = 0;
    for (int64_t c : autoPlan.counts)
        total += c;
    EXPECT_EQ(total, 4);
    EXPECT_EQ(autoPlan.counts.back(), 2);

    const auto near = Grid({"V"}, {"-0.5", "0", "10"});
    r.bins = 10;
    r.outliers = true;
    r.limits = ResolveHistogramLimits(nullptr, false, "0", "10");
    const HistogramPlan edge = PlanHistogram(*near, r, cache);
    EXPECT_EQ(edge.counts.front(), 1);
    EXPECT_EQ(edge.counts.back(), 1);
    EXPECT_EQ(edge.below, 1);
}

TEST(HistogramPlan, FourThousandBinsAndTextLimits)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 5000; ++i)
        rows.push_back(std::to_string(i * 0.37));
    const auto grid = Grid({"V"}, rows);
    HistogramRequest r;
    r.col = 0;
    r.firstRow = 1;
    r.bins = 4096;
    r.limits = ResolveHistogramLimits(nullptr, false, "0", "1849.63");
    XYPlotCache cache;
    const HistogramPlan p = PlanHistogram(*grid, r, cache);
    ASSERT_EQ(p.counts.size(), 4096u);
    int64_t total = 0;
    for (int64_t c : p.counts)
        total += c;
    EXPECT_EQ(total, 5000);
    // A column of one value: automatic limits give no range, so no bars and no crash.
    const auto one = Grid({"V"}, {"4.5", "4.5", "x"});
    FileGrid oneTable;
    oneTable.LoadFromStringGrid(*one);
    oneTable.FirstDataRow = 1;
    ASSERT_TRUE(oneTable.ComputeColumnStats(0));
    HistogramRequest single;
    single.col = 0;
    single.firstRow = 1;
    single.bins = 10;
    single.limits = ResolveHistogramLimits(oneTable.GetColumnStats(0), true, "", "");
    const HistogramPlan flat = PlanHistogram(*one, single, cache);
    EXPECT_FALSE(flat.drawn);
    EXPECT_EQ(flat.lower, 4.5);
    EXPECT_EQ(flat.upper, 4.5);

    // A limit text that is no number becomes -99999.
    const HistogramLimits bad = ResolveHistogramLimits(nullptr, false, "abc", "10");
    EXPECT_EQ(bad.lower, -99999.0);
    EXPECT_EQ(bad.upper, 10.0);
}

TEST(LinePlotPlan, LinesRunAlongXAscending)
{
    // X out of order: every line gets its points by X, rows of equal X in row order.
    const auto grid = Grid(Names, {"T,30,1,10", "T,10,2,20", "T,20,3,30", "T,10,4,40"});
    LinePlotRequest r;
    r.xCol = 1;
    r.left = {2};
    r.right = {3};
    const LinePlotPlan p = Plan(*grid, r);
    EXPECT_EQ(p.series[0].x, (std::vector<double>{10, 10, 20, 30}));
    EXPECT_EQ(p.series[0].y, (std::vector<double>{2, 4, 3, 1}));
    EXPECT_EQ(p.series[1].y, (std::vector<double>{20, 40, 30, 10}));
    r.sumLines = SumLines::AddSub;
    EXPECT_EQ(Plan(*grid, r).series[2].y, (std::vector<double>{22, 44, 33, 11}));
}

TEST(LasPlotPlan, CurvesRunDownTheDepthWhicheverWayTheLogRuns)
{
    struct Case {
        std::vector<std::string> rows;
        std::vector<double> depth, value;
    };
    const Case cases[] = {
        {{"3,30,1", "2,20,1", "1,10,1"}, {1, 2, 3}, {10, 20, 30}},
        {{"2,20,1", "3,30,1", "1,10,1", "2,21,1"}, {1, 2, 2, 3}, {10, 20, 21, 30}},
    };
    for (const Case &c : cases) {
        const auto table = LasTable(c.rows);
        LasPlotRequest r;
        r.depthCol = 0;
        r.logs = {1};
        const LasPlotPlan p = PlanLasPlots(*table, {"Depth", "GR", "RES"}, r);
        EXPECT_EQ(p.curves[0].depth, c.depth);
        EXPECT_EQ(p.curves[0].value, c.value);
    }
}

TEST(LinePlotPlan, LongUnsortedLinesKeepEveryPointInXOrder)
{
    // Several thousand rows, more than the plan hands over at once: X out of order with negative values,
    // 0 and -0, repeats, a text and an empty cell; lines with text, empty and null cells. Each line holds
    // the rows whose X and value are numbers, by X, rows of equal X in row order.
    const std::vector<std::string> x = {"-7.5", "0", "-0", "12", "3.25", "-0.001", "abc", "", "1e5", "12"};
    std::vector<std::string> rows;
    for (int i = 0; i < 9000; ++i) {
        const std::string a = i % 17 == 0 ? "x" : std::to_string(i % 101);
        const std::string b = i % 23 == 0 ? "" : i % 29 == 0 ? "-99999" : std::to_string(-i);
        rows.push_back((i < 4500 ? "P," : "Q,") + x[static_cast<size_t>(i * 7 % 10)] +
                       (i % 11 == 0 ? std::to_string(i) : "") + "," + a + "," + b);
    }
    const auto grid = Grid(Names, rows);
    XYPlotCache cache;
    const std::vector<XYFilterItem> texts = LineFilterItems(*grid, 0, 1, cache);
    ASSERT_EQ(texts.size(), 2u);

    // The expected line of a column over the grid rows first to last.
    const auto expected = [&](int col, int first, int last) {
        std::vector<std::pair<double, int>> kept;
        for (int row = first; row <= last; ++row) {
            double vx = 0, vy = 0;
            if (TryParseDouble(grid->Cell(1, row), vx) && TryParseDouble(grid->Cell(col, row), vy) &&
                std::fabs(vx) <= std::numeric_limits<float>::max() && vy != -99999)
                kept.emplace_back(vx, row);
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto &p, const auto &q) { return p.first < q.first; });
        std::pair<std::vector<double>, std::vector<double>> line;
        for (const auto &[vx, row] : kept) {
            line.first.push_back(vx);
            double vy = 0;
            TryParseDouble(grid->Cell(col, row), vy);
            line.second.push_back(vy);
        }
        return line;
    };
    const int last = grid->RowCount() - 1;
    struct Case {
        LineGrouping grouping;
        std::vector<std::pair<int, XYFilterItem>> lines; // column and range of each series in order
    };
    const XYFilterItem all{"", 1, last};
    for (const Case &c : std::vector<Case>{
             {LineGrouping::None, {{2, all}, {3, all}}},
             {LineGrouping::Individual, {{2, texts[0]}, {2, texts[1]}, {3, texts[0]}, {3, texts[1]}}}}) {
        LinePlotRequest r;
        r.xCol = 1;
        r.left = {2};
        r.right = {3};
        r.grouping = c.grouping;
        r.filterCol = 0;
        r.texts = texts;
        const LinePlotPlan p = Plan(*grid, r);
        ASSERT_EQ(p.series.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const auto [col, range] = c.lines[i];
            const auto [ex, ey] = expected(col, range.first, range.last);
            EXPECT_GT(ex.size(), 1000u);
            EXPECT_EQ(p.series[i].x, ex) << "series " << i;
            EXPECT_EQ(p.series[i].y, ey) << "series " << i;
        }
    }
}

TEST(LinePlotPlan, RepeatedRunsOfXKeepRowOrderAmongEqualX)
{
    // A survey's lines one after another, each with its own run of X (some backwards, some with a text or
    // a null X): the rows of equal X stay in row order, whichever few bits of X differ.
    struct Case {
        const char *name;
        std::function<std::string(int line, int station)> x;
    };
    const Case cases[] = {
        {"coordinates", [](int, int s) { return std::to_string(500000 + s * 2.5); }},
        {"backwards", [](int l, int s) { return std::to_string(l % 2 ? 100 - s : s); }},
        {"negative and positive", [](int, int s) { return std::to_string((s - 20) * 0.125); }},
        {"gaps", [](int l, int s) { return s == l       ? "n/a"
                                           : s == 2 * l ? "-99999"
                                                        : std::to_string(s); }},
    };
    for (const Case &c : cases) {
        std::vector<std::string> rows;
        for (int line = 0; line < 60; ++line)
            for (int station = 0; station < 41; ++station)
                rows.push_back("L," + c.x(line, station) + "," + std::to_string(line * 1000 + station) +
                               ",0,0");
        const auto grid = Grid(Names, rows);
        std::vector<std::pair<double, double>> want; // X and value, by X, stable
        for (int row = 1; row < grid->RowCount(); ++row) {
            double x = 0, y = 0;
            if (TryParseDouble(grid->Cell(1, row), x) && x != -99999 && TryParseDouble(grid->Cell(2, row), y))
                want.emplace_back(x, y);
        }
        std::stable_sort(want.begin(), want.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        LinePlotRequest r;
        r.xCol = 1;
        r.left = {2};
        r.firstRow = 1;
        const LinePlotPlan p = Plan(*grid, r);
        ASSERT_EQ(p.series.size(), 1u) << c.name;
        std::vector<std::pair<double, double>> got;
        for (size_t i = 0; i < p.series[0].x.size(); ++i)
            got.emplace_back(p.series[0].x[i], p.series[0].y[i]);
        EXPECT_EQ(got, want) << c.name;
    }
}
