/*
 * Turns a polygon into runs of grid columns, row by row, covering the cells whose centres lie
 * inside it, and opens tables whose polygons are fit for that. Each edge is first reduced to the
 * rows it crosses; a sweep over the rows then sorts the crossings and fills between pairs of them.
 * The borders are half open in both directions, so a centre on an edge shared by two neighbouring
 * polygons counts for one of them and not both.
 */
#include "grids/polygoncells.h"

#include "core/myutils_files.h"
#include "grids/griddatadb.h"
#include "tables/mapinfotab.h"

#include <algorithm>
#include <cmath>

namespace {

// The edge covers firstRow up to but not including endRow. The lower end is the one with the
// smaller y, whichever way the grid's rows run.
struct ScanEdge {
    int32_t firstRow = 0, endRow = 0;
    double xLow = 0, yLow = 0, slope = 0; // x at the lower end and dx per unit of y
};

// The smallest index in [0, count] at which test holds, for a test that stays true once true; the
// estimate only saves steps, the test decides, so float rounding never shifts a boundary.
template <typename Test> int32_t FirstIndexWhere(double estimate, int32_t count, Test test)
{
    // An estimate that is negative or not a number starts at 0. With 3.9999 the search starts at
    // index 3 and moves on to 4 if the test fails at 3.
    int64_t i = 0;
    if (estimate >= count)
        i = count;
    else if (estimate > 0)
        i = static_cast<int64_t>(estimate);
    while (i > 0 && test(i - 1))
        --i;
    while (i < count && !test(i))
        ++i;
    return static_cast<int32_t>(i);
}

// Rows whose centre y satisfies low <= y < high.
void RowsBetween(const CellCentres &g, double low, double high, int32_t &first, int32_t &end)
{
    const auto y = [&g](int64_t r) { return g.y0 + static_cast<double>(r) * g.dy; };
    // With y0 = 0, dy = 10, low = 5 and high = 20, first is 1 and end is 2: the centre at 20 is
    // left out.
    if (g.dy > 0) {
        first = FirstIndexWhere((low - g.y0) / g.dy, g.rows, [&](int64_t r) { return y(r) >= low; });
        end = FirstIndexWhere((high - g.y0) / g.dy, g.rows, [&](int64_t r) { return y(r) >= high; });
    } else {
        // Rows running south meet the high limit first, so the limits swap roles. Centres at 20,
        // 10 and 0 with limits 5 and 20 again leave only the centre at 10.
        first = FirstIndexWhere((high - g.y0) / g.dy, g.rows, [&](int64_t r) { return y(r) < high; });
        end = FirstIndexWhere((low - g.y0) / g.dy, g.rows, [&](int64_t r) { return y(r) < low; });
    }
}

// Columns whose centre x satisfies left < x <= right.
void ColumnsBetween(const CellCentres &g, double left, double right, int32_t &first, int32_t &end)
{
    const auto x = [&g](int64_t c) { return g.x0 + static_cast<double>(c) * g.dx; };
    // With x0 = 0, dx = 10 and limits 10 and 30, columns 2 and 3 are taken: the centre on the left
    // limit is out, the one on the right limit is in.
    if (g.dx > 0) {
        first = FirstIndexWhere((left - g.x0) / g.dx, g.columns, [&](int64_t c) { return x(c) > left; });
        end = FirstIndexWhere((right - g.x0) / g.dx, g.columns, [&](int64_t c) { return x(c) > right; });
    } else {
        first = FirstIndexWhere((right - g.x0) / g.dx, g.columns, [&](int64_t c) { return x(c) <= right; });
        end = FirstIndexWhere((left - g.x0) / g.dx, g.columns, [&](int64_t c) { return x(c) <= left; });
    }
}

} // namespace

// The grid's origin is taken as the centre of its first cell, with no shift by half a cell.
CellCentres CentresOf(const GridDataDB &g)
{
    return {g.cellsPerLine, g.NoLines, g.XOrigin, g.YOrigin, g.xCellSize, g.yCellSize};
}

// A closing vertex that exactly repeats the first is not counted, so A, B, C, A has three.
size_t DistinctVertexCount(const FPoint *points, size_t count)
{
    if (count > 1 && points[0].x == points[count - 1].x && points[0].y == points[count - 1].y)
        --count;
    return count;
}

