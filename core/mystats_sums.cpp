// The column sums behind the mean, deviation and range, and the clipping passes that follow them.

#include "core/mystats.h"

#include "core/cpustate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Sums of a run of values, taken about a pivot near their mean so that the variance keeps its
// precision for data far from zero (eastings, northings).
struct Sums {
    double count = 0;
    double shifted = 0;   // sum of (x - pivot)
    double shiftedSq = 0; // sum of (x - pivot)^2
    double Mean(double pivot) const { return pivot + shifted / count; }
    // Sample variance; never below 0, whatever the rounding.
    double Variance() const
    {
        return count > 1 ? std::max(0.0, (shiftedSq - shifted * shifted / count) / (count - 1)) : 0.0;
    }
};

// One pass over all values: range, plain sums and the sums about the first value.
struct FirstPass {
    double min = 1e32;
    double max = -1e32;
    double sum = 0;
    double sumSq = 0;
    Sums about;
};

// The loops below keep Lanes independent sums, so the compiler can run them side by side without
// reordering any one sum.
constexpr size_t Lanes = 4;

// ScanAll's sums, lane by lane: a list read in blocks of whole lanes adds up as though read at once.
struct AllLanes {
    double sum[Lanes] = {}, sumSq[Lanes] = {}, sh[Lanes] = {}, shSq[Lanes] = {};
    double lo[Lanes] = {1e32, 1e32, 1e32, 1e32}, hi[Lanes] = {-1e32, -1e32, -1e32, -1e32};
};

// ScanKept's, likewise.
struct KeptLanes {
    double kept[Lanes] = {}, sh[Lanes] = {}, shSq[Lanes] = {};
};

#if defined(__SSE2__)
// Adds s and its square to two lanes' sums.
void AddToLanes(__m128d s, __m128d &sum, __m128d &sumSq)
{
    sum = _mm_add_pd(sum, s);
    sumSq = _mm_add_pd(sumSq, _mm_mul_pd(s, s));
}

// Two lanes' sums from two registers into their places.
void StoreLanes(double *lanes, __m128d first, __m128d second)
{
    _mm_storeu_pd(lanes, first);
    _mm_storeu_pd(lanes + 2, second);
}

// The lanes' ranges over a block of whole lanes, out of line so that the sums' registers stay free.
// minpd and maxpd keep their second operand on a tie or a NaN, as std::min and std::max keep their first.
[[gnu::noinline]] void RangeOfBlock(const double *v, size_t count, double *lo, double *hi)
{
    __m128d lo01 = _mm_loadu_pd(lo), lo23 = _mm_loadu_pd(lo + 2);
    __m128d hi01 = _mm_loadu_pd(hi), hi23 = _mm_loadu_pd(hi + 2);
    for (size_t i = 0; i < count; i += 4) {
        const __m128d x01 = _mm_loadu_pd(v + i), x23 = _mm_loadu_pd(v + i + 2);
        lo01 = _mm_min_pd(x01, lo01);
        lo23 = _mm_min_pd(x23, lo23);
        hi01 = _mm_max_pd(x01, hi01);
        hi23 = _mm_max_pd(x23, hi23);
    }
    StoreLanes(lo, lo01, lo23);
    StoreLanes(hi, hi01, hi23);
}
#endif

