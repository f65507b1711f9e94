// The distribution of a section's resistivities as coloured bars, and the histogram-equalisation
// tables of the colouring.

#include "core/inlines.h"
#include "grids/barchart.h"
#include "model/modelsection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int TableBins = GridHistogram::Bins;
} // namespace

void ModelSection::PlotHistogram(BarChart &chart, int32_t bins, bool useLog)
{
    chart.bars.clear();
    if (bins <= 0)
        return;
    const float lo = useLog ? ClipMinLogRes : ClipMinRes;
    const float hi = useLog ? ClipMaxLogRes : ClipMaxRes;
    Colours.SetRange(lo, hi);
    const double w = (static_cast<double>(hi) - lo) / bins;
    // The edges are accumulated as the class labels show them.
    std::vector<double> edges(static_cast<size_t>(bins) + 1);
    edges[0] = lo;
    for (int32_t k = 0; k < bins; ++k)
        edges[k + 1] = edges[k] + w;
    std::vector<int64_t> counts(static_cast<size_t>(bins), 0);
    if (w > 0) {
        for (const layerDef &l : Layers) {
            const double v = useLog ? l.LogResistivity : l.Resistivity;
            if (!(v >= lo && v <= hi))
                continue;
            // Classes hold their lower edge only, so a value on an inner edge counts once; the
            // last class also holds the upper end of the range.
            int64_t k = std::min<int64_t>(static_cast<int64_t>((v - lo) / w), bins - 1);
            while (k > 0 && v < edges[k])
                --k;
            while (k < bins - 1 && v >= edges[k + 1])
                ++k;
            ++counts[k];
        }
    }
    // The bars stand on a count axis up to the fullest class; without it the chart has no height.
    chart.left = {
        0, static_cast<double>(std::max<int64_t>(*std::max_element(counts.begin(), counts.end()), 1)), false};
    for (int32_t k = 0; k < bins; ++k) {
        const double mid = edges[k] + w / 2;
        chart.bars.push_back({static_cast<float>(mid), static_cast<float>(counts[k]),
                              Colours.ColourForValue(static_cast<float>(mid), InvertColour)});
    }
    chart.title = LineName;
    chart.bottom = {lo, hi, false};
}

bool ModelSection::EqualiseHistogram(float fraction)
{
    return EqualiseTable(false, fraction);
}

bool ModelSection::EqualiseLogHistogram(float fraction)
{
    return EqualiseTable(true, fraction);
}

bool ModelSection::EqualiseTable(bool log, float fraction)
{
    float min = log ? ClipMinLogRes : MinRes;
    float max = log ? ClipMaxLogRes : MaxRes;
    std::array<float, 2> &from = log ? logTableFrom_ : linearTableFrom_;
    if (!HistogramValid)
        linearTableFrom_ = logTableFrom_ = {std::nanf(""), std::nanf("")};
    // Built once for its range: drawing after drawing reuses the table.
    if (HistogramValid && from[0] == min && from[1] == max)
        return true;
    if (Stations.empty() || min > max) {
        HistogramValid = false;
        return false;
    }
    GridHistogram &h = log ? LogHistogram : LinearHistogram;
    auto &table = h.Values;
    auto &cumulative = h.Cumulative;
    h.Min = min;
    h.Max = max;
    if (min == max) { // no spread to equalise: levels follow the bins
        for (int i = 0; i < TableBins; ++i)
            table[static_cast<size_t>(i)] = i;
        h.Counts.fill(0);
        cumulative.fill(0);
    } else {
        int64_t total = 0;
        for (int pass = 1;; ++pass) {
            const double width = (static_cast<double>(max) - min) / TableBins;
            table.fill(0);
            h.Counts.fill(0);
            cumulative.fill(0);
            total = 0;
            for (const layerDef &l : Layers) {
                const float v = log ? l.LogResistivity : l.Resistivity;
                if (v > -1e32f && v >= min && v <= max) {
                    const int bin = std::min(TruncSaturated<int>((v - min) / width) + 1, TableBins - 1);
                    ++table[static_cast<size_t>(bin)];
                    ++total;
                }
            }
            int low = 0, high = 0;
            if (pass >= 3 || !h.TailBins(total, fraction, low, high))
                break;
            const float newMin = static_cast<float>((low - 1) * width + min);
            max = static_cast<float>((high - 1) * width + min);
            min = newMin;
            h.Min = min;
            h.Max = max;
        }
        h.EqualisationMap(total);
    }
    h.OnFilled(FilePath);
    from = {log ? ClipMinLogRes : MinRes, log ? ClipMaxLogRes : MaxRes};
    HistogramValid = true;
    return true;
}
