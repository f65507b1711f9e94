// Statistics of 10,000,000 floats: count, mean, deviation with outlier clipping, minimum, maximum and
// median. stats_vs_pandas.sh runs this beside pandas on the same values (KORVEL_STATS_FLOATS names a
// file of raw little-endian float32 values); without it the values are made here. Then the median and
// the sums alone of 1,000,000-value columns of the shapes a survey table holds.

#include "core/mystats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
    const double median = stats.GetMedian();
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

// Columns of 1,000,000 values shaped like a survey table's: argument 0 a lognormal channel, 1 line
// numbers in runs of 10,000, 2 fiducials rising by 0.1, 3 eastings clustered along lines, 4 a near-constant
// column, 5 normal values with one NaN in a hundred.
std::vector<float> MakeColumn(int shape)
{
    constexpr size_t Rows = 1'000'000;
    std::mt19937_64 random(20261214);
    std::lognormal_distribution<float> lognormal(0.0f, 1.0f);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::vector<float> column(Rows);
    for (size_t i = 0; i < Rows; ++i) {
        const auto row = static_cast<float>(i);
        switch (shape) {
        case 0: column[i] = lognormal(random); break;
        case 1: column[i] = static_cast<float>(1000 + i / 10000); break;
        case 2: column[i] = row * 0.1f; break;
        case 3: column[i] = 500000.0f + static_cast<float>(i % 10000) * 2.5f + normal(random); break;
        case 4: column[i] = 261.0f + (i % 97 == 0 ? 0.01f : 0.0f); break;
        default: column[i] = i % 100 == 0 ? std::nanf("") : normal(random); break;
        }
    }
    return column;
}

// NaNs come in only as a holder writes them in place.
void FillColumn(StatsCalculator &stats, int shape)
{
    const std::vector<float> column = MakeColumn(shape);
    std::copy(column.begin(), column.end(), stats.ExtendValues(column.size()));
}

void BM_StatsColumnMedian(benchmark::State &state)
{
    StatsCalculator stats(3.0f);
    FillColumn(stats, static_cast<int>(state.range(0)));
    const double last = stats.Values().back();
    for (auto _ : state) {
        stats.ShiftValue(last); // the median is cached until the values change
        benchmark::DoNotOptimize(stats.GetMedian());
    }
    state.SetItemsProcessed(state.iterations() * stats.Count());
}

// Sums, mean and deviation with clipping, minimum and maximum of the same columns.
void BM_StatsColumnSums(benchmark::State &state)
{
    StatsCalculator stats(3.0f);
    FillColumn(stats, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        stats.ComputeStats();
        benchmark::DoNotOptimize(stats.GetMean());
    }
    state.SetItemsProcessed(state.iterations() * stats.Count());
}

} // namespace

BENCHMARK(BM_StatsColumnMedian)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StatsColumnSums)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StatsAddAndSummarise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatsSummarise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatsMedian)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatsProcessorCorrelation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
