/*
 * Holds a copy of one grid row between a click on a plotted point and the write back. Show fills
 * the copy, SetValue changes only the copy, and the grid changes when Update or Undo sets the
 * whole row.
 */
#include "tables/datapointedit.h"

#include "tables/filegrid.h"
#include "tables/stringgrid.h"

bool DataPointEdit::Show(int index, const std::vector<int> &plotRows, const StringGrid &grid)
{
    if (index < 0 || static_cast<size_t>(index) >= plotRows.size()) {
        return false;
    }
    const int row = plotRows[static_cast<size_t>(index)];
    if (row < 0 || row >= grid.RowCount())
        return false;
    index_ = index;
    gridRow_ = row;
    values_ = grid.Row(row);
    return true;
}

void DataPointEdit::Clear()
{
    index_ = gridRow_ = -1;
    values_.clear();
}

void DataPointEdit::SetValue(int column, const std::string &text)
{
    if (column >= 0 && static_cast<size_t>(column) < values_.size())
        values_[static_cast<size_t>(column)] = text;
}

bool DataPointEdit::Update(StringGrid &grid)
{
    // The grid may have lost rows since Show, so the kept row is checked against its present
    // count.
    if (!Shown() || gridRow_ >= grid.RowCount())
        return false;
    grid.SetRow(gridRow_, values_);
    return true;
}

bool DataPointEdit::Undo(StringGrid &grid, const FileGrid &table)
{
    if (!Shown() || gridRow_ >= grid.RowCount())
        return false;
    const int tableRow = grid.SourceRow(gridRow_);
    if (tableRow < 0 || tableRow >= table.RowCount)
        return false;
    std::vector<std::string> cells(static_cast<size_t>(grid.ColCount()));
    // Built in the grid's column order, each cell fetched from the table column that the grid
    // column shows.
    for (int col = 0; col < grid.ColCount(); ++col)
        cells[static_cast<size_t>(col)] = table.GetCell(grid.SourceColumn(col), tableRow);
    grid.SetRow(gridRow_, cells);
    values_ = std::move(cells);
    return true;
}
