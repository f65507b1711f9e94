// Histogram equalisation: a map from bin to colour level, so that each colour covers about as many
// cells as any other.

#include "core/inlines.h"
#include "grids/griddatadb.h"

#include <algorithm>

namespace {

// The smallest step that visits at most 513 of count cells, the first and every step-th.
int SampleStep(int count)
{
    return (count - 1) / 513 + 1;
}

} // namespace

void GridDataDB::EqualiseHistogram(float percent)
{
    GridHistogram &h = Histogram;
    if (cellsPerLine < 2 || NoLines < 2 || Loaded == 0 || !Cells) {
        HistogramFilled();
        return;
    }
    const int sc = SampleStep(cellsPerLine), sr = SampleStep(NoLines);
    const auto forSample = [&](const auto &visit) {
        for (int r = 0; r < NoLines; r += sr) {
            const float *row = Cells.get() + static_cast<size_t>(r) * cellsPerLine;
            for (int c = 0; c < cellsPerLine; c += sc)
                if (IsValid(row[c]))
                    visit(row[c]);
        }
    };
    bool automatic = false;
    if (h.Min > h.Max) {
        h.Min = DisplayMin;
        h.Max = DisplayMax;
        automatic = true;
    }
    if (h.Min > h.Max && ReadMinVal < ReadMaxVal) {
        h.Min = ReadMinVal;
        h.Max = ReadMaxVal;
    }
    if (h.Min == h.Max) {
        HistogramFilled();
        return;
    }
    float lo = h.Min, hi = h.Max;
    int narrowings = 0;
    int64_t n = 0;
    for (int pass = 0; pass < 3; ++pass) {
        float w = (hi - lo) * (1.0f / 4096.0f);
        h.Clear();
        n = 0;
        if (narrowings > 0 && h.Min == h.Max) {
            // The narrowing left no spread: bin the sample's own range instead.
            h.Min = 1e32f;
            h.Max = -1e32f;
            forSample([&](float v) {
                h.Min = std::min(h.Min, v);
                h.Max = std::max(h.Max, v);
            });
            ReadMinVal = h.Min;
            ReadMaxVal = h.Max;
            lo = h.Min;
            hi = h.Max;
            w = (hi - lo) * (1.0f / 4096.0f);
        }
        forSample([&](float v) {
            if (!(v >= lo && v <= hi))
                return;
            const int bin = std::min(TruncSaturated<int>((v - lo) / w), GridHistogram::Bins - 2) + 1;
            ++h.Values[static_cast<size_t>(bin)];
            ++n;
        });
        int low = 0, high = 0;
        if (!automatic || narrowings >= 2 || !h.TailBins(n, percent, low, high))
            break;
        lo = static_cast<float>(low - 1) * w + h.Min;
        hi = static_cast<float>(high - 1) * w + h.Min;
        h.Min = lo;
        h.Max = hi;
        ++narrowings;
    }
    h.EqualisationMap(n);
    HistogramFilled();
}
