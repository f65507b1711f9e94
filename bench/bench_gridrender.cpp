// Drawing, counting and shading a 5,000 x 5,000 grid. Budgets (bench/gridrender_vs_gdaldem.sh runs them
// side by side with GDAL on a GeoTIFF copy of the same cells): drawing with a 256-entry colour table in
// at most half the time of gdaldem color-relief, counting the histogram in at most half the time of
// gdalinfo -hist, shading (companion written and read back) in at most 0.7 of the time of gdaldem
// hillshade.
//   bench_gridrender --render <grid>   reads the grid, opens and draws it, prints the times
//   bench_gridrender --hist <grid>     reads the grid and counts its histogram
//   bench_gridrender --shade <grid>    reads the grid and makes its sun-shaded companion
//   bench_gridrender --colours <grid> <file>   writes a colour file of the rainbow table for gdaldem
//   bench_gridrender [benchmark options]       the Google Benchmark runs on $KORVEL_GRID_DIR/grid.grd

#include "grids/griddatadb.h"
#include "platform/interaction.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

std::unique_ptr<GridDataDB> Open(const std::string &path)
{
    auto grid = std::make_unique<GridDataDB>();
    grid->SetFileName(path, ".grd");
    grid->ReadGrid(path);
    return grid;
}

int Once(const std::string &what, const std::string &path)
{
    const auto start = Clock::now();
    auto grid = Open(path);
    if (grid->Loaded == 0)
        return 1;
    const double read = Ms(start);
    const auto work = Clock::now();
    bool ok = true;
    if (what == "--render")
        ok = !grid->OpenAndRender().isNull();
    else if (what == "--hist")
        grid->ComputeHistogram(false, false);
    else
        ok = grid->MakeSunAngleGrid(45, 45);
    std::printf("%s %s: read %.0f ms, then %.0f ms\n", what.c_str(), path.c_str(), read, Ms(work));
    return ok ? 0 : 1;
}

// The rainbow table over the grid's range, as gdaldem reads colours: one "value red green blue" line
// per entry, at the value where ColourForValue starts that entry.
int Colours(const std::string &path, const std::string &out)
{
    auto grid = Open(path);
    if (grid->Loaded == 0)
        return 1;
    grid->ChooseColourTable(false);
    std::ofstream file(out);
    for (int i = 0; i < 256; ++i) {
        const TColor c = grid->Colours.GetColour(i);
        const double v =
            grid->DisplayMin + (static_cast<double>(grid->DisplayMax) - grid->DisplayMin) * i / 255;
        file << v << ' ' << (c & 0xFF) << ' ' << ((c >> 8) & 0xFF) << ' ' << ((c >> 16) & 0xFF) << '\n';
    }
    file << "nv 255 255 255\n";
    return 0;
}

std::string GridPath()
{
    const char *dir = std::getenv("KORVEL_GRID_DIR");
    return std::string(dir ? dir : "/tmp/korvel_render") + "/grid.grd";
}

void BM_Render(benchmark::State &state)
{
    auto grid = Open(GridPath());
    if (grid->Loaded == 0) {
        state.SkipWithError("grid missing: run bench_grids --make first");
        return;
    }
    grid->ComputeMinMax();
    for (auto _ : state) {
        grid->RenderImage(false);
        benchmark::DoNotOptimize(grid->Image.constBits());
    }
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Histogram(benchmark::State &state)
{
    auto grid = Open(GridPath());
    if (grid->Loaded == 0) {
        state.SkipWithError("grid missing: run bench_grids --make first");
        return;
    }
    grid->ComputeMinMax();
    for (auto _ : state)
        grid->ComputeHistogram(false, false);
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    static QuietInteraction quiet;
    SetUserInteraction(&quiet);
    const std::string what = argc > 1 ? argv[1] : "";
    if (argc == 3 && (what == "--render" || what == "--hist" || what == "--shade"))
        return Once(what, argv[2]);
    if (argc == 4 && what == "--colours")
        return Colours(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
