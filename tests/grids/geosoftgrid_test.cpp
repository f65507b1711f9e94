// Geosoft grids: every element type, both orders, compression and scaling, as files come; damaged and
// unsupported files refused with their reason before anything of their claimed size is allocated.

#include "grids/griddatadb.h"
#include "tests/grids/gridfixtures.h"
#include "tests/support/scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

using namespace gridtest;

namespace {

std::string Real(const std::string &name)
{
    return std::string(KORVEL_REALDATA) + "/geosoft_grd/" + name;
}

class GeosoftRead : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::unique_ptr<GridDataDB> Read(const std::string &path)
    {
        auto g = std::make_unique<GridDataDB>(path, false);
        g->ReadGrid(path);
        return g;
    }
    QTemporaryDir dir;
    ScriptedInteraction ui;
};

// A 3 x 2 grid of stored values 10, 20, 30 (south row), 40, dummy, 60 as each element type, scaled by
// ZBASE 100 and ZMULT 10: cells 101, 102, 103, 104, no value, 106.
struct TypeCase {
    const char *name;
    int es, sf;
    std::function<std::vector<uint8_t>(int dummyAt)> raw;
    // Stores one value of the type at a byte offset of a file.
    std::function<void(std::vector<uint8_t> &, size_t, double)> put;
};

template <typename T> std::function<std::vector<uint8_t>(int)> Values(T dummy)
{
    return [dummy](int at) {
        std::vector<T> v{T(10), T(20), T(30), T(40), T(50), T(60)};
        v[at] = dummy;
        return Raw(v);
    };
}

template <typename T> void PutAs(std::vector<uint8_t> &bytes, size_t at, double v)
{
    Put(bytes, at, static_cast<T>(v));
}

const TypeCase Types[] = {
    {"unsigned byte", 1, 0, Values<uint8_t>(255), PutAs<uint8_t>},
    {"signed byte", 1, 1, Values<int8_t>(-127), PutAs<int8_t>},
    {"unsigned short", 2, 0, Values<uint16_t>(65535), PutAs<uint16_t>},
    {"signed short", 2, 1, Values<int16_t>(-32767), PutAs<int16_t>},
    {"unsigned long", 4, 0, Values<uint32_t>(4294967295u), PutAs<uint32_t>},
    {"signed long", 4, 1, Values<int32_t>(-2147483647), PutAs<int32_t>},
    {"float", 4, 2, Values<float>(-1e32f), PutAs<float>},
    {"double", 8, 2, Values<double>(-1e32), PutAs<double>},
};

// A 3 x 2 grid of the type scaled by ZBASE 100 and ZMULT 10.
Geosoft ScaledThreeByTwo(const TypeCase &t)
{
    Geosoft g;
    g.es = t.es;
    g.sf = t.sf;
    g.ne = 3;
    g.nv = 2;
    g.zbase = 100;
    g.zmult = 10;
    return g;
}

} // namespace

TEST_F(GeosoftRead, EveryElementTypePlainAndCompressedWithScalingAndDummies)
{
    for (const TypeCase &t : Types)
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (compressed ? " compressed" : " plain"));
            Geosoft g = ScaledThreeByTwo(t);
            g.de = 10;
            g.dv = 20;
            g.x0 = 1000.5;
            g.y0 = 2000.25;
            g.compressed = compressed;
            g.vectorsPerBlock = 1; // two blocks, inflated apart
            const std::string path = Path("types.grd");
            WriteBytes(path, GeosoftFile(g, t.raw(4)));
            const auto grid = Read(path);
            ASSERT_EQ(grid->Loaded, 1) << grid->LastError;
            EXPECT_EQ(grid->cellsPerLine, 3);
            EXPECT_EQ(grid->NoLines, 2);
            EXPECT_EQ(grid->StorageType, 1);
            const float expected[6] = {101, 102, 103, 104, -1e32f, 106};
            for (int i = 0; i < 6; ++i)
                EXPECT_FLOAT_EQ(grid->GetCell(i % 3, i / 3), expected[i]) << i;
            EXPECT_FALSE(grid->IsValid(grid->GetCell(1, 1)));
            EXPECT_FLOAT_EQ(grid->CalcMinVal, 101);
            EXPECT_FLOAT_EQ(grid->CalcMaxVal, 106);
            EXPECT_FLOAT_EQ(grid->ValueAt(1020.5, 2020.25), 106);
        }
    EXPECT_TRUE(ui.Log().empty());
}

