/*
 * Stores chart contents as parallel point lists within a vector of series, which callers address
 * by index. Adding or clearing points creates a missing series first, and changes reach the redraw
 * counter only through a final Repaint.
 */
#include "model/chartdata.h"

#include <cmath>

void ChartSeries::Clear()
{
    X.clear();
    Y.clear();
    PointColours.clear();
}

void ChartSeries::Add(double x, double y, TColor colour)
{
    // Point colours are kept only once a point has one of its own.
    if (colour != SeriesColour && PointColours.size() < X.size())
        PointColours.resize(X.size(), SeriesColour);
    X.push_back(x);
    Y.push_back(y);
    // Once the list exists, plain points go in too, keeping it as long as X: two plain points,
    // then a red one, give two SeriesColour entries and red.
    if (!PointColours.empty() || colour != SeriesColour)
        PointColours.push_back(colour);
}

bool ChartSeries::YVaries() const
{
    bool any = false;
    double lo = 0, hi = 0;
    for (double y : Y) {
        // NaN would otherwise seed both limits and defeat every later comparison.
        if (std::isnan(y))
            continue;
        if (!any) {
            lo = hi = y;
            any = true;
        } else if (y < lo) {
            lo = y;
        } else if (y > hi) {
            hi = y;
        }
    }
    return any && lo != hi;
}

ChartSeries &ChartData::AddSeries(const std::string &title, TColor colour)
{
    // The reference goes stale once Series grows again.
    ChartSeries &s = Series.emplace_back();
    s.Title = title;
    s.Colour = colour;
    return s;
}

ChartSeries &ChartData::SeriesAt(size_t index)
{
    if (Series.size() <= index)
        Series.resize(index + 1);
    return Series[index];
}

void ChartData::ClearSeries()
{
    Series.clear();
}

void ChartData::SetTitle(const std::string &title)
{
    Title = title;
}

int ChartData::AddLineSeries(const ChartSeriesStyle &style)
{
    ChartSeries &s = Series.emplace_back();
    s.Title = style.title;
    s.PenWidth = style.penWidth;
    s.AutoColour = true;
    s.Axis = style.axis == SeriesAxis::Right ? ChartAxisSide::Right : ChartAxisSide::Left;
    s.BothAxes = style.axis == SeriesAxis::Both;
    // This index stays valid until ClearSeries.
    return static_cast<int>(Series.size()) - 1;
}

void ChartData::ClearPoints(int series)
{
    if (series >= 0)
        SeriesAt(static_cast<size_t>(series)).Clear();
}

void ChartData::AddPoint(int series, double x, double y, TColor colour)
{
    if (series >= 0)
        SeriesAt(static_cast<size_t>(series)).Add(x, y, colour);
}

void ChartData::Repaint()
{
    ++Fills;
}
