// Statistics of 10,000,000 floats: count, mean, deviation with outlier clipping, minimum, maximum and
// median. stats_vs_pandas.sh runs this beside pandas on the same values (KORVEL_STATS_FLOATS names a
// file of raw little-endian float32 values); without it the values are made here.

#include "core/mystats.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr size_t ValueCount = 10'000'000;

std::vector<float> MakeValues()
{
    if (const char *path = std::getenv("KORVEL_STATS_FLOATS")) {
        std::vector<float> values;
        if (FILE *file = std::fopen(path, "rb")) {
            float buffer[65536];
            size_t read = 0;
            while ((read = std::fread(buffer, sizeof(float), 65536, file)) > 0)
                values.insert(values.end(), buffer, buffer + read);
            std::fclose(file);
        }
        if (!values.empty())
            return values;
        std::fprintf(stderr, "cannot read %s; using values made here\n", path);
    }
    // A survey channel: normal around 1000 with one far value in a thousand.
    std::mt19937_64 random(20240501);
    std::normal_distribution<float> normal(1000.0f, 50.0f);
    std::vector<float> values(ValueCount);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 1000 == 999 ? 10000.0f : normal(random);
    return values;
}

const std::vector<float> &Values()
{
    static const std::vector<float> values = MakeValues();
    return values;
}

void Summarise(StatsCalculator &stats, benchmark::State &state)
{
    benchmark::DoNotOptimize(stats.Count());
    benchmark::DoNotOptimize(stats.GetMean());
    benchmark::DoNotOptimize(stats.GetStdDev());
    benchmark::DoNotOptimize(stats.GetMin());
    benchmark::DoNotOptimize(stats.GetMax());
    benchmark::DoNotOptimize(stats.GetOutliers());
    const float median = stats.GetMedian();
    state.counters["median"] = median;
    state.counters["mean"] = stats.GetMean();
    state.counters["outliers"] = static_cast<double>(stats.GetOutliers());
}

void Fill(StatsCalculator &stats, const std::vector<float> &values)
{
    for (float v : values)
        stats.AddValue(v, true);
}

// Adding the values one by one, as a table or grid reader does, then every statistic.
void BM_StatsAddAndSummarise(benchmark::State &state)
{
    const std::vector<float> &values = Values();
    for (auto _ : state) {
        StatsCalculator stats(3.0f);
        Fill(stats, values);
        Summarise(stats, state);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

// Every statistic of values already held, as pandas describe() and median() of a Series.
void BM_StatsSummarise(benchmark::State &state)
{
    const std::vector<float> &values = Values();
    for (auto _ : state) {
        state.PauseTiming();
        StatsCalculator stats(3.0f);
        Fill(stats, values);
        state.ResumeTiming();
        Summarise(stats, state);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_StatsMedian(benchmark::State &state)
{
    const std::vector<float> &values = Values();
    StatsCalculator stats(3.0f);
    Fill(stats, values);
    for (auto _ : state) {
        stats.ShiftValue(values.front()); // the median is cached until the values change
        benchmark::DoNotOptimize(stats.GetMedian());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_StatsProcessorCorrelation(benchmark::State &state)
{
    const std::vector<float> &values = Values();
    StatsProcessor pairs;
    for (size_t i = 0; i + 1 < values.size(); ++i)
        pairs.AddPair(values[i], values[i + 1]);
    for (auto _ : state)
        benchmark::DoNotOptimize(pairs.Correlation());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

} // namespace

BENCHMARK(BM_StatsAddAndSummarise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatsSummarise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatsMedian)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatsProcessorCorrelation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
