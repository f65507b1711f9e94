// The table viewer's TEM profile and multi-XY plot, one whole process per measurement; each prints the
// times it measured inside, so that they stand beside matplotlib's timed inside Python:
//   bench_tabrixprofiles make-tem <csv> <stations> <channels>   a TEM line: station and decaying channels
//   bench_tabrixprofiles tem <csv> <channels> <w>   the viewer on the table: the profile of every channel
//                                        with the moving window w, to the painted chart; then mouse moves
//                                        across it, each with its decay view
//   bench_tabrixprofiles make-multi <csv> <bin> <rows>   an IP section of X, Y and 8 value columns, as the
//                                        table and as float64 rows (x, y, v1..v8) for matplotlib
//   bench_tabrixprofiles multi <csv> <out.png>   the 8 panels of the table's value columns into a
//                                        1600 x 1000 chart saved as PNG; then a panel into the floating
//                                        window
// QT_QPA_PLATFORM=offscreen is set when nothing else is.

#include "bench/viewerprocess.h"
#include "core/ui/chartlib.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/formxyplot.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/temprofilepage.h"
#include "dataviewer/xyplotpage.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"
#include "tables/temprofile.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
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

int MakeTem(const std::string &file, int stations, int channels)
{
    std::ofstream out(file, std::ios::binary);
    out << "Stn";
    for (int c = 1; c <= channels; ++c)
        out << ",CH" << c;
    out << "\r\n";
    std::mt19937_64 random(20261215);
    std::normal_distribution<double> noise(0, 0.02);
    char text[32];
    for (int s = 0; s < stations; ++s) {
        out << 10000 + s * 5;
        const double level = 1.5 + std::sin(s / 500.0);
        for (int c = 1; c <= channels; ++c) {
            std::snprintf(text, sizeof text, ",%.5g",
                          1000 * std::exp(-c / 4.0) * level * (1 + noise(random)));
            out << text;
        }
        out << "\r\n";
    }
    return out ? 0 : 1;
}

void ShowPage(TCSVMainForm &form, QWidget *page)
{
    form.resize(1600, 1000);
    form.show();
    form.Pages()->setCurrentWidget(page);
    QApplication::processEvents();
}

int Tem(const std::string &csv, int channels, int w)
{
    TCSVMainForm form(nullptr, false);
    if (!form.OpenFile(csv, false))
        return 1;
    TemProfilePage *page = form.TemProfile();
    form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(0);
    ShowPage(form, page);
    {
        const QSignalBlocker block(page->ListBoxTEM());
        for (int c = 1; c <= channels; ++c)
            ChooseListRow(page->ListBoxTEM(), c, true);
    }
    {
        const QSignalBlocker block(page->SpinEditTEMFilter());
        page->SpinEditTEMFilter()->setValue(w);
    }
    auto start = std::chrono::steady_clock::now();
    // The table's rows are made at their first use: that belongs to the load, not to the plot.
    (void)form.Document.LoadedTable->GetCell(0, 1);
    std::printf("rows of the table made: %.1f ms\n", Ms(start));
    if (std::getenv("KORVEL_BENCH_PLAN_ONLY")) {
        TemProfileRequest request;
        request.stationColumn = 0;
        for (int c = 1; c <= channels; ++c)
            request.channelColumns.push_back(c);
        request.filterWidth = w;
        start = std::chrono::steady_clock::now();
        const TemProfile plan = PlanTemProfile(*form.Document.LoadedTable, request);
        std::printf("plan alone: %.1f ms\n", Ms(start));
    }
    start = std::chrono::steady_clock::now();
    page->ButtonGOTEMClick();
    const double plotted = Ms(start);
    size_t points = 0;
    for (const TemSeries &s : page->Profile().series)
        points += s.x.size();
    std::printf("tem %d channels, w %d, %zu points: %.1f ms to the painted chart\n", channels, w, points,
                plotted);

    // Moves across the middle of the chart, each shown before the next.
    QCustomPlot *chart = page->ChartTEM();
    const QRect area = chart->axisRect()->rect();
    std::vector<double> moves;
    for (int x = area.left() + 2; x < area.right() - 4; x += std::max(area.width() / 200, 1)) {
        start = std::chrono::steady_clock::now();
        page->ChartTEMMouseMove(QPoint(x, area.center().y()));
        QApplication::processEvents();
        moves.push_back(Ms(start));
    }
    std::sort(moves.begin(), moves.end());
    if (!moves.empty())
        std::printf("decay: %zu moves, median %.3f ms, max %.3f ms\n", moves.size(), moves[moves.size() / 2],
                    moves.back());
    return 0;
}

