#pragma once
// The table viewer's commands on a string grid: copying a block as text, filtering by a cell, the
// record index column and the fixed-width save. They change the grid only, never the table behind it.

#include "tables/stringgrid.h"

#include <string>
#include <vector>

// A block of cells, both corners included.
struct GridBlock {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

// "Copy Selection", "Copy Column(s)", "Copy Row(s)", "Copy All".
enum class CopyKind { Selection = 0, Columns = 1, Rows = 2, All = 3 };

// The block a copy takes: the selection, widened to all rows (from the first data row, 0-based, when
// headers are excluded), all columns, or the whole grid.
GridBlock CopyBlock(const StringGrid &grid, GridBlock selection, CopyKind kind, bool excludeHeaders,
                    int firstDataRow);
// The block's trimmed cells joined by the separator, rows joined by CR LF, no line end after the last.
std::string BlockText(const StringGrid &grid, const GridBlock &block, const std::string &separator);

// Keeps the rows from firstDataRow (0-based) on whose cell in the column equals the key (case kept), or
// differs from it when inverted; rows above stay. Answers the number of rows removed.
int FilterRowsByCell(StringGrid &grid, int firstDataRow, int column, const std::string &key, bool inverted);

// One column more, headed "RowNo", every other row holding its index.
void AddRecordIndexColumn(StringGrid &grid);
// The grid gets exactly three columns; a row whose first cell holds a backslash gets its folder part (up to
// and including the last backslash) in the second and the rest in the third. Other rows keep their cells.
void SplitRecordsOnBackslash(StringGrid &grid);

// The cells right-aligned in width characters each (a longer text whole), no separator.
std::string FixedWidthRow(const std::vector<std::string> &cells, int width);
// The file's lines with every line from the label row (0-based) on replaced by the grid row of the same
// index in fixed width; lines above the label row kept. Grid rows past the file's lines are appended.
std::vector<std::string> FixedWidthLines(const std::vector<std::string> &fileLines, const StringGrid &grid,
                                         int labelRow, int width);
