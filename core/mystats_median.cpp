#include "core/mystats.h"

#include "core/cpustate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The median is found without reordering the values (a moving window and paired columns rely on their
// order) or copying them all. A strided sample gives two keys that bracket the middle; one pass then counts
// the values below, at and above them and copies the few in between, which are selected on their own. When
// the sample misleads (periodic data, a bracket too full) a radix selection over all values answers.
// Values are compared as keys in the order of their bits: -0.0 before 0.0, as the radix selection has it.

namespace {

using Key = int64_t;

// Doubles as signed keys in the same order; NaNs lie beyond both infinities. The map is its own inverse.
Key MedianKey(double x)
{
    const auto u = std::bit_cast<Key>(x);
    return u ^ static_cast<Key>(static_cast<uint64_t>(u >> 63) >> 1);
}

double FromMedianKey(Key key)
{
    return std::bit_cast<double>(key ^ static_cast<Key>(static_cast<uint64_t>(key >> 63) >> 1));
}

// The median of two middle values, or the one.
double Middle(bool odd, Key lower, Key upper)
{
    const double up = FromMedianKey(upper);
    return odd ? up : (FromMedianKey(lower) + up) * 0.5;
}

// Columns up to this many values are copied and selected in full.
constexpr size_t CopiedCount = 1024;
// The bracket reaches this many standard deviations of a sample rank either side of the middle.
constexpr double BracketSpread = 3.5;

// Room for keys, kept by each thread between columns so that no median clears fresh pages; never
// cleared, since every key is written before it is read.
class KeyBuffer {
public:
    Key *Room(size_t n)
    {
        if (n > capacity_) {
            keys_.reset(new Key[n]);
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
    std::unique_ptr<Key[]> keys_;
    size_t capacity_ = 0;
};

// The values a median is taken of: doubles, or slots read as doubles a block at a time.
struct ValueSource {
    const double *doubles = nullptr;
    const int32_t *slots = nullptr;
    int form = 0;
    size_t size = 0;
    double At(size_t i) const { return doubles ? doubles[i] : StatsCalculator::SlotValue(slots[i], form); }
    // Values [from, from + count): in place, or unpacked into scratch.
    const double *Block(size_t from, size_t count, double *scratch) const
    {
        if (doubles)
            return doubles + from;
        StatsCalculator::UnpackSlots(slots + from, count, form, scratch);
        return scratch;
    }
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

#if defined(__x86_64__)
// For each 4-bit mask, the 32-bit places of the 64-bit keys whose bits are set, lowest first.
constexpr std::array<std::array<int32_t, 8>, 16> PackedPairs = [] {
    std::array<std::array<int32_t, 8>, 16> table{};
    for (unsigned mask = 0; mask < 16; ++mask) {
        int filled = 0;
        for (int lane = 0; lane < 4; ++lane)
            if (mask & (1u << lane)) {
                table[mask][static_cast<size_t>(2 * filled)] = 2 * lane;
                table[mask][static_cast<size_t>(2 * filled + 1)] = 2 * lane + 1;
                ++filled;
            }
    }
    return table;
}();

// CountBracket's values [0, count) of p four at a time, for processors that have AVX2, count a multiple
// of 4: the keys inside are packed together with one permutation and stored at once. Returns how many
// keys it copied.
__attribute__((target("avx2,popcnt"))) size_t CountBlockWide(const double *p, size_t count, Key low, Key high,
                                                             Key *out, BracketCounts &c)
{
    const __m256i lowKeys = _mm256_set1_epi64x(low), highKeys = _mm256_set1_epi64x(high);
    const __m256i magnitude = _mm256_set1_epi64x(INT64_MAX), zero = _mm256_setzero_si256();
    __m256i numbers = zero, below = zero, atLow = zero, atHigh = zero;
    size_t copied = 0;
    for (size_t j = 0; j < count; j += 4) {
        const __m256d x = _mm256_loadu_pd(p + j);
        const __m256i u = _mm256_castpd_si256(x);
        const __m256i key = _mm256_xor_si256(u, _mm256_and_si256(_mm256_cmpgt_epi64(zero, u), magnitude));
        const __m256i number = _mm256_castpd_si256(_mm256_cmp_pd(x, x, _CMP_ORD_Q));
        numbers = _mm256_sub_epi64(numbers, number);
        below = _mm256_sub_epi64(below, _mm256_and_si256(_mm256_cmpgt_epi64(lowKeys, key), number));
        atLow = _mm256_sub_epi64(atLow, _mm256_cmpeq_epi64(key, lowKeys));
        atHigh = _mm256_sub_epi64(atHigh, _mm256_cmpeq_epi64(key, highKeys));
        const __m256i in =
            _mm256_and_si256(_mm256_cmpgt_epi64(key, lowKeys), _mm256_cmpgt_epi64(highKeys, key));
        const auto bits = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(in)));
        const __m256i places =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(PackedPairs[bits].data()));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + copied),
                            _mm256_permutevar8x32_epi32(key, places));
        copied += static_cast<size_t>(_mm_popcnt_u32(bits));
    }
    const __m256i counts[4] = {numbers, below, atLow, atHigh};
    uint64_t lanes[4][4];
    for (int k = 0; k < 4; ++k)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(lanes[k]), counts[k]);
    for (int lane = 0; lane < 4; ++lane) {
        c.numbers += lanes[0][lane];
        c.below += lanes[1][lane];
        c.atLow += lanes[2][lane];
        c.atHigh += lanes[3][lane];
    }
    return copied;
}
#endif

