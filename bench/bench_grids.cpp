// Reading large Geosoft grids, plain and compressed. Budgets (bench/grids_vs_cat.sh runs them side by
// side): a 10,000 x 10,000 float grid in at most 1.5 x the time of cat of the file, with peak memory at
// most 1.1 x the cells; the compressed grid in at most 2 x the time of gdal_translate reading a
// DEFLATE GeoTIFF of the same cells.
//   bench_grids --make <folder> <n>    writes grid.grd, grid_z.grd and grid.ers (the plain grid's cells)
//   bench_grids --read <file>          reads one grid and prints the time
//   bench_grids [benchmark options]    the Google Benchmark runs on $KORVEL_GRID_DIR/grid*.grd

#include "core/workers.h"
#include "grids/griddatadb.h"
#include "platform/interaction.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

template <typename T> void Put(std::vector<uint8_t> &b, size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

std::vector<uint8_t> Header(int n, bool compressed)
{
    std::vector<uint8_t> h(512, 0);
    Put<int32_t>(h, 0, compressed ? 1028 : 4);
    Put<int32_t>(h, 4, 2);
    Put<int32_t>(h, 8, n);
    Put<int32_t>(h, 12, n);
    Put<int32_t>(h, 16, 1);
    Put<double>(h, 20, 25.0);
    Put<double>(h, 28, 25.0);
    Put<double>(h, 36, 300000.0);
    Put<double>(h, 44, 6000000.0);
    Put<double>(h, 68, 1.0);
    return h;
}

// A magnetic-looking field: long waves, a few anomalies and noise in the low bits.
float Value(int c, int r)
{
    const double x = c * 25.0, y = r * 25.0;
    const double v = 80 * std::sin(x / 7000) * std::cos(y / 9000) +
                     30 * std::exp(-((x - 90000) * (x - 90000) + (y - 120000) * (y - 120000)) / 2e8);
    const uint32_t h = static_cast<uint32_t>(c) * 2654435761u ^ static_cast<uint32_t>(r) * 40503u;
    return static_cast<float>(v + (h % 1000) * 1e-3);
}

int Make(const std::string &folder, int n)
{
    std::vector<float> row(static_cast<size_t>(n));
    std::ofstream plain(folder + "/grid.grd", std::ios::binary);
    const auto header = Header(n, false);
    plain.write(reinterpret_cast<const char *>(header.data()), 512);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            row[c] = Value(c, r);
        plain.write(reinterpret_cast<const char *>(row.data()), static_cast<std::streamsize>(n) * 4);
    }
    plain.close();
    // One row per block, as the format's own writer keeps blocks near 64 KB; compressed on all cores.
    std::vector<std::vector<uint8_t>> blocks(static_cast<size_t>(n));
    RunInOrder(
        static_cast<size_t>(n), WorkerThreads(),
        [&](size_t r, size_t) {
            std::vector<float> cells(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c)
                cells[c] = Value(c, static_cast<int>(r));
            uLongf size = compressBound(static_cast<uLong>(n) * 4);
            std::vector<uint8_t> &b = blocks[r];
            b.assign(16 + size, 0);
            compress2(b.data() + 16, &size, reinterpret_cast<const Bytef *>(cells.data()),
                      static_cast<uLong>(n) * 4, 6);
            b.resize(16 + size);
        },
        [](size_t, size_t) {});
    std::vector<uint8_t> head = Header(n, true);
    head.resize(528 + 12 * static_cast<size_t>(n));
    Put<uint32_t>(head, 512, 0xf8e7d8c7u);
    Put<int32_t>(head, 516, 2);
    Put<int32_t>(head, 520, n);
    Put<int32_t>(head, 524, 1);
    int64_t offset = static_cast<int64_t>(head.size());
    for (int b = 0; b < n; ++b) {
        Put<int64_t>(head, 528 + 8 * static_cast<size_t>(b), offset);
        Put<int32_t>(head, 528 + 8 * static_cast<size_t>(n) + 4 * static_cast<size_t>(b),
                     static_cast<int32_t>(blocks[b].size()));
        offset += static_cast<int64_t>(blocks[b].size());
    }
    std::ofstream packed(folder + "/grid_z.grd", std::ios::binary);
    packed.write(reinterpret_cast<const char *>(head.data()), static_cast<std::streamsize>(head.size()));
    for (const auto &b : blocks)
        packed.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    // The same cells for GDAL: an ER Mapper header over the plain grid's cells (rows from the south,
    // so GDAL sees the grid upside down; the cells, and the work of reading them, are the same).
    std::ofstream(folder + "/grid.ers")
        << "DatasetHeader Begin\n\tVersion = \"6.0\"\n\tDataSetType = ERStorage\n"
           "\tDataType = Raster\n\tByteOrder = LSBFirst\n\tDataFile = \"grid.grd\"\n"
           "\tHeaderOffset = 512\n\tCoordinateSpace Begin\n\t\tDatum = \"RAW\"\n"
           "\t\tProjection = \"RAW\"\n\t\tCoordinateType = EN\n\tCoordinateSpace End\n"
           "\tRasterInfo Begin\n\t\tCellType = IEEE4ByteReal\n\t\tNrOfLines = "
        << n << "\n\t\tNrOfCellsPerLine = " << n
        << "\n\t\tNrOfBands = 1\n\tRasterInfo End\nDatasetHeader End\n";
    return 0;
}

int ReadOnce(const std::string &path)
{
    const auto start = std::chrono::steady_clock::now();
    GridDataDB grid(path, false);
    grid.SetFileName(path, ".grd");
    const bool ok = grid.ReadGrid(path);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %s %lld cells in %.0f ms\n", path.c_str(), ok ? "read" : "NOT read",
                static_cast<long long>(grid.CellCount()), ms);
    return ok ? 0 : 1;
}

std::string GridPath(const char *name)
{
    const char *dir = std::getenv("KORVEL_GRID_DIR");
    return std::string(dir ? dir : "/tmp/korvel_grids") + "/" + name;
}

void BM_ReadGrid(benchmark::State &state, const char *name)
{
    SetWorkerThreadLimit(static_cast<size_t>(state.range(0)));
    const std::string path = GridPath(name);
    int64_t cells = 0;
    for (auto _ : state) {
        GridDataDB grid(path, false);
        grid.SetFileName(path, ".grd");
        if (!grid.ReadGrid(path)) {
            state.SkipWithError("grid missing: run bench_grids --make first");
            break;
        }
        cells = grid.CellCount();
        benchmark::DoNotOptimize(grid.Cells.get());
    }
    state.SetBytesProcessed(state.iterations() * cells * 4);
    SetWorkerThreadLimit(0);
}
BENCHMARK_CAPTURE(BM_ReadGrid, plain, "grid.grd")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadGrid, compressed, "grid_z.grd")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    static QuietInteraction quiet;
    SetUserInteraction(&quiet);
    if (argc == 4 && std::string(argv[1]) == "--make")
        return Make(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::string(argv[1]) == "--read")
        return ReadOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
