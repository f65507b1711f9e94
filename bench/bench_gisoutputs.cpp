// The table viewer's GIS outputs as whole processes, for bench/gisoutputs_vs_gdal.sh: a survey CSV
// loaded and written as a point table of every column; its records kept inside polygons, streamed;
// polygons made over the survey; and, timed inside, flight paths of many lines from the data grid and
// a large grid sampled at a million rows.
//   bench_gisoutputs allcolumns CSV OUT.tab | make-polygons CSV POLYS.tab N | inside CSV POLYS.tab OUT
//                    | flightpaths LINES STATIONS OUT.tab | sample COLUMNS ROWS POINTS

#include "core/myutils_convert.h"
#include "grids/griddatadb.h"
#include "grids/gridsampling.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/gisoutputs.h"
#include "tables/linereader.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"

#include <QGuiApplication>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    // The steady clock is not moved by changes to the system time, so a difference between two
    // readings is never negative.
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Shared by the three modes that write new tables from a survey or grid. The false northing of
// 10000000 keeps coordinates south of the equator positive, which is why the made-up northings sit
// near 7000000.
const char *const Mga53 = "CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000";

int AllColumns(const std::string &csv, const std::string &out)
{
    // Started before the table is opened, so the printed time covers loading, column statistics
    // and writing together.
    const auto start = Clock::now();
    FileGrid table(csv);
    table.ComputeColumnStats(-1);
    PointTableChoice choice;
    // "East" and "North" where the header names them, else the second and third columns.
    const int east = table.FindTextColumn("East", 0), north = table.FindTextColumn("North", 0);
    // Index 0 is a valid find, hence the test against zero or more; only a negative result falls
    // back.
    choice.xColumn = east >= 0 ? east : 1;
    choice.yColumn = north >= 0 ? north : 2;
    choice.allColumns = true;
    const GisOutcome outcome = WritePointTable(table, choice, Mga53, out);
    std::printf("%lld points of %d columns written in %.3f s\n", static_cast<long long>(outcome.features),
                table.ColCount, Seconds(start));
    return outcome.ok ? 0 : 1;
}

// Polygons of 3 to 8 vertices side by side over the survey's extent, none overlapping another.
int MakePolygons(const std::string &csv, const std::string &out, int count)
{
    LineReader lines;
    std::string_view line;
    // The first line read is the header and is dropped; a file without even that line fails here.
    if (!lines.Open(csv) || !lines.Next(line))
        return 1;
    // The limits start inverted, so the first record replaces all four.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    while (lines.Next(line)) {
        double x = 0, y = 0;
        int c = 0;
        ForEachCell(line, CommaText, [&](std::string_view cell) {
            if (c == 1)
                std::from_chars(cell.data(), cell.data() + cell.size(), x);
            if (c == 2)
                std::from_chars(cell.data(), cell.data() + cell.size(), y);
            // True for cells 0 and 1 and false at cell 2, the last one needed, so the rest of a
            // wide record is of no interest.
            return c++ < 2;
        });
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
    }
    // A fixed seed makes repeated runs with the same library build the same polygons, so timings
    // stay comparable.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> unit(0, 1);
    MITAB tab;
    tab.CoordSys = Mga53;
    FieldType id;
    id.SetName("Id");
    id.TypeCode = 2;
    tab.Fields = {id};
    for (int k = 0; k < count; ++k) {
        auto p = std::make_unique<POLYGON>();
        // Each in a slot of its own across the survey: GDAL's clipping takes overlapping polygons as one
        // invalid multipolygon, and the records kept would then differ for that reason alone.
        const double slot = (maxX - minX) / count;
        // The centre's height falls between 25% and 75% of the extent and the radius below is at
        // most a quarter of it, so no polygon leaves the survey from top to bottom.
        const double cx = minX + (k + 0.5) * slot, cy = minY + (0.25 + 0.5 * unit(random)) * (maxY - minY);
        // Less than half a slot, which leaves a gap between neighbours. With a width of 1000 and
        // 10 polygons a slot is 100, and the first polygon stays within 5 to 95 of the left edge.
        const double rx = slot * 0.45, ry = (maxY - minY) / 4;
        const int n = 3 + k % 6;
        // Runs once past the last corner to add the closing point. That point gets the first
        // corner's angle but a fresh random radius, so it is overwritten after the loop to close
        // the ring exactly.
        for (int v = 0; v <= n; ++v) {
            const double a = 2 * M_PI * (v % n) / n;
            p->AddPoint(cx + rx * (0.5 + 0.5 * unit(random)) * std::cos(a),
                        cy + ry * (0.5 + 0.5 * unit(random)) * std::sin(a));
        }
        p->points.back() = p->points.front();
        // One text for the single Id field declared above; the two lists must keep the same length
        // and order.
        p->texts = {std::to_string(k)};
        tab.Features.push_back(std::move(p));
    }
    return tab.WriteMapInfoTab(out) ? 0 : 1;
}

