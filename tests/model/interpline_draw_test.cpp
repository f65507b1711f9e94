// Drawing a surface over a section image: the tolerances each drawing leaves for the hit tests, the
// polyline broken at end nodes and null RLs, the node markers, and nodes pasted from another line.

#include "core/myutils_colour.h"
#include "model/interpline.h"
#include "tests/model/interpfixture.h"

#include <QColor>

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Red = 0x0000FF;

class SurfaceDraw : public SurfaceOnSection {
protected:
    void SetUp() override
    {
        SurfaceOnSection::SetUp();
        surface.Colour = Red;
    }
    TColor At(int x, int y) const { return FromQColor(QColor(image.pixel(x, y))); }
};

} // namespace

TEST_F(SurfaceDraw, EachDrawingSetsTheHitTolerancesOfItsZoom)
{
    struct Case {
        int width, height;
        int16_t stations;
        float rl;
    } cases[] = {
        {200, 200, 25, 5.0f},    // 5 px = 25 stations, 5 m
        {200, 20, 25, 50.0f},    // 10 m a pixel
        {200, 2000, 25, 5.0f},   // 0.5 m, raised to the floor of 5
        {1000000, 200, 0, 5.0f}, // 5 px less than one station: no point can hit
    };
    Add(1500, 100);
    for (const Case &c : cases) {
        SetView(c.width, c.height);
        surface.Draw(image, section, false, false);
        EXPECT_EQ(surface.StationTolerance, c.stations) << c.width;
        EXPECT_FLOAT_EQ(surface.RLTolerance, c.rl) << c.height;
    }
    // At the finest zoom the strict test hits nothing, even on the node itself.
    EXPECT_FALSE(surface.SelectAt(1500, 100, false));
    SetView(200, 200);
    surface.Draw(image, section, false, false);
    EXPECT_TRUE(surface.SelectAt(1510, 103, false));
    EXPECT_FALSE(surface.SelectAt(1525, 100, false));
}

TEST_F(SurfaceDraw, LineBreaksAfterEndNodesAndAtNullRLs)
{
    Add(1200, 150);
    Add(1300, 150, 1);
    Add(1400, 150, 1); // follows a break: joined to nothing
    Add(1500, 150);
    Add(1600, NullValue);
    Add(1700, 150);
    Add(1800, 150);
    Add(1900, 150, 0, 0); // interpolated
    EXPECT_EQ(surface.Draw(image, section, false, false), 8);
    const int y = Y(150);
    struct Probe {
        int32_t station;
        TColor colour;
    } probes[] = {{1250, Red},   {1350, White}, {1450, White}, {1550, White},
                  {1650, White}, {1750, Red},   {1850, Red}};
    for (const Probe &p : probes)
        EXPECT_EQ(At(X(p.station), y), p.colour) << p.station;

    // Only the user's nodes: the interpolated one is left out of the line and the count.
    image.fill(Qt::white);
    EXPECT_EQ(surface.Draw(image, section, true, false), 7);
    EXPECT_EQ(At(X(1850), y), White);
    EXPECT_EQ(At(X(1750), y), Red);
}

TEST_F(SurfaceDraw, MarkersInvertTheNodeSquareLargerWhenSelected)
{
    Add(1200, 150);
    Add(1400, 150);
    Add(1600, 150);
    surface.Nodes.at(1600).Selected = 1;
    surface.ShowNodes = 1;
    surface.Draw(image, section, false, false);
    // The first node of a pass is marked as an end node, the others as squares (3 px, 5 selected).
    const int y = Y(150);
    EXPECT_EQ(At(X(1400) + 2, y + 2), 0u);
    EXPECT_EQ(At(X(1400) + 4, y + 4), White);
    EXPECT_EQ(At(X(1600) + 4, y + 4), 0u);
    EXPECT_EQ(At(X(1600) - 5, y - 5), 0u);
    EXPECT_EQ(At(X(1200) + 2, y + 2), White); // inside the end node's rounded box: untouched

    // Markers are drawn only when asked, and never in grey.
    image.fill(Qt::white);
    surface.ShowNodes = 0;
    surface.Draw(image, section, false, false);
    EXPECT_EQ(At(X(1400) + 2, y + 2), White);
    image.fill(Qt::white);
    surface.ShowNodes = 1;
    surface.Draw(image, section, false, true);
    EXPECT_EQ(At(X(1400) + 2, y + 2), White);
    EXPECT_EQ(At(X(1300), y), 0x808080u);
}

TEST_F(SurfaceDraw, NodesPastedFromAnotherLineTakeThisLinesNameAndPlace)
{
    dot pasted("L9", 1500, 100, 7, 8, 0, 1, 1, 0, NullValue, NullValue, 1, 0);
    surface.PasteNodes({pasted});
    // A grey drawing (another line's surface for comparison) changes nothing.
    surface.Draw(image, section, false, true);
    EXPECT_EQ(surface.Nodes.at(1500).Line, "L9");
    surface.Draw(image, section, false, false);
    const dot &d = surface.Nodes.at(1500);
    EXPECT_EQ(d.Line, "L1");
    EXPECT_FLOAT_EQ(d.East, 1500);
    EXPECT_FLOAT_EQ(d.North, 1500);
    // A name that differs only in case is the same line.
    surface.Nodes.at(1500).Line = "l1";
    surface.Nodes.at(1500).East = 7;
    surface.Draw(image, section, false, false);
    EXPECT_FLOAT_EQ(surface.Nodes.at(1500).East, 7);
}
