// The grid tool with nine large grids, one whole process per measurement:
//   bench_mosvane make <folder> [size]   writes nine size x size float grids (default 4000), seeded
//   bench_mosvane open <folder>          from selecting the nine grids to all panels painted; prints
//                                        ms, the CPU time of it (user and system), the process's peak
//                                        memory and the cells' bytes, and for reference the time this
//                                        machine takes to make as much fresh memory as the cells hold
//                                        (the system clears every new page on its first write)
//   bench_mosvane zoom <folder> [steps]  after opening: zoom in/out and pan steps over all nine panels,
//                                        each step repainted; prints ms per frame
// QT_QPA_PLATFORM=offscreen is set when nothing else is.

#include "core/largepages.h"
#include "gridtool/gridpanel.h"
#include "gridtool/mosvaneform.h"
#include "platform/interaction.h"

#include <QApplication>
#include <QListWidget>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A value of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(wanted, 0) == 0)
            return std::atol(line.c_str() + wanted.size());
    return 0;
}

// User and system CPU time of the process so far, in ms.
std::pair<double, double> CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

// The time to make bytes of fresh memory, as the cells are made, by writing to each of its pages.
double FreshMemoryMs(size_t bytes)
{
    const auto start = std::chrono::steady_clock::now();
    auto *block = static_cast<char *>(AllocateLarge(bytes));
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (size_t at = 0; at < bytes; at += page)
        block[at] = 1;
    const double ms = Ms(start);
    FreeLarge(block, bytes);
    return ms;
}

bool WriteGrid(const std::string &path, int size, unsigned seed)
{
    std::vector<char> header(512, 0);
    const auto put = [&](int offset, const auto &v) { std::memcpy(header.data() + offset, &v, sizeof v); };
    put(0, int32_t{4});
    put(4, int32_t{2});
    put(8, int32_t{size});
    put(12, int32_t{size});
    put(16, int32_t{1});
    put(20, 25.0);
    put(28, 25.0);
    put(36, 500000.0);
    put(44, 7000000.0);
    put(68, 1.0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 2.0f);
    std::vector<float> row(static_cast<size_t>(size));
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c)
            row[static_cast<size_t>(c)] =
                100.0f * std::sin(c * 0.003f + seed) * std::cos(r * 0.002f) + noise(random);
        out.write(reinterpret_cast<const char *>(row.data()), static_cast<std::streamsize>(row.size() * 4));
    }
    return static_cast<bool>(out);
}

// Every displayed panel painted now, as the screen would get them.
void PaintAll(TMosvaneForm &form)
{
    for (GridPanel *panel : form.DisplayedPanels())
        panel->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_mosvane make|open|zoom <folder> [size|steps]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    if (mode == "make") {
        const int size = argc > 3 ? std::atoi(argv[3]) : 4000;
        for (int i = 0; i < 9; ++i)
            if (!WriteGrid(folder + "/grid" + std::to_string(i) + ".grd", size, static_cast<unsigned>(i + 1)))
                return 1;
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QuietInteraction quiet;
    SetUserInteraction(&quiet);
    TMosvaneForm form(nullptr, true);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1600, 1000);
    form.show();
    QCoreApplication::processEvents();
    const long baseKb = StatusKb("VmRSS");

    const auto cpuBefore = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    form.SetFolder(folder);
    form.FileListBox1()->selectAll();
    PaintAll(form);
    const double openMs = Ms(start);
    const auto cpuAfter = CpuMs();
    int64_t cells = 0;
    for (GridPanel *panel : form.DisplayedPanels())
        cells += panel->Grid()->CellCount();
    const double cellMb = static_cast<double>(cells) * 4 / 1048576.0;
    const double peakMb = StatusKb("VmHWM") / 1024.0;
    const double baseMb = baseKb / 1024.0;
    if (mode == "open") {
        std::printf("grids %zu cells %lld open_ms %.1f user_ms %.0f sys_ms %.0f peak_mb %.1f base_mb %.1f "
                    "cells_mb %.1f peak_over_base_per_cells %.3f fresh_memory_ms %.1f\n",
                    form.DisplayedPanels().size(), static_cast<long long>(cells), openMs,
                    cpuAfter.first - cpuBefore.first, cpuAfter.second - cpuBefore.second, peakMb, baseMb,
                    cellMb, (peakMb - baseMb) / cellMb, FreshMemoryMs(static_cast<size_t>(cells) * 4));
        return form.DisplayedPanels().size() == 9 ? 0 : 1;
    }
    const int steps = argc > 3 ? std::atoi(argv[3]) : 60;
    GridPanel *first = form.DisplayedPanels().front();
    double worst = 0, total = 0;
    for (int i = 0; i < steps; ++i) {
        const auto t = std::chrono::steady_clock::now();
        switch (i % 4) {
        case 0: form.ZoomIn1Click(); break;
        case 1:
            form.ImageMouseDown(first, Qt::RightButton, 100, 100);
            form.ImageMouseMove(first, 130, 90);
            form.ImageMouseUp(first, Qt::RightButton, 130, 90);
            break;
        case 2: form.ZoomIn1Click(); break;
        default: form.ZoomOut1Click(); break;
        }
        PaintAll(form);
        const double ms = Ms(t);
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("steps %d mean_ms %.2f worst_ms %.2f\n", steps, total / steps, worst);
    return 0;
}
