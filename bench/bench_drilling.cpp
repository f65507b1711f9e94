// The drill-hole budget: a redraw of eleven displayed lines of 5,000 stations x 30 layers into pictures
// of 1200 x 500 pixels, with 2,000 drill holes in the project (a log table of 500 samples each), at
// most 10 ms more than the same redraw without holes.
//
// Argument: 0 the holes read and then dropped (the redraw without holes), 1 the holes spread over a
// survey of 300 lines (60 km north to south) of which the eleven displayed lines are a part, 2 every
// hole beside one of the eleven lines (the worst case: hundreds of holes on every section).
// Each benchmark sets up the same way (project, collar file, 2,000 log files, all read), so that the
// whole-process times of two arguments differ by the redraws alone. KORVEL_KEEP keeps the folders
// and the drawn pictures in them.

#include "model/aeminterpdata.h"
#include "model/drilling.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int HoleCount = 2000;
constexpr int LogSamples = 500;

std::string Generator;

struct Project {
    fs::path folder;
    AEMData data;
    int holesDrawn = 0;

    explicit Project(int layout)
    {
        folder = fs::temp_directory_path() / ("korvel_bench_drilling_" + std::to_string(getpid()));
        fs::create_directories(folder);
        if (QProcess::execute(ToUi(Generator),
                              {ToUi(folder.string()), QStringLiteral("--lines"), QStringLiteral("11"),
                               QStringLiteral("--stations"), QStringLiteral("5000"),
                               QStringLiteral("--layers"), QStringLiteral("30")}) != 0) {
            std::fprintf(stderr, "could not run %s\n", Generator.c_str());
            std::exit(1);
        }
        Globals.CDISettings.Style = 0;
        data.ProjectFolder = folder.string();
        for (int i = 0; i < 11; ++i) {
            data.AddDataSet("L" + std::to_string(1000 + 10 * i) + ".cdi");
            data.LoadDataSet(i, data.ItemText(i), ReadOptionsFrom(Globals));
            data.GetDataSet(i)->SectionImage = QImage(1200, 500, QImage::Format_RGB32);
        }
        WriteHoles(layout == 2);
        DrillHoles::ReadCollars(data.Holes, (folder / "collars.csv").string());
        DrillHoles::ReadLogs(data.Holes, (folder / "logs").string());
        if (layout == 0)
            data.Holes.Clear();
    }
    ~Project()
    {
        std::error_code ec;
        if (!std::getenv("KORVEL_KEEP"))
            fs::remove_all(folder, ec);
    }

    // Collars at the ground of the first line; logs of 500 samples half a metre apart.
    void WriteHoles(bool besideTheLines)
    {
        const ModelSection &first = *data.GetDataSet(0)->Section();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> east(first.MinEast, first.MaxEast);
        std::uniform_real_distribution<double> north(besideTheLines ? 6999800.0 : 6970000.0,
                                                     besideTheLines ? 7002200.0 : 7030000.0);
        std::uniform_real_distribution<double> value(1.0, 500.0);
        fs::create_directories(folder / "logs");
        std::ofstream collars(folder / "collars.csv", std::ios::binary);
        collars << "HoleID,East,North,RL,Azimuth,Dip,EOH\r\n";
        const double rl = first.Stations[first.Stations.size() / 2].SurfaceRL;
        for (int h = 0; h < HoleCount; ++h) {
            const std::string id = "DH" + std::to_string(10000 + h);
            char row[160];
            std::snprintf(row, sizeof row, "%s,%.1f,%.1f,%.1f,0,-90,%.1f\r\n", id.c_str(), east(random),
                          north(random), rl, LogSamples * 0.5);
            collars << row;
            std::ofstream log(folder / "logs" / (id + ".csv"), std::ios::binary);
            log << "HoleID,Depth,Res,Gamma\r\n,m,ohm.m,API\r\n";
            for (int s = 0; s < LogSamples; ++s) {
                std::snprintf(row, sizeof row, "%s,%.1f,%.2f,%.1f\r\n", id.c_str(), s * 0.5, value(random),
                              value(random) / 5);
                log << row;
            }
        }
    }

    void Redraw()
    {
        const SectionStyle style = SectionStyleFrom(Globals);
        for (int i = 0; i < 11; ++i) {
            data.GetDataSet(i)->Section()->NeedsRedraw = true;
            data.SelectLine(i, style);
        }
    }
};

void BM_RedrawElevenLinesWithHoles(benchmark::State &state)
{
    Project project(static_cast<int>(state.range(0)));
    project.Redraw(); // the first drawing reads each drawn log's column once
    for (auto _ : state)
        project.Redraw();
    int near = 0;
    for (int i = 0; i < 11; ++i) {
        const LinePlacer placer(*project.data.GetDataSet(i)->Section());
        for (const auto &hole : project.data.Holes.Holes) {
            HolePlacement place;
            near +=
                placer.Place(hole->Collar.East, hole->Collar.North, Globals.DHSettings.SearchRadius, place);
        }
    }
    state.counters["holes"] = DrillHoles::Count(project.data.Holes);
    state.counters["holes_drawn"] = near;
    if (std::getenv("KORVEL_KEEP"))
        for (int i = 0; i < 11; ++i)
            project.data.GetDataSet(i)->SectionImage.save(
                ToUi((project.folder /
                      ("drawn-" + std::to_string(state.range(0)) + "-" + std::to_string(i) + ".png"))
                         .string()));
}
BENCHMARK(BM_RedrawElevenLinesWithHoles)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    Generator = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "make_project").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
