// Grid operations on survey-sized inputs, as whole processes. Budgets (bench/gridops_vs_gdal.sh runs
// them): clipping a 5,000 x 5,000 grid to 5,000 tenements of 20-200 vertices in at most 2 x the time of
// gdal_rasterize burning the same polygons onto the same grid geometry; separating a 2,000 x 2,000 grid
// by a value grid of 1,000 classes with peak memory under 3 x one grid.
//   bench_gridops --make <folder>                 writes grid.grd (5,000^2), tenements.mif, small.grd
//                                                 and classes.grd (2,000^2, 1,000 classes)
//   bench_gridops --clip <grid> <table> <out>     reads the grid, clips it inside the polygons, writes out
//   bench_gridops --separate <grid> <values>      reads the grid and separates it by the value grid
//   bench_gridops --read <grid>                   reads the grid only (the memory of one grid)

#include "grids/griddatadb.h"
#include "platform/interaction.h"

#include <QGuiApplication>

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

// Star-shaped tenements of 20-200 vertices, 0.5 to 4 km across, over the whole grid.
bool WriteTenements(const std::string &path, int count, int n)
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
        const int vertices = 20 + static_cast<int>(unit(random) * 181);
        const double cx = X0 + unit(random) * extent, cy = Y0 + unit(random) * extent;
        const double radius = 250 + unit(random) * 1750;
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

int Make(const std::string &folder)
{
    const auto field = [](int c, int r) {
        return static_cast<float>(50000 + 80 * std::sin(c / 300.0) * std::cos(r / 400.0));
    };
    bool ok =
        WriteGrid(folder + "/grid.grd", 5000, field) &&
        WriteTenements(folder + "/tenements.mif", 5000, 5000) &&
        WriteGrid(folder + "/small.grd", 2000, field) &&
        // 1,000 classes in blocks of 40 x 100 cells, with a little noise below each whole number.
        WriteGrid(folder + "/classes.grd", 2000, [](int c, int r) {
            return static_cast<float>((r / 40) * 20 + c / 100) + 0.25f * static_cast<float>((c + r) % 3);
        });
    return ok ? 0 : 1;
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
    if (argc == 3 && what == "--make")
        return Make(argv[2]);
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
    else if (argc == 4 && what == "--separate")
        ok = grid->SeparateByValues(argv[3]);
    else if (what != "--read")
        return 2;
    std::printf("%s: read %.0f ms, then %.0f ms: %s\n", what.c_str(), read, Ms(work),
                grid->OperationReport.c_str());
    return ok ? 0 : 1;
}
