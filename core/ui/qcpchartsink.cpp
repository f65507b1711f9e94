/*
 * Draws numbered series on a QCustomPlot chart, each as one or more curves. AddLineSeries makes
 * the first curve and returns the index that AddPoint and ClearPoints take; AddPoint opens a
 * further curve when the colour changes. The chart owns the curves and series_ holds plain
 * pointers to them, so both must be emptied together. Once points are in, Repaint fits the axes if
 * asked to and redraws.
 */
#include "core/ui/qcpchartsink.h"

#include "core/myutils_colour.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "platform/uitext.h"

#include <array>

namespace {

// Series colours in the order they are handed out, as a chart component gives them.
constexpr std::array<TColor, 6> SeriesColours = {0x0000FF, 0x008000, 0xFF0000, 0x00C0C0, 0x800080, 0x808000};

} // namespace

QcpChartSink::QcpChartSink(QCustomPlot *chart, bool rescale) : chart_(chart), rescale_(rescale) {}

void QcpChartSink::ClearSeries()
{
    // This deletes the curves, so the pointers in series_ are stale until the next line drops
    // them. Indexes handed out earlier end here too.
    chart_->clearPlottables();
    series_.clear();
    chart_->yAxis2->setVisible(false);
}

void QcpChartSink::SetTitle(const std::string &title)
{
    ChartTitle(chart_, true)->setText(ToUi(title));
}

QCPCurve *QcpChartSink::NewCurve(const Series &s, TColor colour, bool titled)
{
    QCPAxis *valueAxis = s.style.axis == SeriesAxis::Right ? chart_->yAxis2 : chart_->yAxis;
    auto *curve = new QCPCurve(chart_->xAxis, valueAxis);
    // The index comes from the address of s, so s must be an element of series_, not a copy.
    // Series 7 takes colour 7 % 6 = 1.
    const size_t index = static_cast<size_t>(&s - series_.data());
    const TColor own = colour == SeriesColour ? SeriesColours[index % SeriesColours.size()] : colour;
    curve->setPen(QPen(ToQColor(own), s.style.penWidth));
    if (titled)
        curve->setName(ToUi(s.style.title));
    else
        curve->removeFromLegend();
    return curve;
}

int QcpChartSink::AddLineSeries(const ChartSeriesStyle &style)
{
    Series &s = series_.emplace_back();
    s.style = style;
    s.pieces.push_back(NewCurve(s, SeriesColour, true));
    // A series on both sides is drawn against the left axis; the right one is only shown, and
    // Repaint gives it the left one's range.
    if (style.axis != SeriesAxis::Left)
        chart_->yAxis2->setVisible(true);
    return static_cast<int>(series_.size()) - 1;
}

void QcpChartSink::ClearPoints(int series)
{
    if (series < 0 || series >= static_cast<int>(series_.size()))
        return;
    Series &s = series_[static_cast<size_t>(series)];
    // The first piece stays because it holds the legend entry.
    for (size_t i = 1; i < s.pieces.size(); ++i)
        chart_->removePlottable(s.pieces[i]);
    s.pieces.resize(1);
    s.pieces.front()->data()->clear();
    // AddPoint may have recoloured this piece for its first point.
    s.pieces.front()->setPen(
        QPen(ToQColor(SeriesColours[static_cast<size_t>(series) % SeriesColours.size()]), s.style.penWidth));
    s.hasPoint = false;
    s.lastColour = SeriesColour;
}

void QcpChartSink::AddPoint(int series, double x, double y, TColor colour)
{
    if (series < 0 || series >= static_cast<int>(series_.size()))
        return;
    Series &s = series_[static_cast<size_t>(series)];
    // The first point recolours the titled curve instead of starting a second one, so the legend
    // shows that colour.
    if (!s.hasPoint) {
        if (colour != SeriesColour)
            s.pieces.front()->setPen(QPen(ToQColor(colour), s.style.penWidth));
    } else if (colour != s.lastColour) {
        // The new piece starts where the last one ended, so the line stays whole.
        s.pieces.push_back(NewCurve(s, colour, false));
        s.pieces.back()->addData(s.lastX, s.lastY);
    }
    s.pieces.back()->addData(x, y);
    s.lastColour = colour;
    s.lastX = x;
    s.lastY = y;
    s.hasPoint = true;
}

void QcpChartSink::Repaint()
{
    if (rescale_) {
        chart_->rescaleAxes(true);
        // A series on both sides shows one scale on both.
        bool both = false;
        for (const Series &s : series_)
            both = both || s.style.axis == SeriesAxis::Both;
        if (both)
            chart_->yAxis2->setRange(chart_->yAxis->range());
    }
    chart_->replot();
}