#if defined(__x86_64__)
// ScanAll's whole lanes where the processor has AVX: the four lanes in one register for each sum, the
// range alongside. AVX without fused multiply-adds, so that each product is rounded before it is added.
__attribute__((target("avx"))) void ScanLanesWide(const double *v, size_t whole, double pivot, double *sum,
                                                  double *sumSq, double *sh, double *shSq, double *lo,
                                                  double *hi)
{
    const __m256d p = _mm256_set1_pd(pivot);
    __m256d sum4 = _mm256_loadu_pd(sum), sq4 = _mm256_loadu_pd(sumSq), sh4 = _mm256_loadu_pd(sh),
            shSq4 = _mm256_loadu_pd(shSq);
    __m256d lo4 = _mm256_loadu_pd(lo), hi4 = _mm256_loadu_pd(hi);
    for (size_t i = 0; i < whole; i += 4) {
        const __m256d d = _mm256_loadu_pd(v + i);
        lo4 = _mm256_min_pd(d, lo4);
        hi4 = _mm256_max_pd(d, hi4);
        sum4 = _mm256_add_pd(sum4, d);
        sq4 = _mm256_add_pd(sq4, _mm256_mul_pd(d, d));
        const __m256d s = _mm256_sub_pd(d, p);
        sh4 = _mm256_add_pd(sh4, s);
        shSq4 = _mm256_add_pd(shSq4, _mm256_mul_pd(s, s));
    }
    _mm256_storeu_pd(sum, sum4);
    _mm256_storeu_pd(sumSq, sq4);
    _mm256_storeu_pd(sh, sh4);
    _mm256_storeu_pd(shSq, shSq4);
    _mm256_storeu_pd(lo, lo4);
    _mm256_storeu_pd(hi, hi4);
}
#endif

void ScanAll(std::span<const double> v, double pivot, AllLanes &lanes)
{
    double *const sum = lanes.sum, *const sumSq = lanes.sumSq, *const sh = lanes.sh, *const shSq = lanes.shSq;
    double *const lo = lanes.lo, *const hi = lanes.hi;
    const size_t n = v.size();
    size_t i = 0;
#if defined(__x86_64__)
    if (HasAVX()) {
        i = n - n % Lanes;
        ScanLanesWide(v.data(), i, pivot, sum, sumSq, sh, shSq, lo, hi);
    }
#endif
#if defined(__SSE2__)
    // Lanes 0-1 and 2-3 in one register each, every lane adding as the loop below does. The range is
    // taken block by block apart from the sums, whose registers leave no room for it.
    static_assert(Lanes == 4);
    if (i == 0 && n >= Lanes) {
        const __m128d p = _mm_set1_pd(pivot);
        __m128d sum01 = _mm_loadu_pd(sum), sum23 = _mm_loadu_pd(sum + 2);
        __m128d sq01 = _mm_loadu_pd(sumSq), sq23 = _mm_loadu_pd(sumSq + 2);
        __m128d sh01 = _mm_loadu_pd(sh), sh23 = _mm_loadu_pd(sh + 2);
        __m128d shSq01 = _mm_loadu_pd(shSq), shSq23 = _mm_loadu_pd(shSq + 2);
        const size_t whole = n - n % Lanes;
        constexpr size_t Block = 2048;
        for (size_t start = 0; start < whole; start = i) {
            const size_t end = std::min(whole, start + Block);
            RangeOfBlock(v.data() + start, end - start, lo, hi);
            for (i = start; i < end; i += Lanes) {
                const __m128d d01 = _mm_loadu_pd(v.data() + i), d23 = _mm_loadu_pd(v.data() + i + 2);
                AddToLanes(d01, sum01, sq01);
                AddToLanes(d23, sum23, sq23);
                AddToLanes(_mm_sub_pd(d01, p), sh01, shSq01);
                AddToLanes(_mm_sub_pd(d23, p), sh23, shSq23);
            }
        }
        StoreLanes(sum, sum01, sum23);
        StoreLanes(sumSq, sq01, sq23);
        StoreLanes(sh, sh01, sh23);
        StoreLanes(shSq, shSq01, shSq23);
    }
#endif
    for (; i < n; i += Lanes) {
        for (size_t j = 0; j < Lanes && i + j < n; ++j) {
            const double d = v[i + j];
            const double s = d - pivot;
            sum[j] += d;
            sumSq[j] += d * d;
            sh[j] += s;
            shSq[j] += s * s;
            lo[j] = std::min(lo[j], d);
            hi[j] = std::max(hi[j], d);
        }
    }
}

