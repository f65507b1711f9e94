#pragma once
// The table viewer's column histogram without its window: the limits, a count per bin of equal width,
// the running sum, and the values below and above the limits.

#include "model/xyplotplan.h"

#include <cstdint>
#include <string>
#include <vector>

class StatsCalculator;

struct HistogramLimits {
    std::string minText, maxText; // what the limit edits show
    double lower = 0, upper = 0;
    // The limit is the column's own minimum or maximum.
    bool autoLower = false, autoUpper = false;
};

// With automatic limits, or an empty edit, the column's minimum or maximum: the edit shows its statistic
// text, the histogram takes the extreme value itself (a rounded text would leave it outside). Otherwise
// the typed texts as numbers, -99999 for a text that is none.
HistogramLimits ResolveHistogramLimits(StatsCalculator *stats, bool autoLimits, const std::string &minText,
                                       const std::string &maxText);

struct HistogramRequest {
    int col = -1;
    int firstRow = 0; // 0-based
    int bins = 100;
    HistogramLimits limits;
    bool outliers = false; // count the values below and above the limits
    float nullValue = -99999.0f;
};

struct HistogramPlan {
    // False when the range is not above 0 or the request names no column: no bars.
    bool drawn = false;
    // The limits used, also when nothing is drawn.
    double lower = 0, upper = 0, width = 0;
    // Bins of equal width from lower: [edge i, edge i+1), the last bin closed at upper.
    std::vector<int64_t> counts;
    int64_t below = 0, above = 0;
    double BarX(int bin) const { return bin * width + lower; }
};

HistogramPlan PlanHistogram(const StringGrid &grid, const HistogramRequest &request, XYPlotCache &cache);
