// Charts drawn from filled chart records, refilled as the review windows refill them: the graphs follow
// the new points, titles and legend, a series switched off through the legend stays off and greyed,
// and the automatic axis spans what rescaling the shown graphs would give.

#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/chartutils.h"
#include "core/ui/chartview.h"
#include "model/chartdata.h"

#include <QPicture>

#include <gtest/gtest.h>

#include <cmath>

namespace {

ChartData TwoLines(double shift)
{
    ChartData d;
    d.AddSeries("first", 0x0000FF);
    d.AddSeries("second", 0x00FF00);
    for (int i = 0; i < 5; ++i) {
        d.Series[0].Add(i, 2 * i + shift);
        d.Series[1].Add(i, -i + shift);
    }
    return d;
}

QStringList LegendNames(const QCustomPlot &plot)
{
    QStringList names;
    for (int i = 0; i < plot.legend->itemCount(); ++i)
        if (auto *entry = qobject_cast<QCPPlottableLegendItem *>(plot.legend->item(i)))
            names << entry->plottable()->name();
    return names;
}

// The left axis as rescaling the shown graphs makes it.
QCPRange RescaledLeft(QCustomPlot &plot)
{
    const QCPRange shown = plot.yAxis->range();
    plot.yAxis->rescale(true);
    const QCPRange rescaled = plot.yAxis->range();
    plot.yAxis->setRange(shown);
    return rescaled;
}

} // namespace

TEST(ChartView, RefillsFollowTheDataAndKeepASwitchedOffSeriesOff)
{
    QCustomPlot plot;
    EnableLegendSwitching(&plot);
    ShowChartData(TwoLines(0), &plot);
    ASSERT_EQ(plot.graphCount(), 2);
    QCPGraph *first = plot.graph(0);
    Q_EMIT plot.legendClick(plot.legend, plot.legend->itemWithPlottable(plot.graph(1)), nullptr);
    ASSERT_TRUE(SeriesSwitchedOff(&plot, 1));

    // A refill with new points, a new title and a point that cannot be drawn.
    ChartData next = TwoLines(10);
    next.Series[0].Title = "renamed";
    next.Series[0].Y[3] = std::nan("");
    ShowChartData(next, &plot);
    ASSERT_EQ(plot.graphCount(), 2);
    EXPECT_EQ(plot.graph(0), first) << "the same series refill their graphs";
    EXPECT_EQ(plot.graph(0)->dataCount(), 4);
    EXPECT_DOUBLE_EQ(plot.graph(0)->data()->at(2)->value, 14);
    EXPECT_EQ(LegendNames(plot), (QStringList{QStringLiteral("renamed"), QStringLiteral("second")}));
    EXPECT_FALSE(plot.graph(1)->visible());
    EXPECT_EQ(plot.legend->itemWithPlottable(plot.graph(1))->textColor(), QColor(Qt::gray));
    EXPECT_EQ(plot.legend->itemWithPlottable(plot.graph(0))->textColor(), plot.legend->textColor());
    // The switched-off series takes no part in the range: the first series' 10 to 18 alone.
    EXPECT_DOUBLE_EQ(plot.yAxis->range().lower, 10);
    EXPECT_DOUBLE_EQ(plot.yAxis->range().upper, 18);
    const QCPRange rescaled = RescaledLeft(plot);
    EXPECT_EQ(plot.yAxis->range(), rescaled);
}

