// Geosoft grids written from a grid whose empty cells hold a marker of their own (an ER Mapper null):
// every writer gives those cells the format's dummy, so the file reads back with the same cells empty
// and other software finds no stray values in it.

#include "grids/geosoftgrid.h"
#include "grids/griddatadb.h"
#include "tests/grids/polygontables.h"
#include "tests/support/ermappergrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace gridtest;

// Named, so that its helpers meet no others of the same name in a unity build.
namespace writtennulls {
namespace {

constexpr int Columns = 8, Rows = 6;
constexpr double Left = 1000, Top = 2060, Size = 10;
constexpr float ErsNull = -999999.0f;
// The Geosoft dummy of 4-byte float cells, as other software reads it.
constexpr float Dummy = -1e32f;

// Row r counts from the north. The northern row and a diagonal stripe are empty.
bool Empty(int c, int r)
{
    return r == 0 || (c + r) % 7 == 3;
}

float Value(int c, int r)
{
    return Empty(c, r) ? ErsNull : 10.0f * r + c + 0.25f;
}

// The polygon covers columns 2 to 5 of rows 1 to 4.
bool Inside(int c, int r)
{
    return c >= 2 && c <= 5 && r >= 1 && r <= 4;
}

// The source's value where keep holds and the source has one.
std::optional<float> Kept(bool keep, int c, int r)
{
    return keep && !Empty(c, r) ? std::optional(Value(c, r)) : std::nullopt;
}

// A Geosoft grid read as the tool reads one, whatever its name ends in.
std::unique_ptr<GridDataDB> ReadGeosoft(const std::string &path)
{
    auto g = std::make_unique<GridDataDB>();
    g->SetFileName(path, ".grd");
    g->ReadGrid(path);
    return g;
}

// Every stored cell is a value or exactly the dummy: none holds the other program's marker.
void ExpectOnlyValuesAndDummies(const std::string &path)
{
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), GeosoftHeaderBytes + sizeof(float) * Columns * Rows) << path;
    int64_t dummies = 0;
    for (size_t at = GeosoftHeaderBytes; at < bytes.size(); at += sizeof(float)) {
        float v;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        ASSERT_TRUE(v == Dummy || (v > -1e32f && v != ErsNull)) << path << " holds " << v;
        dummies += v == Dummy ? 1 : 0;
    }
    EXPECT_GT(dummies, 0) << path;
}

// What each ER Mapper cell (column, row from the north) reads as in the output: empty, a value, or NaN
// for any value.
using Expected = std::function<std::optional<float>(int c, int r)>;

void ExpectCells(const GridDataDB &out, const Expected &want)
{
    ASSERT_TRUE(out.Loaded) << out.FileName << ": " << out.LastError;
    ASSERT_EQ(out.cellsPerLine, Columns);
    ASSERT_EQ(out.NoLines, Rows);
    float lo = 1e32f, hi = -1e32f;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const float v = out.ValueAt(Left + (c + 0.5) * Size, Top - (r + 0.5) * Size);
            const std::optional<float> w = want(c, r);
            ASSERT_EQ(out.IsValid(v), w.has_value()) << out.FileName << " " << c << "," << r << ": " << v;
            if (w && !std::isnan(*w)) {
                EXPECT_EQ(v, *w) << out.FileName << " " << c << "," << r;
            }
            if (w) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    // The header's range is that of the cells the file holds.
    ASSERT_LE(lo, hi) << out.FileName << " holds no value";
    EXPECT_EQ(out.ReadMinVal, lo);
    EXPECT_EQ(out.ReadMaxVal, hi);
}

class ErMapperNulls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteErMapperGrid(ers, Columns, Rows, Left, Top, Size, ErsNull, Value));
        WriteMif(table, {Region{{Box(Left + 20, Top - 50, Left + 60, Top - 10)}, "A", 5}});
        // A Geosoft grid on the same cells, rows from the south, every cell 0.25.
        WriteGrid(
            other, Columns, Rows, Left + Size / 2, Top - Rows * Size + Size / 2,
            [](int, int) { return 0.25f; }, Size);
    }

    TempFolder folder;
    const std::string ers = folder / "Mag.ers";
    const std::string other = folder / "Other.grd";
    const std::string table = folder / "polygon.mif";
    ScriptedInteraction ui;
};

} // namespace

