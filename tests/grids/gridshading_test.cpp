// Histogram equalisation of a grid, its sun-shaded companion and the picture drawn shaded by it.

#include "grids/griddatadb.h"
#include "grids/gridfileio.h"
#include "tests/grids/gridfixtures.h"
#include "tests/support/scriptedinteraction.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>
#include <vector>

using namespace gridtest;

namespace {

class GridShading : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // A float grid written as name and read back, cells given row after row from the south.
    std::unique_ptr<GridDataDB> Grid(const std::string &name, int ne, int nv, const std::vector<float> &cells)
    {
        Geosoft h;
        h.ne = ne;
        h.nv = nv;
        WriteBytes(Path(name), GeosoftFile(h, Raw(cells)));
        auto g = std::make_unique<GridDataDB>();
        g->SetFileName(Path(name));
        EXPECT_TRUE(g->ReadGrid(Path(name)));
        return g;
    }
    std::unique_ptr<GridDataDB> Memory(int ne, int nv, const std::vector<float> &cells)
    {
        auto g = std::make_unique<GridDataDB>();
        g->cellsPerLine = ne;
        g->NoLines = nv;
        g->xCellSize = g->yCellSize = 1;
        EXPECT_TRUE(g->AllocateCells());
        std::copy(cells.begin(), cells.end(), g->Cells.get());
        g->Loaded = 1;
        g->ComputeMinMax();
        return g;
    }
    QTemporaryDir dir;
    ScriptedInteraction ui;
};

} // namespace

// The ramp v = column on 5 x 5 cells. A sun from the east (90) weighs the western column +1 and the
// eastern -1 in each of three rows: 3 x ((c - 1) - (c + 1)) = -6 inside, no value on the outer ring
// (its neighbours lie outside the grid).
TEST_F(GridShading, RampShadedByHand)
{
    std::vector<float> ramp;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            ramp.push_back(static_cast<float>(c) + 0.5f * static_cast<float>(r));
    struct Case {
        int azimuth;
        float inside;
    };
    // East: -6; west: +6; north (the row above weighs +1): 3 x (0.5 (r - 1) - 0.5 (r + 1)) = -3; south-west
    // (225: -1 -1 0 / -1 0 1 / 0 1 1): -(2c - 1 + r - 1) + 2 + (2c + 1 + r + 1) = 6.
    const Case cases[] = {{90, -6}, {270, 6}, {0, -3}, {180, 3}, {225, 6}, {45, -6}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.azimuth);
        auto g = Grid("ramp.grd", 5, 5, ramp);
        ASSERT_TRUE(g->MakeSunAngleGrid(k.azimuth, 45));
        const GridDataDB &s = *g->SunCompanion;
        ASSERT_EQ(s.Loaded, 1);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const bool ring = r == 0 || c == 0 || r == 4 || c == 4;
                EXPECT_EQ(s.GetCell(c, r), ring ? -1e32f : k.inside) << c << "," << r;
            }
    }
}

