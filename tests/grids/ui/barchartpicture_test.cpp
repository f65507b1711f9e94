// The colour bar and the coloured histogram drawn offscreen into PNG files, checked at known pixels.

#include "grids/colourlut.h"
#include "grids/gridhistogram.h"
#include "grids/ui/barchartview.h"
#include "tests/support/keptfiles.h"

#include <QImage>
#include <QString>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Renders the view, writes it as a PNG kept from the run and reads it back, so the checks see the file.
QImage RenderToPng(BarChartView &view, const QString &name)
{
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    const QString path = QString::fromStdString(KeptPath("BarChartPicture", name.toStdString()));
    EXPECT_TRUE(image.save(path, "PNG"));
    QImage back(path);
    EXPECT_FALSE(back.isNull());
    return back.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(BarChartPicture, ColourBarShowsFirstAndLastColourAndMarker)
{
    COLOURS pseudo(0, false);
    pseudo.SetRange(0, 100);
    pseudo.Name = "Ohm.m";
    BarChartView view;
    view.resize(90, 320);
    pseudo.DrawColourBar(view.Chart(), 25);
    const QImage image = RenderToPng(view, QStringLiteral("colourbar.png"));

    const QRect plot = view.PlotArea();
    const int x = plot.center().x();
    // The bottom row is the low end of the range: the table's first colour. The top row lies just
    // below the high end, where the last bars take entry 254 (entry 255 is reached only at the maximum).
    EXPECT_EQ(image.pixel(x, plot.bottom()), ToQColor(pseudo.Entries[0]).rgb());
    EXPECT_EQ(image.pixel(x, plot.top()), ToQColor(pseudo.Entries[254]).rgb());
    // The marker is a black bar a quarter of the way up.
    const int markerRow = plot.bottom() + 1 - plot.height() / 4;
    EXPECT_EQ(image.pixel(x, markerRow), qRgb(0, 0, 0));
    // Halfway up the bar shows the colour of the middle value.
    EXPECT_EQ(image.pixel(x, plot.bottom() - plot.height() / 2),
              ToQColor(pseudo.ColourForValue(50, false)).rgb());
    // Right of the bar is the axis, not bar colour.
    EXPECT_NE(image.pixel(plot.right() + 8, plot.top() + plot.height() / 3),
              ToQColor(pseudo.ColourForValue(66, false)).rgb());
}

TEST(BarChartPicture, ColouredHistogramShowsBarsAndAnEmptyStretch)
{
    GridHistogram h;
    h.Min = -50;
    h.Max = 50;
    for (int i = 0; i < 4096; ++i)
        h.Counts[static_cast<size_t>(i)] = (i >= 1024 && i < 2048) ? 0 : 100 + i % 7;
    COLOURS rainbow(2, false);
    BarChartView view;
    view.resize(640, 240);
    h.PlotColoured(view.Chart(), rainbow);
    const QImage image = RenderToPng(view, QStringLiteral("histogram.png"));

    const QRect plot = view.PlotArea();
    auto column = [&](double value) {
        return plot.left() + static_cast<int>((value - h.Min) / (h.Max - h.Min) * plot.width());
    };
    const int nearBase = plot.bottom() - 3;
    // Bins 1024-2047 (values -25 to 0) are empty: background above the base line.
    EXPECT_EQ(image.pixel(column(-12.5), nearBase), qRgb(255, 255, 255));
    // A filled bin carries the colour of its value on the histogram's range.
    rainbow.SetRange(-50, 50);
    const int x = column(30);
    const double binValue = h.Min + (x - plot.left() + 0.5) / plot.width() * (h.Max - h.Min);
    const QRgb seen = image.pixel(x, nearBase);
    EXPECT_EQ(seen, ToQColor(rainbow.ColourForValue(static_cast<float>(binValue), false)).rgb());
    EXPECT_NE(seen, qRgb(255, 255, 255));
    // The bars reach the top of the left axis (their largest count) and not above it.
    EXPECT_NE(image.pixel(x, plot.top() + 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(x, plot.top() - 2), qRgb(255, 255, 255));
}

TEST(BarChartPicture, UnsetOrBrokenRangesDrawNoBars)
{
    // A histogram whose range was never set, one with a range that is not a number, and a colour bar
    // with a marker far outside its range: the axes are drawn, the bars and the marker are not.
    GridHistogram unset;
    unset.Counts.fill(3);
    GridHistogram broken = unset;
    broken.Min = std::nanf("");
    broken.Max = 1;
    COLOURS grey(4, false);
    for (GridHistogram *h : {&unset, &broken}) {
        BarChartView view;
        view.resize(300, 200);
        h->PlotColoured(view.Chart(), grey);
        QImage image(view.size(), QImage::Format_RGB32);
        view.render(&image);
        const QRect plot = view.PlotArea();
        EXPECT_EQ(image.pixel(plot.center()), qRgb(255, 255, 255));
    }
    grey.SetRange(0, 1);
    BarChartView bar;
    bar.resize(80, 200);
    grey.DrawColourBar(bar.Chart(), 1e30f);
    QImage image(bar.size(), QImage::Format_RGB32);
    bar.render(&image);
    EXPECT_NE(image.pixel(bar.PlotArea().center()), qRgb(0, 0, 0));
}
