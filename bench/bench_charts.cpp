// The table viewer's line, well-log and histogram charts, one whole process per measurement; each prints
// the times it measured inside, so that they stand beside matplotlib's timed inside Python:
//   bench_charts line <csv> <x> <first y> <count>   the LINE PLOT of count columns from first y on against
//                                           column x, in a 1600 x 1000 window, to the painted chart
//   bench_charts las-make <las> <rows> <logs>  a LAS well log of rows depths and logs curves
//   bench_charts las <las> <width>          the LAS Plots of every log with a width-row moving average, to
//                                           the painted charts; then resizes of the window, and the
//                                           curves alone once more
//   bench_charts histogram <csv> <col> <bins>  the Histogram page of the column, to the painted chart
// QT_QPA_PLATFORM=offscreen is set when nothing else is.

#include "bench/viewerprocess.h"
#include "core/ui/chartlib.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/histogrampage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/tabrixmainform.h"
#include "model/lasplotplan.h"
#include "platform/interaction.h"
#include "tables/mapinfotab.h"

#include <QApplication>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The charts as the screen shows them after a press: the event loop lays them out and runs the drawing
// the press queued, a chart nothing drew yet is drawn now, and each is painted on the window at once,
// as the screen paints it. A chart hidden or without a size was never drawn: that fails the run
// rather than time nothing.
bool Paint(const std::vector<QCustomPlot *> &charts)
{
    QApplication::processEvents();
    for (QCustomPlot *chart : charts) {
        if (!chart->isVisible() || chart->width() <= 0 || chart->height() <= 0) {
            std::fprintf(stderr, "a chart of %d x %d pixels, %s: nothing was drawn\n", chart->width(),
                         chart->height(), chart->isVisible() ? "shown" : "hidden");
            return false;
        }
        if (chart->replotTime() <= 0)
            chart->replot();
        chart->repaint();
    }
    return !charts.empty();
}

int Line(const std::string &csv, int x, int firstY, int count)
{
    TCSVMainForm form(nullptr, false);
    form.resize(1600, 1000);
    form.show();
    if (!form.OpenFile(csv, false))
        return 1;
    LinePlotPage *page = form.LinePlot();
    form.Pages()->setCurrentWidget(page);
    QApplication::processEvents();
    page->ComboBoxX2()->setCurrentIndex(x);
    for (int i = firstY; i < firstY + count; ++i)
        ChooseListRow(page->ListBoxY(), i, true);
    const auto start = std::chrono::steady_clock::now();
    page->ButtonGoLineClick();
    const double plotted = Ms(start);
    if (!Paint({page->Chart2()}))
        return 1;
    std::printf(
        "line plot (%.1f ms plotted and drawn once) of %d columns, %d points each: %.1f ms to the painted "
        "chart\n",
        plotted, count, page->Chart2()->graph(0)->dataCount(), Ms(start));
    return 0;
}

int LasMake(const std::string &file, int rows, int logs)
{
    std::ofstream out(file, std::ios::binary);
    out << "~Version\r\n VERS. 2.0 :\r\n WRAP. NO :\r\n~Well\r\n NULL. -999.25 :\r\n~Curve\r\n DEPT.M :\r\n";
    for (int c = 1; c <= logs; ++c)
        out << " LOG" << c << ".U :\r\n";
    out << "~A\r\n";
    std::mt19937 random(20261215);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> value(static_cast<size_t>(logs), 5);
    char cell[32];
    // Short cells (one decimal between 1 and 9.9), so that a million rows of 20 logs stay below the size
    // the viewer loads in full without asking.
    for (int r = 0; r < rows; ++r) {
        std::snprintf(cell, sizeof cell, "%.2f", 100 + r * 0.05);
        out << cell;
        for (double &v : value) {
            v = std::clamp(v + noise(random) * 0.2, 1.0, 9.9);
            std::snprintf(cell, sizeof cell, " %.1f", v);
            out << cell;
        }
        out << "\r\n";
    }
    return out ? 0 : 1;
}

int Las(const std::string &file, int width)
{
    TCSVMainForm form(nullptr, false);
    form.resize(1600, 1000);
    form.show();
    if (!form.OpenFile(file, false))
        return 1;
    LasPlotsPage *page = form.LasPlots();
    form.Pages()->setCurrentWidget(page);
    QApplication::processEvents();
    {
        const QSignalBlocker block(page->EditFilterWidth());
        page->EditFilterWidth()->setValue(width);
    }
    // The first press does all the work: nothing of the table is read before it.
    auto start = std::chrono::steady_clock::now();
    page->ButtonGO_LASPlotsClick();
    if (!Paint(page->Charts()))
        return 1;
    std::printf("LAS plots of %zu logs, %d-row average: %.1f ms to the painted charts\n",
                page->Charts().size(), width, Ms(start));
    for (const QSize size : {QSize(1400, 900), QSize(1600, 1000), QSize(1366, 768)}) {
        start = std::chrono::steady_clock::now();
        form.resize(size);
        if (!Paint(page->Charts()))
            return 1;
        std::printf("resize to %dx%d: %.1f ms to the painted charts\n", size.width(), size.height(),
                    Ms(start));
    }
    // The curves alone once more, for the share of the charts in the press: the table's columns are
    // read already, so this is the least the curves cost.
    LasPlotRequest request;
    request.depthCol = 0;
    for (int i = 1; i < ListCount(page->ListBoxLASLogs()); ++i)
        request.logs.push_back(i);
    request.width = width;
    start = std::chrono::steady_clock::now();
    const LasPlotPlan plan = PlanLasPlots(*form.Document.LoadedTable, {}, request);
    std::printf("again, the curves alone of %zu logs: %.1f ms\n", plan.curves.size(), Ms(start));
    return 0;
}

int Histogram(const std::string &csv, int col, int bins)
{
    TCSVMainForm form(nullptr, false);
    form.resize(1600, 1000);
    form.show();
    if (!form.OpenFile(csv, false))
        return 1;
    HistogramPage *page = form.Histogram();
    form.Pages()->setCurrentWidget(page);
    QApplication::processEvents();
    {
        const QSignalBlocker block(page->SpinEditHistBins());
        page->SpinEditHistBins()->setValue(bins);
    }
    ChooseListRow(page->ListBoxHistogram(), col, true);
    const auto start = std::chrono::steady_clock::now();
    page->ButtonHistGoClick();
    if (!Paint({page->Chart4()}))
        return 1;
    std::printf("histogram of %d bins: %.1f ms to the painted chart\n", bins, Ms(start));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_charts line|las-make|las|histogram ...\n");
        return 2;
    }
    const HeadlessViewer viewer(argc, argv);
    const std::string mode = argv[1];
    if (mode == "line" && argc > 5)
        return Line(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (mode == "las-make" && argc > 4)
        return LasMake(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "las" && argc > 3)
        return Las(argv[2], std::atoi(argv[3]));
    if (mode == "histogram" && argc > 4)
        return Histogram(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: bench_charts line|las-make|las|histogram ...\n");
    return 2;
}
