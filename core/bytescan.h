#pragma once
// Looking at text 16 bytes at a time, for the splitters and line finders that every table read runs
// through: bit i of a mask stands for byte i of the 16.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytescan {

#if defined(__SSE2__)
inline __m128i Load16(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// The bytes equal to c.
inline unsigned ByteBits(__m128i bytes, char c)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// The blanks and control characters (bytes up to ' ').
inline unsigned BlankBits(__m128i bytes)
{
    const __m128i space = _mm_set1_epi8(' ');
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes)));
}
#endif

// The set bits of a 16-bit mask, counted in a few instructions where the processor has no count
// instruction (the build targets the first 64-bit processors, whose count is a library call).
inline size_t BitCount16(unsigned x)
{
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}

// The same for a 64-bit mask.
inline size_t BitCount64(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<size_t>((x * 0x0101010101010101u) >> 56);
}

} // namespace bytescan
