// Survey files to MapInfo tables, measured as whole processes beside GDAL's ogr2ogr
// (bench/maketab_vs_gdal.sh runs both):
//   bench_maketab --make DIR          survey.csv in DIR: 1,000,000 readings in 500 lines of 2,000
//                                     (Line, X, Y, Mag) and points.csv, the same points as X, Y, Link
//   bench_maketab --path CSV OUT.tab  the flight path, coloured by Mag
//   bench_maketab --points CSV OUT    one font point per reading with its line as the link text

#include "grids/maketab.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// lines: the survey's lines, of 2,000 readings each.
int Make(const std::string &dir, int lines)
{
    constexpr int Readings = 2000;
    std::ofstream survey(dir + "/survey.csv", std::ios::binary);
    std::ofstream points(dir + "/points.csv", std::ios::binary);
    survey << "Line,X,Y,Mag\n";
    points << "X,Y,Link\n";
    char row[128];
    for (int l = 0; l < lines; ++l)
        for (int r = 0; r < Readings; ++r) {
            const double x = 500000.0 + r * 12.5 + (r % 7) * 0.37, y = 7000000.0 + l * 200.0 + (r % 5) * 0.41;
            std::snprintf(row, sizeof row, "L%d,%.2f,%.2f,%.3f\n", 10000 + l * 10, x, y,
                          57000.0 + (r % 311) * 0.5);
            survey << row;
            std::snprintf(row, sizeof row, "%.2f,%.2f,L%d\n", x, y, 10000 + l * 10);
            points << row;
        }
    return survey.good() && points.good() ? 0 : 1;
}

int Run(const std::string &csv, const std::string &out, bool path)
{
    const auto start = Clock::now();
    MakeTab maker;
    maker.InputFile = csv;
    maker.OutputFile = out;
    maker.HeaderRow = 0;
    maker.XField = 1;
    maker.YField = 2;
    if (path) {
        maker.LineField = 0;
        maker.ColourField = 3;
    } else {
        maker.LinkField = 0;
    }
    maker.CoordSys = "CoordSys Earth Projection 8, 116, \"m\", 141, 0, 0.9996, 500000, 10000000";
    const bool ok = maker.Run();
    std::printf("%s in %.3f s\n", ok ? "written" : "FAILED",
                std::chrono::duration<double>(Clock::now() - start).count());
    if (!ok)
        std::fputs(maker.LogText().c_str(), stderr);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--make" && (argc == 3 || argc == 4))
        return Make(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 500);
    if ((mode == "--path" || mode == "--points") && argc == 4)
        return Run(argv[2], argv[3], mode == "--path");
    std::fprintf(stderr,
                 "usage: bench_maketab --make DIR [LINES] | --path CSV OUT.tab | --points CSV OUT.tab\n");
    return 2;
}
