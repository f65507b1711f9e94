// Points in colours of their own on a chart: where they are drawn, which one a click finds, the chart
// tools' dialogs and number patterns.

#include "core/ui/chartproperties.h"
#include "core/ui/charttools.h"
#include "core/ui/chartutils.h"
#include "core/ui/colouredpoints.h"
#include "tests/support/scriptedinteraction.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

struct PointChart {
    QCustomPlot chart;
    ColouredPoints *points;
    PointChart() : points(new ColouredPoints(chart.xAxis, chart.yAxis))
    {
        chart.resize(400, 300);
        chart.xAxis->setRange(0, 100);
        chart.yAxis->setRange(0, 100);
        chart.replot();
    }
    QImage Picture() { return chart.toPixmap().toImage(); }
    QPoint Pixel(double x, double y)
    {
        // The pixel whose square holds the point, as the points are drawn.
        return QPoint(static_cast<int>(std::floor(chart.xAxis->coordToPixel(x))),
                      static_cast<int>(std::floor(chart.yAxis->coordToPixel(y))));
    }
};

} // namespace

TEST(ColouredPoints, EachPointIsDrawnInItsColourAndShape)
{
    PointChart c;
    c.points->SetPoints({20, 50, 80, 1e300, -1e300}, {20, 50, 80, 5, 5}, {0, 1, 7, 0, 1},
                        {QColor(Qt::red), QColor(Qt::blue)});
    c.points->SetPointSize(6, 6);
    c.chart.replot();
    QImage picture = c.Picture();
    EXPECT_EQ(picture.pixelColor(c.Pixel(20, 20)), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(c.Pixel(50, 50)), QColor(Qt::blue));
    // An index beyond the palette is black.
    EXPECT_EQ(picture.pixelColor(c.Pixel(80, 80)), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(c.Pixel(35, 35)), QColor(Qt::white));
    // Half transparent: red over white.
    c.points->SetTransparency(50);
    c.chart.replot();
    picture = c.Picture();
    const QColor mixed = picture.pixelColor(c.Pixel(20, 20));
    EXPECT_EQ(mixed.red(), 255);
    EXPECT_NEAR(mixed.green(), 128, 2);
    // "Nothing" draws nothing; a small dot is one pixel.
    c.points->SetShape(ColouredPoints::Nothing);
    c.chart.replot();
    EXPECT_EQ(c.Picture().pixelColor(c.Pixel(50, 50)), QColor(Qt::white));
    c.points->SetShape(ColouredPoints::SmallDot);
    c.points->SetTransparency(0);
    c.chart.replot();
    picture = c.Picture();
    const QPoint at = c.Pixel(50, 50);
    EXPECT_EQ(picture.pixelColor(at), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(at + QPoint(2, 0)), QColor(Qt::white));
}

TEST(ColouredPoints, AClickFindsThePointOnTop)
{
    PointChart c;
    // Points 0 and 2 lie on one spot: 2 is drawn over 0.
    c.points->SetPoints({10, 60, 10, 90}, {10, 60, 10, 90}, {}, {QColor(Qt::red)});
    c.points->SetPointSize(4, 4);
    c.chart.replot();
    EXPECT_EQ(c.points->PointAt(c.Pixel(10, 10)), 2);
    EXPECT_EQ(c.points->PointAt(c.Pixel(60, 60) + QPoint(3, -3)), 1);
    EXPECT_EQ(c.points->PointAt(c.Pixel(60, 60) + QPoint(6, 0)), -1);
    EXPECT_EQ(c.points->PointAt(c.Pixel(40, 40)), -1);
    // The axes fit to the points.
    c.chart.rescaleAxes();
    EXPECT_EQ(c.chart.xAxis->range(), QCPRange(10, 90));
    EXPECT_EQ(c.chart.yAxis->range(), QCPRange(10, 90));
    c.chart.xAxis->setRange(0, 100);
    c.chart.yAxis->setRange(0, 100);
    // Inverted and logarithmic axes.
    c.chart.xAxis->setRangeReversed(true);
    SetAxisLog(c.chart.yAxis, true);
    c.chart.yAxis->setRange(1, 100);
    c.chart.replot();
    EXPECT_EQ(c.points->PointAt(c.Pixel(90, 90)), 3);
    EXPECT_EQ(c.Picture().pixelColor(c.Pixel(90, 90)), QColor(Qt::red));
}

