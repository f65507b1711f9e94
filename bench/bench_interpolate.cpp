// "Interpolate All Lines" over a whole project: every line's current-surface file read, reverted,
// interpolated along the line's model and written (budget: 300 lines of 5,000 stations under 3 s on
// one core). Each line's surface starts as two user nodes at its ends, so every station between them
// receives a node.
//
//   bench_interpolate <project folder> [memory|disk] [runs]
//
// memory: every line is read into the window first ("Load All Files Into Memory"), so the command
// times the surfaces alone; disk: the lines are not in memory and the command reads each line's data
// file as well. The project comes from make_project; its surface files are written here.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/interpolationcontroller.h"
#include "model/aeminterpdata.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"

#include <QApplication>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Two user nodes at the two ends of every line's current surface.
void SeedSurfaces(TMainForm &form)
{
    for (int i = 0; i < form.Data->LineCount(); ++i) {
        const auto line = form.InterpolationCommands->MakeLineDataSet(i);
        const ModelStations &st = line->Section()->Stations;
        if (st.size() < 2)
            continue;
        std::ofstream out(line->Section()->FilePath + "-interp1.csv", std::ios::binary);
        out << "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
               "Conductance\r\n";
        for (const modelStation *s : {&st.front(), &st.back()})
            out << line->LineName << "," << s->Station << "," << s->SurfaceRL - 60 << "," << s->East << ","
                << s->North << ",0,1,0,-99999,60,1,0\r\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_interpolate <project folder> [memory|disk] [runs]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool inMemory = argc > 2 && std::string(argv[2]) == "memory";
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    setenv("KORVEL_SETTINGS_DIR", (fs::temp_directory_path() / "korvel_bench_interp_settings").c_str(), 1);
    QuietInteraction quiet;
    SetUserInteraction(&quiet);
    CreateApplicationForms({folder});
    TMainForm &form = *MainForm;
    form.FormShow();
    if (inMemory)
        form.LoadAllFilesIntomemory1Click();
    double best = 1e30, total = 0;
    for (int run = 0; run < runs; ++run) {
        SeedSurfaces(form);
        if (inMemory)
            for (int i = 0; i < form.Data->LineCount(); ++i)
                form.Data->LoadInterpretation(i, false);
        const auto start = std::chrono::steady_clock::now();
        form.InterpolationCommands->InterpolateAllLines1Click();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    uintmax_t bytes = 0, files = 0;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().string().ends_with("-interp1.csv")) {
            bytes += entry.file_size();
            ++files;
        }
    int nodes = 0;
    if (const AEMDataSet *ds = form.Data->GetDataSet(form.View.CentralLine()))
        nodes = ds->Interp->CountNodes();
    std::printf(
        "Interpolate All Lines (%s), %d lines: best %.3f s, mean %.3f s over %d runs; %ju surface files "
        "of %.1f MB; %d nodes on the central line\n",
        inMemory ? "lines in memory" : "lines read from disk", form.Data->LineCount(), best, total / runs,
        runs, files, static_cast<double>(bytes) / 1e6, nodes);
    DestroyApplicationForms();
    return 0;
}