TEST_F(GeosoftRead, ColumnStoredAndTopDownGridsReadAsTheirWorld)
{
    // Column storage: vector c holds the cells of column c from the south; DE runs along a vector.
    for (const bool compressed : {false, true}) {
        Geosoft g;
        g.ne = 2; // rows
        g.nv = 3; // columns
        g.kx = -1;
        g.de = 5;  // row spacing
        g.dv = 10; // column spacing
        g.compressed = compressed;
        const std::string path = Path("columns.grd");
        WriteBytes(path, GeosoftFile(g, Raw(std::vector<float>{1, 4, 2, 5, 3, 6})));
        const auto grid = Read(path);
        ASSERT_EQ(grid->Loaded, 1) << grid->LastError;
        EXPECT_EQ(grid->cellsPerLine, 3);
        EXPECT_EQ(grid->NoLines, 2);
        EXPECT_DOUBLE_EQ(grid->xCellSize, 10);
        EXPECT_DOUBLE_EQ(grid->yCellSize, 5);
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(grid->GetCell(i % 3, i / 3), static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(grid->ValueAt(20, 5), 6); // north-east cell
    }
    // Rows stored from the north (storage type -2): row 0 is the northern row.
    Geosoft g;
    g.ne = 2;
    g.nv = 2;
    g.kx = -2;
    g.dv = -1;
    g.y0 = 10;
    WriteBytes(Path("top.grd"), GeosoftFile(g, Raw(std::vector<float>{1, 2, 3, 4})));
    const auto grid = Read(Path("top.grd"));
    ASSERT_EQ(grid->Loaded, 1);
    EXPECT_EQ(grid->StorageType, -2);
    EXPECT_FLOAT_EQ(grid->ValueAt(0, 10), 1);
    EXPECT_FLOAT_EQ(grid->ValueAt(1, 9), 4);
}

// The range is taken while the cells are read, in parts on all threads: it must be that of every cell,
// whichever way they are stored, with the extremes in any part and cells without a value left out.
TEST_F(GeosoftRead, RangeTakenWhileReadingIsThatOfAllCells)
{
    const int ne = 701, nv = 800; // 2.2 MB of floats: several parts, and not a whole number of them
    std::vector<float> values(static_cast<size_t>(ne) * nv);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.001) * 50.0);
    values[0] = -1e32f;
    values[values.size() / 2] = -75.5f; // the least, in a middle part
    values[values.size() - 3] = 81.25f; // the greatest, in the last part
    values[values.size() - 1] = -1e32f;
    struct Case {
        const char *name;
        int kx;
        double zmult;
        bool compressed;
    };
    const Case cases[] = {
        {"rows", 1, 1, false},
        {"rows scaled", 1, 4, false},
        {"rows compressed in blocks", 1, 1, true},
        {"columns", -1, 1, false},
        {"columns compressed", -1, 1, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Geosoft g;
        g.kx = k.kx;
        g.ne = k.kx == -1 ? nv : ne;
        g.nv = k.kx == -1 ? ne : nv;
        g.zmult = k.zmult;
        g.compressed = k.compressed;
        g.vectorsPerBlock = 64;
        std::vector<float> stored = values;
        for (float &v : stored)
            if (v > -1e32f)
                v *= static_cast<float>(k.zmult);
        const std::string path = Path("range.grd");
        WriteBytes(path, GeosoftFile(g, Raw(stored)));
        const auto grid = Read(path);
        ASSERT_EQ(grid->Loaded, 1) << grid->LastError;
        EXPECT_EQ(grid->CalcRangeValid, 1);
        EXPECT_FLOAT_EQ(grid->CalcMinVal, -75.5f);
        EXPECT_FLOAT_EQ(grid->CalcMaxVal, 81.25f);
        const float readMin = grid->CalcMinVal, readMax = grid->CalcMaxVal;
        grid->CalcRangeValid = 0;
        grid->ComputeMinMax();
        EXPECT_EQ(grid->CalcMinVal, readMin);
        EXPECT_EQ(grid->CalcMaxVal, readMax);
    }
}

