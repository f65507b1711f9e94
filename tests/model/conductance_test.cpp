// The conductance between interpretation surfaces and the running mean along a section, on small
// sections whose answers are worked out by hand.

#include "model/interpline.h"
#include "model/modelsection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds small layered sections in memory, runs ComputeConductance and MovingAverage on them, and
// compares the results with hand-worked numbers. FillStations lays out the stations and layers,
// and AddDepthNode puts surface nodes at chosen depths under the same station numbers, which is
// how a node and a station are matched. The conductance tests check the report rows, the stations
// and the upper surface's nodes together, since one call writes all three. The running-mean tests
// start from deliberately wrong tops, so a station that was rebuilt can be told from one left
// alone.
struct Layer {
    float thickness, resistivity;
};

// One station per entry, numbered 100, 101, ..., surface RL 50, tops from the thicknesses.
void FillStations(ModelSection &section, const std::vector<std::vector<Layer>> &stations)
{
    // The line name is the one AddDepthNode gives its nodes, and the report rows begin with it.
    section.LineName = "L1";
    // Starts at zero because the loop below only ever raises it, to the largest layer count among
    // the stations.
    section.LayerCount = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
        const modelStation &s = section.AddStation(
            static_cast<int32_t>(100 + i), 1000.0f + 10.0f * static_cast<float>(i), 2000.0f, 50.0f, 0);
        // Each top is the one above less that layer's thickness: 20, 20 and -1 m under RL 50 give
        // tops 50, 30 and 10. The -1 of an open half-space would move the top up, so it has to be
        // a station's last layer.
        float top = s.SurfaceRL;
        for (const Layer &l : stations[i]) {
            // AddLayer is given no station, so a station's layers must be added before the next
            // AddStation. The count read through s grows with each call, which numbers the layers
            // from 1.
            section.AddLayer(top, l.thickness, l.resistivity, static_cast<uint16_t>(s.LayerCount() + 1));
            top -= l.thickness;
        }
        section.LayerCount = std::max<int16_t>(section.LayerCount, static_cast<int16_t>(s.LayerCount()));
    }
}

struct DepthNode {
    int32_t station;
    float depth;
    int16_t layer;
};

// The node's RL is worked out from its depth under the surface RL of 50 that FillStations uses, so
// the two agree; a different surface RL there would need the same change here.
void AddDepthNode(InterpLine &surface, const DepthNode &n)
{
    surface.AddNode("L1", n.station, 50 - n.depth, 1000, 2000, 0, 0, 1, 0, 10, n.depth, n.layer, 9.0f);
}

const std::string ConductanceHeader =
    "Line,Station,East,North,SurfaceRL,MaxLayer,MinDepth,MaxDepth,LastLayer,Thickness,"
    "Conductance";

} // namespace

