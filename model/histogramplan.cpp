/*
 * Settles the two limits of a column's histogram, then sorts the column's values into bins between
 * them. The limits go from the first step to the second inside the request, where each side says
 * whether it was typed or automatic. Counting reads the numbers through the plot cache and passes
 * over them twice when a side is automatic, first for the true extremes and then for the bins.
 */
#include "model/histogramplan.h"

#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "tables/stringgrid.h"

#include <algorithm>
#include <cmath>

HistogramLimits ResolveHistogramLimits(StatsCalculator *stats, bool autoLimits, const std::string &minText,
                                       const std::string &maxText)
{
    HistogramLimits limits;
    limits.minText = minText;
    limits.maxText = maxText;
    const bool haveStats = stats && stats->Count() > 0;
    limits.autoLower = (autoLimits || minText.empty()) && haveStats;
    limits.autoUpper = (autoLimits || maxText.empty()) && haveStats;
    if (limits.autoLower)
        limits.minText = stats->GetStatText(5);
    if (limits.autoUpper)
        limits.maxText = stats->GetStatText(6);
    // Two texts that are no numbers both become -99999, so the range is 0 and PlanHistogram draws
    // no bars.
    limits.lower = StrToDoubleDefault(limits.minText, -99999.0);
    limits.upper = StrToDoubleDefault(limits.maxText, -99999.0);
    return limits;
}

HistogramPlan PlanHistogram(const StringGrid &grid, const HistogramRequest &request, XYPlotCache &cache)
{
    HistogramPlan plan;
    const int n = request.bins;
    if (request.col < 0 || request.col >= grid.ColCount() || n <= 0)
        return plan;
    const std::vector<double> &values = cache.Numbers(grid, request.col);
    const size_t firstRow = static_cast<size_t>(std::max(request.firstRow, 0));
    // The null value is a float, so the cell is narrowed before comparing: a double 0.1 differs
    // from 0.1f until then.
    const auto counted = [&](double v) {
        return v != XYPlotCache::NotANumber && static_cast<float>(v) != request.nullValue;
    };
    double lower = request.limits.lower, upper = request.limits.upper;
    if (request.limits.autoLower || request.limits.autoUpper) {
        // The extremes start crossed, so lo <= hi holds only once a value has counted; otherwise
        // the limits passed in stay.
        double lo = 1e300, hi = -1e300;
        for (size_t row = firstRow; row < values.size(); ++row)
            if (counted(values[row])) {
                lo = std::min(lo, values[row]);
                hi = std::max(hi, values[row]);
            }
        if (lo <= hi) {
            lower = request.limits.autoLower ? lo : lower;
            upper = request.limits.autoUpper ? hi : upper;
        }
    }
    plan.lower = lower;
    plan.upper = upper;
    const double range = upper - lower;
    // Written as a negation so that a NaN range is refused too.
    if (!(range > 0) || !std::isfinite(range))
        return plan;
    plan.drawn = true;
    plan.width = range / n;
    plan.counts.assign(static_cast<size_t>(n), 0);
    // Edges as evenly spaced numbers from lower to exactly upper; a value's bin is found from its
    // scaled offset and then moved to the edges' side it really lies on, so rounding never puts it in
    // a neighbour.
    std::vector<double> edges(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        edges[static_cast<size_t>(i)] = i * plan.width + lower;
    edges[static_cast<size_t>(n)] = upper;
    const double scale = n / range;
    for (size_t row = firstRow; row < values.size(); ++row) {
        const double v = values[row];
        if (!counted(v))
            continue;
        if (v < lower) {
            ++plan.below;
            continue;
        }
        if (v > upper) {
            ++plan.above;
            continue;
        }
        auto bin = static_cast<int>((v - lower) * scale);
        // A value equal to upper scales to n and is pulled back into the last bin: from 0 to 10
        // with 4 bins, 10 * 0.4 gives 4, stored as 3.
        bin = std::clamp(bin, 0, n - 1);
        // Bin 0 never steps down, since its edge is lower itself and smaller values have already
        // left the loop.
        if (v < edges[static_cast<size_t>(bin)])
            --bin;
        else if (bin < n - 1 && v >= edges[static_cast<size_t>(bin) + 1])
            ++bin;
        ++plan.counts[static_cast<size_t>(bin)];
    }
    if (!request.outliers)
        plan.below = plan.above = 0;
    return plan;
}
