// The section's values put into x-y charts: one station's model as a step plot, and the grids of the
// grid-profile panels sampled along the line.

#include "core/chartsink.h"
#include "core/geomutils.h"
#include "core/myutils_files.h"
#include "grids/griddatadb.h"
#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "platform/interaction.h"

#include <algorithm>
#include <memory>

void ModelSection::PlotStationModel(int32_t station, ChartSink &chart, int series, float bottomDepth,
                                    const SectionStyle &style) const
{
    chart.ClearPoints(series);
    chart.SetTitle(std::to_string(station));
    if (const modelStation *s = FindStation(station)) {
        // Depths are summed as they are, not cut to whole metres, so the steps stay on the layer
        // boundaries however many thin layers lie above.
        double depth = 0;
        const auto layers = LayersOf(*s);
        const std::vector<TColor> colours = LayerColours(*this, *s, style);
        for (size_t k = 0; k < layers.size(); ++k) {
            const layerDef &l = layers[k];
            chart.AddPoint(series, l.Resistivity, depth, colours[k]);
            if (l.Thickness > 0) {
                depth += l.Thickness;
                chart.AddPoint(series, l.Resistivity, depth, colours[k]);
            } else {
                chart.AddPoint(series, l.Resistivity, bottomDepth, colours[k]);
            }
        }
    }
    chart.Repaint();
}

namespace {

// The entry's grid with its header read, kept while the entry names the same file; none (reported)
// when the header cannot be read.
GridDataDB *EntryGrid(GridDisplay &entry)
{
    if (entry.grid && entry.grid->FileName != entry.file)
        entry.grid.reset();
    if (!entry.grid) {
        auto grid = std::make_shared<GridDataDB>();
        grid->SetFileName(entry.file, ".grd");
        grid->ReportErrors = false;
        if (!grid->ReadGridHeader(entry.file)) {
            ShowError("Error reading grid file: " + entry.file + "\n" + grid->LastError);
            return nullptr;
        }
        entry.grid = std::move(grid);
    }
    return entry.grid.get();
}

} // namespace

void ModelSection::LoadGridOverlay(std::span<ChartSink *const> charts, std::span<GridProfile> panels)
{
    for (ChartSink *chart : charts)
        if (chart) {
            chart->ClearSeries();
            chart->SetTitle("");
        }
    ComputeExtents();
    const VEC line(MinEast, MinNorth, MaxEast, MaxNorth);
    for (size_t k = 0; k < charts.size() && k < panels.size(); ++k) {
        ChartSink *chart = charts[k];
        GridProfile &panel = panels[k];
        if (!chart || !panel.Visible)
            continue;
        const auto drawn = [](const GridDisplay &g) {
            return (g.axis == 1 || g.axis == 2) && AnsiFileExists(g.file);
        };
        const auto onSide = [&](int axis) {
            return std::any_of(panel.Grids.begin(), panel.Grids.end(),
                               [&](const GridDisplay &g) { return drawn(g) && g.axis == axis; });
        };
        const bool left = onSide(1), right = onSide(2);
        std::string names;
        for (GridDisplay &entry : panel.Grids) {
            if (!drawn(entry))
                continue;
            ChartSeriesStyle style;
            style.title = entry.title;
            style.penWidth = panel.Thick ? 3 : 1;
            // A panel whose grids all use one side shows the same scale on both.
            style.axis = entry.axis == 1 ? (right ? SeriesAxis::Left : SeriesAxis::Both)
                                         : (left ? SeriesAxis::Right : SeriesAxis::Both);
            const int series = chart->AddLineSeries(style);
            GridDataDB *grid = EntryGrid(entry);
            if (!grid)
                continue;
            const VEC box(grid->ImageMinEast, grid->ImageMinNorth, grid->ImageMaxEast, grid->ImageMaxNorth);
            if (!SegmentIntersectsBox(line, box))
                continue;
            names += (names.empty() ? "" : " | ") + AFile(entry.file, "").baseName;
            if (!grid->Loaded && !grid->ReadGrid(entry.file)) {
                ShowError("Error reading grid file: " + entry.file + "\n" + grid->LastError);
                entry.grid.reset();
                continue;
            }
            for (const modelStation &s : Stations) {
                const float v = grid->ValueAt(s.East, s.North);
                if (v > -1e32f)
                    chart->AddPoint(series, s.Station, v, ChartSink::SeriesColour);
            }
        }
        chart->SetTitle(names);
        chart->Repaint();
    }
}
