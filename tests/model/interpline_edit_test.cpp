/*
 * Checks the edits made to a surface in memory: adding, deleting, selecting, nudging and pasting
 * nodes, and changing their end point state. The nodes sit in a map ordered by station, and
 * deleting or clearing flags them instead of erasing them, so the count of live nodes and the size
 * of the map can differ. Many edits act on the selected nodes, which the tests mark directly or
 * through the hit tests. No drawing takes place here, so the tolerances that those hit tests
 * depend on are set by hand.
 */
#include "model/interpline.h"

#include <gtest/gtest.h>

namespace {

// Stations 100, 110, ... with RL 50 and depth 10 * index; the given ones interpolated.
InterpLine MakeSurface(int count, std::vector<int32_t> interpolated = {})
{
    InterpLine s;
    s.LineName = "L10";
    for (int i = 0; i < count; ++i) {
        const int32_t st = 100 + 10 * i;
        const uint8_t original =
            std::find(interpolated.begin(), interpolated.end(), st) == interpolated.end() ? 1 : 0;
        s.AddNode("ignored", st, 50.0f, 1000.0f + i, 2000.0f, 0, 0, original, 0, 12.0f, 10.0f * i, 2, 0.0f);
    }
    return s;
}

std::vector<int32_t> Selected(const InterpLine &s)
{
    std::vector<int32_t> out;
    for (const auto &[st, node] : s.Nodes)
        if (node.Selected)
            out.push_back(st);
    return out;
}

} // namespace

TEST(InterpLineEdit, NodesTakeTheSurfaceLineAndALayerOfAtLeastOne)
{
    InterpLine s;
    s.LineName = "L20";
    const dot d = s.AddNode("other", 5, 1, 2, 3, 0, 0, 1, 0, NullValue, 4, -31073, 0);
    EXPECT_EQ(d.Line, "L20");
    EXPECT_EQ(d.Layer, 1);
    EXPECT_EQ(dot{}.Layer, 31073);
    EXPECT_EQ(dot{}.Station, -99999);
    // A null resistivity stays out of the resistivity range.
    EXPECT_EQ(s.Ranges[3].count, 0);
    EXPECT_EQ(s.Ranges[0].count, 1);
}

TEST(InterpLineEdit, AddingOverADeletedNodeRevivesIt)
{
    InterpLine s = MakeSurface(3);
    s.Nodes.at(110).Selected = 1;
    EXPECT_EQ(s.DeleteSelected(), 1);
    EXPECT_EQ(s.CountNodes(), 2);
    s.AddNode("", 110, 40, 0, 0, 0, 0, 1, 0, 5, 1, 1, 0);
    EXPECT_EQ(s.CountNodes(), 3);
    s.Clear();
    EXPECT_EQ(s.CountNodes(), 0);
    // The flagged entries stay in the map, which lets a later save tell a cleared surface from one
    // that has held no nodes.
    EXPECT_EQ(s.Nodes.size(), 3u);
}

TEST(InterpLineEdit, DeletedSelectionStaysInSelectedNodes)
{
    InterpLine s = MakeSurface(4);
    // With nothing selected the answer is a default dot, so a caller has to check for station
    // -99999 before using it.
    EXPECT_EQ(s.FirstSelected().Station, -99999);
    EXPECT_EQ(s.FirstSelected().Layer, 31073);
    s.Nodes.at(120).Selected = 1;
    s.Nodes.at(130).Selected = 1;
    EXPECT_EQ(s.DeleteSelected(), 2);
    const dotlist sel = s.SelectedNodes();
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0].Deleted, 1);
    EXPECT_EQ(s.FirstSelected().Station, 120);
    EXPECT_EQ(s.OriginalNodes().size(), 2u);
}

TEST(InterpLineEdit, HitTestsAreStrict)
{
    struct Case {
        int16_t stationTol;
        float rlTol;
        int32_t station;
        float rl;
        bool hit;
    };
    // A hit needs both distances to be less than their tolerances, not equal: with 3, station 112
    // is 2 away from 110 and hits, while 113 is 3 away and does not. A tolerance of 0 can
    // therefore match nothing.
    const Case cases[] = {
        {0, 5.0f, 110, 50.0f, false}, // zoomed past one station per 5 pixels: nothing can be hit
        {3, 5.0f, 112, 54.9f, true},  // inside both
        {3, 5.0f, 113, 50.0f, false}, // on the station edge
        {3, 5.0f, 110, 55.0f, false}, // on the RL edge
        {11, 5.0f, 115, 50.0f, true}, // between two nodes: both hit
    };
    for (const Case &c : cases) {
        InterpLine s = MakeSurface(3);
        s.StationTolerance = c.stationTol;
        s.RLTolerance = c.rlTol;
        EXPECT_EQ(s.SelectAt(c.station, c.rl, false), c.hit) << c.station << " " << c.rl;
    }
    InterpLine s = MakeSurface(3);
    s.StationTolerance = 11;
    s.RLTolerance = 5;
    s.SelectAt(115, 50, false);
    EXPECT_EQ(Selected(s), (std::vector<int32_t>{110, 120}));
}