TEST(Conductance, OneStationBetweenSurfaces)
{
    struct Case {
        const char *name;
        std::vector<Layer> layers;
        DepthNode upper;
        // Without a lower node the interval runs from the ground down to the upper surface; with
        // one it runs from the upper surface to the lower.
        std::optional<DepthNode> lower;
        double conductance;
        // The tail holds the columns from MaxLayer on: "3,0.00,30.00,2,30.00,2.1000" is 3 layers
        // allowed, depths 0 to 30, the walk ending in layer 2, 30 m summed and 2.1 S.
        const char *rowTail; // after "L1,       100,  1000.0,   2000.0,50.00,"
    };
    // Tops lie at depths 0, 20 and 40, so an interval ending at 30 takes 10 m of the second layer.
    // Each part adds its thickness over its resistivity: 20/10 + 10/100 = 2.1.
    const std::vector<Layer> twoLayers = {{20, 10}, {20, 100}, {-1, 1000}};
    const std::vector<Case> cases = {
        // 20 m at 0.1 S/m and 10 m of the next at 0.01 S/m.
        {"from the ground", twoLayers, {100, 30, 1}, std::nullopt, 2.1, "3,0.00,30.00,2,30.00,2.1000"},
        {"between two surfaces",
         twoLayers,
         {100, 10, 1},
         DepthNode{100, 30, 1},
         1.1,
         "3,10.00,30.00,2,20.00,1.1000"},
        {"both depths in one layer",
         twoLayers,
         {100, 5, 1},
         DepthNode{100, 15, 1},
         1.0,
         "3,5.00,15.00,1,10.00,1.0000"},
        {"the node's layer beyond the station's",
         twoLayers,
         {100, 30, 10},
         std::nullopt,
         2.1,
         "3,0.00,30.00,2,30.00,2.1000"},
        {"equal depths", twoLayers, {100, 30, 1}, DepthNode{100, 30, 1}, 0, "3,30.00,30.00,0,0.00,0.0000"},
        {"upper below lower",
         twoLayers,
         {100, 35, 1},
         DepthNode{100, 25, 1},
         0,
         "3,35.00,25.00,0,0.00,0.0000"},
        {"negative start", twoLayers, {100, -5, 1}, DepthNode{100, 25, 1}, 0, "3,-5.00,25.00,0,0.00,0.0000"},
        // A layer without a value adds its thickness but no conductance, not the layer above's.
        {"no resistivity below",
         {{20, 10}, {20, 0}, {-1, 1000}},
         {100, 30, 1},
         std::nullopt,
         2.0,
         "3,0.00,30.00,2,30.00,2.0000"},
        {"no resistivity on top",
         {{20, 0}, {20, 100}, {-1, 1000}},
         {100, 30, 1},
         std::nullopt,
         0.1,
         "3,0.00,30.00,2,30.00,0.1000"},
        // The walk stops at the layer count the node allows: layer 1 gives 3 layers.
        {"max layer limits the walk",
         {{5, 10}, {5, 10}, {5, 10}, {5, 100}, {-1, 1000}},
         {100, 40, 1},
         std::nullopt,
         1.5,
         "3,0.00,40.00,3,15.00,1.5000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModelSection section;
        FillStations(section, {c.layers});
        InterpLine upper, lower;
        AddDepthNode(upper, c.upper);
        if (c.lower)
            AddDepthNode(lower, *c.lower);
        std::vector<std::string> rows;
        // A null lower surface selects the interval from the ground; an empty one would instead
        // mean that no station has its lower limit.
        section.ComputeConductance(&rows, &upper, c.lower ? &lower : nullptr);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], ConductanceHeader);
        EXPECT_EQ(rows[1], std::string("L1,       100,  1000.0,   2000.0,50.00,") + c.rowTail);
        EXPECT_NEAR(section.Stations[0].Conductance, c.conductance, 1e-5);
        // The upper surface's node receives the same float as the station, so the comparison is
        // exact. Looking it up with at() cannot insert a node.
        EXPECT_EQ(upper.Nodes.at(100).Conductance, section.Stations[0].Conductance);
    }
}

