// Overlays drawn over a rendered grid: tables, single polygons and the profile line land on the cell
// edges (the window's corners on the first and last pixel), a redrawn profile line leaves no trace, and
// a table without vector features is kept but not drawn.

#include "grids/griddatadb.h"
#include "tables/mapinfotab.h"
#include "tests/grids/polygontables.h"
#include "tests/support/scriptedinteraction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace gridtest;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels where the picture differs from the grid's rendering.
Pixels Changed(const GridDataDB &g)
{
    Pixels changed;
    for (int y = 0; y < g.Image.height(); ++y)
        for (int x = 0; x < g.Image.width(); ++x)
            if (g.Image.pixel(x, y) != g.SavedImage.pixel(x, y))
                changed.insert({x, y});
    return changed;
}

// Pixels of a horizontal or vertical run.
Pixels Span(int x0, int y0, int x1, int y1)
{
    Pixels p;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            p.insert({x, y});
    return p;
}

Pixels Union(std::initializer_list<Pixels> parts)
{
    Pixels all;
    for (const Pixels &p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

class GridOverlays : public ::testing::Test {
protected:
    // 100 x 50 cells of 2 m with centres from (1001, 5001): the outer edges run from (1000, 5000) to
    // (1200, 5100); drawn 4 pixels a cell, 400 x 200.
    void SetUp() override
    {
        WriteGrid(
            gridPath, 100, 50, 1001, 5001, [](int c, int r) { return static_cast<float>(c + r); }, 2);
        grid.SetFileName(gridPath);
        ASSERT_FALSE(grid.OpenAndRender().isNull());
        ASSERT_EQ(grid.Image.size(), QSize(400, 200));
    }
    std::string Path(const std::string &name) const { return dir.path().toStdString() + "/" + name; }

    QTemporaryDir dir;
    const std::string gridPath = Path("Mag.grd");
    GridDataDB grid;
    ScriptedInteraction ui;
};

} // namespace

TEST_F(GridOverlays, OverlaysLandOnCellEdgesAndTheWindowsCornersOnTheFirstAndLastPixels)
{
    EXPECT_TRUE(Changed(grid).empty()) << "restoring right after rendering changes nothing";
    grid.RestorePicture();
    EXPECT_TRUE(Changed(grid).empty());

    // The window's outline, and a vertical and a horizontal line along cell edges (west of column 10,
    // north of row 39): pixel column 40 and pixel row 200 - 4 x 40 = 40, the pixels that start at those
    // edges, not 2 pixels off as a window of cell centres would put them.
    const std::vector<Region> regions = {
        {{Box(1000, 5000, 1200, 5100)}, "window", 1},
        {{Ring{{{1020, 5000}, {1020, 5100}}}}, "column edge", 2},
        {{Ring{{{1000, 5080}, {1200, 5080}}}}, "row edge", 3},
    };
    const std::string table = Path("edges.mif");
    WriteMif(table, regions);
    grid.LoadOverlay(table);
    ASSERT_TRUE(grid.Overlay);
    const Pixels outline =
        Union({Span(0, 0, 399, 0), Span(0, 199, 399, 199), Span(0, 0, 0, 199), Span(399, 0, 399, 199)});
    const Pixels edges = Union({Span(40, 0, 40, 199), Span(0, 40, 399, 40)});
    EXPECT_EQ(Changed(grid), Union({outline, edges}));

    grid.RestorePicture();
    EXPECT_TRUE(Changed(grid).empty());

    // A single polygon: its corners at the window's corners.
    POLYGON polygon;
    for (const auto &[x, y] : Box(1000, 5000, 1200, 5100).points)
        polygon.AddPoint(x, y);
    grid.DrawPolygon(&polygon);
    const Pixels drawn = Changed(grid);
    EXPECT_TRUE(drawn.count({0, 0}) && drawn.count({399, 199}) && drawn.count({399, 0}) &&
                drawn.count({0, 199}));
    EXPECT_EQ(drawn, outline);
}

TEST_F(GridOverlays, ARedrawnProfileLineLeavesNoTraceOfTheLastOne)
{
    WriteMif(Path("window.mif"), {{{Box(1000, 5000, 1200, 5100)}, "window", 1}});
    grid.LoadOverlay(Path("window.mif"));
    ASSERT_FALSE(Changed(grid).empty());

    // From the west edge along the edge between rows 24 and 25 (pixel row 100) to column 50's edge.
    VECTOR line;
    line.Set(1000, 5050, 1100, 5050);
    grid.SampleAlongVector(line);
    grid.DrawVectorOverlay();
    EXPECT_EQ(Changed(grid), Span(0, 100, 200, 100)) << "the table overlay went with the old picture";

    // Moved down to the southern edge and across the grid: the first line is gone.
    line.Set(1000, 5000, 1200, 5000);
    grid.SampleAlongVector(line);
    grid.DrawVectorOverlay();
    EXPECT_EQ(Changed(grid), Span(0, 199, 399, 199));
}

TEST_F(GridOverlays, TablesWithoutVectorFeaturesAreKeptButNotDrawn)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QString::fromStdString(Path("scan.png")));
    std::ofstream(Path("scan.tab"))
        << "!table\n!version 300\n\nDefinition Table\n  File \"scan.png\"\n"
           "  Type \"RASTER\"\n  (1000,5100) (0,0) Label \"Pt 1\",\n"
           "  (1200,5100) (10,0) Label \"Pt 2\",\n  (1000,5000) (0,10) Label \"Pt 3\"\n";
    grid.LoadOverlay(Path("scan.tab"));
    ASSERT_TRUE(grid.Overlay);
    EXPECT_FALSE(grid.Overlay->Vector);
    EXPECT_TRUE(Changed(grid).empty());

    // A missing file changes nothing, the overlay held included.
    const TabGrid *held = grid.Overlay.get();
    grid.LoadOverlay(Path("none.tab"));
    grid.LoadConOverlay(Path("none.con"));
    EXPECT_EQ(grid.Overlay.get(), held);
    EXPECT_FALSE(grid.ConOverlay);
    EXPECT_TRUE(Changed(grid).empty());
}
