#pragma once
// The data behind every string grid of the program: text cells by column and row, fixed (heading) rows
// and columns, column widths, the default row height and the font the widths are measured in. Row 0
// usually holds the headings. Views (tables/ui/stringgridview.h) show it and follow its changes.
//
// A grid filled from a table shares the table's text: its cells are read on demand, so a grid of a
// million rows is filled at once. Cells that are set hold their own text.

#include "core/largepages.h"
#include "tables/rowstore.h"

#include <QFont>
#include <QObject>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class StringGrid : public QObject {
    Q_OBJECT
public:
    explicit StringGrid(QObject *parent = nullptr);

    int ColCount() const { return static_cast<int>(cols_.size()); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    void SetColCount(int count);
    void SetRowCount(int count);
    // No cells, rows or columns; the columns made next are the store's first again (SourceColumn).
    void Clear();

    // Empty outside the grid.
    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string &text);
    // The row's texts, one per column.
    std::vector<std::string> Row(int row) const;
    // The row takes the texts in order; columns beyond them become empty.
    void SetRow(int row, const std::vector<std::string> &texts);
    // The column's cell of each (row, text) pair set at once: views are told once, not once a cell.
    void SetColumnCells(int col, const std::vector<std::pair<int, std::string>> &cells);

    void DeleteColumn(int col);
    void DeleteRow(int row);
    // Calls fn(int row, std::string_view text) for the column's cell of the rows first to last - 1, without
    // copying texts; the view is valid during the call only. Calls for different rows may run at once.
    template <class Fn> void ForEachCellOfColumn(int col, int first, int last, Fn &&fn) const
    {
        if (col < 0 || col >= ColCount())
            return;
        for (int row = std::max(first, 0); row < std::min(last, RowCount()); ++row)
            CellOfRow(cols_[static_cast<size_t>(col)], row, fn);
    }
    // As ForEachCellOfColumn, for the given rows in the given order.
    template <class Fn> void ForEachCellOfRows(int col, std::span<const int> rows, Fn &&fn) const
    {
        if (col < 0 || col >= ColCount())
            return;
        for (int row : rows)
            if (row >= 0 && row < RowCount())
                CellOfRow(cols_[static_cast<size_t>(col)], row, fn);
    }
    // For every cell index of the store, the grid column that shows it (-1 for none): the map
    // ForEachCellOfRow takes, made once for a walk over many rows.
    std::vector<int> ColumnsByStoreCell() const;
    // Calls fn(int col, std::string_view text) for the row's cells that hold text, splitting the row
    // once; columns comes from ColumnsByStoreCell. The view is valid during the call only. The split
    // stops after the last cell columns names, so a map cut short after the cells wanted spares the
    // rest of a wide row.
    template <class Fn> void ForEachCellOfRow(int row, const std::vector<int> &columns, Fn &&fn) const
    {
        if (row < 0 || row >= RowCount() || rows_[static_cast<size_t>(row)] == NoRow || columns.empty())
            return;
        store_.ForEachUntil(rows_[static_cast<size_t>(row)], [&](size_t c, std::string_view text) {
            if (columns[c] >= 0)
                fn(columns[c], text);
            return c + 1 < columns.size();
        });
    }
    // The row of the grid's store (the loaded table's row, for a grid filled from one) that the grid row
    // shows, and the store's cell index of a grid column: sorts, filters and deletes move the grid's
    // rows and columns, never the store's. -1 when there is none.
    int SourceRow(int row) const
    {
        return row < 0 || row >= RowCount() || rows_[static_cast<size_t>(row)] == NoRow
                   ? -1
                   : static_cast<int>(rows_[static_cast<size_t>(row)]);
    }
    int SourceColumn(int col) const
    {
        return col < 0 || col >= ColCount() ? -1 : static_cast<int>(cols_[static_cast<size_t>(col)]);
    }
    // For a row that is a line of the text the grid shares: true, with the text from that line on (the
    // row ends at the line's end); the line splits by SplitRuleOfRows. False for a row with cells of its own.
    bool RowLineText(int row, std::string_view &text) const
    {
        return row >= 0 && row < RowCount() && rows_[static_cast<size_t>(row)] != NoRow &&
               store_.LineText(rows_[static_cast<size_t>(row)], text);
    }
    SplitRule SplitRuleOfRows() const { return store_.Rule(); }
    // Puts the rows from first on in the given order (indices of the current rows).
    void ReorderRows(int first, const std::vector<int> &order);
    // The keys the numeric sort orders the column's cells of the rows first to last - 1 by, one per row
    // into keys: a number's place in ascending order, 0 for a text that is no number. The column's keys
    // are parsed once and kept until the grid's texts change, so that sorting it again, either way or
    // after rows moved, reads no text.
    void NumberSortKeys(int col, int first, int last, uint64_t *keys) const;

    // Grows whenever a text of the grid changes (a cell set, rows given texts, a table shared): what is
    // made from the texts holds while it is the same. Moving, adding or deleting rows and columns
    // changes only which texts are shown.
    uint64_t TextGeneration() const { return textGeneration_; }
    // One cell given a text: the store's column that holds it, the grid row that showed it then, and
    // its texts before and after. Each moves the text generation on by one.
    struct TextChange {
        size_t storeCol = 0;
        int row = 0;
        std::string before, after;
    };
    // The cells changed one by one since the texts were at the generation, oldest first, so that what
    // is made from a column's texts can follow a typed cell without reading the column again. Nothing
    // when more changed than the grid keeps: a table shared, cells copied, many cells at once, or a
    // generation too old.
    std::optional<std::span<const TextChange>> TextChangesSince(uint64_t generation) const;

    // Shares the rows of a table: the grid gets colCount columns and rowCount rows.
    void AssignRows(const RowStore &rows, int colCount, int rowCount);
    // Takes counts and cells of another grid.
    void CopyCells(const StringGrid &source);

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // Every column's width at once, one per column (columns beyond them keep theirs): views lay the
    // columns out once, not once per column.
    void SetColWidths(const std::vector<int> &widths);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);

    int FixedRows = 1;
    int FixedCols = 0;
    int DefaultColWidth = 64;
    int GridLineWidth = 1;
    QFont Font;

