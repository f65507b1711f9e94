// Scanning a project folder of 2,000 line files into the line list (budget: under 100 ms), and the
// folder listing with mask matching alone. Reference: `ls` of the same folder through a shell.

#include "app/aeminterp.h"
#include "app/projectscan.h"
#include "model/aeminterpdata.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>

namespace {

// 2,000 line files with the companions a real project holds beside them, and a few other files.
const std::string &ProjectFolder()
{
    static QTemporaryDir dir;
    static const std::string folder = [] {
        const std::string f = dir.path().toStdString();
        for (int i = 0; i < 2000; ++i) {
            const std::string base = f + "/L" + std::to_string(100000 + i * 10);
            std::ofstream(base + ".cdi") << "x\n";
            std::ofstream(base + ".cdi-interp1.csv") << "x\n";
            std::ofstream(base + ".TEM") << "x\n";
        }
        for (int i = 0; i < 50; ++i)
            std::ofstream(f + "/grid" + std::to_string(i) + ".grd") << "x\n";
        return f;
    }();
    return folder;
}

void BM_ScanProjectFolder(benchmark::State &state)
{
    const std::string folder = ProjectFolder();
    TMainForm form;
    for (auto _ : state) {
        const int lines = form.ScanProjectFolder(folder, true);
        if (lines != 2000)
            state.SkipWithError("wrong line count");
    }
}
BENCHMARK(BM_ScanProjectFolder)->Unit(benchmark::kMillisecond);

void BM_ScanFolderListing(benchmark::State &state)
{
    const std::string folder = ProjectFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanFolder(folder, "*.mdb"));
}
BENCHMARK(BM_ScanFolderListing)->Unit(benchmark::kMillisecond);

void BM_ReferenceLsOfTheFolder(benchmark::State &state)
{
    const std::string command = "ls '" + ProjectFolder() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ls failed");
}
BENCHMARK(BM_ReferenceLsOfTheFolder)->Unit(benchmark::kMillisecond);

} // namespace
