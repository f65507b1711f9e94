// Filling a surface from a DXF polyline file and from a grid sampled along the line, and a surface
// file that fails to read leaving the surface as it was.

#include "grids/griddatadb.h"
#include "model/interpline.h"
#include "tests/model/interpfixture.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>

namespace {

std::string Fixture(const char *name)
{
    return std::string(KORVEL_FIXTURES) + "/interp/" + name;
}

// The two fields of a node that these tests compare. The defaulted == compares RL exactly, with no
// tolerance, which suits expected values that a float holds exactly, such as 150 or -20.
struct Node {
    float rl;
    int endPoint;
    bool operator==(const Node &) const = default;
};
// Nodes flagged Deleted stay in the surface's map, so they are dropped here; comparing the whole
// result with an expected map then also catches a live node too many.
std::map<int32_t, Node> Live(const InterpLine &s)
{
    std::map<int32_t, Node> out;
    for (const auto &[station, d] : s.Nodes)
        if (d.Deleted == 0)
            out[station] = {d.RL, d.EndPoint};
    return out;
}

// A Geosoft grid of float cells, cell (c, r) = 10 c + r unless listed as null.
void WriteGrid(const std::string &path, int columns, int rows, double x0, double y0, double cell,
               std::vector<std::pair<int, int>> nulls = {})
{
    // A fatal ASSERT in a helper ends just the helper; after a failed write the calling test goes
    // on to its next statement.
    ASSERT_TRUE(WriteGeosoftGrid(path, columns, rows, x0, y0, cell, [&](int c, int r) {
        for (auto [nc, nr] : nulls)
            if (nc == c && nr == r)
                return -1e32f;
        return static_cast<float>(10 * c + r);
    }));
}

using Import = InterpSection;

} // namespace

TEST_F(Import, DxfVerticesByStationEastOrNorth)
{
    // At the stations used here East plus North is 3000. A vertex at X 1300 is therefore station
    // 1300 by East but station 3000 - 1300 = 1700 by North, which is why the RLs of mode 2 appear
    // mirrored.
    struct Case {
        int mode;
        std::map<int32_t, Node> nodes;
    } cases[] = {
        // X as station; a station off the line keeps its number but has no position.
        {0, {{1200, {150, 0}}, {1300, {140, 0}}, {1405, {NullValue, 1}}, {1800, {-20, 1}}, {5000, {120, 0}}}},
        // X as East: the vertex off the line is dropped.
        {1, {{1200, {150, 0}}, {1300, {140, 0}}, {1405, {NullValue, 1}}, {1800, {-20, 1}}}},
        // X as North, which falls along the line.
        {2, {{1200, {-20, 1}}, {1595, {NullValue, 1}}, {1700, {140, 0}}, {1800, {150, 0}}}},
    };
    for (const Case &c : cases) {
        InterpLine s;
        s.LineName = "L1";
        // A node from before the import. No expected map holds station 1100, so the comparison
        // also proves that a successful import takes earlier nodes out of the live surface.
        s.AddNode("", 1100, 50, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0);
        ASSERT_TRUE(s.ImportDXF(Fixture("two_polylines.dxf"), section, c.mode));
        EXPECT_EQ(Live(s), c.nodes) << "mode " << c.mode;
        // Station 1800 occurs in all three expected maps, so at() finds it in each mode.
        const dot &d = s.Nodes.at(1800);
        EXPECT_EQ(d.Original, 1);
        EXPECT_EQ(d.Layer, 1);
        EXPECT_EQ(d.Resistivity, NullValue);
    }
    InterpLine s;
    s.AddNode("", 1200, 50, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0);
    ASSERT_TRUE(s.ImportDXF(Fixture("two_polylines.dxf"), section, 0));
    EXPECT_FLOAT_EQ(s.Nodes.at(1300).East, 1300);
    EXPECT_FLOAT_EQ(s.Nodes.at(1300).North, 1700);
    EXPECT_EQ(s.Nodes.at(5000).East, NullValue);
}