// The header keeps the cells' range in the cells' own type, scaled like them: stored 10 and 60 with
// ZBASE 100 and ZMULT 10 are 101 and 106, whatever the element type; the range colours the picture.
TEST_F(GeosoftRead, HeaderRangeIsReadInTheCellsTypeAndScaledLikeThem)
{
    for (const TypeCase &t : Types) {
        if (t.es == 8)
            continue; // no 8-byte slot: such grids keep a float range
        SCOPED_TRACE(t.name);
        const Geosoft g = ScaledThreeByTwo(t);
        std::vector<uint8_t> bytes = GeosoftFile(g, t.raw(4));
        // Each value in its own 4-byte slot; the bytes past a short value hold what the writer left.
        Put<uint32_t>(bytes, 160, 0xf49dc5aeu);
        Put<uint32_t>(bytes, 164, 0);
        t.put(bytes, 160, 10);
        t.put(bytes, 164, 60);
        const std::string path = Path("range.grd");
        WriteBytes(path, bytes);
        auto grid = std::make_unique<GridDataDB>();
        grid->SetFileName(path);
        const QImage picture = grid->OpenAndRender();
        ASSERT_EQ(grid->Loaded, 1) << grid->LastError;
        EXPECT_FLOAT_EQ(grid->ReadMinVal, 101);
        EXPECT_FLOAT_EQ(grid->ReadMaxVal, 106);
        EXPECT_FLOAT_EQ(grid->CalcMinVal, 101);
        EXPECT_FLOAT_EQ(grid->CalcMaxVal, 106);
        EXPECT_FLOAT_EQ(grid->DisplayMin, 101);
        EXPECT_FLOAT_EQ(grid->DisplayMax, 106);
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        EXPECT_GE(colours.size(), 5u) << "five values and the empty cell";
        // The written grid carries the range as floats.
        ASSERT_TRUE(grid->WriteGrd(Path("copy.grd"), false, true));
        GridDataDB copy(Path("copy.grd"), true);
        EXPECT_FLOAT_EQ(copy.ReadMinVal, 101);
        EXPECT_FLOAT_EQ(copy.ReadMaxVal, 106);
    }
    EXPECT_TRUE(ui.Log().empty());
}

// A file that ends inside its header keeps the fields of the parts it holds and says what they give.
TEST_F(GeosoftRead, GridCutShortInItsHeaderKeepsTheFieldsRead)
{
    Geosoft g;
    g.ne = 50;
    g.nv = 49;
    g.de = 2;
    g.dv = 3;
    g.x0 = 1000;
    g.y0 = 2000;
    g.zmin = -1;
    g.zmax = 45;
    const std::vector<uint8_t> whole = GeosoftFile(g, std::vector<uint8_t>(50 * 49 * 4, 0));
    struct Cut {
        size_t bytes;
        int columns, rows;
        double cellWidth, x0;
        float readMax;
    };
    const Cut cuts[] = {
        {10, 0, 0, 0, 0, 0},       {20, 50, 49, 0, 0, 0},      {60, 50, 49, 2, 1000, 0},
        {166, 50, 49, 2, 1000, 0}, {300, 50, 49, 2, 1000, 45},
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.bytes);
        ui.Clear();
        const std::string path = Path("cut.grd");
        WriteBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + cut.bytes));
        for (const bool cells : {true, false}) {
            GridDataDB grid(path, false);
            EXPECT_FALSE(cells ? grid.ReadGrid(path) : grid.ReadGridHeader(path));
            EXPECT_EQ(grid.Loaded, 0);
            EXPECT_EQ(grid.cellsPerLine, cut.columns);
            EXPECT_EQ(grid.NoLines, cut.rows);
            EXPECT_EQ(grid.xCellSize, cut.cellWidth);
            EXPECT_EQ(grid.XOrigin, cut.x0);
            EXPECT_EQ(grid.ReadMaxVal, cut.readMax);
        }
        ASSERT_EQ(ui.Texts("error").size(), 2u);
        const std::string message = ui.Texts("error")[0];
        EXPECT_NE(message.find(path), std::string::npos) << message;
        if (cut.columns > 0) {
            EXPECT_NE(message.find("50 x 49 cells"), std::string::npos) << message;
        }
    }
}