TEST(Conductance, StationsWithoutANodeKeepZerosAndGainNoNode)
{
    ModelSection section;
    // Only station 100 gets a node on both surfaces: 101 lacks the lower one and 102 the upper.
    // Its interval from 10 to 20 m lies in the 10 ohm-m layer, giving 10/10 = 1.
    FillStations(section, {{{20, 10}, {-1, 100}}, {{20, 10}, {-1, 100}}, {{20, 10}, {-1, 100}}});
    InterpLine upper, lower;
    AddDepthNode(upper, {100, 10, 1});
    AddDepthNode(upper, {101, 10, 1});
    AddDepthNode(lower, {100, 20, 1});
    AddDepthNode(lower, {102, 20, 1});
    // Old values are planted in the node and the stations, so the zeros expected below must have
    // been written by the call.
    upper.Nodes[101].Conductance = 7;
    for (modelStation &s : section.Stations)
        s.Conductance = 5;

    std::vector<std::string> rows;
    section.ComputeConductance(&rows, &upper, &lower);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        ConductanceHeader,
                        "L1,       100,  1000.0,   2000.0,50.00,2,10.00,20.00,1,10.00,1.0000",
                        "L1,       101,  1010.0,   2000.0,50.00,0,0.00,0.00,0,0.00,0.0000",
                        "L1,       102,  1020.0,   2000.0,50.00,0,0.00,0.00,0,0.00,0.0000",
                    }));
    EXPECT_FLOAT_EQ(section.Stations[0].Conductance, 1.0f);
    EXPECT_EQ(section.Stations[1].Conductance, 0.0f);
    EXPECT_EQ(section.Stations[2].Conductance, 0.0f);
    EXPECT_EQ(upper.Nodes.at(101).Conductance, 0.0f); // its lower limit is missing
    // The sizes show that looking for a missing station did not add an empty node, as operator[]
    // on a map would.
    EXPECT_EQ(upper.Nodes.size(), 2u);
    EXPECT_EQ(lower.Nodes.size(), 2u);

    // One surface: a deleted node counts as none.
    upper.Nodes[100].Deleted = 1;
    // The list already has a row, so the call appends one row for each of the three stations and
    // no header: 1 + 3 = 4.
    rows = {"kept"};
    section.ComputeConductance(&rows, &upper, nullptr);
    ASSERT_EQ(rows.size(), 4u) << "no header in a list that has rows";
    EXPECT_EQ(rows[0], "kept");
    EXPECT_EQ(rows[1], "L1,       100,  1000.0,   2000.0,50.00,0,0.00,0.00,0,0.00,0.0000");
    EXPECT_EQ(section.Stations[0].Conductance, 0.0f);
    // Station 101 now needs no lower node: from the ground to 10 m is 10/10 = 1, while the deleted
    // node leaves station 100 at zero.
    EXPECT_FLOAT_EQ(section.Stations[1].Conductance, 1.0f);
    EXPECT_EQ(upper.Nodes.size(), 2u);
}

TEST(Conductance, NothingWithoutAnUpperSurface)
{
    ModelSection section;
    FillStations(section, {{{20, 10}, {-1, 100}}});
    section.Stations[0].Conductance = 5;
    InterpLine lower;
    AddDepthNode(lower, {100, 10, 1});
    std::vector<std::string> rows;
    section.ComputeConductance(&rows, nullptr, &lower);
    EXPECT_TRUE(rows.empty());
    // The earlier value survives: without an upper surface the call returns with no rows and no
    // zeros written.
    EXPECT_EQ(section.Stations[0].Conductance, 5.0f);
    // Without a list only the values are set.
    section.ComputeConductance(nullptr, &lower, nullptr);
    EXPECT_FLOAT_EQ(section.Stations[0].Conductance, 1.0f);
}

namespace {

// Five stations of a layer over a half-space, thickness and resistivity alternating so that the
// running mean of already smoothed stations differs from that of the originals.
void FillAlternating(ModelSection &section)
{
    FillStations(section, {{{10, 10}, {-1, 100}},
                           {{40, 40}, {-1, 200}},
                           {{10, 10}, {-1, 100}},
                           {{40, 40}, {-1, 200}},
                           {{10, 10}, {-1, 100}}});
    for (layerDef &l : section.Layers)
        l.TopRL = -1; // wrong on purpose: a smoothed station rebuilds its tops
}

// The member pointer picks the field, so one helper serves thickness and resistivity. Every
// station must have the layer asked for, as the index is not checked.
std::vector<float> Column(const ModelSection &section, size_t layer, float layerDef::*field)
{
    std::vector<float> out;
    for (const modelStation &s : section.Stations)
        out.push_back(section.LayersOf(s)[layer].*field);
    return out;
}

void ExpectNear(const std::vector<float> &actual, const std::vector<double> &expected)
{
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from reading past
    // the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "station " << i;
}

} // namespace

