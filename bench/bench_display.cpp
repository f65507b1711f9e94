// The section display's two budgets:
// - a full redraw of eleven displayed lines of 5,000 stations x 30 layers into pictures of 1200 x 500
//   pixels: under 50 ms in total on one core (the equalisation tables are built once per range, not
//   per drawing);
// - opening a project of 300 lines on its central line until the first drawing is shown: under 2 s.
// The generator beside the benchmarks writes both projects into temporary folders (KORVEL_KEEP keeps
// them; KORVEL_DISPLAY_LINES and KORVEL_OPEN_PROJECT name existing ones instead).

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/sectionimage.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Generator;
std::string ElevenLines; // folder of the eleven-line project
std::string BigProject;  // folder of the 300-line project

std::string MakeProject(const char *env, const std::string &name, const QStringList &arguments)
{
    if (const char *named = std::getenv(env))
        return named;
    const fs::path folder =
        fs::temp_directory_path() / ("korvel_bench_" + name + "_" + std::to_string(getpid()));
    QStringList all{ToUi(folder.string())};
    all << arguments;
    if (QProcess::execute(ToUi(Generator), all) != 0) {
        std::fprintf(stderr, "could not run %s\n", Generator.c_str());
        std::exit(1);
    }
    return folder.string();
}

// The eleven lines loaded once, as the main window keeps displayed lines in memory.
struct ElevenSections {
    AEMData data;
    std::vector<QImage> images, caches;
    ElevenSections()
    {
        Globals.CDISettings.Style = 0;
        data.ProjectFolder = ElevenLines;
        for (int i = 0; i < 11; ++i) {
            data.AddDataSet("L" + std::to_string(1000 + 10 * i) + ".cdi");
            data.LoadDataSet(i, data.ItemText(i), ReadOptionsFrom(Globals));
            images.emplace_back(1200, 500, QImage::Format_RGB32);
            caches.emplace_back();
        }
    }
};

ElevenSections &Sections()
{
    static ElevenSections sections;
    return sections;
}

// Argument: 0 linear colours, 1 log colours equalised, 2 linear with the RMS fade on.
void BM_RedrawElevenLines(benchmark::State &state)
{
    ElevenSections &s = Sections();
    const int mode = static_cast<int>(state.range(0));
    Globals.RMSThresholdOn = mode == 2;
    Globals.RMSThreshold = 1.0f;
    Globals.RMSColourFade = true;
    size_t layers = 0;
    for (int i = 0; i < 11; ++i)
        layers += s.data.GetDataSet(i)->Section()->Layers.size();
    for (auto _ : state) {
        for (int i = 0; i < 11; ++i) {
            ModelSection &section = *s.data.GetDataSet(i)->Section();
            // What the window does before every drawing.
            if (mode == 1)
                section.EqualiseLogHistogram(0.95f);
            section.Equalise = mode == 1;
            section.NeedsRedraw = true;
            section.Draw(s.images[i], s.caches[i], mode == 1);
        }
        benchmark::DoNotOptimize(s.images[10].constBits());
    }
    state.counters["layers"] = double(layers);
    Globals.RMSThresholdOn = false;
}
BENCHMARK(BM_RedrawElevenLines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From the start of the window on the folder to the central line's picture in its section image.
void BM_OpenProject300Lines(benchmark::State &state)
{
    const std::string settings =
        fs::temp_directory_path() / ("korvel_bench_open_" + std::to_string(getpid()));
    double loadedStations = 0, centralLine = -1;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(settings);
        fs::create_directories(settings);
        setenv("KORVEL_SETTINGS_DIR", settings.c_str(), 1);
        ResetDisplaySettings();
        state.ResumeTiming();

        CreateApplicationForms({BigProject});
        MainForm->resize(1400, 900);
        MainForm->show();        // start-up runs when the window is first shown
        MainForm->Timer3Timer(); // the first drawing, which the window runs a second later
        const int central = MainForm->View.CentralLine();
        SectionImage *image = MainForm->SectionImageOf(central);
        if (!image || image->Picture().isNull() ||
            MainForm->Data->GetDataSet(central)->Section()->NeedsRedraw) {
            state.SkipWithError("the central line was not drawn");
            break;
        }
        QApplication::processEvents(); // the picture reaches the screen

        state.PauseTiming();
        loadedStations = double(MainForm->Data->GetDataSet(central)->Section()->Stations.size());
        centralLine = central;
        DestroyApplicationForms();
        state.ResumeTiming();
    }
    state.counters["central_stations"] = loadedStations;
    state.counters["central_line"] = centralLine;
    fs::remove_all(settings);
}
BENCHMARK(BM_OpenProject300Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string settings =
        (fs::temp_directory_path() / ("korvel_bench_settings_" + std::to_string(getpid()))).string();
    setenv("KORVEL_SETTINGS_DIR", settings.c_str(), 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    Generator = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "make_project").string();
    ElevenLines = MakeProject("KORVEL_DISPLAY_LINES", "eleven",
                              {QStringLiteral("--lines"), QStringLiteral("11"), QStringLiteral("--stations"),
                               QStringLiteral("5000"), QStringLiteral("--layers"), QStringLiteral("30")});
    BigProject = MakeProject("KORVEL_OPEN_PROJECT", "open300",
                             {QStringLiteral("--lines"), QStringLiteral("300"), QStringLiteral("--stations"),
                              QStringLiteral("5000"), QStringLiteral("--layers"), QStringLiteral("30"),
                              QStringLiteral("--layout"), QStringLiteral("flat")});
    // Open on the central line of the 300.
    if (!std::getenv("KORVEL_OPEN_PROJECT"))
        std::ofstream(BigProject + "/Korvel.ini", std::ios::app) << "\r\nStartup.File=L2500.cdi\r\n";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!std::getenv("KORVEL_KEEP")) {
        std::error_code ec;
        if (!std::getenv("KORVEL_DISPLAY_LINES"))
            fs::remove_all(ElevenLines, ec);
        if (!std::getenv("KORVEL_OPEN_PROJECT"))
            fs::remove_all(BigProject, ec);
    }
    std::error_code ec;
    fs::remove_all(settings, ec);
    return 0;
}
