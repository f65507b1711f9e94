// The grid model: copies, ranges, reports, histogram file, geometry of both storage types, and the
// .grd, XYZ and .dbf files.

#include "grids/griddatadb.h"
#include "tests/grids/gridfixtures.h"
#include "tests/support/scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using namespace gridtest;

namespace {

class GridModel : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // A plain float grid of ne x nv cells valued row * 100 + column, written as name.
    std::string Write(const std::string &name, int ne, int nv, float zmin = 0, float zmax = 0)
    {
        Geosoft g;
        g.ne = ne;
        g.nv = nv;
        g.de = g.dv = 1;
        g.x0 = 10;
        g.y0 = 20;
        g.zmin = zmin;
        g.zmax = zmax;
        std::vector<float> v;
        for (int r = 0; r < nv; ++r)
            for (int c = 0; c < ne; ++c)
                v.push_back(static_cast<float>(r * 100 + c));
        WriteBytes(Path(name), GeosoftFile(g, Raw(v)));
        return Path(name);
    }
    std::string Bytes(const std::string &path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    QTemporaryDir dir;
    ScriptedInteraction ui;
};

} // namespace

TEST_F(GridModel, CopiesRangesAndReports)
{
    const std::string path = Write("mag.grd", 4, 3);
    GridDataDB g(path, true);
    ASSERT_EQ(g.Loaded, 1);
    // A copy reads the file again: cells changed in memory are not copied.
    g.Cells[0] = 999;
    GridDataDB copy(g);
    EXPECT_EQ(copy.Loaded, 1);
    EXPECT_FLOAT_EQ(copy.GetCell(0, 0), 0);
    EXPECT_EQ(copy.FileName, path);
    // Assignment makes a blank grid of the same shape and name.
    copy.NoDataValue = -5;
    GridDataDB blank(copy);
    blank = copy;
    EXPECT_EQ(blank.Loaded, 1);
    EXPECT_EQ(blank.FileName, path);
    EXPECT_EQ(blank.cellsPerLine, 4);
    for (int64_t i = 0; i < blank.CellCount(); ++i)
        ASSERT_FLOAT_EQ(blank.Cells[i], -5);
    // A copy of a grid whose file has gone keeps the header and is not loaded.
    QFile::remove(QString::fromStdString(path));
    GridDataDB orphan(g);
    EXPECT_EQ(orphan.Loaded, 0);
    EXPECT_EQ(orphan.NoLines, 3);
    EXPECT_DOUBLE_EQ(orphan.XOrigin, 10);

    // The range is computed once, and again after the flag is cleared.
    g.CalcRangeValid = 0;
    g.ComputeMinMax();
    EXPECT_FLOAT_EQ(g.CalcMaxVal, 999);
    g.Cells[0] = 5000;
    g.ComputeMinMax();
    EXPECT_FLOAT_EQ(g.DisplayMax, 999);
    g.CalcRangeValid = 0;
    g.ComputeMinMax();
    EXPECT_FLOAT_EQ(g.DisplayMax, 5000);
    g.ReadMinVal = g.ReadMaxVal = 0;
    g.UseHeaderRange();
    EXPECT_FLOAT_EQ(g.DisplayMax, 5000);

    std::vector<std::string> lines;
    GridDataDB fresh;
    fresh.InfoText(lines);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto &l) { return l.find("CalcMinVal") != std::string::npos; }),
              0);
    lines.clear();
    g.ComputeStats();
    g.InfoText(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  CalcMaxVal      5000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  cellsPerLine;   4"), lines.end());
    EXPECT_EQ(g.RangesText(),
              "\r\nGrid Ranges\r\n\tMin East:     10.00\tMax East:     13.00\r\n\tMin North:     "
              "20.00\tMax North:     22.00\r\nImage Ranges\r\n\tMin East:      9.50\tMax East:     "
              "13.50\r\n\tMin North:     19.50\tMax North:     22.50\r\n");
}

