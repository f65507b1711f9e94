#include "model/planmap.h"

#include "grids/colourlut.h"
#include "model/canvas.h"
#include "model/xypoints.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct PlanNodeRow {
    int station;
    float rl, east, north, res, depth, cond;
};

// A surface file as the program writes it.
std::string PlanSurfaceText(const std::string &line, const std::vector<PlanNodeRow> &rows)
{
    std::string text = "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
                       "Conductance\r\n";
    for (const PlanNodeRow &r : rows) {
        char buf[200];
        std::snprintf(buf, sizeof buf, ",%d,%.2f,%.1f,%.1f,0,1,0,%.3f,%.2f,1,%.2f\r\n", r.station, r.rl,
                      r.east, r.north, r.res, r.depth, r.cond);
        text += line + buf;
    }
    return text;
}

// An east-west line of n nodes every spacing metres from (east, north), RL and resistivity rising.
std::vector<PlanNodeRow> PlanEastWestLine(int n, float east, float north, float spacing, float rl0)
{
    std::vector<PlanNodeRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({1000 + i, rl0 + i, east + i * spacing, north, 10.0f + i, 20.0f + i, 0.5f});
    return rows;
}

class PlanMapTest : public ::testing::Test {
protected:
    std::string Write(const std::string &name, const std::vector<PlanNodeRow> &rows)
    {
        const std::string path = folder / name;
        WriteBytes(path, PlanSurfaceText(name.substr(0, name.find('.')), rows));
        return path;
    }
    TempFolder folder;
    PlanMap plan;
};

QRgb PlanPixelAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

QRgb PlanRgb(TColor colour)
{
    return SolidPixel(colour) & 0xFFFFFF;
}

} // namespace

TEST_F(PlanMapTest, CollectsRangesLabelsNodesAndSpacedBoxes)
{
    plan.Clear();
    EXPECT_EQ(plan.ReferenceLines().size(), 6u); // six lines even with nothing collected
    // Nodes 40 m apart: a box at the first node and then at each node more than 100 m past the last boxed.
    const std::string a = Write("L100.cdi-interp1.csv", PlanEastWestLine(8, 1000, 5000, 40, 200));
    std::vector<PlanNodeRow> b = PlanEastWestLine(3, 1000, 6000, 300, 150);
    b.push_back({9999, 400, NullValue, NullValue, 5, 5, 0}); // no position: left off the plan
    const std::string bFile = Write("L200.cdi-interp1.csv", b);
    EXPECT_EQ(plan.CollectLine(0, "L100.cdi", a), 8);
    EXPECT_EQ(plan.CollectLine(1, "L200.cdi", bFile), 3);
    EXPECT_EQ(plan.CollectLine(2, "L300.cdi", folder / "missing.csv"), 0);
    EXPECT_TRUE(plan.PointsCollected);
    EXPECT_EQ(plan.NodeCount(), 11);

    struct Range {
        int key;
        float min, max;
    } ranges[] = {{0, 1000, 1600}, {1, 5000, 6000}, {2, 150, 207}, {3, 10, 17}, {7, 20, 27}};
    for (const Range &r : ranges) {
        EXPECT_FLOAT_EQ(plan.Extents[r.key].min, r.min) << r.key;
        EXPECT_FLOAT_EQ(plan.Extents[r.key].max, r.max) << r.key;
    }
    EXPECT_EQ(plan.Extents[2].minLabel, "L200.cdi");
    EXPECT_EQ(plan.Extents[2].maxLabel, "L100.cdi");
    const std::vector<std::string> memo = plan.ReferenceLines();
    EXPECT_EQ(memo,
              (std::vector<std::string>{"Min RL ref", "L200.cdi", "150", "Max RL ref", "L100.cdi", "207"}));

    std::vector<int32_t> boxed;
    for (const PlanHitBox &box : plan.PlanHitBoxes(0)) {
        boxed.push_back(box.Station);
        EXPECT_EQ(box.x2 - box.x1, 100);
        EXPECT_EQ(box.FileName, "L100.cdi");
    }
    EXPECT_EQ(boxed, (std::vector<int32_t>{1000, 1003, 1006}));
    EXPECT_EQ(plan.PlanHitBoxes(1).size(), 3u);

    // A full collection starts afresh.
    plan.Clear();
    EXPECT_FALSE(plan.PointsCollected);
    EXPECT_EQ(plan.Extents[0].count, 0);
    EXPECT_TRUE(plan.PlanHitBoxes(0).empty());
    EXPECT_EQ(plan.HitAt(1000, 5000), nullptr);
}

