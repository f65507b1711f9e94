#include "core/mystats.h"

#include "core/cpustate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// The median is found without reordering the values (a moving window and paired columns rely on their
// order) or copying them all. A strided sample gives two keys that bracket the middle; one pass then counts
// the values below, at and above them and copies the few in between, which are selected on their own. When
// the sample misleads (periodic data, a bracket too full) a radix selection over all values answers.
// Values are compared as keys in the order of their bits: -0.0 before 0.0, as the radix selection has it.

namespace {

// Floats as signed keys in the same order; NaNs lie beyond both infinities. The map is its own inverse.
int32_t MedianKey(float x)
{
    const auto u = std::bit_cast<int32_t>(x);
    return u ^ static_cast<int32_t>(static_cast<uint32_t>(u >> 31) >> 1);
}

float FromMedianKey(int32_t key)
{
    return std::bit_cast<float>(key ^ static_cast<int32_t>(static_cast<uint32_t>(key >> 31) >> 1));
}

// Columns up to this many values are copied and selected in full.
constexpr size_t CopiedCount = 1024;
// The bracket reaches this many standard deviations of a sample rank either side of the middle.
constexpr double BracketSpread = 3.5;

// Room for keys, kept by each thread between columns so that no median clears fresh pages; never
// cleared, since every key is written before it is read.
class KeyBuffer {
public:
    int32_t *Room(size_t n)
    {
        if (n > capacity_) {
            keys_.reset(new int32_t[n]);
            capacity_ = n;
        }
        return keys_.get();
    }
    // Gives a large buffer back, so that one long column does not hold it for the thread's lifetime.
    void Trim()
    {
        if (capacity_ > (size_t{1} << 20)) {
            keys_.reset();
            capacity_ = 0;
        }
    }

private:
    std::unique_ptr<int32_t[]> keys_;
    size_t capacity_ = 0;
};

// What the counting pass finds about the bracket [low, high].
struct BracketCounts {
    uint64_t numbers = 0; // values that are no NaN
    uint64_t below = 0;   // numbers under low
    uint64_t atLow = 0;
    uint64_t atHigh = 0;
    size_t inside = 0; // keys strictly between low and high, copied out
    bool full = false; // more values lay inside than there was room for
};

// The counting pass, in blocks after each of which the room left is checked. A key is stored whether
// or not it lies inside and the count moves on only when it does: one store per value costs less than
// a branch that random data would mispredict. out holds room + MedianBlock + 8 keys.
constexpr size_t MedianBlock = 4096;

// Adds a block's counts to c: four vectors of width lanes each, in a row, counting the numbers, those below
// low, those at low and those at high.
void AddLaneCounts(const void *vectors, int width, BracketCounts &c)
{
    uint32_t lanes[4 * 8];
    std::memcpy(lanes, vectors, sizeof(uint32_t) * 4 * static_cast<size_t>(width));
    for (int lane = 0; lane < width; ++lane) {
        c.numbers += lanes[lane];
        c.below += lanes[width + lane];
        c.atLow += lanes[2 * width + lane];
        c.atHigh += lanes[3 * width + lane];
    }
}

#if defined(__SSE2__)
// Counts values [0, count) of p, count a multiple of 4, four at a time; returns how many keys it copied.
size_t CountBlock(const float *p, size_t count, int32_t low, int32_t high, int32_t *out, BracketCounts &c)
{
    const __m128i lowKeys = _mm_set1_epi32(low), highKeys = _mm_set1_epi32(high);
    const __m128i magnitude = _mm_set1_epi32(0x7fffffff);
    __m128i numbers = _mm_setzero_si128(), below = numbers, atLow = numbers, atHigh = numbers;
    size_t copied = 0;
    for (size_t j = 0; j < count; j += 4) {
        const __m128 x = _mm_loadu_ps(p + j);
        const __m128i u = _mm_castps_si128(x);
        const __m128i key = _mm_xor_si128(u, _mm_and_si128(_mm_srai_epi32(u, 31), magnitude));
        const __m128i number = _mm_castps_si128(_mm_cmpord_ps(x, x));
        numbers = _mm_sub_epi32(numbers, number);
        below = _mm_sub_epi32(below, _mm_and_si128(_mm_cmplt_epi32(key, lowKeys), number));
        atLow = _mm_sub_epi32(atLow, _mm_cmpeq_epi32(key, lowKeys));
        atHigh = _mm_sub_epi32(atHigh, _mm_cmpeq_epi32(key, highKeys));
        const __m128i in = _mm_and_si128(_mm_cmpgt_epi32(key, lowKeys), _mm_cmplt_epi32(key, highKeys));
        const auto bits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(in)));
        alignas(16) int32_t keys[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(keys), key);
        out[copied] = keys[0];
        copied += bits & 1;
        out[copied] = keys[1];
        copied += (bits >> 1) & 1;
        out[copied] = keys[2];
        copied += (bits >> 2) & 1;
        out[copied] = keys[3];
        copied += bits >> 3;
    }
    const __m128i counts[4] = {numbers, below, atLow, atHigh};
    AddLaneCounts(counts, 4, c);
    return copied;
}
#endif

