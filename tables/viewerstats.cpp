#include "tables/viewerstats.h"

#include "core/geomutils.h"
#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "core/shortdecimal.h"
#include "core/workers.h"
#include "tables/commatext.h"
#include "tables/textblock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Rows per job: small enough to share a million rows among the cores, large enough that a job's
// statistics are worth merging.
constexpr int StatsRowsPerJob = 16384;

bool SameBlock(const GridBlock &a, const GridBlock &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameContext(const SelectionContext &a, const SelectionContext &b)
{
    return a.tableNull == b.tableNull && a.xColumn == b.xColumn && a.yColumn == b.yColumn;
}

std::string SpanText(const char *one, const char *many, int first, int last)
{
    return first == last ? one + std::to_string(first + 1)
                         : many + std::to_string(first + 1) + ", to: " + std::to_string(last + 1);
}

// A set of texts for counting distinct cells: open addressing over (hash, view) slots, the texts
// copied once, when first seen, into large blocks of its own. Far fewer cache misses and allocations
// than a node per text.
class DistinctTextSet {
public:
    void Add(std::string_view text)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Grow();
        const uint64_t hash = std::hash<std::string_view>{}(text);
        for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot &slot = slots_[i];
            if (!slot.data) {
                slot = {hash, Keep(text), text.size()};
                ++count_;
                return;
            }
            if (slot.hash == hash && slot.size == text.size() &&
                std::memcmp(slot.data, text.data(), text.size()) == 0)
                return;
        }
    }
    // The texts in byte order.
    std::vector<std::string> Sorted() const
    {
        std::vector<std::string_view> views;
        views.reserve(count_);
        for (const Slot &slot : slots_)
            if (slot.data)
                views.emplace_back(slot.data, slot.size);
        std::sort(views.begin(), views.end());
        return {views.begin(), views.end()};
    }

private:
    struct Slot {
        uint64_t hash = 0;
        const char *data = nullptr;
        size_t size = 0;
    };
    void Grow()
    {
        std::vector<Slot> old(std::max<size_t>(slots_.size() * 2, 1024));
        old.swap(slots_);
        for (const Slot &slot : old)
            if (slot.data) {
                size_t i = slot.hash & (slots_.size() - 1);
                while (slots_[i].data)
                    i = (i + 1) & (slots_.size() - 1);
                slots_[i] = slot;
            }
    }
    const char *Keep(std::string_view text)
    {
        if (text.size() > left_) {
            const size_t size = std::max<size_t>(text.size(), 1 << 20);
            blocks_.push_back(std::make_unique<char[]>(size));
            next_ = blocks_.back().get();
            left_ = size;
        }
        char *at = next_;
        std::memcpy(at, text.data(), text.size());
        next_ += text.size();
        left_ -= text.size();
        return at;
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char *next_ = nullptr;
    size_t left_ = 0;
};

} // namespace

