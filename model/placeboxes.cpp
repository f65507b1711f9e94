#include "model/placeboxes.h"

#include "core/cpustate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// PlaceBoxes reads the first four fields of layers and writes places whole, in these layouts.
static_assert(offsetof(layerDef, TopRL) == 0 && offsetof(layerDef, Thickness) == 4 &&
              offsetof(layerDef, Resistivity) == 8 && offsetof(layerDef, LogResistivity) == 12);
static_assert(offsetof(LayerPlace, Top) == 0 && offsetof(LayerPlace, Height) == 2 &&
              offsetof(LayerPlace, Colour) == 4 && sizeof(LayerPlace) == 8);

// Keeps the run of boxes going with the next box; top and bottom as RowsGatherer takes them.
class BoxRunCheck {
public:
    void Add(int top, int bottom, float resistivity)
    {
        broken_ =
            broken_ || !std::isfinite(resistivity) || bottom <= top || top > lastBottom_ || bottom < lastTop_;
        lastTop_ = top;
        lastBottom_ = bottom;
        top_ = std::min(top_, top);
        bottom_ = std::max(bottom_, bottom);
    }
    void Merge(bool broken, int top, int bottom, int lastTop, int lastBottom)
    {
        broken_ = broken_ || broken;
        top_ = std::min(top_, top);
        bottom_ = std::max(bottom_, bottom);
        lastTop_ = lastTop;
        lastBottom_ = lastBottom;
    }
    int LastTop() const { return lastTop_; }
    int LastBottom() const { return lastBottom_; }
    BoxRun Run(size_t count) const
    {
        if (broken_ || count == 0)
            return {};
        return {true, top_, bottom_};
    }

private:
    bool broken_ = false;
    // The box before the next one; the first box has none above it to reach.
    int lastTop_ = INT32_MIN, lastBottom_ = INT32_MAX;
    int top_ = INT32_MAX, bottom_ = INT32_MIN;
};

#if defined(__x86_64__)
#define KORVEL_AVX2 __attribute__((target("avx2")))

// The steps of PlaceBoxesWide; lambdas would not take its processor target.
// Saturated and truncated as TruncSaturated<int16_t>: NaN 0, the ends of the range beyond it.
KORVEL_AVX2 inline __m256i TruncFloats(__m256 v)
{
    const __m256 clamped =
        _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-32768.0f)), _mm256_set1_ps(32767.0f));
    return _mm256_cvttps_epi32(_mm256_and_ps(clamped, _mm256_cmp_ps(v, v, _CMP_ORD_Q)));
}
KORVEL_AVX2 inline __m128i TruncDoubles(__m256d v)
{
    const __m256d clamped =
        _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-32768.0)), _mm256_set1_pd(32767.0));
    return _mm256_cvttpd_epi32(_mm256_and_pd(clamped, _mm256_cmp_pd(v, v, _CMP_ORD_Q)));
}
// The picture row of four RLs, rounded to float as the scalar form rounds it.
KORVEL_AVX2 inline __m128 RowsOf(__m128 rls, __m256d height, __m256d lo, __m256d scale)
{
    return _mm256_cvtpd_ps(
        _mm256_sub_pd(height, _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(rls), lo), scale)));
}
KORVEL_AVX2 inline __m256 Pair(__m128 low, __m128 high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}
// Each lane from the one before it; lane 0 from lane 7 of the register before.
KORVEL_AVX2 inline __m256i Shifted(__m256i v, __m256i before)
{
    const __m256i previous = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(v, previous),
                              _mm256_permutevar8x32_epi32(before, previous), 0x01);
}

// What PlaceBoxesWide found of the layers it placed, for BoxRunCheck::Merge. Handed back whole rather
// than merged into the caller's check: that would keep the check in memory for the rest of the station.
struct WideRun {
    size_t placed = 0;
    bool broken = false;
    int top = 0, bottom = 0, lastTop = 0, lastBottom = 0;
};

// Places eight layers at a time in AVX2 registers, with the same steps as the four-layer form, keeping
// what the run check needs in registers between steps. No fused multiply-adds are allowed here, so each
// product rounds as the scalar form's does.
class WidePlacer {
public:
    KORVEL_AVX2 WidePlacer(int32_t imageHeight, double rlLo, double rlPixels, float bottomThickness,
                           int stripe)
        : height_(_mm256_set1_pd(imageHeight)), lo_(_mm256_set1_pd(rlLo)), scale_(_mm256_set1_pd(rlPixels)),
          open_(_mm256_set1_ps(bottomThickness)), stripes_(_mm256_set1_epi32(stripe))
    {
        Forget();
    }