#if defined(__x86_64__)
// For each 8-bit mask, the places of its set bits, one to a byte, lowest first.
constexpr std::array<uint64_t, 256> PackedPlaces = [] {
    std::array<uint64_t, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        int filled = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (mask & (1u << bit))
                table[mask] |= uint64_t{bit} << (8 * filled++);
    }
    return table;
}();

// CountBlock eight at a time, for processors that have AVX2: the keys inside are packed together with
// one permutation and stored at once. count is a multiple of 8.
__attribute__((target("avx2,popcnt"))) size_t CountBlockWide(const float *p, size_t count, int32_t low,
                                                             int32_t high, int32_t *out, BracketCounts &c)
{
    const __m256i lowKeys = _mm256_set1_epi32(low), highKeys = _mm256_set1_epi32(high);
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    __m256i numbers = _mm256_setzero_si256(), below = numbers, atLow = numbers, atHigh = numbers;
    size_t copied = 0;
    for (size_t j = 0; j < count; j += 8) {
        const __m256 x = _mm256_loadu_ps(p + j);
        const __m256i u = _mm256_castps_si256(x);
        const __m256i key = _mm256_xor_si256(u, _mm256_and_si256(_mm256_srai_epi32(u, 31), magnitude));
        const __m256i number = _mm256_castps_si256(_mm256_cmp_ps(x, x, _CMP_ORD_Q));
        numbers = _mm256_sub_epi32(numbers, number);
        below = _mm256_sub_epi32(below, _mm256_and_si256(_mm256_cmpgt_epi32(lowKeys, key), number));
        atLow = _mm256_sub_epi32(atLow, _mm256_cmpeq_epi32(key, lowKeys));
        atHigh = _mm256_sub_epi32(atHigh, _mm256_cmpeq_epi32(key, highKeys));
        const __m256i in =
            _mm256_and_si256(_mm256_cmpgt_epi32(key, lowKeys), _mm256_cmpgt_epi32(highKeys, key));
        const auto bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(in)));
        const __m256i places =
            _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(PackedPlaces[bits])));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + copied),
                            _mm256_permutevar8x32_epi32(key, places));
        copied += static_cast<size_t>(_mm_popcnt_u32(bits));
    }
    const __m256i counts[4] = {numbers, below, atLow, atHigh};
    AddLaneCounts(counts, 8, c);
    return copied;
}
#endif

