/*
 * Merges runs of consecutive data rows into intervals in three passes. The first marks the rows
 * where the value or the hole changes, the second turns the marks into a first and a last row per
 * interval, and the third copies each first row with its two depths appended. The data grid is
 * still read while the result is being filled, so the two must be different grids.
 */
#include "tables/compositing.h"

#include "tables/textcase.h"

#include <string>
#include <vector>

namespace {

// Marks the rows from first on whose text in the column differs from the row before.
void MarkChanges(const StringGrid &data, int col, int first, bool caseSensitive, std::vector<char> &starts)
{
    std::string previous;
    // The marks are only ever set, so calls for several columns add up: a change in either column
    // starts an interval.
    data.ForEachCellOfColumn(col, first, data.RowCount(), [&](int row, std::string_view text) {
        const size_t at = static_cast<size_t>(row - first);
        if (at > 0 && !(caseSensitive ? text == previous : SameText(text, previous)))
            starts[at] = 1;
        previous.assign(text);
    });
}

} // namespace

bool CompositeIntervals(const StringGrid &data, int firstData, const CompositingColumns &columns,
                        StringGrid &result, int64_t &intervals)
{
    intervals = 0;
    const int n = data.ColCount();
    // The depth column needs a right neighbour even when depthFromTo is off. A negative hole
    // passes, as it stands for no hole column.
    if (columns.depth < 0 || columns.depth >= n - 1 || columns.value < 0 || columns.value >= n ||
        columns.hole >= n)
        return false;
    const int first = std::max(firstData, 0);
    const int fixed = std::clamp(data.FixedRows, 0, data.RowCount());
    const int rows = std::max(data.RowCount() - first, 0);

    // A row starts an interval when its value or its hole differs from the row before: within an interval
    // every row equals its first, so that is the same as differing from the interval's own texts.
    std::vector<char> starts(static_cast<size_t>(rows), 0);
    if (rows > 0)
        starts[0] = 1;
    MarkChanges(data, columns.value, first, columns.caseSensitive, starts);
    if (columns.hole >= 0)
        MarkChanges(data, columns.hole, first, columns.caseSensitive, starts);

    std::vector<int> firstRows, lastRows;
    // Each start also closes the interval before it, and the last one is closed after the loop.
    // With first 1 and the texts A A B B B, the first rows are 1 and 3 and the last rows 2 and 5.
    for (int i = 0; i < rows; ++i)
        if (starts[static_cast<size_t>(i)]) {
            if (!firstRows.empty())
                lastRows.push_back(first + i - 1);
            firstRows.push_back(first + i);
        }
    if (!firstRows.empty())
        lastRows.push_back(first + rows - 1);

    const auto cellsOf = [&data](int col, const std::vector<int> &at) {
        std::vector<std::string> texts;
        texts.reserve(at.size());
        data.ForEachCellOfRows(col, at, [&texts](int, std::string_view text) { texts.emplace_back(text); });
        return texts;
    };
    const std::vector<std::string> from = cellsOf(columns.depth, firstRows);
    // Without a to-depth column an interval ends at the depth of its own last row, so an interval
    // of one row starts and ends at the same depth.
    const std::vector<std::string> to = cellsOf(columns.depth + (columns.depthFromTo ? 1 : 0), lastRows);

    result.SetColCount(n + 2);
    result.SetRowCount(fixed + static_cast<int>(firstRows.size()));
    result.FixedRows = fixed;
    result.FixedCols = 0;
    for (int r = 0; r < fixed; ++r) {
        std::vector<std::string> row = data.Row(r);
        row.resize(static_cast<size_t>(n));
        row.push_back("Depth_from");
        row.push_back("Depth_to");
        result.SetRow(r, row);
    }
    for (size_t i = 0; i < firstRows.size(); ++i) {
        std::vector<std::string> row = data.Row(firstRows[i]);
        // Brings the row to exactly n cells, so that the depths land in columns n and n + 1.
        row.resize(static_cast<size_t>(n));
        row.push_back(from[i]);
        row.push_back(to[i]);
        result.SetRow(fixed + static_cast<int>(i), row);
    }
    intervals = static_cast<int64_t>(firstRows.size());
    Q_EMIT result.Reset();
    return true;
}
