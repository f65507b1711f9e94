// MapInfo tables, measured as whole processes beside GDAL's tools (bench/mapinfo_vs_gdal.sh runs both):
//   bench_mapinfo --make DIR          lines.tab (1,000 polylines of 1,000 vertices, by our writer) and
//                                     points.csv (1,000,000 points) in DIR
//   bench_mapinfo --read FILE.tab     the table into a layer with one row per vertex, the rows made (as
//                                     a table view makes them); prints the time and the memory the
//                                     layer holds per vertex
//   bench_mapinfo --points CSV OUT    the CSV's points as a font-point table
//   bench_mapinfo --draw FILE.tab [N] the table read, then drawn N times (11 unless given) into
//                                     1600 x 1000 pixels; prints the fastest and the middle redraw. With
//                                     N = 1 the process does what gdal_rasterize does: read and draw once

#include "core/largepages.h"
#include "tables/linereader.h"
#include "tables/mapinfotab.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Resident bytes of this process.
long long Resident()
{
    malloc_trim(0);
    long long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// lines: the lines of the table, each of 1,000 vertices; a thousand points per line in the CSV.
int Make(const std::string &dir, int lines)
{
    constexpr int Vertices = 1000;
    const int points = 1000 * lines;
    MITAB table;
    table.CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
    table.Fields = {FieldType::Named("Line", 1, 12), FieldType::Named("Length_km", 5, 0)};
    for (int l = 0; l < lines; ++l) {
        auto p = std::make_unique<POLYGON>();
        for (int v = 0; v < Vertices; ++v)
            p->AddPoint(500000.0 + v * 12.5 + l * 0.001, 7000000.0 + l * 200.0 + (v % 7) * 0.37);
        p->texts = {"L" + std::to_string(10000 + l * 10), std::to_string(p->Length() / 1000)};
        p->penColour = 0x0000FF;
        table.Features.push_back(std::move(p));
    }
    if (!table.WriteMapInfoTab(dir + "/lines.tab"))
        return 1;
    std::ofstream csv(dir + "/points.csv", std::ios::binary);
    csv << "X,Y,Name\n";
    char row[96];
    for (int i = 0; i < points; ++i) {
        std::snprintf(row, sizeof row, "%.3f,%.3f,P%d\n", 500000.0 + (i % 1000) * 10.0 + 0.125,
                      7000000.0 + (i / 1000) * 10.0 + 0.25, i);
        csv << row;
    }
    return csv.good() ? 0 : 1;
}

int Read(const std::string &file)
{
    const long long before = Resident();
    const auto start = Clock::now();
    TabGrid layer(file, true, false, false, false, false, false);
    const double features = Seconds(start);
    // The rows are made when first used; a table view would use them at once.
    const bool rows = !layer.CellView(0, layer.RowCount - 1).empty();
    const double seconds = Seconds(start);
    const long long after = Resident();
    const long long vertices = layer.RowCount - 1;
    std::printf("read %lld vertices, %zu features in %.3f s (features %.3f s, rows %.3f s); %.1f bytes per "
                "vertex held\n",
                vertices, layer.Features.size(), seconds, features, seconds - features,
                vertices > 0 ? double(after - before) / double(vertices) : 0.0);
    return layer.Vector && rows ? 0 : 1;
}

// The CSV's rows "x,y,name" streamed into the writer, read twice as the program's point tables are.
int Points(const std::string &csvFile, const std::string &out)
{
    const auto start = Clock::now();
    MITAB tab;
    tab.CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
    tab.Fields = {FieldType::Named("Name", 1, 12)};
    LineReader lines;
    size_t count = 0;
    const PointStream rows{[&] {
                               std::string_view title;
                               count = 0;
                               return lines.Open(csvFile) && lines.Next(title);
                           },
                           [&](TablePoint &point) {
                               std::string_view line;
                               while (lines.Next(line)) {
                                   const size_t a = line.find(','), b = line.find(',', a + 1);
                                   if (b == std::string_view::npos)
                                       continue;
                                   std::from_chars(line.data(), line.data() + a, point.X);
                                   std::from_chars(line.data() + a + 1, line.data() + b, point.Y);
                                   point.Texts.resize(1);
                                   point.Texts[0].assign(line.substr(b + 1));
                                   ++count;
                                   return true;
                               }
                               return false;
                           }};
    const bool ok = tab.WriteMapInfoPoints(out, rows);
    std::printf("%zu points read and written in %.3f s\n", count, Seconds(start));
    return ok ? 0 : 1;
}

int Draw(const std::string &file, int redraws)
{
    const auto start = Clock::now();
    TabGrid layer(file, true, false, false, false, false, false);
    const double read = Seconds(start);
    // The canvas as the grid window makes the one it draws its map layers on.
    QImage image = LargePagePicture(QSize(1600, 1000));
    std::vector<double> times;
    for (int i = 0; i < std::max(redraws, 1); ++i) {
        const auto drawing = Clock::now();
        if (!layer.DrawTab(&image))
            return 1;
        times.push_back(Seconds(drawing) * 1000);
    }
    std::sort(times.begin(), times.end());
    std::printf("read in %.1f ms; redraw of %d vertices into 1600 x 1000: fastest %.1f ms, middle %.1f ms\n",
                read * 1000, layer.RowCount - 1, times.front(), times[times.size() / 2]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--make" && (argc == 3 || argc == 4))
        return Make(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 1000);
    if (mode == "--read" && argc == 3)
        return Read(argv[2]);
    if (mode == "--draw" && (argc == 3 || argc == 4))
        return Draw(argv[2], argc == 4 ? std::atoi(argv[3]) : 11);
    if (mode == "--points" && argc == 4)
        return Points(argv[2], argv[3]);
    std::fprintf(stderr, "usage: bench_mapinfo --make DIR [LINES] | --read FILE.tab | --points CSV OUT.tab | "
                         "--draw FILE.tab [N]\n");
    return 2;
}