// What a grid holds that is not a number is told, naming the file, and never taken as a range: cells
// of NaN or an infinity are set aside as empty cells and counted.
TEST_F(GeosoftRead, NotANumberInTheHeaderRangeOrEveryCellIsTold)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct NanCase {
        const char *name;
        float zmin, zmax;
        std::vector<float> cells;
        const char *told; // empty: nothing to tell
        float displayMin, displayMax;
    };
    const NanCase cases[] = {
        {"range min", nan, 9, {1, 2, 3, 4, 5, 6}, "value range in its header", 1, 6},
        {"range max", 0, nan, {1, 2, 3, 4, 5, 6}, "value range in its header", 1, 6},
        {"range of dummies", -1e32f, 9, {1, 2, 3, 4, 5, 6}, "value range in its header", 1, 6},
        {"every cell", 0, 0, {nan, nan, nan, nan, nan, nan}, "none of its 6 cells", 1e32f, -1e32f},
        {"a usable grid", 2, 5, {1, nan, 3, 4, 5, 6}, "1 of its 6 cells holds no finite number", 2, 5},
        {"infinities", 0, 0, {1, inf, 3, -inf, nan, 6}, "3 of its 6 cells hold no finite number", 1, 6},
        {"finite cells", 0, 0, {1, 2, 3, 4, 5, 6}, "", 1, 6},
    };
    for (const NanCase &k : cases)
        for (const double zmult : {1.0, 2.0}) { // cells read straight, and decoded
            SCOPED_TRACE(std::string(k.name) + (zmult == 1 ? "" : " scaled"));
            ui.Clear();
            Geosoft g;
            g.ne = 3;
            g.nv = 2;
            g.zmult = zmult;
            g.zmin = k.zmin * static_cast<float>(zmult);
            g.zmax = k.zmax * static_cast<float>(zmult);
            std::vector<float> stored = k.cells;
            for (float &v : stored)
                v *= static_cast<float>(zmult);
            const std::string path = Path("nan.grd");
            WriteBytes(path, GeosoftFile(g, Raw(stored)));
            GridDataDB grid;
            grid.SetFileName(path);
            grid.OpenAndRender();
            ASSERT_EQ(grid.Loaded, 1) << grid.LastError;
            EXPECT_FALSE(std::isnan(grid.DisplayMin) || std::isnan(grid.DisplayMax));
            EXPECT_FLOAT_EQ(grid.DisplayMin, k.displayMin);
            EXPECT_FLOAT_EQ(grid.DisplayMax, k.displayMax);
            if (*k.told == 0) {
                EXPECT_TRUE(ui.Log().empty());
                EXPECT_TRUE(grid.ReadNote.empty());
                continue;
            }
            ASSERT_EQ(ui.Texts("warning").size(), 1u);
            EXPECT_NE(ui.Texts("warning")[0].find(path), std::string::npos) << ui.Texts("warning")[0];
            EXPECT_NE(ui.Texts("warning")[0].find(k.told), std::string::npos) << ui.Texts("warning")[0];
            EXPECT_EQ(grid.ReadNote, ui.Texts("warning")[0]);
            for (int64_t i = 0; i < grid.CellCount(); ++i)
                EXPECT_TRUE(std::isfinite(grid.Cells[i])) << i;
        }
}