TEST_F(GridModel, RangeLeavesOutCellsWithoutValueWhereverTheyFall)
{
    // Row lengths below, at and past the widths taken at once; the lowest and highest valued cells at
    // every place, between cells without a value that lie beyond them.
    const float none = -1000, inf = std::numeric_limits<float>::infinity();
    const float without[] = {none, -1e33f, std::nanf(""), -inf};
    for (const int width : {1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47}) {
        GridDataDB g(Write("range.grd", width, 1), true);
        ASSERT_EQ(g.Loaded, 1);
        g.NoDataValue = none;
        for (int at = 0; at < width; ++at)
            for (const bool anyValue : {true, false}) {
                SCOPED_TRACE("width " + std::to_string(width) + ", at " + std::to_string(at) +
                             (anyValue ? "" : ", no value"));
                for (int c = 0; c < width; ++c)
                    g.Cells[c] = without[(c + at) % 4];
                float lo = 1e32f, hi = -1e32f;
                if (anyValue) {
                    for (int c = at % 3; c < width; c += 3)
                        g.Cells[c] = static_cast<float>(c % 5);
                    g.Cells[at] = -3.5f;
                    g.Cells[(at * 7 + 2) % width] = at % 2 ? inf : 9.25f;
                    for (int c = 0; c < width; ++c)
                        if (g.Cells[c] > -1e32f && g.Cells[c] != none) {
                            lo = std::min(lo, g.Cells[c]);
                            hi = std::max(hi, g.Cells[c]);
                        }
                }
                g.CalcRangeValid = 0;
                g.ComputeMinMax();
                EXPECT_EQ(g.CalcMinVal, lo);
                EXPECT_EQ(g.CalcMaxVal, hi);
            }
    }
}

TEST_F(GridModel, HeaderRangeZoomAndHistogramFile)
{
    struct Case {
        int ne, nv, zoom;
    };
    for (const Case c : {Case{150, 120, 4}, Case{500, 300, 2}, Case{1000, 10, 1}}) {
        GridDataDB g(Write("z.grd", c.ne, c.nv), true);
        EXPECT_EQ(g.Zoom, c.zoom) << c.ne;
        EXPECT_EQ(g.ImageWidth, c.ne * c.zoom);
    }
    GridDataDB calculated(Write("a.grd", 3, 2), true);
    EXPECT_FLOAT_EQ(calculated.CalcMinVal, 0);
    EXPECT_FLOAT_EQ(calculated.CalcMaxVal, 102);
    GridDataDB header(Write("MAG.GRD", 3, 2, -7, 700), true);
    EXPECT_EQ(header.Loaded, 1); // read as a .grd whatever the case
    EXPECT_FLOAT_EQ(header.CalcMinVal, -7);
    EXPECT_FLOAT_EQ(header.CalcMaxVal, 700);
    EXPECT_FLOAT_EQ(header.DisplayMax, 102);

    // The histogram file named after the grid.
    std::vector<char> hst(16394, 0);
    const float lo = 1, hi = 2;
    std::memcpy(hst.data() + 2, &lo, 4);
    std::memcpy(hst.data() + 6, &hi, 4);
    std::ofstream(Path("MAG.hst"), std::ios::binary)
        .write(hst.data(), static_cast<std::streamsize>(hst.size()));
    std::string none = Path("none.hst");
    EXPECT_TRUE(header.LoadHistogramFile(none));
    EXPECT_EQ(header.Histogram.FileName, Path("MAG.hst"));
    EXPECT_FLOAT_EQ(header.Histogram.Max, 2);
    header.HistogramFilled();

    // The shaded companion is read beside the grid when asked for.
    Write("mag.SunAngle", 3, 2);
    GridDataDB shaded(Write("mag.grd", 3, 2), false);
    shaded.LoadSunCompanion = 1;
    ASSERT_TRUE(shaded.ReadGrid(shaded.FileName));
    ASSERT_NE(shaded.SunCompanion, nullptr);
    EXPECT_EQ(shaded.SunCompanion->Loaded, 1);
    EXPECT_EQ(shaded.SunCompanion->FileName, Path("mag.SunAngle"));
}

