/*
 * Keeps a grid as two maps, rows_ and cols_, over the cells of a RowStore, so that moving, adding
 * or deleting rows and columns edits the maps and leaves the texts alone. A grid row without store
 * data is NoRow and gets a store row when it is first written. Written texts are noted in the
 * change list or by TextsChanged; both move textGeneration_ on, which tells caches such as the
 * numeric sort keys whether they still hold. Signals go out last, when the maps and texts agree.
 */
#include "tables/stringgrid.h"

#include "core/workers.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

StringGrid::StringGrid(QObject *parent) : QObject(parent)
{
    SetColCount(5);
    SetRowCount(5);
}

void StringGrid::SetColCount(int count)
{
    count = std::max(count, 0);
    if (count == ColCount())
        return;
    // nextCol_ is not wound back, so a column added after a cut takes a store index no column has
    // used, not the old text: a new grid's 5 columns cut to 3 and grown to 5 map to 0, 1, 2, 5, 6.
    while (ColCount() > count)
        cols_.pop_back();
    while (ColCount() < count)
        cols_.push_back(nextCol_++);
    widths_.resize(cols_.size(), DefaultColWidth);
    Q_EMIT Reset();
}

void StringGrid::Clear()
{
    AssignRows(RowStore(), 0, 0);
}

void StringGrid::SetRowCount(int count)
{
    count = std::max(count, 0);
    if (count == RowCount())
        return;
    // Added rows start as NoRow and read as empty, also where a cut row stood before.
    rows_.resize(static_cast<size_t>(count), NoRow);
    Q_EMIT Reset();
}

std::string_view StringGrid::CellView(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    const size_t storeRow = rows_[static_cast<size_t>(row)];
    return storeRow == NoRow ? std::string_view()
                             : store_.CellView(cols_[static_cast<size_t>(col)], storeRow);
}

std::string StringGrid::Cell(int col, int row) const
{
    return std::string(CellView(col, row));
}

size_t StringGrid::StoreRow(int row)
{
    // The row must be in range. Adding a store row leaves the generation alone; NumberSortKeys
    // notices it by the store's row count.
    size_t &storeRow = rows_[static_cast<size_t>(row)];
    // A row of empty cells: every text shown stays as it was.
    if (storeRow == NoRow)
        storeRow = store_.AddRow({});
    return storeRow;
}

void StringGrid::TextsChanged()
{
    ++textGeneration_;
    // With the list empty and changesFrom_ at the new generation, TextChangesSince refuses older
    // generations and answers an empty span for the current one.
    changes_.clear();
    changesFrom_ = textGeneration_;
}

void StringGrid::KeepChange(TextChange change)
{
    // textGeneration_ stays equal to changesFrom_ plus the list's size. From generation 1, 256
    // changes reach 257; the next drops the oldest 128 and leaves changesFrom_ 129, 129 entries
    // and generation 258.
    if (changes_.size() == KeptChanges) {
        changes_.erase(changes_.begin(), changes_.begin() + KeptChanges / 2);
        changesFrom_ += KeptChanges / 2;
    }
    changes_.push_back(std::move(change));
    ++textGeneration_;
}

void StringGrid::SetStoreCell(size_t storeCol, size_t storeRow, int row, std::string_view text)
{
    // Both texts are copied before the store is written, as the old one is a view into it.
    TextChange change{storeCol, row, std::string(store_.CellView(storeCol, storeRow)), std::string(text)};
    store_.SetCellPadded(storeCol, storeRow, change.after);
    KeepChange(std::move(change));
}

std::optional<std::span<const StringGrid::TextChange>> StringGrid::TextChangesSince(uint64_t generation) const
{
    if (generation < changesFrom_ || generation > textGeneration_)
        return std::nullopt;
    // With changesFrom_ 129, generation 250 skips 121 entries. The span points into changes_, so
    // use it before the next change.
    return std::span<const TextChange>(changes_).subspan(static_cast<size_t>(generation - changesFrom_));
}

void StringGrid::SetCell(int col, int row, const std::string &text)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return;
    SetStoreCell(cols_[static_cast<size_t>(col)], StoreRow(row), row, text);
    Q_EMIT CellChanged(col, row);
}

std::vector<std::string> StringGrid::Row(int row) const
{
    std::vector<std::string> texts;
    texts.reserve(cols_.size());
    for (int col = 0; col < ColCount(); ++col)
        texts.emplace_back(CellView(col, row));
    return texts;
}

void StringGrid::SetRow(int row, const std::vector<std::string> &texts)
{
    if (row < 0 || row >= RowCount())
        return;
    const size_t storeRow = StoreRow(row);
    // A row of few cells keeps each change, as typed ones.
    const bool kept = static_cast<size_t>(ColCount()) <= KeptChanges;
    for (int col = 0; col < ColCount(); ++col) {
        const size_t storeCol = cols_[static_cast<size_t>(col)];
        const std::string_view text =
            static_cast<size_t>(col) < texts.size() ? texts[static_cast<size_t>(col)] : std::string_view();
        if (kept)
            SetStoreCell(storeCol, storeRow, row, text);
        else
            store_.SetCellPadded(storeCol, storeRow, std::string(text));
    }
    if (!kept)
        TextsChanged();
    Q_EMIT Reset();
}

