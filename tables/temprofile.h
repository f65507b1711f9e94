#pragma once
// What the table viewer's TEM profile plots, without the chart: the chosen channels of a TEM table
// against station on the profile scale, smoothed by a moving window on single-component tables, and the
// decay at one station. The page draws the result and asks it where the mouse is.

#include "core/geomutils.h"
#include "core/templothelper.h"

#include <string>
#include <vector>

class FileGrid;

struct TemProfileRequest {
    int stationColumn = -1;
    // The chosen columns, in list order.
    std::vector<int> channelColumns;
    // With a chosen component, rows of other components are left out (case ignored).
    int componentColumn = -1;
    std::string component;
    bool byComponent = false;
    // How many components the table holds; a table without a component column holds one.
    int componentCount = 1;
    int filterWidth = 1;
    bool linear = false;
    std::string cutoffText = "1";
    int firstRow = 1;
};

struct TemSeries {
    int column = -1;
    // Station and plotted value of every point, in the order added.
    std::vector<double> x, y;
    // The points' indices by station, for the search under the mouse; empty when the points are in
    // station order.
    std::vector<int> byStation;
};

struct TemProfile {
    std::vector<TemSeries> series;
    // The raw values plotted (before the scale).
    MinMax range;
    TEM_PlotHelper scale;
};

// Cells equal to -99999 or to the table's null value are missing and add no point.
TemProfile PlanTemProfile(const FileGrid &table, const TemProfileRequest &request);

// The first point of the series whose station lies in [lo, hi) and whose plotted value in [yLo, yHi];
// -1 when there is none.
int FindPointInStrip(const TemSeries &series, double lo, double hi, double yLo, double yHi);

struct TemDecay {
    std::string title; // "Station: %.2f"
    std::vector<double> time, value;
};

// The decay at the point index: each series' plotted value at that index against its channel time (0
// for a series beyond the known times); series with fewer points end it.
TemDecay DecayAt(const TemProfile &profile, int index, const std::vector<float> &channelTimes);

// An answer to "Set Y Min" or "Set Y Max": nothing when it equals the current limit, automatic below 0,
// else the limit fixed at it. The answer is read as a number, 0 when it is none.
enum class AxisLimit { Unchanged, Automatic, Fixed };
AxisLimit AxisLimitAnswer(const std::string &answer, double current, double &value);
