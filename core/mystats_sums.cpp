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
    float min = 1e32f;
    float max = -1e32f;
    double sum = 0;
    double sumSq = 0;
    Sums about;
};

// The loops below keep Lanes independent sums, so the compiler can run them side by side without
// reordering any one sum.
constexpr size_t Lanes = 4;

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
[[gnu::noinline]] void RangeOfBlock(const float *v, size_t count, float *lo, float *hi)
{
    __m128 lo4 = _mm_loadu_ps(lo), hi4 = _mm_loadu_ps(hi);
    for (size_t i = 0; i < count; i += 4) {
        const __m128 x = _mm_loadu_ps(v + i);
        lo4 = _mm_min_ps(x, lo4);
        hi4 = _mm_max_ps(x, hi4);
    }
    _mm_storeu_ps(lo, lo4);
    _mm_storeu_ps(hi, hi4);
}
#endif

#if defined(__x86_64__)
// ScanAll's whole lanes where the processor has AVX: the four lanes in one register for each sum, the
// range alongside. AVX without fused multiply-adds, so that each product is rounded before it is added.
__attribute__((target("avx"))) void ScanLanesWide(const float *v, size_t whole, double pivot, double *sum,
                                                  double *sumSq, double *sh, double *shSq, float *lo,
                                                  float *hi)
{
    const __m256d p = _mm256_set1_pd(pivot);
    __m256d sum4 = _mm256_setzero_pd(), sq4 = sum4, sh4 = sum4, shSq4 = sum4;
    __m128 lo4 = _mm_loadu_ps(lo), hi4 = _mm_loadu_ps(hi);
    for (size_t i = 0; i < whole; i += 4) {
        const __m128 x = _mm_loadu_ps(v + i);
        lo4 = _mm_min_ps(x, lo4);
        hi4 = _mm_max_ps(x, hi4);
        const __m256d d = _mm256_cvtps_pd(x);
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
    _mm_storeu_ps(lo, lo4);
    _mm_storeu_ps(hi, hi4);
}
#endif

FirstPass ScanAll(std::span<const float> v, double pivot)
{
    double sum[Lanes] = {}, sumSq[Lanes] = {}, sh[Lanes] = {}, shSq[Lanes] = {};
    float lo[Lanes], hi[Lanes];
    std::fill(lo, lo + Lanes, 1e32f);
    std::fill(hi, hi + Lanes, -1e32f);
    const size_t n = v.size();
    size_t i = 0;
#if defined(__x86_64__)
    if (HasAVX()) {
        i = n - n % Lanes;
        ScanLanesWide(v.data(), i, pivot, sum, sumSq, sh, shSq, lo, hi);
    }
#endif
#if defined(__SSE2__)
    // Lanes 0-1 and 2-3 in one register each, every lane adding as the loop below does. minps and
    // maxps keep their second operand on a tie or a NaN, as std::min and std::max keep their first.
    // The range is taken block by block apart from the sums, whose registers leave no room for it.
    static_assert(Lanes == 4);
    if (i == 0 && n >= Lanes) {
        const __m128d p = _mm_set1_pd(pivot);
        __m128d sum01 = _mm_setzero_pd(), sum23 = sum01, sq01 = sum01, sq23 = sum01;
        __m128d sh01 = sum01, sh23 = sum01, shSq01 = sum01, shSq23 = sum01;
        const size_t whole = n - n % Lanes;
        constexpr size_t Block = 2048;
        for (size_t start = 0; start < whole; start = i) {
            const size_t end = std::min(whole, start + Block);
            RangeOfBlock(v.data() + start, end - start, lo, hi);
            for (i = start; i < end; i += Lanes) {
                const __m128 x = _mm_loadu_ps(v.data() + i);
                const __m128d d01 = _mm_cvtps_pd(x), d23 = _mm_cvtps_pd(_mm_movehl_ps(x, x));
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
            const float x = v[i + j];
            const double d = x;
            const double s = d - pivot;
            sum[j] += d;
            sumSq[j] += d * d;
            sh[j] += s;
            shSq[j] += s * s;
            lo[j] = std::min(lo[j], x);
            hi[j] = std::max(hi[j], x);
        }
    }
    FirstPass r;
    r.about.count = static_cast<double>(n);
    for (size_t j = 0; j < Lanes; ++j) {
        r.min = std::min(r.min, lo[j]);
        r.max = std::max(r.max, hi[j]);
        r.sum += sum[j];
        r.sumSq += sumSq[j];
        r.about.shifted += sh[j];
        r.about.shiftedSq += shSq[j];
    }
    return r;
}

#if defined(__x86_64__)
// ScanKept's whole lanes where the processor has AVX2 (to widen the masks), as ScanLanesWide.
__attribute__((target("avx2"))) void KeptLanesWide(const float *v, size_t whole, float low, float high,
                                                   double pivot, double *kept, double *sh, double *shSq)
{
    const __m256d p = _mm256_set1_pd(pivot), one = _mm256_set1_pd(1.0);
    const __m128 low4 = _mm_set1_ps(low), high4 = _mm_set1_ps(high);
    __m256d kept4 = _mm256_setzero_pd(), sh4 = kept4, shSq4 = kept4;
    for (size_t i = 0; i < whole; i += 4) {
        const __m128 x = _mm_loadu_ps(v + i);
        const __m128 in = _mm_and_ps(_mm_cmpge_ps(x, low4), _mm_cmple_ps(x, high4));
        const __m256d in4 = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(in)));
        const __m256d s = _mm256_and_pd(_mm256_sub_pd(_mm256_cvtps_pd(x), p), in4);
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
Sums ScanKept(std::span<const float> v, float low, float high, double pivot)
{
    double kept[Lanes] = {}, sh[Lanes] = {}, shSq[Lanes] = {};
    const size_t n = v.size();
    size_t i = 0;
#if defined(__x86_64__)
    if (HasAVX2()) {
        i = n - n % Lanes;
        KeptLanesWide(v.data(), i, low, high, pivot, kept, sh, shSq);
    }
#endif
#if defined(__SSE2__)
    // As ScanAll: two lanes to a register. A value left out adds +0.0, as below.
    if (i == 0 && n >= Lanes) {
        const __m128d p = _mm_set1_pd(pivot), one = _mm_set1_pd(1.0);
        const __m128 low4 = _mm_set1_ps(low), high4 = _mm_set1_ps(high);
        __m128d kept01 = _mm_setzero_pd(), kept23 = kept01, sh01 = kept01, sh23 = kept01;
        __m128d shSq01 = kept01, shSq23 = kept01;
        for (; i + Lanes <= n; i += Lanes) {
            const __m128 x = _mm_loadu_ps(v.data() + i);
            const __m128 in = _mm_and_ps(_mm_cmpge_ps(x, low4), _mm_cmple_ps(x, high4));
            const __m128d in01 = _mm_castps_pd(_mm_unpacklo_ps(in, in));
            const __m128d in23 = _mm_castps_pd(_mm_unpackhi_ps(in, in));
            const __m128d s01 = _mm_and_pd(_mm_sub_pd(_mm_cvtps_pd(x), p), in01);
            const __m128d s23 = _mm_and_pd(_mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), p), in23);
            kept01 = _mm_add_pd(kept01, _mm_and_pd(in01, one));
            kept23 = _mm_add_pd(kept23, _mm_and_pd(in23, one));
            AddToLanes(s01, sh01, shSq01);
            AddToLanes(s23, sh23, shSq23);
        }
        StoreLanes(kept, kept01, kept23);
        StoreLanes(sh, sh01, sh23);
        StoreLanes(shSq, shSq01, shSq23);
    }
#endif
    for (; i < n; i += Lanes) {
        for (size_t j = 0; j < Lanes && i + j < n; ++j) {
            const float x = v[i + j];
            const bool in = x >= low && x <= high;
            const double s = in ? static_cast<double>(x) - pivot : 0.0;
            kept[j] += in;
            sh[j] += s;
            shSq[j] += s * s;
        }
    }
    Sums r;
    for (size_t j = 0; j < Lanes; ++j) {
        r.count += kept[j];
        r.shifted += sh[j];
        r.shiftedSq += shSq[j];
    }
    return r;
}

} // namespace

void StatsCalculator::ComputeStats()
{
    const auto v = Values();
    const int64_t n = Count();
    // The results are double. The clipping passes judge the values, which are floats, by bounds from the
    // mean and deviation rounded to float, and stop once that float mean holds still: a double mean
    // could go on moving by its rounding alone.
    double sd = 0, mean = 0;
    outliers_ = 0;
    sum_ = sumOfSquares_ = 0;
    min_ = 1e32f;
    max_ = -1e32f;
    if (n > 0) {
        const double pivot = v[0];
        const FirstPass all = ScanAll(v, pivot);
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
            const Sums kept = ScanKept(v, low, high, previous);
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
