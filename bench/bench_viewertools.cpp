// The table viewer's mesh, compositing and workspace tools, one whole process per measurement so that
// each can stand beside a plain shell tool doing the same amount of file work:
//   bench_viewertools make-mesh <folder> <n> <nz>   an n x n x nz mesh with topography and RL grids
//   bench_viewertools bounds <folder>               its bounds file; prints the ms of the step
//   bench_viewertools make-holes <csv> <rows>       a downhole table (hole, from, to, lithology)
//   bench_viewertools composite <csv>               loaded, then composited; prints the ms of the step
//   bench_viewertools make-workspace <folder> <n>   a workspace of n table references over a tree
//   bench_viewertools workspace <folder>            loaded, checked and fixed; prints the ms of the step
// Budgets: a 300 x 300 x 60 bounds file under 2 s, 1,000,000 rows composited under 300 ms, 2,000
// references checked under 1 s.

#include "model/meshtools.h"
#include "platform/interaction.h"
#include "tables/compositing.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/workspacecheck.h"
#include "tests/support/geosoftgrid.h"

#include <QCoreApplication>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

int MakeMesh(const fs::path &folder, int n, int nz)
{
    fs::create_directories(folder);
    std::ofstream mesh(folder / "mesh.msh");
    // Padding cells about a core of 25 m cells, thicknesses growing with depth.
    const int core = std::max(n - 10, 1);
    mesh << n << " " << n << " " << nz << "\n500000 7000000 400\n";
    for (int axis = 0; axis < 2; ++axis)
        mesh << "200 100 50 50 25 " << core << "*25 "
             << (n - core - 5 > 0 ? std::to_string(n - core - 5) + "*100" : "") << "\n";
    for (int k = 0; k < nz; ++k)
        mesh << 5 + k / 4 << (k + 1 < nz ? " " : "\n");
    mesh.close();
    const int cells = n + 20;
    const bool ok =
        WriteGeosoftGrid((folder / "topo.grd").string(), cells, cells, 500000, 7000000, 50,
                         [](int c, int r) { return 380.0f + static_cast<float>((c * 7 + r * 3) % 40); }) &&
        WriteGeosoftGrid((folder / "rl.grd").string(), cells, cells, 500000, 7000000, 50,
                         [](int c, int r) { return 250.0f - static_cast<float>((c + r) % 90); });
    return ok ? 0 : 1;
}

int Bounds(const fs::path &folder)
{
    const auto start = std::chrono::steady_clock::now();
    const MeshBoundsOutcome out = CreateMeshBounds(
        {(folder / "mesh.msh").string(), (folder / "topo.grd").string(), (folder / "rl.grd").string(),
         " -2.70000E-01 -1.70000E-01", " -1.0 1.0", "200", "120"},
        (folder / "mesh_bounds.bnd").string());
    if (!out.written) {
        std::fprintf(stderr, "bounds not written: %s\n", out.error.c_str());
        return 1;
    }
    std::printf("bounds %.0f ms, %lld lines\n", Ms(start), static_cast<long long>(out.lines));
    return 0;
}

int MakeHoles(const std::string &csv, int rows)
{
    std::ofstream out(csv);
    out << "Hole,From,To,Lith,Au\n";
    std::mt19937 random(20261215);
    const char *liths[] = {"CLAY", "SAND", "Clay", "GRAVEL", "BASALT"};
    int hole = 0, lith = 0;
    double depth = 0;
    for (int r = 0; r < rows; ++r) {
        if (random() % 400 == 0) {
            ++hole;
            depth = 0;
        }
        if (random() % 8 == 0)
            lith = static_cast<int>(random() % 5);
        out << "DH" << hole << "," << depth << "," << depth + 0.5 << "," << liths[lith] << ","
            << random() % 1000 << "\n";
        depth += 0.5;
    }
    return 0;
}

