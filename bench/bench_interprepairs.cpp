// "Correct Coordinates" over a whole project against reading the same lines alone (budget: 300 lines
// of 5,000 stations, each with a 5,000-node surface, at most 1.2 times the reading; 600 lines at most
// 2.2 times the reading of 300). The project comes from make_project (flat layout); "seed" writes
// each line's surface A with a node at every station and coordinates that are not the line's.
//
//   bench_interprepairs seed <project folder>
//   bench_interprepairs correct <project folder> [runs]   the command, as the window runs it
//   bench_interprepairs load <project folder> [runs]      the lines read alone, as the window loads them
//   bench_interprepairs model <project folder> [runs]     the lines read as the command reads them: the
//                                                         model without the decays beside it
//
// Each run prints its own time beside the process's.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/interprepairscontroller.h"
#include "model/aeminterpdata.h"
#include "model/alllines.h"
#include "model/globalobject.h"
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

// Says OK to the command's question; shows nothing.
class AnswerOk final : public QuietInteraction {
public:
    Answer Ask(const std::string &, const std::string &, Buttons, Answer) override { return Answer::Ok; }
};

std::vector<std::string> Lines(const TMainForm &form)
{
    std::vector<std::string> lines;
    for (const std::string &item : form.Data->ItemTexts())
        lines.push_back(form.Data->FullPath(item));
    return lines;
}

AllLinesOptions ReadEveryStation()
{
    AllLinesOptions options;
    options.Read = ReadOptionsFrom(Globals);
    options.EveryStation = true;
    return options;
}

// A node at every station of each line's surface A, 30 m down, at East and North 1, 2.
void Seed(TMainForm &form)
{
    RunAllLines(form.Data->ProjectFolder, Lines(form), ReadEveryStation(), [](const LineJob &job) {
        std::ofstream out(job.Path + "-interp1.csv", std::ios::binary);
        out << "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
               "Conductance\r\n";
        for (const modelStation &s : job.Section->Stations)
            out << job.LineName << "," << s.Station << "," << s.SurfaceRL - 30
                << ",1.0,2.0,0,1,0,-99999,30,1,0\r\n";
        return LineOutcome{};
    });
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode != "seed" && mode != "correct" && mode != "load" && mode != "model") {
        std::fprintf(stderr, "usage: bench_interprepairs seed|correct|load|model <project folder> [runs]\n");
        return 2;
    }
    const std::string folder = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    setenv("KORVEL_SETTINGS_DIR", (fs::temp_directory_path() / "korvel_bench_repairs_settings").c_str(), 1);
    AnswerOk answers;
    SetUserInteraction(&answers);
    CreateApplicationForms({folder});
    TMainForm &form = *MainForm;
    form.FormShow();
    if (mode == "seed") {
        Seed(form);
        DestroyApplicationForms();
        return 0;
    }
    InterpLayer.Current = 0;
    double best = 1e30;
    AllLinesReport report;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (mode == "correct") {
            form.InterpRepairCommands->CorrectCoordinates1Click();
        } else {
            AllLinesOptions options = ReadEveryStation();
            options.Read.Decays = mode == "load";
            report = RunAllLines(form.Data->ProjectFolder, Lines(form), options, [](const LineJob &job) {
                return LineOutcome{true, {}, std::int64_t(job.Section->Stations.size()), {}};
            });
        }
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%s, %d lines: best %.3f s of %d runs%s\n",
                mode == "correct" ? "Correct Coordinates"
                : mode == "load"  ? "lines read alone"
                                  : "models read alone",
                form.Data->LineCount(), best, runs,
                mode != "correct" ? (", " + std::to_string(report.Rows) + " stations").c_str() : "");
    DestroyApplicationForms();
    return 0;
}
