// MyFile reading and splitting a survey-sized CSV (1,000,000 lines of 20 fields), side by side with
// `wc -l` on the same file in the same run. The file is made once in /tmp and then read warm.

#include "core/myfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

// POSIX leaves it to the program to declare this; posix_spawnp gets it so that wc runs with the
// benchmark's own environment.
extern char **environ;

namespace {

const std::string csvPath = "/tmp/korvel-bench-myfile-1m-20.csv";
// Data rows only: the header makes the file one line longer, hence rows + 1 in the cell check and
// the printed summary.
constexpr int rows = 1'000'000;
constexpr int fields = 20;

// Best seconds per pass of each measured reader, for the ratio at the end, in wall-clock time and in
// processor time (what a shared machine lets through is the second).
double bestMyFile = 1e30;
// 1e30 means no pass yet. Warm-up passes lower these figures too, and main prints the comparison
// only when both readers have run, so a filter that leaves one out prints none.
double bestWc = 1e30;
double bestMyFileCpu = 1e30;
double bestWcCpu = 1e30;

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The system adds a child's time here only once it has been waited for, so a difference between
// two calls covers a pass of wc only after its waitpid.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A missing file counts as 0 bytes, which MakeCsv treats like an empty one.
uint64_t CsvBytes()
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(csvPath, ec);
    return ec ? 0 : size;
}

// Line, fiducial, coordinates, elevation and channel values, as a survey table holds them.
void MakeCsv()
{
    // Only the size is looked at: after a change to rows, fields or the row format, delete the old
    // file or it is measured again.
    if (CsvBytes() > 0)
        return;
    // Written under another name and renamed when complete, so an interrupted run leaves no
    // partial file that the next one would accept.
    const std::string temporary = csvPath + ".part";
    std::FILE *out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
        return;
    std::fputs("Line,Fid,East,North,Elev,Height", out);
    for (int c = 0; c < fields - 6; ++c)
        std::fprintf(out, ",Ch%02d", c + 1);
    std::fputs("\r\n", out);
    // A fixed seed gives the same values whenever the file is made; the unsigned product below
    // wraps by definition.
    unsigned seed = 12345;
    for (int r = 0; r < rows; ++r) {
        std::fprintf(out, "%d,%d,%.2f,%.2f,%.1f,%.1f", 1000 + r / 5000, r, 500000.0 + r * 12.5,
                     7000000.0 + (r % 5000) * 0.75, 310.0 + (r % 97) * 0.1, 35.0 + (r % 13) * 0.5);
        for (int c = 0; c < fields - 6; ++c) {
            seed = seed * 1103515245u + 12345u;
            std::fprintf(out, ",%.5g", (seed >> 8) * 1e-5 / (c + 1));
        }
        std::fputs("\r\n", out);
    }
    std::fclose(out);
    std::filesystem::rename(temporary, csvPath);
}

template <class F> double Seconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MyFileReadAndSplit(benchmark::State &state)
{
    MakeCsv();
    for (auto _ : state) {
        size_t cells = 0;
        const double cpu = ProcessCpuSeconds();
        // Opening and closing the file belong to the pass, as they do for wc.
        const double s = Seconds([&] {
            MyFile file(csvPath);
            file.OpenRead();
            while (file.ReadLine(true))
                cells += file.Fields().size();
        });
        bestMyFile = std::min(bestMyFile, s);
        bestMyFileCpu = std::min(bestMyFileCpu, ProcessCpuSeconds() - cpu);
        benchmark::DoNotOptimize(cells);
        // The header is split too: 1,000,001 lines of 20 fields make 20,000,020 cells.
        if (cells != static_cast<size_t>(rows + 1) * fields)
            state.SkipWithError("wrong number of cells");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CsvBytes()));
}
BENCHMARK(BM_MyFileReadAndSplit)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->MinTime(3)
    ->UseRealTime();

// The same loop without asking for fields, to show what splitting adds; its passes stay out of the
// best figures.
void BM_MyFileReadOnly(benchmark::State &state)
{
    MakeCsv();
    for (auto _ : state) {
        MyFile file(csvPath);
        file.OpenRead();
        size_t lines = 0;
        while (file.ReadLine(false))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CsvBytes()));
}
BENCHMARK(BM_MyFileReadOnly)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(3)->UseRealTime();

void BM_WcLines(benchmark::State &state)
{
    MakeCsv();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Spawning wants writable, null-terminated arguments, so these strings own the characters argv
    // points to and must outlive the loop.
    std::string program = "wc", option = "-l", file = csvPath;
    char *argv[] = {program.data(), option.data(), file.data(), nullptr};
    for (auto _ : state) {
        int status = 0;
        const double cpu = ChildrenCpuSeconds();
        // Starting the process and waiting for its end are part of the time.
        const double s = Seconds([&] {
            pid_t pid = 0;
            if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) == 0)
                waitpid(pid, &status, 0);
            else
                status = -1;
        });
        bestWc = std::min(bestWc, s);
        bestWcCpu = std::min(bestWcCpu, ChildrenCpuSeconds() - cpu);
        if (status != 0)
            state.SkipWithError("wc -l failed");
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CsvBytes()));
}
// Wall-clock time is essential here, since the work happens in a child whose processor time is not
// the benchmark's own.
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bestMyFile < 1e30 && bestWc < 1e30) {
        const double mb = static_cast<double>(CsvBytes()) / 1e6;
        std::printf("\nFile: %s, %.1f MB, %d lines of %d fields\n", csvPath.c_str(), mb, rows + 1, fields);
        std::printf("MyFile read and split: %.0f MB/s (best pass %.3f s; budget 300 MB/s)\n", mb / bestMyFile,
                    bestMyFile);
        std::printf("wc -l:                 %.0f MB/s (best pass %.3f s)\n", mb / bestWc, bestWc);
        // Above 1 means MyFile took longer than wc. The figures are only printed: missing the
        // budget does not change the exit code.
        std::printf("MyFile time / wc -l time: %.2f\n", bestMyFile / bestWc);
        std::printf("processor time, best pass: MyFile %.3f s, wc -l %.3f s, ratio %.2f\n", bestMyFileCpu,
                    bestWcCpu, bestMyFileCpu / bestWcCpu);
    }
    return 0;
}