std::string SelectionStatsText(const StringGrid &grid, const GridBlock &selection,
                               const SelectionContext &context)
{
    GridBlock b = selection;
    b.left = std::max(b.left, 0);
    b.top = std::max(b.top, 0);
    b.right = std::min(b.right, grid.ColCount() - 1);
    b.bottom = std::min(b.bottom, grid.RowCount() - 1);
    if (b.left > b.right || b.top > b.bottom)
        return {};
    const int64_t width = b.right - b.left + 1;
    const int rows = b.bottom - b.top + 1;

    std::vector<int> columns = grid.ColumnsByStoreCell();
    for (int &c : columns)
        if (c < b.left || c > b.right)
            c = -1;
    const char sep = grid.SplitRuleOfRows().separator;
    const bool plainRows = static_cast<unsigned char>(sep) > 32 && sep != '"';
    const size_t jobs = static_cast<size_t>(rows / StatsRowsPerJob + 1);
    StatsCalculator stats(0);
    stats.SetNullValue(context.tableNull);
    int64_t seen = 0;
    std::vector<int64_t> seenByJob(jobs, 0);
    std::vector<StatsCalculator::Tally> tallies(jobs);
    std::vector<size_t> counts(jobs, 0);
    // One list with room for every cell's value, made at once: each job writes its values straight into
    // it from its first row's place on, and they are moved down, in the order of the rows, over the room
    // that cells without a value left. No job's values are copied into the list again.
    const size_t jobCells = static_cast<size_t>(width) * StatsRowsPerJob;
    double *const place = stats.ExtendValues(static_cast<size_t>(width) * static_cast<size_t>(rows));
    size_t filled = 0;
    RunInOrder(
        jobs, WorkerThreads(),
        [&](size_t job, size_t) {
            int64_t cells = 0;
            // The commonest cell, a plain decimal, is read once and counted here; any other goes the
            // general way. The job counts into its own variables and hands them over at its end: the
            // jobs' entries of the shared lists lie side by side, and writing them per cell would make
            // the cores fight over their cache lines.
            StatsCalculator::Tally tally;
            double *const out = place + job * jobCells;
            size_t count = 0;
            const int first = b.top + static_cast<int>(job) * StatsRowsPerJob;
            const int last = std::min(first + StatsRowsPerJob - 1, b.bottom);
            // A row adds at most one value a column: the job's room is never passed.
            const size_t room = static_cast<size_t>(width) * static_cast<size_t>(last - first + 1);
            const auto keep = [&](double x) {
                if (count < room)
                    out[count++] = x;
            };
            // A cell with the parts of a plain decimal read from it (parsed: it is one).
            const auto add = [&](std::string_view text, bool parsed, double v, int decimals, int digits) {
                ++cells;
                double x = 0;
                if (parsed) {
                    // The null marks are floats: a value is one when it rounds to it. A parsed value
                    // lies within the floats' range.
                    if (static_cast<float>(v) == context.tableNull || static_cast<float>(v) == NullValue) {
                        ++tally.nulls;
                        return;
                    }
                    tally.width = std::max(tally.width, static_cast<int>(text.size()));
                    const int plain = stats.ClassifyPlain(v, decimals, digits, tally, x);
                    if (plain > 0)
                        keep(x);
                    if (plain >= 0)
                        return;
                }
                if (text == "-1E+32") {
                    ++tally.nulls;
                    return;
                }
                const float f = StrToFloatDefault(text, NullValue);
                if (f == context.tableNull || f == NullValue)
                    ++tally.nulls;
                else if (stats.ClassifyText(text, tally, x))
                    keep(x);
            };
            std::string_view rest;
            PlainLine line;
            for (int row = first; row <= last; ++row) {
                if (plainRows && grid.RowLineText(row, rest) && ReadPlainLine(rest, sep, SIZE_MAX, line)) {
                    // A line without quotes or blanks: its cells are read as its separators are found.
                    const char *p = line.text.data();
                    const char *end = p + line.text.size();
                    for (size_t c = 0; p != end; ++c) {
                        const char *start = p;
                        const bool negative = *p == '-';
                        p += negative ? 1 : 0;
                        uint64_t mantissa = 0;
                        const char *whole = p;
                        for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
                            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
                        int digits = static_cast<int>(p - whole), decimals = -1;
                        if (p != end && *p == '.') {
                            const char *fraction = ++p;
                            for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
                                mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
                            decimals = static_cast<int>(p - fraction);
                            digits += decimals;
                        }
                        bool parsed = (p == end || *p == sep) && digits > 0;
                        while (p != end && *p != sep)
                            ++p;
                        if (c < columns.size() && columns[c] >= 0) {
                            const std::string_view text(start, static_cast<size_t>(p - start));
                            double v = 0;
                            parsed = parsed &&
                                     PlainDecimalValueInline(text, negative, mantissa, digits, decimals, v);
                            add(text, parsed, v, decimals, digits);
                        }
                        // A separator at the end starts one more, empty cell.
                        if (p != end && ++p == end)
                            if (c + 1 < columns.size() && columns[c + 1] >= 0)
                                add(std::string_view(), false, 0, 0, 0);
                    }
                    continue;
                }
                grid.ForEachCellOfRow(row, columns, [&](int, std::string_view text) {
                    double v = 0;
                    int decimals = 0, digits = 0;
                    const bool parsed = TryParsePlainDecimal(text, v, decimals, digits);
                    add(text, parsed, v, decimals, digits);
                });
            }
            seenByJob[job] = cells;
            tallies[job] = tally;
            counts[job] = count;
        },
        [&](size_t job, size_t) {
            // The room of the jobs before this one ends where its own begins: the values move within
            // rows that no job writes any more.
            if (filled != job * jobCells && counts[job] > 0)
                std::memmove(place + filled, place + job * jobCells, counts[job] * sizeof(double));
            filled += counts[job];
            stats.AddTally(tallies[job]);
            seen += seenByJob[job];
        });
    stats.KeepValues(filled);
    // Cells a row does not hold at all are empty: nulls too.
    const int64_t cells = width * rows;
    for (int64_t missing = cells - seen; missing > 0; --missing)
        stats.CountNull();

    char text[1024];
    std::snprintf(
        text, sizeof text,
        "Mean: %s,    Median: %s,     Count: %s,    Nulls: %s,    Min: %s,    Max: %s,    Sum: %s,    "
        "%s,    %s,   Selected Cells: %lld",
        stats.GetStatText(3).c_str(), stats.GetStatText(4).c_str(), stats.GetStatText(9).c_str(),
        stats.GetStatText(10).c_str(), stats.GetStatText(5).c_str(), stats.GetStatText(6).c_str(),
        stats.GetStatText(0).c_str(), SpanText("Col: ", "Cols: ", b.left, b.right).c_str(),
        SpanText("Row: ", "Rows: ", b.top, b.bottom).c_str(), static_cast<long long>(cells));
    std::string result = text;

    if (context.xColumn >= 0 && b.left == context.xColumn && b.right == context.yColumn && b.bottom > b.top) {
        const VEC segment(
            TextToFloatOrZero(grid.Cell(b.left, b.top)), TextToFloatOrZero(grid.Cell(b.right, b.top)),
            TextToFloatOrZero(grid.Cell(b.left, b.bottom)), TextToFloatOrZero(grid.Cell(b.right, b.bottom)));
        if (segment.valid)
            result += "    -  LENGTH: " + FloatToStrWidth(segment.length, 10, 5) + "  " +
                      segment.DirectionText(false);
    }
    return result;
}

