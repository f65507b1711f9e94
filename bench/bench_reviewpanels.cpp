// The multi-profile and grid-sample windows on a generated line of 5,000 stations with 30-channel
// decays: refreshing all four profile panels, filled and drawn with the decay charts beside them
// (budget: under 30 ms), and one grid profile sampled along the line from a 10,000 x 10,000 grid
// already read (under 5 ms).

#include "app/aemmultireviewprofile.h"
#include "bench/benchline.h"
#include "core/ui/chartlib.h"
#include "grids/griddatadb.h"
#include "model/aeminterpdb.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <memory>
#include <vector>

namespace {

std::string PanelLineFile;

ModelSection &PanelLine()
{
    static std::unique_ptr<ModelSection> section = [] {
        auto s = std::make_unique<ModelSection>();
        Globals.CDISettings.Style = 0;
        s->FilePath = PanelLineFile;
        AEMDB reader(PanelLineFile);
        if (!reader.LoadLine(s.get(), Globals.CDISettings))
            std::fprintf(stderr, "the line did not load\n");
        s->ComputeExtents();
        return s;
    }();
    return *section;
}

void BM_RefreshFourProfilePanels(benchmark::State &state)
{
    eMProfile &profile = *PanelLine().EMProfile;
    for (Profile &p : Globals.Profiles) {
        p = Profile();
        p.LastChannel = 30;
    }
    TAEMMultiProfileForm form;
    form.resize(1514, 815);
    form.show();
    form.SyncPanelChecks();
    // The decays beside the panels, at a station in the middle of the line, as the cursor left them.
    form.CursorStation = profile.Decays[profile.Decays.size() / 2].Station;
    profile.PlotMultiDecays(form.CursorStation, form.DecayData().data(), 4, Globals);
    form.ShowDecays();
    QApplication::processEvents();
    std::vector<QCustomPlot *> shown;
    for (const auto &charts : {form.GetProfileCharts(), form.GetDecayCharts()})
        for (QCustomPlot *chart : charts)
            if (chart->isVisible())
                shown.push_back(chart);
    size_t points = 0;
    // What the main window does on a refresh of the window, and the redraws it queues: every chart
    // shown, the decay charts too, as their axes follow the profiles.
    for (auto _ : state) {
        profile.PlotProfiles(form.ProfileData().data(), 4, -99999, -99999, Globals);
        form.SetProfile(&profile);
        form.ShowProfiles();
        form.MatchDecayAxes();
        for (QCustomPlot *chart : form.GetProfileCharts())
            form.DrawStationCursor(chart);
        for (QCustomPlot *chart : shown)
            chart->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["charts"] = double(shown.size());
    for (const ChartData &c : form.ProfileData())
        for (const ChartSeries &s : c.Series)
            points += s.Count();
    state.counters["points"] = double(points);
}
BENCHMARK(BM_RefreshFourProfilePanels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A grid of 10,000 x 10,000 cells over the line, held in memory as the panel keeps it once read.
std::shared_ptr<GridDataDB> BigGrid(const ModelSection &line, const std::string &name)
{
    auto grid = std::make_shared<GridDataDB>();
    grid->cellsPerLine = 10000;
    grid->NoLines = 10000;
    const double width = std::max(line.MaxEast - line.MinEast, line.MaxNorth - line.MinNorth) + 200;
    grid->xCellSize = grid->yCellSize = width / 10000;
    grid->XOrigin = line.MinEast - 100;
    grid->YOrigin = line.MinNorth - 100;
    if (!grid->AllocateCells())
        return nullptr;
    for (int64_t i = 0; i < grid->CellCount(); ++i)
        grid->Cells[static_cast<size_t>(i)] = static_cast<float>(i % 977);
    // Extents are computed for a loaded grid only.
    grid->Loaded = 1;
    grid->ComputeExtents();
    grid->FileName = name;
    return grid;
}

void BM_GridProfileAlongTheLine(benchmark::State &state)
{
    ModelSection &line = PanelLine();
    // The entry names an existing file; its cells are the ones held.
    const std::string name = PanelLineFile + ".bench.grd";
    std::ofstream(name) << "held in memory";
    std::array<GridProfile, 1> panels;
    panels[0].Visible = true;
    panels[0].Grids[0] = GridDisplay{1, "Big", {}, name, BigGrid(line, name)};
    ChartData chart;
    std::array<ChartSink *, 1> sinks{&chart};
    for (auto _ : state)
        line.LoadGridOverlay(sinks, panels);
    state.counters["points"] = chart.Series.empty() ? 0 : double(chart.Series[0].Count());
    std::remove(name.c_str());
}
BENCHMARK(BM_GridProfileAlongTheLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    UseBenchSettings();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return RunBenchmarksOnLine(argc, argv, "panels", PanelLineFile);
}