TEST_F(Import, DamagedOrMissingDxfLeavesTheSurface)
{
    ScriptedInteraction ui;
    InterpLine s;
    s.AddNode("", 1100, 50, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0);
    EXPECT_FALSE(s.ImportDXF(Fixture("no_such.dxf"), section, 0));
    // Must be checked before the cut file is read, since that import adds a message to the same
    // log. A missing file fails silently, a damaged one tells the user.
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_FALSE(s.ImportDXF(Fixture("cut_short.dxf"), section, 0));
    EXPECT_TRUE(ui.Saw("Error reading file: " + Fixture("cut_short.dxf")));
    EXPECT_EQ(Live(s), (std::map<int32_t, Node>{{1100, {50, 0}}}));
}

TEST_F(Import, GridSurfaceSampledAtEveryStation)
{
    QTemporaryDir dir;
    const std::string grid = dir.filePath(QStringLiteral("dem.grd")).toStdString();
    // Cells 100 m square from (950, 950) cover the line; the cell holding station 1500 is null.
    WriteGrid(grid, 11, 11, 1000, 1000, 100, {{5, 5}});
    GridDataDB g;
    g.SetFileName(grid, ".grd");
    ASSERT_TRUE(g.ReadGrid(grid));
    // WriteGrid takes the centre of cell (0, 0), so the edges lie half a cell out: 1000 - 50 =
    // 950, and eleven cells of 100 m further on 2050.
    EXPECT_DOUBLE_EQ(g.ImageMinEast, 950);
    EXPECT_DOUBLE_EQ(g.ImageMaxNorth, 2050);
    // (1200 - 950) / 100 = 2.5 falls in column 2 and (1800 - 950) / 100 = 8.5 in row 8, whose
    // value is 10 * 2 + 8 = 28.
    EXPECT_FLOAT_EQ(g.ValueAt(1200, 1800), 28.0f);
    EXPECT_FLOAT_EQ(g.ValueAt(1500, 1500), -1e32f);
    // One metre outside the edge answers with the same null as an empty cell, so one comparison
    // covers both.
    EXPECT_FLOAT_EQ(g.ValueAt(949, 1800), -1e32f);

    // RL is cell value * factor + offset, so station 1200 in the cell of 28 gets 28 * 2 + 5 = 61.
    Globals.GridSurfaceFactor = 2;
    Globals.GridSurfaceOffset = 5;
    InterpLine s;
    s.AddNode("", 999, 50, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0);
    ASSERT_TRUE(s.LoadGrid(grid, section, Globals.GridSurfaceFactor, Globals.GridSurfaceOffset));
    EXPECT_EQ(s.FileName, grid);
    // The old node is flagged and not erased, which is why at(999) still finds it.
    EXPECT_EQ(s.Nodes.at(999).Deleted, 1);
    EXPECT_FLOAT_EQ(s.Nodes.at(1200).RL, 61);
    // A null cell makes no node at all, rather than a node with a null RL.
    EXPECT_EQ(s.Nodes.count(1500), 0u);
    int expected = 0;
    for (const modelStation &st : section.Stations) {
        const float v = g.ValueAt(st.East, st.North);
        if (v <= -1e32f) {
            EXPECT_EQ(s.Nodes.count(st.Station), 0u) << st.Station;
            continue;
        }
        ++expected;
        ASSERT_EQ(s.Nodes.count(st.Station), 1u) << st.Station;
        EXPECT_FLOAT_EQ(s.Nodes.at(st.Station).RL, v * 2 + 5);
    }
    EXPECT_EQ(s.CountNodes(), expected);
    // Proves that at least one station was skipped; otherwise the null branch of the loop would
    // have gone untested.
    EXPECT_LT(expected, static_cast<int>(section.Stations.size()));
    EXPECT_EQ(s.Nodes.at(1200).Layer, 1);
}

TEST_F(Import, GridAwayFromTheLineOrUnreadable)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const std::string away = dir.filePath(QStringLiteral("away.grd")).toStdString();
    WriteGrid(away, 4, 4, 900000, 900000, 100);
    InterpLine s;
    // A readable grid that misses the line is no failure: the load succeeds and the surface is
    // empty.
    EXPECT_TRUE(s.LoadGrid(away, section, Globals.GridSurfaceFactor, Globals.GridSurfaceOffset));
    EXPECT_EQ(s.CountNodes(), 0);

    const std::string cut = dir.filePath(QStringLiteral("cut.grd")).toStdString();
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before
    // LoadGrid opens the file.
    std::ofstream(cut, std::ios::binary) << std::string(100, '\0');
    EXPECT_FALSE(s.LoadGrid(cut, section, Globals.GridSurfaceFactor, Globals.GridSurfaceOffset));
    EXPECT_TRUE(ui.Saw("Error reading grid file: " + cut));

    EXPECT_FALSE(s.LoadGrid(dir.filePath(QStringLiteral("none.grd")).toStdString(), section,
                            Globals.GridSurfaceFactor, Globals.GridSurfaceOffset));
}

