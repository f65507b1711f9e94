// Per-column statistics and the statistics grids.

#include "tables/filegrid.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "core/shortdecimal.h"
#include "core/workers.h"
#include "tables/commatext.h"
#include "tables/stringgrid.h"
#include "tables/textblock.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

namespace {

constexpr int StatisticRows = 18;
// Cells per job of the statistics: enough to outweigh the hand-over, few enough that a thread's own
// values stay small beside the columns'.
constexpr size_t StatsJobCells = 16384;

// A cell as the statistics read it: a plain decimal (an optional '-', digits, an optional '.' and
// digits) comes with its digits taken apart on the way to the cell's end; any other cell is text.
struct StatsCell {
    std::string_view text;
    bool plain = false;
    bool word = false; // starts with a letter: a string whatever follows
    bool negative = false;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = -1;
};

#if defined(__SSE2__)
constexpr uint64_t StatsTenPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The number that the digits of a decimal's whole part (whole of them at w) and of its fraction
// (fraction of them at f), 0 to 8 of each, write side by side: both parts are combined at once, two
// digits, then four, then eight at a time. The 8 bytes from w and from f must be readable.
[[gnu::always_inline]] inline uint64_t DecimalMantissa(const char *w, unsigned whole, const char *f,
                                                       unsigned fraction)
{
    const __m128i zeros = _mm_set1_epi8('0');
    // Each part's digits in the top bytes of its half, the first digit lowest, zeros in front of them;
    // the bytes after the digits leave at the top, and a part with no digits leaves entirely.
    const __m128i a =
        _mm_sll_epi64(_mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(w)), zeros),
                      _mm_cvtsi32_si128(static_cast<int>(8 * (8 - whole))));
    const __m128i b =
        _mm_sll_epi64(_mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(f)), zeros),
                      _mm_cvtsi32_si128(static_cast<int>(8 * (8 - fraction))));
    const __m128i digits = _mm_unpacklo_epi64(a, b);
    const __m128i zero = _mm_setzero_si128();
    const __m128i tens = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), tens),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), tens));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
    return (both & 0xffffffffu) * StatsTenPowers[fraction] + (both >> 32);
}

// A cell that is a plain decimal with at most 8 digits before and 8 after its point, found from the
// byte masks of its first 16 bytes: true with the cell read and after at its end. False for any other
// cell, which the byte-by-byte reader then takes. The 24 bytes from p must be readable.
template <class Stops>
[[gnu::always_inline]] inline bool ReadShortDecimal(const char *p, const char *end, const Stops &stops,
                                                    StatsCell &cell, const char *&after)
{
    const __m128i bytes = bytescan::Load16(p);
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    // Bits of the digits; the bits above the 16 bytes read as no digit.
    const unsigned digitBits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values)));
    const unsigned other = ~digitBits;
    const bool negative = *p == '-';
    const unsigned first = negative ? 1 : 0;
    const auto whole = static_cast<unsigned>(__builtin_ctz(other >> first));
    unsigned at = first + whole;
    unsigned fraction = 0;
    int decimals = -1;
    if (p[at] == '.') {
        fraction = static_cast<unsigned>(__builtin_ctz(other >> (at + 1)));
        decimals = static_cast<int>(fraction);
        at += 1 + fraction;
    }
    // A cell that runs past the 16 bytes ends in no stop there: p + at lies within the 24 bytes.
    if (whole > 8 || fraction > 8 || whole + fraction == 0 || !stops(p + at, end))
        return false;
    const uint64_t mantissa = DecimalMantissa(p + first, whole, p + first + whole + 1, fraction);
    cell.text = std::string_view(p, at);
    cell.plain = true;
    cell.negative = negative;
    cell.mantissa = mantissa;
    cell.digits = static_cast<int>(whole + fraction);
    cell.decimals = decimals;
    after = p + at;
    return true;
}
#endif

// Where the cell that p lies in ends (as stops finds it), 16 bytes at a time where there are as many.
template <bool Loose, class Stops>
const char *CellEnd(const char *p, const char *end, char sep, const Stops &stops)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = bytescan::Load16(p);
        unsigned bits = bytescan::ByteBits(bytes, sep);
        if constexpr (Loose)
            bits |= bytescan::BlankBits(bytes);
        else
            bits |= bytescan::ByteBits(bytes, '\r') | bytescan::ByteBits(bytes, '\n') |
                    bytescan::ByteBits(bytes, '\0');
        if (bits != 0)
            return p + __builtin_ctz(bits);
    }
