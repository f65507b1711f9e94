// The ".hst" histogram file of a grid: read, equalised over its own counts, and plotted three ways.
#include "fuzz/fuzzsupport.h"
#include "grids/gridhistogram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string name =
        fuzz::Write("grid.hst", std::string_view(reinterpret_cast<const char *>(data), size));
    GridHistogram histogram;
    histogram.LoadFile(name, "");
    int64_t n = 0;
    for (int32_t value : histogram.Values)
        n += value;
    histogram.Counts = histogram.Values;
    int low = 0, high = 0;
    (void)histogram.TailBins(n, 1.0f, low, high);
    BarChart chart;
    histogram.Plot(chart);
    COLOURS colours;
    colours.SetRange(histogram.Min, histogram.Max);
    histogram.PlotColoured(chart, colours);
    histogram.PlotInColourRange(chart, colours);
    histogram.EqualisationMap(n);
    histogram.Plot(chart);
    return 0;
}
