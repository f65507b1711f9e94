#pragma once
// Which cells of a grid lie inside a polygon, found by scan line: each row's line of cell centres is
// crossed with the polygon's edges and the cells between pairs of crossings are taken as runs of
// columns. The work grows with the rows a polygon spans and its edges, never with cells x polygons.

#include "tables/polygon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GridDataDB;
class TabGrid;

// The cell centres of a grid: column c at x0 + c dx, row r at y0 + r dy (dy < 0 for rows from the north).
struct CellCentres {
    int32_t columns = 0;
    int32_t rows = 0;
    double x0 = 0, y0 = 0, dx = 1, dy = 1;
};

CellCentres CentresOf(const GridDataDB &grid);

// Columns [first, end) of one row.
struct CellRun {
    int32_t row = 0;
    int32_t first = 0;
    int32_t end = 0;
};

// Fills runs (emptied first) with the cells whose centres lie inside the polygon, row by row in the
// order of the rows, each row's runs in column order when columns run east. All rings of the polygon count
// together by the even-odd rule, as the point test counts them. A centre exactly on an edge follows the usual
// scan-line convention: an edge's lower end belongs to it and its upper end does not; a centre on a
// left-hand crossing is outside, on a right-hand crossing inside. Fewer than three vertices: no runs.
void PolygonCellRuns(const POLYGON &polygon, const CellCentres &grid, std::vector<CellRun> &runs);

// The vertices of a ring, not counting a last one that repeats the first.
size_t DistinctVertexCount(const FPoint *points, size_t count);

// A table's polygons for a grid operation: the table, read with one row per part, when it exists, is
// loaded, holds vector features and each feature has three or more vertices in every part; otherwise
// none, with the reason (naming the file) in problem.
std::unique_ptr<TabGrid> OpenPolygonTable(const std::string &fileName, std::string &problem);
