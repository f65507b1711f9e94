// Point overlays of the plan: East/North sets appended from titled tables, the East, North and value
// list replaced from three-column files, rows without a position left out, and the discs drawn.

#include "model/canvas.h"
#include "model/xypoints.h"
#include "tests/model/sectionfixture.h"

namespace {

// The empty subclass only gives these tests a suite name of their own over the shared SectionFiles
// fixture.
class PointFiles : public SectionFiles {};

TEST_F(PointFiles, EastNorthSetsAppendAndWidenTheRanges)
{
    // Both files go into the same set, so points[2] is the first row kept from b.lst. Rows 1 and 3
    // of each file survive, giving 4 points. In b.lst North comes first, so columns must be found
    // by title: "180,90" is North 180, East 90. The first file alone spans East 100 to 120; the
    // second widens it to 90 to 130.
    XYPoints set;
    ASSERT_TRUE(set.LoadFile(Write("a.lst", {"ID,Easting,Northing", "1,100,200", "2,150,", "3,120,260"})));
    ASSERT_TRUE(set.LoadFile(Write("b.lst", {"North,East", "180,90", "x,95", "300,130"})));
    ASSERT_EQ(set.points.size(), 4u) << "a row with an empty or unreadable cell is left out";
    EXPECT_EQ(set.points[2].East, 90.0f);
    EXPECT_EQ(set.points[2].North, 180.0f);
    EXPECT_EQ(set.ranges[0].min, 90.0f);
    EXPECT_EQ(set.ranges[0].max, 130.0f);
    EXPECT_EQ(set.ranges[1].min, 180.0f);
    EXPECT_EQ(set.ranges[1].max, 300.0f);

    // A failed load returns false and must leave the points already gathered untouched.
    EXPECT_FALSE(set.LoadFile(Write("c.lst", {"X,Y", "1,2"}))) << "no east or north title";
    EXPECT_FALSE(set.LoadFile(Path("missing.lst")));
    EXPECT_EQ(set.points.size(), 4u);
}

TEST_F(PointFiles, ThePointListIsReplacedAndKeepsNumbers)
{
    // Starting with one point shows both outcomes: a failed load keeps it, a successful one drops
    // it.
    XYZPoints points{{1, 2, 3}};
    EXPECT_FALSE(LoadPointsFile(points, Path("missing.xyz")));
    EXPECT_EQ(points.size(), 1u) << "a missing file leaves the list";
    ASSERT_TRUE(LoadPointsFile(points, Write("p.xyz", {"East,North,Cu", "500000.5,7000000,12.5", "500100,,3",
                                                       "500200,7000100,", "bad,7000200,1"})));
    ASSERT_EQ(points.size(), 2u) << "the title row and rows without a position drop out";
    EXPECT_EQ(points[0].East, 500000.5f);
    EXPECT_EQ(points[0].Value, 12.5f);
    EXPECT_EQ(points[1].Value, -99999.0f) << "an empty value reads as the null value";
}

TEST(PointDrawing, DiscsSitAtTheirPlaceAndAnEmptyExtentDrawsNothing)
{
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    Canvas canvas(image);
    const XYZPoints points{{1000, 5000, 1}, {1500, 5400, 2}};
    // Both axes scale at 0.1 pixel per unit, with north pointing up: (1500, 5400) lands at x = 500
    // * 0.1 = 50 and y = 80 - 400 * 0.1 = 40. Five pixels below that centre is already outside the
    // disc.
    DrawPoints(points, &canvas, 1000, 2000, 5000, 5800, 100, 80);
    EXPECT_EQ(canvas.Pixel(1, 78), 0xFF00FFu) << "the lower-left corner is centred on (0, height)";
    EXPECT_EQ(canvas.Pixel(50, 40), 0xFF00FFu);
    EXPECT_EQ(canvas.Pixel(50, 45), 0xFFFFFFu);
    image.fill(Qt::white);
    // Equal east limits leave no width to scale by, and the next call has no canvas to draw on;
    // both must return without drawing.
    DrawPoints(points, &canvas, 1000, 1000, 5000, 5800, 100, 80);
    DrawPoints(points, nullptr, 1000, 2000, 5000, 5800, 100, 80);
    EXPECT_EQ(canvas.Pixel(50, 40), 0xFFFFFFu);
}

} // namespace