// The 100 x 50 grid with unit cells centred from (10, 20), held from the south (type 1) and from the
// north (type -2): the same world, the same cells at the same places.
TEST_F(GridModel, GeometryOfBothStorageTypes)
{
    for (const int type : {1, -2}) {
        SCOPED_TRACE(type);
        GridDataDB g;
        g.cellsPerLine = 100;
        g.NoLines = 50;
        g.xCellSize = 1;
        g.StorageType = type;
        g.yCellSize = type == 1 ? 1 : -1;
        g.XOrigin = 10;
        g.YOrigin = type == 1 ? 20 : 69;
        g.Loaded = 1;
        g.NoDataValue = -1e32f;
        ASSERT_TRUE(g.AllocateCells());
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 100; ++c)
                g.Cells[r * 100 + c] =
                    static_cast<float>(1000 * (type == 1 ? r : 49 - r) + c); // south row 0..
        g.ComputeExtents();
        EXPECT_DOUBLE_EQ(g.GridMaxEast, 109);
        EXPECT_DOUBLE_EQ(g.GridMinNorth, 20);
        EXPECT_DOUBLE_EQ(g.GridMaxNorth, 69);
        EXPECT_DOUBLE_EQ(g.ImageMinEast, 9.5);
        EXPECT_DOUBLE_EQ(g.ImageMaxEast, 109.5);
        EXPECT_DOUBLE_EQ(g.ImageMinNorth, 19.5);
        EXPECT_DOUBLE_EQ(g.ImageMaxNorth, 69.5);
        EXPECT_EQ(g.XToColumn(9.5), 0);
        EXPECT_EQ(g.XToColumn(109.4), 99);
        EXPECT_EQ(g.XToColumn(109.5), 100);
        EXPECT_EQ(g.XToColumn(9), -1);
        EXPECT_FLOAT_EQ(g.ValueAt(109.5, 30), -1e32f);
        // The value read at a world position is the cell there, for either type.
        EXPECT_FLOAT_EQ(g.ValueAt(12, 20), 2);
        EXPECT_FLOAT_EQ(g.ValueAt(12, 69), 49002);
        EXPECT_FLOAT_EQ(g.ValueAt(15, 25.4), 5005);
        EXPECT_DOUBLE_EQ(g.RowToY(type == 1 ? 0 : 49), 20);
        EXPECT_DOUBLE_EQ(g.ColumnToX(99), 109);
        EXPECT_DOUBLE_EQ(g.ColumnToX(100), -1e32f);

        g.ImageWidth = 400;
        g.ImageHeight = 200;
        EXPECT_EQ(g.PixelToRow(0), type == 1 ? 49 : 0); // the northern row
        EXPECT_EQ(g.PixelToRow(199), type == 1 ? 0 : 49);
        // The lowest pixel row of the cell's block: the same place for either type.
        EXPECT_EQ(g.RowToPixel(type == 1 ? 49 : 0), 3);
        EXPECT_EQ(g.RowToPixel(type == 1 ? 0 : 49), 199);
        EXPECT_FLOAT_EQ(g.GetCellAtPixel(0, 0), 49000);
        EXPECT_FLOAT_EQ(g.GetCellAtPixel(399, 199), 99);
        EXPECT_EQ(g.PixelToColumn(399), 99);
        EXPECT_EQ(g.ColumnToPixel(99), 396);
        EXPECT_DOUBLE_EQ(g.PixelToY(0), 69.5);
        EXPECT_DOUBLE_EQ(g.PixelToX(399), 109.5);
        EXPECT_DOUBLE_EQ(g.PixelToX(-1), -1e32);
        EXPECT_EQ(g.Outside, 1);
        EXPECT_DOUBLE_EQ(g.PixelToX(400), -1e32);
        EXPECT_DOUBLE_EQ(g.PixelToX(0), 9.5);
        EXPECT_EQ(g.Outside, 0);

        g.FitImageToBox(300, 300);
        EXPECT_EQ(g.ImageWidth, 300);
        EXPECT_EQ(g.ImageHeight, 150);
        g.FitImageToBox(100, 300);
        EXPECT_EQ(g.ImageWidth, 100);
        EXPECT_EQ(g.ImageHeight, 50);
        g.PlaceMarker(50, 25);
        EXPECT_EQ(g.MarkerPos, QPoint(40, 15));

        g.StorageType = 5;
        g.XOrigin = 0;
        g.ComputeExtents();
        EXPECT_DOUBLE_EQ(g.ImageMinEast, 9.5); // left as it was
    }
}

