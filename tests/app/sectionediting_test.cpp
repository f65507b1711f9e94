// Mouse editing of a surface without a window: what a click, a drag, a rubber band, a double click,
// free drawing and the node clipboard do to the nodes, and the status read-out under the cursor.

#include "app/sectionediting.h"
#include "tests/model/interpfixture.h"

#include <map>

namespace {

class Editing : public SurfaceOnSection {
protected:
    void Add(int32_t station, float rl, uint8_t original = 1)
    {
        SurfaceOnSection::Add(station, rl, 0, original);
    }
    // The tolerances come from the last drawing, as on screen.
    void Drawn() { surface.Draw(image, section, false, false); }
    EditLine Target() { return {&surface, &section, &image}; }
    static SectionKeys Left() { return {false, false, false, true}; }

    EditEffects Press(QPoint p, SectionKeys k = Left())
    {
        return editor.Press(0, Target(), SectionButton::Left, k, p.x(), p.y());
    }
    EditEffects Move(QPoint p, SectionKeys k = Left()) { return editor.Move(Target(), k, p.x(), p.y()); }
    EditEffects Release(QPoint p, SectionKeys k = Left())
    {
        return editor.Release(Target(), SectionButton::Left, k, p.x(), p.y());
    }
    static QPoint At(int32_t station, float rl) { return {X(station), Y(rl)}; }
    // Live nodes: station -> (RL, selected).
    std::map<int32_t, std::pair<float, int>> Live() const
    {
        std::map<int32_t, std::pair<float, int>> out;
        for (const auto &[s, d] : surface.Nodes)
            if (d.Deleted == 0)
                out[s] = {d.RL, d.Selected};
        return out;
    }

    SectionEditor editor;
};

using Nodes = std::map<int32_t, std::pair<float, int>>;

} // namespace

TEST_F(Editing, AClickSelectsTheNodeUnderItOrPlacesASelectedOne)
{
    struct Case {
        const char *what;
        QPoint click;
        bool autoInterpolate;
        Nodes expected;
        bool changed;
    } cases[] = {
        {"on a node", At(1205, 152), false, {{1200, {150, 1}}, {1400, {150, 0}}, {1600, {150, 0}}}, false},
        {"beside the nodes",
         At(1300, 120),
         false,
         {{1200, {150, 0}}, {1300, {120, 1}}, {1400, {150, 0}}, {1600, {150, 0}}},
         true},
        {"off the line",
         QPoint(-20, 50),
         false,
         {{1200, {150, 0}}, {1400, {150, 0}}, {1600, {150, 0}}},
         false},
        // With automatic interpolation an interpolated node cannot be hit: a user node replaces it.
        {"on an interpolated node",
         At(1600, 150),
         true,
         {{1200, {150, 0}}, {1400, {150, 0}}, {1600, {150, 1}}},
         true},
    };
    for (const Case &c : cases) {
        surface = InterpLine();
        surface.LineName = "L1";
        Add(1200, 150);
        Add(1400, 150);
        Add(1600, 150, 0);
        surface.Nodes.at(1400).Selected = 1;
        Drawn();
        editor = SectionEditor();
        editor.AutoInterpolate = c.autoInterpolate;
        Press(c.click);
        EXPECT_EQ(editor.NodeChanged, c.changed) << c.what;
        const EditEffects fx = Release(c.click);
        EXPECT_TRUE(fx.RedrawSaving) << c.what;
        EXPECT_EQ(Live(), c.expected) << c.what;
    }
    // A placed node carries the model under it: 30 m below the ground, in the 10 ohm-m layer.
    const dot &placed = surface.Nodes.at(1600);
    EXPECT_EQ(placed.Original, 1);
    EXPECT_FLOAT_EQ(placed.Depth, 30);
    EXPECT_FLOAT_EQ(placed.Resistivity, 10);
    EXPECT_EQ(placed.Layer, 1);
    EXPECT_FLOAT_EQ(placed.East, 1600);
}