TEST_F(PlanMapTest, RecollectingALineReplacesItsNodesAndBoxes)
{
    const std::string a = Write("L100.cdi-interp1.csv", PlanEastWestLine(5, 1000, 5000, 200, 100));
    const std::string b = Write("L200.cdi-interp1.csv", PlanEastWestLine(5, 1000, 9000, 200, 100));
    plan.CollectLine(0, "L100.cdi", a);
    plan.CollectLine(1, "L200.cdi", b);
    ASSERT_NE(plan.HitAt(1400, 5000), nullptr);

    // The first line's nodes move 2 km north; its old boxes must not pick it any more.
    Write("L100.cdi-interp1.csv", PlanEastWestLine(4, 1000, 7000, 200, 100));
    EXPECT_EQ(plan.CollectLine(0, "L100.cdi", a, true), 4);
    EXPECT_EQ(plan.HitAt(1400, 5000), nullptr);
    ASSERT_NE(plan.HitAt(1400, 7000), nullptr);
    EXPECT_EQ(plan.HitAt(1400, 7000)->FileName, "L100.cdi");
    EXPECT_EQ(plan.Points.at(0).size(), 4u);
    EXPECT_EQ(plan.Points.at(1).size(), 5u); // the other line is untouched
    EXPECT_EQ(plan.PlanHitBoxes(0).size(), 4u);
}

// The points file: every collected node with its flags, lines in index order whatever order they were
// collected in, a name holding the separator quoted; nothing before a collection.
TEST_F(PlanMapTest, PointsFileHoldsEveryCollectedNodeWithItsFlags)
{
    EXPECT_EQ(plan.PointsCSV(1), "");
    // Read from a file: end point, not original, end-point mode 2, layer 3.
    const std::string file = folder / "L100.cdi-interp2.csv";
    WriteBytes(file, "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
                     "Conductance\r\n"
                     "100,1005,-5.5,900.5,800.5,0,1,0,-99999,-99999,-99999,0\r\n"
                     "100,1000,12.25,500123.5,7000123.5,1,0,2,45.75,30.5,3,0.25\r\n"
                     "100,1010,1,,,0,1,0,1,1,1,0\r\n"); // no position: not on the plan
    // From memory, collected first but placed after by its index; an end point flag above 1 reads as 1.
    dots other;
    other[7] = dot("A,\"B\"", 7, 1000, 1, 2, 2, 0, 1, 1, 0.125f, 1234.5f, 5, 0);
    ASSERT_EQ(plan.CollectSurface(4, "B.cdi", other), 1);
    ASSERT_EQ(plan.CollectLine(1, "L100.cdi", file), 2);
    EXPECT_EQ(plan.PointsCSV(2),
              "Line, Station, RL, East, North, EndPoint, Original, EndPointMode, Surface, ResValue, Depth, "
              "Layer\r\n"
              "100,1000, 12.25,500123.5,7000123.5,1,0,2,2,  45.75,  30.50,3\r\n"
              "100,1005, -5.50,  900.5,   800.5,0,1,0,2,-99999.00,-99999.00,1\r\n"
              "\"A,\"\"B\"\"\",7,1000.00,    1.0,     2.0,1,1,1,2,   0.12,1234.50,5\r\n");
    plan.Clear();
    EXPECT_EQ(plan.PointsCSV(2), "");
}

