// Grid operations on survey-sized inputs, as whole processes. Budgets (bench/gridops_vs_gdal.sh runs
// them): clipping a 5,000 x 5,000 grid to 5,000 tenements of 20-200 vertices in at most 2 x the time of
// gdal_rasterize burning the same polygons onto the same grid geometry; separating a 2,000 x 2,000 grid
// by a value grid of 1,000 classes with peak memory under 3 x one grid; the grid tool clipping a
// 10,000 x 10,000 grid to 200 tenements of 500-5,000 vertices in at most 2 x gdalwarp -cutline.
//   bench_gridops --make <folder> [n tenements m] writes grid.grd (n^2, 5,000^2 unless given), tenements.mif
//                                                 (5,000), small.grd and classes.grd (m^2, 2,000^2;
//                                                 1,000 classes)
//   bench_gridops --clip <grid> <table> <out>     reads the grid, clips it inside the polygons, writes out
//   bench_gridops --separate <grid> <values>      reads the grid and separates it by the value grid
//   bench_gridops --read <grid>                   reads the grid only (the memory of one grid)
//   bench_gridops --make-big <folder> [n count]   writes big.grd and big.ers (n^2, 10,000^2 unless given)
//                                                 and big_tenements.mif (count polygons, 200, of 500-5,000
//                                                 vertices)
//   bench_gridops --toolclip <grid> <table>       clips as the grid tool's "Clip": <grid>_CLIP.grd beside it

#include "grids/griddatadb.h"
#include "gridtool/gridtooloutputs.h"
#include "platform/interaction.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

constexpr double X0 = 300000, Y0 = 6000000, Cell = 25;

template <typename T> void Put(std::vector<uint8_t> &b, size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A plain Geosoft float grid of n x n cells of 25 m, cells from the function of column and row.
template <typename Value> bool WriteGrid(const std::string &path, int n, Value value)
{
    std::vector<uint8_t> h(512, 0);
    Put<int32_t>(h, 0, 4);
    Put<int32_t>(h, 4, 2);
    Put<int32_t>(h, 8, n);
    Put<int32_t>(h, 12, n);
    Put<int32_t>(h, 16, 1);
    Put<double>(h, 20, Cell);
    Put<double>(h, 28, Cell);
    Put<double>(h, 36, X0);
    Put<double>(h, 44, Y0);
    Put<double>(h, 68, 1.0);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(h.data()), 512);
    std::vector<float> row(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            row[static_cast<size_t>(c)] = value(c, r);
        out.write(reinterpret_cast<const char *>(row.data()), static_cast<std::streamsize>(row.size() * 4));
    }
    return static_cast<bool>(out);
}

struct TenementShape {
    int fewestVertices = 20, mostVertices = 200;
    double smallestRadius = 250, largestRadius = 2000;
    // Centres on a jittered lattice, so that no two polygons overlap (one valid cut line for GDAL).
    bool apart = false;
};

// Star-shaped tenements of the shape's vertices and radii over the whole grid of n x n cells.
bool WriteTenements(const std::string &path, int count, int n, const TenementShape &shape = {})
{
    std::mt19937 random(25);
    std::uniform_real_distribution<double> unit(0, 1);
    std::ofstream mif(path);
    std::ofstream mid(path.substr(0, path.size() - 4) + ".mid");
    mif << "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nCoordSys Earth Projection 8, 33, \"m\", 117, "
           "0, "
           "0.9996, 500000, 10000000\nColumns 1\n  Name Char(16)\nData\n\n";
    mif.precision(10);
    const double extent = n * Cell;
    for (int k = 0; k < count; ++k) {
        const int vertices = shape.fewestVertices +
                             static_cast<int>(unit(random) * (shape.mostVertices - shape.fewestVertices + 1));
        double cx = X0 + unit(random) * extent, cy = Y0 + unit(random) * extent;
        if (shape.apart) {
            const int side = static_cast<int>(std::ceil(std::sqrt(count)));
            const double step = extent / side;
            cx = X0 + (k % side + 0.5) * step + (unit(random) - 0.5) * (step - 2 * shape.largestRadius);
            cy = Y0 + (k / side + 0.5) * step + (unit(random) - 0.5) * (step - 2 * shape.largestRadius);
        }
        const double radius =
            shape.smallestRadius + unit(random) * (shape.largestRadius - shape.smallestRadius);
        mif << "Region 1\n  " << vertices + 1 << "\n";
        double fx = 0, fy = 0;
        for (int v = 0; v < vertices; ++v) {
            const double a = 2 * M_PI * v / vertices;
            const double r = radius * (0.6 + 0.4 * unit(random));
            const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            if (v == 0)
                fx = x, fy = y;
            mif << x << " " << y << "\n";
        }
        mif << fx << " " << fy << "\n";
        mid << "\"T" << k << "\"\n";
    }
    return static_cast<bool>(mif) && static_cast<bool>(mid);
}

