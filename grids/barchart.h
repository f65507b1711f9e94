#pragma once
// What the colour-bar and histogram charts show, without any widget: the bars with their colours, the
// axis ranges and the title. The painters in grids/ui draw it; the colour and histogram classes fill it.

#include "core/constants.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ChartAxisRange {
    double min = 0;
    double max = 0;
    bool automatic = true;
};

struct ChartBar {
    float x = 0;
    float y = 0;
    TColor colour = 0;
};

struct BarChart {
    // Vertical bars stand on the bottom axis at x with height y (histograms); horizontal bars run
    // from 0 to x at the height y on the right axis (colour bars).
    bool horizontal = false;
    // When set, the bars are drawn in the series' own colour and ChartBar::colour is ignored.
    bool seriesColour = false;
    std::vector<ChartBar> bars;
    // The colour bar's marker: one black bar at a value.
    std::optional<ChartBar> marker;
    ChartAxisRange bottom;
    ChartAxisRange left;
    ChartAxisRange right;
    // The caller has set the bottom axis itself; the histogram plots take their range from it.
    bool keepBottomAxis = false;
    std::string title;
};
