// Drawing grids: pixel probes on small grids (storage orders, zoom blocks, colouring modes, cells without
// a value), the histogram counts, user limits, ternary pictures, grids larger than the display and bad
// input.

#include "grids/griddatadb.h"
#include "grids/gridpainting.h"
#include "tests/grids/gridfixtures.h"
#include "tests/support/scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

using namespace gridtest;

namespace {

// A loaded grid held in memory: cells row after row from row 0.
std::unique_ptr<GridDataDB> MemoryGrid(int ne, int nv, const std::vector<float> &cells, int storage = 1,
                                       int zoom = 1)
{
    auto g = std::make_unique<GridDataDB>();
    g->cellsPerLine = ne;
    g->NoLines = nv;
    g->StorageType = storage;
    g->xCellSize = 1;
    g->yCellSize = storage == 1 ? 1 : -1;
    g->Zoom = zoom;
    EXPECT_TRUE(g->AllocateCells());
    std::copy(cells.begin(), cells.end(), g->Cells.get());
    g->Loaded = 1;
    g->ComputeExtents();
    g->ComputeMinMax();
    return g;
}

QRgb Rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

int64_t CountSum(const GridDataDB &g)
{
    return std::accumulate(g.Histogram.Counts.begin(), g.Histogram.Counts.end(), int64_t{0});
}

// Every pixel of the block at (x, y) of size n x n has the colour.
::testing::AssertionResult BlockIs(const QImage &image, int x, int y, int n, QRgb colour)
{
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (image.pixel(x + i, y + j) != colour)
                return ::testing::AssertionFailure()
                       << "pixel (" << x + i << ", " << y + j << ") is " << std::hex
                       << image.pixel(x + i, y + j) << ", expected " << colour;
    return ::testing::AssertionSuccess();
}

class GridRender : public ::testing::Test {
protected:
    ScriptedInteraction ui;
    QTemporaryDir dir;
};

} // namespace

// Row 0 is drawn at the bottom for storage type 1 and at the top for -2; each cell covers a zoom x zoom
// block. Values 0..5 over the rainbow table: 0 is its first entry (blue), 5 its last (red).
TEST_F(GridRender, StorageOrdersAndZoomBlocks)
{
    struct Case {
        int storage, zoom;
        int c, r; // the probed cell
        int x, y; // top-left pixel of its block
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0, 1},  {1, 4, 0, 0, 0, 4},  {1, 4, 2, 1, 8, 0}, {-2, 1, 0, 0, 0, 0},
        {-2, 2, 0, 0, 0, 0}, {-2, 4, 2, 1, 8, 4}, {1, 2, 2, 0, 4, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "storage " << k.storage << " zoom " << k.zoom << " cell " << k.c << "," << k.r);
        auto g = MemoryGrid(3, 2, {0, 1, 2, 3, 4, 5}, k.storage, k.zoom);
        g->RenderImage(false);
        ASSERT_EQ(g->Image.size(), QSize(3 * k.zoom, 2 * k.zoom));
        const float v = g->GetCell(k.c, k.r);
        EXPECT_TRUE(BlockIs(g->Image, k.x, k.y, k.zoom, ToRgb(g->Colours.ColourForValue(v, false))));
        if (v == 0) {
            EXPECT_TRUE(BlockIs(g->Image, k.x, k.y, k.zoom, Rgb(0, 0, 255)));
        }
        // The largest value lies at the end of the range, in bin 4096, past the last bin.
        EXPECT_EQ(CountSum(*g), 5);
        EXPECT_EQ(g->SavedImage, g->Image);
    }
    // The last value takes the table's last entry, red.
    auto g = MemoryGrid(3, 2, {0, 1, 2, 3, 4, 5}, -2, 1);
    g->RenderImage(false);
    EXPECT_EQ(g->Image.pixel(2, 1), Rgb(255, 0, 0));
}

