// Interpolation and the automatic surfaces on one synthetic line: stations 0 to 300 every 10 with the
// ground at RL 100 over five layers whose tops lie at 100, 90, 70, 40 and -50 (the last 150 m down).
// With a resistive-base threshold of log10 = 1.5 layers 2 (10 ohm-m) and 4 (5 ohm-m) are conductive:
// the conductive top is layer 2 at RL 90 and the resistive basement layer 5 at RL -50.

#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "model/sectionstyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// A node as the user would place it. The defaults let a table row give just station and RL for an
// ordinary node.
struct PlacedNode {
    int32_t station;
    float rl;
    uint8_t endPoint = 0;
    // Tells Custom interpolation what to follow after an end node: 0 the straight line, 1, 3 or 5
    // the top of the layer of that number, 99 the resistive basement, 999 the conductive top.
    int16_t mode = 0;
    // Read by the Depth mode: 60 on the start node gives RL 100 - 60 = 40 at the stations up to
    // the next node.
    float depth = NullValue;
};

class InterpolationTest : public ::testing::Test {
protected:
    // Runs again for each row of the tables below as well as before each test, so it rebuilds
    // section and surface from nothing; what one row changed must not reach the next.
    void SetUp() override
    {
        ResetDisplaySettings();
        section = std::make_unique<ModelSection>();
        surface = InterpLine();
        // Set after the reset so that the reset cannot undo it. 10^1.5 is about 31.6 ohm-m: the
        // layers of 10 and 5 fall below it, those of 100, 1000 and 2000 above.
        Globals.ResBaseThreshold = 1.5f;
        section->LineName = "L1";
        // With both ends included this makes 31 stations, the count the automatic picks are
        // checked against.
        for (int32_t s = 0; s <= 300; s += 10) {
            section->AddStation(s, 1000.0f + static_cast<float>(s), 5000.0f, 100.0f, 0);
            const float tops[] = {100, 90, 70, 40, -50};
            const float res[] = {100, 10, 1000, 5, 2000};
            // AddLayer names no station, so the layers belong to the one just added. Thickness is
            // the distance to the next top, 10, 20, 30 and 90 m; the last layer has no next top
            // and gets -1.
            for (uint16_t k = 0; k < 5; ++k)
                section->AddLayer(tops[k], k < 4 ? tops[k] - tops[k + 1] : -1.0f, res[k],
                                  static_cast<uint16_t>(k + 1));
        }
        section->ComputeExtents();
        surface.LineName = "L1";
    }
    // The thresholds live in Globals, so without this reset they would leak into later tests of
    // the same process.
    void TearDown() override { ResetDisplaySettings(); }

    // Stations whose decay fits badly; the automatic surfaces skip them.
    void BadFit(const std::vector<int32_t> &stations)
    {
        Globals.RMSThresholdOn = true;
        Globals.RMSAutoInterpSkip = true;
        Globals.RMSThreshold = 1.0f;
        for (const modelStation &st : section->Stations) {
            EMDecay decay(st.Station, {});
            const bool bad = std::find(stations.begin(), stations.end(), st.Station) != stations.end();
            // Each station gets a decay, so good and bad ones differ by value alone: 5.0 lies
            // above the threshold of 1.0, 0.5 below it.
            decay.Values = {bad ? 5.0f : 0.5f};
            section->EMProfile->AddDecay(decay);
        }
    }
    void Place(const std::vector<PlacedNode> &nodes)
    {
        // The eighth argument, 1, marks the node as an original; with 0 it would count as
        // interpolated and Live(1) would not return it.
        for (const PlacedNode &n : nodes)
            surface.AddNode("", n.station, n.rl, 0, 0, n.endPoint, 0, 1, n.mode, NullValue, n.depth, 1, 0);
    }
    // The live nodes of a kind by station, with their RLs.
    std::map<int32_t, float> Live(uint8_t original) const
    {
        // Original 1 selects the user's nodes and 0 the interpolated ones, so a test can check
        // that gaps were filled and, separately, that the user's nodes stayed put.
        std::map<int32_t, float> out;
        for (const auto &[station, node] : surface.Nodes)
            if (node.Deleted == 0 && node.Original == original)
                out[station] = node.RL;
        return out;
    }

