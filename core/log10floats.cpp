#include "core/log10floats.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

void Log10Each(const float *in, float *out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = std::log10(in[i]);
}

} // namespace

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// The C library's single-precision logarithm (the form it picks on processors with FMA) splits
// [0.7, 1.4) into sixteen intervals, each with 1/c and log(c) of a point c near its middle, and a
// cubic in z/c - 1. log10 scales the logarithm of the significand, taken in [0.5, 2), and adds the
// exponent's share in two parts. The figures are the library's own.
struct LogInterval {
    double invc, logc;
};
alignas(64) constexpr LogInterval Intervals[16] = {
    {0x1.661ec79f8f3bep+0, -0x1.57bf7808caadep-2}, {0x1.571ed4aaf883dp+0, -0x1.2bef0a7c06ddbp-2},
    {0x1.49539f0f010b0p+0, -0x1.01eae7f513a67p-2}, {0x1.3c995b0b80385p+0, -0x1.b31d8a68224e9p-3},
    {0x1.30d190c8864a5p+0, -0x1.6574f0ac07758p-3}, {0x1.25e227b0b8ea0p+0, -0x1.1aa2bc79c8100p-3},
    {0x1.1bb4a4a1a343fp+0, -0x1.a4e76ce8c0e5ep-4}, {0x1.12358f08ae5bap+0, -0x1.1973c5a611cccp-4},
    {0x1.0953f419900a7p+0, -0x1.252f438e10c1ep-5}, {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.e608cfd9a47acp-1, 0x1.aa5aa5df25984p-5},  {0x1.ca4b31f026aa0p-1, 0x1.c5e53aa362eb4p-4},
    {0x1.b2036576afce6p-1, 0x1.526e57720db08p-3},  {0x1.9c2d163a1aa2dp-1, 0x1.bc2860d224770p-3},
    {0x1.886e6037841edp-1, 0x1.1058bc8a07ee1p-2},  {0x1.767dcf5534862p-1, 0x1.4043057b6ee09p-2},
};
constexpr double Ln2 = 0x1.62e42fefa39efp-1;
constexpr double Cubic0 = -0x1.00ea348b88334p-2, Cubic1 = 0x1.5575b0be00b6ap-2,
                 Cubic2 = -0x1.ffffef20a4123p-2;
constexpr float Log10Of2Low = 0x1.a84fb6p-21f, InverseLn10 = 0x1.bcb7b2p-2f, Log10Of2High = 0x1.3441p-2f;

#define KORVEL_AVX2_FMA __attribute__((target("avx2,fma"), always_inline)) inline

// A product the compiler must not fuse with the sum it feeds: the library rounds both.
KORVEL_AVX2_FMA __m256 Rounded(__m256 v)
{
    asm("" : "+x"(v));
    return v;
}

// The natural logarithm of four floats in [0.5, 2), given as their bits.
KORVEL_AVX2_FMA __m128 LogOfFour(__m128i bits)
{
    const __m128i tmp = _mm_sub_epi32(bits, _mm_set1_epi32(0x3f330000));
    const __m128i interval = _mm_and_si128(_mm_srli_epi32(tmp, 19), _mm_set1_epi32(15));
    const __m128i k = _mm_srai_epi32(tmp, 23);
    const __m128i zBits =
        _mm_sub_epi32(bits, _mm_and_si128(tmp, _mm_set1_epi32(static_cast<int>(0xff800000u))));
    // Each interval is two doubles: its invc at index 2i, its logc at 2i + 1.
    const __m128i at = _mm_add_epi32(interval, interval);
    const auto *table = reinterpret_cast<const double *>(Intervals);
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d invc = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, at, all, 8);
    const __m256d logc = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table + 1, at, all, 8);
    const __m256d z = _mm256_cvtps_pd(_mm_castsi128_ps(zBits));
    const __m256d r = _mm256_fmadd_pd(z, invc, _mm256_set1_pd(-1.0));
    const __m256d y0 = _mm256_fmadd_pd(_mm256_cvtepi32_pd(k), _mm256_set1_pd(Ln2), logc);
    __m256d y = _mm256_fmadd_pd(r, _mm256_set1_pd(Cubic1), _mm256_set1_pd(Cubic2));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d sum = _mm256_add_pd(r, y0);
    y = _mm256_fmadd_pd(r2, _mm256_set1_pd(Cubic0), y);
    return _mm256_cvtpd_ps(_mm256_fmadd_pd(r2, y, sum));
}

// Eight values; false, with nothing written, when one of them is not a positive, finite, normal
// number.
KORVEL_AVX2_FMA bool Log10OfEight(const float *in, float *out)
{
    const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
    const __m256i normal = _mm256_and_si256(_mm256_cmpgt_epi32(bits, _mm256_set1_epi32(0x007fffff)),
                                            _mm256_cmpgt_epi32(_mm256_set1_epi32(0x7f800000), bits));
    if (_mm256_movemask_epi8(normal) != -1)
        return false;
    const __m256i exponent = _mm256_sub_epi32(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(127));
    // A value below 1 keeps its significand in [0.5, 1) and one more power of two.
    const __m256i below = _mm256_srli_epi32(exponent, 31);
    const __m256i significand =
        _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007fffff)),
                        _mm256_slli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(0x7f), below), 23));
    const __m256 powers = _mm256_cvtepi32_ps(_mm256_add_epi32(exponent, below));
    const __m256 logs = _mm256_set_m128(LogOfFour(_mm256_extracti128_si256(significand, 1)),
                                        LogOfFour(_mm256_castsi256_si128(significand)));
    const __m256 low = Rounded(_mm256_mul_ps(powers, _mm256_set1_ps(Log10Of2Low)));
    const __m256 scaled = Rounded(_mm256_mul_ps(logs, _mm256_set1_ps(InverseLn10)));
    const __m256 high = Rounded(_mm256_mul_ps(powers, _mm256_set1_ps(Log10Of2High)));
    _mm256_storeu_ps(out, _mm256_add_ps(_mm256_add_ps(scaled, low), high));
    return true;
}

__attribute__((target("avx2,fma"))) void Log10Wide(const float *in, float *out, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (!Log10OfEight(in + i, out + i))
            Log10Each(in + i, out + i, 8);
    Log10Each(in + i, out + i, n - i);
}

// The wide form is used only where it gives the library's answers: checked once on values spread
// over every exponent and significand.
bool WideFormAgrees()
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        return false;
    constexpr size_t Count = 4096;
    float values[Count], wide[Count];
    constexpr uint32_t First = 0x00800000, Last = 0x7f7fffff;
    for (size_t i = 0; i < Count; ++i) {
        const uint32_t bits = First + static_cast<uint32_t>((uint64_t(Last - First) * i) / (Count - 1));
        std::memcpy(&values[i], &bits, sizeof bits);
    }
    Log10Wide(values, wide, Count);
    for (size_t i = 0; i < Count; ++i) {
        const float library = std::log10(values[i]);
        if (std::memcmp(&library, &wide[i], sizeof library) != 0)
            return false;
    }
    return true;
}

} // namespace

bool Log10FloatsAreWide()
{
    static const bool wide = WideFormAgrees();
    return wide;
}

void Log10Floats(const float *in, float *out, size_t n)
{
    if (Log10FloatsAreWide())
        Log10Wide(in, out, n);
    else
        Log10Each(in, out, n);
}

#else

bool Log10FloatsAreWide()
{
    return false;
}

void Log10Floats(const float *in, float *out, size_t n)
{
    Log10Each(in, out, n);
}

#endif