#endif
    while (!stops(p, end))
        ++p;
    return p;
}

// Any cell that is no short decimal, at p: a quoted text, a text that starts with a letter, or a cell read
// byte by byte. Calls fn(column, cell, false_type) and returns the next column; p is left at the cell's
// end.
template <bool Loose, class Stops, class Fn>
size_t ScanOtherCell(const char *&p, const char *end, char sep, const Stops &stops, std::string &scratch,
                     size_t column, Fn &fn)
{
    const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    StatsCell cell;
    if (*p == '"') {
        p = commatext::ReadQuoted<true>(p, end, cell.text, scratch);
    } else if (static_cast<unsigned char>((*p | 0x20) - 'a') < 26) {
        const char *start = p;
        p = CellEnd<Loose>(p + 1, end, sep, stops);
        cell.text = std::string_view(start, static_cast<size_t>(p - start));
        cell.word = true;
    } else {
        const char *start = p;
        cell.negative = *p == '-';
        p += cell.negative ? 1 : 0;
        uint64_t mantissa = 0; // wraps past 19 digits, when it is not used
        const char *whole = p;
        for (; p != end && isDigit(*p); ++p)
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        int digits = static_cast<int>(p - whole);
        if (p != end && *p == '.') {
            const char *point = p++;
            for (; p != end && isDigit(*p); ++p)
                mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
            cell.decimals = static_cast<int>(p - point - 1);
            digits += cell.decimals;
        }
        if (digits > 0 && stops(p, end)) {
            cell.plain = true;
            cell.mantissa = mantissa;
            cell.digits = digits;
        } else {
            p = CellEnd<Loose>(p, end, sep, stops);
        }
        cell.text = std::string_view(start, static_cast<size_t>(p - start));
    }
    fn(column, cell, std::false_type());
    return column + 1;
}

// The cells of the row that starts the text, by the rule's splitting (ForEachCell's for a line of a
// file's text), each byte read once: fn(column, cell, short) for each, short a true_type for a short
// decimal read at once and a false_type for any other cell. Returns the number of cells.
template <bool Loose, class Fn>
size_t ScanStatsRow(std::string_view line, char sep, std::string &scratch, Fn &&fn)
{
    using commatext::Ends;
    const auto blank = [](char c) { return commatext::IsBlank(c) && c != '\r' && c != '\n'; };
    // Where an unquoted cell ends.
    const auto stops = [sep](const char *q, const char *end) {
        if constexpr (Loose)
            return q == end || static_cast<unsigned char>(*q) <= 32 || *q == sep;
        else
            return Ends<true>(q, end) || *q == sep;
    };
    const char *p = line.data();
    const char *const end = p + line.size();
    size_t column = 0;
    if (Loose)
        while (p != end && blank(*p))
            ++p;
    bool more = !Ends<true>(p, end);
    while (more) {
        StatsCell cell;
        // Most often the separator comes right after the cell, and the next cell starts after it (so
        // the row goes on).
        const auto nextCell = [&] { return *p == sep && static_cast<unsigned char>(p[1]) > 32; };
#if defined(__SSE2__)
        // The common cell, read at once; fn learns that it is a short decimal. At least 8 bytes follow it.
        if (end - p >= 24 && ReadShortDecimal(p, end, stops, cell, p)) {
            fn(column++, cell, std::true_type());
            if (nextCell()) {
                ++p;
                continue;
            }
        } else
#endif
        {
            column = ScanOtherCell<Loose>(p, end, sep, stops, scratch, column, fn);
            if (end - p >= 2 && nextCell()) {
                ++p;
                continue;
            }
        }
        if (Loose)
            while (p != end && blank(*p))
                ++p;
        if (!Ends<true>(p, end) && *p == sep) {
            if (Ends<true>(p + 1, end))
                fn(column++, StatsCell{}, std::false_type());
            ++p;
            if (Loose)
                while (p != end && blank(*p))
                    ++p;
        }
        more = !Ends<true>(p, end);
    }
    return column;
}