int Composite(const std::string &csv)
{
    FileGrid table(csv);
    StringGrid data, result;
    table.ToStringGrid(data);
    // The rows are split when first read: the grid on screen has done that before "Go" is pressed.
    const std::string last = data.Cell(0, data.RowCount() - 1);
    const auto start = std::chrono::steady_clock::now();
    int64_t intervals = 0;
    if (!CompositeIntervals(data, 1, {0, 1, 3, false, true}, result, intervals))
        return 1;
    std::printf("composite %.0f ms, %d rows (the last of hole %s), %lld intervals\n", Ms(start),
                data.RowCount() - 1, last.c_str(), static_cast<long long>(intervals));
    return 0;
}

int MakeWorkspace(const fs::path &folder, int n)
{
    fs::create_directories(folder / "ws");
    std::ofstream wor(folder / "ws/big.wor", std::ios::binary);
    wor << "!Workspace\r\n!Version 600\r\n!Charset WindowsLatin1\r\n";
    for (int i = 0; i < n; ++i) {
        const std::string sub = "area" + std::to_string(i % 40);
        const std::string name = "table" + std::to_string(i);
        // A quarter found as written, a quarter under the workspace's folder, a quarter through the
        // pairs, a quarter nowhere.
        switch (i % 4) {
        case 0:
            fs::create_directories(folder / "gis" / sub);
            std::ofstream(folder / "gis" / sub / (name + ".tab")) << "x";
            wor << "Open Table \"" << (folder / "gis" / sub / (name + ".tab")).string() << "\" As t" << i
                << "\r\n";
            break;
        case 1:
            fs::create_directories(folder / "ws" / sub);
            std::ofstream(folder / "ws" / sub / (name + ".TAB")) << "x";
            wor << "Open Table \"" << sub << "\\" << name << "\" As t" << i << "\r\n";
            break;
        case 2:
            fs::create_directories(folder / "mnt" / sub);
            std::ofstream(folder / "mnt" / sub / (name + ".tab")) << "x";
            wor << "Open Table \"G:\\GIS\\" << sub << "\\" << name << ".tab\" As t" << i << "\r\n";
            break;
        default: wor << "Open Table \"" << sub << "\\missing" << i << ".tab\" As t" << i << "\r\n"; break;
        }
    }
    wor << "Map From t0\r\n";
    return 0;
}

int Workspace(const fs::path &folder)
{
    const std::string wor = (folder / "ws/big.wor").string();
    FileGrid table(wor);
    std::ifstream in(wor, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto start = std::chrono::steady_clock::now();
    const std::vector<ReplacementPair> pairs = {{"g:\\gis\\", (folder / "mnt").string() + "/"}};
    const WorkspaceCheck check =
        CheckWorkspace(table, wor, pairs, WorkspaceCheckForm::TestRelativePaths, (folder / "out").string());
    const std::string fixed = FixWorkspaceText(text, check.rows);
    std::printf("workspace %.0f ms, %d references, %d found, %d re-mapped, %zu bytes fixed\n", Ms(start),
                check.found, check.ok, check.resolved, fixed.size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_viewertools make-mesh|bounds|make-holes|composite|make-workspace|"
                             "workspace <path> [size...]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QuietInteraction quiet;
    SetUserInteraction(&quiet);
    const std::string mode = argv[1];
    const std::string path = argv[2];
    const int size = argc > 3 ? std::atoi(argv[3]) : 0;
    if (mode == "make-mesh")
        return MakeMesh(path, std::max(size, 1), argc > 4 ? std::max(std::atoi(argv[4]), 1) : 60);
    if (mode == "bounds")
        return Bounds(path);
    if (mode == "make-holes")
        return MakeHoles(path, std::max(size, 1));
    if (mode == "composite")
        return Composite(path);
    if (mode == "make-workspace")
        return MakeWorkspace(path, std::max(size, 1));
    if (mode == "workspace")
        return Workspace(path);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
