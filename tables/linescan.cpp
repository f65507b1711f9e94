#include "tables/linescan.h"

#include "core/bytescan.h"

#include <algorithm>

namespace {

constexpr size_t LineScanBlock = 64;

} // namespace

// Bit i stands for byte i of a block.
struct LineScanMasks {
    uint64_t breaks = 0;  // CR or LF
    uint64_t cr = 0;      // CR
    uint64_t seps = 0;    // the separator
    uint64_t special = 0; // a quote, blank or control character other than CR and LF
    uint64_t valid = ~uint64_t(0);
};

namespace {

#if defined(__SSE2__)
inline uint64_t LineScanBits(__m128i bytes, int k)
{
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes))) << (16 * k);
}

// The masks of a whole block, 16 bytes at a time; without Count, of the line ends only.
template <bool Count>
[[gnu::always_inline]] inline void LineScanBlockMasks(const char *p, __m128i separator, LineScanMasks &m)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8('"');
    uint64_t breaks = 0, crs = 0, seps = 0, specialOrBreak = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = bytescan::Load16(p + 16 * k);
        const __m128i isCr = _mm_cmpeq_epi8(bytes, cr);
        breaks |= LineScanBits(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), isCr), k);
        crs |= LineScanBits(isCr, k);
        if constexpr (Count) {
            // Blanks, controls and quotes are the bytes up to '"', with '!': a line holding one is
            // split, which gives the same count, and a line with '!' in it is rare.
            specialOrBreak |= LineScanBits(_mm_cmpeq_epi8(_mm_min_epu8(bytes, quote), bytes), k);
            seps |= LineScanBits(_mm_cmpeq_epi8(bytes, separator), k);
        }
    }
    m.breaks = breaks;
    m.cr = crs;
    m.seps = seps;
    m.special = specialOrBreak & ~breaks;
    m.valid = ~uint64_t(0);
}
#endif

// The masks of n bytes (at most a block; fewer at the end of the text), one at a time.
void LineScanMasksByByte(const char *p, size_t n, char sep, LineScanMasks &m)
{
    m = LineScanMasks();
    n = std::min(n, LineScanBlock);
    m.valid = n == LineScanBlock ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        const char c = p[i];
        if (c == '\n' || c == '\r')
            m.breaks |= bit;
        else if (c == '\0' || c == '"' || commatext::IsBlank(c))
            m.special |= bit;
        if (c == '\r')
            m.cr |= bit;
        if (c == sep)
            m.seps |= bit;
    }
}

} // namespace

void LineScan::Start(size_t origin, size_t expected)
{
    origin_ = origin;
    expected_ = expected;
    const auto sep = static_cast<unsigned char>(rule_.separator);
    bySeparators_ = sep > 32 && sep != '"';
    first_ = true;
    state_ = State();
    state_.pos = origin;
    starts_.clear();
    starts_.reserve(std::min<size_t>(expected / 16 + 16, 65536));
}

void LineScan::Grow(size_t at)
{
    const size_t count = starts_.size();
    size_t want = count * 2 + 1024;
    const size_t scanned = at - origin_;
    if (expected_ > at && scanned >= 65536) {
        // As many lines again as the text read so far holds per byte, and an eighth more, but at most
        // one per 4 bytes still to come, should the first lines be much shorter than the rest: room
        // never written takes no memory, and what is left over at the end is given back. The list at
        // least doubles, so that a text of very short lines is not copied over and over.
        const size_t rest = expected_ - at;
        const double perByte = static_cast<double>(count) / static_cast<double>(scanned);
        const auto guess = static_cast<size_t>(perByte * static_cast<double>(rest) * 1.125);
        want = count + std::max(std::min(rest / 4, guess), count) + 1024;
    }
    starts_.reserve(want);
}

size_t LineScan::SplitCount(const char *text, size_t size, size_t lineStart) const
{
    return CountCells<true>(std::string_view(text + lineStart, size - lineStart), rule_);
}

[[gnu::always_inline]] inline size_t LineScan::CellsOf(const State &s, const char *text, size_t size) const
{
    // A line with a quote, blank or control character is split; the others are their separators
    // and one, or nothing when empty.
    if (s.lineSpecial || !bySeparators_) [[unlikely]]
        return SplitCount(text, size, s.lineStart);
    const char first = text[s.lineStart];
    return first == '\r' || first == '\n' ? 0 : s.lineSeps + 1;
}

template <bool Count>
[[gnu::always_inline]] inline void LineScan::Step(State &s, const LineScanMasks &m, const char *text,
                                                  size_t size)
{
    // A line starts after every CR or LF but the CR of a CR LF pair.
    const uint64_t lfAfterCr = m.breaks & ~m.cr & ((m.cr << 1) | s.afterCr);
    uint64_t starts = ((m.breaks << 1) | s.afterBreak) & ~lfAfterCr & m.valid;
    s.afterBreak = m.breaks >> 63;
    s.afterCr = m.cr >> 63;
    if constexpr (!Count) {
        for (; starts != 0; starts &= starts - 1)
            AddStart(s.pos + static_cast<size_t>(__builtin_ctzll(starts)));
    } else {
        uint64_t seps = m.seps;
        uint64_t special = m.special;
        for (; starts != 0; starts &= starts - 1) {
            const int at = __builtin_ctzll(starts);
            const uint64_t before = (uint64_t(1) << at) - 1;
            s.lineSeps += bytescan::BitCount64(seps & before);
            s.lineSpecial |= (special & before) != 0;
            s.widest = std::max(s.widest, CellsOf(s, text, size));
            seps &= ~before;
            special &= ~before;
            s.lineStart = s.pos + static_cast<size_t>(at);
            s.lineSeps = 0;
            s.lineSpecial = false;
            AddStart(s.lineStart);
        }
        s.lineSeps += bytescan::BitCount64(seps);
        s.lineSpecial |= special != 0;
    }
}

template <bool Count> void LineScan::ScanBlocks(const char *text, size_t size)
{
    State s = state_;
#if defined(__SSE2__)
    const __m128i separator = _mm_set1_epi8(rule_.separator);
#endif
    for (; s.pos + LineScanBlock <= size; s.pos += LineScanBlock) {
        LineScanMasks m;
#if defined(__SSE2__)
        LineScanBlockMasks<Count>(text + s.pos, separator, m);
#else
        LineScanMasksByByte(text + s.pos, LineScanBlock, rule_.separator, m);
#endif
        Step<Count>(s, m, text, size);
    }
    state_ = s;
}

void LineScan::Scan(const char *text, size_t size)
{
    if (first_ && size > origin_) {
        first_ = false;
        state_.lineStart = origin_;
        AddStart(origin_);
    }
    if (counting_)
        ScanBlocks<true>(text, size);
    else
        ScanBlocks<false>(text, size);
}

void LineScan::Finish(const char *text, size_t size)
{
    Scan(text, size);
    if (state_.pos < size) {
        State s = state_;
        LineScanMasks m;
        LineScanMasksByByte(text + s.pos, size - s.pos, rule_.separator, m);
        if (counting_)
            Step<true>(s, m, text, size);
        else
            Step<false>(s, m, text, size);
        s.pos = size;
        state_ = s;
    }
    if (!first_ && counting_)
        state_.widest = std::max(state_.widest, CellsOf(state_, text, size));
    // A guess far above the lines found gives its memory back.
    if (starts_.capacity() > starts_.size() + starts_.size() / 4 + 4096)
        starts_.shrink_to_fit();
}
