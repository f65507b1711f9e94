// One export over all lines of a project, as the window runs it, with its phases timed apart: reading
// the lines, computing the rows and writing them. alllines_vs_cat.sh runs every command on 300 and
// 600 lines (budget: 600 at most 2.2 times 300), the long line models against cat of a file of the
// same size (write phase at most 2 times cat), the in-memory slices against the bytes they write
// (peak memory at most 1.2 times) and the models of SQLite lines against sqlite3 -csv of the same
// station rows (load phase at most 1.5 times).
//
//   bench_alllinesexports <command> <project folder> <lines> <output folder>
//   command: tau, slices-memory, slices-disk, models-long, models-wide, conductance, pcdiff
//   lines: how many lines to run; the project's lines are taken in name order, again from the first
//   when the project has fewer.

#include "model/alllinesexports.h"
#include "model/globalobject.h"
#include "platform/interaction.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::vector<std::string> ProjectLines(const std::string &folder, int count)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".cdi" || ext == ".sqlite")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> lines;
    for (int i = 0; i < count && !names.empty(); ++i)
        lines.push_back(names[static_cast<size_t>(i) % names.size()]);
    return lines;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_alllinesexports tau|slices-memory|slices-disk|models-long|models-wide|"
                         "conductance|pcdiff <project folder> <lines> <output folder>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return Usage();
    const std::string command = argv[1], project = argv[2], out = argv[4];
    const std::vector<std::string> lines = ProjectLines(project, std::atoi(argv[3]));
    if (lines.empty())
        return Usage();
    std::filesystem::create_directories(out);
    QuietInteraction quiet;
    SetUserInteraction(&quiet);
    ResetDisplaySettings();
    // The generator writes the flat layout with the program's default reading options.
    const SectionReadOptions read = ReadOptionsFrom(Globals);

    const auto start = std::chrono::steady_clock::now();
    ExportResult r;
    if (command == "tau") {
        TauExportOptions o;
        o.FromChannel = 3;
        o.ToChannel = 12;
        o.Range = TauLineRange(0, 0, static_cast<int>(lines.size()));
        o.Read = read;
        o.Settings = &Globals;
        r = ExportTimeConstants(project, lines, o, out + "/tau.csv");
    } else if (command == "slices-memory" || command == "slices-disk") {
        SliceOptions o;
        o.InMemory = command == "slices-memory";
        o.Folder = out;
        o.Read = read;
        o.Pick = PickOptionsFrom(Globals);
        r = ExportSlices(project, lines, o, SliceRange{200, 300, 10});
    } else if (command == "models-long" || command == "models-wide") {
        LineModelOptions o;
        o.Long = command == "models-long";
        o.Read = read;
        r = ExportLineModels(project, lines, o, out + "/models.csv");
    } else if (command == "conductance") {
        ConductanceOptions o;
        o.Read = read;
        r = ExportConductance(project, lines, o, out + "/conductance.csv");
    } else if (command == "pcdiff") {
        r = ExportPercentDiffs(project, lines, read, out + "/pcdiff.csv");
    } else {
        return Usage();
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::uintmax_t bytes = 0;
    for (const std::string &file : r.Files)
        bytes += std::filesystem::file_size(file);
    std::printf("%s %zu lines: load %.2f s, compute %.2f s, write %.2f s, total %.2f s; %lld rows, %.1f MB "
                "in %zu files, peak %.1f MB; %d lines done, %zu skipped, %zu errors\n",
                command.c_str(), lines.size(), total - r.Times.Compute - r.Times.Write, r.Times.Compute,
                r.Times.Write, total, static_cast<long long>(r.Lines.Rows), static_cast<double>(bytes) / 1e6,
                r.Files.size(), static_cast<double>(PeakKilobytes()) / 1e3, r.Lines.LinesDone,
                r.Lines.Skipped.size(), r.Errors.size());
    return r.Written() ? 0 : 1;
}