// The same cells as an ER Mapper grid: a text header and raw 4-byte floats, rows from the north.
template <typename Value> bool WriteErs(const std::string &path, int n, Value value)
{
    std::ofstream header(path);
    header.precision(12);
    header << "DatasetHeader Begin\n\tVersion\t= \"6.0\"\n\tDataSetType\t= ERStorage\n\tDataType\t= Raster\n"
              "\tByteOrder\t= LSBFirst\n\tCoordinateSpace Begin\n\t\tDatum\t= \"RAW\"\n\t\tProjection\t= "
              "\"RAW\"\n"
              "\t\tCoordinateType\t= EN\n\tCoordinateSpace End\n\tRasterInfo Begin\n\t\tCellType\t= "
              "IEEE4ByteReal\n"
              "\t\tNullCellValue\t= -1e32\n\t\tCellInfo Begin\n\t\t\tXdimension\t= "
           << Cell << "\n\t\t\tYdimension\t= " << Cell << "\n\t\tCellInfo End\n\t\tNrOfLines\t= " << n
           << "\n\t\tNrOfCellsPerLine\t= " << n
           << "\n\t\tRegistrationCoord Begin\n\t\t\tEastings\t= " << X0 - Cell / 2
           << "\n\t\t\tNorthings\t= " << Y0 + (n - 0.5) * Cell
           << "\n\t\tRegistrationCoord End\n\t\tNrOfBands\t= 1\n\tRasterInfo End\nDatasetHeader End\n";
    std::ofstream out(path.substr(0, path.size() - 4), std::ios::binary);
    std::vector<float> row(static_cast<size_t>(n));
    for (int r = n - 1; r >= 0; --r) {
        for (int c = 0; c < n; ++c)
            row[static_cast<size_t>(c)] = value(c, r);
        out.write(reinterpret_cast<const char *>(row.data()), static_cast<std::streamsize>(row.size() * 4));
    }
    return static_cast<bool>(header) && static_cast<bool>(out);
}

// The tool's clipping budget: a 10,000 x 10,000 grid (also as ".ers" for gdalwarp) and 200 tenements
// of 500-5,000 vertices, 1 to 8 km across, none overlapping another. A smaller grid or count keeps the
// tenements' sizes in proportion to the lattice they sit on, so that they still lie apart.
int MakeBig(const std::string &folder, int n, int count)
{
    const auto field = [](int c, int r) {
        return static_cast<float>(50000 + 80 * std::sin(c / 300.0) * std::cos(r / 400.0));
    };
    const double scale = (n / std::ceil(std::sqrt(count))) / (10000 / std::ceil(std::sqrt(200.0)));
    const bool ok = WriteGrid(folder + "/big.grd", n, field) && WriteErs(folder + "/big.ers", n, field) &&
                    WriteTenements(folder + "/big_tenements.mif", count, n,
                                   TenementShape{500, 5000, 500 * scale, 4000 * scale, true});
    return ok ? 0 : 1;
}

// Tenements of 250 m to 2 km on a grid of 5,000 cells, in proportion on another.
int Make(const std::string &folder, int n, int tenements, int m)
{
    const auto field = [](int c, int r) {
        return static_cast<float>(50000 + 80 * std::sin(c / 300.0) * std::cos(r / 400.0));
    };
    const double scale = n / 5000.0;
    // 1,000 classes in blocks of 40 x 100 cells on 2,000 cells, with a little noise below each whole number.
    const int rows = std::max(m / 50, 1), columns = std::max(m / 20, 1);
    bool ok = WriteGrid(folder + "/grid.grd", n, field) &&
              WriteTenements(folder + "/tenements.mif", tenements, n,
                             TenementShape{20, 200, 250 * scale, 2000 * scale, false}) &&
              WriteGrid(folder + "/small.grd", m, field) &&
              WriteGrid(folder + "/classes.grd", m, [rows, columns](int c, int r) {
                  return static_cast<float>((r / rows) * 20 + c / columns) +
                         0.25f * static_cast<float>((c + r) % 3);
              });
    return ok ? 0 : 1;
}

// The whole number at argv[k], or fallback when there are not so many arguments; 0 when it is none.
int Argument(int argc, char **argv, int k, int fallback)
{
    return k < argc ? std::atoi(argv[k]) : fallback;
}

std::unique_ptr<GridDataDB> Open(const std::string &path)
{
    auto grid = std::make_unique<GridDataDB>(path, true);
    return grid->Loaded ? std::move(grid) : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    static QuietInteraction quiet;
    SetUserInteraction(&quiet);
    const std::string what = argc > 1 ? argv[1] : "";
    if ((argc == 3 || argc == 6) && what == "--make") {
        const int n = Argument(argc, argv, 3, 5000), tenements = Argument(argc, argv, 4, 5000),
                  m = Argument(argc, argv, 5, 2000);
        return n > 0 && tenements > 0 && m > 0 ? Make(argv[2], n, tenements, m) : 2;
    }
    if ((argc == 3 || argc == 5) && what == "--make-big") {
        const int n = Argument(argc, argv, 3, 10000), count = Argument(argc, argv, 4, 200);
        return n > 0 && count > 0 ? MakeBig(argv[2], n, count) : 2;
    }
    if (argc < 3)
        return 2;
    const auto start = Clock::now();
    const auto grid = Open(argv[2]);
    if (!grid)
        return 1;
    const double read = Ms(start);
    const auto work = Clock::now();
    bool ok = true;
    if (argc == 5 && what == "--clip")
        ok = grid->ClipToPolygons(argv[3], true) && grid->WriteGrd(argv[4], false, true);
    else if (argc == 4 && what == "--toolclip")
        // As the grid tool's "Clip" does it: the output beside the grid under the tool's name.
        ok = grid->ClipToPolygons(argv[3], true) &&
             grid->WriteGrd(ClipGridName(grid->FileParts, false), false, true);
    else if (argc == 4 && what == "--separate")
        ok = grid->SeparateByValues(argv[3]);
    else if (what != "--read")
        return 2;
    std::printf("%s: read %.0f ms, then %.0f ms: %s\n", what.c_str(), read, Ms(work),
                grid->OperationReport.c_str());
    return ok ? 0 : 1;
}
