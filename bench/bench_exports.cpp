// The wide export of every line of a project in append mode, as the all-lines tools write it: lines
// of 5,000 stations of 30 layers appended one after another to one file (budget: linear, 600 lines at
// most 2.2 times 300, and at most half the time of pandas DataFrame.to_csv of the same rows:
// exports_vs_pandas.sh runs both). KORVEL_EXPORT_LINES overrides the line counts (two numbers);
// KORVEL_EXPORT_SAMPLE names a file that receives one line's wide export for the pandas side.

#include "model/modelsection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// A line like a loaded ".cdi" line: 5,000 stations 20 m apart, 30 layers thickening downwards.
void FillLine(ModelSection &section)
{
    section.LineName = "L1000";
    section.LayerCount = 30;
    for (int i = 0; i < 5000; ++i) {
        const modelStation &s =
            section.AddStation(1000 + i, 500000.0f + 20.0f * static_cast<float>(i), 7000000.0f,
                               300.0f + 5.0f * std::sin(static_cast<float>(i) * 0.01f), i);
        float top = s.SurfaceRL;
        for (int j = 0; j < 30; ++j) {
            const float thickness = j == 29 ? -999.9f : 4.0f * std::pow(1.08f, static_cast<float>(j));
            section.AddLayer(top, thickness, 10.0f + static_cast<float>((i * 7 + j * 13) % 1000),
                             static_cast<uint16_t>(j + 1));
            top -= thickness;
        }
    }
}

const ModelSection &Line()
{
    static ModelSection section;
    if (section.Stations.empty())
        FillLine(section);
    return section;
}

void BM_ExportWideAppend(benchmark::State &state)
{
    const ModelSection &line = Line();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("korvel_bench_export_" + std::to_string(getpid()) + ".csv"))
                                 .string();
    for (auto _ : state) {
        std::filesystem::remove(file);
        for (int64_t k = 0; k < state.range(0); ++k)
            if (!line.ExportWide(file, true)) {
                state.SkipWithError("the export failed");
                return;
            }
    }
    state.counters["MB"] = double(std::filesystem::file_size(file)) / 1e6;
    // The lines written, for the check beside pandas' rows.
    std::ifstream written(file, std::ios::binary);
    state.counters["lines"] =
        double(std::count(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>(), '\n'));
    written.close();
    std::filesystem::remove(file);
}

} // namespace

int main(int argc, char **argv)
{
    if (const char *sample = std::getenv("KORVEL_EXPORT_SAMPLE"))
        if (!Line().ExportWide(sample, false))
            return 1;
    long first = 300, second = 600;
    if (const char *lines = std::getenv("KORVEL_EXPORT_LINES"))
        std::sscanf(lines, "%ld %ld", &first, &second);
    benchmark::RegisterBenchmark("BM_ExportWideAppend", BM_ExportWideAppend)
        ->Arg(first)
        ->Arg(second)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