    // The box above the next eight is not known: the first box of a station, or eight that go over
    // boxes already placed, whose pairs were checked then.
    KORVEL_AVX2 void Forget()
    {
        aboveTopsLast_ = _mm256_set1_epi32(INT32_MIN);
        aboveBottomsLast_ = _mm256_set1_epi32(INT32_MAX);
    }

    // Places layers[0..8) into places[0..8) and checks each box against the one before it.
    KORVEL_AVX2 void Step(const layerDef *l, LayerPlace *places)
    {
        const __m256 zero = _mm256_setzero_ps();
        // Layers 0 to 3 in the low halves, 4 to 7 in the high ones, turned into one register per field
        // with each lane the layer of its number.
        const __m256 a0 = Pair(_mm_loadu_ps(&l[0].TopRL), _mm_loadu_ps(&l[4].TopRL));
        const __m256 a1 = Pair(_mm_loadu_ps(&l[1].TopRL), _mm_loadu_ps(&l[5].TopRL));
        const __m256 a2 = Pair(_mm_loadu_ps(&l[2].TopRL), _mm_loadu_ps(&l[6].TopRL));
        const __m256 a3 = Pair(_mm_loadu_ps(&l[3].TopRL), _mm_loadu_ps(&l[7].TopRL));
        const __m256 t0 = _mm256_unpacklo_ps(a0, a1), t1 = _mm256_unpackhi_ps(a0, a1);
        const __m256 t2 = _mm256_unpacklo_ps(a2, a3), t3 = _mm256_unpackhi_ps(a2, a3);
        const __m256 topRL = _mm256_shuffle_ps(t0, t2, 0x44);
        __m256 thickness = _mm256_shuffle_ps(t0, t2, 0xEE);
        const __m256 values = _mm256_shuffle_ps(t1, t3, 0x44);
        thickness = _mm256_blendv_ps(thickness, open_, _mm256_cmp_ps(thickness, zero, _CMP_LT_OQ));
        const __m256i topRows =
            TruncFloats(Pair(RowsOf(_mm256_castps256_ps128(topRL), height_, lo_, scale_),
                             RowsOf(_mm256_extractf128_ps(topRL, 1), height_, lo_, scale_)));
        const __m256i heights = _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                TruncDoubles(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(thickness)), scale_))),
            TruncDoubles(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(thickness, 1)), scale_)), 1);
        // In each half the four tops, then the four heights; then top and height side by side.
        const __m256i packed = _mm256_packs_epi32(topRows, heights);
        const __m256i boxes = _mm256_unpacklo_epi16(packed, _mm256_srli_si256(packed, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(places),
                            _mm256_cvtepu32_epi64(_mm256_castsi256_si128(boxes)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(places + 4),
                            _mm256_cvtepu32_epi64(_mm256_extracti128_si256(boxes, 1)));
        const __m256i bottoms = _mm256_add_epi32(_mm256_add_epi32(topRows, heights), stripes_);
        const __m256i aboveTops = Shifted(topRows, aboveTopsLast_);
        const __m256i aboveBottoms = Shifted(bottoms, aboveBottomsLast_);
        aboveTopsLast_ = topRows;
        aboveBottomsLast_ = bottoms;
        const __m256i noValue =
            _mm256_castps_si256(_mm256_cmp_ps(_mm256_sub_ps(values, values), zero, _CMP_NEQ_UQ));
        const __m256i gap = _mm256_or_si256(_mm256_cmpgt_epi32(topRows, aboveBottoms),
                                            _mm256_cmpgt_epi32(aboveTops, bottoms));
        const __m256i flat = _mm256_cmpgt_epi32(_mm256_add_epi32(topRows, _mm256_set1_epi32(1)), bottoms);
        const __m256i beyond = _mm256_or_si256(_mm256_cmpgt_epi32(bottoms, _mm256_set1_epi32(INT16_MAX)),
                                               _mm256_cmpgt_epi32(_mm256_set1_epi32(INT16_MIN), bottoms));
        broken_ = _mm256_or_si256(
            broken_, _mm256_or_si256(_mm256_or_si256(noValue, gap), _mm256_or_si256(flat, beyond)));
        runTop_ =
            _mm256_min_epi16(runTop_, packed); // items 0-3 and 8-11; the heights beside them are not read
        runBottom_ = _mm256_max_epi16(runBottom_, _mm256_packs_epi32(bottoms, bottoms));
    }

    KORVEL_AVX2 WideRun Result(size_t placed) const
    {
        alignas(32) int16_t tops[16], bottoms[16];
        alignas(32) int32_t lastTops[8], lastBottoms[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(tops), runTop_);
        _mm256_store_si256(reinterpret_cast<__m256i *>(bottoms), runBottom_);
        _mm256_store_si256(reinterpret_cast<__m256i *>(lastTops), aboveTopsLast_);
        _mm256_store_si256(reinterpret_cast<__m256i *>(lastBottoms), aboveBottomsLast_);
        const int16_t top =
            std::min(*std::min_element(tops, tops + 4), *std::min_element(tops + 8, tops + 12));
        const int16_t bottom =
            std::max(*std::max_element(bottoms, bottoms + 4), *std::max_element(bottoms + 8, bottoms + 12));
        return {placed, _mm256_movemask_epi8(broken_) != 0, top, bottom, lastTops[7], lastBottoms[7]};
    }

private:
    __m256d height_, lo_, scale_;
    __m256 open_;
    __m256i stripes_;
    __m256i broken_ = _mm256_setzero_si256();
    __m256i aboveTopsLast_, aboveBottomsLast_;
    __m256i runTop_ = _mm256_set1_epi16(INT16_MAX), runBottom_ = _mm256_set1_epi16(INT16_MIN);
};