TEST_F(PlanMapTest, OneScaleForBothAxesKeepsThePlotInsideThePicture)
{
    struct Case {
        float east0, east1, north0, north1;
        int width, height;
        double plotWidth, plotHeight;
    } cases[] = {
        // 10 km by 5 km: the height would overflow if the width followed the height alone.
        {0, 10000, 0, 5000, 800, 600, 800, 400},
        {0, 10000, 0, 5000, 500, 800, 500, 250},
        {0, 1000, 0, 4000, 800, 600, 150, 600},
        // One East value (a north-south line): shown in a square about it, never a division by zero.
        {500, 500, 0, 2000, 800, 600, 600, 600},
        // One node only: a 100 m square about it.
        {500, 500, 700, 700, 400, 300, 300, 300},
    };
    for (const Case &c : cases) {
        PlanMap map;
        map.Extents[0].Add(c.east0);
        map.Extents[0].Add(c.east1);
        map.Extents[1].Add(c.north0);
        map.Extents[1].Add(c.north1);
        PlanFrame frame;
        ASSERT_TRUE(map.Frame(c.width, c.height, frame));
        EXPECT_NEAR(frame.Width, c.plotWidth, 1e-6) << c.east1 << " " << c.width;
        EXPECT_NEAR(frame.Height, c.plotHeight, 1e-6) << c.east1 << " " << c.width;
        EXPECT_LE(frame.Width, c.width);
        EXPECT_LE(frame.Height, c.height);
        // The corners of the data land inside the plot, and the read-out returns them.
        for (float e : {c.east0, c.east1})
            for (float n : {c.north0, c.north1}) {
                const int x = frame.Column(e), y = frame.Row(n);
                EXPECT_GE(x, 0);
                EXPECT_LE(x, c.width);
                EXPECT_GE(y, 0);
                EXPECT_LE(y, c.height);
            }
        EXPECT_NEAR(frame.EastAt(frame.Column(c.east1) - 0.5), c.east1, 2.0 / frame.Scale + 1);
        EXPECT_NEAR(frame.NorthAt(frame.Row(c.north0) - 0.5), c.north0, 2.0 / frame.Scale + 1);
        MAPPLAN mapping = frame.Mapping();
        EXPECT_NEAR(mapping.XToPixel(c.east1), frame.Column(c.east1), 1);
        EXPECT_NEAR(mapping.YToPixel(c.north0), frame.Row(c.north0), 1);
    }
    PlanMap empty;
    PlanFrame frame;
    EXPECT_FALSE(empty.Frame(800, 600, frame));
}