BracketCounts CountBracket(std::span<const float> v, int32_t low, int32_t high, int32_t *out, size_t room)
{
#if defined(__x86_64__)
    const bool wide = HasAVX2();
#endif
    BracketCounts c;
    const float *p = v.data();
    const size_t n = v.size();
    size_t count = 0;
    for (size_t i = 0; i < n; i += MedianBlock) {
        if (count > room) {
            c.full = true;
            break;
        }
        const size_t end = std::min(n, i + MedianBlock);
        size_t j = i;
#if defined(__x86_64__)
        if (wide) {
            const size_t whole = (end - i) & ~size_t{7};
            count += CountBlockWide(p + i, whole, low, high, out + count, c);
            j += whole;
        }
#endif
#if defined(__SSE2__)
        const size_t whole = (end - j) & ~size_t{3};
        count += CountBlock(p + j, whole, low, high, out + count, c);
        j += whole;
#endif
        for (; j < end; ++j) {
            const int32_t key = MedianKey(p[j]);
            if (std::isnan(p[j]))
                continue;
            ++c.numbers;
            c.below += key < low;
            c.atLow += key == low;
            c.atHigh += key == high;
            out[count] = key;
            count += key > low && key < high;
        }
    }
    c.inside = count;
    return c;
}

// The keys of ranks first and second (first or first + 1) among keys[0, n), whose unsigned offsets from
// base are at most span. Each round counts the keys into 1,024 bins over the span and keeps only the bin
// that holds both ranks, until few keys are left; the keys are reordered and overwritten.
void SelectPair(int32_t *keys, size_t n, size_t first, size_t second, uint32_t base, uint32_t span,
                int32_t &firstKey, int32_t &secondKey)
{
    constexpr int Bits = 10;
    constexpr uint32_t Bins = 1u << Bits;
    while (n > 64) {
        const int shift = std::max(0, static_cast<int>(std::bit_width(span)) - Bits);
        const uint32_t used = (span >> shift) + 1;
        const auto binOf = [&](int32_t key) { return (static_cast<uint32_t>(key) - base) >> shift; };
        // Four interleaved tables, so that neighbouring keys in one bin do not wait on each other.
        uint32_t counts[4][Bins];
        for (auto &table : counts)
            std::fill(table, table + used, 0u);
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            ++counts[0][binOf(keys[i])];
            ++counts[1][binOf(keys[i + 1])];
            ++counts[2][binOf(keys[i + 2])];
            ++counts[3][binOf(keys[i + 3])];
        }
        for (; i < n; ++i)
            ++counts[0][binOf(keys[i])];
        uint32_t firstBin = used, secondBin = 0;
        size_t before = 0, beforeFirst = 0;
        for (uint32_t bin = 0; bin < used; ++bin) {
            const size_t inBin = size_t{counts[0][bin]} + counts[1][bin] + counts[2][bin] + counts[3][bin];
            if (firstBin == used && before + inBin > first) {
                firstBin = bin;
                beforeFirst = before;
            }
            if (before + inBin > second) {
                secondBin = bin;
                break;
            }
            before += inBin;
        }
        if (firstBin != secondBin) {
            // The ranks straddle two bins: the largest key of the one and the smallest of the other.
            uint32_t lowest = UINT32_MAX, highest = 0;
            for (i = 0; i < n; ++i) {
                const uint32_t offset = static_cast<uint32_t>(keys[i]) - base;
                if ((offset >> shift) == firstBin)
                    highest = std::max(highest, offset);
                else if ((offset >> shift) == secondBin)
                    lowest = std::min(lowest, offset);
            }
            firstKey = static_cast<int32_t>(base + highest);
            secondKey = static_cast<int32_t>(base + lowest);
            return;
        }
        if (shift == 0) {
            // A bin of one key.
            firstKey = secondKey = static_cast<int32_t>(base + firstBin);
            return;
        }
        size_t kept = 0;
        for (i = 0; i < n; ++i) {
            keys[kept] = keys[i];
            kept += binOf(keys[i]) == firstBin;
        }
        n = kept;
        first -= beforeFirst;
        second -= beforeFirst;
        base += firstBin << shift;
        span = (1u << shift) - 1;
    }
    std::nth_element(keys, keys + first, keys + n);
    firstKey = keys[first];
    secondKey = second == first ? firstKey : *std::min_element(keys + first + 1, keys + n);
}

