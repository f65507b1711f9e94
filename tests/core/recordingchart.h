/*
 * Records the calls made on a chart in public fields, so that a test can compare them afterwards.
 * AddLineSeries returns the position of the new series, and the point calls take that number back.
 * ClearSeries empties the list, so numbers handed out earlier no longer hold.
 */
#pragma once
// A chart for tests: keeps what the data model put into it.

#include "core/chartsink.h"

#include <string>
#include <vector>

class RecordingChart : public ChartSink {
public:
    struct Point {
        double x, y;
        TColor colour;
        // Compares the doubles exactly, so expected points need the very same values.
        bool operator==(const Point &) const = default;
    };
    struct Series {
        ChartSeriesStyle style;
        std::vector<Point> points;
    };

    void ClearSeries() override
    {
        series.clear();
        ++clears;
    }
    void SetTitle(const std::string &text) override { title = text; }
    int AddLineSeries(const ChartSeriesStyle &style) override
    {
        series.push_back({style, {}});
        return static_cast<int>(series.size()) - 1;
    }
    void ClearPoints(int s) override { series.at(static_cast<size_t>(s)).points.clear(); }
    void AddPoint(int s, double x, double y, TColor colour) override
    {
        // at() throws on a number that was never handed out, including a negative one.
        series.at(static_cast<size_t>(s)).points.push_back({x, y, colour});
    }
    void Repaint() override { ++repaints; }

    std::vector<Series> series;
    std::string title;
    int clears = 0;
    int repaints = 0;
};
