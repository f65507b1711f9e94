// The scans over every cell: the two that opening a grid needs, its range and the counts of the
// histogram's bins (four cells at a time, with the same results as one cell at a time), and the cells'
// fingerprint that tells a redraw whether its counts still hold.

#include "core/cpustate.h"
#include "grids/cellvectors.h"
#include "grids/griddatadb.h"
#include "grids/gridpainting.h"

#include "core/workers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The cells from first on, two sets of sizeof(F) / 4 lanes at a time so that no lane waits for the
// comparison before it; lo and hi are widened and the first cell not done is returned.
template <class F, class I>
inline __attribute__((always_inline)) const float *WidenLanes(const float *first, const float *end,
                                                              float noData, float &lo, float &hi)
{
    constexpr int Lanes = sizeof(F) / sizeof(float);
    const F dummy = F{} - 1e32f, none = F{} + noData;
    F lo0 = F{} + lo, hi0 = F{} + hi, lo1 = lo0, hi1 = hi0;
    const float *c = first;
    for (; end - c >= 2 * Lanes; c += 2 * Lanes) {
        F a, b;
        std::memcpy(&a, c, sizeof a);
        std::memcpy(&b, c + Lanes, sizeof b);
        const I okA = (a > dummy) & (a != none), okB = (b > dummy) & (b != none);
        lo0 = (okA & (a < lo0)) ? a : lo0;
        hi0 = (okA & (a > hi0)) ? a : hi0;
        lo1 = (okB & (b < lo1)) ? b : lo1;
        hi1 = (okB & (b > hi1)) ? b : hi1;
    }
    for (int k = 0; k < Lanes; ++k) {
        lo = lo0[k] < lo ? lo0[k] : lo;
        lo = lo1[k] < lo ? lo1[k] : lo;
        hi = hi0[k] > hi ? hi0[k] : hi;
        hi = hi1[k] > hi ? hi1[k] : hi;
    }
    return c;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) const float *WidenWide(const float *first, const float *end, float noData,
                                                       float &lo, float &hi)
{
    return WidenLanes<WideFloats, WideInts>(first, end, noData, lo, hi);
}
#endif

// The lanes' tallies lie this many counts apart: sixteen more than the bins, so that one bin of two
// lanes falls at different places in their pages and the processor does not hold one count back
// until the other is stored. The first place past the bins takes the cells not counted.
constexpr size_t TallyStride = GridHistogram::Bins + 16;

// The cells from first on, sizeof(F) / 4 at a time, counted into the lanes' tallies (Bins each) as
// CountBins bins them; returns the first cell not done.
template <class F, class I, int Bins>
inline __attribute__((always_inline)) const float *CountLanes(const float *first, const float *end, float lo,
                                                              float w, float noData, uint32_t *lanes)
{
    constexpr int Lanes = sizeof(F) / sizeof(float);
    const F dummy = F{} - 1e32f, none = F{} + noData, from = F{} + lo, width = F{} + w, below = F{} - 1.0f,
            above = F{} + static_cast<float>(Bins), zero = F{};
    // A cell not counted goes to a spare place past the bins, which is never read: no branch.
    const I left = I{} + Bins;
    const float *c = first;
    for (; end - c >= Lanes; c += Lanes) {
        F v;
        std::memcpy(&v, c, sizeof v);
        const I valid = (v > dummy) & (v != none);
        const F q = (v - from) / width;
        const I inside = (q > below) & (q < above);
        // Only quotients inside the bins are converted: the others would not fit an integer.
        const I bin = __builtin_convertvector(inside ? q : zero, I);
        const I counted = (valid & (inside | (q != q))) ? bin : left;
        for (int k = 0; k < Lanes; ++k)
            ++lanes[static_cast<size_t>(k) * TallyStride + static_cast<size_t>(counted[k])];
    }
    return c;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) const float *CountWide(const float *first, const float *end, float lo,
                                                       float w, float noData, uint32_t *lanes)
{
    return CountLanes<WideFloats, WideInts, GridHistogram::Bins>(first, end, lo, w, noData, lanes);
}
#endif

} // namespace

void GridDataDB::WidenRange(const float *first, const float *end, float &lo, float &hi) const
{
    float l = lo, h = hi;
#if defined(__x86_64__)
    const float *c = HasAVX2() ? WidenWide(first, end, NoDataValue, l, h)
                               : WidenLanes<CellFloats, CellInts>(first, end, NoDataValue, l, h);
#else
    const float *c = WidenLanes<CellFloats, CellInts>(first, end, NoDataValue, l, h);
#endif
    for (; c != end; ++c) {
        const float v = *c;
        if (!IsValid(v))
            continue;
        l = v < l ? v : l;
        h = v > h ? v : h;
    }
    lo = l;
    hi = h;
}

