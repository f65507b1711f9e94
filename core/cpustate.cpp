/*
 * Asks the processor for its vector features once, keeping the answers in function statics; on
 * other architectures it reports none and clears nothing.
 */
#include "core/cpustate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
// Built for AVX inside a baseline program, so it may run only after HasAVX has returned true.
__attribute__((target("avx"))) void ZeroUpper()
{
    _mm256_zeroupper();
}
} // namespace

bool HasAVX()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

bool HasAVX2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return avx2;
}

void ClearUpperVectorState()
{
    if (HasAVX())
        ZeroUpper();
}
#else
bool HasAVX()
{
    return false;
}

bool HasAVX2()
{
    return false;
}

void ClearUpperVectorState() {}
#endif