TEST(ChartView, RefillsWithOtherSeriesRemakeTheGraphsLegendAndPointGroups)
{
    struct Case {
        const char *name;
        bool pointers;
        bool secondInLegend;
        bool thirdOnRight;
        bool colouredPoint;
        QStringList legend;
        int graphs;
    };
    const QString first = QStringLiteral("first"), second = QStringLiteral("second"),
                  third = QStringLiteral("third");
    const Case cases[] = {
        {"the same two lines", false, true, false, false, {first, second}, 2},
        {"second out of the legend", false, false, false, false, {first}, 2},
        {"a third on the right axis", false, true, true, false, {first, second, third}, 3},
        {"a point of its own colour", true, true, false, true, {first, second}, 3},
        {"circles on every point", true, true, false, false, {first, second}, 2},
        {"back to the two lines", false, true, false, false, {first, second}, 2},
    };
    QCustomPlot plot;
    for (const Case &c : cases) {
        ChartData d = TwoLines(1);
        d.Series[1].InLegend = c.secondInLegend;
        if (c.thirdOnRight) {
            ChartSeries &s = d.AddSeries("third", 0xFF0000);
            s.Axis = ChartAxisSide::Right;
            s.Add(0, 100);
            s.Add(1, 300);
        }
        if (c.colouredPoint) {
            d.Series[0].PointColours.assign(d.Series[0].X.size(), SeriesColour);
            d.Series[0].PointColours[2] = 0xFF;
        }
        ShowChartData(d, &plot, ChartLook{c.pointers, 6});
        EXPECT_EQ(plot.graphCount(), c.graphs) << c.name;
        EXPECT_EQ(LegendNames(plot), c.legend) << c.name;
        EXPECT_EQ(plot.yAxis2->visible(), c.thirdOnRight) << c.name;
        if (c.thirdOnRight) {
            EXPECT_EQ(plot.graph(2)->valueAxis(), plot.yAxis2) << c.name;
            EXPECT_DOUBLE_EQ(plot.yAxis2->range().upper, 300) << c.name;
        }
        // A point of its own colour is a disc over the line; without one the line carries circles.
        const QCPScatterStyle::ScatterShape lineShape = plot.graph(0)->scatterStyle().shape();
        if (c.colouredPoint) {
            EXPECT_EQ(lineShape, QCPScatterStyle::ssNone) << c.name;
            EXPECT_EQ(plot.graph(1)->scatterStyle().shape(), QCPScatterStyle::ssDisc) << c.name;
            EXPECT_EQ(plot.graph(1)->dataCount(), 1) << c.name;
            EXPECT_EQ(plot.graph(1)->lineStyle(), QCPGraph::lsNone) << c.name;
        } else {
            EXPECT_EQ(lineShape, c.pointers ? QCPScatterStyle::ssCircle : QCPScatterStyle::ssNone) << c.name;
        }
        EXPECT_EQ(plot.yAxis->range(), RescaledLeft(plot)) << c.name;
    }
}

// A review chart is often a few hundred pixels wide, and station numbers are six digits: the labels of
// the bottom axis must not run into each other, and a wide chart still gets its ticks.
TEST(StationAxis, LabelsStayApartAtEveryWidth)
{
    struct Case {
        int width;
        int atLeastTicks;
    };
    for (const Case c : {Case{220, 2}, Case{300, 2}, Case{600, 2}, Case{1400, 4}}) {
        QCustomPlot plot;
        plot.resize(c.width, 200);
        plot.setViewport(QRect(0, 0, c.width, 200)); // what a shown chart gets from its resize
        QFont font = plot.xAxis->tickLabelFont();
        font.setPixelSize(14); // as large as a desktop's labels, whatever font the test platform has
        plot.xAxis->setTickLabelFont(font);
        FitTicksToRoom(&plot);
        plot.xAxis->setRange(500050, 505950);
        plot.replot();
        const QVector<double> ticks = plot.xAxis->tickVector();
        const QVector<QString> labels = plot.xAxis->tickVectorLabels();
        ASSERT_GE(ticks.size(), c.atLeastTicks) << c.width;
        const QFontMetrics metrics(plot.xAxis->tickLabelFont());
        for (int k = 1; k < ticks.size(); ++k) {
            const double gap = plot.xAxis->coordToPixel(ticks[k]) - plot.xAxis->coordToPixel(ticks[k - 1]);
            const int room =
                (metrics.horizontalAdvance(labels[k]) + metrics.horizontalAdvance(labels[k - 1])) / 2;
            EXPECT_GT(gap, room) << c.width << " px: " << labels[k - 1].toStdString() << " and "
                                 << labels[k].toStdString();
        }
    }
}

