// The section display's two budgets:
// - a full redraw of eleven displayed lines of 5,000 stations x 30 layers into pictures of 1200 x 500
//   pixels on one core (its processor time): a median under 15 ms in every colouring mode, the RMS fade
//   included (the equalisation tables are built once per range, not per drawing); the same lines at
//   10,000 stations take at most 2.1 times as long. Each redraw is timed on its own: the median, fastest
//   and slowest show as counters, with the median at 10,000 stations and its ratio;
// - opening a project of 300 lines on its central line until the first drawing is shown: within 1 s.
// The generator beside the benchmarks writes the projects into temporary folders when a benchmark first
// needs one (KORVEL_KEEP keeps them; KORVEL_DISPLAY_LINES, KORVEL_DISPLAY_LINES_LONG and
// KORVEL_OPEN_PROJECT name existing ones instead).

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/sectionimage.h"
#include "core/largepages.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Generator;
std::vector<std::string> MadeFolders; // the projects this run wrote, removed at the end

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
    MadeFolders.push_back(folder.string());
    return folder.string();
}

// The eleven-line project with that many stations per line, written on first use.
std::string ElevenLines(int stations)
{
    static std::map<int, std::string> folders;
    auto &folder = folders[stations];
    if (folder.empty())
        folder = MakeProject(stations == 5000 ? "KORVEL_DISPLAY_LINES" : "KORVEL_DISPLAY_LINES_LONG",
                             "eleven_" + std::to_string(stations),
                             {QStringLiteral("--lines"), QStringLiteral("11"), QStringLiteral("--stations"),
                              QString::number(stations), QStringLiteral("--layers"), QStringLiteral("30")});
    return folder;
}

// The 300-line project, written on first use and opened on its central line.
const std::string &BigProject()
{
    static const std::string folder = [] {
        const std::string made =
            MakeProject("KORVEL_OPEN_PROJECT", "open300",
                        {QStringLiteral("--lines"), QStringLiteral("300"), QStringLiteral("--stations"),
                         QStringLiteral("5000"), QStringLiteral("--layers"), QStringLiteral("30"),
                         QStringLiteral("--layout"), QStringLiteral("flat")});
        if (!std::getenv("KORVEL_OPEN_PROJECT"))
            std::ofstream(made + "/Korvel.ini", std::ios::app) << "\r\nStartup.File=L2500.cdi\r\n";
        return made;
    }();
    return folder;
}

// The eleven lines loaded once, as the main window keeps displayed lines in memory.
struct ElevenSections {
    AEMData data;
    std::vector<QImage> images, caches;
    explicit ElevenSections(int stations)
    {
        Globals.CDISettings.Style = 0;
        data.ProjectFolder = ElevenLines(stations);
        for (int i = 0; i < 11; ++i) {
            data.AddDataSet("L" + std::to_string(1000 + 10 * i) + ".cdi");
            data.LoadDataSet(i, data.ItemText(i), ReadOptionsFrom(Globals));
            images.push_back(LargePagePicture(QSize(1200, 500))); // as the window makes them
            caches.emplace_back();
        }
    }
};

// The lines of each length, loaded when first asked for and kept.
ElevenSections &Sections(int stations)
{
    static std::map<int, std::unique_ptr<ElevenSections>> sections;
    auto &kept = sections[stations];
    if (!kept)
        kept = std::make_unique<ElevenSections>(stations);
    return *kept;
}

// The processor time of this thread: on a shared machine the time the redraw waits for the core does
// not count against it.
double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One full redraw of the eleven lines, as the window draws them; its processor time in ms.
double RedrawAll(ElevenSections &s, bool log)
{
    const double start = ThreadMilliseconds();
    for (int i = 0; i < 11; ++i) {
        ModelSection &section = *s.data.GetDataSet(i)->Section();
        // What the window does before every drawing.
        if (log)
            section.EqualiseLogHistogram(0.95f);
        section.Equalise = log;
        section.NeedsRedraw = true;
        PaintSection(section, s.images[i], s.caches[i], log, SectionStyleFrom(Globals));
    }
    benchmark::DoNotOptimize(s.images[10].constBits());
    return ThreadMilliseconds() - start;
}

const char *const RedrawModes[] = {"linear", "log equalised", "linear, RMS fade", "log equalised, RMS fade"};

// Argument: the mode (0 linear colours, 1 log colours equalised, 2 linear with the RMS fade on, 3 log
// equalised with the RMS fade on). Each iteration redraws the lines of 5,000 stations and then those
// of 10,000, so that a busy machine slows both alike and their ratio holds.
void BM_RedrawElevenLines(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    ElevenSections &shorter = Sections(5000), &longer = Sections(10000);
    const bool log = mode == 1 || mode == 3;
    Globals.RMSThresholdOn = mode >= 2;
    Globals.RMSThreshold = 1.0f;
    Globals.RMSColourFade = true;
    std::vector<double> times, longTimes;
    for (auto _ : state) {
        times.push_back(RedrawAll(shorter, log));
        longTimes.push_back(RedrawAll(longer, log));
    }
    const double median = Median(times);
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["median_10k_ms"] = Median(longTimes);
    state.counters["ratio_10k"] = Median(longTimes) / median;
    state.SetLabel(RedrawModes[mode]);
    Globals.RMSThresholdOn = false;
}
// KORVEL_REDRAWS fixes the number of iterations, so that runs under a profiler that counts
// instructions can be compared.
BENCHMARK(BM_RedrawElevenLines)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark *b) {
        if (const char *n = std::getenv("KORVEL_REDRAWS"))
            b->Iterations(std::atoi(n));
        else
            b->MinTime(4.0);
    });

// From the start of the window on the folder to the central line's picture in its section image.
void BM_OpenProject300Lines(benchmark::State &state)
{
    const std::string settings =
        fs::temp_directory_path() / ("korvel_bench_open_" + std::to_string(getpid()));
    double loadedStations = 0, centralLine = -1;
    // Written before the timing starts: the generator takes most of a minute, far longer than the open.
    const std::string &project = BigProject();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(settings);
        fs::create_directories(settings);
        setenv("KORVEL_SETTINGS_DIR", settings.c_str(), 1);
        ResetDisplaySettings();
        state.ResumeTiming();

        CreateApplicationForms({project});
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    if (!std::getenv("KORVEL_KEEP"))
        for (const std::string &folder : MadeFolders)
            fs::remove_all(folder, ec);
    fs::remove_all(settings, ec);
    return 0;
}
