// One annotation moved with the mouse in a project of 300 lines holding 50 annotations each, the
// annotation editor open and the plan map shown (the project's groups drawn into a 1200 x 900
// picture): from the button's release to the line's annotation file and the combined
// "_Annotation.csv" written and the plan drawn again (budget: under 30 ms). The press and the move are
// not timed. For comparison the same run times the groups read again from all 300 files, which an
// edit no longer does. The project comes from the generator built beside the benchmarks.

#include "app/aemannotation.h"
#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/sectionimage.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int Lines = 300;
constexpr int Stations = 200;
constexpr int PerLine = 50;

fs::path Folder()
{
    static const fs::path folder =
        fs::temp_directory_path() / ("korvel_bench_annot_" + std::to_string(getpid()));
    return folder;
}

void MakeProject()
{
    if (fs::exists(Folder()))
        return;
    const fs::path generator = fs::canonical("/proc/self/exe").parent_path().parent_path() / "make_project";
    const int status = QProcess::execute(
        ToUi(generator.string()),
        {ToUi(Folder().string()), QStringLiteral("--lines"), QString::number(Lines),
         QStringLiteral("--stations"), QString::number(Stations), QStringLiteral("--layers"),
         QStringLiteral("10"), QStringLiteral("--channels"), QStringLiteral("5")});
    if (status != 0) {
        std::fprintf(stderr, "could not run %s\n", generator.string().c_str());
        std::exit(1);
    }
}

struct Window {
    Window()
    {
        setenv("KORVEL_SETTINGS_DIR", (Folder() / "settings").c_str(), 1);
        SetUserInteraction(&quiet);
        MakeProject();
        CreateApplicationForms({Folder().string()});
        MainForm->resize(1400, 1000);
        MainForm->show();
        MainForm->Timer3Timer();
        // Every line's annotation file: 50 annotations of five groups, read with the line's positions.
        for (int l = 0; l < MainForm->Data->LineCount(); ++l) {
            auto set = MainForm->MakeLineDataSet(l);
            if (!set)
                continue;
            const ModelSection &s = *set->Section();
            AnnotLine a(s.LineName);
            for (int k = 0; k < PerLine && k * 4 < static_cast<int>(s.Stations.size()); ++k) {
                const modelStation &st = s.Stations[static_cast<size_t>(k) * 4];
                a.Add("", st.Station, static_cast<int32_t>(st.SurfaceRL) - 40, st.East, st.North, false,
                      static_cast<uint8_t>(k % 4), 60, 0, static_cast<int16_t>(k % 5), 100, 50, 100, 1, 1, 0,
                      0x0000FF, "annotation " + std::to_string(k));
            }
            a.SaveCSV(s.FilePath + std::string(AnnotationFileSuffix));
        }
        for (int l : MainForm->View.Lines())
            MainForm->Data->LoadAnnotations(l);
        MainForm->AnnotationsCollected = false;
        MainForm->RedrawView();
        MainForm->ToggleAnnotationEditor();
        line = MainForm->View.CentralLine();
        ds = MainForm->Data->GetDataSet(line);
        image = MainForm->SectionImageOf(line);
        for (const auto &[key, members] : MainForm->Annotations->annotMapList)
            for (const annot *a : members) {
                extents[0].Add(a->East);
                extents[1].Add(a->North);
            }
    }
    ~Window()
    {
        DestroyApplicationForms();
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    // The pixel of the k-th annotation of the central line.
    QPoint AnnotationAt(int k) const
    {
        const ModelSection &s = *ds->Section();
        auto it = ds->Annotations->annotations.begin();
        std::advance(it, k % static_cast<int>(ds->Annotations->annotations.size()));
        return {s.StationToX(it->first), static_cast<int>(s.RLToY(static_cast<float>(it->second->RL)))};
    }
    void DrawPlan()
    {
        plan.fill(Qt::white);
        QPainter painter(&plan);
        MainForm->Annotations->DrawOnPlan(painter, extents, plan.width(), plan.height());
    }

    QuietInteraction quiet;
    int line = -1;
    AEMDataSet *ds = nullptr;
    SectionImage *image = nullptr;
    MinMaxMap extents;
    QImage plan{1200, 900, QImage::Format_RGB32};
};

std::unique_ptr<Window> TheOpenWindow;
Window &TheWindow()
{
    if (!TheOpenWindow)
        TheOpenWindow = std::make_unique<Window>();
    return *TheOpenWindow;
}

void Report(benchmark::State &state)
{
    state.counters["lines"] = MainForm->Data->LineCount();
    state.counters["grouped"] = MainForm->Annotations->MemberCount();
    state.counters["combined_bytes"] =
        static_cast<double>(fs::file_size(MainForm->Data->FullPath("_Annotation.csv")));
}

void BM_ReleaseToFilesAndPlan(benchmark::State &state)
{
    Window &w = TheWindow();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Down or up by eight pixels at its own station, so it never meets its neighbours.
        const QPoint p = w.AnnotationAt(k);
        const QPoint to = p + QPoint(0, k % 2 == 0 ? 8 : -8);
        MainForm->ImageSectionMouseDown(w.image, Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        MainForm->ImageSectionMouseMove(w.image, Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        state.ResumeTiming();
        MainForm->ImageSectionMouseUp(w.image, Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        w.DrawPlan();
        ++k;
    }
    Report(state);
}
BENCHMARK(BM_ReleaseToFilesAndPlan)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PlanRedrawOnly(benchmark::State &state)
{
    Window &w = TheWindow();
    for (auto _ : state)
        w.DrawPlan();
    Report(state);
}
BENCHMARK(BM_PlanRedrawOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The reference: the groups read again from every line's file.
void BM_GroupsReadFromAllFiles(benchmark::State &state)
{
    TheWindow();
    for (auto _ : state) {
        MainForm->AnnotationsCollected = false;
        MainForm->CollectAnnotations();
    }
    Report(state);
}
BENCHMARK(BM_GroupsReadFromAllFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TheOpenWindow.reset();
    benchmark::Shutdown();
    return 0;
}
