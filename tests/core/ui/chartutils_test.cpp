// Least-squares trend lines and equal-scale axes, on their own and on a chart.

#include "core/chartmaths.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "platform/uitext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Pt {
    double x, y;
};

// Feeds the points one at a time, nulls and gaps included, since leaving those out is the
// accumulator's job.
TrendAccumulator Fit(const std::vector<Pt> &points)
{
    TrendAccumulator fit;
    for (const Pt &p : points)
        fit.Add(p.x, p.y);
    return fit;
}

// Without a value axis the series goes on the left one. The chart owns the returned graph, so the
// pointer dies when the series is removed or cleared.
QCPGraph *AddSeries(QCustomPlot &chart, const std::vector<Pt> &points, QCPAxis *valueAxis = nullptr)
{
    QCPGraph *graph = chart.addGraph(chart.xAxis, valueAxis ? valueAxis : chart.yAxis);
    for (const Pt &p : points)
        graph->addData(p.x, p.y);
    return graph;
}

// A chart without a title reads as an empty string.
QString Title(QCustomPlot &chart)
{
    QCPTextElement *title = ChartTitle(&chart, false);
    return title ? title->text() : QString();
}

} // namespace

// The first case by hand: the means are x = 1 and y = 3, the sum of products of the deviations is
// 4 and that of the squared x deviations 2, so the slope is 4 / 2 = 2 and the intercept 3 - 2 * 1
// = 1. With all x equal the second sum is 0, and the fit must give slope 0 instead of dividing by
// it. R keeps the sign of the slope, while the text shows its square: the falling line has R = -1
// but prints 1.0000.
TEST(TrendFit, SlopeInterceptAndR)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        std::vector<Pt> points;
        size_t n;
        double slope, intercept, r;
        const char *text;
    } cases[] = {
        {"exact line", {{0, 1}, {1, 3}, {2, 5}}, 3, 2, 1, 1, "y = 2.0000x + 1.0000 ; R\xC2\xB2 = 1.0000"},
        {"negative intercept",
         {{0, -1.5}, {2, 0.5}},
         2,
         1,
         -1.5,
         1,
         "y = 1.0000x - 1.5000 ; R\xC2\xB2 = 1.0000"},
        {"all x equal: level at the mean y",
         {{4, 1}, {4, 2}, {4, 6}},
         3,
         0,
         3,
         0,
         "y = 0.0000x + 3.0000 ; R\xC2\xB2 = 0.0000"},
        {"falling", {{0, 0}, {1, -2}, {2, -4}}, 3, -2, 0, -1, "y = -2.0000x + 0.0000 ; R\xC2\xB2 = 1.0000"},
        // Null marks beyond 1e30 and gaps are left out of the count as well as the sums.
        {"nulls skipped",
         {{0, 1}, {1, 3}, {5, -1e32}, {nan, 4}, {2, 5}},
         3,
         2,
         1,
         1,
         "y = 2.0000x + 1.0000 ; R\xC2\xB2 = 1.0000"},
    };
    for (const Case &c : cases) {
        const TrendAccumulator fit = Fit(c.points);
        EXPECT_EQ(fit.Count(), c.n) << c.what;
        EXPECT_NEAR(fit.Slope(), c.slope, 1e-12) << c.what;
        EXPECT_NEAR(fit.Intercept(), c.intercept, 1e-12) << c.what;
        EXPECT_NEAR(fit.R(), c.r, 1e-12) << c.what;
        EXPECT_EQ(TrendEquationText(fit.Slope(), fit.Intercept(), fit.R()), c.text) << c.what;
    }
}

TEST(TrendFit, KeepsTheDigitsOfCoordinates)
{
    // Eastings near 500 km: sums of squares in 32 bits would lose the slope entirely.
    std::mt19937 random(3);
    // The fixed seed above makes the noise repeat from run to run with the same library.
    std::normal_distribution<double> noise(0, 0.01);
    TrendAccumulator fit;
    for (int i = 0; i < 1000; ++i) {
        const double x = 500000.0 + i * 0.5;
        fit.Add(x, 2 * x + 3 + noise(random));
    }
    EXPECT_NEAR(fit.Slope(), 2, 1e-3);
    // The intercept lies 500,000 units away from the data, so a slope error of only 0.00001 moves
    // it by 5, the whole tolerance. This makes it a far stricter check of the slope than the line
    // above.
    EXPECT_NEAR(fit.Intercept() + 2 * 500000.0, 3 + 2 * 500000.0, 5);
    EXPECT_GT(fit.R(), 0.999999);
}

