/*
 * Looks up a grid value for the position in each table row and returns row numbers paired with
 * finished texts. The two coordinate columns are gathered into arrays first, and the lookup then
 * walks those arrays in row order.
 */
#include "grids/gridsampling.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "grids/griddatadb.h"
#include "tables/stringgrid.h"

#include <algorithm>

std::vector<std::pair<int, std::string>> SampleGridCells(const GridDataDB &grid, const StringGrid &rows,
                                                         int xColumn, int yColumn, int firstRow, int decimals,
                                                         const std::string &nullText)
{
    const int first = std::max(firstRow, 0);
    const int count = std::max(rows.RowCount() - first, 0);
    // A row starts without coordinates, so one the column walks do not visit still gets an entry.
    std::vector<double> xs(static_cast<size_t>(count), static_cast<double>(NullValue)), ys = xs;
    rows.ForEachCellOfColumn(xColumn, first, rows.RowCount(), [&](int row, std::string_view text) {
        xs[static_cast<size_t>(row - first)] = StrToDoubleDefault(text, static_cast<double>(NullValue));
    });
    rows.ForEachCellOfColumn(yColumn, first, rows.RowCount(), [&](int row, std::string_view text) {
        ys[static_cast<size_t>(row - first)] = StrToDoubleDefault(text, static_cast<double>(NullValue));
    });
    std::vector<std::pair<int, std::string>> cells;
    cells.reserve(static_cast<size_t>(count));
    const auto null = static_cast<double>(NullValue);
    for (int k = 0; k < count; ++k) {
        const double x = xs[static_cast<size_t>(k)], y = ys[static_cast<size_t>(k)];
        // A row lacking either coordinate gets -1e32f and then passes the same IsValid test as
        // values from the grid.
        const float v = x == null || y == null ? -1e32f : grid.ValueAt(x, y);
        cells.emplace_back(first + k, grid.IsValid(v) ? FloatToStrWidth(v, 0, decimals) : nullText);
    }
    return cells;
}