uint64_t GridDataDB::SetAsideNotFinite(float *first, float *end)
{
    // Exponent bits all set: NaN or an infinity. Four cells at a time are tested; the rare cells found
    // are emptied one by one.
    const CellInts exponent = CellInts{} + 0x7f800000;
    uint64_t count = 0;
    float *c = first;
    for (; end - c >= CellLanes; c += CellLanes) {
        CellInts bits;
        std::memcpy(&bits, c, sizeof bits);
        const CellInts odd = (bits & exponent) == exponent;
        if ((odd[0] | odd[1] | odd[2] | odd[3]) == 0) [[likely]]
            continue;
        for (int k = 0; k < CellLanes; ++k)
            if (!std::isfinite(c[k])) {
                c[k] = -1e32f;
                ++count;
            }
    }
    for (; c != end; ++c)
        if (!std::isfinite(*c)) {
            *c = -1e32f;
            ++count;
        }
    return count;
}

uint64_t GridDataDB::SetAsideAllNotFinite(bool range)
{
    const size_t workers = WorkerThreads();
    std::vector<uint64_t> counts(workers, 0);
    std::vector<float> lo(workers, 1e32f), hi(workers, -1e32f);
    const size_t columns = static_cast<size_t>(std::max(cellsPerLine, 0));
    ForAllRows(
        *this,
        [&](int first, int end, size_t worker) {
            float *from = Cells.get() + static_cast<size_t>(first) * columns;
            float *to = Cells.get() + static_cast<size_t>(end) * columns;
            counts[worker] += SetAsideNotFinite(from, to);
            if (range)
                WidenRange(from, to, lo[worker], hi[worker]);
        },
        false);
    if (range) {
        CalcMinVal = *std::min_element(lo.begin(), lo.end());
        CalcMaxVal = *std::max_element(hi.begin(), hi.end());
        CalcRangeValid = 1;
    }
    uint64_t total = 0;
    for (const uint64_t n : counts)
        total += n;
    return total;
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
    // A tally for each lane: a smooth grid puts neighbouring cells into one bin, and with a single
    // tally each count would wait for the one before it. Each lane adds at most one a step, so a run
    // of steps shorter than 2^32 fits the lanes' 32-bit counts.
    std::vector<uint32_t> lanes(8 * TallyStride, 0);
    constexpr ptrdiff_t CellsPerRun = ptrdiff_t(1) << 30;
    const float *c = first;
    while (end - c >= 8) {
        const float *runEnd = c + std::min(end - c, CellsPerRun);
#if defined(__x86_64__)
        c = HasAVX2() ? CountWide(c, runEnd, lo, w, NoDataValue, lanes.data())
                      : CountLanes<CellFloats, CellInts, Bins>(c, runEnd, lo, w, NoDataValue, lanes.data());
#else
        c = CountLanes<CellFloats, CellInts, Bins>(c, runEnd, lo, w, NoDataValue, lanes.data());
#endif
        for (size_t k = 0; k < 8; ++k)
            for (size_t b = 0; b < static_cast<size_t>(Bins); ++b)
                counts[b] += std::exchange(lanes[k * TallyStride + b], 0u);
    }
    for (; c != end; ++c)
        if (IsValid(*c))
            if (const int b = binOf(*c); b >= 0)
                ++counts[static_cast<size_t>(b)];
}

uint64_t GridDataDB::CellsFingerprint()
{
    // Each row's hash starts from its number, so that rows hashed on any core in any order combine the
    // same; four lanes of eight bytes keep the multiplications from waiting on each other.
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    std::vector<uint64_t> rows(static_cast<size_t>(std::max(NoLines, 0)));
    const size_t bytes = static_cast<size_t>(std::max(cellsPerLine, 0)) * sizeof(float);
    ForAllRows(
        *this,
        [&](int first, int end, size_t) {
            for (int r = first; r < end; ++r) {
                const auto *row =
                    reinterpret_cast<const unsigned char *>(Cells.get()) + bytes * static_cast<size_t>(r);
                uint64_t h[4] = {K * (static_cast<uint64_t>(r) + 1), 1, 2, 3};
                size_t i = 0;
                for (; i + 32 <= bytes; i += 32)
                    for (int k = 0; k < 4; ++k) {
                        uint64_t v;
                        std::memcpy(&v, row + i + 8 * k, 8);
                        h[k] = (h[k] ^ v) * K;
                    }
                for (; i < bytes; i += 4) {
                    uint32_t v;
                    std::memcpy(&v, row + i, 4);
                    h[0] = (h[0] ^ v) * K;
                }
                rows[static_cast<size_t>(r)] = ((h[0] * K ^ h[1]) * K ^ h[2]) * K ^ h[3];
            }
        },
        false);
    uint64_t all = static_cast<uint64_t>(CellCount());
    for (const uint64_t h : rows)
        all = (all ^ h ^ (all >> 31)) * K;
    return all;
}