TEST_F(Editing, ADragMovesOnlyTheGrabbedNode)
{
    // One press hits three close nodes; the first is dragged, the other two stay.
    for (int32_t s : {1300, 1310, 1320, 1500, 1700})
        Add(s, 150);
    surface.Nodes.at(1300).EndPoint = 1;
    surface.Nodes.at(1300).EndPointMode = 99;
    Drawn();
    Press(At(1310, 150));
    EXPECT_EQ(surface.SelectedNodes().size(), 3u);
    // Across the node at 1500 (which comes back once the drag has passed) to 1600.
    Move(At(1500, 140));
    EXPECT_EQ(surface.Nodes.at(1500).RL, 140);
    const EditEffects moved = Move(At(1600, 100));
    EXPECT_TRUE(moved.DrawSurfaces);
    EXPECT_TRUE(editor.NodeChanged);
    // Off the line's positions the node stays where it last was.
    Move(QPoint(-30, 20));
    EXPECT_TRUE(Release(QPoint(-30, 20)).RedrawSaving);
    EXPECT_EQ(
        Live(),
        (Nodes{{1310, {150, 1}}, {1320, {150, 1}}, {1500, {150, 0}}, {1600, {100, 1}}, {1700, {150, 0}}}));
    EXPECT_EQ(surface.Nodes.at(1600).EndPoint, 1);
    EXPECT_EQ(surface.Nodes.at(1600).EndPointMode, 99);
    EXPECT_FALSE(editor.Dragging());
}

TEST_F(Editing, ADragOfUnderTwoPixelsChangesNothing)
{
    Add(1400, 150);
    Drawn();
    Press(At(1400, 150));
    EXPECT_FALSE(Move(At(1400, 150) + QPoint(1, 1)).DrawSurfaces);
    EXPECT_FALSE(editor.NodeChanged);
    EXPECT_TRUE(Move(At(1400, 150) + QPoint(0, 2)).DrawSurfaces);
    EXPECT_TRUE(editor.NodeChanged);
}

TEST_F(Editing, RubberBandsSelectEraseOrZoom)
{
    const QPoint from = At(1150, 170), to = At(1450, 130);
    auto reset = [&] {
        surface = InterpLine();
        surface.LineName = "L1";
        for (int32_t s : {1200, 1400, 1800})
            Add(s, 150);
        Drawn();
    };
    const SectionKeys ctrl{false, true, false, true}, alt{false, false, true, true},
        shift{true, false, false, true};

    reset();
    Press(from, ctrl);
    EXPECT_EQ(Move(to, ctrl).DistanceText, "Dist: 424.3");
    Release(to, ctrl);
    EXPECT_EQ(Live(), (Nodes{{1200, {150, 1}}, {1400, {150, 1}}, {1800, {150, 0}}}));
    EXPECT_EQ(editor.Tool, SectionTool::Point);

    // Alt erases and leaves the erase tool on: the next plain drag erases too.
    reset();
    Press(from, alt);
    EXPECT_EQ(editor.Tool, SectionTool::Erase);
    EXPECT_TRUE(Release(to, alt).RedrawSaving);
    EXPECT_EQ(Live(), (Nodes{{1800, {150, 0}}}));
    Press(At(1750, 160));
    Release(At(1850, 140));
    EXPECT_TRUE(Live().empty());

    editor.Tool = SectionTool::Point;
    reset();
    Press(from, shift);
    const EditEffects zoom = Release(to, shift);
    EXPECT_TRUE(zoom.Zoom);
    EXPECT_EQ(zoom.ZoomStation1, 1150);
    EXPECT_EQ(zoom.ZoomStation2, 1450);
    EXPECT_FLOAT_EQ(zoom.ZoomTopRL, 170);
    EXPECT_EQ(Live().size(), 3u);
    Press(from, shift);
    EXPECT_FALSE(Release(from + QPoint(10, 10), shift).Zoom);
}

TEST_F(Editing, ADoubleClickDeletesTheNodeAndSwallowsTheNextPress)
{
    Add(1400, 150);
    Drawn();
    Press(At(1400, 150));
    Release(At(1400, 150));
    EXPECT_TRUE(editor.DoubleClick(Target()).RedrawSaving);
    EXPECT_TRUE(Live().empty());
    // The press reported with the double click places nothing.
    Press(At(1400, 150));
    EXPECT_TRUE(Live().empty());
    Press(At(1400, 150));
    EXPECT_EQ(Live().size(), 1u);
    // Nothing hit: nothing to save.
    editor.LastMouse = At(1800, 100);
    EXPECT_FALSE(editor.DoubleClick(Target()).RedrawSaving);
    EXPECT_EQ(Live().size(), 1u);
}

