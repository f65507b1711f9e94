// One station's layered model as a step chart, for the decay review.

#include "model/chartdata.h"
#include "model/modelsection.h"

// Each layer adds two points of equal resistivity, at its top and its bottom, and the next layer
// starts at that bottom, which makes the steps. An unknown station leaves the series cleared.
void ModelSection::PlotStationModel(int32_t station, ChartData &chart, int bottomDepth) const
{
    ChartSeries &steps = chart.SeriesAt(0);
    steps.Clear();
    ++chart.Fills;
    chart.Title = std::to_string(station);
    const modelStation *s = FindStation(station);
    if (!s)
        return;
    float depth = 0;
    for (const layerDef &l : s->Layers) {
        steps.Add(l.Resistivity, depth, l.FinalColour);
        const int thickness = static_cast<int>(l.Thickness);
        if (thickness >= 1) {
            depth += static_cast<float>(thickness);
            steps.Add(l.Resistivity, depth, l.FinalColour);
        } else {
            // The negative thickness of an open bottom layer lands here and is drawn down to
            // bottomDepth.
            steps.Add(l.Resistivity, bottomDepth, l.FinalColour);
        }
    }
}