TEST(InterpLineFailedRead, KeepsTheSurfaceAsItWas)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("bad.csv")).toStdString();
    // Not one row of five fields: some other file.
    std::ofstream(file) << "Line;Station;RL;East;North\nL2;100;20;1;2\nL2;110;30;1;2\n";
    InterpLine s;
    s.LineName = "L1";
    s.AddNode("", 7, 2, 3, 4, 0, 0, 1, 0, 5, 6, 1, 0);
    s.Loaded = 1;
    EXPECT_FALSE(s.LoadCSV(file, nullptr, false));
    EXPECT_EQ(s.CountNodes(), 1);
    EXPECT_EQ(s.Nodes.count(100), 0u);
    EXPECT_EQ(s.LineName, "L1");
    // Nodes and line name survive the failed read, but Loaded drops from 1 to 0, so a surface can
    // hold nodes while not counting as loaded.
    EXPECT_EQ(s.Loaded, 0);
    // None of the file's three lines is usable, yet the user gets a single message.
    EXPECT_EQ(ui.Texts("error").size(), 1u);
}

TEST(GeosoftGrid, AGridWrittenByAnotherProgramReadsWithItsDummies)
{
    const std::string path = std::string(KORVEL_REALDATA) + "/geosoft_grd/om_float.grd";
    // The real-data grids may be absent; the test is then skipped, not failed.
    if (!QFile::exists(QString::fromStdString(path)))
        GTEST_SKIP() << "no real-data grid at " << path;
    GridDataDB g;
    g.SetFileName(path, ".grd");
    ASSERT_TRUE(g.ReadGrid(path));
    EXPECT_EQ(g.cellsPerLine, 50);
    EXPECT_EQ(g.NoLines, 49);
    // Cell (1, 0) holds a value; cell (0, 0) the grid's dummy, which samples as no value.
    EXPECT_NEAR(g.ValueAt(g.XOrigin + g.xCellSize, g.YOrigin), 0.2089f, 1e-4);
    EXPECT_LE(g.ValueAt(g.XOrigin, g.YOrigin), -1e32f);

    // The compressed form of the same grid reads the same cells.
    GridDataDB c;
    const std::string compressed = std::string(KORVEL_REALDATA) + "/geosoft_grd/om_compress.grd";
    c.SetFileName(compressed, ".grd");
    ASSERT_TRUE(c.ReadGrid(compressed));
    // Exact equality, dummies included: the compressed grid has to unpack to the same floats, and
    // the first difference stops the test with its cell index.
    for (int64_t i = 0; i < g.CellCount(); ++i)
        ASSERT_EQ(c.Cells[i], g.Cells[i]) << i;
}

TEST_F(Import, GridHeaderClaimingMoreCellsThanItsFileIsRefusedAtOnce)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("huge.grd")).toStdString();
    // 513 bytes whose header claims 46,000 x 46,000 float cells (8 GB).
    QByteArray bytes(513, '\0');
    // 46,000 x 46,000 is 2,116,000,000 cells, which still fits a signed 32-bit integer, while the
    // 8,464,000,000 bytes they need do not. The five values fill bytes 0 to 19, so the doubles
    // follow at 20 and 28.
    const int32_t header[5] = {4, 2, 46000, 46000, 1};
    std::memcpy(bytes.data(), header, sizeof header);
    const double cell = 1;
    std::memcpy(bytes.data() + 20, &cell, 8);
    std::memcpy(bytes.data() + 28, &cell, 8);
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    InterpLine s;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.LoadGrid(path, section, Globals.GridSurfaceFactor, Globals.GridSurfaceOffset));
    // The claim has to be checked against the file size first; a reader that filled 8 GB before
    // noticing would be likely to overrun this second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(ui.Saw("Error reading grid file: " + path));
    // The cells start after 512 bytes, which leaves 1 of the 513.
    EXPECT_TRUE(ui.Saw("claims 46000 x 46000 cells of 4 bytes but the file holds only 1 bytes"));
}
