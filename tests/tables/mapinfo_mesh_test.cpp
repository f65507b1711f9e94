// Mesh outlines and cells as map features.

#include "tables/mapinfotab.h"

#include <gtest/gtest.h>

namespace {

// Each test puts a mesh held in memory on a TabGrid, calls one of its Build methods and checks the
// polygons and extents that come out, so no file is read. A mesh is cell counts, cell widths per
// axis and an origin, from which the widths add up: x and y upwards, z downwards. An axis left out
// of the call has no cells. The Build methods replace the layer's features, which the tests show
// by building over earlier ones.
mesh Mesh(std::vector<double> x, std::vector<double> y, std::vector<double> z = {}, double ox = 0,
          double oy = 0, double oz = 0)
{
    mesh m;
    m.CountX = static_cast<int>(x.size());
    m.CountY = static_cast<int>(y.size());
    m.CountZ = static_cast<int>(z.size());
    m.OriginX = ox;
    m.OriginY = oy;
    m.OriginZ = oz;
    // The counts above are taken first, as a vector that has been moved from need not keep its
    // size.
    m.WidthsX = std::move(x);
    m.WidthsY = std::move(y);
    m.WidthsZ = std::move(z);
    m.Loaded = true;
    return m;
}

// start and end are the x of the core's first and third corners, which lie diagonally opposite.
struct CoreCase {
    std::vector<double> widths;
    double origin;
    double start, end;
    const char *label;
};

} // namespace

TEST(MeshOutline, CoreIsTheFirstRunOfEqualWidths)
{
    // In the first case the core starts after 100 + 50 = 150 and ends four cells of 20 later, at
    // 230. The last case has no two equal neighbours, so its core shrinks to nothing at the
    // origin.
    const CoreCase cases[] = {
        {{100, 50, 20, 20, 20, 20, 50, 100}, 0, 150, 230, "Core 20.00 X, 5.00 Y"},
        {{100, 20, 20, 20}, 0, 100, 160, "Core 20.00 X, 5.00 Y"},
        {{25, 25, 25, 25}, 1000, 1000, 1100, "Core 25.00 X, 5.00 Y"},
        {{10, 20, 30}, 0, 0, 0, "Core 0.00 X, 5.00 Y"},
    };
    for (const CoreCase &c : cases) {
        TabGrid layer;
        layer.Features.push_back(std::make_unique<POLYGON>());
        layer.Mesh = Mesh(c.widths, {5, 5}, {}, c.origin, 0);
        ASSERT_TRUE(layer.BuildMeshOutline());
        ASSERT_EQ(layer.Features.size(), 2u) << "earlier features are gone";
        const POLYGON &total = *layer.Features[0];
        const POLYGON &core = *layer.Features[1];
        EXPECT_EQ(total.texts, std::vector<std::string>{"Total"});
        double sum = 0;
        for (double w : c.widths)
            sum += w;
        EXPECT_DOUBLE_EQ(total.points[2].x, c.origin + sum);
        ASSERT_EQ(core.points.size(), 5u);
        EXPECT_DOUBLE_EQ(core.points[0].x, c.start) << c.label;
        EXPECT_DOUBLE_EQ(core.points[2].x, c.end) << c.label;
        EXPECT_EQ(core.texts, std::vector<std::string>{c.label});
    }
}

TEST(MeshOutline, SumsKeepMetresAtSurveyNorthings)
{
    // 400 cells of 12.5 m from 6,000,000: a float sum ends half a metre or more away.
    TabGrid layer;
    layer.Mesh = Mesh({10}, std::vector<double>(400, 12.5), {}, 500000, 6000000);
    layer.BuildMeshOutline();
    EXPECT_DOUBLE_EQ(layer.Features[0]->points[1].y, 6005000.0);
    // All 400 rows are equal, so the core reaches as far north as the total: 6,000,000 + 400 *
    // 12.5.
    EXPECT_DOUBLE_EQ(layer.Features[1]->points[1].y, 6005000.0);
}

TEST(MeshCells, PlanCellsInLoopOrderWithTheirExtents)
{
    TabGrid layer;
    layer.Features.push_back(std::make_unique<POLYGON>());
    layer.Mesh = Mesh({10, 20}, {1, 2, 3}, {}, 100, 200);
    ASSERT_TRUE(layer.BuildMeshPlanCells());
    ASSERT_EQ(layer.Features.size(), 6u);
    // The column is the outer loop and the row the inner one, both numbered from 1.
    const char *order[][2] = {{"1", "1"}, {"1", "2"}, {"1", "3"}, {"2", "1"}, {"2", "2"}, {"2", "3"}};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(layer.Features[i]->texts, (std::vector<std::string>{order[i][0], order[i][1]}));
    const POLYGON &last = *layer.Features[5];
    ASSERT_EQ(last.points.size(), 5u);
    // Column 2 and row 3: x starts at 100 + 10 and y at 200 + 1 + 2.
    EXPECT_DOUBLE_EQ(last.points[0].x, 110);
    EXPECT_DOUBLE_EQ(last.points[0].y, 203);
    EXPECT_DOUBLE_EQ(last.points[2].x, 130);
    EXPECT_DOUBLE_EQ(last.points[2].y, 206);
    EXPECT_TRUE(last.IsClosed());
    EXPECT_FLOAT_EQ(layer.WorldExtents[0].min, 100);
    EXPECT_FLOAT_EQ(layer.WorldExtents[0].max, 130);
    EXPECT_FLOAT_EQ(layer.WorldExtents[1].max, 206);
}

TEST(MeshCells, SectionsRunDownwardsAndEmptyAxesGiveNothing)
{
    TabGrid layer;
    layer.Mesh = Mesh({10, 20}, {1, 2, 3}, {5, 7}, 100, 200, 50);
    ASSERT_TRUE(layer.BuildMeshSectionXZ());
    ASSERT_EQ(layer.Features.size(), 4u);
    EXPECT_EQ(layer.Features[1]->texts, (std::vector<std::string>{"1", "2"}));
    // The second layer's bottom lies 5 + 7 below the origin of 50. In a section the polygon's y is
    // the elevation.
    EXPECT_DOUBLE_EQ(layer.Features[1]->points[2].y, 50 - 12);
    EXPECT_FLOAT_EQ(layer.WorldExtents[1].min, 38);
    EXPECT_FLOAT_EQ(layer.WorldExtents[1].max, 50);

    // The six cells, 3 rows by 2 layers, replace the four of the section before, and the
    // horizontal extent now comes from the mesh's y axis.
    ASSERT_TRUE(layer.BuildMeshSectionYZ());
    ASSERT_EQ(layer.Features.size(), 6u);
    EXPECT_EQ(layer.Features[5]->texts, (std::vector<std::string>{"3", "2"}));
    EXPECT_FLOAT_EQ(layer.WorldExtents[0].min, 200);
    EXPECT_FLOAT_EQ(layer.WorldExtents[0].max, 206);

    layer.Mesh = Mesh({10, 20}, {}, {});
    EXPECT_FALSE(layer.BuildMeshPlanCells());
    EXPECT_TRUE(layer.Features.empty());
}
