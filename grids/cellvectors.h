#pragma once
// Four float cells side by side, for scans that compare and add cells without branches: lane by lane,
// with the same results as one cell at a time.

#include <cstdint>
#include <cstring>

using CellFloats = float __attribute__((vector_size(16)));
using CellInts = int32_t __attribute__((vector_size(16)));
inline constexpr int CellLanes = 4;

#if defined(__x86_64__)
// Eight lanes, for the forms of hot loops built for AVX2 beside the baseline ones.
using WideFloats = float __attribute__((vector_size(32)));
using WideInts = int32_t __attribute__((vector_size(32)));
#endif

inline CellFloats CellSplat(float v)
{
    return CellFloats{v, v, v, v};
}

inline CellFloats CellLoad(const float *cells)
{
    CellFloats v;
    std::memcpy(&v, cells, sizeof v);
    return v;
}

inline void CellStore(float *cells, CellFloats v)
{
    std::memcpy(cells, &v, sizeof v);
}