void StringGrid::SetColumnCells(int col, const std::vector<std::pair<int, std::string>> &cells)
{
    if (col < 0 || col >= ColCount() || cells.empty())
        return;
    const size_t storeCol = cols_[static_cast<size_t>(col)];
    // Few cells, each once: each change is kept, as a typed one.
    bool kept = cells.size() <= KeptChanges;
    // Old texts are gathered before the store is written, so a row given twice would record the
    // same text before both changes; such a list goes through TextsChanged instead.
    if (kept) {
        std::vector<int> rows;
        for (const auto &cell : cells)
            rows.push_back(cell.first);
        std::sort(rows.begin(), rows.end());
        kept = std::adjacent_find(rows.begin(), rows.end()) == rows.end();
    }
    std::vector<std::pair<size_t, std::string_view>> storeCells;
    std::vector<TextChange> changes;
    storeCells.reserve(cells.size());
    for (const auto &[row, text] : cells)
        if (row >= 0 && row < RowCount()) {
            storeCells.emplace_back(StoreRow(row), text);
            if (kept)
                changes.push_back(
                    {storeCol, row, std::string(store_.CellView(storeCol, storeCells.back().first)), text});
        }
    store_.SetColumnPadded(storeCol, storeCells);
    if (kept)
        for (TextChange &change : changes)
            KeepChange(std::move(change));
    else
        TextsChanged();
    Q_EMIT Reset();
}

void StringGrid::DeleteColumn(int col)
{
    if (col < 0 || col >= ColCount())
        return;
    // The store keeps the cell, and nextCol_ stays, so the index is not given out again. Widths go
    // by grid position and must lose the same entry.
    cols_.erase(cols_.begin() + col);
    widths_.erase(widths_.begin() + col);
    Q_EMIT Reset();
}

void StringGrid::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    rows_.erase(rows_.begin() + row);
    Q_EMIT Reset();
}

void StringGrid::ReorderRows(int first, const std::vector<int> &order)
{
    // order holds current grid row numbers, not offsets from first, one for each row below the
    // head: with 5 rows and first 1, {3, 1, 4, 2} puts row 3 at row 1.
    const size_t head = static_cast<size_t>(std::clamp(first, 0, RowCount()));
    if (head + order.size() != rows_.size())
        return;
    // Into the spare array kept from the last reorder: fresh pages for a million rows cost more to
    // zero than the copy. The copy runs in slices on the cores.
    if (spareRows_.capacity() < rows_.size()) {
        spareRows_ = decltype(rows_)();
        spareRows_.reserve(rows_.size());
        PreferLargePages(spareRows_.data(), rows_.size() * sizeof(size_t));
    }
    spareRows_.resize(rows_.size());
    std::copy(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(head), spareRows_.begin());
    // Small grids stay on one thread; 200000 rows use at most 4. The slices do not overlap, so the
    // threads write without a lock.
    const size_t threads = std::min<size_t>(WorkerThreads(), order.size() / 65536 + 1);
    RunOnThreads(threads, [&](size_t t) {
        const size_t begin = order.size() * t / threads, end = order.size() * (t + 1) / threads;
        for (size_t i = begin; i < end; ++i)
            spareRows_[head + i] = rows_[static_cast<size_t>(order[i])];
    });
    rows_.swap(spareRows_);
    Q_EMIT Reset();
}

void StringGrid::AssignRows(const RowStore &rows, int colCount, int rowCount)
{
    store_ = rows;
    TextsChanged();
    colCount = std::max(colCount, 0);
    rowCount = std::max(rowCount, 0);
    cols_.resize(static_cast<size_t>(colCount));
    std::iota(cols_.begin(), cols_.end(), size_t(0));
    nextCol_ = cols_.size();
    widths_.resize(cols_.size(), DefaultColWidth);
    rows_.resize(static_cast<size_t>(rowCount));
    // Rows past the store's end hold nothing yet: 3 store rows shown as 5 leave the last two
    // NoRow.
    for (size_t r = 0; r < rows_.size(); ++r)
        rows_[r] = r < store_.Count() ? r : NoRow;
    Q_EMIT Reset();
}

void StringGrid::CopyCells(const StringGrid &source)
{
    if (&source == this)
        return;
    store_ = source.store_;
    TextsChanged();
    rows_ = source.rows_;
    cols_ = source.cols_;
    // Must go with cols_: a lower value could give a new column a store index already in use.
    // Widths, font and fixed rows stay the target's own.
    nextCol_ = source.nextCol_;
    widths_.resize(cols_.size(), DefaultColWidth);
    Q_EMIT Reset();
}

int StringGrid::ColWidth(int col) const
{
    return col >= 0 && col < ColCount() ? widths_[static_cast<size_t>(col)] : DefaultColWidth;
}

void StringGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    widths_[static_cast<size_t>(col)] = width;
    Q_EMIT WidthsChanged();
}

void StringGrid::SetColWidths(const std::vector<int> &widths)
{
    std::copy_n(widths.begin(), std::min(widths.size(), widths_.size()), widths_.begin());
    Q_EMIT WidthsChanged();
}

std::vector<int> StringGrid::ColumnsByStoreCell() const
{
    // Entries of cols_ are below nextCol_, so the array covers them. After deleting column 1 of 4
    // the map is 0, -1, 1, 2.
    std::vector<int> columns(nextCol_, -1);
    for (size_t col = 0; col < cols_.size(); ++col)
        columns[cols_[col]] = static_cast<int>(col);
    return columns;
}

void StringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight_ = height;
    Q_EMIT WidthsChanged();
}
