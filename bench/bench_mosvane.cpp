// The grid tool with nine large grids, one whole process per measurement:
//   bench_mosvane make <folder> [size]   writes nine size x size float grids (default 4000), seeded
//   bench_mosvane open <folder>          from selecting the nine grids to all panels painted; prints
//                                        ms, the CPU time of it (user and system), the process's peak
//                                        memory and the cells' bytes, and for reference the time this
//                                        machine takes to make as much fresh memory as the cells hold
//                                        (the system clears every new page on its first write)
//   bench_mosvane zoom <folder> [steps]  after opening: zoom in/out and pan steps over all nine panels,
//                                        each step repainted; prints ms per frame
//   bench_mosvane tenements <folder> [mb] writes "tenements.tab", seeded tenement regions of 50 to
//                                        2,000 vertices over a zone around the grids, until its files
//                                        hold about mb MB (default 50)
//   bench_mosvane overlay <folder> [n]   the nine grids with the tenements as overlay: the first
//                                        drawing (which reads the table), then n redraws (default 20)
//                                        with every overlay drawn again, and n full redraws with every
//                                        picture made again; prints ms and the table's reads
// QT_QPA_PLATFORM=offscreen is set when nothing else is.

#include "core/largepages.h"
#include "core/myutils_registry.h"
#include "gridtool/gridpanel.h"
#include "gridtool/mosvaneform.h"
#include "platform/interaction.h"
#include "tables/mapinfotab.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// CPU time of the whole process (all threads), in ms: on a shared machine the wall clock also counts the
// time other programs held the core.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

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
std::pair<double, double> UserSystemMs()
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

// The bytes of a MapInfo table's files.
int64_t TableBytes(const std::string &folder, const std::string &base)
{
    int64_t bytes = 0;
    std::error_code ec;
    for (const char *ext : {".tab", ".dat", ".map", ".id"}) {
        const auto size = std::filesystem::file_size(folder + "/" + base + ext, ec);
        if (!ec)
            bytes += static_cast<int64_t>(size);
    }
    return bytes;
}

// Tenement regions scattered over 500 x 500 km around the grids (which lie from 500,000 E and
// 7,000,000 N), each a jagged ring of 50 to 2,000 vertices some 1 to 6 km across, written in batches
// of 2,000 until the table reaches the wanted size. Features are kept in memory, as a real table's are
// once read.
bool WriteTenements(const std::string &folder, double wantedMb)
{
    std::mt19937 random(53);
    std::uniform_real_distribution<double> east(300000, 800000), north(6800000, 7300000), radius(500, 3000);
    std::uniform_int_distribution<int> vertices(50, 2000);
    MITAB table;
    table.CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000";
    FieldType name;
    name.SetName("Tenement");
    name.TypeCode = 1;
    name.Width = 12;
    table.Fields = {name};
    const std::string path = folder + "/tenements.tab";
    for (int batch = 0; TableBytes(folder, "tenements") < wantedMb * 1e6; ++batch) {
        for (int i = 0; i < 2000; ++i) {
            auto ring = std::make_unique<POLYGON>();
            const double x = east(random), y = north(random), r = radius(random);
            const int n = vertices(random);
            for (int k = 0; k < n; ++k) {
                const double a = 2 * 3.14159265358979 * k / n;
                const double rr = r * (0.8 + 0.2 * std::sin(7 * a + i));
                ring->AddPoint(x + rr * std::sin(a), y + rr * std::cos(a));
            }
            ring->Close();
            ring->texts = {"E " + std::to_string(batch) + "/" + std::to_string(i)};
            table.Features.push_back(std::move(ring));
        }
        if (!table.WriteMapInfoTab(path))
            return false;
        std::printf("features %zu bytes %lld\n", table.Features.size(),
                    static_cast<long long>(TableBytes(folder, "tenements")));
    }
    return true;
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
    if (mode == "tenements")
        return WriteTenements(folder, argc > 3 ? std::atof(argv[3]) : 50) ? 0 : 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QuietInteraction quiet;
    SetUserInteraction(&quiet);
    // The bench's settings stay beside its grids unless a settings folder is given.
    if (qEnvironmentVariableIsEmpty("KORVEL_SETTINGS_DIR"))
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(folder + "/settings"));
    if (mode == "overlay")
        RegWriteString("Tenement.FileName.Zone53", folder + "/tenements.tab", "Mosvane");
    else
        RegWriteString("Tenement.FileName.Zone53", "", "Mosvane");
    TMosvaneForm form(nullptr, true);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1600, 1000);
    form.show();
    QCoreApplication::processEvents();
    const long baseKb = StatusKb("VmRSS");

    const auto cpuBefore = UserSystemMs();
    const auto start = std::chrono::steady_clock::now();
    form.SetFolder(folder);
    form.FileListBox1()->selectAll();
    PaintAll(form);
    const double openMs = Ms(start);
    const auto cpuAfter = UserSystemMs();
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
    if (mode == "overlay") {
        const int n = argc > 3 ? std::atoi(argv[3]) : 20;
        const int readsAfterOpen = form.OverlayTables.Reads();
        // While digitising, every plain redraw draws every grid's overlays again on its clean picture.
        form.MenuStartDigitizeClick();
        std::vector<double> redraws, redrawsCpu, rebuilds;
        for (int i = 0; i < n; ++i) {
            const auto t = std::chrono::steady_clock::now();
            const double cpu = CpuMs();
            form.RedrawGrids(false);
            PaintAll(form);
            redraws.push_back(Ms(t));
            redrawsCpu.push_back(CpuMs() - cpu);
        }
        form.MenuClearDigitizeClick();
        for (int i = 0; i < n; ++i) {
            const auto t = std::chrono::steady_clock::now();
            form.RecolourGrids();
            PaintAll(form);
            rebuilds.push_back(Ms(t));
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        int tenementGrids = 0;
        for (GridPanel *panel : form.DisplayedPanels())
            tenementGrids += panel->TenementOverlay ? 1 : 0;
        std::printf("grids %zu table_mb %.1f open_ms %.1f reads_after_open %d overlay_redraw_median_ms %.1f "
                    "max_ms %.1f cpu_median_ms %.1f full_redraw_median_ms %.1f max_ms %.1f reads_total %d "
                    "grids_with_tenements %d "
                    "peak_mb %.1f\n",
                    form.DisplayedPanels().size(), TableBytes(folder, "tenements") / 1e6, openMs,
                    readsAfterOpen, median(redraws), *std::max_element(redraws.begin(), redraws.end()),
                    median(redrawsCpu), median(rebuilds), *std::max_element(rebuilds.begin(), rebuilds.end()),
                    form.OverlayTables.Reads(), tenementGrids, StatusKb("VmHWM") / 1024.0);
        return form.OverlayTables.Reads() == readsAfterOpen ? 0 : 1;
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
