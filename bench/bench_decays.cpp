// A line of 5,000 stations with 30-channel decays (the generated line of bench_sections): the time
// constants of the whole line (budget: under 20 ms), the profile charts of 30 channels in four panels
// (under 30 ms), and the decay window's update for one mouse move onto another station, its three
// charts redrawn (under 10 ms). decays_vs_numpy.sh runs the same fits and scalings in numpy beside it.

#include "app/aemreviewdecay.h"
#include "bench/benchline.h"
#include "core/ui/chartlib.h"
#include "model/aeminterpdb.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

std::string SectionFile;

ModelSection &Line()
{
    static std::unique_ptr<ModelSection> section = [] {
        auto s = std::make_unique<ModelSection>();
        Globals.CDISettings.Style = 0;
        s->FilePath = SectionFile;
        AEMDB reader(SectionFile);
        if (!reader.LoadLine(s.get(), Globals.CDISettings))
            std::fprintf(stderr, "the line did not load\n");
        s->ComputeExtents();
        return s;
    }();
    return *section;
}

void BM_ComputeTimeConstants(benchmark::State &state)
{
    eMProfile &profile = *Line().EMProfile;
    int steps = 0;
    for (auto _ : state)
        profile.ComputeTimeConstants(2, 20, Globals, [&](int) { ++steps; });
    state.counters["decays"] = double(profile.Decays.size());
    state.counters["channels"] = double(profile.ChannelCount);
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_ComputeTimeConstants)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PlotProfiles(benchmark::State &state)
{
    eMProfile &profile = *Line().EMProfile;
    for (Profile &p : Globals.Profiles) {
        p.FirstChannel = 1;
        p.LastChannel = 30;
        p.ShowModel = true;
        p.Tau = false;
    }
    std::array<ChartData, 4> charts;
    size_t points = 0;
    for (auto _ : state) {
        profile.PlotProfiles(charts.data(), 4, -99999, -99999, Globals);
        points = 0;
        for (const ChartData &c : charts)
            for (const ChartSeries &s : c.Series)
                points += s.Count();
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_PlotProfiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

std::unique_ptr<TAEMDecayForm> ShownForm()
{
    auto form = std::make_unique<TAEMDecayForm>();
    form->resize(1090, 729);
    form->show();
    QApplication::processEvents();
    return form;
}

// One mouse move onto another station: the window filled and its three charts drawn at once.
void BM_DecayWindowMove(benchmark::State &state)
{
    ModelSection &section = Line();
    const std::unique_ptr<TAEMDecayForm> form = ShownForm();
    const auto &decays = section.EMProfile->Decays;
    size_t i = 0;
    for (auto _ : state) {
        i = (i + 37) % decays.size();
        form->ShowStation(section, decays[i].Station, "");
        for (int c = 1; c <= 3; ++c)
            form->Chart(c)->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_DecayWindowMove)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Ten moves faster than the screen: filled ten times, drawn once.
void BM_DecayWindowTenQuickMoves(benchmark::State &state)
{
    ModelSection &section = Line();
    const std::unique_ptr<TAEMDecayForm> form = ShownForm();
    const auto &decays = section.EMProfile->Decays;
    size_t i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            i = (i + 37) % decays.size();
            form->ShowStation(section, decays[i].Station, "");
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DecayWindowTenQuickMoves)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// "--once" with KORVEL_SECTION_FILE: the line read, its time constants fitted and the four profile
// panels filled a single time, to time the whole process beside decays_numpy.py run with one repeat.
int RunOnce()
{
    const char *file = std::getenv("KORVEL_SECTION_FILE");
    if (!file)
        return 2;
    SectionFile = file;
    eMProfile *profile = Line().EMProfile.get();
    if (!profile)
        return 1;
    profile->ComputeTimeConstants(2, 20, Globals);
    for (Profile &p : Globals.Profiles) {
        p.LastChannel = 30;
        p.ShowModel = true;
    }
    std::array<ChartData, 4> charts;
    profile->PlotProfiles(charts.data(), 4, -99999, -99999, Globals);
    std::printf("%zu decays, %zu series in the first panel\n", profile->Decays.size(),
                charts[0].Series.size());
    // The fits' sums, for the check beside numpy's.
    double tau = 0, tauAlt = 0;
    for (const auto &decay : profile->Decays) {
        tau += decay.Tau;
        tauAlt += decay.TauAlt;
    }
    std::printf("time constants: sum %.6g, second fit sum %.6g\n", tau, tauAlt);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    UseBenchSettings();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1 && std::string_view(argv[1]) == "--once") {
        QCoreApplication app(argc, argv);
        const int status = RunOnce();
        std::error_code ec;
        std::filesystem::remove_all(std::getenv("KORVEL_SETTINGS_DIR"), ec);
        return status;
    }
    QApplication app(argc, argv);
    return RunBenchmarksOnLine(argc, argv, "decays", SectionFile);
}