void PolygonCellRuns(const POLYGON &polygon, const CellCentres &grid, std::vector<CellRun> &runs)
{
    runs.clear();
    const FPOINTS &p = polygon.points;
    const size_t n = p.size();
    if (n < 3 || grid.columns <= 0 || grid.rows <= 0 || grid.dx == 0 || grid.dy == 0)
        return;
    // The point list is one closed ring: where several rings follow each other, the segment that joins
    // two of them is walked once each way, so it cancels, as it does in the point test.
    std::vector<ScanEdge> edges;
    edges.reserve(n);
    // These start crossed over, so the sweep does not run when no edge reaches a row.
    int32_t lowRow = grid.rows, highRow = 0;
    for (size_t i = 0; i < n; ++i) {
        const FPoint &a = p[i], &b = p[(i + 1) % n];
        // A level edge crosses no row and would divide by zero in the slope. A vertex that is not
        // finite drops both edges that meet at it.
        if (a.y == b.y || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
            !std::isfinite(b.y))
            continue;
        const FPoint &low = a.y < b.y ? a : b, &high = a.y < b.y ? b : a;
        ScanEdge e;
        RowsBetween(grid, low.y, high.y, e.firstRow, e.endRow);
        if (e.firstRow >= e.endRow)
            continue;
        e.xLow = low.x;
        e.yLow = low.y;
        e.slope = (high.x - low.x) / (high.y - low.y);
        lowRow = std::min(lowRow, e.firstRow);
        highRow = std::max(highRow, e.endRow);
        edges.push_back(e);
    }
    // Sorted by first row, each edge enters the active list once, through next. The list holds
    // pointers into edges, which must not change from here on.
    std::sort(edges.begin(), edges.end(),
              [](const ScanEdge &a, const ScanEdge &b) { return a.firstRow < b.firstRow; });
    std::vector<const ScanEdge *> active;
    std::vector<double> crossings;
    size_t next = 0;
    for (int32_t r = lowRow; r < highRow; ++r) {
        std::erase_if(active, [r](const ScanEdge *e) { return e->endRow <= r; });
        for (; next < edges.size() && edges[next].firstRow <= r; ++next)
            active.push_back(&edges[next]);
        const double y = grid.y0 + static_cast<double>(r) * grid.dy;
        crossings.clear();
        // An edge from (0, 0) to (10, 20) has slope 0.5 and crosses y = 10 at x = 5.
        for (const ScanEdge *e : active)
            crossings.push_back(e->xLow + (y - e->yLow) * e->slope);
        std::sort(crossings.begin(), crossings.end());
        // Crossings at 2, 5, 8 and 11 fill 2 to 5 and 8 to 11, which leaves holes open. A last
        // crossing without a partner is ignored.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            CellRun run{r, 0, 0};
            ColumnsBetween(grid, crossings[k], crossings[k + 1], run.first, run.end);
            if (run.first < run.end)
                runs.push_back(run);
        }
    }
}

// Returns null exactly when problem holds a text. One feature with too few vertices refuses the
// whole table.
std::unique_ptr<TabGrid> OpenPolygonTable(const std::string &fileName, std::string &problem)
{
    problem.clear();
    if (fileName.empty() || !AnsiFileExists(fileName)) {
        problem = "The table " + fileName + " does not exist.";
        return nullptr;
    }
    // Only the features serve here: one text row per part spares the rows of every vertex.
    auto table = std::make_unique<TabGrid>(fileName, false, false, false, false, false, false);
    if (!table->Loaded || !table->Vector) {
        problem = "The table " + fileName + " is not a vector table: it holds no polygons" +
                  (table->GridRaster || !table->ControlPoints.empty() ? " (it registers an image)." : ".");
        return nullptr;
    }
    if (table->Features.empty()) {
        problem = "The table " + fileName + " holds no polygons.";
        return nullptr;
    }
    // The parts are checked only when the part records match the features one for one; otherwise
    // just the whole point list is counted.
    const bool parts = table->FeatureInfos.size() == table->Features.size();
    for (size_t f = 0; f < table->Features.size(); ++f) {
        const FPOINTS &points = table->Features[f]->points;
        // The smallest ring decides: a feature of 20 points with a part of 2 is refused, and the
        // message says 2.
        size_t fewest = DistinctVertexCount(points.data(), points.size());
        for (uint32_t k = 0; parts && k < table->FeatureInfos[f].PartCount; ++k) {
            const size_t at = table->FeatureInfos[f].FirstPart + k;
            if (at >= table->Parts.size())
                break;
            const PartSpan &span = table->Parts[at];
            if (span.First + span.Count <= points.size())
                fewest = std::min(fewest, DistinctVertexCount(points.data() + span.First, span.Count));
        }
        if (fewest < 3) {
            problem = "Feature " + std::to_string(f + 1) + " of the table " + fileName + " has " +
                      std::to_string(fewest) + (fewest == 1 ? " vertex" : " vertices") +
                      "; a polygon needs three or more.";
            return nullptr;
        }
    }
    return table;
}
