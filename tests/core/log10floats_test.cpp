// The batch logarithm against the C library's, bit for bit: over a sweep of every exponent and
// significand, and over values it must hand to the library (zero, negatives, subnormals, infinity,
// NaN) at every position of short and long runs, in place and apart.

#include "core/log10floats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

uint32_t BitsOf(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float FromBits(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The library's answer and ours are the same bits; NaNs need only both be NaN.
::testing::AssertionResult SameAsLibrary(float in, float ours)
{
    const float library = std::log10(in);
    if (BitsOf(library) == BitsOf(ours) || (std::isnan(library) && std::isnan(ours)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "log10(" << in << " = bits " << std::hex << BitsOf(in)
                                         << ") gave " << std::hexfloat << ours << ", the library " << library;
}

} // namespace

TEST(Log10Floats, EqualsTheLibraryOverEveryExponentAndSignificand)
{
    // Every 997th positive finite float: some thousands of significands, across every interval, in
    // each exponent.
    std::vector<float> values;
    for (uint64_t bits = 1; bits < 0x7f800000u; bits += 997)
        values.push_back(FromBits(static_cast<uint32_t>(bits)));
    // The edges: powers of two and ten, and their neighbours.
    for (float v : {1.0f, 2.0f, 0.5f, 10.0f, 0.1f, 1e-30f, 1e30f, 9999.0f, 1e-38f, 3.4e38f}) {
        values.push_back(v);
        values.push_back(std::nextafter(v, 0.0f));
        values.push_back(std::nextafter(v, 1e38f));
    }
    std::vector<float> out(values.size(), -1.0f);
    Log10Floats(values.data(), out.data(), values.size());
    size_t wrong = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (BitsOf(std::log10(values[i])) != BitsOf(out[i]) && ++wrong <= 5) {
            EXPECT_TRUE(SameAsLibrary(values[i], out[i]));
        }
    }
    EXPECT_EQ(wrong, 0u) << "of " << values.size();
}

TEST(Log10Floats, ValuesTheLibraryMustTakeMayStandAnywhereInARun)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float odd[] = {
        0.0f, -0.0f, -5.0f, 1e-40f /* subnormal */, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    for (size_t length : {0, 1, 7, 8, 9, 16, 23}) {
        for (size_t at = 0; at < std::max<size_t>(length, 1); ++at) {
            for (float bad : odd) {
                std::vector<float> values(length);
                for (size_t i = 0; i < length; ++i)
                    values[i] = 0.37f + 13.1f * static_cast<float>(i);
                if (length > 0)
                    values[at] = bad;
                std::vector<float> apart(length, -1.0f), inPlace = values;
                Log10Floats(values.data(), apart.data(), length);
                Log10Floats(inPlace.data(), inPlace.data(), length);
                for (size_t i = 0; i < length; ++i) {
                    EXPECT_TRUE(SameAsLibrary(values[i], apart[i])) << "length " << length << ", at " << i;
                    EXPECT_TRUE(SameAsLibrary(values[i], inPlace[i])) << "in place, length " << length;
                }
            }
        }
    }
}

// This system's library gives the answers the wide form reproduces: were it to change, every line
// would quietly load at the library's pace, so say so.
TEST(Log10Floats, TheWideFormServesWhereTheProcessorHasIt)
{
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "no AVX2 and FMA";
    EXPECT_TRUE(Log10FloatsAreWide());
#else
    GTEST_SKIP() << "not x86-64";
#endif
}
