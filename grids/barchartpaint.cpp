/*
 * Paints a colour bar or a histogram one pixel row or column at a time, with a title and labelled
 * axes. PaintBarChart has BarChartPlotArea take the margins off the area, fills the bars inside
 * what is left, then draws the axes. Margins and axes both get their labels from NiceTicks and
 * TickText, so the room kept matches the text drawn. The spacing of the bars is read from the
 * first two alone, so they must be evenly spaced, and fewer than two bars paint none.
 */
#include "grids/barchartpaint.h"

#include "core/myutils_colour.h"

#include "platform/uitext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Pixels; the margins in BarChartPlotArea and the ticks in PaintValueAxis both use these, so
// labels stay inside the area.
constexpr int kTick = 4;
constexpr int kGap = 2;

// Round tick values (1, 2 or 5 times a power of ten) inside lo..hi, at most about count of them.
std::vector<double> NiceTicks(double lo, double hi, int count)
{
    std::vector<double> ticks;
    if (lo > hi)
        std::swap(lo, hi);
    const double span = hi - lo;
    // Written as a negation so that a NaN span is refused along with an empty one; callers then
    // simply get no ticks.
    if (!(span > 0) || !std::isfinite(span) || count < 1)
        return ticks;
    // The step is the first of 1, 2, 5 or 10 powers that reaches the raw spacing: 0 to 100 with
    // count 5 gives raw 20, power 10 and step 20, hence six ticks from 0 to 100.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw)
            break;
    }
    // Counted from the first multiple, so that values far from zero cannot stall the steps.
    const double first = std::ceil(lo / step);
    for (int i = 0; i <= 2 * count + 1; ++i) {
        // The small tolerance keeps a tick that rounding pushes just past hi: for 0 to 0.3 the
        // step is 0.1, and 3 * 0.1 comes out slightly above 0.3.
        const double t = (first + i) * step;
        if (t > hi + step * 1e-9)
            break;
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    }
    return ticks;
}

QString TickText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return ToUi(text);
}

int LabelWidth(const QFontMetrics &metrics, double lo, double hi)
{
    // The count of 5 must match the one in PaintValueAxis, or the margin is measured for other
    // labels than those painted.
    int width = 0;
    for (double t : NiceTicks(lo, hi, 5))
        width = std::max(width, metrics.horizontalAdvance(TickText(t)));
    return width;
}

// Pixel position of a value on an axis that runs from lo at pixel a to hi at pixel b.
double ToPixel(double v, double lo, double hi, double a, double b)
{
    return a + (v - lo) / (hi - lo) * (b - a);
}

// The bar whose span holds the value, for evenly spaced bars starting at first with the given step;
// -1 outside the bars.
long BarAt(double v, double first, double step, long count)
{
    // With first 10 and step 5, the value 17 gives bar 1, which spans 15 up to but not including
    // 20. The range is tested while k is still a double, because converting NaN or a huge value to
    // long is undefined.
    const double k = std::floor((v - first) / step);
    if (!(k >= 0 && k < static_cast<double>(count)))
        return -1;
    return static_cast<long>(k);
}

// Bar spacing and ranges that can be drawn: finite, and not empty.
bool Drawable(double step, double lo, double hi)
{
    return std::isfinite(step) && step != 0 && std::isfinite(lo) && std::isfinite(hi) && hi != lo;
}

void PaintColourBar(QPainter &painter, const QRect &plot, const BarChart &chart)
{
    const auto &bars = chart.bars;
    const double lo = chart.right.min, hi = chart.right.max;
    const long n = static_cast<long>(bars.size());
    // One bar has no spacing; the zero step fails Drawable, which also keeps bars[0] from being
    // read when there are no bars.
    const double step = n > 1 ? (bars[1].y - bars[0].y) : 0;
    if (Drawable(step, lo, hi)) {
        for (int row = plot.top(); row <= plot.bottom(); ++row) {
            // Rows count down from the top; the axis runs up from lo at the bottom.
            const double v = lo + (plot.bottom() + 1 - (row + 0.5)) / plot.height() * (hi - lo);
            const long k = BarAt(v, bars[0].y, step, n);
            if (k < 0)
                continue;
            painter.fillRect(plot.left(), row, plot.width(), 1,
                             ToQColor(bars[static_cast<size_t>(k)].colour));
        }
    }
    // The marker needs only a usable axis, so a dummy step of 1 is passed and it can appear even
    // when no bars do.
    if (chart.marker && Drawable(1, lo, hi) && chart.marker->y >= std::min(lo, hi) &&
        chart.marker->y <= std::max(lo, hi)) {
        const double y = ToPixel(chart.marker->y, lo, hi, plot.bottom() + 1, plot.top());
        // The marker is as thick as one bar, but at least 2 pixels so that it stays visible, and
        // never more than the plot height.
        const double thick =
            std::min<double>(plot.height(), std::max(2.0, std::abs(step / (hi - lo) * plot.height())));
        const int top = static_cast<int>(std::floor(y - thick / 2));
        painter.fillRect(QRect(plot.left(), top, plot.width(), static_cast<int>(std::ceil(thick))),
                         ToQColor(chart.marker->colour));
    }
}

