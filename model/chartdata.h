#pragma once
// What a review chart shows, filled by the data model without any window: series of x-y points with
// a colour per point, titles, a legend and the limits of the vertical axes. It is the chart-filling
// interface's own record: what fills a ChartSink fills it too. The review windows draw it with their
// chart library; tests read it directly.

#include "core/chartsink.h"
#include "core/constants.h"

#include <cstdint>
#include <string>
#include <vector>

// A point in its series' colour; black (0) is a colour of its own.
constexpr TColor SeriesColour = ChartSink::SeriesColour;

enum class ChartAxisSide { Left, Right };

struct ChartSeries {
    std::string Title;
    TColor Colour = 0;
    // Colour chosen by the chart itself (the series then has no colour of its own).
    bool AutoColour = false;
    int Tag = 0;
    int PenWidth = 1;
    bool InLegend = true;
    bool Active = true;
    // Both vertical axes: the series is drawn against the left one and the right one follows it.
    bool BothAxes = false;
    ChartAxisSide Axis = ChartAxisSide::Left;
    std::vector<double> X;
    std::vector<double> Y;
    std::vector<TColor> PointColours; // empty, or one per point

    void Clear();
    void Add(double x, double y, TColor colour = SeriesColour);
    size_t Count() const { return X.size(); }
    // True when the series has points and not all of them have the same y.
    bool YVaries() const;
};

// One vertical axis: automatic, or fixed to plot values Min..Max. A symmetric-log scale (Linear false)
// labels its plot values with the data values they stand for, by the threshold text.
struct ChartAxis {
    bool Automatic = true;
    double Min = 0;
    double Max = 0;
    bool Linear = true;
    std::string Threshold = "0";
};

struct ChartData : ChartSink {
    bool Visible = true;
    std::string Title;
    bool TitleVisible = true;
    std::string SubTitle;
    bool SubTitleVisible = false;
    bool LegendVisible = true;
    // The chart's background; 0 keeps the chart's own.
    TColor Colour = 0;
    ChartAxis LeftAxis;
    ChartAxis RightAxis;
    std::vector<ChartSeries> Series;
    // Counts every filling, so a window redraws only charts that changed.
    uint64_t Fills = 0;

    ChartSeries &AddSeries(const std::string &title, TColor colour);
    // The series at index, made (empty) when missing.
    ChartSeries &SeriesAt(size_t index);

    // The chart-filling interface: a line series takes the chart's own colour; a series on both
    // sides is drawn against the left axis with the right one following it; a repaint counts a fill.
    void ClearSeries() override;
    void SetTitle(const std::string &title) override;
    int AddLineSeries(const ChartSeriesStyle &style) override;
    void ClearPoints(int series) override;
    void AddPoint(int series, double x, double y, TColor colour) override;
    void Repaint() override;
};