    std::unique_ptr<ModelSection> section;
    InterpLine surface;
};

constexpr float Null = NullValue;

// Each row lays original nodes on a fresh line, interpolates once and compares the complete set of
// new nodes. Two things together shape a gap: the mode passed in, and whether the node at its
// start is an end node.
TEST_F(InterpolationTest, FillsEachGapAsItsModeAndEndNodeSay)
{
    struct Case {
        const char *name;
        std::vector<PlacedNode> originals;
        // Counted in stations from the first one after the start node: step 4 between 100 and 200
        // fills 110, 150 and 190. Zero and negative steps work as 1.
        int32_t step;
        // 0 is Null, 1 Nothing, 2 Custom, 3 Depth, 4 Resistive Base and 5 the conductive top.
        // After an ordinary node 0, 1 and 2 all give the straight line; they differ after an end
        // node.
        int8_t mode;
        // 0 means no limit. With 100 the floor is RL 100 - 100 = 0: a line from 50 at station 100
        // to -90 at 140 passes 15, -20 and -55, and the last two are lifted to 0. Modes 3 and 4
        // are not clipped.
        int16_t maxDepth;
        // At a bad station Custom draws its straight line from the node just made, not from the
        // original at the start of the gap. With 70 at station 110 and 20 at 140, station 120 gets
        // 70 - 50 / 3, about 53.3.
        std::vector<int32_t> badFit;
        // -1 leaves the line whole. Otherwise the station stays in the section with no layers and
        // gets no node, while its neighbours are still filled.
        int32_t withoutLayers;
        std::map<int32_t, float> expected; // interpolated nodes
    } cases[] = {
        {"step 4: every fourth station after the first node",
         {{100, 50}, {200, 50}},
         4,
         1,
         0,
         {},
         -1,
         {{110, 50}, {150, 50}, {190, 50}}},
        {"adjacent nodes leave nothing between", {{100, 50}, {110, 60}}, 1, 2, 0, {}, -1, {}},
        {"one node alone gives nothing", {{100, 50}}, 1, 2, 0, {}, -1, {}},
        {"a step of 0 works as 1; rising line",
         {{100, 50}, {130, 80}},
         0,
         2,
         0,
         {},
         -1,
         {{110, 60}, {120, 70}}},
        {"falling line", {{100, 80}, {130, 50}}, -3, 2, 0, {}, -1, {{110, 70}, {120, 60}}},
        {"reaches the stations before a node on the last station",
         {{250, 50}, {300, 100}},
         1,
         2,
         0,
         {},
         -1,
         {{260, 60}, {270, 70}, {280, 80}, {290, 90}}},
        {"and with a step of 4", {{200, 50}, {300, 100}}, 4, 2, 0, {}, -1, {{210, 55}, {250, 75}, {290, 95}}},
        {"Null after an end node: null nodes",
         {{100, 50, 1, 1}, {140, 50}},
         1,
         0,
         0,
         {},
         -1,
         {{110, Null}, {120, Null}, {130, Null}}},
        {"Null after an ordinary node: straight line",
         {{100, 50}, {130, 80}},
         1,
         0,
         0,
         {},
         -1,
         {{110, 60}, {120, 70}}},
        {"Nothing after an end node: empty", {{100, 50, 1, 3}, {140, 50}}, 1, 1, 0, {}, -1, {}},
        {"Custom after an end node of mode 3: top of layer 3",
         {{100, 50, 1, 3}, {140, 20}},
         1,
         2,
         0,
         {},
         -1,
         {{110, 70}, {120, 70}, {130, 70}}},
        {"Custom: a badly fitted station takes the straight line, the next the layer again",
         {{100, 50, 1, 3}, {140, 20}},
         1,
         2,
         0,
         {120},
         -1,
         {{110, 70}, {120, 70 - 50.0f / 3}, {130, 70}}},
        {"Custom after an end node of mode 1 ignores the fit",
         {{100, 50, 1, 1}, {140, 20}},
         1,
         2,
         0,
         {120},
         -1,
         {{110, 100}, {120, 100}, {130, 100}}},
        {"Custom after an end node of mode 0: straight line",
         {{100, 50, 1, 0}, {130, 80}},
         1,
         2,
         0,
         {},
         -1,
         {{110, 60}, {120, 70}}},
        {"Custom follows a layer 150 m down to the maximum depth of 100",
         {{100, 0, 1, 5}, {130, 0}},
         1,
         2,
         100,
         {},
         -1,
         {{110, 0}, {120, 0}}},
        {"Custom follows the same layer without a maximum depth",
         {{100, 0, 1, 5}, {130, 0}},
         1,
         2,
         0,
         {},
         -1,
         {{110, -50}, {120, -50}}},
        {"Custom on the basement mode",
         {{100, 0, 1, 99}, {130, 0}},
         1,
         2,
         0,
         {},
         -1,
         {{110, -50}, {120, -50}}},
        {"Custom on the conductive-top mode",
         {{100, 0, 1, 999}, {130, 0}},
         1,
         2,
         0,
         {},
         -1,
         {{110, 90}, {120, 90}}},
        {"a straight line below the maximum depth is lifted to it",
         {{100, 50}, {140, -90}},
         1,
         2,
         100,
         {},
         -1,
         {{110, 15}, {120, 0}, {130, 0}}},
        {"Depth: the start node's depth, not clipped",
         {{100, 40, 0, 0, 60}, {130, 20}},
         1,
         3,
         20,
         {},
         -1,
         {{110, 40}, {120, 40}}},
        {"Resistive Base: not clipped", {{100, 0}, {130, 0}}, 1, 4, 100, {}, -1, {{110, -50}, {120, -50}}},
        {"conductive top", {{100, 0}, {130, 0}}, 1, 5, 0, {}, -1, {{110, 90}, {120, 90}}},
        {"a station without layers is skipped, the rest filled",
         {{100, 50}, {140, 90}},
         1,
         2,
         0,
         {},
         120,
         {{110, 60}, {130, 80}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls this pair once per test, not per row. The depth limit, the fits
        // and the layer count have to be set after it, because SetUp replaces the section.
        TearDown();
        SetUp();
        section->MaxSectionDepth = c.maxDepth;
        if (!c.badFit.empty())
            BadFit(c.badFit);
        if (c.withoutLayers >= 0)
            section->FindStation(c.withoutLayers)->NumLayers = 0;
        Place(c.originals);
        const auto originals = Live(1);
        // The options are taken from Globals at this point, so BadFit must already have set the
        // thresholds.
        surface.interpolate(c.step, *section, c.mode, PickOptionsFrom(Globals));
        const auto made = Live(0);
        // Equal sizes plus a hit for each expected station rule out extra nodes. A failed ASSERT
        // ends the whole test, leaving later rows unrun.
        ASSERT_EQ(made.size(), c.expected.size());
        for (const auto &[station, rl] : c.expected) {
            ASSERT_TRUE(made.count(station)) << station;
            EXPECT_NEAR(made.at(station), rl, 0.01) << station;
        }
        EXPECT_EQ(Live(1), originals); // the user's nodes are never moved
    }
}

TEST_F(InterpolationTest, InterpolatedNodesCarryTheStationsPositionAndModelAndReplaceOnlyEarlierOnes)
{
    Place({{100, 50, 1, 3}, {130, 20}});
    surface.AddNode("", 110, 12, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0); // an interpolated node of an earlier run
    surface.AddNode("", 120, 12, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    surface.Nodes[120].Deleted = 1; // a deleted node of the user's
    surface.interpolate(1, *section, 2, PickOptionsFrom(Globals));
    // Both old nodes come out as new interpolated ones. The end node of mode 3 sends the gap along
    // layer 3: RL 70, depth 100 - 70 = 30, resistivity 1000. A point exactly on a layer's top
    // counts as in that layer, not in the one above.
    for (int32_t s : {110, 120}) {
        const dot &d = surface.Nodes.at(s);
        EXPECT_EQ(d.Original, 0);
        EXPECT_EQ(d.Deleted, 0);
        EXPECT_EQ(d.EndPoint, 0);
        EXPECT_EQ(d.EndPointMode, 0);
        EXPECT_EQ(d.Line, "L1");
        EXPECT_FLOAT_EQ(d.RL, 70);
        EXPECT_FLOAT_EQ(d.East, 1000.0f + static_cast<float>(s));
        EXPECT_FLOAT_EQ(d.North, 5000);
        EXPECT_FLOAT_EQ(d.Resistivity, 1000);
        EXPECT_FLOAT_EQ(d.Depth, 30);
        EXPECT_EQ(d.Layer, 3);
    }
    // Revert and interpolate again: the same surface, nothing left over.
    surface.Revert();
    surface.interpolate(1, *section, 2, PickOptionsFrom(Globals));
    // Stations 100 and 130 from the user, 110 and 120 interpolated.
    EXPECT_EQ(surface.CountNodes(), 4);
    // A section without stations offers nowhere to put new nodes, so the surface keeps its two.
    ModelSection empty;
    InterpLine other;
    other.AddNode("", 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    other.AddNode("", 50, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    other.interpolate(1, empty, 2, PickOptionsFrom(Globals));
    EXPECT_EQ(other.CountNodes(), 2);
}

// Picked nodes are marked original, unlike interpolated ones, so a later interpolation can use
// them as its fixed points. The last part of the test does so with the two ends of a layer.
TEST_F(InterpolationTest, AutomaticSurfacesPickTheirLevelAtEveryStationOrTheTwoEnds)
{
    enum Kind { Layer, RL, Depth };
    struct Case {
        const char *name;
        Kind kind;
        // Layer indices count from zero but end-node modes from one, so index 2 is stored as mode
        // 3; 99 and 999 are the same in both. A float holds these small integers exactly, so the
        // cast back loses nothing.
        float value; // the layer index, RL or depth
        // Places nodes at the first and last usable station only. For a numbered layer just the
        // first is an end node, as no gap follows the second; for the basement, an RL or a depth
        // both are.
        bool twoEnds;
        // Limits numbered layers but not the basement: at 100 the top of layer 5 comes out at RL 0
        // instead of -50, while index 99 stays at -50.
        int16_t maxDepth;
        // A pick at every station passes over bad ones but keeps the last station: with 150 and
        // 300 bad, 31 - 1 = 30 nodes remain. A two-ends pick moves inwards instead, from 0 and 300
        // to 10 and 290.
        std::vector<int32_t> badFit;
        size_t count;
        // Expected nodes: station, RL, EndPoint, EndPointMode.
        std::vector<std::tuple<int32_t, float, int, int>> nodes;
    } cases[] = {
        {"top layer", Layer, 0, false, 0, {}, 31, {{0, 100, 0, 0}, {300, 100, 0, 0}}},
        {"a layer 150 m down, maximum depth 100", Layer, 4, false, 100, {}, 31, {{150, 0, 0, 0}}},
        {"index 5 on five layers: empty", Layer, 5, false, 0, {}, 0, {}},
        {"a negative index: empty", Layer, -1, false, 0, {}, 0, {}},
        {"basement, not clipped", Layer, 99, false, 100, {}, 31, {{0, -50, 1, 99}, {300, -50, 1, 99}}},
        {"conductive top", Layer, 999, false, 0, {}, 31, {{150, 90, 1, 999}}},
        {"badly fitted stations passed over, the last kept",
         Layer,
         0,
         false,
         0,
         {150, 300},
         30,
         {{140, 100, 0, 0}, {300, 100, 0, 0}}},
        {"two ends of layer 3", Layer, 2, true, 0, {}, 2, {{0, 70, 1, 3}, {300, 70, 0, 3}}},
        {"two ends past badly fitted end stations",
         Layer,
         2,
         true,
         0,
         {0, 300},
         2,
         {{10, 70, 1, 3}, {290, 70, 0, 3}}},
        {"two ends of the basement", Layer, 99, true, 0, {}, 2, {{0, -50, 1, 99}, {300, -50, 1, 99}}},
        {"RL at every station, every one an end node",
         RL,
         50,
         false,
         0,
         {},
         31,
         {{0, 50, 1, 0}, {300, 50, 1, 0}}},
        {"RL at the two ends", RL, 50, true, 0, {150}, 2, {{0, 50, 1, 0}, {300, 50, 1, 0}}},
        {"depth at the two ends", Depth, 30, true, 0, {}, 2, {{0, 70, 1, 0}, {300, 70, 1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        section->MaxSectionDepth = c.maxDepth;
        if (!c.badFit.empty())
            BadFit(c.badFit);
        // Neither 5 nor 7 is a station of the line, so no pick could overwrite them; had they
        // survived, the count would be two too high.
        Place({{5, 1}, {7, 2}}); // replaced by the pick
        // The layer pick alone takes pick options; the RL and depth picks are called without them.
        if (c.kind == Layer)
            surface.AutoPickLayerTop(static_cast<int32_t>(c.value), *section, c.twoEnds,
                                     PickOptionsFrom(Globals));
        else if (c.kind == RL)
            surface.AutoPickRL(c.value, *section, c.twoEnds);
        else
            surface.AutoPickDepth(c.value, *section, c.twoEnds);
        EXPECT_EQ(static_cast<size_t>(surface.CountNodes()), c.count);
        for (const auto &[station, rl, endPoint, mode] : c.nodes) {
            ASSERT_TRUE(surface.Nodes.count(station)) << station;
            const dot &d = surface.Nodes.at(station);
            EXPECT_EQ(d.Deleted, 0) << station;
            EXPECT_EQ(d.Original, 1) << station;
            EXPECT_FLOAT_EQ(d.RL, rl) << station;
            // The ground is flat at RL 100, so the basement at -50 has a depth of 150.
            EXPECT_FLOAT_EQ(d.Depth, 100 - rl) << station;
            EXPECT_EQ(d.EndPoint, endPoint) << station;
            EXPECT_EQ(d.EndPointMode, mode) << station;
            // Every pick carries the model where it sits, as an interpolated or a hand-placed node does.
            float depth = 0;
            int32_t layer = 0;
            // The second argument is an RL, whatever the function's name suggests. It fills depth
            // and layer by reference, so this call has to come before the layer check below.
            EXPECT_FLOAT_EQ(d.Resistivity, section->ResistivityAtDepth(station, rl, depth, layer)) << station;
            EXPECT_EQ(d.Layer, layer) << station;
        }
    }
    // The two ends of layer 3 are followed along the layer by the interpolation, to the last station.
    surface.AutoPickLayerTop(2, *section, true, PickOptionsFrom(Globals));
    surface.interpolate(1, *section, 2, PickOptionsFrom(Globals));
    // Two picked ends plus 29 interpolated stations between them.
    EXPECT_EQ(surface.CountNodes(), 31);
    for (const auto &[station, node] : surface.Nodes) {
        if (node.Deleted == 0) {
            EXPECT_FLOAT_EQ(node.RL, 70) << station;
        }
    }
    // A line that could not be read has no stations: every pick leaves the surface empty.
    ModelSection empty;
    // The surface still holds 31 nodes here, so a count of 0 shows that the pick clears old nodes
    // even with no station to place new ones at.
    surface.AutoPickLayerTop(99, empty, true, PickOptionsFrom(Globals));
    EXPECT_EQ(surface.CountNodes(), 0);
    surface.AutoPickDepth(10, empty, false);
    EXPECT_EQ(surface.CountNodes(), 0);
}

TEST(SectionLookups, AnAscendingLineAnswersAsTheSameLineListedDescending)
{
    // Look-ups along an ascending line search around the station; a line in another order is walked
    // whole. Both must give the same answers, at the stations, between them and beyond the ends.
    const int32_t numbers[] = {0, 10, 20, 35, 50};
    ModelSection ascending, descending;
    for (ModelSection *s : {&ascending, &descending}) {
        for (int32_t n : numbers) {
            const float f = static_cast<float>(n);
            // Position, ground and model all change from station to station, so an answer taken
            // from the wrong station shows up: East is 2n, North 7 - n and the ground 100 - n.
            s->AddStation(n, f * 2, 7 - f, 100 - f, 0);
            s->AddLayer(100 - f, 20, 10 + f, uint16_t{1});
            s->AddLayer(80 - f, -1, 500, uint16_t{2});
        }
    }
    // Reversed before ComputeExtents, so that what it computes belongs to the final order.
    std::reverse(descending.Stations.begin(), descending.Stations.end());
    ascending.ComputeExtents();
    descending.ComputeExtents();
    // Runs 5 past both ends, so answers beyond the line are compared too.
    for (int32_t station = -5; station <= 55; ++station) {
        // 5 and 15 are the midpoints of the two gaps of 10. The gaps of 15 have theirs at 27.5 and
        // 42.5, which no whole station number hits.
        if (station == 5 || station == 15)
            continue; // midway: a tie goes to the first of the pair, which the order decides
        SCOPED_TRACE(station);
        double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
        float d1 = 0, d2 = 0;
        int32_t l1 = 0, l2 = 0;
        ascending.StationPosition(station, e1, n1);
        descending.StationPosition(station, e2, n2);
        // Exact comparison of doubles: both ways of searching must arrive at the same numbers, not
        // merely close ones.
        EXPECT_EQ(e1, e2);
        EXPECT_EQ(n1, n2);
        EXPECT_EQ(ascending.SurfaceRLAtStation(station), descending.SurfaceRLAtStation(station));
        // At station 0 the layer tops are 100 and 80, so 90 lies in layer 1 and 60 in layer 2; at
        // station 50 the ground is at 50, so 90 and 60 are above it.
        for (float rl : {90.0f, 60.0f, 30.0f}) {
            EXPECT_EQ(ascending.ResistivityAtDepth(station, rl, d1, l1),
                      descending.ResistivityAtDepth(station, rl, d2, l2));
            EXPECT_EQ(d1, d2);
            EXPECT_EQ(l1, l2);
        }
    }
    double east = 0, north = 0;
    // The station difference of 7 counts as metres along the segment, not as 7/15 of it. The
    // segment is about 33.54 m long, so East is 40 + 7 * 30 / 33.54, about 46.26; a proportional
    // split would give 54.
    ascending.StationPosition(27, east, north);
    // 7 m along the segment from station 20 (East 40, North -13) towards 35 (East 70, North -28).
    EXPECT_NEAR(east, 40 + 7 * 30 / std::sqrt(30.0 * 30 + 15 * 15), 1e-4);
    // Unlike the position, the ground level is not interpolated: 20 is 7 away and 35 is 8 away, so
    // the answer is 100 - 20.
    EXPECT_FLOAT_EQ(ascending.SurfaceRLAtStation(27), 80); // the nearer of 20 and 35
    float depth = 0;
    int32_t layer = 0;
    // Station 35 has its layer tops at 65 and 45, so RL 60 is in layer 1, whose resistivity is 10
    // + 35 = 45.
    EXPECT_FLOAT_EQ(ascending.ResistivityAtDepth(35, 60, depth, layer), 45);
    EXPECT_EQ(layer, 1);
    // Station 60 lies 10 past the last one and gets a null, not the model of station 50.
    EXPECT_FLOAT_EQ(ascending.ResistivityAtDepth(60, 60, depth, layer), NullValue); // beyond the line
}

} // namespace