// A profile panel's title names the component and the style and is wider than a narrow chart: it is
// broken into lines that fit, shown whole again when the chart widens, and a new title set between
// redraws replaces the old one.
TEST(ChartTitle, BrokenToFitTheWidth)
{
    const QString title = QStringLiteral("OBSERVED DATA: Component: Default - Log/Linear");
    QCustomPlot plot;
    QFont font = plot.font();
    font.setPixelSize(14);
    ChartTitle(&plot, true)->setFont(font);
    ChartTitle(&plot, true)->setText(title);
    KeepTitleWithinWidth(&plot);
    const QFontMetrics metrics(font);
    for (const int width : {220, 300, 1400, 250}) {
        plot.resize(width, 200);
        plot.setViewport(QRect(0, 0, width, 200));
        plot.replot();
        const QString shown = ChartTitle(&plot, false)->text();
        EXPECT_EQ(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')), title) << width;
        EXPECT_EQ(shown.contains(QLatin1Char('\n')), metrics.horizontalAdvance(title) > width - 10) << width;
        for (const QString &line : shown.split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line), width - 10) << width << ": " << line.toStdString();
    }
    ChartTitle(&plot, false)->setText(QStringLiteral("MODEL DATA"));
    plot.replot();
    EXPECT_EQ(ChartTitle(&plot, false)->text(), QStringLiteral("MODEL DATA"));

    EXPECT_EQ(BreakTitle(QStringLiteral("Unbreakable"), metrics, 5), QStringLiteral("Unbreakable"));
    EXPECT_EQ(BreakTitle(QStringLiteral("a b"), metrics, 1), QStringLiteral("a\nb"));
}

// A chart printed into a slot wider than its window's takes its title and station ticks for the slot's
// width, and for its own again afterwards; a chart that keeps neither is left as it is.
TEST(ChartTitle, FittedToAPrintedWidthAndBack)
{
    const QString title = QStringLiteral("OBSERVED DATA: Component: Default - Log/Linear");
    QCustomPlot plot;
    plot.resize(150, 200);
    plot.setViewport(QRect(0, 0, 150, 200));
    ChartTitle(&plot, true)->setText(title);
    KeepTitleWithinWidth(&plot);
    FitTicksToRoom(&plot);
    plot.xAxis->setRange(500050, 505950);
    plot.replot();
    ASSERT_TRUE(ChartTitle(&plot, false)->text().contains(QLatin1Char('\n')));
    const qsizetype narrow = plot.xAxis->tickVector().size();
    FitChartToWidth(&plot, 4000);
    EXPECT_EQ(ChartTitle(&plot, false)->text(), title);
    // The ticks fit the room at each layout, the slot's too.
    QPicture picture;
    {
        QCPPainter recorder(&picture);
        plot.toPainter(&recorder, 4000, 200);
    }
    EXPECT_GE(plot.xAxis->tickVector().size(), 5);
    FitChartToWidth(&plot, plot.viewport().width());
    plot.replot();
    EXPECT_TRUE(ChartTitle(&plot, false)->text().contains(QLatin1Char('\n')));
    EXPECT_EQ(plot.xAxis->tickVector().size(), narrow);
    EXPECT_LT(narrow, 5);

    QCustomPlot plain;
    ChartTitle(&plain, true)->setText(title);
    plain.xAxis->ticker()->setTickCount(3);
    FitChartToWidth(&plain, 20);
    EXPECT_EQ(ChartTitle(&plain, false)->text(), title);
    EXPECT_EQ(plain.xAxis->ticker()->tickCount(), 3);
}