FirstPass Reduce(const AllLanes &lanes, size_t n)
{
    FirstPass r;
    r.about.count = static_cast<double>(n);
    for (size_t j = 0; j < Lanes; ++j) {
        r.min = std::min(r.min, lanes.lo[j]);
        r.max = std::max(r.max, lanes.hi[j]);
        r.sum += lanes.sum[j];
        r.sumSq += lanes.sumSq[j];
        r.about.shifted += lanes.sh[j];
        r.about.shiftedSq += lanes.shSq[j];
    }
    return r;
}

#if defined(__x86_64__)
// ScanKept's whole lanes where the processor has AVX, as ScanLanesWide.
__attribute__((target("avx"))) void KeptLanesWide(const double *v, size_t whole, double low, double high,
                                                  double pivot, double *kept, double *sh, double *shSq)
{
    const __m256d p = _mm256_set1_pd(pivot), one = _mm256_set1_pd(1.0);
    const __m256d low4 = _mm256_set1_pd(low), high4 = _mm256_set1_pd(high);
    __m256d kept4 = _mm256_loadu_pd(kept), sh4 = _mm256_loadu_pd(sh), shSq4 = _mm256_loadu_pd(shSq);
    for (size_t i = 0; i < whole; i += 4) {
        const __m256d x = _mm256_loadu_pd(v + i);
        const __m256d in4 =
            _mm256_and_pd(_mm256_cmp_pd(x, low4, _CMP_GE_OQ), _mm256_cmp_pd(x, high4, _CMP_LE_OQ));
        const __m256d s = _mm256_and_pd(_mm256_sub_pd(x, p), in4);
        kept4 = _mm256_add_pd(kept4, _mm256_and_pd(in4, one));
        sh4 = _mm256_add_pd(sh4, s);
        shSq4 = _mm256_add_pd(shSq4, _mm256_mul_pd(s, s));
    }
    _mm256_storeu_pd(kept, kept4);
    _mm256_storeu_pd(sh, sh4);
    _mm256_storeu_pd(shSq, shSq4);
}
#endif

// The values within [low, high], summed about the pivot; the rest are outliers.
void ScanKept(std::span<const double> v, double low, double high, double pivot, KeptLanes &lanes)
{
    double *const kept = lanes.kept, *const sh = lanes.sh, *const shSq = lanes.shSq;
    const size_t n = v.size();
    size_t i = 0;
#if defined(__x86_64__)
    if (HasAVX()) {
        i = n - n % Lanes;
        KeptLanesWide(v.data(), i, low, high, pivot, kept, sh, shSq);
    }
#endif
#if defined(__SSE2__)
    // As ScanAll: two lanes to a register. A value left out adds +0.0, as below.
    if (i == 0 && n >= Lanes) {
        const __m128d p = _mm_set1_pd(pivot), one = _mm_set1_pd(1.0);
        const __m128d low2 = _mm_set1_pd(low), high2 = _mm_set1_pd(high);
        __m128d kept01 = _mm_loadu_pd(kept), kept23 = _mm_loadu_pd(kept + 2);
        __m128d sh01 = _mm_loadu_pd(sh), sh23 = _mm_loadu_pd(sh + 2);
        __m128d shSq01 = _mm_loadu_pd(shSq), shSq23 = _mm_loadu_pd(shSq + 2);
        for (; i + Lanes <= n; i += Lanes) {
            const __m128d x01 = _mm_loadu_pd(v.data() + i), x23 = _mm_loadu_pd(v.data() + i + 2);
            const __m128d in01 = _mm_and_pd(_mm_cmpge_pd(x01, low2), _mm_cmple_pd(x01, high2));
            const __m128d in23 = _mm_and_pd(_mm_cmpge_pd(x23, low2), _mm_cmple_pd(x23, high2));
            kept01 = _mm_add_pd(kept01, _mm_and_pd(in01, one));
            kept23 = _mm_add_pd(kept23, _mm_and_pd(in23, one));
            AddToLanes(_mm_and_pd(_mm_sub_pd(x01, p), in01), sh01, shSq01);
            AddToLanes(_mm_and_pd(_mm_sub_pd(x23, p), in23), sh23, shSq23);
        }
        StoreLanes(kept, kept01, kept23);
        StoreLanes(sh, sh01, sh23);
        StoreLanes(shSq, shSq01, shSq23);
    }
#endif
    for (; i < n; i += Lanes) {
        for (size_t j = 0; j < Lanes && i + j < n; ++j) {
            const double x = v[i + j];
            const bool in = x >= low && x <= high;
            const double s = in ? x - pivot : 0.0;
            kept[j] += in;
            sh[j] += s;
            shSq[j] += s * s;
        }
    }
}