// The shaded cells against the rule written out cell by cell: a cell without a value keeps its own,
// a cell with a neighbour outside the grid or without a value has none, any other takes the nine
// weighted neighbours summed row by row. Grids of one to three rows or columns are all edge; values
// include the grid's own no value, values below -1e32, NaN and infinities; both row orders.
TEST_F(GridShading, ShadedCellsFollowTheNeighbourhoodRule)
{
    struct Size {
        int columns, rows;
    };
    // The last goes to the file in two pieces (a megabyte and a few rows), under two suns only.
    const Size sizes[] = {{1, 1}, {1, 4}, {4, 1},  {2, 2},   {3, 3},
                          {3, 6}, {6, 3}, {17, 9}, {41, 23}, {512, 515}};
    const float special[] = {-1e32f,
                             -3e32f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             7.25f};
    const auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return b;
    };
    uint32_t seed = 12345;
    int rangesChecked = 0;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (const Size &size : sizes)
        for (int storage : {1, -2})
            for (float noData : {-1e32f, 7.25f})
                for (int azimuth : {0, 45, 90, 135, 180, 225, 270, 315}) {
                    if (size.columns * size.rows > 100000 && azimuth != 45 && azimuth != 180)
                        continue;
                    SCOPED_TRACE(::testing::Message()
                                 << size.columns << "x" << size.rows << " order " << storage << " no value "
                                 << noData << " sun " << azimuth);
                    const int n = size.columns * size.rows;
                    std::vector<float> cells(static_cast<size_t>(n));
                    for (float &v : cells) {
                        const uint32_t pick = next() % 100;
                        v = pick < 12 ? special[pick % 6]
                                      : static_cast<float>(next() % 20000) / 16.0f - 600.0f;
                    }
                    auto g = Memory(size.columns, size.rows, cells);
                    g->StorageType = storage;
                    g->NoDataValue = noData;
                    g->SetFileName(Path("rule.grd"));
                    ASSERT_TRUE(g->MakeSunAngleGrid(azimuth, 45));
                    const GridDataDB &s = *g->SunCompanion;
                    ASSERT_EQ(s.cellsPerLine, size.columns);
                    ASSERT_EQ(s.NoLines, size.rows);
                    std::array<std::array<int, 3>, 3> k{};
                    GridDataDB::SnapSunAzimuth(azimuth, &k);
                    const auto at = [&](int c, int r) {
                        return cells[static_cast<size_t>(r) * size.columns + c];
                    };
                    const auto valid = [&](float v) { return v > -1e32f && v != noData; };
                    int differ = 0;
                    float lo = 1e32f, hi = -1e32f;
                    for (int r = 0; r < size.rows; ++r)
                        for (int c = 0; c < size.columns; ++c) {
                            float expected = at(c, r);
                            if (valid(expected)) {
                                float sum = 0;
                                bool all = true;
                                for (int i = -1; i <= 1; ++i)
                                    for (int j = -1; j <= 1; ++j) {
                                        const int cc = c + j, rr = r + i;
                                        const bool inside =
                                            cc >= 0 && rr >= 0 && cc < size.columns && rr < size.rows;
                                        all = all && inside && valid(at(cc, rr));
                                        if (all)
                                            sum += static_cast<float>(k[i + 1][j + 1]) * at(cc, rr);
                                    }
                                expected = all ? sum : noData;
                            }
                            if (valid(expected)) {
                                lo = std::min(lo, expected);
                                hi = std::max(hi, expected);
                            }
                            // The companion is written from the south and read back so.
                            const int stored = s.StorageType == storage ? r : size.rows - 1 - r;
                            const float got = s.Cells[static_cast<size_t>(stored) * size.columns + c];
                            // Read back, a cell of no finite number is set aside as an empty one; an
                            // empty one holds the dummy, not the grid's own marker.
                            if (!std::isfinite(expected) || !valid(expected))
                                expected = -1e32f;
                            if (bits(got) != bits(expected) && ++differ <= 5)
                                ADD_FAILURE()
                                    << "cell " << c << "," << r << ": " << got << " expected " << expected;
                        }
                    ASSERT_EQ(differ, 0);
                    // The range of the shaded cells goes into the companion's header (a range without a
                    // finite end is not kept there).
                    if (lo <= hi && lo < 1e32f && hi < 1e32f) {
                        EXPECT_EQ(s.ReadMinVal, lo);
                        EXPECT_EQ(s.ReadMaxVal, hi);
                        ++rangesChecked;
                    }
                }
    EXPECT_GT(rangesChecked, 40);
}