TEST_F(PlanMapTest, ColourModesAndValues)
{
    // Three nodes 1 km apart with RL 10, 50 and 90; the data's RL range is 0 to 100.
    std::vector<PlanNodeRow> rows = {
        {1, 10, 0, 0, 0, 5, 1}, {2, 50, 1000, 0, -3, 5, 1}, {3, 90, 2000, 0, 100, 5, 1}};
    rows.push_back({4, 0, 0, 1000, 1, 5, 1});
    rows.push_back({5, 100, 2000, 1000, 1, 5, 1});
    plan.CollectLine(0, "L1", Write("L1.cdi-interp1.csv", rows));
    QImage picture(400, 400, QImage::Format_RGB32);
    PlanFrame frame;
    ASSERT_TRUE(plan.Frame(400, 400, frame));
    const auto pixelOf = [&](float east, float north) {
        return PlanPixelAt(picture, std::min(399, frame.Column(east)), std::max(0, frame.Row(north) - 1));
    };
    COLOURS rl(0);
    rl.SetRange(0, 100);
    const QRgb white = 0xFFFFFF;
    struct Case {
        PlanColourMode mode;
        QRgb low, middle, high;
    } cases[] = {
        {PlanColourMode::All, PlanRgb(rl.ColourForValue(10, false)), PlanRgb(rl.ColourForValue(50, false)),
         PlanRgb(rl.ColourForValue(90, false))},
        {PlanColourMode::Clip, PlanRgb(rl.EndColour(false, false)), PlanRgb(rl.ColourForValue(50, false)),
         PlanRgb(rl.EndColour(true, false))},
        {PlanColourMode::TransparentClip, white, PlanRgb(rl.ColourForValue(50, false)), white},
    };
    for (const Case &c : cases) {
        PlanStyle style;
        style.Mode = c.mode;
        style.TrackMin = 20;
        style.TrackMax = 80;
        style.SizeX = style.SizeY = 3;
        plan.DrawBackground(picture, style, nullptr);
        plan.DrawNodes(picture, style, -1);
        EXPECT_EQ(pixelOf(0, 0), c.low) << static_cast<int>(c.mode);
        EXPECT_EQ(pixelOf(1000, 0), c.middle) << static_cast<int>(c.mode);
        EXPECT_EQ(pixelOf(2000, 0), c.high) << static_cast<int>(c.mode);
    }

    // Stretch spreads the colours over the track bars: 20 takes the low end.
    PlanStyle stretch;
    stretch.Mode = PlanColourMode::Stretch;
    stretch.TrackMin = 10;
    stretch.TrackMax = 50;
    float min = 0, max = 0;
    plan.ColourRange(stretch, min, max);
    EXPECT_EQ(min, 10);
    EXPECT_EQ(max, 50);

    // Log value: a resistivity of 0 or below falls back to the RL (clamped to an end in practice).
    const PlanNode node = plan.Points.at(0)[1];
    EXPECT_FLOAT_EQ(PlanMap::NodeValue(node, PlanValue::LogResistivity), 50);
    EXPECT_FLOAT_EQ(PlanMap::NodeValue(plan.Points.at(0)[2], PlanValue::LogResistivity), 2);
    PlanStyle log;
    log.Value = PlanValue::LogResistivity;
    plan.ColourRange(log, min, max);
    EXPECT_FLOAT_EQ(min, -4); // a resistivity of -3 has no logarithm
    EXPECT_FLOAT_EQ(max, 2);
    struct Named {
        PlanValue value;
        const char *unit, *name;
    } names[] = {{PlanValue::RL, " m", "RL"},
                 {PlanValue::Resistivity, " ohm.m", "Res"},
                 {PlanValue::LogResistivity, " log10(ohm.m)", "Log Res"},
                 {PlanValue::Conductance, " S", "Conductance"},
                 {PlanValue::Depth, " m", "Depth"}};
    for (const Named &n : names) {
        PlanStyle s;
        s.Value = n.value;
        EXPECT_EQ(plan.BarRange(s).Unit, n.unit);
        EXPECT_EQ(plan.BarRange(s).Name, n.name);
    }
}

// The symbols kept between redraws, merged where neighbours share a colour and a row, paint what
// painting every node in turn paints (a 24-bit picture takes that path), also after the colouring
// changed, after one line was collected again and when the plot's edge cuts symbols.
TEST_F(PlanMapTest, KeptSymbolsPaintWhatEachNodeInTurnPaints)
{
    for (int l = 0; l < 6; ++l) {
        std::vector<PlanNodeRow> rows = PlanEastWestLine(400, 1000.0f + 37 * l, 5000.0f + 60 * l, 7.5f, 50);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].rl = 50 + static_cast<float>(i % 97) * 0.4f; // colour runs along the line
            rows[i].north += static_cast<float>(i % 13) * 2.0f;  // and rows that change
        }
        const std::string name = "L" + std::to_string(l);
        plan.CollectLine(l, name, Write(name + ".cdi-interp1.csv", rows));
    }
    const auto same = [&](const PlanStyle &style, const char *what) {
        QImage kept(300, 220, QImage::Format_RGB32), painted(300, 220, QImage::Format_RGB888);
        plan.DrawBackground(kept, style, nullptr);
        plan.DrawNodes(kept, style, -1);
        plan.DrawBackground(painted, style, nullptr);
        plan.DrawNodes(painted, style, -1);
        EXPECT_EQ(kept, painted.convertToFormat(QImage::Format_RGB32)) << what;
    };
    PlanStyle style;
    same(style, "first drawing");
    same(style, "kept symbols");
    style.Value = PlanValue::Resistivity;
    style.SizeX = 2;
    same(style, "another value and size");
    style.Mode = PlanColourMode::TransparentClip;
    style.TrackMin = 20;
    style.TrackMax = 30;
    same(style, "clipped away");
    style = PlanStyle();
    same(style, "back to the first");
    dots moved;
    for (int i = 0; i < 50; ++i) {
        dot d;
        d.East = 1500.0f + 9 * i;
        d.North = 5100.0f;
        d.RL = 40.0f + i;
        moved[2000 + i] = d;
    }
    plan.CollectSurface(2, "L2", moved);
    same(style, "one line collected again");
}