TEST_F(GridModel, WrittenGridsReadBackAndFollowTheLayout)
{
    GridDataDB g(Write("src.grd", 3, 2), true);
    const std::string out = Path("out.grd");
    ASSERT_TRUE(g.WriteGrd(out, false, false));
    const std::string bytes = Bytes(out);
    ASSERT_EQ(bytes.size(), 536u);
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto f64 = [&](size_t at) {
        double v;
        std::memcpy(&v, bytes.data() + at, 8);
        return v;
    };
    auto f32 = [&](size_t at) {
        float v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(i32(0), 4); // 4-byte cells
    EXPECT_EQ(i32(4), 2); // floats
    EXPECT_EQ(i32(8), 3);
    EXPECT_EQ(i32(12), 2);
    EXPECT_EQ(i32(16), 1); // rows from the south
    EXPECT_EQ(f64(20), 1);
    EXPECT_EQ(f64(28), 1);
    EXPECT_EQ(f64(36), 10);
    EXPECT_EQ(f64(44), 20);
    EXPECT_EQ(f64(52), 0); // no rotation
    EXPECT_EQ(f64(60), 0); // no base
    EXPECT_EQ(f64(68), 1); // unit multiplier
    EXPECT_EQ(f32(160), 0);
    EXPECT_EQ(f32(164), 102);
    EXPECT_EQ(bytes.substr(168, 344), std::string(344, '\0'));
    EXPECT_EQ(f32(512 + 4 * 5), 102);
    GridDataDB back(out, true);
    ASSERT_EQ(back.Loaded, 1);
    for (int64_t i = 0; i < 6; ++i)
        EXPECT_EQ(back.Cells[i], g.Cells[i]);

    // A grid held from the north is written the right way up for other software.
    GridDataDB top;
    top.cellsPerLine = 2;
    top.NoLines = 2;
    top.StorageType = -2;
    top.xCellSize = 10;
    top.yCellSize = -10;
    top.XOrigin = 5;
    top.YOrigin = 95;
    top.Loaded = 1;
    ASSERT_TRUE(top.AllocateCells());
    for (int i = 0; i < 4; ++i)
        top.Cells[i] = static_cast<float>(i + 1);
    top.ComputeExtents();
    ASSERT_TRUE(top.WriteGrd(Path("top.grd"), false, false));
    GridDataDB upright(Path("top.grd"), true);
    ASSERT_EQ(upright.Loaded, 1);
    EXPECT_EQ(upright.StorageType, 1);
    EXPECT_DOUBLE_EQ(upright.YOrigin, 85);
    EXPECT_FLOAT_EQ(upright.ValueAt(5, 95), 1);
    EXPECT_FLOAT_EQ(upright.ValueAt(15, 85), 4);

    // Asked writes: a suffix, the own file refused, an existing file only on Yes.
    EXPECT_FALSE(g.WriteGrd(Path("SRC.GRD"), true, false));
    EXPECT_TRUE(ui.Saw("Can't overwrite original grid file!"));
    ui.ExpectQuestion("Overwrite File: " + out, Answer::No);
    EXPECT_FALSE(g.WriteGrd(Path("out"), true, false));
    EXPECT_TRUE(ui.Saw("Nothing Done!"));
    EXPECT_TRUE(g.WriteGrd(Path("fresh"), true, false));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("fresh.grd"))));
}

