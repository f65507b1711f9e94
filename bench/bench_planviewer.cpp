// The plan-plot viewer on a plan table of N lines x 5,000 stations, through the main window's own
// link commands:
//   BM_PlanViewerMarker/N   a cursor position moves the marker of the viewer's shown map (a MapInfo
//                           point table of every station) and the map panel is painted into a picture
//                           of its size; no redraw of the map
//   BM_PlanViewerRefilter/N a new central line refilters and replots the viewer's XY plot (a CSV
//                           table of every station with its line)
// The tables are written once per size into a temporary folder.

#include "app/linkcontroller.h"
#include "app/planprintpage.h"
#include "dataviewer/mappage.h"
#include "dataviewer/mappanel.h"
#include "dataviewer/tabrixmainform.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Stations = 5000;

// Lines 200 m apart running east, a station every 10 m with a little wander in north.
double EastOf(int k)
{
    return 500000.0 + 10.0 * k;
}
double NorthOf(int line, int k)
{
    return 7000000.0 + 200.0 * line + 3.0 * ((k * 37) % 11);
}

struct PlanTables {
    QTemporaryDir dir;
    std::string csv, tab;
};

const PlanTables &Tables(int lines)
{
    static std::map<int, std::unique_ptr<PlanTables>> made;
    auto &t = made[lines];
    if (t)
        return *t;
    t = std::make_unique<PlanTables>();
    const std::string folder = FromUi(t->dir.path());
    t->csv = folder + "/plan.csv";
    {
        std::ofstream out(t->csv, std::ios::binary);
        out << "Line,East,North\r\n";
        char row[96];
        for (int line = 0; line < lines; ++line)
            for (int k = 0; k < Stations; ++k) {
                std::snprintf(row, sizeof row, "%d,%.1f,%.1f\r\n", 1000 + line, EastOf(k), NorthOf(line, k));
                out << row;
            }
    }
    t->tab = folder + "/plan.tab";
    MITAB table;
    FieldType field;
    field.SetName("Line");
    field.TypeCode = 1;
    field.Width = 10;
    table.Fields = {field};
    int at = 0;
    const PointStream points{[&at] { return at = 0, true; },
                             [&at, lines](TablePoint &p) {
                                 if (at >= lines * Stations)
                                     return false;
                                 const int line = at / Stations, k = at % Stations;
                                 p.X = EastOf(k);
                                 p.Y = NorthOf(line, k);
                                 p.Texts = {std::to_string(1000 + line)};
                                 ++at;
                                 return true;
                             }};
    if (!table.WriteMapInfoPoints(t->tab, points))
        std::fprintf(stderr, "%s\n", table.WriteError.c_str());
    return *t;
}

// The main window's parts the link commands need, and the commands.
struct Links {
    QMainWindow window;
    QMenu section{QStringLiteral("Section")};
    QAction tabrix{QStringLiteral("Tabrix")}, grid{QStringLiteral("Grid")}, off{QStringLiteral("Off")},
        middle{QStringLiteral("Middle")}, move{QStringLiteral("Move")};
    PlanPrintPage page;
    std::string folder;
    int32_t east = 0, north = 0;
    std::string central = "1000";
    std::unique_ptr<LinkController> commands;

    explicit Links(const std::string &table)
    {
        window.resize(1200, 900);
        const LinkControls controls{
            &window, window.menuBar(), window.statusBar(), &section, &tabrix, &grid, &off, &middle, &move,
            &page};
        commands = std::make_unique<LinkController>(
            controls, LinkHostState{folder, east, north, [this] { return central; }, {}}, nullptr);
        page.EditPlanMapFile->setText(ToUi(table));
        page.LabeledEditCSVLeft->setText(QStringLiteral("0"));
        page.LabeledEditCSVTop->setText(QStringLiteral("0"));
        page.LabeledEditCSVWidth->setText(QStringLiteral("1200"));
        page.LabeledEditCSVHeight->setText(QStringLiteral("900"));
        commands->ButtonPrintPlanMapClick();
    }
    ~Links()
    {
        // The viewer is the window's child: gone with it, before the commands.
        commands->PlanViewerForm = nullptr;
    }
};

void BM_PlanViewerMarker(benchmark::State &state)
{
    QuietInteraction quiet;
    const int lines = static_cast<int>(state.range(0));
    Links links(Tables(lines).tab);
    TCSVMainForm &viewer = *links.commands->PlanViewer();
    viewer.Pages()->setCurrentWidget(viewer.Map());
    MapPanel &panel = *viewer.Map()->PanelMap();
    if (!panel.PictureShown() || !panel.isVisible()) {
        state.SkipWithError("the map is not shown");
        return;
    }
    // The panel painted as the screen would get it (the offscreen platform paints nothing by itself).
    QImage screen(panel.size(), QImage::Format_ARGB32_Premultiplied);
    int k = 0;
    for (auto _ : state) {
        const double east = EastOf(k % Stations), north = NorthOf((k / 7) % lines, k % Stations);
        if (!links.commands->MarkPositionInTableViewer(east, north)) {
            state.SkipWithError("no marker");
            break;
        }
        panel.render(&screen);
        k += 97;
    }
    state.counters["stations"] = lines * Stations;
}
BENCHMARK(BM_PlanViewerMarker)->Arg(4)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_PlanViewerRefilter(benchmark::State &state)
{
    QuietInteraction quiet;
    const int lines = static_cast<int>(state.range(0));
    Links links(Tables(lines).csv);
    int next = 0;
    for (auto _ : state) {
        links.central = std::to_string(1000 + (next += 37) % lines);
        if (!links.commands->ShowLineInTableViewer()) {
            state.SkipWithError("the viewer is not shown");
            break;
        }
    }
    state.counters["stations"] = lines * Stations;
}
BENCHMARK(BM_PlanViewerRefilter)->Arg(4)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