BracketCounts CountBracket(const ValueSource &v, Key low, Key high, Key *out, size_t room)
{
#if defined(__x86_64__)
    const bool wide = HasAVX2();
#endif
    BracketCounts c;
    const size_t n = v.size;
    size_t count = 0;
    double scratch[MedianBlock];
    for (size_t i = 0; i < n; i += MedianBlock) {
        if (count > room) {
            c.full = true;
            break;
        }
        const size_t end = std::min(n, i + MedianBlock);
        // p indexed from the list's start, as j below.
        const double *p = v.Block(i, end - i, scratch) - i;
        size_t from = i;
#if defined(__x86_64__)
        if (wide) {
            const size_t whole = (end - i) & ~size_t{3};
            count += CountBlockWide(p + i, whole, low, high, out + count, c);
            from += whole;
        }
#endif
        uint64_t numbers = 0, below = 0, atLow = 0, atHigh = 0;
        for (size_t j = from; j < end; ++j) {
            const Key key = MedianKey(p[j]);
            const bool number = p[j] == p[j];
            numbers += number;
            below += number & (key < low);
            atLow += key == low;
            atHigh += key == high;
            out[count] = key;
            count += (key > low) & (key < high);
        }
        c.numbers += numbers;
        c.below += below;
        c.atLow += atLow;
        c.atHigh += atHigh;
    }
    c.inside = count;
    return c;
}

// The keys of ranks first and second (first or first + 1) among keys[0, n), whose unsigned offsets from
// base are at most span. Each round counts the keys into 1,024 bins over the span and keeps only the bin
// that holds both ranks, until few keys are left; the keys are reordered and overwritten.
void SelectPair(Key *keys, size_t n, size_t first, size_t second, uint64_t base, uint64_t span, Key &firstKey,
                Key &secondKey)
{
    constexpr int Bits = 10;
    constexpr uint32_t Bins = 1u << Bits;
    while (n > 64) {
        const int shift = std::max(0, static_cast<int>(std::bit_width(span)) - Bits);
        const auto used = static_cast<uint32_t>(span >> shift) + 1;
        const auto binOf = [&](Key key) {
            return static_cast<uint32_t>((static_cast<uint64_t>(key) - base) >> shift);
        };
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
            uint64_t lowest = UINT64_MAX, highest = 0;
            for (i = 0; i < n; ++i) {
                const uint64_t offset = static_cast<uint64_t>(keys[i]) - base;
                if ((offset >> shift) == firstBin)
                    highest = std::max(highest, offset);
                else if ((offset >> shift) == secondBin)
                    lowest = std::min(lowest, offset);
            }
            firstKey = static_cast<Key>(base + highest);
            secondKey = static_cast<Key>(base + lowest);
            return;
        }
        if (shift == 0) {
            // A bin of one key.
            firstKey = secondKey = static_cast<Key>(base + firstBin);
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
        base += uint64_t{firstBin} << shift;
        span = (uint64_t{1} << shift) - 1;
    }
    std::nth_element(keys, keys + first, keys + n);
    firstKey = keys[first];
    secondKey = second == first ? firstKey : *std::min_element(keys + first + 1, keys + n);
}

// The median of the numbers among v, their keys copied whole.
double MedianOfCopy(std::span<const double> v, KeyBuffer &buffer)
{
    Key *keys = buffer.Room(v.size());
    size_t taken = 0;
    Key lowest = INT64_MAX, highest = INT64_MIN;
    for (double x : v) {
        const Key key = MedianKey(x);
        keys[taken] = key;
        if (!std::isnan(x)) {
            ++taken;
            lowest = std::min(lowest, key);
            highest = std::max(highest, key);
        }
    }
    if (taken == 0)
        return 0;
    Key lower = 0, upper = 0;
    SelectPair(keys, taken, (taken - 1) / 2, taken / 2, static_cast<uint64_t>(lowest),
               static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest), lower, upper);
    return Middle(taken % 2 == 1, lower, upper);
}

// Doubles as unsigned keys in the same order, for the radix selection.
uint64_t RadixKey(double x)
{
    const auto u = std::bit_cast<uint64_t>(x);
    return (u >> 63) ? ~u : (u | (uint64_t{1} << 63));
}

double FromRadix(uint64_t key)
{
    return std::bit_cast<double>((key >> 63) ? (key & ~(uint64_t{1} << 63)) : ~key);
}

// The bin that holds the value of the given rank, and how many values lie in the bins before it.
std::pair<uint32_t, uint64_t> BinOfRank(const std::vector<uint64_t> &counts, uint64_t rank)
{
    uint64_t before = 0;
    for (uint32_t bin = 0; bin < counts.size(); ++bin) {
        if (before + counts[bin] > rank)
            return {bin, before};
        before += counts[bin];
    }
    return {static_cast<uint32_t>(counts.size() - 1), before};
}

