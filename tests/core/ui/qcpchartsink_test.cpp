// The chart-filling interface on a QCustomPlot chart, without showing it.

#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "core/ui/qcpchartsink.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<double, double>> Points(QCPCurve *curve)
{
    std::vector<std::pair<double, double>> points;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
        points.emplace_back(it->key, it->value);
    return points;
}

} // namespace

TEST(QcpChartSink, ColouredPointsMakeJoinedPiecesOnTheirAxes)
{
    QCustomPlot chart;
    QcpChartSink sink(&chart);
    sink.SetTitle("old");
    sink.AddLineSeries({"old", 1, SeriesAxis::Left});
    sink.ClearSeries();
    EXPECT_EQ(chart.plottableCount(), 0);

    const int steps = sink.AddLineSeries({"Model", 2, SeriesAxis::Left});
    // A step plot runs back along x: its points keep their order.
    sink.AddPoint(steps, 10, 0, 0x0000FF);
    sink.AddPoint(steps, 10, 5, 0x0000FF);
    sink.AddPoint(steps, 5, 5, 0x00FF00);
    sink.AddPoint(steps, 5, 20, 0x00FF00);
    const int right = sink.AddLineSeries({"Grid", 3, SeriesAxis::Right});
    sink.AddPoint(right, 1, 7, ChartSink::SeriesColour);
    sink.SetTitle("101");
    sink.Repaint();

    ASSERT_EQ(chart.plottableCount(), 3);
    auto *first = qobject_cast<QCPCurve *>(chart.plottable(0));
    auto *second = qobject_cast<QCPCurve *>(chart.plottable(1));
    auto *grid = qobject_cast<QCPCurve *>(chart.plottable(2));
    ASSERT_TRUE(first && second && grid);
    EXPECT_EQ(Points(first), (std::vector<std::pair<double, double>>{{10, 0}, {10, 5}}));
    // The second colour's piece starts where the first ended.
    EXPECT_EQ(Points(second), (std::vector<std::pair<double, double>>{{10, 5}, {5, 5}, {5, 20}}));
    EXPECT_EQ(first->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(second->pen().color(), QColor(0, 255, 0));
    EXPECT_EQ(first->pen().width(), 2);
    EXPECT_EQ(first->name(), QStringLiteral("Model"));
    EXPECT_EQ(grid->valueAxis(), chart.yAxis2);
    EXPECT_TRUE(chart.yAxis2->visible());
    EXPECT_EQ(grid->pen().width(), 3);
    EXPECT_EQ(ChartTitle(&chart, false)->text(), QStringLiteral("101"));
    // The axes were fitted to the points.
    EXPECT_LE(chart.xAxis->range().lower, 5);
    EXPECT_GE(chart.yAxis->range().upper, 20);

    // Emptying a series leaves one piece without points.
    sink.ClearPoints(steps);
    ASSERT_EQ(chart.plottableCount(), 2);
    EXPECT_TRUE(Points(first).empty());
}
