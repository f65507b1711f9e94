/*
 * Checks the geometry helpers against small figures worked out by hand, mostly in tables of cases.
 * MinMax ranges are the base: a MAPPLAN keeps them by number, 0 and 1 for the world's x and y, 4
 * and 5 for the width and height of the screen, and FitScale turns them into a scale, so they must
 * be filled first. A VECTOR is a line set like a VEC; it carries a plan to draw itself and profile
 * points to save.
 */
#include "core/geomutils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

TEST(MinMax, RangeAndLabels)
{
    MinMax range;
    // An empty range starts with min at 1e32 and max at -1e32, so that the first value replaces
    // both. Its extent is therefore negative, and no value can lie inside it.
    EXPECT_FLOAT_EQ(range.Extent(), -2e32f);
    EXPECT_FALSE(range.Contains(0));
    range.Add(3);
    // A single value has no width, and the extent is given as 0.0001 instead of 0, so dividing by
    // it still works.
    EXPECT_FLOAT_EQ(range.Extent(), 0.0001f);
    range.Add(-1);
    EXPECT_FLOAT_EQ(range.Extent(), 4);
    EXPECT_EQ(range.count, 2);
    for (float v : {-1.0f, 0.0f, 3.0f})
        EXPECT_TRUE(range.Contains(v)) << v;
    // Every comparison with NaN is false, so NaN must not pass as inside through a test written
    // the other way round.
    for (float v : {-1.01f, 3.01f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(range.Contains(v)) << v;

    MinMax labelled;
    labelled.AddLabelled(5, "a");
    labelled.AddLabelled(1, "b");
    labelled.AddLabelled(1, "c");
    // For equal values the later label wins: 1 came first with "b" and then with "c".
    EXPECT_EQ(labelled.minLabel, "c");
    EXPECT_EQ(labelled.maxLabel, "a");
    labelled.Reset();
    EXPECT_EQ(labelled.count, 0);
    EXPECT_FLOAT_EQ(labelled.min, 1e32f);
    EXPECT_FLOAT_EQ(labelled.max, -1e32f);
    EXPECT_EQ(labelled.minLabel, "c"); // labels outlive a reset
}

TEST(MinMaxMap, ReadingAnAbsentKeyInsertsAnEmptyRange)
{
    MinMaxMap ranges;
    EXPECT_EQ(ranges[6].count, 0);
    EXPECT_EQ(ranges.size(), 1u);
    EXPECT_FLOAT_EQ(ranges[6].min, 1e32f);
}

namespace {

// A plan showing the world from (x0, y0) to (x1, y1) on a drawing area of width by height pixels.
MAPPLAN Plan(float x0, float y0, float x1, float y1, float width, float height)
{
    MAPPLAN plan;
    plan.world[0].Add(x0);
    plan.world[0].Add(x1);
    plan.world[1].Add(y0);
    plan.world[1].Add(y1);
    plan.screen[4].Add(0);
    plan.screen[4].Add(width);
    plan.screen[5].Add(0);
    plan.screen[5].Add(height);
    // Last, because the scale is worked out from the four ranges above.
    plan.FitScale();
    return plan;
}

} // namespace

TEST(MAPPLAN, ScalesWorldToPixelsNorthUp)
{
    // The world is twice as wide as high: it fills the width, and keeps its shape.
    MAPPLAN plan = Plan(1000, 5000, 2000, 5500, 400, 400);
    // The scales are the pixels for the whole extent, not for one unit. A world of 1000 by 500 on
    // 400 by 400 gets 0.4 pixels per unit, which makes 400 across and 200 down.
    EXPECT_FLOAT_EQ(plan.xScale, 400);
    EXPECT_FLOAT_EQ(plan.yScale, 200);
    struct Case {
        float x, y;
        int px, py;
    } cases[] = {
        {1000, 5000, 0, 200}, {2000, 5500, 400, 0}, {1500, 5250, 200, 100}, {1000.9f, 5000.9f, 0, 199}};
    for (const Case &c : cases) {
        EXPECT_EQ(plan.XToPixel(c.x), c.px) << c.x;
        // Pixel rows count downwards, so y = 5000 is row 200 and y = 5500 is row 0. The result is
        // cut to a whole number: 5000.9 gives 200 - 0.36 = 199.64, hence 199.
        EXPECT_EQ(plan.YToPixel(c.y), c.py) << c.y;
    }

    // A tall world on a wide screen fills the height.
    MAPPLAN tall = Plan(0, 0, 100, 400, 300, 200);
    // The height decides here: 200 pixels for 400 units is 0.5 per unit, which leaves 50 pixels
    // for the width of 100.
    EXPECT_FLOAT_EQ(tall.yScale, 200);
    EXPECT_FLOAT_EQ(tall.xScale, 50);
    // Converting NaN to int is undefined in C++, so it has to be caught before the conversion.
    EXPECT_EQ(tall.XToPixel(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(VECTOR, DrawsItsSegmentAcrossEachPictureItIsGiven)
{
    VECTOR v;
    v.Set(1000, 5000, 2000, 5500);
    v.plan.world[0].Add(1000);
    v.plan.world[0].Add(2000);
    v.plan.world[1].Add(5000);
    v.plan.world[1].Add(5500);
    // Without a picture the call must do no harm, and the vector has to stay fit for the draws
    // below.
    v.Draw(nullptr);

    // The second, smaller picture must be scaled to itself, not to the first one's size.
    struct Case {
        int size;
        QPoint start, middle, off;
    } cases[] = {{800, {0, 400}, {400, 200}, {400, 600}}, {400, {0, 200}, {200, 100}, {200, 300}}};
    // The world is twice as wide as high, so the line fills only the upper half of a square
    // picture: at 800 pixels it runs from (0, 400) up to the right. The point "off" lies in the
    // empty lower half.
    for (const Case &c : cases) {
        QImage image(c.size, c.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        v.Draw(&image);
        EXPECT_EQ(image.pixel(c.start), qRgb(0, 0, 0)) << c.size;
        EXPECT_EQ(image.pixel(c.middle), qRgb(0, 0, 0)) << c.size;
        EXPECT_EQ(image.pixel(c.off), qRgb(255, 255, 255)) << c.size;
    }
}

// Bearings are in degrees clockwise from north, not anticlockwise from east as in mathematics. The
// end label names the direction of travel and the start label the opposite one. A line without
// length is accepted too, with a length of 0.0001 and a bearing of 90.
TEST(VEC, BearingsAndCompassLabels)
{
    struct Case {
        double x1, y1, x2, y2;
        double bearing;
        const char *end, *start;
    } cases[] = {
        {0, 0, 0, 10, 0, " N ", " S "},       {0, 0, 10, 0, 90, " E ", " W "},
        {0, 0, 0, -10, 180, " S ", " N "},    {0, 0, -10, 0, 270, " W ", " E "},
        {0, 0, 10, 10, 45, " NE ", " SW "},   {5, 5, 5, 5, 90, " E ", " W "}, // no length: 0.0001
        {0, 0, -10, 10, 315, " NW ", " SE "},
    };
    for (const Case &c : cases) {
        VEC v;
        EXPECT_TRUE(v.Set(c.x1, c.y1, c.x2, c.y2));
        EXPECT_TRUE(v.valid);
        EXPECT_NEAR(v.bearing, c.bearing, 1e-9) << c.x2 << "," << c.y2;
        EXPECT_EQ(v.endLabel, c.end) << c.bearing;
        EXPECT_EQ(v.startLabel, c.start) << c.bearing;
    }
    const VEC still(5, 5, 5, 5);
    EXPECT_DOUBLE_EQ(still.length, 0.0001);
    const VEC v(1, 2, 4, 6);
    EXPECT_DOUBLE_EQ(v.length, 5);
    EXPECT_DOUBLE_EQ(v.xmid, 2.5);
    EXPECT_DOUBLE_EQ(v.ymid, 4);
    EXPECT_DOUBLE_EQ(v.dx, 3);
    EXPECT_DOUBLE_EQ(v.dy, 4);
}

TEST(VEC, SectorEdges)
{
    struct Case {
        double bearing;
        const char *end, *start;
    } cases[] = {
        {200, " SSW ", " NNE "},
        {11.25, " N ", " S "},
        {11.5, " NNE ", " SSW "},
        {-30, " NNW ", " SSE "},
        {348.75, " NNW ", " SSE "},
        {348.76, " N ", " S "},
        {371.25, " N ", " S "},
        {380, "", ""},
        {-11.25, " NNW ", " SSE "},
        {-400, "", ""},
        {std::numeric_limits<double>::quiet_NaN(), "", ""},
    };
    for (const Case &c : cases) {
        VEC v;
        // The fields are set directly, because Set would work out the bearing from the ends and
        // could not hit these edges exactly.
        v.length = 1.0;
        v.bearing = c.bearing;
        v.SetDirectionLabels();
        EXPECT_EQ(v.endLabel, c.end) << c.bearing;
        EXPECT_EQ(v.startLabel, c.start) << c.bearing;
    }
    VEC none;
    none.length = 0;
    none.bearing = 0;
    // Filled beforehand to show that a line of length 0 has its old label cleared, not kept.
    none.endLabel = "x";
    none.SetDirectionLabels();
    EXPECT_EQ(none.endLabel, "");
}

TEST(VEC, DefaultIsNullAndNotValid)
{
    const VEC v;
    EXPECT_FALSE(v.valid);
    // -99999 marks a coordinate that has no value, so valid has to be checked before any of them
    // is used in a calculation.
    for (double c : {v.x1, v.x2, v.xmid, v.dx, v.y1, v.y2, v.ymid, v.dy})
        EXPECT_EQ(c, -99999.0);
    EXPECT_EQ(v.DirectionText(true), "");
}

TEST(VEC, DirectionText)
{
    const VEC north(0, 0, 0, 10);
    EXPECT_EQ(north.DirectionText(false), "N");
    // The labels carry a blank on both sides. Joined, they leave two blanks in the middle, and
    // only the outer ones are trimmed.
    EXPECT_EQ(north.DirectionText(true), "N  S");
    // 3 west and 7 south is a bearing of about 203.2, inside the SSW sector from 191.25 to 213.75.
    const VEC southWest(0, 0, -3, -7);
    EXPECT_EQ(southWest.DirectionText(true), "SSW  NNE");
}

TEST(VEC, PointAtBearing)
{
    // The direction is in radians, clockwise from north, and the last argument picks the starting
    // point: 0 the start, 1 the end, 2 the middle. From the middle (50, 0), 5 units at pi lead to
    // (50, -5).
    const VEC v(0, 0, 100, 0);
    struct Case {
        char from;
        double distance;
        float direction;
        double x, y;
    } cases[] = {
        {0, 10, static_cast<float>(M_PI / 2), 10, 0},
        {1, 10, 0, 100, 10},
        {2, 5, static_cast<float>(M_PI), 50, -5},
    };
    for (const Case &c : cases) {
        double x = 0, y = 0;
        EXPECT_TRUE(v.PointAtBearing(&x, &y, c.distance, c.direction, c.from));
        EXPECT_NEAR(x, c.x, 1e-5) << int(c.from);
        EXPECT_NEAR(y, c.y, 1e-5) << int(c.from);
    }
    double x = 7, y = 8;
    // An unknown starting point is refused and leaves both results as they were.
    EXPECT_FALSE(v.PointAtBearing(&x, &y, 10, 0, 3));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST(Segments, Intersections)
{
    struct Case {
        const char *what;
        VEC a, b;
        bool cross;
    } cases[] = {
        {"crossing", VEC(0, 0, 10, 10), VEC(0, 10, 10, 0), true},
        {"end to end", VEC(0, 0, 10, 0), VEC(10, 0, 10, 10), true},
        {"T junction", VEC(0, 0, 10, 0), VEC(5, 0, 5, 10), true},
        {"apart", VEC(0, 0, 10, 0), VEC(0, 1, 10, 5), false},
        {"short of the line", VEC(0, 0, 10, 0), VEC(5, 1, 5, 10), false},
        {"parallel", VEC(0, 0, 10, 0), VEC(0, 1, 10, 1), false},
        {"collinear overlapping", VEC(0, 0, 10, 0), VEC(5, 0, 15, 0), false},
    };
    // Touching counts as crossing, at an end as well as in a T. Parallel lines have no single
    // crossing point, so even two that overlap on the same line give false. Both orders are tried
    // because the answer must not depend on which segment comes first.
    for (const Case &c : cases) {
        EXPECT_EQ(SegmentsIntersect(c.a, c.b), c.cross) << c.what;
        EXPECT_EQ(SegmentsIntersect(c.b, c.a), c.cross) << c.what;
    }
}

TEST(Segments, BoxTests)
{
    // The two ends of this VEC are opposite corners of the box. The sides belong to it: a segment
    // along the bottom side is inside, and one that only touches a corner meets it. A segment
    // wholly inside also meets the box, although it crosses no side.
    const VEC box(0, 0, 10, 10);
    struct Case {
        const char *what;
        VEC segment;
        bool meets, inside;
    } cases[] = {
        {"crosses a side", VEC(-5, 5, 5, 5), true, false},
        {"inside", VEC(2, 2, 8, 8), true, true},
        {"along the bottom side", VEC(2, 0, 8, 0), true, true},
        {"along a side and beyond", VEC(-5, 0, 15, 0), true, false},
        {"outside", VEC(11, 11, 20, 20), false, false},
        {"touches a corner", VEC(10, 10, 20, 20), true, false},
        {"passes across", VEC(-5, 5, 15, 5), true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SegmentIntersectsBox(c.segment, box), c.meets) << c.what;
        EXPECT_EQ(BoxContains(box, c.segment), c.inside) << c.what;
    }
}

TEST(FitRectToAspect, KeepsTopLeft)
{
    struct Case {
        QRect source, target;
        int right, bottom; // exclusive, left + width and top + height
    } cases[] = {
        {QRect(0, 0, 200, 100), QRect(10, 10, 100, 100), 110, 60},
        {QRect(0, 0, 100, 200), QRect(10, 10, 100, 100), 60, 110},
        {QRect(0, 0, 300, 100), QRect(0, 0, 100, 50), 100, 33},
        {QRect(0, 0, 50, 50), QRect(5, 5, 80, 40), 45, 45},
        {QRect(0, 0, 100, 0), QRect(0, 0, 100, 100), 100, 0}, // flat source
    };
    // The tighter side decides and the other is cut to whole pixels: 300 by 100 in 100 by 50
    // becomes 100 wide and 33 high. The flat source has a height of 0, which must not end up as a
    // divisor.
    for (const Case &c : cases) {
        QRect target = c.target;
        FitRectToAspect(c.source, target);
        EXPECT_EQ(target.left(), c.target.left());
        EXPECT_EQ(target.top(), c.target.top());
        // Worked out from the width because QRect::right() is one less than left plus width.
        EXPECT_EQ(target.left() + target.width(), c.right);
        EXPECT_EQ(target.top() + target.height(), c.bottom);
    }
}

TEST(VECTOR, CopyTakesOnlyTheLine)
{
    VECTOR line;
    line.Set(0, 0, 30, 40);
    line.spacing = 2.5;
    line.name = "Conductivity";
    line.AddProfilePoint(0, 0, 0, 1);
    line.plan.world[0].Add(5);
    const VECTOR copy(line);
    EXPECT_DOUBLE_EQ(copy.x2, 30);
    EXPECT_DOUBLE_EQ(copy.length, 50);
    EXPECT_DOUBLE_EQ(copy.spacing, 2.5);
    // A copy keeps the ends, the values derived from them and the spacing. The profile, the name
    // and the plan start empty, so code that needs them has to go on using the original.
    EXPECT_TRUE(copy.points.empty());
    EXPECT_TRUE(copy.name.empty());
    EXPECT_TRUE(copy.plan.world.empty());
    VECTOR assigned;
    assigned = line;
    EXPECT_DOUBLE_EQ(assigned.bearing, copy.bearing);
    EXPECT_TRUE(assigned.points.empty());
    EXPECT_DOUBLE_EQ(VECTOR().spacing, 10.0);
}

TEST(VECTOR, SavesProfileAsCsv)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VECTOR line;
    line.Set(0, 0, 100, 0);
    line.name = "TMI";
    // The half survives in a float because the value is below 8388608; from there on floats are
    // whole numbers.
    line.AddProfilePoint(500000, 7000000.5f, 0, 0.1f);
    line.AddProfilePoint(500010, 7000000, 10, -1e20f);
    const std::string path = dir.filePath(QStringLiteral("profile.csv")).toStdString();
    std::string reason;
    ASSERT_TRUE(line.SaveProfilePointsCSV(path, reason)) << reason;
    QFile file(QString::fromStdString(path));
    // Opened without the Text flag, which would turn each CR LF into LF and hide the line ends
    // that are checked here.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The value 0.1f is widened to double and written with 15 significant digits, so the rounding
    // of the float shows. The exponent has no plus sign.
    EXPECT_EQ(file.readAll().toStdString(), "East,North,Dist,TMI\r\n"
                                            "500000,7000000.5,0,0.100000001490116\r\n"
                                            "500010,7000000,10,-1.00000002004088E20\r\n");
}

TEST(VECTOR, ReportsAProfileThatCannotBeWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VECTOR line;
    line.AddProfilePoint(1, 2, 3, 4);
    std::string reason;
    EXPECT_FALSE(
        line.SaveProfilePointsCSV(dir.filePath(QStringLiteral("missing/profile.csv")).toStdString(), reason));
    EXPECT_EQ(reason, std::strerror(ENOENT));
    EXPECT_FALSE(line.SaveProfilePointsCSV("", reason));
    // The failed save must not have made the missing folder on the way.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
}