TEST(InterpLineEdit, SelectInRectUsesOverlapAndOnlyOriginalSkipsInterpolated)
{
    InterpLine s = MakeSurface(5, {120});
    s.StationTolerance = 2;
    s.RLTolerance = 5;
    s.SelectInRect(108, 132, 100, 54); // 108 < 110 + 2, 130 - 2 < 132, RL 50 + 5 > 54
    EXPECT_EQ(Selected(s), (std::vector<int32_t>{110, 120, 130}));
    // A new rectangle replaces the selection, so the three nodes chosen before are dropped
    // although this one reaches no node.
    s.SelectInRect(108, 132, 100, 55); // RL 50 + 5 is not above 55
    EXPECT_TRUE(Selected(s).empty());
    s.StationTolerance = 5;
    EXPECT_FALSE(s.SelectAt(120, 50, true));
    EXPECT_TRUE(s.SelectAt(120, 50, false));
}

TEST(InterpLineEdit, SelectEveryNthCountsDeletedEntries)
{
    InterpLine s = MakeSurface(25);
    s.Nodes.at(100).Deleted = 1;
    s.SelectEveryNth(10);
    // Ten entries are passed over after each pick, so picks lie 11 entries apart. The deleted 100
    // is not picked and the pattern starts at 110, which gives 110, 220 and 330.
    EXPECT_EQ(Selected(s), (std::vector<int32_t>{110, 220, 330}));
    InterpLine t = MakeSurface(3);
    t.SelectEveryNth(0); // must not stall
    EXPECT_EQ(Selected(t), (std::vector<int32_t>{100, 120}));
}

TEST(InterpLineEdit, EndPointsAndModes)
{
    struct Case {
        uint8_t endPoint;
        int16_t mode;
        uint8_t wantEnd;
        int16_t wantMode;
    };
    // Turning an end point on gives mode 1 if the mode was 0 and keeps a mode such as 7; turning
    // it off leaves the mode alone.
    const Case cases[] = {{0, 7, 1, 7}, {1, 7, 0, 7}, {0, 0, 1, 1}, {1, 0, 0, 0}};
    for (const Case &c : cases) {
        InterpLine s = MakeSurface(2);
        dot &d = s.Nodes.at(100);
        d.EndPoint = c.endPoint;
        d.EndPointMode = c.mode;
        d.Selected = 1;
        s.ToggleEndPoint();
        EXPECT_EQ(d.EndPoint, c.wantEnd);
        EXPECT_EQ(d.EndPointMode, c.wantMode);
        EXPECT_EQ(s.Nodes.at(110).EndPoint, 0);
    }
    InterpLine s = MakeSurface(2, {110});
    s.Nodes.at(100).Selected = 1;
    s.SetEndPointMode(99);
    EXPECT_EQ(s.Nodes.at(100).EndPoint, 1);
    EXPECT_EQ(s.Nodes.at(100).EndPointMode, 99);
    // This works on the whole surface, not just the selection: node 110 is unselected and still
    // becomes original.
    s.FixInterpolated();
    for (const auto &[st, node] : s.Nodes) {
        EXPECT_EQ(node.EndPoint, 0);
        EXPECT_EQ(node.Original, 1);
        EXPECT_EQ(node.EndPointMode, 0);
    }
}

TEST(InterpLineEdit, RevertDepthNudgeAndPaste)
{
    InterpLine s = MakeSurface(4, {110, 120});
    s.Revert();
    EXPECT_EQ(s.CountNodes(), 2);
    InterpLine d = MakeSurface(4); // depths 0, 10, 20, 30
    d.DeleteBelowDepth(0);
    EXPECT_EQ(d.CountNodes(), 4);
    // Strictly deeper nodes go: of the depths 0, 10, 20 and 30, the last two. The 0 passed before
    // means no limit, not a depth.
    d.DeleteBelowDepth(10);
    EXPECT_EQ(d.CountNodes(), 2);
    d.Nodes.at(100).Selected = 1;
    // Raising a node by 2.5 takes 2.5 off its depth, which may fall below zero: 0 - 2.5 = -2.5.
    // The flag true limits the move to selected nodes.
    d.NudgeSelected(2.5f, true);
    EXPECT_FLOAT_EQ(d.Nodes.at(100).RL, 52.5f);
    EXPECT_FLOAT_EQ(d.Nodes.at(100).Depth, -2.5f);
    EXPECT_FLOAT_EQ(d.Nodes.at(110).RL, 50.0f);
    d.NudgeSelected(1.0f, false);
    EXPECT_FLOAT_EQ(d.Nodes.at(110).RL, 51.0f);

    dotlist clip = MakeSurface(2).SelectedNodes();
    InterpLine other;
    other.LineName = "L99";
    dot copied = MakeSurface(1).Nodes.at(100);
    other.PasteNodes({copied});
    EXPECT_EQ(other.Nodes.at(100).Line, "L10"); // kept until drawn on this line
    EXPECT_TRUE(clip.empty());
}
