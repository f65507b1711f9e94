#pragma once
// What the data model puts into an x-y chart, without any widget: line series of points, each point
// in its own colour or the series', on the left, the right or both vertical axes, and the chart's
// title. The window side implements it on its chart component; tests record the calls.

#include "core/constants.h"

#include <string>

enum class SeriesAxis { Left, Right, Both };

struct ChartSeriesStyle {
    std::string title;
    int penWidth = 1;
    SeriesAxis axis = SeriesAxis::Left;
};

class ChartSink {
public:
    // A point drawn in its series' own colour.
    static constexpr TColor SeriesColour = 0x1FFFFFFF;

    virtual ~ChartSink() = default;
    // Removes every series.
    virtual void ClearSeries() = 0;
    virtual void SetTitle(const std::string &title) = 0;
    // An empty series that keeps its points in the order they come (a step plot runs back along x);
    // returns its index, counted from 0 since the last ClearSeries.
    virtual int AddLineSeries(const ChartSeriesStyle &style) = 0;
    virtual void ClearPoints(int series) = 0;
    virtual void AddPoint(int series, double x, double y, TColor colour) = 0;
    // The series are filled: show them.
    virtual void Repaint() = 0;
};
