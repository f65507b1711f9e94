// A chart's tick labels stand apart and inside the chart at whatever size it is drawn: its window's, a
// strip of a printed sheet a few lines high, a wide page.

#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "tests/support/drawnpage.h"
#include "tests/support/ui/textroom.h"

#include <QFont>
#include <QPicture>
#include <QRect>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

int LabelCount(const QCPAxis &axis)
{
    int count = 0;
    for (const QString &label : axis.tickVectorLabels())
        count += label.trimmed().isEmpty() ? 0 : 1;
    return count;
}

} // namespace

// A strip's linear axis (its fewest ticks still bring two labels), a log axis labelled at each decade by
// a text ticker with blank ticks between, and stations along the bottom; each drawn into a picture at
// the sizes of the sheet's strips and of a wide page. The window's own chart shows all its labels again
// afterwards.
TEST(ChartTicks, LabelsStandApartAtEverySizeTheChartIsDrawnAt)
{
    enum class Axis { Linear, LogDecades, Stations };
    const struct {
        const char *name;
        Axis axis;
    } axes[] = {{"linear 0 - 7", Axis::Linear},
                {"decades 100 - 1000000", Axis::LogDecades},
                {"stations", Axis::Stations}};
    const struct {
        int width, height;
    } sizes[] = {{400, 300}, {400, 60}, {400, 40}, {400, 25}, {120, 200}, {80, 200}, {1500, 60}};
    for (const auto &[name, kind] : axes) {
        SCOPED_TRACE(name);
        QCustomPlot plot;
        plot.resize(400, 300);
        plot.setViewport(QRect(0, 0, 400, 300));
        for (QCPAxis *axis : {plot.xAxis, plot.yAxis}) {
            QFont font = axis->tickLabelFont();
            font.setPixelSize(14); // as large as a desktop's labels, whatever font the test platform has
            axis->setTickLabelFont(font);
        }
        FitTicksToRoom(&plot);
        QCPAxis *axis = kind == Axis::Stations ? plot.xAxis : plot.yAxis;
        if (kind == Axis::Linear) {
            axis->setRange(0, 7);
        } else if (kind == Axis::LogDecades) {
            axis->setScaleType(QCPAxis::stLogarithmic);
            axis->setRange(100, 1000000);
            QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
            for (double decade = 100; decade <= 1000000; decade *= 10) {
                ticker->addTick(decade, QString::number(decade, 'f', 0));
                for (int k = 2; k < 10 && decade < 1000000; ++k)
                    ticker->addTick(decade * k, QStringLiteral(" "));
            }
            axis->setTicker(ticker);
        } else {
            axis->setRange(500050, 505950);
        }
        plot.replot();
        const int onScreen = LabelCount(*axis);
        ASSERT_GE(onScreen, 2);
        for (const auto &[width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            int drawn = 0;
            int labels = 0;
            const std::vector<std::string> cut = TickLabelsCutAsDrawn(
                {&plot},
                [&, w = width, h = height] {
                    QPicture picture;
                    QCPPainter recorder(&picture);
                    plot.toPainter(&recorder, w, h);
                    labels = LabelCount(*axis);
                },
                &drawn);
            EXPECT_EQ(Lines(cut), "");
            EXPECT_EQ(drawn, 1);
            EXPECT_GE(labels, 1) << "a chart drawn with no label on its axis";
        }
        plot.replot();
        EXPECT_EQ(LabelCount(*axis), onScreen)
            << "the window's chart lost labels to a drawing at another size";
    }
}

// The eastings along the bottom of a strip start at its left end, where the lowest label of the magnetic
// field stands beside the axis: in a strip a few lines high the two meet in the corner. As drawn, every
// label of both axes stands apart from every other, and each axis keeps labels.
TEST(ChartTicks, TheLabelsOfTwoAxesStandApartInTheirCorner)
{
    QCustomPlot plot;
    plot.resize(400, 300);
    for (QCPAxis *axis : {plot.xAxis, plot.yAxis, plot.yAxis2}) {
        QFont font = axis->tickLabelFont();
        font.setPixelSize(14);
        axis->setTickLabelFont(font);
    }
    plot.yAxis2->setVisible(true);
    FitTicksToRoom(&plot);
    plot.xAxis->setRange(500000, 505980);
    plot.yAxis->setRange(56950, 57100);
    plot.yAxis2->setRange(56950, 57100);
    const struct {
        int width, height;
    } sizes[] = {{745, 57}, {745, 80}, {1000, 60}, {400, 45}, {1500, 120}};
    for (const auto &[width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        DrawnPage page(QSize(width, height), 96);
        {
            QCPPainter painter(&page);
            plot.toPainter(&painter, width, height);
        }
        EXPECT_EQ(Lines(TextsNotWhole(page, QRectF(0, 0, width, height))), "");
        int eastings = 0, fields = 0;
        for (const DrawnPage::Text &text : page.Texts())
            (text.text.startsWith(QStringLiteral("50")) ? eastings : fields) += 1;
        EXPECT_GE(eastings, 1);
        EXPECT_GE(fields, 1);
    }
}
