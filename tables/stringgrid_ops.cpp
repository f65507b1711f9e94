#include "tables/stringgrid.h"

#include "core/myutils_convert.h"
#include "core/workers.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <numeric>
#include <span>
#include <sys/mman.h>
#include <utility>

bool StringGridToCSV(const StringGrid *grid, const std::string &fileName)
{
    if (!grid)
        return false;
    QSaveFile file(ToUi(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::string line;
    bool ok = true;
    for (int row = 0; ok && row < grid->RowCount(); ++row) {
        line.clear();
        for (int col = 0; col < grid->ColCount(); ++col) {
            if (col)
                line.push_back(',');
            // Quoted with inner quotes doubled, so that the file reads back into the same cells.
            line += QuoteCommaText(grid->Cell(col, row));
        }
        line += "\r\n";
        ok = file.write(line.data(), static_cast<qint64>(line.size())) == static_cast<qint64>(line.size());
    }
    return ok && file.commit();
}

bool CopyStringGrid(const StringGrid *source, StringGrid *target)
{
    if (!source || !target)
        return false;
    target->CopyCells(*source);
    return true;
}

bool LoadFileIntoStringGrid(StringGrid *grid, const std::string &fileName)
{
    if (!grid)
        return false;
    const FileGrid table(fileName);
    table.ToStringGrid(*grid);
    return true;
}

namespace {

// A number's place in ascending order as an unsigned key: texts that are no number get 0 and so come
// first, as the null mark they read as would; -0 and 0 are one value.
uint64_t GridSortNumberKey(bool isNumber, double value)
{
    if (!isNumber)
        return 0;
    if (value == 0)
        value = 0;
    const auto bits = std::bit_cast<uint64_t>(value);
    constexpr uint64_t sign = uint64_t(1) << 63;
    return (bits & sign) ? ~bits : bits | sign;
}

using GridSortItem = std::pair<uint64_t, int>;

// Scratch memory for the sort's items, its pages made in one call: on some virtual machines taking
// fresh pages one fault at a time, or as large pages, costs more than the sort itself.
class GridSortScratch {
public:
    explicit GridSortScratch(size_t count) : bytes_(std::max<size_t>(count, 1) * sizeof(GridSortItem))
    {
        void *mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
        madvise(mapped, bytes_, MADV_POPULATE_WRITE);
#endif
        items_ = static_cast<GridSortItem *>(mapped);
    }
    ~GridSortScratch()
    {
        munmap(items_, bytes_);
    }
    GridSortScratch(const GridSortScratch &) = delete;
    GridSortScratch &operator=(const GridSortScratch &) = delete;
    GridSortItem *data()
    {
        return items_;
    }

private:
    size_t bytes_;
    GridSortItem *items_;
};

// Rows ordered by their keys, equal keys in their present order. One pass deals the items into up to
// 65536 buckets by the leading bits of the keys' own range; each bucket is then small enough to sort in
// the cache, on the cores. Ties are ordered by row, which keeps the sort stable.
std::vector<int> GridSortRowsByKey(GridSortItem *items, size_t count)
{
    std::vector<int> order(count);
    if (count == 0)
        return order;
    uint64_t low = UINT64_MAX, high = 0;
    for (const GridSortItem &item : std::span(items, count)) {
        low = std::min(low, item.first);
        high = std::max(high, item.first);
    }
    const int shift = std::max(0, static_cast<int>(std::bit_width(high - low)) - 16);
    const auto bucketOf = [low, shift](uint64_t key) { return static_cast<size_t>((key - low) >> shift); };
    std::vector<size_t> starts(bucketOf(high) + 2);
    for (const GridSortItem &item : std::span(items, count))
        ++starts[bucketOf(item.first) + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    GridSortScratch scratch(count);
    GridSortItem *dealt = scratch.data();
    {
        std::vector<size_t> next(starts.begin(), starts.end() - 1);
        for (const GridSortItem &item : std::span(items, count))
            dealt[next[bucketOf(item.first)]++] = item;
    }
    std::atomic<size_t> nextBucket{0};
    const size_t buckets = starts.size() - 1;
    RunOnThreads(std::min<size_t>(WorkerThreads(), count / 65536 + 1), [&](size_t) {
        for (size_t b; (b = nextBucket.fetch_add(64)) < buckets;)
            for (size_t end = std::min(b + 64, buckets); b < end; ++b)
                if (starts[b + 1] - starts[b] > 1)
                    std::sort(dealt + starts[b], dealt + starts[b + 1]);
    });
    for (size_t i = 0; i < count; ++i)
        order[i] = dealt[i].second;
    return order;
}

} // namespace

bool SortStringGridByColumn(StringGrid *grid, int column, bool descending, bool numeric)
{
    if (!grid)
        return false;
    try {
        const int rows = grid->RowCount();
        if (rows <= 2)
            return true;
        std::vector<int> order;
        if (numeric) {
            // The column is read once into keys, in parts on the cores and in the order the texts are
            // held (a grid sorted before would otherwise read its text in random order, which costs
            // several times more). The items need no order, ties being ordered by row. Whole rows
            // then move by one permutation.
            const std::vector<int> held = grid->RowsInStoreOrder(1, rows);
            GridSortScratch scratch(static_cast<size_t>(rows - 1));
            GridSortItem *items = scratch.data();
            const size_t threads = std::min<size_t>(WorkerThreads(), static_cast<size_t>(rows / 65536 + 1));
            RunOnThreads(threads, [&](size_t worker) {
                const size_t first = held.size() * worker / threads;
                const size_t last = held.size() * (worker + 1) / threads;
                grid->ForEachCellOfRows(
                    column, std::span(held).subspan(first, last - first),
                    [item = items + first, descending](int row, std::string_view text) mutable {
                        double v = 0;
                        const bool isNumber = TryParseDouble(text, v);
                        const uint64_t key = GridSortNumberKey(isNumber, v);
                        *item++ = {descending ? ~key : key, row};
                    });
            });
            order = GridSortRowsByKey(items, static_cast<size_t>(rows - 1));
        } else {
            // Texts ordered with case ignored (letters folded once here); texts equal but for case keep
            // their order.
            std::vector<std::string> keys(static_cast<size_t>(rows));
            grid->ForEachCellOfColumn(column, 1, rows, [&keys](int row, std::string_view text) {
                std::string &key = keys[static_cast<size_t>(row)];
                key.assign(text);
                for (char &c : key)
                    c = FoldCase(c);
            });
            order.resize(static_cast<size_t>(rows - 1));
            std::iota(order.begin(), order.end(), 1);
            const auto less = [&keys](int a, int b) {
                return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
            };
            if (descending)
                std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
            else
                std::stable_sort(order.begin(), order.end(), less);
        }
        grid->ReorderRows(1, order);
        return true;
    } catch (...) {
        return false;
    }
}

void FitGridColumnWidth(StringGrid *grid, int column, int minimum, int maximum)
{
    if (!grid || column < 0 || column >= grid->ColCount())
        return;
    const QFontMetrics metrics(grid->Font);
    const QFontMetricsF exact(grid->Font);
    // A column of a large table has a million texts: each is first sized from its characters' advances,
    // and only those near the widest are measured as the font draws them.
    double advance[128];
    for (int c = 0; c < 128; ++c)
        advance[c] = exact.horizontalAdvance(QChar(c));
    const double wide = exact.maxWidth();
    std::vector<std::pair<double, int>> estimates;
    estimates.reserve(static_cast<size_t>(grid->RowCount()));
    double widest = 0;
    for (int row = 0; row < grid->RowCount(); ++row) {
        const std::string text = grid->Cell(column, row);
        double w = 0;
        for (char ch : text)
            w += static_cast<unsigned char>(ch) < 128 ? advance[static_cast<unsigned char>(ch)] : wide;
        widest = std::max(widest, w);
        estimates.emplace_back(w, row);
    }
    int w = 0;
    const double slack = 4 + widest * 0.05;
    for (const auto &[estimate, row] : estimates)
        if (estimate >= widest - slack)
            w = std::max(w, metrics.horizontalAdvance(ToUi(grid->Cell(column, row))));
    if (minimum >= 1 && w < minimum)
        w = minimum;
    if (maximum > 0 && w > maximum)
        w = maximum;
    grid->SetColWidth(column, w + grid->GridLineWidth + metrics.horizontalAdvance(QStringLiteral("  ")));
}

void FitGridColumnWidths(StringGrid *grid, int minimum, int maximum)
{
    if (!grid)
        return;
    for (int col = 0; col < grid->ColCount(); ++col)
        FitGridColumnWidth(grid, col, minimum, maximum);
}

void FitGridRowHeight(StringGrid *grid)
{
    if (grid)
        grid->SetDefaultRowHeight(QFontMetrics(grid->Font).height() + 12);
}

void DeleteGridColumn(StringGrid *grid, int column)
{
    if (grid)
        grid->DeleteColumn(column);
}

void DeleteGridRow(StringGrid *grid, int row)
{
    if (grid)
        grid->DeleteRow(row);
}