TEST(EqualScale, OneUnitTakesTheSameLengthOnBothAxes)
{
    struct Case {
        double x0, x1, y0, y1, w, h;
    } cases[] = {
        {0, 10, 0, 10, 400, 200},  // data relatively taller than the plot
        {0, 100, 0, 10, 400, 200}, // data relatively wider than the plot
        {5, 5, 0, 10, 300, 300},   // a vertical line
        {0, 10, 3, 3, 300, 100},   // a level line
        {-7, 2, 100, 250, 250, 500},
    };
    for (const Case &c : cases) {
        // In the first case y needs 10 / 200 = 0.05 units per pixel and x only 10 / 400 = 0.025.
        // The coarser scale must serve both, so x has to reach at least 0.05 * 400 = 20. The lower
        // ends stay at the data, and the spare length is added at the upper ends. A line with no
        // extent in one direction takes its scale from the other.
        const auto r = EqualScaleRanges(c.x0, c.x1, c.y0, c.y1, c.w, c.h);
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR((r->xMax - r->xMin) / c.w, (r->yMax - r->yMin) / c.h, 1e-12) << c.x1 << " " << c.y1;
        EXPECT_DOUBLE_EQ(r->xMin, c.x0);
        EXPECT_DOUBLE_EQ(r->yMin, c.y0);
        EXPECT_GE(r->xMax, c.x1);
        EXPECT_GE(r->yMax, c.y1);
    }
    EXPECT_FALSE(EqualScaleRanges(1, 1, 2, 2, 100, 100)); // a single point has no scale
    // A plot without width has no units per pixel, so no ranges come back.
    EXPECT_FALSE(EqualScaleRanges(0, 1, 0, 1, 0, 100));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(EqualScaleRanges(inf, -inf, inf, -inf, 100, 100)); // no data at all
}

// The title has two lines so that the tests can tell whether the equation took the place of the
// second line or left the title alone.
class ChartTest : public ::testing::Test {
protected:
    ChartTest()
    {
        chart.resize(500, 300);
        ChartTitle(&chart, true)->setText(QStringLiteral("Conductivity\nsecond line"));
    }
    QCustomPlot chart;
};

TEST_F(ChartTest, TrendLineDrawnOverSeriesZeroWithEquationInTitle)
{
    AddSeries(chart, {{0, 1}, {1, 3}, {2, 5}});
    // The trend line is a series of its own, drawn from the smallest x to the largest with two
    // points: 2 * 0 + 1 = 1 and 2 * 2 + 1 = 5.
    AddTrendLine(&chart);
    ASSERT_EQ(chart.plottableCount(), 2);
    QCPGraph *trend = FindTrendLine(&chart);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->name(), QStringLiteral("Trend Line"));
    EXPECT_EQ(trend->pen().color(), QColor(Qt::black));
    EXPECT_EQ(trend->pen().width(), 2);
    ASSERT_EQ(trend->dataCount(), 2);
    EXPECT_DOUBLE_EQ(trend->data()->at(0)->key, 0);
    EXPECT_DOUBLE_EQ(trend->data()->at(0)->value, 1);
    EXPECT_DOUBLE_EQ(trend->data()->at(1)->key, 2);
    EXPECT_DOUBLE_EQ(trend->data()->at(1)->value, 5);
    const QString expected = QStringLiteral("Conductivity  (y = 2.0000x + 1.0000 ; R") + QChar(0xB2) +
                             QStringLiteral(" = 1.0000)");
    EXPECT_EQ(Title(chart), expected);

    // Again, after the data changed: still one trend line and one equation.
    chart.graph(0)->addData(3, 7.5);
    // The fourth point gives means of 1.5 and 4.125 and a slope of 10.75 / 5 = 2.15. The earlier
    // trend line must be replaced and its own points kept out of the fit, and the old equation has
    // to leave the title before the new one goes in.
    AddTrendLine(&chart);
    EXPECT_EQ(chart.plottableCount(), 2);
    EXPECT_TRUE(Title(chart).startsWith(QStringLiteral("Conductivity  (y = 2.1500x")));
    EXPECT_EQ(Title(chart).count(QStringLiteral("y =")), 1);

    RemoveTrendLine(&chart);
    EXPECT_EQ(chart.plottableCount(), 1);
    EXPECT_EQ(FindTrendLine(&chart), nullptr);
    EXPECT_TRUE(Title(chart).contains(QStringLiteral("y = 2.1500x"))); // the title is not restored
}