TEST_F(PlanMapTest, OneValueEverywhereStillColoursAndPlacesTheNodes)
{
    // Every line has one station, all at one RL: a sound picture, no black nodes, nothing outside.
    for (int l = 0; l < 3; ++l)
        plan.CollectLine(
            l, "L" + std::to_string(l),
            Write("L" + std::to_string(l) + ".cdi-interp1.csv", {{1, 100, 500, 1000.0f + 500 * l, 5, 5, 1}}));
    QImage picture(300, 300, QImage::Format_RGB32);
    PlanStyle style;
    plan.DrawBackground(picture, style, nullptr);
    plan.DrawNodes(picture, style, -1);
    PlanFrame frame;
    ASSERT_TRUE(plan.Frame(300, 300, frame));
    COLOURS table(0);
    for (int l = 0; l < 3; ++l) {
        const int x = frame.Column(500), y = std::min(299, frame.Row(1000.0f + 500 * l));
        EXPECT_GT(x, 0);
        EXPECT_LT(x, 300);
        EXPECT_EQ(PlanPixelAt(picture, x, y), PlanRgb(table.GetColour(0))) << l;
        ASSERT_NE(plan.HitAt(500, 1000 + 500 * l), nullptr); // a line of one station can be picked
        EXPECT_EQ(plan.HitAt(500, 1000 + 500 * l)->FileName, "L" + std::to_string(l));
    }
}

TEST_F(PlanMapTest, RotatedSymbolsTurnByDegrees)
{
    plan.CollectLine(
        0, "L1",
        Write("L1.cdi-interp1.csv",
              {{1, 100, 0, 0, 5, 5, 1}, {2, 100, 1000, 1000, 5, 5, 1}, {3, 100, 500, 500, 5, 5, 1}}));
    QImage picture(400, 400, QImage::Format_RGB32);
    PlanStyle style;
    style.SizeX = 2;
    style.SizeY = 20;
    style.Rotation = -90; // a = -135 degrees: a steep line of width 4 from lower right to upper left
    plan.DrawBackground(picture, style, nullptr);
    plan.DrawNodes(picture, style, -1);
    PlanFrame frame;
    ASSERT_TRUE(plan.Frame(400, 400, frame));
    const int px = frame.Column(500), py = frame.Row(500);
    // The symbol reaches 5 pixels above its node; turned by -135 radians it would lie almost flat.
    EXPECT_NE(PlanPixelAt(picture, px, py - 5), 0xFFFFFFu);
    EXPECT_EQ(PlanPixelAt(picture, px + 8, py), 0xFFFFFFu);
}