Q_SIGNALS:
    // Counts, order or many cells changed.
    void Reset();
    void CellChanged(int col, int row);
    void WidthsChanged();

private:
    static constexpr size_t NoRow = SIZE_MAX;
    size_t StoreRow(int row);
    template <class Fn> void CellOfRow(size_t storeCol, int row, Fn &fn) const
    {
        const size_t storeRow = rows_[static_cast<size_t>(row)];
        bool found = false;
        if (storeRow != NoRow)
            store_.ForEachUntil(storeRow, [&](size_t c, std::string_view text) {
                if (c != storeCol)
                    return true;
                fn(row, text);
                found = true;
                return false;
            });
        if (!found)
            fn(row, std::string_view());
    }
    std::string_view CellView(int col, int row) const;
    // Texts changed beyond what the change list tells.
    void TextsChanged();
    // The cell's text set in the store, its change kept.
    void SetStoreCell(size_t storeCol, size_t storeRow, int row, std::string_view text);
    void KeepChange(TextChange change);

    // Parsed keys of one store column by store row. They hold while their generation is the grid's:
    // every change of the texts bumps it. Moving, adding or deleting grid rows or columns changes only
    // which store rows and columns the grid shows, so the keys still hold.
    struct NumberKeyCache {
        size_t storeCol = SIZE_MAX;
        uint64_t generation = 0;
        std::vector<uint64_t, LargePageAllocator<uint64_t>> keys;
    };
    mutable NumberKeyCache numberKeys_;
    uint64_t textGeneration_ = 1;
    // The last single changes: changes_[i] took the texts from generation changesFrom_ + i to the next.
    static constexpr size_t KeptChanges = 256;
    std::vector<TextChange> changes_;
    uint64_t changesFrom_ = 1;

    RowStore store_;
    std::vector<size_t, LargePageAllocator<size_t>>
        rows_;                  // grid row -> store row, NoRow for a row that holds nothing yet
    decltype(rows_) spareRows_; // the array rows_ had before the last reorder, for the next one
    std::vector<size_t> cols_;  // grid column -> cell index in the store's rows
    size_t nextCol_ = 0;
    std::vector<int> widths_;
    int defaultRowHeight_ = 24;
};

// The free functions of the data viewer's grids. Each does nothing (or answers false) for a null grid.

// Every row, headings included, as comma text with CR LF line ends. False, with the reason in reason
// when given, when it cannot be written.
bool StringGridToCSV(const StringGrid *grid, const std::string &fileName, std::string *reason = nullptr);
bool CopyStringGrid(const StringGrid *source, StringGrid *target);
bool LoadFileIntoStringGrid(StringGrid *grid, const std::string &fileName);
// Orders the rows below the fixed rows by the column, as numbers or as texts with case ignored; the
// fixed rows stay on top.
bool SortStringGridByColumn(StringGrid *grid, int column, bool descending, bool numeric);
// As SortStringGridByColumn, the rows above firstRow staying on top.
bool SortStringGridRowsByColumn(StringGrid *grid, int column, int firstRow, bool descending, bool numeric);
void FitGridColumnWidth(StringGrid *grid, int column, int minimum, int maximum);
void FitGridColumnWidths(StringGrid *grid, int minimum, int maximum);
// The widest text of every column in the rows before rows, in pixels of the grid's font; one pass over
// the rows, so that a table of a hundred thousand columns is measured in time linear in its cells.
std::vector<int> WidestColumnTexts(const StringGrid &grid, int rows);
// What a fitted column is wider than its widest text: the grid line and two blanks of the grid's font.
int GridTextMargin(const StringGrid &grid);
void FitGridRowHeight(StringGrid *grid);
void DeleteGridColumn(StringGrid *grid, int column);
void DeleteGridRow(StringGrid *grid, int row);