TEST_F(ChartTest, CollectionStopsAtTheFirstSeriesOffTheLeftAxis)
{
    chart.yAxis2->setVisible(true);
    AddSeries(chart, {{0, 1}, {1, 3}, {2, 5}});
    AddSeries(chart, {{10, 0}, {11, 100}}, chart.yAxis2);
    AddSeries(chart, {{20, -50}, {21, 90}});
    // The right-axis series at index 1 ends the collection, so the series after it is left out
    // although it is on the left axis. Series 0 alone gives y = 2x + 1.
    AddTrendLine(&chart);
    EXPECT_TRUE(Title(chart).contains(QStringLiteral("y = 2.0000x + 1.0000")));
    // Without the right-axis series, the later left-axis series counts.
    chart.removePlottable(1);
    // Both left-axis series now stand next to each other, and their five points together give a
    // slope of about 1.03.
    AddTrendLine(&chart);
    EXPECT_FALSE(Title(chart).contains(QStringLiteral("y = 2.0000x + 1.0000")));
}

TEST_F(ChartTest, NothingToFitOrRemove)
{
    AddTrendLine(&chart); // no series
    EXPECT_EQ(chart.plottableCount(), 0);
    QCPGraph *onlyTrend = AddSeries(chart, {{0, 0}, {1, 1}});
    // The tag is what marks a trend line, yet the series at index 0 is data even when it carries
    // the tag; removing it would lose the user's points.
    onlyTrend->setProperty("Tag", TrendLineTag);
    RemoveTrendLine(&chart); // series 0 is never taken for the trend line
    EXPECT_EQ(chart.plottableCount(), 1);
    // Clearing differs from removing the trend line in that it takes series 0 too.
    ClearChartSeries(&chart);
    EXPECT_EQ(chart.plottableCount(), 0);
    AddSeries(chart, {});
    AddTrendLine(&chart); // no points: a trend series but no line and no equation
    EXPECT_EQ(chart.plottableCount(), 2);
    EXPECT_EQ(FindTrendLine(&chart)->dataCount(), 0);
    EXPECT_EQ(Title(chart), QStringLiteral("Conductivity\nsecond line"));
}

TEST_F(ChartTest, FitAxesGivesEqualScaleAndHoldsTheData)
{
    struct Case {
        std::vector<Pt> points;
    } cases[] = {
        {{{0, 0}, {10, 10}, {3, 7}}},
        {{{0, 0}, {100, 10}}},
        {{{-5, 200}, {5, 260}}},
    };
    for (const Case &c : cases) {
        ClearChartSeries(&chart);
        AddSeries(chart, c.points);
        FitChartAxes(&chart, 0.05f);
        // The replot runs the layout, which settles the size of the axis rectangle read below.
        chart.replot();
        // Measured over the axis rectangle, since labels and title take part of the chart's own
        // 500 by 300 pixels.
        const double unitX = chart.xAxis->range().size() / chart.xAxis->axisRect()->width();
        const double unitY = chart.yAxis->range().size() / chart.yAxis->axisRect()->height();
        // Comparing the ratio with 1 keeps the tolerance relative, whatever the size of the data's
        // units.
        EXPECT_NEAR(unitX / unitY, 1.0, 1e-9);
        for (const Pt &p : c.points) {
            EXPECT_TRUE(chart.xAxis->range().contains(p.x));
            EXPECT_TRUE(chart.yAxis->range().contains(p.y));
        }
    }
    ClearChartSeries(&chart);
    // A known range that the empty chart's fit has to leave untouched.
    chart.xAxis->setRange(1, 2);
    FitChartAxes(&chart, 0); // no points: the axes stay
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 1);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, 2);
}