TEST(ColouredPoints, AMillionPointsAreFoundQuickly)
{
    PointChart c;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(0, 100);
    std::vector<double> x(1000000), y(1000000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = u(random);
        y[i] = u(random);
    }
    x[123456] = 33.3;
    y[123456] = 66.6;
    c.points->SetPoints(x, y, {}, {QColor(Qt::red)});
    c.points->SetPointSize(1, 1);
    c.chart.replot();
    c.points->PointAt(QPointF(0, 0)); // the index is built once
    // The quickest of a few look-ups: a busy machine may hold up one of them, not all.
    double milliseconds = 1e9;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        const int found = c.points->PointAt(c.Pixel(33.3, 66.6));
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_GE(found, 0);
        EXPECT_NEAR(x[static_cast<size_t>(found)], 33.3, 0.5);
        milliseconds = std::min(milliseconds, std::chrono::duration<double, std::milli>(took).count());
    }
    EXPECT_LT(milliseconds, 50.0);
}

TEST(ChartTools, TitleStepPatternPropertiesAndLegend)
{
    ScriptedInteraction ui;
    QCustomPlot chart;
    chart.resize(400, 300);
    QObject window;
    ChartTools tools(&chart, &window);
    ChartTitle(&chart, true)->setText(QStringLiteral("Old"));
    ui.ExpectDialog("input", std::string("New title"));
    tools.Chart1ClickTitle();
    EXPECT_EQ(ChartTitle(&chart, false)->text(), QStringLiteral("New title"));
    ui.ExpectDialog("input", std::nullopt);
    tools.Chart1ClickTitle();
    EXPECT_EQ(ChartTitle(&chart, false)->text(), QStringLiteral("New title"));

    ui.ExpectDialog("input", std::string("2.5"));
    tools.Chart1ClickAxis(chart.xAxis);
    EXPECT_DOUBLE_EQ(AxisStep(chart.xAxis), 2.5);
    ui.ExpectDialog("input", std::string("abc"));
    tools.Chart1ClickAxis(chart.xAxis);
    EXPECT_DOUBLE_EQ(AxisStep(chart.xAxis), 0);

    ui.ExpectDialog("input", std::string("#,##0.###"));
    tools.Chart1DblClick();
    chart.yAxis->setRange(0, 5000);
    chart.replot();
    EXPECT_TRUE(chart.yAxis->tickVectorLabels().contains(QStringLiteral("2,000")));
    EXPECT_EQ(AxisPattern(chart.xAxis), "#,##0.###");

    // "Edit Chart": the dialog shows the chart's properties and gives them back as edited.
    TChartEditor editor;
    ChartProperties p = ReadChartProperties(&chart);
    editor.SetProperties(p);
    EXPECT_EQ(editor.Properties().title, "New title");
    p.xMin = 10;
    p.xMax = 1000;
    p.xLog = true;
    p.yInverted = true;
    p.legend = true;
    p.pattern = "0.0";
    editor.SetProperties(p);
    ApplyChartProperties(&chart, editor.Properties());
    EXPECT_EQ(chart.xAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(chart.xAxis->range(), QCPRange(10, 1000));
    EXPECT_TRUE(chart.yAxis->rangeReversed());
    EXPECT_TRUE(chart.legend->visible());
    EXPECT_EQ(AxisPattern(chart.xAxis), "0.0");
    // A log axis never takes a range through 0; the range stays.
    p.xMin = -5;
    ApplyChartProperties(&chart, p);
    EXPECT_EQ(chart.xAxis->range(), QCPRange(10, 1000));
    tools.ToggleLegend1Click();
    EXPECT_FALSE(chart.legend->visible());
    // "Copy to Clipboard": the chart as a picture.
    QApplication::clipboard()->clear();
    tools.CopytoClipboard1Click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), chart.size());
    EXPECT_TRUE(ui.AllUsed());
}