const std::string &SelectionStatsCache::Text(const StringGrid &grid, const GridBlock &block,
                                             const SelectionContext &context)
{
    if (!valid_ || grid_ != &grid || !SameBlock(block, block_) || !SameContext(context, context_)) {
        text_ = SelectionStatsText(grid, block, context);
        grid_ = &grid;
        block_ = block;
        context_ = context;
        valid_ = true;
        ++computed_;
    }
    return text_;
}

std::vector<std::vector<std::string>> DistinctColumnTexts(const FileGrid &table, int firstRow)
{
    const int first = std::max(firstRow, 0);
    const size_t columns = static_cast<size_t>(std::max(table.ColCount, 0));
    if (columns == 0)
        return {};
    // Each job takes a share of the columns over all rows, so that a column's texts meet in one set on
    // one core and no sets are merged.
    const size_t jobs = std::min(columns, WorkerThreads());
    std::vector<std::vector<std::string>> result(columns);
    RunInOrder(
        jobs, jobs,
        [&](size_t job, size_t) {
            std::vector<DistinctTextSet> sets(columns);
            for (int row = first; row < table.RowCount; ++row)
                table.ForEachCellOfRow(row, [&](int col, std::string_view text) {
                    if (!text.empty() && static_cast<size_t>(col) < columns &&
                        static_cast<size_t>(col) % jobs == job)
                        sets[static_cast<size_t>(col)].Add(text);
                });
            for (size_t col = job; col < columns; col += jobs)
                result[col] = sets[col].Sorted();
        },
        [](size_t, size_t) {});
    return result;
}

std::string DistinctHeader(const std::string &name, const std::vector<std::string> &texts)
{
    return name + " (" + std::to_string(texts.size()) + ")";
}

std::vector<std::string> DistinctListing(const std::string &name, const std::vector<std::string> &texts)
{
    std::vector<std::string> lines;
    lines.reserve(texts.size() + 1);
    lines.push_back(DistinctHeader(name, texts));
    lines.insert(lines.end(), texts.begin(), texts.end());
    return lines;
}

DistinctPage FillDistinctGrid(StringGrid &grid, const std::vector<std::string> &names,
                              const std::vector<std::vector<std::string>> &distinct, int originalRows)
{
    DistinctPage page;
    size_t longest = 0;
    for (const auto &texts : distinct)
        longest = std::max(longest, texts.size() + 1);
    page.rowCount = std::max(2, static_cast<int>(longest));
    // Lists of a million texts go into the grid as one block of comma text that the grid splits as
    // it shows it, not as millions of cells of their own.
    std::string text;
    for (size_t row = 0; row < static_cast<size_t>(page.rowCount); ++row) {
        for (size_t col = 0; col < distinct.size(); ++col) {
            if (col > 0)
                text += ',';
            if (row == 0)
                text += QuoteCommaText(
                    DistinctHeader(col < names.size() ? names[col] : std::string(), distinct[col]));
            else if (row <= distinct[col].size())
                text += QuoteCommaText(distinct[col][row - 1]);
        }
        text += '\n';
    }
    for (size_t col = 0; col < distinct.size(); ++col)
        page.memoLines.push_back(
            DistinctHeader(col < names.size() ? names[col] : std::string(), distinct[col]));
    RowStore rows;
    auto block = std::make_shared<const TextBlock>(std::move(text));
    rows.Reset(block, SplitRule{',', true});
    size_t offset = 0;
    const std::string_view all = block->View();
    while (offset < all.size()) {
        rows.AddTextRow(offset);
        offset = all.find('\n', offset);
        offset = offset == std::string_view::npos ? all.size() : offset + 1;
    }
    grid.AssignRows(rows, static_cast<int>(distinct.size()), page.rowCount);
    page.memoLines.emplace_back();
    page.memoLines.push_back("ORIGINAL " + std::to_string(originalRows));
    return page;
}

int StripBlockToNumeric(StringGrid &grid, const GridBlock &block, bool trim)
{
    int changed = 0;
    for (int row = std::max(block.top, 0); row <= std::min(block.bottom, grid.RowCount() - 1); ++row)
        for (int col = std::max(block.left, 0); col <= std::min(block.right, grid.ColCount() - 1); ++col) {
            const std::string text = grid.Cell(col, row);
            const std::string numeric = NumericCharsOnly(text, trim);
            if (numeric != text) {
                grid.SetCell(col, row, numeric);
                ++changed;
            }
        }
    return changed;
}
