#pragma once
// The table viewer's well-log charts without their windows: for each chosen log its curve of value
// against depth (optionally a moving average over a number of rows), its colour, and the depth range
// every chart shares.

#include "core/constants.h"

#include <string>
#include <vector>

class FileGrid;

struct LasPlotRequest {
    int depthCol = -1;
    std::vector<int> logs; // the chosen columns in list order (the first column is never plotted)
    int width = 1;         // moving-average width in rows; 1 or less: no average
    bool log10 = false;    // logarithmic value axis
    bool rainbow = false;
};

struct LasCurvePlan {
    std::string title;
    int column = -1;
    TColor colour = 0;
    std::vector<double> value, depth;
    // Points left out because a logarithmic axis cannot show a value at or below 0.
    int notPositive = 0;
};

struct LasPlotPlan {
    std::vector<LasCurvePlan> curves;
    // The depths of every point plotted; empty (min above max) without one.
    double depthMin = 1e300, depthMax = -1e300;
    bool HasDepths() const { return depthMin <= depthMax; }
};

// The curves of the request over the table's data rows; names are the column names of the pickers.
LasPlotPlan PlanLasPlots(const FileGrid &table, const std::vector<std::string> &names,
                         const LasPlotRequest &request);
