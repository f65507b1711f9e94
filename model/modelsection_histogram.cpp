// The distribution of a section's resistivities as coloured bars.

#include "grids/barchart.h"
#include "model/modelsection.h"

#include <algorithm>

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
        for (const modelStation &s : Stations)
            for (const layerDef &l : s.Layers) {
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