TEST(MovingAverage, RunningMeanInPlace)
{
    struct Case {
        int n;
        std::vector<double> thickness, resistivity, bottomRes;
        std::vector<bool> rebuilt; // which stations have their tops rebuilt
    };
    // Thickness and resistivity are equal in the top layer, so t2 and t3 serve both: t2 = (20 + 10
    // + 40)/3 and t3 = (t2 + 40 + 10)/3. The half-space starts from b1 = (100 + 200 + 100)/3 and
    // goes on the same way.
    const double t2 = 70.0 / 3, t3 = (t2 + 50) / 3;
    const double b1 = 400.0 / 3, b2 = (b1 + 300) / 3, b3 = (b2 + 300) / 3;
    // A station changes only if the whole window fits around it: n = 5 reaches just the middle
    // one, (10 + 40 + 10 + 40 + 10)/5 = 22, and n = 7 none. With n = 1 the values stay but the
    // tops are still rebuilt.
    const std::vector<Case> cases = {
        // Station 2 averages the smoothed station 1 (20), itself and station 3: not (40+10+40)/3.
        {3,
         {10, 20, t2, t3, 10},
         {10, 20, t2, t3, 10},
         {100, b1, b2, b3, 100},
         {false, true, true, true, false}},
        {1,
         {10, 40, 10, 40, 10},
         {10, 40, 10, 40, 10},
         {100, 200, 100, 200, 100},
         {true, true, true, true, true}},
        {5,
         {10, 40, 22, 40, 10},
         {10, 40, 22, 40, 10},
         {100, 200, 140, 200, 100},
         {false, false, true, false, false}},
        {7,
         {10, 40, 10, 40, 10},
         {10, 40, 10, 40, 10},
         {100, 200, 100, 200, 100},
         {false, false, false, false, false}},
        {0,
         {10, 40, 10, 40, 10},
         {10, 40, 10, 40, 10},
         {100, 200, 100, 200, 100},
         {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        ModelSection section;
        FillAlternating(section);
        section.ExtentsComputed = true;
        section.MovingAverage(c.n);
        ExpectNear(Column(section, 0, &layerDef::Thickness), c.thickness);
        ExpectNear(Column(section, 0, &layerDef::Resistivity), c.resistivity);
        ExpectNear(Column(section, 1, &layerDef::Resistivity), c.bottomRes);
        ExpectNear(Column(section, 1, &layerDef::Thickness), {-1, -1, -1, -1, -1});
        for (size_t i = 0; i < section.Stations.size(); ++i) {
            const modelStation &s = section.Stations[i];
            const auto layers = section.LayersOf(s);
            // The logarithm must follow the averaged resistivity, not be averaged itself: 10, 40
            // and 10 give log10(20) = 1.301, where the mean of their logarithms is about 1.201.
            EXPECT_NEAR(layers[0].LogResistivity, std::log10(c.resistivity[i]), 1e-5) << i;
            EXPECT_NEAR(layers[1].LogResistivity, std::log10(c.bottomRes[i]), 1e-5) << i;
            // Rebuilt tops start from the surface RL of 50; the others keep the planted -1.
            const std::vector<double> tops =
                c.rebuilt[i] ? std::vector<double>{50, 50 - c.thickness[i]} : std::vector<double>{-1, -1};
            ExpectNear({layers[0].TopRL, layers[1].TopRL}, tops);
        }
        // The extents are to be computed again even for n = 7, where no station changes; for n = 0
        // nothing is asserted about them.
        if (c.n >= 1) {
            EXPECT_FALSE(section.ExtentsComputed);
        }
    }
}

TEST(MovingAverage, StationsWithFewerLayersAverageOnlyTheLayersAllHave)
{
    ModelSection section;
    // The centre station has one layer, so only the first layers are averaged: (10 + 40 + 10)/3 =
    // 20. Its thickness must not become (10 - 1 + 10)/3, which would close the half-space.
    FillStations(section, {{{10, 10}, {-1, 100}}, {{-1, 40}}, {{10, 10}, {-1, 100}}});
    section.MovingAverage(3);
    const modelStation &centre = section.Stations[1];
    ASSERT_EQ(centre.LayerCount(), 1u);
    EXPECT_FLOAT_EQ(section.LayersOf(centre)[0].Resistivity, 20.0f);
    EXPECT_FLOAT_EQ(section.LayersOf(centre)[0].Thickness, -1.0f) << "its half-space stays open";
    EXPECT_FLOAT_EQ(section.LayersOf(section.Stations[0])[1].Resistivity, 100.0f);
}
