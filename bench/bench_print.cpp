// The printed sheet with eight profile charts of 5,000 stations, a section picture of a 5,000-station,
// 30-layer line and a plan plot of 1.5 million points: the preview drawn at 1122 x 795 (budget: under
// 150 ms; a redraw with the preview live costs one of these more), and the sheet as a one-page PDF
// (under 1 s and 5 MB; the "bytes" counter). The size argument is the number of stations per chart;
// the plan plot has 300 times as many points.
// Then the main window on a generated project of 5,000-station lines with three sections shown and
// the multi-profile window open: "Save to PDF" of the central line, and "Save ALL PDF" per line
// (budget: at most 1.2 times the single one), once, as the lines are read for the first time.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/printchart.h"
#include "app/printcontroller.h"
#include "app/printsheet.h"
#include "app/reviewcontroller.h"
#include "bench/benchline.h"
#include "core/ui/chartlib.h"
#include "core/ui/colouredpoints.h"
#include "model/aeminterpdata.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct PrintScene {
    std::vector<std::unique_ptr<QCustomPlot>> charts;
    std::unique_ptr<QCustomPlot> plan;
    QImage section;
    PrintSources sources;
};

std::unique_ptr<QCustomPlot> ProfileChart(int stations, int seed)
{
    auto chart = std::make_unique<QCustomPlot>();
    chart->resize(1200, 200);
    // Three channels, as a profile panel shows them.
    for (int g = 0; g < 3; ++g) {
        QCPGraph *graph = chart->addGraph();
        QVector<double> keys(stations), values(stations);
        for (int i = 0; i < stations; ++i) {
            keys[i] = i * 10.0;
            values[i] = 100 + 50 * std::sin(i / 40.0 + seed + g) + (i * 7919 % 13);
        }
        graph->setData(keys, values, true);
        graph->setPen(QPen(QColor::fromHsv((seed * 40 + g * 90) % 360, 255, 200)));
    }
    chart->rescaleAxes();
    return chart;
}

// Plan points along 300 east-west lines, as a survey's plan table holds them, drawn as the table
// viewer's XY plot draws them: one plottable of coloured points.
std::unique_ptr<QCustomPlot> PlanChart(int points)
{
    auto chart = std::make_unique<QCustomPlot>();
    chart->resize(600, 600);
    std::vector<double> east(static_cast<size_t>(points)), north(static_cast<size_t>(points));
    std::vector<uint16_t> colour(static_cast<size_t>(points));
    const int perLine = std::max(points / 300, 1);
    for (int i = 0; i < points; ++i) {
        east[static_cast<size_t>(i)] = 500000 + (i % perLine) * 2.0;
        north[static_cast<size_t>(i)] = 7000000 + (i / perLine) * 200.0 + 5 * std::sin(i / 300.0);
        colour[static_cast<size_t>(i)] = static_cast<uint16_t>((i / perLine) % 2);
    }
    auto *plot = new ColouredPoints(chart->xAxis, chart->yAxis);
    plot->SetPointSize(3, 3);
    plot->SetPoints(std::move(east), std::move(north), std::move(colour),
                    {QColor(Qt::blue), QColor(Qt::red)});
    chart->rescaleAxes();
    return chart;
}

PrintScene &Scene(int stations, int planPoints)
{
    static std::unique_ptr<PrintScene> scene;
    static int made = -1;
    if (!scene || made != stations * 7 + planPoints) {
        scene = std::make_unique<PrintScene>();
        made = stations * 7 + planPoints;
        for (int i = 0; i < 8; ++i)
            scene->charts.push_back(ProfileChart(stations, i));
        scene->plan = PlanChart(planPoints);
        // The section picture as the line draws it: a column per station, a band per layer.
        scene->section = QImage(stations, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(scene->section.scanLine(y));
            for (int x = 0; x < stations; ++x)
                row[x] = QColor::fromHsv((y / 10 * 12 + x / 50) % 300, 255, 255).rgb();
        }
        PrintSources &s = scene->sources;
        for (size_t i = 0; i < 4; ++i) {
            QCustomPlot *grid = scene->charts[i].get();
            QCustomPlot *tem = scene->charts[i + 4].get();
            s.gridProfiles[i] = {true, [grid](QPainter &p, const QRect &r, double scale, int resolution) {
                                     PaintChart(grid, p, r, scale, resolution);
                                 }};
            s.temProfiles[i] = {true, [tem](QPainter &p, const QRect &r, double scale, int resolution) {
                                    PaintChart(tem, p, r, scale, resolution);
                                }};
        }
        s.section = &scene->section;
        s.fileEntry = "L1001.cdi";
        s.lineName = "1001";
        QCustomPlot *plan = scene->plan.get();
        s.plan = [plan] {
            PlanPlotView view;
            view.shown = true;
            view.kind = PlanPlotView::Kind::Chart;
            view.paint = [plan](QPainter &p, const QRect &r, double scale, int resolution) {
                PaintChart(plan, p, r, scale, resolution);
            };
            return view;
        };
    }
    return *scene;
}