// A grid of one value has no usable colour range: black, and every cell counted in bin 0.
TEST_F(GridRender, ConstantGridIsBlackAndCountedInBinZero)
{
    auto g = MemoryGrid(3, 2, std::vector<float>(6, 7.5f));
    g->RenderImage(false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(g->Image.pixel(x, y), Rgb(0, 0, 0));
    EXPECT_EQ(g->Histogram.Counts[0], 6);
    EXPECT_EQ(CountSum(*g), 6);
}

// The grid's own no value, the -1e32 floor and NaN are white and not counted, in both colouring modes.
TEST_F(GridRender, CellsWithoutValueAreWhiteAndUncounted)
{
    const float nan = std::nanf("");
    for (bool byHistogram : {false, true}) {
        SCOPED_TRACE(byHistogram ? "histogram colouring" : "linear");
        auto g = MemoryGrid(3, 2, {99999, -1e32f, nan, 1, 2, 3}, -2);
        g->NoDataValue = 99999;
        g->CalcRangeValid = 0;
        g->ComputeMinMax();
        EXPECT_EQ(g->DisplayMin, 1);
        EXPECT_EQ(g->DisplayMax, 3);
        g->Histogram.UseOwnRange = byHistogram;
        g->Histogram.Min = 1;
        g->Histogram.Max = 4;
        g->Histogram.Values.fill(2048);
        g->RenderImage(false);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(g->Image.pixel(x, 0), White);
        for (int x = 0; x < 3; ++x)
            EXPECT_NE(g->Image.pixel(x, 1), White);
        EXPECT_EQ(CountSum(*g), byHistogram ? 3 : 2); // the linear range ends at 3, past the last bin
    }
}

// Under histogram colouring a value below the histogram's range takes entry 0, one above it entry 255
// (the last entry of a shorter table, and levels read from a file pick an entry that exists).
TEST_F(GridRender, HistogramColouringEndsAndShortTables)
{
    const QString lut = dir.filePath(QStringLiteral("ten.lut"));
    {
        QFile f(lut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 10; ++i)
            f.write(QStringLiteral("%1 %2 0 %3\n").arg(i).arg(i * 7000).arg(65535 - i * 7000).toLatin1());
    }
    struct Case {
        const char *table;
        int32_t level; // the map's level for every bin
        QRgb below, inside, above;
    };
    const Case cases[] = {
        {"", 2048, Rgb(0, 0, 255), 0, Rgb(255, 0, 0)},
        {"ten.lut", 2048, Rgb(0, 0, 255), Rgb(246, 0, 9), Rgb(246, 0, 9)},
        {"", 1 << 30, Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(255, 0, 0)},
        {"", -77, Rgb(0, 0, 255), Rgb(0, 0, 255), Rgb(255, 0, 0)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.table << " level " << k.level);
        auto g = MemoryGrid(3, 1, {5, 15, 25}, -2);
        if (*k.table)
            g->ColourTableName = dir.filePath(QString::fromLatin1(k.table)).toStdString();
        g->Histogram.UseOwnRange = 1;
        g->Histogram.Min = 10;
        g->Histogram.Max = 20;
        g->Histogram.Values.fill(k.level);
        g->RenderImage(false);
        EXPECT_EQ(g->Image.pixel(0, 0), k.below);
        if (k.inside != 0) {
            EXPECT_EQ(g->Image.pixel(1, 0), k.inside);
        }
        EXPECT_EQ(g->Image.pixel(2, 0), k.above);
        EXPECT_EQ(CountSum(*g), 1); // only the value inside the range has a bin
    }
}

// With the user's limits set, opening keeps them and colours by them; without, the range comes from the
// cells or the header.
TEST_F(GridRender, OpenAndRenderKeepsUserLimits)
{
    Geosoft h;
    h.ne = 4;
    h.nv = 3;
    h.zmin = 0;
    h.zmax = 0;
    std::vector<float> v(12);
    std::iota(v.begin(), v.end(), 0.0f);
    const std::string path = dir.filePath(QStringLiteral("limits.grd")).toStdString();
    WriteBytes(path, GeosoftFile(h, Raw(v)));

    GridDataDB g;
    g.SetFileName(path);
    g.UseSetLimits = 1;
    g.DisplayMin = 2;
    g.DisplayMax = 6;
    // Read first, so that the reader's range does not stand in for the user's.
    ASSERT_TRUE(g.ReadGrid(path));
    g.DisplayMin = 2;
    g.DisplayMax = 6;
    const QImage image = g.OpenAndRender();
    EXPECT_EQ(g.DisplayMin, 2);
    EXPECT_EQ(g.DisplayMax, 6);
    EXPECT_EQ(g.Colours.GetMin(), 2);
    EXPECT_EQ(g.Colours.GetMax(), 6);
    ASSERT_EQ(image.size(), QSize(16, 12)); // zoom 4 for a small grid
    // Cell (0, 0) (value 0, below the limits) is the bottom-left block, in the first colour.
    EXPECT_TRUE(BlockIs(image, 0, 8, 4, Rgb(0, 0, 255)));

    GridDataDB plain;
    plain.SetFileName(path);
    plain.OpenAndRender();
    EXPECT_EQ(plain.DisplayMin, 0);
    EXPECT_EQ(plain.DisplayMax, 11);
    EXPECT_TRUE(GridDataDB().OpenAndRender().isNull());
}

// Three grids of unlike dimensions are refused with a message; cells without a value are white and
// values beyond a grid's range are held at the ends instead of wrapping round.
TEST_F(GridRender, TernaryImage)
{
    auto a = MemoryGrid(3, 1, {0, 10, -1e32f}, -2);
    auto b = MemoryGrid(3, 1, {0, 10, 5}, -2);
    auto c = MemoryGrid(3, 1, {0, 5, 10}, -2);
    auto unlike = MemoryGrid(3, 1, {0, 10, 5}, -2);
    unlike->xCellSize = 2;
    EXPECT_TRUE(a->TernaryImage(*b, *unlike).isNull());
    EXPECT_TRUE(ui.Saw("Grids are NOT equal dimension!"));

    // A value beyond the range the channel was set from.
    b->CalcMaxVal = 5;
    const QImage t = a->TernaryImage(*b, *c);
    ASSERT_EQ(t.size(), QSize(3, 1));
    EXPECT_EQ(t.pixel(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(t.pixel(1, 0), Rgb(255, 255, 127));
    EXPECT_EQ(t.pixel(2, 0), White);
}

// A grid larger than the display is drawn at the display's resolution; its histogram still counts every
// cell, and the picture keeps the grid's orientation.
TEST_F(GridRender, LargeGridsDrawAtDisplayResolution)
{
    EXPECT_EQ(PictureSize(20000, 20000, 1, QSize(1920, 1080)), QSize(1080, 1080));
    EXPECT_EQ(PictureSize(100, 50, 4, QSize(1920, 1080)), QSize(400, 200));
    EXPECT_EQ(PictureSize(3000, 1000, 1, QSize(1000, 1000)), QSize(1000, 333));

    const int ne = 3000, nv = 1000;
    std::vector<float> cells(static_cast<size_t>(ne) * nv);
    for (int r = 0; r < nv; ++r)
        for (int c = 0; c < ne; ++c)
            cells[static_cast<size_t>(r) * ne + c] = c < ne / 2 ? 0.0f : (r < nv / 2 ? 1.0f : 2.0f);
    auto g = MemoryGrid(ne, nv, cells);
    g->DisplayLimit = QSize(1000, 1000);
    g->DisplayMax = 3;
    g->RenderImage(false);
    ASSERT_EQ(g->Image.size(), QSize(1000, 333));
    EXPECT_EQ(CountSum(*g), int64_t{ne} * nv);
    EXPECT_EQ(g->Image.pixel(0, 0), Rgb(0, 0, 255));
    // Row 0 is in the south: the upper right holds the largest value.
    EXPECT_EQ(g->Image.pixel(999, 0), ToRgb(g->Colours.ColourForValue(2, false)));
    EXPECT_EQ(g->Image.pixel(999, 332), ToRgb(g->Colours.ColourForValue(1, false)));
}

// A grid drawn reduced is counted apart from its picture: the counts and the range must be those of the
// grid drawn whole, cell for cell (cells without a value, infinities, values on and beyond the bins' ends,
// a row length that is no multiple of the lanes), and each pixel the colour of the cell under it.
TEST_F(GridRender, ReducedPicturesCountAndColourAsWholeOnes)
{
    const float nan = std::nanf(""), inf = INFINITY;
    const int ne = 1003, nv = 41;
    std::vector<float> cells(static_cast<size_t>(ne) * nv);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<float>(i % 997) * 0.01f - 1.0f; // -1 to 8.96
    const float odd[] = {nan, inf, -inf, -1e32f, 99999, -1.0f, 8.96f, -1.0001f, 9.5f, -2.0f, 1e30f};
    for (size_t k = 0; k < std::size(odd); ++k)
        cells[k * 3677 % cells.size()] = odd[k];
    for (const bool byHistogram : {false, true})
        for (const bool rangeKnown : {true, false}) {
            SCOPED_TRACE(std::string(byHistogram ? "histogram colouring" : "linear") +
                         (rangeKnown ? "" : ", range found while drawing"));
            GridHistogram::Array counts[2];
            float lo[2], hi[2];
            QImage pictures[2];
            for (int reduced = 0; reduced < 2; ++reduced) {
                auto g = MemoryGrid(ne, nv, cells);
                g->NoDataValue = 99999;
                g->CalcRangeValid = 0;
                g->ComputeMinMax();
                g->DisplayMin = 0.5f; // some cells fall below the bins, some above
                g->DisplayMax = 7.0f;
                if (!rangeKnown) {
                    g->CalcRangeValid = 0;
                    g->CalcMinVal = 1e32f;
                    g->CalcMaxVal = -1e32f;
                }
                g->Histogram.UseOwnRange = byHistogram;
                g->Histogram.Min = -0.5f;
                g->Histogram.Max = 8.0f;
                for (size_t b = 0; b < g->Histogram.Values.size(); ++b)
                    g->Histogram.Values[b] = static_cast<int32_t>(b);
                g->DisplayLimit = reduced ? QSize(300, 300) : QSize(4096, 4096);
                g->RenderImage(false);
                counts[reduced] = g->Histogram.Counts;
                lo[reduced] = g->CalcMinVal;
                hi[reduced] = g->CalcMaxVal;
                pictures[reduced] = g->Image;
            }
            ASSERT_EQ(pictures[0].size(), QSize(ne, nv));
            ASSERT_EQ(pictures[1].size(), QSize(300, 12));
            EXPECT_TRUE(counts[0] == counts[1]);
            EXPECT_GT(std::accumulate(counts[1].begin(), counts[1].end(), int64_t{0}), int64_t{ne} * nv / 2);
            EXPECT_EQ(lo[0], lo[1]);
            EXPECT_EQ(hi[0], hi[1]);
            if (!rangeKnown && !byHistogram) {
                EXPECT_EQ(lo[1], -2.0f);
                EXPECT_EQ(hi[1], inf);
            }
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 300; ++x) {
                    const int c = std::min(ne - 1, static_cast<int>((x + 0.5) * ne / 300));
                    const int r = std::min(nv - 1, static_cast<int>((y + 0.5) * nv / 12));
                    ASSERT_EQ(pictures[1].pixel(x, y), pictures[0].pixel(c, r)) << x << ", " << y;
                }
        }
}

// A grid larger than its picture is counted whole at every drawing; drawn again, its counts are those
// of its cells as they are then: after a cell changed (without anything else said), after the range or
// the value without data changed, and after two cells changed places.
TEST_F(GridRender, RedrawsCountTheCellsAsTheyAre)
{
    const int ne = 600, nv = 40;
    std::vector<float> cells(static_cast<size_t>(ne) * nv);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<float>(i % 97) * 0.07f;
    auto g = MemoryGrid(ne, nv, cells);
    g->DisplayLimit = QSize(200, 20);
    // The counts a grid drawn for the first time gets from the same cells and settings.
    const auto fresh = [&] {
        auto f = MemoryGrid(ne, nv, std::vector<float>(g->Cells.get(), g->Cells.get() + cells.size()));
        f->DisplayLimit = QSize(4096, 4096);
        f->NoDataValue = g->NoDataValue;
        f->DisplayMin = g->DisplayMin;
        f->DisplayMax = g->DisplayMax;
        f->RenderImage(false);
        return f->Histogram.Counts;
    };
    struct Step {
        const char *what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first drawing", [] {}},
        {"drawn again", [] {}},
        {"one cell changed", [&] { g->Cells[ne * 7 + 3] = 6.5f; }},
        {"a cell changed back and another moved",
         [&] {
             g->Cells[ne * 7 + 3] = cells[ne * 7 + 3];
             g->Cells[ne * 39 + 599] = 0.01f;
         }},
        {"range narrowed", [&] { g->DisplayMax = 3.0f; }},
        {"a value taken as no data", [&] { g->NoDataValue = 0.07f; }},
        {"cells swapped", [&] { std::swap(g->Cells[0], g->Cells[ne * nv - 1]); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        g->RenderImage(false);
        ASSERT_EQ(g->Image.size(), QSize(200, 13));
        EXPECT_TRUE(g->Histogram.Counts == fresh());
        EXPECT_GT(CountSum(*g), 0);
    }
}

// Bad input draws a sound picture: a grid of one row or one column, NaN and infinite cells.
TEST_F(GridRender, BadInputDrawsSoundPictures)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        int ne, nv;
        std::vector<float> cells;
    };
    const Case cases[] = {
        {5, 1, {1, 2, 3, 4, 5}},
        {1, 4, {1, 2, 3, 4}},
        {3, 2, {nan, 1, inf, -inf, 2, nan}},
        {2, 1, {nan, nan}},
    };
    for (const Case &k : cases) {
        auto g = MemoryGrid(k.ne, k.nv, k.cells, 1, 4);
        g->RenderImage(false);
        ASSERT_EQ(g->Image.size(), QSize(k.ne * 4, k.nv * 4));
        g->EqualiseHistogram(0.95f);
        g->Histogram.UseOwnRange = 1;
        g->RenderImage(false);
        g->ComputeHistogram(false, true);
        EXPECT_EQ(g->Image.size(), QSize(k.ne * 4, k.nv * 4));
    }
}

// The histogram's counts cell by cell: bins of width 1 from 0, so that each value's bin is known. The
// cells run past every multiple of eight and the counting's tallies, with values on bin edges, just
// below the first bin (still bin 0), past the last, and cells without a value or not a number.
TEST_F(GridRender, HistogramCountsEachCellInItsOwnBin)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int bin; // -1: not counted
    } special[] = {{0.0f, 0},      {-0.5f, 0},      {-1.0f, -1},    {4095.99f, 4095},    {4096.0f, -1},
                   {1e9f, -1},     {inf, -1},       {-inf, -1},     {std::nanf(""), -1}, {-1e32f, -1},
                   {99999.0f, -1}, {2047.0f, 2047}, {2047.5f, 2047}};
    for (const auto &[columns, rows] :
         {std::pair{61, 37}, std::pair{8, 1}, std::pair{3, 3}, std::pair{1000, 33}}) {
        std::vector<float> cells;
        std::array<int, GridHistogram::Bins> expected{};
        uint32_t seed = 12345;
        for (int i = 0; i < columns * rows; ++i) {
            seed = seed * 1664525u + 1013904223u;
            Case c{static_cast<float>(seed >> 20) + 0.25f, static_cast<int>(seed >> 20)};
            if (i % 7 == 3)
                c = special[(seed >> 8) % std::size(special)];
            else if (i % 5 == 1)
                c = {1234.5f, 1234}; // runs of one bin
            cells.push_back(c.value);
            if (c.bin >= 0)
                ++expected[static_cast<size_t>(c.bin)];
        }
        auto g = MemoryGrid(columns, rows, cells);
        g->NoDataValue = 99999;
        g->Histogram.Min = 0;
        g->Histogram.Max = 4096;
        g->ComputeHistogram(false, true);
        EXPECT_EQ(g->Histogram.Counts, expected) << columns << " x " << rows;
    }
}