// The companion is what its file holds, in both row orders: the same cells, header, range and extents
// as the file read afresh; also when the file is written in more than one piece.
TEST_F(GridShading, CompanionIsItsFile)
{
    for (const auto &[columns, rows] : {std::pair{30, 20}, std::pair{600, 500}}) {
        std::vector<float> cells(static_cast<size_t>(columns) * rows);
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = i % 11 == 0 ? -1e32f : static_cast<float>((i * 37) % 101) - 40.5f;
        for (int storage : {1, -2}) {
            SCOPED_TRACE(::testing::Message() << columns << "x" << rows << " order " << storage);
            auto g = Memory(columns, rows, cells);
            g->StorageType = storage;
            g->XOrigin = 1000;
            g->YOrigin = 2000;
            g->SetFileName(Path("own.grd"));
            ASSERT_TRUE(g->MakeSunAngleGrid(135, 45));
            const GridDataDB &s = *g->SunCompanion;
            GridDataDB file;
            file.SetFileName(g->SunAngleFileName(), ".grd");
            ASSERT_TRUE(file.ReadGrid(g->SunAngleFileName()));
            ASSERT_EQ(s.Loaded, 1);
            ASSERT_EQ(s.CellCount(), file.CellCount());
            EXPECT_EQ(std::memcmp(s.Cells.get(), file.Cells.get(), cells.size() * sizeof(float)), 0);
            EXPECT_EQ(s.StorageType, file.StorageType);
            EXPECT_EQ(s.CalcRangeValid, file.CalcRangeValid);
            EXPECT_EQ(s.CalcMinVal, file.CalcMinVal);
            EXPECT_EQ(s.CalcMaxVal, file.CalcMaxVal);
            EXPECT_EQ(s.ReadMinVal, file.ReadMinVal);
            EXPECT_EQ(s.ReadMaxVal, file.ReadMaxVal);
            EXPECT_EQ(s.DisplayMin, file.DisplayMin);
            EXPECT_EQ(s.DisplayMax, file.DisplayMax);
            EXPECT_EQ(s.Zoom, file.Zoom);
            EXPECT_EQ(s.ImageWidth, file.ImageWidth);
            EXPECT_EQ(s.ImageHeight, file.ImageHeight);
            EXPECT_EQ(s.GridMinEast, file.GridMinEast);
            EXPECT_EQ(s.GridMaxNorth, file.GridMaxNorth);
            EXPECT_EQ(s.SunAzimuth(), 135.0f);
            EXPECT_LT(s.CalcMinVal, s.CalcMaxVal);
        }
    }
}

// A companion that cannot be written is reported with its name and the reason, and nothing claims it
// was made.
TEST_F(GridShading, CompanionNotWrittenIsReported)
{
    std::vector<float> cells(600 * 500, 2.5f);
    auto g = Memory(600, 500, cells);
    g->SetFileName(Path("missing/far.grd"));
    EXPECT_FALSE(g->MakeSunAngleGrid(90, 45));
    EXPECT_TRUE(ui.Saw(Path("missing/far.SunAngle") + ": the grid could not be written"));
    ASSERT_TRUE(g->SunCompanion);
    EXPECT_EQ(g->SunCompanion->Loaded, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("missing/far.SunAngle"))));
}

TEST_F(GridShading, AzimuthSnapping)
{
    const std::pair<int, int> cases[] = {{0, 0},     {10, 0},    {22, 45},   {23, 45},   {45, 45},
                                         {67, 45},   {68, 45},   {69, 90},   {100, 90},  {113, 90},
                                         {114, 135}, {200, 180}, {240, 225}, {300, 315}, {338, 315},
                                         {339, 0},   {340, 0},   {350, 0},   {360, 0},   {400, 400}};
    for (const auto &[azimuth, snapped] : cases)
        EXPECT_EQ(GridDataDB::SnapSunAzimuth(azimuth), snapped) << azimuth;
}

// A repeated request for nearly the same sun does nothing; the sun is kept in the companion's header
// user area, so the companion is not a rotated grid and reads back.
TEST_F(GridShading, RepeatedRequestsAndStoredSun)
{
    std::vector<float> cells(36);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<float>(i % 7);
    auto g = Grid("Mag.grd", 6, 6, cells);
    g->LoadSunCompanion = 1;
    struct Step {
        int azimuth, inclination;
        bool made;
        float storedAzimuth;
    };
    const Step steps[] = {{100, 45, true, 90},  {110, 50, false, 90}, {0, 45, true, 0},  {350, 50, false, 0},
                          {315, 45, true, 315}, {340, 45, true, 0},   {340, 60, true, 0}};
    for (const Step &s : steps) {
        SCOPED_TRACE(::testing::Message() << s.azimuth << "/" << s.inclination);
        EXPECT_EQ(g->MakeSunAngleGrid(s.azimuth, s.inclination), s.made);
        ASSERT_TRUE(g->SunCompanion);
        EXPECT_EQ(g->SunCompanion->SunAzimuth(), s.storedAzimuth);
    }
    EXPECT_EQ(g->SunAngleFileName(), Path("Mag.SunAngle"));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(Path("Mag.SunAngle"))));
    // Bytes 52-59 (rotation) stay zero; the user area holds azimuth and inclination.
    std::ifstream in(Path("Mag.SunAngle"), std::ios::binary);
    std::vector<uint8_t> header(512);
    in.read(reinterpret_cast<char *>(header.data()), 512);
    EXPECT_EQ(LoadAt<double>(header.data(), 52), 0.0);
    EXPECT_EQ(LoadAt<float>(header.data(), 188), 0.0f);
    EXPECT_EQ(LoadAt<float>(header.data(), 192), 60.0f);
    // Opening the grid again finds the companion beside it.
    GridDataDB again;
    again.LoadSunCompanion = 1;
    again.SetFileName(Path("Mag.grd"));
    ASSERT_TRUE(again.ReadGrid(Path("Mag.grd")));
    ASSERT_TRUE(again.SunCompanion);
    EXPECT_EQ(again.SunCompanion->Loaded, 1);
    EXPECT_EQ(again.SunCompanion->SunInclination(), 60.0f);
}