// A column as one job of the statistics fills it: in slots of a common form while its values fit them,
// else in doubles.
struct ColumnPart {
    const StatsCalculator *stats = nullptr; // none when the column is not asked for
    int32_t *out = nullptr;                 // where the job's slots go
    double *room = nullptr;                 // the worker's room for the job's values as doubles
    bool wide = false;                      // the values are in room
    int form = -1;                          // of the slots; -1 while there are none, and once wide
    size_t count = 0;
    StatsCalculator::Tally tally;
};

[[gnu::noinline]] void WidenPart(ColumnPart &part)
{
    StatsCalculator::UnpackSlots(part.out, part.count, part.form, part.room);
    part.wide = true;
    part.form = -1;
}

void AddWide(ColumnPart &part, double x)
{
    if (!part.wide)
        WidenPart(part);
    part.room[part.count++] = x;
}

// AddDecimal's cells other than the common one.
[[gnu::noinline]] void AddOtherDecimal(ColumnPart &part, const StatsCell &cell, double x)
{
    constexpr int MaxDecimals = StatsCalculator::MaxSlotDecimals;
    constexpr uint64_t Largest = std::numeric_limits<int32_t>::max();
    const int decimals = std::max(cell.decimals, 0);
    // -0 has no slot, and past 19 digits the mantissa wraps.
    if (!part.wide && cell.digits <= 18 && cell.mantissa <= Largest && decimals <= MaxDecimals &&
        !(cell.negative && cell.mantissa == 0)) {
        if (part.count == 0)
            part.form = decimals;
        if (decimals > part.form && part.form != StatsCalculator::FloatSlot &&
            StatsCalculator::RescaleSlots(part.out, part.count, decimals - part.form))
            part.form = decimals;
        if (decimals <= part.form) {
            const uint64_t scaled = cell.mantissa * StatsCalculator::SlotScales[part.form - decimals];
            if (scaled <= Largest) {
                const auto slot = static_cast<int32_t>(scaled);
                part.out[part.count++] = cell.negative ? -slot : slot;
                return;
            }
        }
    }
    AddWide(part, x);
}

// A plain decimal's value x, in a slot scaled by the part's decimals when its digits fit one: then the
// slot gives back x, since both read the same digits rounded once. Most often the cell has as many
// decimals as the slots, and digits that fit as they are.
template <bool Short>
[[gnu::always_inline]] inline void AddDecimal(ColumnPart &part, const StatsCell &cell, double x)
{
    constexpr uint64_t Largest = std::numeric_limits<int32_t>::max();
    // A mantissa of 0 takes the other way, where -0 is told apart; past 19 digits the mantissa wraps.
    if (std::max(cell.decimals, 0) == part.form && cell.mantissa - 1 < Largest &&
        (Short || cell.digits <= 18)) {
        const auto slot = static_cast<int32_t>(cell.mantissa);
        part.out[part.count++] = cell.negative ? -slot : slot;
        return;
    }
    AddOtherDecimal(part, cell, x);
}

// A text's key, a float, in a slot of its bits.
void AddKey(ColumnPart &part, double x)
{
    if (!part.wide) {
        if (part.count == 0)
            part.form = StatsCalculator::FloatSlot;
        if (part.form == StatsCalculator::FloatSlot) {
            part.out[part.count++] = std::bit_cast<int32_t>(static_cast<float>(x));
            return;
        }
    }
    AddWide(part, x);
}

// Short: the cell is a short decimal (at most 8 digits on either side of its point).
template <bool Short> [[gnu::always_inline]] inline void AddStatsCell(ColumnPart &part, const StatsCell &cell)
{
    double x = 0;
    int adds = -1;
    if (Short || cell.plain) {
        double value = 0;
        if (PlainDecimalValueInline(cell.text, cell.negative, cell.mantissa, cell.digits, cell.decimals,
                                    value)) {
            part.tally.width = std::max(part.tally.width, static_cast<int>(cell.text.size()));
            adds = part.stats->ClassifyPlain(value, cell.decimals, cell.digits, part.tally, x);
        }
    }
    if (!Short && cell.word) {
        const size_t width = cell.text.find_last_not_of(' ') + 1;
        if (part.stats->ClassifyWord(static_cast<int>(width), TextKey(cell.text), part.tally, x))
            AddKey(part, x);
        return;
    }
    if (adds > 0)
        AddDecimal<Short>(part, cell, x);
    else if (adds < 0 && part.stats->ClassifyText(cell.text, part.tally, x))
        AddWide(part, x);
}

} // namespace