TEST_F(ErMapperNulls, EveryGeosoftGridWrittenFromThemHoldsTheDummyWhereTheyAreEmpty)
{
    struct Case {
        const char *what;
        std::function<bool(GridDataDB &)> run;
        std::string output;
        Expected want;
    };
    const Case cases[] = {
        {"saved", [&](GridDataDB &g) { return g.WriteGrd(folder / "saved.grd", false, true); },
         folder / "saved.grd", [](int c, int r) { return Kept(true, c, r); }},
        {"difference, the ER Mapper grid first",
         [&](GridDataDB &g) {
             GridDataDB b(other, true);
             return g.Difference(b) && g.WriteGrd(folder / "diff.grd", false, true);
         },
         folder / "diff.grd",
         [](int c, int r) { return Empty(c, r) ? std::nullopt : std::optional(Value(c, r) - 0.25f); }},
        {"clipped",
         [&](GridDataDB &g) {
             return g.ClipToPolygons(table, true) && g.WriteGrd(folder / "clip.grd", false, true);
         },
         folder / "clip.grd", [](int c, int r) { return Kept(Inside(c, r), c, r); }},
        {"clipped inside",
         [&](GridDataDB &g) {
             return g.ClipToPolygons(table, false) && g.WriteGrd(folder / "clipin.grd", false, true);
         },
         folder / "clipin.grd", [](int c, int r) { return Kept(!Inside(c, r), c, r); }},
        {"grid of a polygon attribute",
         [&](GridDataDB &g) { return g.GridFromPolygonAttribute(table, 1, folder / "attr.grd"); },
         folder / "attr.grd", [](int c, int r) { return Inside(c, r) ? std::optional(5.0f) : std::nullopt; }},
        {"split by a polygon attribute", [&](GridDataDB &g) { return g.SplitByPolygonAttribute(table, 0); },
         folder / "Mag_A.grd", [](int c, int r) { return Kept(Inside(c, r), c, r); }},
        {"separated by the values of another grid",
         [&](GridDataDB &g) {
             WriteGrid(
                 folder / "Ones.grd", Columns, Rows, Left + 5, Top - Rows * Size + 5,
                 [](int, int) { return 1.0f; }, Size);
             return g.SeparateByValues(folder / "Ones.grd");
         },
         folder / "Mag_00001.grd", [](int c, int r) { return Kept(true, c, r); }},
        {"shaded relief", [&](GridDataDB &g) { return g.MakeSunAngleGrid(90, 45); }, folder / "Mag.SunAngle",
         [](int c, int r) {
             bool all = c > 0 && r > 0 && c < Columns - 1 && r < Rows - 1;
             for (int i = -1; i <= 1 && all; ++i)
                 for (int j = -1; j <= 1 && all; ++j)
                     all = !Empty(c + j, r + i);
             return all ? std::optional(std::nanf("")) : std::nullopt;
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        GridDataDB g(ers, true);
        ASSERT_TRUE(g.Loaded) << g.LastError;
        ASSERT_FALSE(g.IsValid(g.GetCell(0, 0))) << "the source's own marker is empty";
        ASSERT_TRUE(k.run(g)) << g.OperationReport;
        ExpectOnlyValuesAndDummies(k.output);
        ExpectCells(*ReadGeosoft(k.output), k.want);
    }
    EXPECT_TRUE(ui.Texts("error").empty());
}

// The real ER Mapper grid whose saved copy showed -999999 as data: its copy, a difference and a clip of
// it keep the same empty cells and the same values.
TEST_F(ErMapperNulls, TheRealElevationGridKeepsItsEmptyCellsInEveryCopy)
{
    const fs::path realFolder = fs::path(KORVEL_REALDATA) / "ers";
    if (!fs::exists(realFolder / "elevation.ers"))
        GTEST_SKIP() << "no real-data grid " << (realFolder / "elevation.ers");
    // A clip writes its log beside the grid: the grid is read from a copy, never in its own folder.
    const fs::path copies = fs::path(folder.Path()) / "real";
    fs::create_directory(copies);
    for (const char *name : {"elevation", "elevation.ers"})
        fs::copy_file(realFolder / name, copies / name);
    const std::string real = (copies / "elevation.ers").string();
    GridDataDB source(real, true);
    ASSERT_TRUE(source.Loaded);
    const auto count = [](const GridDataDB &g) {
        int64_t n = 0;
        for (int64_t i = 0; i < g.CellCount(); ++i)
            n += g.IsValid(g.Cells[i]) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(count(source), 20199);
    ASSERT_EQ(source.CellCount(), 25074);
    const std::string copy = folder / "elevation.grd";
    ASSERT_TRUE(source.WriteGrd(copy, false, true));

    // A box over the western half of the grid, its eastern edge between two columns of cell centres.
    const double cut = (source.GridMinEast + source.GridMaxEast) / 2 + source.xCellSize / 4;
    WriteMif(
        table,
        {Region{{Box(source.GridMinEast - 100, source.GridMinNorth - 100, cut, source.GridMaxNorth + 100)},
                "W",
                1}});
    struct Case {
        const char *what;
        std::string output;
        std::function<bool(GridDataDB &)> run;
        std::function<std::optional<float>(float v, double east)> want;
    };
    const Case cases[] = {
        {"saved", copy, [](GridDataDB &) { return true; }, [](float v, double) { return std::optional(v); }},
        {"difference with its copy", folder / "diff.grd",
         [&](GridDataDB &g) {
             GridDataDB b(copy, true);
             return g.Difference(b) && g.WriteGrd(folder / "diff.grd", false, true);
         },
         [](float, double) { return std::optional(0.0f); }},
        {"clipped to the western half", folder / "clip.grd",
         [&](GridDataDB &g) {
             return g.ClipToPolygons(table, true) && g.WriteGrd(folder / "clip.grd", false, true);
         },
         [&](float v, double east) { return east < cut ? std::optional(v) : std::nullopt; }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        GridDataDB g(real, true);
        ASSERT_TRUE(k.run(g));
        const std::unique_ptr<GridDataDB> out = ReadGeosoft(k.output);
        ASSERT_TRUE(out->Loaded);
        int64_t valid = 0, wrong = 0;
        std::string first;
        for (int r = 0; r < source.NoLines; ++r)
            for (int c = 0; c < source.cellsPerLine; ++c) {
                const double east = source.ColumnToX(c), north = source.RowToY(r);
                const float was = source.GetCellFast(c, r), v = out->ValueAt(east, north);
                const std::optional<float> w =
                    source.IsValid(was) ? k.want(was, east) : std::optional<float>();
                valid += w ? 1 : 0;
                if (out->IsValid(v) != w.has_value() || (w && v != *w)) {
                    if (wrong++ == 0)
                        first = std::to_string(c) + "," + std::to_string(r) + " reads " + std::to_string(v);
                }
            }
        EXPECT_EQ(wrong, 0) << "the first is " << first;
        EXPECT_EQ(count(*out), valid);
    }
}

} // namespace writtennulls
