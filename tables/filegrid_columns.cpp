// Columns computed from a table and appended to it.

#include "tables/filegrid.h"

#include <algorithm>

void FileGrid::AppendColumnCells(const std::vector<std::string> &cells)
{
    const size_t rows = Rows().Count();
    const SplitRule rule = TableRule();
    // The lines are written with the table's own separator, so a second parse finds the cells again.
    const char sep = rule.separator;
    const auto col = static_cast<size_t>(std::max(ColCount, 0));
    std::vector<std::pair<size_t, std::string_view>> column;
    column.reserve(rows);
    static const std::string none;
    for (size_t row = 0; row < rows; ++row)
        column.emplace_back(row, row < cells.size() ? std::string_view(cells[row]) : std::string_view(none));

    // The raw lines as one new text: a line short of cells gets empty ones up to the new column.
    const size_t lines = Lines.Count();
    std::string text;
    size_t bytes = 0;
    for (size_t i = 0; i < lines; ++i)
        bytes += Lines.View(i).size() + 2 + (i < cells.size() ? cells[i].size() : 0);
    text.reserve(bytes + lines * 2);
    for (size_t i = 0; i < lines; ++i) {
        const std::string_view line = Lines.View(i);
        text += line;
        const size_t have = i < rows ? Rows().CellCount(i) : 0;
        if (have < col)
            text.append(col - have, sep);
        if (have > 0)
            text += sep;
        if (i < cells.size())
            text += cells[i];
        text += '\n';
    }
    Rows().SetColumnPadded(col, column);
    Lines.AssignText(std::move(text));
    ++ColCount;
    // The statistics are made again, with the new column, when next asked for.
    StatsReady = false;
}
