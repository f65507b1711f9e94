// The two scans over every cell that opening a grid needs: its range, and the counts of the
// histogram's bins. Four cells at a time, with the same results as one cell at a time.

#include "grids/griddatadb.h"

#include <cstring>

namespace {

using ScanFloats = float __attribute__((vector_size(16)));
using ScanInts = int32_t __attribute__((vector_size(16)));

ScanFloats ScanSplat(float v)
{
    return ScanFloats{v, v, v, v};
}

ScanFloats ScanLoad(const float *cells)
{
    ScanFloats v;
    std::memcpy(&v, cells, sizeof v);
    return v;
}

} // namespace

void GridDataDB::WidenRange(const float *first, const float *end, float &lo, float &hi) const
{
    // Two sets of four lanes, so that no lane waits for the comparison before it.
    const ScanFloats dummy = ScanSplat(-1e32f), none = ScanSplat(NoDataValue);
    ScanFloats lo0 = ScanSplat(lo), hi0 = ScanSplat(hi), lo1 = lo0, hi1 = hi0;
    const float *c = first;
    for (; end - c >= 8; c += 8) {
        const ScanFloats a = ScanLoad(c), b = ScanLoad(c + 4);
        const ScanInts okA = (a > dummy) & (a != none), okB = (b > dummy) & (b != none);
        lo0 = (okA & (a < lo0)) ? a : lo0;
        hi0 = (okA & (a > hi0)) ? a : hi0;
        lo1 = (okB & (b < lo1)) ? b : lo1;
        hi1 = (okB & (b > hi1)) ? b : hi1;
    }
    float l = lo, h = hi;
    for (; c != end; ++c) {
        const float v = *c;
        if (!IsValid(v))
            continue;
        l = v < l ? v : l;
        h = v > h ? v : h;
    }
    for (int k = 0; k < 4; ++k) {
        l = lo0[k] < l ? lo0[k] : l;
        l = lo1[k] < l ? lo1[k] : l;
        h = hi0[k] > h ? hi0[k] : h;
        h = hi1[k] > h ? hi1[k] : h;
    }
    lo = l;
    hi = h;
}

void GridDataDB::CountBins(const float *first, const float *end, float lo, float w,
                           std::array<int64_t, GridHistogram::Bins> &counts) const
{
    constexpr int Bins = GridHistogram::Bins;
    // A valid cell's bin is its quotient (v - lo) / w truncated towards zero; it is counted when that
    // lies in 0 to Bins - 1, and a quotient that is not a number goes to bin 0.
    const auto binOf = [&](float v) {
        const float q = (v - lo) / w;
        const bool inside = q > -1.0f && q < static_cast<float>(Bins);
        return inside ? static_cast<int>(q) : q != q ? 0 : -1;
    };
    const ScanFloats dummy = ScanSplat(-1e32f), none = ScanSplat(NoDataValue), from = ScanSplat(lo),
                     width = ScanSplat(w), below = ScanSplat(-1.0f),
                     above = ScanSplat(static_cast<float>(Bins)), zero = ScanSplat(0.0f);
    const ScanInts left = {-1, -1, -1, -1};
    const float *c = first;
    for (; end - c >= 4; c += 4) {
        const ScanFloats v = ScanLoad(c);
        const ScanInts valid = (v > dummy) & (v != none);
        const ScanFloats q = (v - from) / width;
        const ScanInts inside = (q > below) & (q < above);
        // Only quotients inside the bins are converted: the others would not fit an integer.
        const ScanInts bin = __builtin_convertvector(inside ? q : zero, ScanInts);
        const ScanInts counted = (valid & (inside | (q != q))) ? bin : left;
        for (int k = 0; k < 4; ++k)
            if (counted[k] >= 0)
                ++counts[static_cast<size_t>(counted[k])];
    }
    for (; c != end; ++c)
        if (IsValid(*c))
            if (const int b = binOf(*c); b >= 0)
                ++counts[static_cast<size_t>(b)];
}