int MakeMulti(const std::string &csv, const std::string &bin, int rows)
{
    std::ofstream out(csv, std::ios::binary);
    std::ofstream raw(bin, std::ios::binary);
    out << "Stn,Depth,rho,phz,rho(%diff),phz(%diff),rho(Z),phz(Z),mod,obs\r\n";
    std::mt19937_64 random(20261215);
    std::normal_distribution<double> noise(0, 1);
    const int levels = 50;
    char text[256];
    std::vector<double> row(10);
    for (int r = 0; r < rows; ++r) {
        const double x = (r / levels) * 12.5;
        const double y = (r % levels + 1) * 10.0;
        row = {x,
               y,
               100 + 50 * std::sin(x / 800) + noise(random),
               10 + 5 * std::cos(y / 90) + noise(random),
               25 * std::sin(x / 300 + y / 100),
               30 * std::cos(x / 500),
               4 * noise(random),
               3 * noise(random),
               80 + noise(random),
               81 + noise(random)};
        std::snprintf(text, sizeof text, "%.2f,%.1f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\r\n", row[0],
                      row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9]);
        out << text;
        raw.write(reinterpret_cast<const char *>(row.data()),
                  static_cast<std::streamsize>(row.size() * sizeof(double)));
    }
    return out && raw ? 0 : 1;
}

int Multi(const std::string &csv, const std::string &png)
{
    TCSVMainForm form(nullptr, false);
    if (!form.OpenFile(csv, false))
        return 1;
    MultiXYPage *page = form.MultiXY();
    form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(0);
    form.XYPlot()->Combo("ComboBoxY")->setCurrentIndex(1);
    ShowPage(form, page);
    page->Chart()->setFixedSize(1600, 1000);
    PickerList *list = page->ListBoxMultiXY();
    list->setProperty("tag", 1);
    for (int i = 2; i < 10; ++i)
        ChooseListRow(list, i, true);
    list->setProperty("tag", 0);
    // The column statistics the colour ranges read are the table's, made once at its first plot.
    auto start = std::chrono::steady_clock::now();
    page->ButtonGoMultiXYClick();
    const double first = Ms(start);
    start = std::chrono::steady_clock::now();
    page->ButtonGoMultiXYClick();
    const double plotted = Ms(start);
    if (!page->Chart()->savePng(QString::fromStdString(png), 1600, 1000))
        return 1;
    const double saved = Ms(start);
    std::printf(
        "multi 8 panels x %zu points: first plot %.1f ms; %.1f ms to the painted chart, %.1f ms to the "
        "file\n",
        page->MultiXYCharts[2].points.x.size(), first, plotted, saved);
    start = std::chrono::steady_clock::now();
    page->ShowChartInXYPlotWindow(5);
    page->FloatingXYPlot->Chart1()->replot();
    std::printf("floating: %.1f ms to the painted window\n", Ms(start));
    page->FloatingXYPlot->hide();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const HeadlessViewer viewer(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "make-tem" && argc > 4)
        result = MakeTem(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    else if (mode == "tem" && argc > 4)
        result = Tem(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    else if (mode == "make-multi" && argc > 4)
        result = MakeMulti(argv[2], argv[3], std::atoi(argv[4]));
    else if (mode == "multi" && argc > 3)
        result = Multi(argv[2], argv[3]);
    else
        std::fprintf(stderr, "usage: see the head of bench_tabrixprofiles.cpp\n");
    SetUserInteraction(nullptr);
    return result;
}
