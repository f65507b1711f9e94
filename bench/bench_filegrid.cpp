// A large CSV (filegrid_vs_pandas.sh makes the 1,000,000 x 20 one, KORVEL_FILEGRID_CSV names it) loaded
// into a FileGrid with the statistics of every column, medians included; and the same table shown in
// the string-grid view up to its first paint.

#include "core/mystats.h"
#include "core/workers.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/ui/stringgridview.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// The CSV named by KORVEL_FILEGRID_CSV, or the empty text (and the benchmark skipped) without one.
std::string CsvPath(benchmark::State &state)
{
    const char *path = std::getenv("KORVEL_FILEGRID_CSV");
    if (!path || !*path)
        state.SkipWithError("KORVEL_FILEGRID_CSV names no file");
    return path ? path : "";
}

void Describe(FileGrid &table, benchmark::State &state)
{
    table.ComputeColumnStats(-1);
    double values = 0;
    for (const auto &stats : table.Stats) {
        benchmark::DoNotOptimize(stats->GetMean());
        benchmark::DoNotOptimize(stats->GetStdDev());
        benchmark::DoNotOptimize(stats->GetMin());
        benchmark::DoNotOptimize(stats->GetMax());
        benchmark::DoNotOptimize(stats->GetMedian());
        // A text column's statistics hold its texts' keys; pandas counts numbers only.
        if (stats->Type() != StatsCalculator::StringType)
            values += static_cast<double>(stats->Count());
    }
    state.counters["rows"] = table.RowCount - table.FirstDataRow; // the header line is no row
    state.counters["columns"] = table.ColCount;
    state.counters["values"] = values;
}

void BM_LoadTable(benchmark::State &state)
{
    const std::string path = CsvPath(state);
    if (path.empty())
        return;
    for (auto _ : state) {
        FileGrid table(path);
        benchmark::DoNotOptimize(table.RowCount);
    }
    state.SetBytesProcessed(state.iterations() * GetFileSizeBytes(path));
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// On one thread (argument 1) and on all of the machine's (argument 0).
void BM_LoadTableWithStatistics(benchmark::State &state)
{
    const std::string path = CsvPath(state);
    if (path.empty())
        return;
    SetWorkerThreadLimit(static_cast<size_t>(state.range(0)));
    state.counters["threads"] = static_cast<double>(WorkerThreads());
    for (auto _ : state) {
        FileGrid table(path);
        Describe(table, state);
    }
    state.SetBytesProcessed(state.iterations() * GetFileSizeBytes(path));
    SetWorkerThreadLimit(0);
}
BENCHMARK(BM_LoadTableWithStatistics)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The statistics alone, of a table loaded once, on one thread and on all.
void BM_Statistics(benchmark::State &state)
{
    const std::string path = CsvPath(state);
    if (path.empty())
        return;
    SetWorkerThreadLimit(static_cast<size_t>(state.range(0)));
    state.counters["threads"] = static_cast<double>(WorkerThreads());
    FileGrid table(path);
    for (auto _ : state) {
        table.StatsReady = false;
        Describe(table, state);
    }
    SetWorkerThreadLimit(0);
}
BENCHMARK(BM_Statistics)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// From the loaded table to the first paint of its view.
void BM_ShowTable(benchmark::State &state)
{
    const std::string path = CsvPath(state);
    if (path.empty())
        return;
    const FileGrid table(path);
    for (auto _ : state) {
        StringGrid grid;
        table.ToStringGrid(grid);
        StringGridView view(&grid);
        view.resize(1200, 800);
        view.show();
        benchmark::DoNotOptimize(view.grab());
    }
    state.counters["rows"] = table.RowCount - table.FirstDataRow; // the header line is no row
}
BENCHMARK(BM_ShowTable)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
