#include "tables/stringgrid.h"

#include "core/largepages.h"
#include "core/myutils_convert.h"
#include "core/workers.h"
#include "tables/textcase.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <numeric>
#include <utility>

namespace {

// A number's place in ascending order as an unsigned key: texts that are no number get 0 and so come
// first, as the null mark they read as would; -0 and 0 are one value.
uint64_t GridSortNumberKey(std::string_view text)
{
    double value = 0;
    if (!TryParseDouble(text, value))
        return 0;
    if (value == 0)
        value = 0;
    const auto bits = std::bit_cast<uint64_t>(value);
    constexpr uint64_t sign = uint64_t(1) << 63;
    return (bits & sign) ? ~bits : bits | sign;
}

// Threads for a pass over count items: small passes stay on the calling thread.
size_t GridSortThreads(size_t count)
{
    return std::min<size_t>(WorkerThreads(), count / 65536 + 1);
}

// The part-th of parts nearly equal slices of 0 to count - 1, as first and last + 1.
std::pair<size_t, size_t> GridSortSlice(size_t count, size_t part, size_t parts)
{
    return {count * part / parts, count * (part + 1) / parts};
}

struct GridSortItem {
    uint64_t key;
    int row;
    bool operator<(const GridSortItem &other) const
    {
        return key < other.key || (key == other.key && row < other.row);
    }
};

// An array of count items, made on all cores at once (see PreferLargePages), its items not set.
template <class T> class GridSortArray {
public:
    GridSortArray() = default;
    GridSortArray(const GridSortArray &) = delete;
    GridSortArray &operator=(const GridSortArray &) = delete;
    ~GridSortArray() { FreeLarge(items_, capacity_ * sizeof(T)); }
    T *Take(size_t count)
    {
        if (count > capacity_) {
            FreeLarge(items_, capacity_ * sizeof(T));
            items_ = nullptr;
            capacity_ = 0;
            items_ = static_cast<T *>(AllocateLarge(count * sizeof(T)));
            capacity_ = count;
            PreferLargePages(items_, count * sizeof(T));
        }
        return items_;
    }

private:
    T *items_ = nullptr;
    size_t capacity_ = 0;
};

// Makes the vector's pages for count items at once before they are first written.
template <class Vector> void GridSortReserve(Vector &vector, size_t count)
{
    if (vector.capacity() < count) {
        vector = Vector();
        vector.reserve(count);
        PreferLargePages(vector.data(), count * sizeof(typename Vector::value_type));
    }
}

// The numeric sort's scratch, kept for the thread's next sort: taking fresh pages of this size costs the
// kernel more in clearing them than the sort itself.
struct GridSortBuffers {
    GridSortArray<uint64_t> keys;
    GridSortArray<GridSortItem> items;
    std::vector<size_t> counts;
    std::vector<int> order;
};

GridSortBuffers &GridSortScratch()
{
    thread_local GridSortBuffers buffers;
    return buffers;
}

// The rows firstRow to firstRow + count - 1, whose keys are given in that order, ordered by key, equal
// keys in their present order. Keys already in order either way take one pass. Otherwise one pass deals
// the rows into up to 65536 buckets by the leading bits of the keys' own range, each thread its slice;
// each bucket is then small enough to sort in the cache, on the cores, ties ordered by row.
const std::vector<int> &GridSortOrder(const uint64_t *keys, size_t count, int firstRow,
                                      GridSortBuffers &buffers)
{
    std::vector<int> &order = buffers.order;
    GridSortReserve(order, count);
    order.resize(count);
    if (count == 0)
        return order;
    const size_t threads = GridSortThreads(count);
    struct Scan {
        uint64_t low = UINT64_MAX, high = 0;
        bool rising = true, falling = true;
    };
    std::vector<Scan> scans(threads);
    RunOnThreads(threads, [&](size_t t) {
        const auto [first, last] = GridSortSlice(count, t, threads);
        Scan scan;
        for (size_t i = first; i < last; ++i) {
            const uint64_t key = keys[i];
            scan.low = std::min(scan.low, key);
            scan.high = std::max(scan.high, key);
            if (i > 0) {
                scan.rising = scan.rising && keys[i - 1] <= key;
                scan.falling = scan.falling && keys[i - 1] >= key;
            }
        }
        scans[t] = scan;
    });
    Scan all;
    for (const Scan &scan : scans) {
        all.low = std::min(all.low, scan.low);
        all.high = std::max(all.high, scan.high);
        all.rising = all.rising && scan.rising;
        all.falling = all.falling && scan.falling;
    }
    if (all.rising) {
        std::iota(order.begin(), order.end(), firstRow);
        return order;
    }
    if (all.falling) {
        // Runs of equal keys from the last to the first, each in its present order.
        size_t out = 0;
        for (size_t end = count; end > 0;) {
            size_t begin = end - 1;
            while (begin > 0 && keys[begin - 1] == keys[end - 1])
                --begin;
            for (size_t i = begin; i < end; ++i)
                order[out++] = firstRow + static_cast<int>(i);
            end = begin;
        }
        return order;
    }

    const uint64_t low = all.low;
    const int shift = std::max(0, static_cast<int>(std::bit_width(all.high - low)) - 16);
    const size_t buckets = static_cast<size_t>((all.high - low) >> shift) + 1;
    const auto bucketOf = [low, shift](uint64_t key) { return static_cast<size_t>((key - low) >> shift); };
    // counts[t * buckets + b]: the items of thread t's slice in bucket b, then where the first goes.
    std::vector<size_t> &counts = buffers.counts;
    counts.assign(threads * buckets, 0);
    RunOnThreads(threads, [&](size_t t) {
        const auto [first, last] = GridSortSlice(count, t, threads);
        size_t *mine = counts.data() + t * buckets;
        for (size_t i = first; i < last; ++i)
            ++mine[bucketOf(keys[i])];
    });
    std::vector<size_t> starts(buckets + 1);
    size_t running = 0;
    for (size_t b = 0; b < buckets; ++b) {
        starts[b] = running;
        for (size_t t = 0; t < threads; ++t)
            running += std::exchange(counts[t * buckets + b], running);
    }
    starts[buckets] = running;
    GridSortItem *dealt = buffers.items.Take(count);
    RunOnThreads(threads, [&](size_t t) {
        const auto [first, last] = GridSortSlice(count, t, threads);
        size_t *next = counts.data() + t * buckets;
        for (size_t i = first; i < last; ++i)
            dealt[next[bucketOf(keys[i])]++] = {keys[i], firstRow + static_cast<int>(i)};
    });
    std::atomic<size_t> nextBucket{0};
    RunOnThreads(threads, [&](size_t) {
        for (size_t b; (b = nextBucket.fetch_add(64)) < buckets;)
            for (size_t end = std::min(b + 64, buckets); b < end; ++b)
                if (starts[b + 1] - starts[b] > 1)
                    std::sort(dealt + starts[b], dealt + starts[b + 1]);
    });
    RunOnThreads(threads, [&](size_t t) {
        const auto [first, last] = GridSortSlice(count, t, threads);
        for (size_t i = first; i < last; ++i)
            order[i] = dealt[i].row;
    });
    return order;
}

} // namespace

