// The table viewer's XY plot, one whole process per measurement; each prints the times it measured
// inside, so that they stand beside matplotlib's timed inside Python:
//   bench_xyplot make <points.bin> <n>      n points of a random walk along flight lines (x, y, value
//                                           as float64 triples) for both sides to draw
//   bench_xyplot render <points.bin> <out.png>   the points coloured by value into a 1600 x 1000 chart,
//                                           saved as PNG; prints the ms from points to file
//   bench_xyplot plot <csv> <x> <y> <colour> [line]  the viewer on the table: the XY plot of the columns
//                                           coloured by the colour column, to the painted chart; then
//                                           re-plots that change only the highlight, and clicks
// QT_QPA_PLATFORM=offscreen is set when nothing else is.

#include "bench/viewerprocess.h"
#include "core/ui/colouredpoints.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "platform/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

int Make(const std::string &file, size_t n)
{
    // Lines 5 km apart running east, each a random walk in north; the value drifts along the line.
    std::mt19937_64 random(20261215);
    std::normal_distribution<double> step(0, 1);
    std::vector<double> xyz;
    xyz.reserve(n * 3);
    const size_t perLine = 5000;
    double north = 0, value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i % perLine == 0) {
            north = 7000000 + static_cast<double>(i / perLine) * 5000;
            value = 100;
        }
        north += step(random) * 3;
        value += step(random);
        xyz.push_back(500000 + static_cast<double>(i % perLine) * 10);
        xyz.push_back(north);
        xyz.push_back(value);
    }
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(xyz.data()),
              static_cast<std::streamsize>(xyz.size() * sizeof(double)));
    return out ? 0 : 1;
}

int Render(const std::string &file, const std::string &png)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<size_t>(in.tellg());
    std::vector<double> xyz(bytes / sizeof(double));
    in.seekg(0);
    in.read(reinterpret_cast<char *>(xyz.data()), static_cast<std::streamsize>(xyz.size() * sizeof(double)));
    const size_t n = xyz.size() / 3;

    const auto start = std::chrono::steady_clock::now();
    std::vector<double> x(n), y(n);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = xyz[3 * i];
        y[i] = xyz[3 * i + 1];
        v[i] = static_cast<float>(xyz[3 * i + 2]);
    }
    // The colour of each value from the table over the values' range, as the plot does it.
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    COLOURS colours;
    colours.SetRange(*lo, *hi);
    std::vector<uint16_t> index(n);
    for (size_t i = 0; i < n; ++i)
        index[i] = static_cast<uint16_t>(colours.EntryForValue(v[i]));
    std::vector<QColor> palette;
    for (TColor c : colours.Entries)
        palette.emplace_back(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                             static_cast<int>((c >> 16) & 0xFF));
    QCustomPlot chart;
    chart.resize(1600, 1000);
    auto *points = new ColouredPoints(chart.xAxis, chart.yAxis);
    // matplotlib's s=4 is a disc of 2 points (2.8 pixels at 100 dpi) across.
    points->SetPointSize(3, 3);
    points->SetPoints(std::move(x), std::move(y), std::move(index), std::move(palette));
    chart.rescaleAxes();
    const QImage image = chart.toPixmap(1600, 1000).toImage();
    const double drawn = Ms(start);
    if (!image.save(QString::fromStdString(png), "PNG"))
        return 1;
    std::printf("render %zu points: %.1f ms to the image, %.1f ms to the file\n", n, drawn, Ms(start));
    return 0;
}

int Plot(const std::string &csv, int x, int y, int colour, const std::string &line)
{
    TCSVMainForm form(nullptr, false);
    form.resize(1600, 1000);
    if (!form.OpenFile(csv, false))
        return 1;
    XYPlotPage *page = form.XYPlot();
    page->ButtonGo()->setProperty("Tag", 1);
    form.Pages()->setCurrentWidget(page);
    page->Combo("ComboBoxLine")->setCurrentIndex(0);
    page->Combo("ComboBoxX")->setCurrentIndex(x);
    page->Combo("ComboBoxY")->setCurrentIndex(y);
    page->Combo("ComboBoxColourBy")->setCurrentIndex(colour);
    page->ButtonGo()->setProperty("Tag", 0);
    page->Cache().Invalidate();
    QImage image(page->Chart1()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] { page->Chart1()->render(&image); };

    auto start = std::chrono::steady_clock::now();
    page->ButtonGoClick();
    paint();
    std::printf("plot %zu points coloured (%zu legend texts): %.1f ms to the painted chart\n",
                page->XYPlotRows().size(), page->LastPlot().legend.size(), Ms(start));

    // Re-plots that change the highlight only: every row, one colour, the parsed columns kept.
    page->Combo("ComboBoxColourBy")->setCurrentIndex(-1);
    page->ButtonGoClick();
    for (int k = 0; k < 3; ++k) {
        start = std::chrono::steady_clock::now();
        form.ShowLineOnXYPlot(line.empty() ? std::string("1000") : line);
        paint();
        std::printf("re-plot %zu points, highlight only: %.1f ms to the painted chart\n",
                    page->XYPlotRows().size(), Ms(start));
    }

    // The window waits for the user: what it does then (the grid that finds clicked points) is done.
    QApplication::processEvents();
    std::mt19937 random(5);
    std::uniform_int_distribution<int> pick(0, page->Series1()->dataCount() - 1);
    double worst = 0, sum = 0;
    const int clicks = 200;
    for (int k = 0; k < clicks; ++k) {
        const int i = pick(random);
        const QPointF at = page->Series1()->dataPixelPosition(i);
        start = std::chrono::steady_clock::now();
        if (page->Series1()->PointAt(at) < 0)
            return 1;
        const double ms = Ms(start);
        worst = std::max(worst, ms);
        sum += ms;
    }
    std::printf("click: %.3f ms mean, %.3f ms worst of %d\n", sum / clicks, worst, clicks);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_xyplot make|render|plot ...\n");
        return 2;
    }
    const HeadlessViewer viewer(argc, argv);
    const std::string mode = argv[1];
    if (mode == "make" && argc > 3)
        return Make(argv[2], static_cast<size_t>(std::atol(argv[3])));
    if (mode == "render" && argc > 3)
        return Render(argv[2], argv[3]);
    if (mode == "plot" && argc > 5)
        return Plot(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                    argc > 6 ? argv[6] : "");
    std::fprintf(stderr, "usage: bench_xyplot make|render|plot ...\n");
    return 2;
}
