// The plan map budgets on a project of 300 lines with a surface of 5,000 nodes each (1.5 million
// nodes), drawn into 1200 x 900: collecting and drawing the whole plan under 30 ms, collecting one
// edited line again and drawing it under 10 ms, picking a line under 1 ms.
//
// BM_PlanCollectAndDraw/0 reads every surface file afresh (a new plan, as on the first showing);
// /1 collects again over files that did not change (the Refresh button, Esc), which is the redraw
// the budget is about; BM_PlanRedrawParts splits it into collecting and drawing. BM_PlanEditedLine/0 takes
// the edited line from its working surface in memory, as the window does after an edit; /1 reads its file
// again. KORVEL_PLAN_FOLDER names a folder of surfaces to keep between runs; otherwise one is written and
// removed. KORVEL_PLAN_LINES and KORVEL_PLAN_NODES make a smaller plan for a quick check.

#include "model/interpline.h"
#include "model/planmap.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int SizeOr(const char *name, int full)
{
    const char *value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : full;
}

const int PlanLines = SizeOr("KORVEL_PLAN_LINES", 300);
const int PlanNodes = SizeOr("KORVEL_PLAN_NODES", 5000);

fs::path Folder;
bool OwnFolder = false;

std::string SurfaceFile(int line)
{
    return (Folder / ("L" + std::to_string(1000 + line) + ".cdi-interp1.csv")).string();
}

// Lines 200 m apart flown east-west, a node every 10 m, RL and resistivity varying along them.
void WriteSurfaces()
{
    fs::create_directories(Folder);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-5, 5);
    for (int line = 0; line < PlanLines; ++line) {
        if (fs::exists(SurfaceFile(line)))
            continue;
        std::ofstream out(SurfaceFile(line), std::ios::binary);
        out << "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
               "Conductance\r\n";
        char row[200];
        for (int k = 0; k < PlanNodes; ++k) {
            const float east = 500000.0f + 10.0f * k, north = 7000000.0f + 200.0f * line + jitter(random);
            const float rl = 300.0f - 0.01f * k + 0.1f * line, res = 10.0f + (k * 7 + line * 13) % 1000;
            const int n = std::snprintf(row, sizeof row, "%d,%d,%.2f,%.1f,%.1f,0,1,0,%.3f,%.2f,1,%.2f\r\n",
                                        1000 + line, 1000 + k, rl, east, north, res, 50.0f, 1.5f);
            out.write(row, n);
        }
    }
}

void CollectAll(PlanMap &plan)
{
    plan.Clear();
    for (int line = 0; line < PlanLines; ++line)
        plan.CollectLine(line, "L" + std::to_string(1000 + line) + ".cdi", SurfaceFile(line));
}

void DrawAll(const PlanMap &plan, QImage &picture)
{
    PlanStyle style;
    plan.DrawBackground(picture, style, nullptr);
    plan.DrawNodes(picture, style, -1);
}

void BM_PlanCollectAndDraw(benchmark::State &state)
{
    const bool kept = state.range(0) == 1;
    QImage picture(1200, 900, QImage::Format_RGB32);
    PlanMap warm;
    CollectAll(warm);
    for (auto _ : state) {
        if (kept) {
            CollectAll(warm);
            DrawAll(warm, picture);
        } else {
            PlanMap plan;
            CollectAll(plan);
            DrawAll(plan, picture);
        }
        benchmark::DoNotOptimize(picture.bits());
    }
    state.counters["nodes"] = warm.NodeCount();
}
BENCHMARK(BM_PlanCollectAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The two halves of the redraw over unchanged files: collecting (0) and drawing (1).
void BM_PlanRedrawParts(benchmark::State &state)
{
    QImage picture(1200, 900, QImage::Format_RGB32);
    PlanMap plan;
    CollectAll(plan);
    for (auto _ : state) {
        if (state.range(0) == 0)
            CollectAll(plan);
        else
            DrawAll(plan, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_PlanRedrawParts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlanEditedLine(benchmark::State &state)
{
    const bool fromFile = state.range(0) == 1;
    QImage picture(1200, 900, QImage::Format_RGB32);
    PlanMap plan;
    CollectAll(plan);
    DrawAll(plan, picture);
    const int line = PlanLines / 2;
    InterpLine surface;
    surface.LoadCSV(SurfaceFile(line), nullptr, false);
    PlanStyle style;
    for (auto _ : state) {
        // One node moved, as a drag on the section would.
        surface.Nodes.begin()->second.RL += 1;
        if (fromFile)
            plan.CollectLine(line, "L1150.cdi", SurfaceFile(line), true);
        else
            plan.CollectSurface(line, "L1150.cdi", surface.Nodes);
        plan.DrawNodes(picture, style, line);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_PlanEditedLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlanPick(benchmark::State &state)
{
    PlanMap plan;
    CollectAll(plan);
    std::mt19937 random(3);
    std::uniform_int_distribution<int32_t> east(499000, 551000), north(6999000, 7061000);
    int found = 0;
    for (auto _ : state) {
        const PlanHitBox *box = plan.HitAt(east(random), north(random));
        found += box != nullptr;
        benchmark::DoNotOptimize(box);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_PlanPick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (const char *kept = std::getenv("KORVEL_PLAN_FOLDER")) {
        Folder = kept;
    } else {
        Folder = fs::temp_directory_path() / ("korvel_bench_plan_" + std::to_string(getpid()));
        OwnFolder = true;
    }
    WriteSurfaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (OwnFolder)
        fs::remove_all(Folder);
    return 0;
}