// The median of the numbers among v, their keys copied whole.
float MedianOfCopy(std::span<const float> v, KeyBuffer &buffer)
{
    int32_t *keys = buffer.Room(v.size());
    size_t taken = 0;
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (float x : v) {
        const int32_t key = MedianKey(x);
        keys[taken] = key;
        if (!std::isnan(x)) {
            ++taken;
            lowest = std::min(lowest, key);
            highest = std::max(highest, key);
        }
    }
    if (taken == 0)
        return 0;
    int32_t lower = 0, upper = 0;
    SelectPair(keys, taken, (taken - 1) / 2, taken / 2, static_cast<uint32_t>(lowest),
               static_cast<uint32_t>(highest) - static_cast<uint32_t>(lowest), lower, upper);
    return taken % 2 == 1 ? FromMedianKey(upper) : (FromMedianKey(lower) + FromMedianKey(upper)) * 0.5f;
}

// Floats as unsigned keys in the same order, for the radix selection.
uint32_t RadixKey(float x)
{
    const auto u = std::bit_cast<uint32_t>(x);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

float FromRadixKey(uint32_t key)
{
    return std::bit_cast<float>((key & 0x80000000u) ? (key & 0x7fffffffu) : ~key);
}

// The bin that holds the value of the given rank, and how many values lie in the bins before it.
template <class Count>
std::pair<uint32_t, uint64_t> BinOfRank(const std::vector<Count> &counts, uint64_t rank)
{
    uint64_t before = 0;
    for (uint32_t bin = 0; bin < counts.size(); ++bin) {
        if (before + counts[bin] > rank)
            return {bin, before};
        before += counts[bin];
    }
    return {static_cast<uint32_t>(counts.size() - 1), before};
}

// The radix selection: the high 16 bits of the middle values' keys come from one counting pass, the low
// 16 bits from a second over that bin. Counts of 32 bits serve any list that holds fewer values than they
// count to, at half the memory.
template <class Count> float RadixMedian(std::span<const float> v)
{
    constexpr uint32_t Bins = 1u << 16;
    thread_local std::vector<Count> counts(Bins);
    std::fill(counts.begin(), counts.end(), 0);
    uint64_t n = 0;
    for (float x : v) {
        if (!std::isnan(x)) {
            ++counts[RadixKey(x) >> 16];
            ++n;
        }
    }
    if (n == 0)
        return 0;
    const uint64_t upperRank = n / 2;
    const uint64_t lowerRank = n % 2 == 1 ? upperRank : upperRank - 1;
    const auto [lowerBin, beforeLower] = BinOfRank(counts, lowerRank);
    const auto [upperBin, beforeUpper] = BinOfRank(counts, upperRank);
    uint32_t lowerKey = 0, upperKey = 0;
    if (lowerBin == upperBin) {
        std::fill(counts.begin(), counts.end(), 0);
        for (float x : v) {
            const uint32_t key = RadixKey(x);
            if ((key >> 16) == lowerBin && !std::isnan(x))
                ++counts[key & 0xffffu];
        }
        lowerKey = (lowerBin << 16) | BinOfRank(counts, lowerRank - beforeLower).first;
        upperKey = (upperBin << 16) | BinOfRank(counts, upperRank - beforeLower).first;
    } else {
        // The middle ranks straddle two bins: the largest of the one and the smallest of the other.
        lowerKey = lowerBin << 16;
        upperKey = (upperBin << 16) | 0xffffu;
        for (float x : v) {
            const uint32_t key = RadixKey(x);
            if (std::isnan(x))
                continue;
            if ((key >> 16) == lowerBin)
                lowerKey = std::max(lowerKey, key);
            else if ((key >> 16) == upperBin)
                upperKey = std::min(upperKey, key);
        }
    }
    const float upper = FromRadixKey(upperKey);
    return n % 2 == 1 ? upper : (FromRadixKey(lowerKey) + upper) * 0.5f;
}

// The median through a bracket found by sampling; false when the sample misled.
bool BracketMedian(std::span<const float> v, KeyBuffer &buffer, float &median)
{
    // About n^(2/3) sample values, spread evenly over the list so that sorted and clustered columns are
    // sampled across their whole range.
    const size_t n = v.size();
    const size_t samples = size_t{1} << (2 * std::bit_width(n) / 3);
    int32_t *keys = buffer.Room(samples);
    size_t taken = 0;
    for (size_t k = 0; k < samples; ++k) {
        const float x = v[k * n / samples];
        keys[taken] = MedianKey(x);
        taken += !std::isnan(x);
    }
    if (taken < 64)
        return false; // a column of NaNs with few numbers
    const double centre = 0.5 * static_cast<double>(taken - 1);
    const double reach = BracketSpread * 0.5 * std::sqrt(static_cast<double>(taken)) + 1;
    const auto lowRank = static_cast<size_t>(std::max(0.0, centre - reach));
    const auto highRank = std::min(taken - 1, static_cast<size_t>(centre + reach) + 1);
    std::nth_element(keys, keys + lowRank, keys + taken);
    const int32_t low = keys[lowRank];
    std::nth_element(keys + lowRank, keys + highRank, keys + taken);
    const int32_t high = keys[highRank];

    // The bracket holds about 2 x reach / taken of the values; three times that is plenty.
    const auto room = static_cast<size_t>(6 * reach / static_cast<double>(taken) * static_cast<double>(n));
    int32_t *inside = buffer.Room(room + MedianBlock + 8);
    const BracketCounts counts = CountBracket(v, low, high, inside, room);
    if (counts.full || counts.numbers == 0)
        return false;
    // The middle ranks, counted from the smallest number, as offsets past the keys below the bracket.
    const uint64_t upperRank = counts.numbers / 2;
    const uint64_t lowerRank = counts.numbers % 2 == 1 ? upperRank : upperRank - 1;
    if (lowerRank < counts.below)
        return false;
    const uint64_t ranks[2] = {lowerRank - counts.below, upperRank - counts.below};
    const uint64_t insideFrom = counts.atLow, insideTo = counts.atLow + counts.inside;
    const uint64_t highTo = insideTo + (high == low ? 0 : counts.atHigh);
    if (ranks[1] >= highTo)
        return false;
    // Ranks at low or at high take those keys; ranks inside are selected among the keys copied out.
    int32_t middle[2];
    size_t wanted[2], wantedCount = 0;
    for (int k = 0; k < 2; ++k) {
        if (ranks[k] < insideFrom)
            middle[k] = low;
        else if (ranks[k] >= insideTo)
            middle[k] = high;
        else
            wanted[wantedCount++] = ranks[k] - insideFrom;
    }
    if (wantedCount > 0) {
        int32_t firstKey = 0, secondKey = 0;
        const size_t last = wanted[wantedCount - 1];
        SelectPair(inside, counts.inside, wanted[0], last, static_cast<uint32_t>(low) + 1,
                   static_cast<uint32_t>(high) - static_cast<uint32_t>(low) - 2, firstKey, secondKey);
        const int from = ranks[0] >= insideFrom ? 0 : 1;
        middle[from] = firstKey;
        if (wantedCount == 2)
            middle[1] = secondKey;
    }
    const float upper = FromMedianKey(middle[1]);
    median = counts.numbers % 2 == 1 ? upper : (FromMedianKey(middle[0]) + upper) * 0.5f;
    return true;
}

} // namespace

float MedianOfNumbers(std::span<const float> v)
{
    thread_local KeyBuffer buffer;
    const size_t n = v.size();
    float median = 0;
    if (n <= CopiedCount)
        median = MedianOfCopy(v, buffer);
    else if (!BracketMedian(v, buffer, median))
        median = n < UINT32_MAX ? RadixMedian<uint32_t>(v) : RadixMedian<uint64_t>(v);
    buffer.Trim();
    return median;
}