// A cell without a value leaves its whole neighbourhood without one.
TEST_F(GridShading, NoValuePropagates)
{
    std::vector<float> cells(49, 1.0f);
    cells[3 * 7 + 3] = -1e32f;
    auto g = Grid("hole.grd", 7, 7, cells);
    ASSERT_TRUE(g->MakeSunAngleGrid(90, 30));
    const GridDataDB &s = *g->SunCompanion;
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 6; ++c) {
            const bool near = std::abs(r - 3) <= 1 && std::abs(c - 3) <= 1;
            EXPECT_EQ(s.GetCell(c, r), near ? -1e32f : 0.0f) << c << "," << r;
        }
}

// Sampling: a 514 x 514 grid is sampled every 2nd cell, a 513 x 513 grid completely. Cells that lie
// off the sample hold a value of their own; the map rises at that value's bin only when it is sampled.
TEST_F(GridShading, EqualisationSamplesAtMost513Cells)
{
    for (int n : {513, 514}) {
        SCOPED_TRACE(n);
        std::vector<float> cells(static_cast<size_t>(n) * n, 1.0f);
        for (int r = 0; r < n; ++r)
            for (int c = 1; c < n; c += 2)
                cells[static_cast<size_t>(r) * n + c] = 3.0f;
        auto g = Memory(n, n, cells);
        g->Histogram.Min = 0; // a range of our own: one counting pass
        g->Histogram.Max = 4;
        g->EqualiseHistogram(0.95f);
        const auto &map = g->Histogram.Values;
        const size_t three = 3072 + 1; // bins count from 1
        EXPECT_EQ(map[three] > map[three - 1], n == 513);
        EXPECT_EQ(map[4095], 4096);
    }
}

// The cases the map does not build on, and the narrowing of a range with outliers.
TEST_F(GridShading, EqualisationEdgeCases)
{
    {
        auto g = Memory(1, 100, std::vector<float>(100, 2.0f));
        g->Histogram.Values.fill(9);
        g->EqualiseHistogram(0.95f);
        EXPECT_EQ(g->Histogram.Values[100], 9) << "a single column builds nothing";
    }
    {
        auto g = Memory(4, 4, std::vector<float>(16, 2.0f));
        g->Histogram.Values.fill(9);
        g->EqualiseHistogram(0.95f);
        EXPECT_EQ(g->Histogram.Values[100], 9) << "min equal to max builds nothing";
    }
    {
        // Evenly spread values keep their range.
        std::vector<float> even(400 * 400);
        for (size_t i = 0; i < even.size(); ++i)
            even[i] = static_cast<float>(i % 1000);
        auto g = Memory(400, 400, even);
        g->EqualiseHistogram(0.95f);
        EXPECT_EQ(g->Histogram.Min, 0);
        EXPECT_EQ(g->Histogram.Max, 999);
        EXPECT_EQ(g->Histogram.Values[4095], 4096);
    }
    {
        // A few outliers far out: the range narrows to the central values.
        std::vector<float> spiky(200 * 200);
        for (size_t i = 0; i < spiky.size(); ++i)
            spiky[i] = static_cast<float>(i % 100);
        spiky[5] = -100000;
        spiky[7] = 100000;
        auto g = Memory(200, 200, spiky);
        g->EqualiseHistogram(0.95f);
        // Two narrowings, each to about a quarter of the range: from 100,000 to about 6,000 either side.
        EXPECT_GT(g->Histogram.Min, -10000);
        EXPECT_LT(g->Histogram.Max, 10000);
        EXPECT_EQ(g->Histogram.Values[4095], 4096);
    }
}

