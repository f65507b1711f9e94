// Refreshing the colour bar and the 4096-bin coloured histogram: fill the chart and repaint the widget.
// Budget: under 5 ms each.

#include "grids/colourlut.h"
#include "grids/gridhistogram.h"
#include "grids/ui/barchartview.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <random>

namespace {

void BM_HistogramRefresh(benchmark::State &state)
{
    GridHistogram h;
    h.Min = -3;
    h.Max = 5;
    // The fixed seed gives the same counts on every run, so timings compare like with like.
    std::mt19937 random(7);
    std::normal_distribution<double> bell(2048, 600);
    for (int i = 0; i < 200000; ++i) {
        const long bin = std::lround(bell(random));
        // Tested while still signed: a draw of -3 cast to size_t would index far past Counts.
        // Rounding comes first, so -0.4 lands in bin 0 and 4095.6 becomes 4096 and is dropped.
        if (bin >= 0 && bin < GridHistogram::Bins)
            ++h.Counts[static_cast<size_t>(bin)];
    }
    COLOURS rainbow(2, false);
    BarChartView view;
    view.resize(static_cast<int>(state.range(0)), 300);
    // Takes its size from the view, so it must follow the resize.
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        h.PlotColoured(view.Chart(), rainbow);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_HistogramRefresh)->Arg(640)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_ColourBarRefresh(benchmark::State &state)
{
    COLOURS pseudo(0, false);
    pseudo.SetRange(1, 1000);
    BarChartView view;
    // Here the argument is the height; the histogram benchmark uses it as the width.
    view.resize(90, static_cast<int>(state.range(0)));
    QImage image(view.size(), QImage::Format_RGB32);
    float marker = 10;
    for (auto _ : state) {
        pseudo.DrawColourBar(view.Chart(), marker);
        // Moves the marker every pass without resetting it: pass 992 draws at 1001, beyond the
        // range's 1000.
        marker += 1;
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ColourBarRefresh)->Arg(400)->Arg(1200)->Unit(benchmark::kMillisecond);

} // namespace