TEST_F(Editing, FreeDrawingAddsANodeEachTwentyPixels)
{
    editor.FreeDraw = true;
    Drawn();
    Press(QPoint(20, 50)); // the press itself places a node
    for (int x : {30, 40, 41, 55, 62, 70})
        Move(QPoint(x, 50));
    std::vector<int32_t> stations;
    for (const auto &[s, d] : surface.Nodes)
        stations.push_back(s);
    EXPECT_EQ(stations, (std::vector<int32_t>{1100, 1205, 1310}));
    EXPECT_EQ(surface.Nodes.at(1205).Selected, 0);
}

TEST_F(Editing, CutCopiesBeforeDeletingAndPasteKeepsTheStations)
{
    for (int32_t s : {1200, 1400, 1600})
        Add(s, 150);
    EXPECT_FALSE(editor.Paste(surface, section));
    surface.Nodes.at(1200).Selected = 1;
    surface.Nodes.at(1600).Selected = 1;
    editor.Copy(surface);
    EXPECT_EQ(editor.NodeClipboard.size(), 2u);
    EXPECT_EQ(editor.Cut(surface), 2);
    EXPECT_EQ(Live(), (Nodes{{1400, {150, 0}}}));
    // Into another line: the nodes take its name and place before anything is saved.
    InterpLine other;
    other.LineName = "L2";
    section.LineName = "L2";
    section.Stations[60].East = 1601;
    ASSERT_TRUE(editor.Paste(other, section));
    EXPECT_EQ(other.CountNodes(), 2);
    EXPECT_EQ(other.Nodes.at(1600).Line, "L2");
    EXPECT_FLOAT_EQ(other.Nodes.at(1600).East, 1601);
}

TEST_F(Editing, TheRightButtonPansWhileHeld)
{
    Add(1400, 150);
    Drawn();
    editor.Press(0, Target(), SectionButton::Right, {}, 100, 100);
    EXPECT_EQ(editor.Tool, SectionTool::Pan);
    const EditEffects fx = editor.Release(Target(), SectionButton::Right, {}, 130, 90);
    EXPECT_TRUE(fx.Pan);
    EXPECT_EQ(fx.PanDx, 30);
    EXPECT_EQ(fx.PanDy, -10);
    EXPECT_FALSE(fx.RedrawSaving);
    EXPECT_EQ(editor.Tool, SectionTool::Point);
    EXPECT_EQ(surface.CountNodes(), 1);
}

TEST_F(Editing, TheReadoutShowsTheModelUnderTheCursor)
{
    surface.FileName = "/no/such/L1.cdi-interp1.csv";
    const SectionReadout r = ReadoutAt(section, surface, 7, X(1500), Y(150));
    EXPECT_EQ(r.Panels[0], "Line: L1");
    EXPECT_EQ(r.Panels[1], "Interp:  - 7");
    EXPECT_EQ(r.Panels[2], "Station: 1500");
    EXPECT_EQ(r.Panels[3], "RL:   150.0");
    EXPECT_EQ(r.Panels[4], "Depth:     30.0");
    EXPECT_EQ(r.Panels[5], "East:   1500.0");
    EXPECT_EQ(r.Panels[7], "Res:  10.00");
    EXPECT_EQ(r.Panels[8], "Log Res: 1.000");
    EXPECT_EQ(r.Panels[9], "Layer: 1");
    EXPECT_EQ(r.CursorEast, 1500);
    EXPECT_EQ(r.CursorNorth, 1500);
    // Above the ground there is no model: the words stay without values.
    const SectionReadout air = ReadoutAt(section, surface, 7, X(1500), Y(195));
    EXPECT_EQ(air.Panels[7], "Res:");
    EXPECT_EQ(air.Panels[9], "Layer: ");
}