TEST_F(PlanMapTest, PicksTheNearestLineWithinTwoHundredMetres)
{
    // Two lines 100 m apart, one 1 km away.
    plan.CollectLine(0, "L100.cdi", Write("L100.cdi-interp1.csv", PlanEastWestLine(3, 0, 0, 500, 100)));
    plan.CollectLine(1, "L110.cdi", Write("L110.cdi-interp1.csv", PlanEastWestLine(3, 0, 100, 500, 100)));
    plan.CollectLine(2, "L200.cdi", Write("L200.cdi-interp1.csv", PlanEastWestLine(3, 0, 1000, 500, 100)));
    struct Case {
        int32_t east, north;
        const char *file; // empty: none
        int32_t station;
    } cases[] = {
        {200, 0, "L100.cdi", 1000},    // 150 m east of the first box's edge at 50
        {500, 50, "L100.cdi", 1001},   // both lines equally near: the first in line order
        {500, 90, "L110.cdi", 1001},   // both within reach: the nearer line, not the first
        {700, 1000, "L200.cdi", 1001}, // 200 m from the box at 500: x2 = 550 >= 500
        {1300, 600, "", 0},            // more than 200 m from every box
        {-251, 0, "", 0},
    };
    for (const Case &c : cases) {
        const PlanHitBox *box = plan.HitAt(c.east, c.north);
        if (*c.file == 0) {
            EXPECT_EQ(box, nullptr) << c.east << "," << c.north;
            continue;
        }
        ASSERT_NE(box, nullptr) << c.east << "," << c.north;
        EXPECT_EQ(box->FileName, c.file) << c.east << "," << c.north;
        EXPECT_EQ(box->Station, c.station) << c.east << "," << c.north;
    }
}

TEST(PlanMapZoom, GrowsAndShrinksAboutTheCentre)
{
    struct Case {
        QRect from;
        int direction;
        QRect to;
    } cases[] = {
        {{0, 0, 1000, 800}, 1, {-125, -100, 1250, 1000}},
        {{-125, -100, 1250, 1000}, 1, {-281, -225, 1562, 1250}},
        {{0, 0, 1000, 800}, -1, {100, 80, 800, 640}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanMap::Zoomed(c.from, c.direction), c.to) << c.from.width();
}

TEST_F(PlanMapTest, BadBaseAndPointFilesGiveASoundPicture)
{
    plan.CollectLine(0, "L1", Write("L1.cdi-interp1.csv", PlanEastWestLine(3, 1000, 1000, 500, 100)));
    // Base points with text among the numbers: rows without two numbers are left out.
    const std::string lst = folder / "base.lst";
    WriteBytes(lst, "East,North\r\n1500,1500\r\nabc,def\r\n,\r\n2000,text\r\n1200,1100\r\n");
    XYPoints base;
    ASSERT_TRUE(base.LoadFile(lst));
    EXPECT_EQ(base.points.size(), 2u);
    plan.WidenBy(base);
    EXPECT_FLOAT_EQ(plan.Extents[1].max, 1500);
    XYPoints text;
    const std::string junk = folder / "junk.lst";
    WriteBytes(junk, "just some words\r\nand more\r\n");
    EXPECT_FALSE(text.LoadFile(junk));
    plan.WidenBy(text);

    QImage picture(300, 200, QImage::Format_RGB32);
    PlanStyle style;
    plan.DrawBackground(picture, style, &base);
    PlanFrame frame;
    ASSERT_TRUE(plan.Frame(300, 200, frame));
    EXPECT_EQ(PlanPixelAt(picture, frame.Column(1500), frame.Row(1500)), 0x808080u);
    plan.DrawNodes(picture, style, -1);

    // XYZ points with text: the rows without numbers are left out and the rest draw.
    const std::string xyz = folder / "points.xyz";
    WriteBytes(xyz, "x,y,z\r\n1500,1200,3\r\nnot,a,number\r\n1800,1300,4\r\n");
    XYZPoints points;
    ASSERT_TRUE(LoadPointsFile(points, xyz));
    EXPECT_EQ(points.size(), 2u);
    Canvas canvas(picture);
    DrawPoints(points, &canvas, 1000, 2000, 1000, 1500, TruncSaturated(frame.Width),
               TruncSaturated(frame.Height));
}