void PaintHistogram(QPainter &painter, const QRect &plot, const BarChart &chart, const QColor &seriesColour)
{
    const auto &bars = chart.bars;
    const double lo = chart.bottom.min, hi = chart.bottom.max;
    const double top = chart.left.max;
    const long n = static_cast<long>(bars.size());
    const double step = n > 1 ? (bars[1].x - bars[0].x) : 0;
    if (!Drawable(step, lo, hi) || !(top > 0) || !std::isfinite(top))
        return;
    // Several bars share a pixel column when the chart is narrower than the bin count: the column shows
    // the tallest of them, so peaks never disappear.
    for (int col = plot.left(); col <= plot.right(); ++col) {
        // Each column covers the values v0 to v1. With an axis of 0 to 100 over 50 pixels and bars
        // of width 1 from 0, column 0 covers 0 to 2 and takes bars 0 and 1; the ceil minus 1
        // leaves out bar 2, which only starts at the right edge.
        const double v0 = lo + (col - plot.left()) / static_cast<double>(plot.width()) * (hi - lo);
        const double v1 = lo + (col + 1 - plot.left()) / static_cast<double>(plot.width()) * (hi - lo);
        const double a = std::floor((std::min(v0, v1) - bars[0].x) / step);
        const double b = std::ceil((std::max(v0, v1) - bars[0].x) / step) - 1;
        if (!(b >= 0 && a <= static_cast<double>(n - 1)))
            continue;
        // Clamped as doubles before the conversion, so that indexes stay inside the bars.
        const long k0 = static_cast<long>(std::max(a, 0.0));
        const long k1 = static_cast<long>(std::min(b, static_cast<double>(n - 1)));
        long best = -1;
        for (long k = k0; k <= k1; ++k)
            if (best < 0 || bars[static_cast<size_t>(k)].y > bars[static_cast<size_t>(best)].y)
                best = k;
        if (best < 0 || !(bars[static_cast<size_t>(best)].y > 0))
            continue;
        const ChartBar &bar = bars[static_cast<size_t>(best)];
        // A bar above the axis maximum is cut at the top of the plot; with top 40 and a plot 100
        // pixels high, a bar of 10 is 25 pixels high.
        const int height = static_cast<int>(std::lround(std::min(1.0, bar.y / top) * plot.height()));
        painter.fillRect(col, plot.bottom() + 1 - height, 1, height,
                         chart.seriesColour ? seriesColour : ToQColor(bar.colour));
    }
}

void PaintValueAxis(QPainter &painter, const QRect &plot, double lo, double hi, Qt::Orientation orientation,
                    bool rightSide)
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(Qt::black);
    for (double t : NiceTicks(lo, hi, 5)) {
        const QString text = TickText(t);
        if (orientation == Qt::Vertical) {
            // QRect::bottom() is the last row inside, so bottom() + 1 is the outer edge where lo
            // lies. If lo exceeds hi the axis simply runs the other way, since NiceTicks swaps
            // only its own copies.
            const int y = static_cast<int>(std::lround(ToPixel(t, lo, hi, plot.bottom() + 1, plot.top())));
            const int x = rightSide ? plot.right() + 1 : plot.left() - 1;
            const int dir = rightSide ? 1 : -1;
            painter.drawLine(x, y, x + dir * kTick, y);
            const int w = metrics.horizontalAdvance(text);
            const int tx = rightSide ? x + kTick + kGap : x - kTick - kGap - w;
            painter.drawText(tx, y + metrics.ascent() / 2, text);
        } else {
            const int x = static_cast<int>(std::lround(ToPixel(t, lo, hi, plot.left(), plot.right() + 1)));
            const int y = plot.bottom() + 1;
            painter.drawLine(x, y, x, y + kTick);
            painter.drawText(x - metrics.horizontalAdvance(text) / 2, y + kTick + metrics.ascent(), text);
        }
    }
}

} // namespace

QRect BarChartPlotArea(const QRect &area, const BarChart &chart, const QFontMetrics &metrics)
{
    const int titleHeight = chart.title.empty() ? 0 : metrics.height() + kGap;
    // Labels are centred on their ticks, so half a text height is kept above and below for ticks
    // at the ends of the axis.
    const int half = metrics.height() / 2 + 1;
    if (chart.horizontal) {
        const int labels = LabelWidth(metrics, chart.right.min, chart.right.max) + kTick + 2 * kGap;
        return area.adjusted(kGap, titleHeight + half, -labels, -half);
    }
    const int labels = LabelWidth(metrics, chart.left.min, chart.left.max) + kTick + 2 * kGap;
    const int bottom = metrics.height() + kTick + kGap;
    // The last label of the bottom axis can stick out by half its width.
    const int right = LabelWidth(metrics, chart.bottom.min, chart.bottom.max) / 2 + kGap;
    return area.adjusted(labels, titleHeight + half, -right, -bottom);
}

void PaintBarChart(QPainter &painter, const QRect &area, const BarChart &chart, const QColor &seriesColour)
{
    const QRect plot = BarChartPlotArea(area, chart, painter.fontMetrics());
    // Small areas can leave nothing after the margins; returning before save() keeps save and
    // restore paired.
    if (plot.width() < 1 || plot.height() < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!chart.title.empty()) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(area.left(), area.top(), area.width(), painter.fontMetrics().height()),
                         Qt::AlignHCenter | Qt::AlignTop, ToUi(chart.title));
    }
    if (chart.horizontal) {
        PaintColourBar(painter, plot, chart);
        PaintValueAxis(painter, plot, chart.right.min, chart.right.max, Qt::Vertical, true);
    } else {
        PaintHistogram(painter, plot, chart, seriesColour);
        PaintValueAxis(painter, plot, chart.left.min, chart.left.max, Qt::Vertical, false);
        PaintValueAxis(painter, plot, chart.bottom.min, chart.bottom.max, Qt::Horizontal, false);
        painter.setPen(Qt::black);
        painter.drawLine(plot.left() - 1, plot.bottom() + 1, plot.right() + 1, plot.bottom() + 1);
        painter.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom() + 1);
    }
    painter.restore();
}