// The grid's own no value is left out of the sample, as the rendering leaves it out.
TEST_F(GridShading, EqualisationKeepsTheNoValueRule)
{
    std::vector<float> cells(100 * 100, 99999.0f);
    for (size_t i = 0; i < cells.size(); i += 3)
        cells[i] = static_cast<float>(i % 50);
    auto g = Memory(100, 100, cells);
    g->NoDataValue = 99999;
    g->Histogram.Min = 0;
    g->Histogram.Max = 200000;
    g->EqualiseHistogram(0.95f);
    const size_t bin = static_cast<size_t>(99999.0 / (200000.0 / 4096)) + 1;
    EXPECT_EQ(g->Histogram.Values[bin], g->Histogram.Values[bin - 1]);
    EXPECT_EQ(g->Histogram.Values[4095], 4096);
}

// Long work reports its progress: shown from 0 to a tenth of the rows, rising, then hidden.
TEST_F(GridShading, ShadingReportsProgress)
{
    struct Recorder : Progress {
        std::vector<int> positions;
        int maximum = -1, finished = 0;
        void Start(int m) override { maximum = m; }
        void Set(int p) override { positions.push_back(p); }
        void Finish() override { ++finished; }
    } progress;
    auto g = Grid("long.grd", 8, 300, std::vector<float>(2400, 1.0f));
    g->ProgressBar = &progress;
    ASSERT_TRUE(g->MakeSunAngleGrid(180, 30));
    EXPECT_EQ(progress.maximum, 30);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(progress.positions.back(), 30);
    EXPECT_GE(progress.finished, 1);
}

namespace {

// The summed grey of the picture's western and eastern halves.
std::pair<int64_t, int64_t> HalvesBrightness(const QImage &image)
{
    std::pair<int64_t, int64_t> sums{0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (x < image.width() / 2 ? sums.first : sums.second) += qGray(image.pixel(x, y));
    return sums;
}

} // namespace

// A hill lit from the east: drawn with its shaded relief, the eastern flank is lighter and the western
// darker than the plain picture, a cell without a value stays white, and the relief's outer ring (no
// value) keeps the plain colours. Without the relief, or with the shading off, the picture is plain.
TEST_F(GridShading, APictureDrawnShadedIsLitFromTheSunsSide)
{
    constexpr int Columns = 40, Rows = 30;
    std::vector<float> cells;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const float dx = static_cast<float>(c - Columns / 2), dy = static_cast<float>(r - Rows / 2);
            cells.push_back(1000.0f * std::exp(-(dx * dx + dy * dy) / 60.0f));
        }
    cells[static_cast<size_t>(Rows / 2 * Columns + 5)] = -1e32f; // west of the hill
    const auto render = [](GridDataDB &g, bool shade) {
        g.SunShade = shade ? 1 : 0;
        g.RecomputeRange = 1;
        return g.OpenAndRender().copy();
    };
    auto made = Grid("hill.grd", Columns, Rows, cells);
    const QImage plain = render(*made, false);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(render(*made, true), plain) << "no relief yet";
    ASSERT_TRUE(made->MakeSunAngleGrid(90, 45));
    EXPECT_EQ(render(*made, false), plain) << "shading off";

    GridDataDB read; // the relief found beside the grid, read from its file
    read.LoadSunCompanion = 1;
    read.SetFileName(Path("hill.grd"));
    ASSERT_TRUE(read.ReadGrid(Path("hill.grd")));
    ASSERT_TRUE(read.SunCompanion);
    for (GridDataDB *g : {made.get(), &read}) {
        SCOPED_TRACE(g == &read ? "read from its file" : "made");
        const QImage shaded = render(*g, true);
        ASSERT_EQ(shaded.size(), plain.size());
        const auto [west, east] = HalvesBrightness(shaded);
        const auto [plainWest, plainEast] = HalvesBrightness(plain);
        EXPECT_GT(east, plainEast) << "the flank facing the sun";
        EXPECT_LT(west, plainWest) << "the flank facing away";
        const int zoom = plain.width() / Columns;
        const auto pixel = [&](const QImage &image, int c, int r) {
            // Rows from the south are drawn from the bottom.
            return image.pixel(c * zoom, (Rows - 1 - r) * zoom);
        };
        EXPECT_EQ(pixel(shaded, 5, Rows / 2), qRgb(255, 255, 255)) << "no value";
        for (const auto &[c, r] : {std::pair{0, 3}, std::pair{Columns - 1, 7}, std::pair{12, 0}})
            EXPECT_EQ(pixel(shaded, c, r), pixel(plain, c, r)) << "the outer ring " << c << "," << r;
    }
}