bool FileGrid::ComputeColumnStats(int col)
{
    if (!StatsReady) {
        Stats.clear();
        for (int c = 0; c < ColCount; ++c) {
            auto stats = std::make_unique<StatsCalculator>(-1.0f);
            stats->SetNullValue(Null);
            stats->SetName(GetCell(c, HeaderRow));
            Stats.push_back(std::move(stats));
        }
        statsDone_.assign(Stats.size(), false);
        StatsReady = true;
    }
    const size_t columns = Stats.size();
    const bool one = col >= 0 && static_cast<size_t>(col) < columns;
    // The calculator of each column still to be computed (and asked for), else none.
    std::vector<StatsCalculator *> targets(columns, nullptr);
    bool any = false;
    for (size_t c = 0; c < columns; ++c)
        if (!statsDone_[c] && (!one || c == static_cast<size_t>(col))) {
            targets[c] = Stats[c].get();
            any = true;
        }
    if (!any)
        return StatsReady;
    // The rows are split in jobs of a few thousand rows, on as many threads as the machine has; the
    // jobs' values and counts are added to the columns in the order of the rows, so they come out as
    // they would on one thread. Cells missing from a short row count as empty texts.
    const size_t first = static_cast<size_t>(std::max(FirstDataRow, 0));
    const size_t rows = static_cast<size_t>(RowCount) > first ? static_cast<size_t>(RowCount) - first : 0;
    const size_t jobRows = std::max<size_t>(StatsJobCells / columns, 1);
    const size_t jobs = (rows + jobRows - 1) / jobRows;
    const size_t threads = std::max<size_t>(std::min(WorkerThreads(), jobs), 1);
    const auto none = [](size_t, size_t) {};
    // A dense table fills every column on every row: each column's list is made for all rows at once
    // (its fresh memory on all cores, a column each), and each job writes its values straight into it,
    // from its first row's place on; they stay there unless cells before them added no value. A sparse
    // table (many columns, few of them filled) could not hold those lists: its jobs' values go to the
    // threads' own buffers and are appended from there.
    const size_t textBytes = Lines.SharedText() ? Lines.SharedText()->size() : 0;
    const bool inPlace = rows * columns <= textBytes / 4;
    std::vector<int32_t *> place(columns, nullptr); // the list's place for the first row's value
    std::vector<size_t> filled(columns, 0);         // values of the column so far
    std::vector<size_t> before(columns, 0);         // values the column held before
    if (inPlace)
        RunInOrder(
            columns, threads,
            [&](size_t c, size_t) {
                if (StatsCalculator *stats = targets[c]) {
                    before[c] = static_cast<size_t>(stats->Count());
                    place[c] = stats->ExtendSlots(rows);
                    PreferLargePages(place[c], rows * sizeof(int32_t));
                }
            },
            none);
    struct WorkerPart {
        std::vector<ColumnPart> columns;
        std::vector<int32_t> slots; // a sparse table's slots of the job, jobRows for each column
        std::vector<double> room;   // the job's values that fit no slots, jobRows for each column
        std::string scratch;
    };
    std::vector<WorkerPart> parts(threads);
    for (auto &part : parts) {
        part.columns.resize(columns);
        for (size_t c = 0; c < columns; ++c)
            part.columns[c].stats = targets[c];
        if (!inPlace)
            part.slots.resize(columns * jobRows);
        part.room.resize(columns * jobRows);
    }
    const RowStore &store = Rows();
    const SplitRule rule = store.Rule();
    const auto work = [&](size_t job, size_t worker) {
        WorkerPart &part = parts[worker];
        const size_t from = first + job * jobRows;
        const size_t to = std::min(from + jobRows, first + rows);
        for (size_t c = 0; c < columns; ++c) {
            ColumnPart &column = part.columns[c];
            column.count = 0;
            column.wide = false;
            column.form = -1;
            column.out = inPlace ? place[c] + (from - first) : part.slots.data() + c * jobRows;
            column.room = part.room.data() + c * jobRows;
        }
        const auto add = [&](size_t c, const StatsCell &cell, auto isShort) {
            if (c < columns && part.columns[c].stats)
                AddStatsCell<decltype(isShort)::value>(part.columns[c], cell);
        };
        for (size_t r = from; r < to; ++r) {
            std::string_view line;
            size_t cells = 0;
            if (!store.LineText(r, line))
                store.ForEach(r, [&](size_t c, std::string_view text) {
                    StatsCell cell;
                    cell.text = text;
                    add(c, cell, std::false_type());
                    cells = c + 1;
                });
            else if (rule.strict)
                cells = ScanStatsRow<false>(line, rule.separator, part.scratch, add);
            else
                cells = ScanStatsRow<true>(line, rule.separator, part.scratch, add);
            for (size_t c = cells; c < columns; ++c)
                add(c, StatsCell{}, std::false_type());
        }
    };
    const auto commit = [&](size_t, size_t worker) {
        WorkerPart &part = parts[worker];
        for (size_t c = 0; c < columns; ++c) {
            ColumnPart &column = part.columns[c];
            if (!column.stats)
                continue;
            int32_t *slots = column.out;
            if (!inPlace && !column.wide && column.count > 0) {
                slots = targets[c]->ExtendSlots(column.count);
                std::memcpy(slots, column.out, column.count * sizeof(int32_t));
            }
            targets[c]->CommitSlots(slots, column.count, column.form, column.wide ? column.room : nullptr);
            filled[c] += column.count;
            targets[c]->AddTally(column.tally);
            column.tally = {};
        }
    };
    RunInOrder(jobs, threads, work, commit);
    // Then each column's statistics and median, the columns side by side.
    RunInOrder(
        columns, threads,
        [&](size_t c, size_t) {
            if (StatsCalculator *stats = targets[c]) {
                if (inPlace)
                    stats->KeepValues(before[c] + filled[c]);
                stats->GetMean();
                stats->GetMedian();
            }
        },
        none);
    for (size_t c = 0; c < columns; ++c)
        if (targets[c])
            statsDone_[c] = true;
    return StatsReady;
}