TEST_F(GeosoftRead, DamagedAndUnsupportedFilesAreRefusedWithTheirReason)
{
    auto plain = [](int ne, int nv) {
        Geosoft g;
        g.ne = ne;
        g.nv = nv;
        return g;
    };
    const std::vector<uint8_t> six = Raw(std::vector<float>{1, 2, 3, 4, 5, 6});
    struct Bad {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *reason;
        bool inCells = false; // found only when the cells are read
    };
    std::vector<Bad> cases;
    {
        Geosoft g = plain(3, 2);
        g.rot = -30;
        cases.push_back({"rotated", GeosoftFile(g, six), "rotated grid (rotation -30"});
    }
    {
        Geosoft g = plain(3, 2);
        g.sf = 3;
        cases.push_back({"colour", GeosoftFile(g, six), "colour grid"});
    }
    {
        Geosoft g = plain(3, 2);
        g.es = 8;
        g.sf = 1;
        cases.push_back({"8-byte integers", GeosoftFile(g, six), "8-byte signed integer values"});
    }
    {
        Geosoft g = plain(3, 2);
        g.es = 3;
        cases.push_back({"3-byte cells", GeosoftFile(g, six), "3 bytes each"});
    }
    {
        Geosoft g = plain(3, 2);
        g.kx = 2;
        cases.push_back({"order 2", GeosoftFile(g, six), "order 2"});
    }
    cases.push_back({"negative size", GeosoftFile(plain(-3, 2), six), "claims -3 x 2 cells"});
    cases.push_back({"2^40 cells", GeosoftFile(plain(1 << 20, 1 << 20), six), "file holds only 24 bytes"});
    {
        // A 513-byte file whose header claims 46,000 x 46,000 cells.
        std::vector<uint8_t> bytes = GeosoftFile(plain(46000, 46000), {});
        bytes.push_back(0);
        cases.push_back(
            {"513 bytes", bytes, "claims 46000 x 46000 cells of 4 bytes but the file holds only 1 bytes"});
    }
    {
        std::vector<uint8_t> bytes = GeosoftFile(plain(3, 2), six);
        bytes.resize(bytes.size() - 1);
        cases.push_back({"cut short", bytes, "holds only 23 bytes of cells"});
    }
    {
        Geosoft g = plain(3, 2);
        g.compressed = true;
        g.vectorsPerBlock = 1;
        std::vector<uint8_t> bytes = GeosoftFile(g, six);
        bytes.resize(bytes.size() - 3);
        cases.push_back({"truncated block", bytes, "compressed block 2 lies outside the file", true});
        bytes = GeosoftFile(g, six);
        bytes[bytes.size() - 5] ^= 0x55;
        cases.push_back({"damaged block", bytes, "compressed block 2 is damaged", true});
        bytes = GeosoftFile(g, six);
        Put<int32_t>(bytes, 520, 1); // one block of one vector cannot hold two vectors
        cases.push_back({"short table", bytes, "does not fit the 2 vectors", true});
        Geosoft huge = plain(1 << 16, 1 << 16);
        huge.compressed = true;
        cases.push_back({"compressed 2^32 cells", GeosoftFile(huge, six), "more than its"});
    }
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        const std::string path = Path(std::string(c.name) + ".grd");
        WriteBytes(path, c.bytes);
        const auto start = std::chrono::steady_clock::now();
        const auto grid = Read(path);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(grid->Loaded, 0);
        EXPECT_EQ(grid->Cells, nullptr);
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_NE(ui.Texts("error")[0].find(path), std::string::npos) << ui.Texts("error")[0];
        EXPECT_NE(ui.Texts("error")[0].find(c.reason), std::string::npos) << ui.Texts("error")[0];
        // The header alone is refused the same way, unless the fault lies in the cells.
        GridDataDB header(path, false);
        header.ReportErrors = false;
        EXPECT_EQ(header.ReadGridHeader(path), c.inCells);
        if (!c.inCells) {
            EXPECT_NE(header.LastError.find(c.reason), std::string::npos) << header.LastError;
        }
    }
}