Sums Reduce(const KeptLanes &lanes)
{
    Sums r;
    for (size_t j = 0; j < Lanes; ++j) {
        r.count += lanes.kept[j];
        r.shifted += lanes.sh[j];
        r.shiftedSq += lanes.shSq[j];
    }
    return r;
}

} // namespace

void StatsCalculator::ComputeStats()
{
    const int64_t n = Count();
    // The clipping passes judge the values by bounds from the mean and deviation rounded to float, and
    // stop once that float mean holds still: a double mean could go on moving by its rounding alone.
    double sd = 0, mean = 0;
    outliers_ = 0;
    sum_ = sumOfSquares_ = 0;
    min_ = 1e32;
    max_ = -1e32;
    if (n > 0) {
        const double pivot = packed_ ? SlotValue(slots_[0], form_) : values_[head_];
        AllLanes lanes;
        ForEachBlock([&](std::span<const double> v) { ScanAll(v, pivot, lanes); });
        const FirstPass all = Reduce(lanes, static_cast<size_t>(n));
        min_ = all.min;
        max_ = all.max;
        sum_ = all.sum;
        sumOfSquares_ = all.sumSq;
        if (n > 1) {
            mean = all.about.Mean(pivot);
            if (std::fabs(min_ - max_) > 0.0001f)
                sd = std::sqrt(all.about.Variance());
        } else {
            mean = sum_;
        }
        // Clip until a pass leaves the mean unchanged. The previous mean starts as "none", so data
        // whose mean is exactly 0 are clipped like any other.
        const bool clipping = factor_ != -1.0f;
        const double allMean = mean, allSd = sd;
        float passMean = static_cast<float>(mean), passSd = static_cast<float>(sd);
        float previous = std::numeric_limits<float>::quiet_NaN();
        while (passSd != 0 && passMean != previous) {
            previous = passMean;
            const float low = passMean - passSd * factor_;
            const float high = passMean + passSd * factor_;
            if (!clipping || (min_ >= low && max_ <= high)) {
                // Every value is kept: the statistics of all values, without another pass.
                outliers_ = 0;
                mean = allMean;
                sd = allSd;
                passMean = static_cast<float>(mean);
                passSd = static_cast<float>(sd);
                continue;
            }
            KeptLanes keptLanes;
            ForEachBlock([&](std::span<const double> v) { ScanKept(v, low, high, previous, keptLanes); });
            const Sums kept = Reduce(keptLanes);
            outliers_ = n - static_cast<int64_t>(kept.count);
            if (kept.count > 0)
                mean = kept.Mean(previous);
            const double variance = kept.Variance();
            sd = variance > 0 ? std::sqrt(variance) : 0.0;
            passMean = static_cast<float>(mean);
            passSd = static_cast<float>(sd);
        }
    }
    mean_ = mean;
    sd_ = sd;
    cv_ = mean_ > 0 ? sd_ / mean_ * 100.0 : 0.0;
    minMaxValid_ = true;
    FortranFormat();
    valid_ = true;
}