// Places every layer of a station of eight or more eight at a time: the last eight go over some placed
// already rather than leave a few to the narrower forms. Placing a box again writes the same place, and
// the run check of the last eight sees each of their boxes against the one before it but the first,
// whose pair the eight before checked.
KORVEL_AVX2 WideRun PlaceBoxesWide(const layerDef *layers, LayerPlace *places, size_t count,
                                   int32_t imageHeight, double rlLo, double rlPixels, float bottomThickness,
                                   int stripe)
{
    if (count < 8)
        return {};
    WidePlacer placer(imageHeight, rlLo, rlPixels, bottomThickness, stripe);
    size_t k = 0;
    for (; k + 8 <= count; k += 8)
        placer.Step(layers + k, places + k);
    if (k < count) {
        placer.Forget();
        placer.Step(layers + count - 8, places + count - 8);
    }
    return placer.Result(count);
}

#undef KORVEL_AVX2
#endif

} // namespace

void PlaceBoxes(const layerDef *layers, LayerPlace *places, size_t count, int32_t imageHeight, double rlLo,
                double rlPixels, float bottomThickness, int stripe, BoxRun &run)
{
    size_t k = 0;
    BoxRunCheck check;
#if defined(__x86_64__)
    if (HasAVX2()) {
        const WideRun wide =
            PlaceBoxesWide(layers, places, count, imageHeight, rlLo, rlPixels, bottomThickness, stripe);
        k = wide.placed;
        if (k > 0)
            check.Merge(wide.broken, wide.top, wide.bottom, wide.lastTop, wide.lastBottom);
    }
#endif
#if defined(__SSE2__)
    const size_t start = k;
    const __m128d height = _mm_set1_pd(imageHeight), lo = _mm_set1_pd(rlLo), scale = _mm_set1_pd(rlPixels);
    const __m128 open = _mm_set1_ps(bottomThickness), zero = _mm_setzero_ps();
    const __m128 floatMin = _mm_set1_ps(-32768.0f), floatMax = _mm_set1_ps(32767.0f);
    const __m128d doubleMin = _mm_set1_pd(-32768.0), doubleMax = _mm_set1_pd(32767.0);
    const __m128i stripes = _mm_set1_epi32(stripe);
    // Saturated and truncated as TruncSaturated<int16_t>: NaN 0, the ends of the range beyond it.
    const auto truncFloats = [&](__m128 v) {
        const __m128 clamped = _mm_min_ps(_mm_max_ps(v, floatMin), floatMax);
        return _mm_cvttps_epi32(_mm_and_ps(clamped, _mm_cmpord_ps(v, v)));
    };
    const auto truncDoubles = [&](__m128d v) {
        const __m128d clamped = _mm_min_pd(_mm_max_pd(v, doubleMin), doubleMax);
        return _mm_cvttpd_epi32(_mm_and_pd(clamped, _mm_cmpord_pd(v, v)));
    };
    // The run check four boxes at a time: each box against the one before it, the first of the four
    // against the last of the previous four.
    // The previous four boxes are kept in registers for the next four: lane 3 is the box before.
    __m128i broken = _mm_setzero_si128();
    __m128i aboveTopsLast = _mm_set1_epi32(check.LastTop()),
            aboveBottomsLast = _mm_set1_epi32(check.LastBottom());
    // The highest and lowest rows so far, as 16 bits: a bottom beyond them breaks the run instead.
    __m128i runTop = _mm_set1_epi16(INT16_MAX), runBottom = _mm_set1_epi16(INT16_MIN);
    const __m128i rowMax = _mm_set1_epi32(INT16_MAX), rowMin = _mm_set1_epi32(INT16_MIN),
                  one = _mm_set1_epi32(1);
    for (; k + 4 <= count; k += 4) {
        // The first four fields of four layers, turned into one register per field.
        __m128 topRL = _mm_loadu_ps(&layers[k].TopRL), thickness = _mm_loadu_ps(&layers[k + 1].TopRL);
        __m128 values = _mm_loadu_ps(&layers[k + 2].TopRL), logValues = _mm_loadu_ps(&layers[k + 3].TopRL);
        _MM_TRANSPOSE4_PS(topRL, thickness, values, logValues);
        const __m128 isOpen = _mm_cmplt_ps(thickness, zero);
        thickness = _mm_or_ps(_mm_and_ps(isOpen, open), _mm_andnot_ps(isOpen, thickness));
        const auto rowOf = [&](__m128 rls) {
            return _mm_cvtpd_ps(_mm_sub_pd(height, _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(rls), lo), scale)));
        };
        const __m128 tops = _mm_movelh_ps(rowOf(topRL), rowOf(_mm_movehl_ps(topRL, topRL)));
        const __m128i topRows = truncFloats(tops);
        const __m128i heights = _mm_unpacklo_epi64(
            truncDoubles(_mm_mul_pd(_mm_cvtps_pd(thickness), scale)),
            truncDoubles(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(thickness, thickness)), scale)));
        // Each place whole, top and height beside each other, in two stores; the colour is left 0 for
        // the colouring, which comes before anything reads it.
        const __m128i packed = _mm_packs_epi32(topRows, heights); // the four tops, then the four heights
        const __m128i boxes = _mm_unpacklo_epi16(packed, _mm_srli_si128(packed, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(places + k),
                         _mm_unpacklo_epi32(boxes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(places + k + 2),
                         _mm_unpackhi_epi32(boxes, _mm_setzero_si128()));
        // Both are within 16 bits already, so the sums below are those of the places.
        const __m128i bottoms = _mm_add_epi32(_mm_add_epi32(topRows, heights), stripes);
        const __m128i aboveTops = _mm_or_si128(_mm_slli_si128(topRows, 4), _mm_srli_si128(aboveTopsLast, 12));
        const __m128i aboveBottoms =
            _mm_or_si128(_mm_slli_si128(bottoms, 4), _mm_srli_si128(aboveBottomsLast, 12));
        aboveTopsLast = topRows;
        aboveBottomsLast = bottoms;
        // A value that is NaN or infinite leaves NaN when taken from itself.
        const __m128i noValue = _mm_castps_si128(_mm_cmpneq_ps(_mm_sub_ps(values, values), zero));
        const __m128i gap =
            _mm_or_si128(_mm_cmpgt_epi32(topRows, aboveBottoms), _mm_cmpgt_epi32(aboveTops, bottoms));
        const __m128i flat = _mm_cmpgt_epi32(_mm_add_epi32(topRows, one), bottoms); // bottom <= top
        const __m128i beyond =
            _mm_or_si128(_mm_cmpgt_epi32(bottoms, rowMax), _mm_cmpgt_epi32(rowMin, bottoms));
        broken = _mm_or_si128(broken, _mm_or_si128(_mm_or_si128(noValue, gap), _mm_or_si128(flat, beyond)));
        runTop = _mm_min_epi16(runTop, packed); // lanes 0-3; the heights beside them are not read
        runBottom = _mm_max_epi16(runBottom, _mm_packs_epi32(bottoms, bottoms));
    }
    if (k > start) {
        alignas(16) int16_t tops[8], bottoms[8];
        alignas(16) int32_t lastTops[4], lastBottoms[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(tops), runTop);
        _mm_store_si128(reinterpret_cast<__m128i *>(bottoms), runBottom);
        _mm_store_si128(reinterpret_cast<__m128i *>(lastTops), aboveTopsLast);
        _mm_store_si128(reinterpret_cast<__m128i *>(lastBottoms), aboveBottomsLast);
        check.Merge(_mm_movemask_epi8(broken) != 0, *std::min_element(tops, tops + 4),
                    *std::max_element(bottoms, bottoms + 4), lastTops[3], lastBottoms[3]);
    }
#endif
    for (; k < count; ++k) {
        const layerDef &l = layers[k];
        const float thickness = l.Thickness < 0 ? bottomThickness : l.Thickness;
        places[k].Top = TruncSaturated<int16_t>(BoxTopRow(l.TopRL, imageHeight, rlLo, rlPixels));
        places[k].Height = TruncSaturated<int16_t>(BoxHeightRows(thickness, rlPixels));
        check.Add(places[k].Top, places[k].Top + places[k].Height + stripe, l.Resistivity);
    }
    run = check.Run(count);
}
