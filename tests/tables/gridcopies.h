#pragma once
// A grid of another grid's cells, each set on its own, so that its rows hold cells of their own: the
// grid to set beside one that shares a table's lines.

#include "tables/stringgrid.h"

inline void SetCellByCell(const StringGrid &from, StringGrid &to)
{
    to.SetColCount(from.ColCount());
    to.SetRowCount(from.RowCount());
    for (int row = 0; row < from.RowCount(); ++row)
        for (int col = 0; col < from.ColCount(); ++col)
            to.SetCell(col, row, from.Cell(col, row));
}
