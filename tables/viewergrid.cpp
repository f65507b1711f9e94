/*
 * Turns blocks and rows of a string grid into text, and filters or extends a grid in place. A copy
 * takes two steps: CopyBlock settles the inclusive corners, then BlockText walks them without
 * checking them against the grid. FixedWidthLines leaves the padding of each row to FixedWidthRow.
 * Nothing is kept between calls.
 */
#include "tables/viewergrid.h"

#include "tables/commatext.h"

#include <algorithm>

GridBlock CopyBlock(const StringGrid &grid, GridBlock selection, CopyKind kind, bool excludeHeaders,
                    int firstDataRow)
{
    GridBlock b = selection;
    const int lastRow = grid.RowCount() - 1;
    const int lastCol = grid.ColCount() - 1;
    switch (kind) {
    case CopyKind::Selection: break;
    case CopyKind::Columns:
        // An empty grid has lastRow -1, and clamp needs a low bound no higher than its high one,
        // hence the inner max. Top 0 with bottom -1 is then an empty block.
        b.top = excludeHeaders ? std::clamp(firstDataRow, 0, std::max(lastRow, 0)) : 0;
        b.bottom = lastRow;
        break;
    case CopyKind::Rows:
        b.left = 0;
        b.right = lastCol;
        break;
    case CopyKind::All: b = {0, 0, lastCol, lastRow}; break;
    }
    return b;
}

std::string BlockText(const StringGrid &grid, const GridBlock &block, const std::string &separator)
{
    std::string text;
    for (int row = block.top; row <= block.bottom; ++row) {
        if (row > block.top)
            text += "\r\n";
        for (int col = block.left; col <= block.right; ++col) {
            if (col > block.left)
                text += separator;
            text += commatext::TrimBlanks(grid.Cell(col, row));
        }
    }
    return text;
}

int FilterRowsByCell(StringGrid &grid, int firstDataRow, int column, const std::string &key, bool inverted)
{
    const int rows = grid.RowCount();
    const int first = std::clamp(firstDataRow, 0, rows);
    std::vector<int> kept, dropped;
    for (int row = first; row < rows; ++row)
        ((grid.Cell(column, row) == key) != inverted ? kept : dropped).push_back(row);
    if (dropped.empty())
        return 0;
    const int keptCount = static_cast<int>(kept.size());
    // The list names every row from first on once, the dropped ones last, where the shorter row
    // count cuts them off. With 5 rows, first 1 and row 2 dropped it reads 1, 3, 4, 2 and the
    // count becomes 1 + 3 = 4.
    kept.insert(kept.end(), dropped.begin(), dropped.end());
    grid.ReorderRows(first, kept);
    grid.SetRowCount(first + keptCount);
    return static_cast<int>(dropped.size());
}

void AddRecordIndexColumn(StringGrid &grid)
{
    const int col = grid.ColCount();
    grid.SetColCount(col + 1);
    for (int row = 0; row < grid.RowCount(); ++row)
        grid.SetCell(col, row, row == 0 ? std::string("RowNo") : std::to_string(row));
}

void SplitRecordsOnBackslash(StringGrid &grid)
{
    grid.SetColCount(3);
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::string text = grid.Cell(0, row);
        const size_t last = text.rfind('\\');
        if (last == std::string::npos)
            continue;
        // A text ending in a backslash leaves the third cell empty.
        grid.SetCell(1, row, text.substr(0, last + 1));
        grid.SetCell(2, row, text.substr(last + 1));
    }
}

std::string FixedWidthRow(const std::vector<std::string> &cells, int width)
{
    std::string line;
    for (const std::string &cell : cells) {
        // Compared as int, so that a negative width pads nothing instead of becoming a huge
        // unsigned number.
        if (static_cast<int>(cell.size()) < width)
            line.append(static_cast<size_t>(width) - cell.size(), ' ');
        line += cell;
    }
    return line;
}

std::vector<std::string> FixedWidthLines(const std::vector<std::string> &fileLines, const StringGrid &grid,
                                         int labelRow, int width)
{
    std::vector<std::string> lines = fileLines;
    for (int row = std::max(labelRow, 0); row < grid.RowCount(); ++row) {
        const std::string line = FixedWidthRow(grid.Row(row), width);
        if (static_cast<size_t>(row) < lines.size())
            lines[static_cast<size_t>(row)] = line;
        else
            lines.push_back(line);
    }
    return lines;
}