void StringGrid::NumberSortKeys(int col, int first, int last, uint64_t *keys) const
{
    first = std::max(first, 0);
    last = std::min(last, RowCount());
    if (first >= last)
        return;
    const size_t count = static_cast<size_t>(last - first);
    if (col < 0 || col >= ColCount()) {
        std::fill(keys, keys + count, uint64_t(0));
        return;
    }
    const size_t storeCol = cols_[static_cast<size_t>(col)];
    NumberKeyCache &cache = numberKeys_;
    if (cache.storeCol != storeCol || cache.generation != textGeneration_ ||
        cache.keys.size() != store_.Count()) {
        // Parsed in the order the texts are held, in slices on the cores; a grid sorted before would
        // otherwise read its text in random order, which costs several times more.
        cache.storeCol = SIZE_MAX;
        GridSortReserve(cache.keys, store_.Count());
        cache.keys.resize(store_.Count());
        const size_t storeRows = cache.keys.size();
        const size_t threads = GridSortThreads(storeRows);
        RunOnThreads(threads, [&](size_t t) {
            const auto [begin, end] = GridSortSlice(storeRows, t, threads);
            for (size_t storeRow = begin; storeRow < end; ++storeRow) {
                uint64_t key = GridSortNumberKey({});
                store_.ForEachUntil(storeRow, [&](size_t c, std::string_view text) {
                    if (c != storeCol)
                        return true;
                    key = GridSortNumberKey(text);
                    return false;
                });
                cache.keys[storeRow] = key;
            }
        });
        cache.storeCol = storeCol;
        cache.generation = textGeneration_;
    }
    const uint64_t emptyKey = GridSortNumberKey({});
    const size_t threads = GridSortThreads(count);
    RunOnThreads(threads, [&](size_t t) {
        const auto [begin, end] = GridSortSlice(count, t, threads);
        for (size_t i = begin; i < end; ++i) {
            const size_t storeRow = rows_[static_cast<size_t>(first) + i];
            keys[i] = storeRow == NoRow ? emptyKey : cache.keys[storeRow];
        }
    });
}

bool SortStringGridByColumn(StringGrid *grid, int column, bool descending, bool numeric)
{
    // The fixed rows (the headings) stay on top.
    return grid && SortStringGridRowsByColumn(grid, column, grid->FixedRows, descending, numeric);
}

bool SortStringGridRowsByColumn(StringGrid *grid, int column, int firstRow, bool descending, bool numeric)
{
    if (!grid)
        return false;
    try {
        const int rows = grid->RowCount();
        const int first = std::clamp(firstRow, 0, rows);
        if (rows - first < 2)
            return true;
        std::vector<int> textOrder;
        const std::vector<int> *order = &textOrder;
        if (numeric) {
            // Rows with equal keys stay in their present order either way: descending orders by the
            // keys' complement, ties still by row. Whole rows then move by one permutation.
            const size_t count = static_cast<size_t>(rows - first);
            GridSortBuffers &buffers = GridSortScratch();
            uint64_t *keys = buffers.keys.Take(count);
            grid->NumberSortKeys(column, first, rows, keys);
            if (descending)
                std::transform(keys, keys + count, keys, [](uint64_t key) { return ~key; });
            order = &GridSortOrder(keys, count, first, buffers);
        } else {
            // Texts ordered with case ignored (letters folded once here); texts equal but for case keep
            // their order.
            std::vector<std::string> keys(static_cast<size_t>(rows));
            grid->ForEachCellOfColumn(column, first, rows, [&keys](int row, std::string_view text) {
                std::string &key = keys[static_cast<size_t>(row)];
                key.assign(text);
                for (char &c : key)
                    c = FoldCase(c);
            });
            textOrder.resize(static_cast<size_t>(rows - first));
            std::iota(textOrder.begin(), textOrder.end(), first);
            const auto less = [&keys](int a, int b) {
                return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
            };
            if (descending)
                std::stable_sort(textOrder.begin(), textOrder.end(),
                                 [&less](int a, int b) { return less(b, a); });
            else
                std::stable_sort(textOrder.begin(), textOrder.end(), less);
        }
        grid->ReorderRows(first, *order);
        return true;
    } catch (...) {
        return false;
    }
}