// Every grid of the public set equals the values its makers publish for it.
TEST(GeosoftRealGrids, EqualTheExpectedValuesAndLoadWithTheirDummies)
{
    if (!QFile::exists(QString::fromStdString(Real("om_expected.nc"))))
        GTEST_SKIP() << "no real-data grids at " << Real("");
    ScriptedInteraction ui;
    // The expected cells in the NetCDF file's own order, placed by its easting and northing variables.
    CPLSetConfigOption("GDAL_NETCDF_BOTTOMUP", "NO");
    const std::string nc = Real("om_expected.nc");
    const GdalRaster expected = ReadWithGdal(nc);
    const GdalRaster easting = ReadWithGdal("NETCDF:\"" + nc + "\":easting");
    const GdalRaster northing = ReadWithGdal("NETCDF:\"" + nc + "\":northing");
    CPLSetConfigOption("GDAL_NETCDF_BOTTOMUP", nullptr);
    ASSERT_TRUE(expected.ok && easting.ok && northing.ok);
    ASSERT_EQ(expected.width, 50);
    ASSERT_EQ(expected.height, 49);
    for (const auto &[name, tolerance] :
         {std::pair{"om_float.grd", 0.0}, {"om_compress.grd", 0.0}, {"om_short.grd", 1e-3}}) {
        SCOPED_TRACE(name);
        GridDataDB g(Real(name), true);
        ASSERT_EQ(g.Loaded, 1) << g.LastError;
        ASSERT_EQ(g.cellsPerLine, 50);
        ASSERT_EQ(g.NoLines, 49);
        EXPECT_DOUBLE_EQ(g.XOrigin, 1);
        EXPECT_DOUBLE_EQ(g.YOrigin, -24);
        int dummies = 0;
        for (int i = 0; i < 49; ++i)
            for (int j = 0; j < 50; ++j) {
                const double want = expected.cells[static_cast<size_t>(i) * 50 + j];
                const int c = static_cast<int>(std::lround((easting.cells[j] - g.XOrigin) / g.xCellSize));
                const int r = static_cast<int>(std::lround((northing.cells[i] - g.YOrigin) / g.yCellSize));
                const float got = g.GetCell(c, r);
                if (std::isnan(want)) {
                    EXPECT_FALSE(g.IsValid(got)) << c << "," << r;
                    ++dummies;
                } else if (tolerance == 0) {
                    EXPECT_EQ(got, static_cast<float>(want)) << c << "," << r;
                } else {
                    EXPECT_NEAR(got, want, tolerance) << c << "," << r;
                }
            }
        EXPECT_EQ(50 * 49 - dummies, 1795); // the valid points the grids' header counts
    }
    for (const char *name : {"TMI.GRD", "test.grd"}) {
        SCOPED_TRACE(name);
        GridDataDB g(Real(name), true);
        ASSERT_EQ(g.Loaded, 1) << g.LastError;
        int64_t valid = 0;
        for (int64_t i = 0; i < g.CellCount(); ++i)
            valid += g.IsValid(g.Cells[i]);
        EXPECT_GT(valid, 0);
        EXPECT_GT(g.CalcMaxVal, g.CalcMinVal);
        EXPECT_GT(g.CalcMinVal, -1e6);
        if (std::string(name) == "TMI.GRD") {
            EXPECT_EQ(g.cellsPerLine, 234);
            EXPECT_EQ(g.NoLines, 194);
            EXPECT_NEAR(g.CalcMinVal, -550.0264, 1e-3); // no dummy taken for a value
        } else {
            EXPECT_EQ(g.cellsPerLine, 191);
            EXPECT_FLOAT_EQ(g.CalcMinVal, 93); // the header's range
            EXPECT_FLOAT_EQ(g.CalcMaxVal, 367);
        }
    }
    // The short grid's header range, read as short values and scaled, is the float grid's.
    GridDataDB shortGrid(Real("om_short.grd"), true);
    GridDataDB floatGrid(Real("om_float.grd"), true);
    EXPECT_NEAR(shortGrid.ReadMinVal, floatGrid.ReadMinVal, 1e-3);
    EXPECT_NEAR(shortGrid.ReadMaxVal, floatGrid.ReadMaxVal, 1e-3);
    EXPECT_NEAR(shortGrid.ReadMinVal, -0.9929, 1e-3);
    EXPECT_NEAR(shortGrid.ReadMaxVal, 45.2593, 1e-3);
    EXPECT_TRUE(ui.Log().empty());
    for (const auto &[name, reason] :
         {std::pair{"incomplete_grid.grd",
                    "claims 50 x 49 cells of 4 bytes but the file holds only 9700 bytes"},
          {"om_rotate.grd", "rotated grid (rotation -30"}}) {
        ui.Clear();
        GridDataDB g(Real(name), true);
        EXPECT_EQ(g.Loaded, 0);
        ASSERT_EQ(ui.Texts("error").size(), 1u) << name;
        EXPECT_NE(ui.Texts("error")[0].find(reason), std::string::npos) << ui.Texts("error")[0];
        EXPECT_NE(ui.Texts("error")[0].find(name), std::string::npos);
    }
}
