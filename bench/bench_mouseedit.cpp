// One mouse edit on the central line with eleven lines displayed, each line of 5,000 stations with a
// user node on every tenth: from the button's release (a node dragged a few pixels) to the surface
// file written and the picture redrawn (budget: under 30 ms), also with "Auto Interpolate" ticked. The
// press and the move before it are not timed; the whole gesture is timed on its own as well. The
// project comes from the generator built beside the benchmarks.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/linetoolbar.h"
#include "app/sectionimage.h"
#include "model/aeminterpdata.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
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

constexpr int Lines = 11;
constexpr int Nodes = 5000;

fs::path Folder()
{
    static const fs::path folder =
        fs::temp_directory_path() / ("korvel_bench_mouse_" + std::to_string(getpid()));
    return folder;
}

// Eleven lines of 5,000 stations.
void MakeProject()
{
    if (fs::exists(Folder()))
        return;
    const fs::path generator = fs::canonical("/proc/self/exe").parent_path().parent_path() / "make_project";
    const int status =
        QProcess::execute(ToUi(generator.string()),
                          {ToUi(Folder().string()), QStringLiteral("--lines"), QString::number(Lines),
                           QStringLiteral("--stations"), QString::number(Nodes), QStringLiteral("--layers"),
                           QStringLiteral("30"), QStringLiteral("--channels"), QStringLiteral("10")});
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
        for (QAction *item : MainForm->SectCountItems)
            if (item->property("Tag").toInt() == Lines)
                MainForm->SectCount1Click(item);
        MainForm->ToolBar1->SetCurrentLine(Lines / 2);
        MainForm->FilesComboBoxChange();
        // Every displayed line gets a first surface of a user node at every tenth station.
        for (int l : MainForm->View.Lines()) {
            AEMDataSet *d = MainForm->Data->GetDataSet(l);
            if (!d)
                continue;
            const ModelStations &st = d->Section()->Stations;
            for (size_t k = 0; k < st.size(); k += 10)
                d->Interp->AddNode("", st[k].Station, st[k].SurfaceRL - 60, st[k].East, st[k].North, 0, 0, 1,
                                   0, 100, 60, 2, 0);
            d->Interp->Save();
        }
        MainForm->RedrawView();
        line = MainForm->View.CentralLine();
        ds = MainForm->Data->GetDataSet(line);
        image = MainForm->SectionImageOf(line);
    }
    ~Window()
    {
        DestroyApplicationForms();
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    // The pixel of a user node of the central line.
    QPoint NodeAt(int k) const
    {
        const ModelSection &s = *ds->Section();
        const modelStation &st = s.Stations[static_cast<size_t>(k) * 10 % s.Stations.size()];
        return {s.StationToX(st.Station), static_cast<int>(s.RLToY(st.SurfaceRL - 60))};
    }
    void Press(QPoint p)
    {
        MainForm->ImageSectionMouseDown(image, Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }
    void Drag(QPoint p)
    {
        MainForm->ImageSectionMouseMove(image, Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }
    void Release(QPoint p)
    {
        MainForm->ImageSectionMouseUp(image, Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }

    QuietInteraction quiet;
    int line = -1;
    AEMDataSet *ds = nullptr;
    SectionImage *image = nullptr;
};

// Made by the first benchmark, and closed before the application ends (the shared main would
// leave it to static destruction, after the application).
std::unique_ptr<Window> TheOpenWindow;
Window &TheWindow()
{
    if (!TheOpenWindow)
        TheOpenWindow = std::make_unique<Window>();
    return *TheOpenWindow;
}

void ReportSurface(benchmark::State &state, const Window &w)
{
    state.counters["nodes"] = w.ds->Interp->CountNodes();
    state.counters["displayed"] = static_cast<double>(MainForm->View.Lines().size());
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(w.ds->Interp->FileName));
}

void BM_ReleaseToFileAndPicture(benchmark::State &state)
{
    Window &w = TheWindow();
    int k = 100;
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint p = w.NodeAt(k += 37);
        w.Press(p);
        w.Drag(p + QPoint(0, 3));
        state.ResumeTiming();
        w.Release(p + QPoint(0, 3));
    }
    ReportSurface(state, w);
}
BENCHMARK(BM_ReleaseToFileAndPicture)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_WholeGesture(benchmark::State &state)
{
    Window &w = TheWindow();
    int k = 200;
    for (auto _ : state) {
        const QPoint p = w.NodeAt(k += 41);
        w.Press(p);
        w.Drag(p + QPoint(0, 3));
        w.Release(p + QPoint(0, 3));
    }
    ReportSurface(state, w);
}
BENCHMARK(BM_WholeGesture)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same release with "Auto Interpolate" ticked: the surface of the released line (a user node every
// tenth station) is interpolated again before it is saved and drawn.
void BM_ReleaseWithAutoInterpolate(benchmark::State &state)
{
    Window &w = TheWindow();
    MainForm->AutoInterpolate1->setChecked(true);
    int k = 300;
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint p = w.NodeAt(k += 43);
        w.Press(p);
        w.Drag(p + QPoint(0, 3));
        state.ResumeTiming();
        w.Release(p + QPoint(0, 3));
    }
    ReportSurface(state, w);
    MainForm->AutoInterpolate1->setChecked(false);
}
BENCHMARK(BM_ReleaseWithAutoInterpolate)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