PrintOptions BenchOptions()
{
    PrintOptions options;
    options.gridProfileHeight = "25";
    options.temProfileHeight = "50";
    options.modelHeight = "25";
    options.textBlock = {"Text Block Description"};
    options.titleTop = {"Company", "Location", "Description"};
    options.notes = {"Notes"};
    return options;
}

void BM_PrintPreview(benchmark::State &state)
{
    PrintScene &scene = Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 300);
    const PrintOptions options = BenchOptions();
    QImage preview(1122, 795, QImage::Format_RGB32);
    std::vector<std::string> log;
    for (auto _ : state) {
        log.clear();
        QPainter painter(&preview);
        ComposePrintPage(painter, 1122, 795, options, scene.sources, log);
    }
    state.counters["logLines"] = double(log.size());
}
BENCHMARK(BM_PrintPreview)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PrintPdf(benchmark::State &state)
{
    PrintScene &scene = Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 300);
    const PrintOptions options = BenchOptions();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&buffer);
            pdf.setResolution(72);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setPageOrientation(QPageLayout::Landscape);
            QPainter painter(&pdf);
            painter.setWindow(0, 0, 1470, 1039);
            std::vector<std::string> log;
            ComposePrintPage(painter, 1470, 1039, options, scene.sources, log);
        }
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PrintPdf)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The generated project, written on first use.
std::string ProjectFolder;

TMainForm &StartWindow(int lines)
{
    static int started = 0;
    if (started != lines) {
        DestroyApplicationForms();
        namespace fs = std::filesystem;
        const fs::path generator =
            fs::canonical("/proc/self/exe").parent_path().parent_path() / "make_project";
        if (!ProjectFolder.empty())
            fs::remove_all(ProjectFolder);
        ProjectFolder =
            (fs::temp_directory_path() / ("korvel_bench_print_" + std::to_string(getpid()))).string();
        QProcess::execute(ToUi(generator.string()),
                          {ToUi(ProjectFolder), QStringLiteral("--lines"), QString::number(lines),
                           QStringLiteral("--stations"), QStringLiteral("5000"), QStringLiteral("--layers"),
                           QStringLiteral("30"), QStringLiteral("--channels"), QStringLiteral("30")});
        CreateApplicationForms({ProjectFolder});
        MainForm->resize(1400, 900);
        MainForm->show();
        MainForm->Timer3Timer();
        MainForm->SectCount1Click(MainForm->SectCount3);
        MainForm->ReviewCommands->EMProfilePlots1Click();
        QApplication::processEvents();
        started = lines;
    }
    return *MainForm;
}

void BM_SaveLinePdf(benchmark::State &state)
{
    TMainForm &form = StartWindow(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!form.PrintCommands->SaveLinePdf(false).Done)
            state.SkipWithError("the PDF was not written");
}
BENCHMARK(BM_SaveLinePdf)->Arg(3)->Arg(11)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveAllPdfPerLine(benchmark::State &state)
{
    TMainForm &form = StartWindow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form.PrintCommands->ButtonSaveAllPDFClick();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds / form.Data->LineCount());
        if (form.PrintCommands->LastAllLinesReport.AnySkipped())
            state.SkipWithError(form.PrintCommands->LastAllLinesReport.Summary().c_str());
    }
}
BENCHMARK(BM_SaveAllPdfPerLine)
    ->Arg(3)
    ->Arg(11)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    UseBenchSettings();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyApplicationForms();
    std::error_code ec;
    if (!ProjectFolder.empty() && !std::getenv("KORVEL_KEEP"))
        std::filesystem::remove_all(ProjectFolder, ec);
    std::filesystem::remove_all(std::getenv("KORVEL_SETTINGS_DIR"), ec);
    return 0;
}
