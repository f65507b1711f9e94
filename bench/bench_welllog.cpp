// The table viewer's well-log tools on a large log, one whole process per measurement:
//   bench_welllog make <csv> <rows>     a log of 21 curves: depth in 0.1 m steps, slowness, density,
//                                       gamma and 17 more
//   bench_welllog save-las <csv> <las>  loaded, then written as a LAS file; prints "ms" of the write
//   bench_welllog columns <csv>         loaded, then the velocity, reflectance (5 m half width, so
//                                       windows of 50 rows), eU3O8 and log-resistivity steps; prints the
//                                       ms of each
// Budgets (1,000,000 rows): the LAS write at most half of pandas to_csv(sep=' ') of the same frame;
// each column, and the log-resistivity model, under 300 ms.

#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/welllog.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

int Make(const std::string &path, long rows)
{
    std::ofstream out(path, std::ios::binary);
    out << "DEPT,DT,RHOB,GR";
    for (int c = 0; c < 17; ++c)
        out << ",C" << c;
    out << "\n";
    std::mt19937 random(68);
    std::uniform_real_distribution<double> unit(0, 1);
    char line[512];
    for (long r = 0; r < rows; ++r) {
        int n = std::snprintf(line, sizeof line, "%.1f,%.2f,%.3f,%.1f", 10 + r * 0.1,
                              200 + 150 * unit(random), 2.0 + unit(random), 50 + 400 * unit(random));
        for (int c = 0; c < 17; ++c)
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ",%.4f", 100 * unit(random));
        line[n++] = '\n';
        out.write(line, n);
    }
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: bench_welllog make <csv> <rows> | save-las <csv> <las> | columns <csv>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string mode = argv[1], path = argv[2];
    if (mode == "make")
        return Make(path, argc > 3 ? std::atol(argv[3]) : 1000);
    FileGrid table(path);
    if (table.RowCount < 2) {
        std::fprintf(stderr, "no table in %s\n", path.c_str());
        return 1;
    }
    if (mode == "save-las" && argc > 3) {
        const auto start = std::chrono::steady_clock::now();
        std::string reason;
        if (!WriteLasFile(table, argv[3], reason)) {
            std::fprintf(stderr, "%s\n", reason.c_str());
            return 1;
        }
        std::printf("LAS file of %d rows x %d curves\nms %.3f\n", table.RowCount - 1, table.ColCount,
                    Ms(start));
        return 0;
    }
    if (mode == "columns") {
        auto start = std::chrono::steady_clock::now();
        const LogColumn velocity = VelocityColumn(table, 1, false);
        const double made = Ms(start);
        AppendColumn(table, velocity);
        std::printf("velocity ms %.3f (the values %.0f ms, appended %.0f ms)\n", Ms(start), made,
                    Ms(start) - made);
        start = std::chrono::steady_clock::now();
        int k = 0;
        AppendColumn(table, ReflectanceColumn(table, table.ColCount - 1, 2, 5.0, "5.0", &k));
        std::printf("reflectance (k = %d) ms %.3f\n", k, Ms(start));
        start = std::chrono::steady_clock::now();
        GammaTexts texts = DefaultGammaTexts();
        DeriveGammaFactors(texts);
        AppendColumn(table, GradeColumn(table, 3, texts));
        std::printf("eU3O8 ms %.3f\n", Ms(start));
        StringGrid grid;
        table.ToStringGrid(grid);
        start = std::chrono::steady_clock::now();
        const std::vector<std::string> lines = LogResistivityLines(grid);
        std::string reason;
        const std::string model = path + ".mod";
        const bool saved = SaveTextLines(lines, model, reason);
        std::printf("con to log res ms %.3f\n", Ms(start));
        std::filesystem::remove(model);
        return saved ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