// The radix selection: 16 bits of the middle values' keys from each counting pass over the values whose
// keys begin with the bits found so far, until the two middle ranks part or every bit is known.
double RadixMedian(std::span<const double> v)
{
    constexpr int Digit = 16;
    thread_local std::vector<uint64_t> counts(size_t{1} << Digit);
    uint64_t n = 0;
    for (double x : v)
        n += !std::isnan(x);
    if (n == 0)
        return 0;
    uint64_t upperRank = n / 2;
    uint64_t lowerRank = n % 2 == 1 ? upperRank : upperRank - 1;
    uint64_t prefix = 0; // the bits above shift + Digit that the middle keys share
    for (int shift = 64 - Digit; shift >= 0; shift -= Digit) {
        const auto sharesPrefix = [&](uint64_t key) {
            return shift + Digit == 64 || (key >> (shift + Digit)) == prefix;
        };
        std::fill(counts.begin(), counts.end(), 0);
        for (double x : v) {
            const uint64_t key = RadixKey(x);
            if (!std::isnan(x) && sharesPrefix(key))
                ++counts[(key >> shift) & 0xffffu];
        }
        const auto [lowerBin, beforeLower] = BinOfRank(counts, lowerRank);
        const uint32_t upperBin = BinOfRank(counts, upperRank).first;
        if (lowerBin != upperBin) {
            // The middle ranks part here: the largest key of the one bin and the smallest of the other.
            const uint64_t lowerHead = (prefix << Digit) | lowerBin, upperHead = (prefix << Digit) | upperBin;
            uint64_t lowerKey = 0, upperKey = UINT64_MAX;
            for (double x : v) {
                const uint64_t key = RadixKey(x);
                if (std::isnan(x))
                    continue;
                if ((key >> shift) == lowerHead)
                    lowerKey = std::max(lowerKey, key);
                else if ((key >> shift) == upperHead)
                    upperKey = std::min(upperKey, key);
            }
            return (FromRadix(lowerKey) + FromRadix(upperKey)) * 0.5;
        }
        prefix = (prefix << Digit) | lowerBin;
        lowerRank -= beforeLower;
        upperRank -= beforeLower;
    }
    // Both middle ranks hold the same key.
    return FromRadix(prefix);
}

// The median through a bracket found by sampling; false when the sample misled.
bool BracketMedian(const ValueSource &v, KeyBuffer &buffer, double &median)
{
    // About n^(2/3) sample values, spread evenly over the list so that sorted and clustered columns are
    // sampled across their whole range.
    const size_t n = v.size;
    const size_t samples = size_t{1} << (2 * std::bit_width(n) / 3);
    Key *keys = buffer.Room(samples);
    size_t taken = 0;
    for (size_t k = 0; k < samples; ++k) {
        const double x = v.At(k * n / samples);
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
    const Key low = keys[lowRank];
    std::nth_element(keys + lowRank, keys + highRank, keys + taken);
    const Key high = keys[highRank];

    // The bracket holds about 2 x reach / taken of the values; three times that is plenty.
    const auto room = static_cast<size_t>(6 * reach / static_cast<double>(taken) * static_cast<double>(n));
    Key *inside = buffer.Room(room + MedianBlock + 8);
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
    Key middle[2];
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
        Key firstKey = 0, secondKey = 0;
        const size_t last = wanted[wantedCount - 1];
        SelectPair(inside, counts.inside, wanted[0], last, static_cast<uint64_t>(low) + 1,
                   static_cast<uint64_t>(high) - static_cast<uint64_t>(low) - 2, firstKey, secondKey);
        const int from = ranks[0] >= insideFrom ? 0 : 1;
        middle[from] = firstKey;
        if (wantedCount == 2)
            middle[1] = secondKey;
    }
    median = Middle(counts.numbers % 2 == 1, middle[0], middle[1]);
    return true;
}

} // namespace

namespace {

double MedianOfSource(const ValueSource &v)
{
    thread_local KeyBuffer buffer;
    const size_t n = v.size;
    double median = 0;
    if (n <= CopiedCount || !BracketMedian(v, buffer, median)) {
        // Rare for slots (few values, or a misleading sample): read as doubles whole.
        std::vector<double> unpacked;
        if (!v.doubles) {
            unpacked.resize(n);
            v.Block(0, n, unpacked.data());
        }
        const std::span<const double> all(v.doubles ? v.doubles : unpacked.data(), n);
        median = n <= CopiedCount ? MedianOfCopy(all, buffer) : RadixMedian(all);
    }
    buffer.Trim();
    return median;
}

} // namespace

double MedianOfNumbers(std::span<const double> v)
{
    return MedianOfSource({.doubles = v.data(), .size = v.size()});
}

double MedianOfSlots(std::span<const int32_t> slots, int form)
{
    return MedianOfSource({.slots = slots.data(), .form = form, .size = slots.size()});
}
