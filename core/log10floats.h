#pragma once
#include <cstddef>

// out[i] = std::log10(in[i]) for n values, bit for bit. On processors with AVX2 and FMA the C
// library's single-precision logarithm is evaluated eight values at a time, in the same operations and
// order; its answers are checked against the library's own once, on first use, and the library serves
// whenever they differ (another library version), as it does for every value that is not a positive,
// finite, normal number. in and out may be the same array.
void Log10Floats(const float *in, float *out, size_t n);

// Whether the eight-at-a-time form serves on this processor and library.
bool Log10FloatsAreWide();
