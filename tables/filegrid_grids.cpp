// Copies between a table and a string grid.

#include "tables/filegrid.h"

#include "platform/interaction.h"
#include "tables/stringgrid.h"

void FileGrid::ToStringGrid(StringGrid &grid) const
{
    try {
        const RowStore &rows = Rows();
        grid.AssignRows(rows, ColCount, RowCount);
    } catch (const std::exception &) {
        ShowMessage("Error Loading Rows / Columns: 0,0");
    }
}

void FileGrid::LoadFromStringGrid(const StringGrid &grid)
{
    // Whatever layout the table had before, grid row 0 becomes the header and row 1 the first data
    // row.
    ClearRows();
    HeaderRow = 0;
    FirstDataRow = 1;
    Null = -99999.99f;
    Rows().Reset(nullptr, CommaText);
    for (int row = 0; row < grid.RowCount(); ++row) {
        std::vector<std::string> cells = grid.Row(row);
        std::string line;
        for (const std::string &cell : cells)
            line += cell + "\r\n";
        Lines.Add(std::move(line));
        // Moved only now, because the line above is built from these cells. One line and one row
        // are added per pass, which keeps their indexes aligned.
        Rows().AddRow(std::move(cells));
    }
    RowCount = grid.RowCount();
    ColCount = grid.ColCount();
}
