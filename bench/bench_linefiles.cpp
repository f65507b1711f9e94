// The slice combiner and the limited model export as whole processes, for timing from outside side by
// side with coreutils (bench/linefiles_vs_coreutils.sh):
//
//   bench_linefiles make-slices <folder> <lines> <stations>   eleven slice files RL_Slice_0070..0170.csv
//   bench_linefiles combine <folder> <output>                  keys Line and Station, data Resistivity
//   bench_linefiles link-lines <folder> <line.cdi> <count>     count lines that are all the one line, each
//                                                              with surface A 60 m below its ground
//   bench_linefiles limited <folder>                           the limited export of every line there
//   bench_linefiles write <folder> <count>                     its write phase: one line's rows, formatted
//                                                              once, written count times into Partial
//
// Budgets: combining 1.5 M records of eleven files at most twice `paste -d,` piped through `cut`, 3 M
// at most 2.2 times 1.5 M, peak memory under 64 MB; the limited export of 600 lines at most 2.2 times
// 300, its write phase at most twice `cat` of the same bytes.

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/limitedexport.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "tables/slicecombine.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int SliceFirst = 70, SliceLast = 170, SliceStep = 10;

std::string SliceName(int value)
{
    char name[64];
    std::snprintf(name, sizeof name, "RL_Slice_%04d.csv", value);
    return name;
}

// Rows as the slice export writes them: one per station of every line.
int MakeSlices(const std::string &folder, int lines, int stations)
{
    fs::create_directories(folder);
    for (int value = SliceFirst; value <= SliceLast; value += SliceStep) {
        std::ofstream out(fs::path(folder) / SliceName(value), std::ios::binary);
        out << "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
               "Conductance\r\n";
        std::string rows;
        char row[256];
        for (int line = 0; line < lines; ++line) {
            for (int s = 0; s < stations; ++s) {
                const double res = 1.0 + ((line * 7919 + s * 104729 + value) % 100000) / 10.0;
                std::snprintf(row, sizeof row, "%d,%d,%.2f,%.1f,%.1f,0,0,2,%.3f,%.2f,%d,%.2f\r\n",
                              1000 + 10 * line, 1000 + s, static_cast<double>(value), 500000.0 + 20.0 * s,
                              7000000.0 + 200.0 * line, res, 300.0 - value, 1 + s % 30, 0.01 * (s % 997));
                rows += row;
            }
            out << rows;
            rows.clear();
        }
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}

int Combine(const std::string &folder, const std::string &output)
{
    CombineRequest request;
    request.Folder = folder;
    std::vector<std::string> names;
    for (int value = SliceFirst; value <= SliceLast; value += SliceStep)
        names.push_back(SliceName(value));
    request.Entries = CombineOrder(names, 5);
    request.KeyFields = {0, 1};
    request.KeyNames = {"Line", "Station"};
    request.DataField = 8;
    request.Output = output;
    const CombineResult result = CombineSliceFiles(request);
    std::printf("%s: %lld records of %d files\n", result.Message.c_str(),
                static_cast<long long>(result.Records), result.Files);
    return result.Ok ? 0 : 1;
}

bool LoadLine(const std::string &path, AEMDataSet &set)
{
    set.FilePath = path;
    ModelSection *section = set.Section();
    section->FilePath = path;
    section->Loaded = false;
    return set.Load(section, false, false, ReadOptionsFrom(Globals));
}

int LinkLines(const std::string &folder, const std::string &line, int count)
{
    AEMDataSet set(false);
    if (!LoadLine(line, set)) {
        std::fprintf(stderr, "cannot read %s\n", line.c_str());
        return 1;
    }
    std::string surface = "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
                          "Conductance\r\n";
    for (const modelStation &s : set.Section()->Stations)
        surface += "1000," + std::to_string(s.Station) + "," + std::to_string(s.SurfaceRL - 60) +
                   ",0,0,0,1,0,0,0,0,0\r\n";
    fs::create_directories(folder);
    const fs::path surfaceFile = fs::absolute(fs::path(folder) / "surface.csv");
    std::ofstream(surfaceFile, std::ios::binary) << surface;
    const fs::path source = fs::absolute(line);
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "L%04d", i);
        for (const char *ext : {".cdi", ".tem", ".chn"}) {
            const fs::path target = fs::path(source).replace_extension(ext);
            if (fs::exists(target))
                fs::create_symlink(target, fs::path(folder) / (std::string(name) + ext));
        }
        fs::create_symlink(surfaceFile, fs::path(folder) / (std::string(name) + ".cdi-interp1.csv"));
    }
    return 0;
}

std::vector<std::string> Lines(const std::string &folder)
{
    std::vector<std::string> lines;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".cdi")
            lines.push_back(entry.path().filename().string());
    std::sort(lines.begin(), lines.end());
    return lines;
}

int Limited(const std::string &folder)
{
    LimitedExportOptions options;
    options.Top = 0;
    options.Read = ReadOptionsFrom(Globals);
    const auto start = std::chrono::steady_clock::now();
    const LimitedExportRun run = ExportLimitedAllLines(folder, Lines(folder), options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s in %.2f s%s\n", run.Report.Summary().c_str(), seconds, run.Error.c_str());
    return run.Error.empty() && !run.Report.AnySkipped() ? 0 : 1;
}

// The write phase alone: one line's limited rows formatted once, then written count times the way
// every line's file is written (beside the target, renamed over it).
int Write(const std::string &folder, int count)
{
    const std::vector<std::string> lines = Lines(folder);
    if (lines.empty())
        return 1;
    AEMDataSet set(false);
    const std::string first = (fs::path(folder) / lines.front()).string();
    if (!LoadLine(first, set))
        return 1;
    InterpLine top;
    if (!top.LoadCSV(first + "-interp1.csv", set.Section(), true))
        return 1;
    const fs::path partial = fs::path(folder) / "Partial";
    fs::create_directories(partial);
    const std::string sample = (partial / "sample").string();
    if (!set.Section()->ExportLimited(sample, &top, nullptr, false))
        return 1;
    std::ifstream in(sample, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(sample);
    DeferredFlush flush; // as the export writes its files
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "L%04d", i);
        std::string reason;
        if (!SaveWholeFile((partial / name).string(), {bytes}, reason)) {
            std::fprintf(stderr, "%s\n", reason.c_str());
            return 1;
        }
    }
    std::string reason;
    if (!flush.Finish(reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QuietInteraction quiet;
    SetUserInteraction(&quiet);
    Globals.CDISettings.Style = 0; // the generator's one row per station and layer
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 4 && a[0] == "make-slices")
        return MakeSlices(a[1], std::atoi(a[2].c_str()), std::atoi(a[3].c_str()));
    if (a.size() == 3 && a[0] == "combine")
        return Combine(a[1], a[2]);
    if (a.size() == 4 && a[0] == "link-lines")
        return LinkLines(a[1], a[2], std::atoi(a[3].c_str()));
    if (a.size() == 2 && a[0] == "limited")
        return Limited(a[1]);
    if (a.size() == 3 && a[0] == "write")
        return Write(a[1], std::atoi(a[2].c_str()));
    std::fprintf(stderr, "usage: see the head of bench/bench_linefiles.cpp\n");
    return 2;
}
