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
    if (!PointColours.empty() || colour != SeriesColour)
        PointColours.push_back(colour);
}

bool ChartSeries::YVaries() const
{
    bool any = false;
    double lo = 0, hi = 0;
    for (double y : Y) {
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
