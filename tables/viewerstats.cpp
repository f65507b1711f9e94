#include "tables/viewerstats.h"

#include "core/geomutils.h"
#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "core/workers.h"
#include "tables/commatext.h"
#include "tables/textblock.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_set>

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
    return a.tableNull == b.tableNull && a.tag == b.tag && a.xColumn == b.xColumn && a.yColumn == b.yColumn;
}

std::string SpanText(const char *one, const char *many, int first, int last)
{
    return first == last ? one + std::to_string(first + 1)
                         : many + std::to_string(first + 1) + ", to: " + std::to_string(last + 1);
}

// Looks texts up by view, so that only a text not seen before is copied.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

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
    const size_t jobs = static_cast<size_t>(rows / StatsRowsPerJob + 1);
    std::vector<std::unique_ptr<StatsCalculator>> parts(jobs);
    StatsCalculator stats(0);
    stats.SetNullValue(context.tableNull);
    int64_t seen = 0;
    std::vector<int64_t> seenByJob(jobs, 0);
    RunInOrder(
        jobs, WorkerThreads(),
        [&](size_t job, size_t) {
            auto part = std::make_unique<StatsCalculator>(0);
            part->SetNullValue(context.tableNull);
            int64_t cells = 0;
            const int first = b.top + static_cast<int>(job) * StatsRowsPerJob;
            const int last = std::min(first + StatsRowsPerJob - 1, b.bottom);
            for (int row = first; row <= last; ++row)
                grid.ForEachCellOfRow(row, columns, [&](int, std::string_view text) {
                    ++cells;
                    if (text == "-1E+32") {
                        part->CountNull();
                        return;
                    }
                    const float v = StrToFloatDefault(text, NullValue);
                    if (v == context.tableNull || v == NullValue)
                        part->CountNull();
                    else
                        part->AddText(text);
                });
            seenByJob[job] = cells;
            parts[job] = std::move(part);
        },
        [&](size_t job, size_t) {
            stats.Absorb(*parts[job]);
            parts[job].reset();
            seen += seenByJob[job];
        });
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

    if (context.xColumn >= 0 && b.left + context.tag == context.xColumn &&
        b.right + context.tag == context.yColumn && b.bottom > b.top) {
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
    const int rows = std::max(table.RowCount - first, 0);
    const size_t columns = static_cast<size_t>(std::max(table.ColCount, 0));
    const size_t jobs = static_cast<size_t>(rows / StatsRowsPerJob + 1);
    const size_t threads = WorkerThreads();
    // Each thread gathers its rows' texts in sets of its own; the sets are merged once at the end.
    std::vector<std::vector<TextSet>> sets(threads, std::vector<TextSet>(columns));
    RunInOrder(
        jobs, threads,
        [&](size_t job, size_t worker) {
            std::vector<TextSet> &mine = sets[worker];
            const int from = first + static_cast<int>(job) * StatsRowsPerJob;
            const int to = std::min(from + StatsRowsPerJob, table.RowCount);
            for (int row = from; row < to; ++row)
                table.ForEachCellOfRow(row, [&](int col, std::string_view text) {
                    if (text.empty() || static_cast<size_t>(col) >= columns)
                        return;
                    TextSet &set = mine[static_cast<size_t>(col)];
                    if (set.find(text) == set.end())
                        set.emplace(text);
                });
        },
        [](size_t, size_t) {});
    std::vector<std::vector<std::string>> result(columns);
    RunInOrder(
        columns, threads,
        [&](size_t col, size_t) {
            TextSet &all = sets[0][col];
            for (size_t t = 1; t < threads; ++t)
                all.merge(sets[t][col]);
            std::vector<std::string> &texts = result[col];
            texts.reserve(all.size());
            while (!all.empty())
                texts.push_back(std::move(all.extract(all.begin()).value()));
            std::sort(texts.begin(), texts.end());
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