int Inside(const std::string &csv, const std::string &polygonFile, const std::string &out)
{
    // Reading the polygon layer is part of the measured time, as is streaming the records.
    const auto start = Clock::now();
    const TabGrid layer(polygonFile, false, false, false, false, false, false);
    std::string reason;
    const auto polygons = UsablePolygons(layer, reason);
    if (!polygons) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    // The 1 and 2 are the cell numbers from which MakePolygons took its extent, so its polygons
    // lie over these records.
    const GisOutcome outcome = WriteInsideFromFile(csv, CommaText, 1, 2, 1, *polygons, out);
    std::printf("%lld records inside %zu polygons in %.3f s\n", static_cast<long long>(outcome.features),
                polygons->polygons.size(), Seconds(start));
    return outcome.ok ? 0 : 1;
}

int FlightPaths(int lineCount, int stations, const std::string &out)
{
    StringGrid grid;
    grid.SetColCount(4);
    // One row more than the records, for the header in row 0.
    grid.SetRowCount(lineCount * stations + 1);
    grid.SetRow(0, {"Line", "East", "North", "Cond"});
    char x[32], y[32], v[32];
    for (int l = 0; l < lineCount; ++l)
        for (int s = 0; s < stations; ++s) {
            std::snprintf(x, sizeof x, "%.2f", 500000 + s * 12.5);
            std::snprintf(y, sizeof y, "%.2f", 7000000 + l * 200.0 + (s % 7) * 0.5);
            std::snprintf(v, sizeof v, "%.3f", 0.01 * ((l * 31 + s) % 997));
            grid.SetRow(l * stations + s + 1, {std::to_string(1000 + l), x, y, v});
        }
    // Filling the grid is left out of the time; building the paths and writing the table are in
    // it.
    const auto start = Clock::now();
    MITAB tab;
    tab.CoordSys = Mga53;
    FlightPathBuilder builder(tab, false, [](std::string_view value) {
        return static_cast<TColor>(StrToFloatDefault(value, 0) * 1000);
    });
    AddGridFlightRecords(grid, FlightColumns{0, 1, 2, -1, 3}, 1, builder);
    // The builder works on tab, so it has to be finished before the features are written and
    // counted.
    builder.Finish();
    const bool ok = tab.WriteMapInfoTab(out);
    std::printf("%zu flight paths of %d records from the grid in %.3f s\n", tab.Features.size(),
                lineCount * stations, Seconds(start));
    return ok ? 0 : 1;
}

int Sample(int columns, int rows, int points)
{
    GridDataDB grid;
    grid.cellsPerLine = columns;
    grid.NoLines = rows;
    // The cell size and origin are repeated in the ranges of the random points below; change them
    // together or the points no longer match the grid.
    grid.xCellSize = grid.yCellSize = 10;
    grid.XOrigin = 500000;
    grid.YOrigin = 7000000;
    if (!grid.AllocateCells())
        return 1;
    for (int64_t i = 0; i < grid.CellCount(); ++i)
        grid.Cells[static_cast<size_t>(i)] = static_cast<float>(i % 1000) * 0.5f;
    // Set by hand because the cells were filled in memory rather than read from a file.
    grid.Loaded = 1;
    StringGrid table;
    table.SetColCount(2);
    // Row 0 stays empty in the header's place, and the points fill rows 1 to points.
    table.SetRowCount(points + 1);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> east(500000, 500000 + columns * 10.0),
        north(7000000, 7000000 + rows * 10.0);
    char x[32], y[32];
    for (int k = 1; k <= points; ++k) {
        std::snprintf(x, sizeof x, "%.2f", east(random));
        std::snprintf(y, sizeof y, "%.2f", north(random));
        table.SetRow(k, {x, y});
    }
    const auto start = Clock::now();
    const auto cells = SampleGridCells(grid, table, 0, 1, 1, 2, "-99999.99");
    std::printf("%zu samples of a %d x %d grid in %.1f ms\n", cells.size(), columns, rows,
                Seconds(start) * 1000);
    // Each point must yield one sample; any other count makes the run fail.
    return cells.size() == static_cast<size_t>(points) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the application object, which picks its platform when constructed. The final 0
    // keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // Comes after the application object because Qt on Unix adopts the environment's locale there.
    // With a decimal comma, snprintf would write coordinates such as 500012,50.
    std::setlocale(LC_NUMERIC, "C");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "allcolumns" && argc == 4)
        return AllColumns(argv[2], argv[3]);
    if (mode == "make-polygons" && argc == 5)
        return MakePolygons(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "inside" && argc == 5)
        return Inside(argv[2], argv[3], argv[4]);
    if (mode == "flightpaths" && argc == 5)
        return FlightPaths(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (mode == "sample" && argc == 5)
        return Sample(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: bench_gisoutputs allcolumns CSV OUT.tab | make-polygons CSV POLYS.tab N | "
                         "inside CSV POLYS.tab OUT | flightpaths LINES STATIONS OUT.tab | "
                         "sample COLUMNS ROWS POINTS\n");
    // An unknown mode or a wrong number of arguments ends with 2, which a calling script can tell
    // from the 1 of a failed run.
    return 2;
}
