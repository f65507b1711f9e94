// Polygon features: ranges, point tests, rectangle corners, closing and drawing.

#include "tables/polygon.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// Adds the vertices through AddPoint in the order given, so extents fill as they would for a
// polygon being read. The ring is not closed here: a test that wants a closed one repeats the
// first vertex or calls Close.
POLYGON Make(std::initializer_list<std::pair<double, double>> vertices)
{
    POLYGON p;
    for (const auto &[x, y] : vertices)
        p.AddPoint(x, y);
    return p;
}

} // namespace

TEST(Polygon, EdgeRangeStartsWithTheSecondVertex)
{
    POLYGON p;
    p.AddPoint(0, 0);
    // An edge length needs two vertices, so after the first point the range under key 6 is still
    // empty.
    EXPECT_EQ(p.extents[6].count, 0);
    p.AddPoint(3, 4);
    p.AddPoint(3, 6);
    // The edges are 5 long, from (0,0) to (3,4), and 2 long, from (3,4) to (3,6), which gives the
    // range 2 to 5. Keys 0 and 1 hold the x and y ranges.
    EXPECT_FLOAT_EQ(p.extents[6].min, 2);
    EXPECT_FLOAT_EQ(p.extents[6].max, 5);
    EXPECT_FLOAT_EQ(p.extents[0].max, 3);
    EXPECT_FLOAT_EQ(p.extents[1].max, 6);
    // Any other key reads as an empty range, as a map of ranges would give it.
    EXPECT_EQ(p.extents[3].count, 0);
    EXPECT_EQ(p.extents.AsMap().count(6), 1u);
}

TEST(Polygon, ContainsPointByTheCrossingRule)
{
    const POLYGON triangle = Make({{0, 0}, {10, 0}, {0, 10}});
    const POLYGON closedTriangle = Make({{0, 0}, {10, 0}, {0, 10}, {0, 0}});
    const POLYGON twoVertices = Make({{0, 0}, {10, 10}});
    // A U shape: the notch between x 4 and 6 above y 2 is outside.
    const POLYGON notch = Make({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {4, 2}, {4, 10}, {0, 10}});
    // Survey coordinates a few centimetres apart, which float32 could not tell apart.
    const POLYGON fine = Make(
        {{500000.00, 7000000.00}, {500000.04, 7000000.00}, {500000.04, 7000000.04}, {500000.00, 7000000.04}});
    // Each case points at one of the polygons above, so those must stay alive until the loop has
    // run.
    struct Case {
        const POLYGON *polygon;
        double x, y;
        bool inside;
        const char *what;
    } cases[] = {
        {&triangle, 2, 2, true, "inside"},
        {&triangle, 8, 8, false, "in the box but outside"},
        {&triangle, 11, 1, false, "outside the box"},
        {&closedTriangle, 2, 2, true, "a repeated closing vertex changes nothing"},
        {&closedTriangle, 8, 8, false, "closed, outside"},
        {&twoVertices, 5, 5, false, "two vertices contain nothing"},
        {&notch, 5, 5, false, "in the notch"},
        {&notch, 2, 5, true, "in the left arm"},
        {&notch, 5, 1, true, "below the notch"},
        {&fine, 500000.02, 7000000.02, true, "centimetres inside"},
        {&fine, 500000.05, 7000000.02, false, "a centimetre outside"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.polygon->ContainsPoint(c.x, c.y), c.inside) << c.what;
}

TEST(Polygon, ClosedAndClosing)
{
    POLYGON empty;
    EXPECT_FALSE(empty.IsClosed());
    POLYGON one = Make({{1, 1}});
    // A single vertex is both first and last, so it counts as closed and Close adds nothing. The
    // open ring of three below gains a copy of its first vertex as the fourth.
    EXPECT_TRUE(one.IsClosed());
    one.Close();
    EXPECT_EQ(one.points.size(), 1u);
    POLYGON open = Make({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_FALSE(open.IsClosed());
    open.Close();
    ASSERT_EQ(open.points.size(), 4u);
    EXPECT_TRUE(open.IsClosed());
}

TEST(Polygon, RectangleSymbolCornersAndCounts)
{
    POLYGON r = Make({{100, 50}, {100, 50}, {100, 50}, {100, 50}});
    r.style.FeatureClass = PolygonStyle::Rectangle;
    r.style.XSize = 10;
    r.style.YSize = 5; // halves truncate: 2
    // Half of XSize is 5, so x runs from 95 to 105; the truncated half of YSize is 2, so y runs
    // from 48 to 52. Read together, the two lists walk round the corners from (95,48) to (95,52).
    EXPECT_EQ(r.XCoords(-1), (std::vector<double>{95, 105, 105, 95}));
    EXPECT_EQ(r.YCoords(-1), (std::vector<double>{48, 48, 52, 52}));
    POLYGON shortRectangle = Make({{1, 1}, {2, 2}});
    shortRectangle.style.FeatureClass = PolygonStyle::Rectangle;
    EXPECT_TRUE(shortRectangle.XCoords(-1).empty())
        << "no corners without four vertices, and no read past the end";

    const POLYGON line = Make({{0, 0}, {3, 4}, {3, 8}});
    // The argument limits how many coordinates come back: 2 gives the first two, -1 gives all of
    // them.
    EXPECT_EQ(line.XCoords(2), (std::vector<double>{0, 3}));
    EXPECT_EQ(line.YCoords(-1), (std::vector<double>{0, 4, 8}));
    // The edge from (0,0) to (3,4) is 5 long and the one to (3,8) is 4, together 9; one vertex has
    // no edge and so no length.
    EXPECT_DOUBLE_EQ(line.Length(), 9);
    EXPECT_DOUBLE_EQ(Make({{7, 7}}).Length(), 0);
    EXPECT_DOUBLE_EQ(POLYGON().Bearing(), 0);
    EXPECT_NEAR(Make({{0, 0}, {5, 5}, {10, 0}}).Bearing(), 90, 1e-9);
}

TEST(Polygon, DrawsAClosedOutlineFittedToTheCanvas)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Pixels: (0, 100), (100, 50), (0, 0); the outline is closed by a line back down the left side.
    POLYGON p = Make({{0, 0}, {10, 5}, {0, 10}});
    // A canvas colour keeps red in its lowest byte, whereas qRgb keeps it in the third, so the
    // colour has to be converted before it is drawn.
    p.penColour = 0x0000FF; // red as a canvas colour
    {
        // The painter ends with this block, before the pixels are read. Draw must also take a null
        // painter without failing.
        QPainter painter(&image);
        p.Draw(&painter);
        p.Draw(nullptr);
    }
    const QRgb red = qRgb(255, 0, 0);
    // At 10 pixels a unit with y turned upwards, the first edge runs from (0,100) to (100,50), so
    // its middle is (50,75). The second runs on to (0,0) with its middle at (50,25).
    EXPECT_EQ(image.pixel(50, 75), red) << "first edge";
    EXPECT_EQ(image.pixel(50, 25), red) << "second edge";
    EXPECT_EQ(image.pixel(0, 50), red) << "the closing line back to the first vertex";
    EXPECT_EQ(image.pixel(30, 50), qRgb(255, 255, 255));
}