StatsCalculator *FileGrid::GetColumnStats(int col)
{
    if (!IsValidColumn(col))
        return nullptr;
    ComputeColumnStats(col);
    return col < static_cast<int>(Stats.size()) ? Stats[static_cast<size_t>(col)].get() : nullptr;
}

bool FileGrid::HasColumnStats(int col) const
{
    return IsValidColumn(col) && StatsReady && static_cast<size_t>(col) < statsDone_.size() &&
           statsDone_[static_cast<size_t>(col)];
}

FieldType FileGrid::ColumnFieldType(int col)
{
    ComputeColumnStats(-1);
    return col >= 0 && col < static_cast<int>(Stats.size()) ? Stats[static_cast<size_t>(col)]->GetFieldType()
                                                            : FieldType();
}

void FileGrid::StatsToStringGrid(StringGrid &grid) const
{
    // Written afresh, so that the grid's columns are the table's in order (StringGrid::SourceColumn).
    grid.Clear();
    grid.SetColCount(ColCount + 1);
    grid.SetRowCount(StatisticRows + 1);
    grid.SetRow(0, SplitCells("stats," + GetLine(std::max(HeaderRow, 0)), CommaText));
    for (int k = 1; k <= StatisticRows; ++k) {
        std::vector<std::string> texts{std::string(StatisticNames[static_cast<size_t>(k - 1)])};
        for (int c = 0; c < ColCount; ++c)
            texts.push_back(HasColumnStats(c)
                                ? Stats[static_cast<size_t>(c)]->GetStatText(static_cast<uint8_t>(k - 1))
                                : std::string());
        grid.SetRow(k, texts);
    }
}

void FileGrid::ColumnStatsToStringGrid(StringGrid &grid, int col) const
{
    if (!IsValidColumn(col))
        return;
    grid.Clear();
    grid.SetColCount(2);
    grid.SetRowCount(StatisticRows + 1);
    // The name is quoted so that a name with a blank stays one cell.
    grid.SetRow(0, SplitCells("stats," + QuoteCommaText(GetCell(col, HeaderRow)), CommaText));
    for (int k = 1; k <= StatisticRows; ++k)
        grid.SetRow(k, {std::string(StatisticNames[static_cast<size_t>(k - 1)]),
                        HasColumnStats(col)
                            ? Stats[static_cast<size_t>(col)]->GetStatText(static_cast<uint8_t>(k - 1))
                            : std::string()});
}