// Grids of several MB go out in large writes: every row keeps its place in both storage orders.
TEST_F(GridModel, LargeGridsWriteEveryRowInPlace)
{
    for (const int storage : {1, -2}) {
        SCOPED_TRACE(storage);
        GridDataDB g;
        g.cellsPerLine = 1031;
        g.NoLines = 2203; // 9 MB: more than one batch, the last one short
        g.StorageType = storage;
        g.xCellSize = 10;
        g.yCellSize = storage == -2 ? -10 : 10;
        g.Loaded = 1;
        ASSERT_TRUE(g.AllocateCells());
        for (int r = 0; r < g.NoLines; ++r)
            for (int c = 0; c < g.cellsPerLine; ++c)
                g.Cells[static_cast<size_t>(r) * g.cellsPerLine + c] = static_cast<float>(r * 2000 + c);
        g.ComputeExtents();
        g.CalcMinVal = 0;
        g.CalcMaxVal = 2202 * 2000 + 1030;
        ASSERT_TRUE(g.WriteGrd(Path("large.grd"), false, false));
        GridDataDB back(Path("large.grd"), true);
        ASSERT_EQ(back.Loaded, 1);
        ASSERT_EQ(back.NoLines, g.NoLines);
        int wrong = 0;
        for (int r = 0; r < g.NoLines; ++r) {
            // Read back from the south: a grid held from the north comes back the other way up.
            const int from = storage == -2 ? g.NoLines - 1 - r : r;
            for (int c = 0; c < g.cellsPerLine; ++c)
                wrong += back.Cells[static_cast<size_t>(r) * g.cellsPerLine + c] !=
                         static_cast<float>(from * 2000 + c);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GridModel, XyzSkipsNoValuesAndDbfGridsAreChecked)
{
    GridDataDB g(Write("Mag.grd", 3, 2), true);
    g.NoDataValue = 1;
    g.Cells[2] = -2e32f;
    ASSERT_TRUE(g.WriteXyz(""));
    EXPECT_EQ(Bytes(Path("Mag.grd.xyz")),
              "East,North,Mag\r\n  10.0,   20.0,0.000\r\n  10.0,   21.0,100.000\r\n  11.0,   21.0,101.000\r\n"
              "  12.0,   21.0,102.000\r\n");
    EXPECT_TRUE(g.WriteXyz(Path("out")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("out.xyz"))));

    // A .dbf grid: its header at byte 32, cells from byte 64; sizes checked against the file.
    std::vector<uint8_t> dbf(64, 0);
    Put<float>(dbf, 32, 100.5f);
    Put<float>(dbf, 36, 200);
    Put<float>(dbf, 40, 2);
    Put<float>(dbf, 44, 3);
    Put<uint16_t>(dbf, 48, 2);
    Put<uint16_t>(dbf, 50, 2);
    Put<float>(dbf, 52, 9);
    Put<float>(dbf, 60, 1);
    for (float v : {1.f, 2.f, 3.f, 99999.f})
        Put<float>(dbf, dbf.size(), v);
    WriteBytes(Path("g.dbf"), dbf);
    GridDataDB d(Path("g.dbf"), true);
    ASSERT_EQ(d.Loaded, 1);
    EXPECT_DOUBLE_EQ(d.XOrigin, 100.5);
    EXPECT_FLOAT_EQ(d.ValueAt(102.5, 203), 99999);
    EXPECT_FLOAT_EQ(d.CalcMaxVal, 9);
    Put<uint16_t>(dbf, 50, 60000);
    WriteBytes(Path("big.dbf"), dbf);
    GridDataDB big(Path("big.dbf"), true);
    EXPECT_EQ(big.Loaded, 0);
    EXPECT_TRUE(ui.Saw("claims 2 x 60000 cells but the file holds 80 bytes"));
}
