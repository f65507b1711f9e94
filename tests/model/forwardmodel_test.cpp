// The computations of the forward-model edits: constants typed by the user, synthetic models shaped
// by the surfaces, and layer resistivities set along the line by annotation points.

#include "model/annotline.h"
#include "model/forwardmodel.h"
#include "model/interpline.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// An annotation point of group type (0 to 3) and index at the station: layer, resistivity, width.
void AddPoint(AnnotLine &line, int32_t station, int16_t layer, int16_t resistivity, int16_t width,
              uint8_t type = 1, int16_t index = 1)
{
    line.Add("L1", station, 100, 0, 0, false, type, 90, layer, index, width, 0, resistivity, 1, 1, 0, 0, "");
}

std::vector<int32_t> Stations(int32_t first, int32_t last)
{
    std::vector<int32_t> stations;
    for (int32_t s = first; s <= last; ++s)
        stations.push_back(s);
    return stations;
}

Model Seed(int layers)
{
    Model seed(4, "Seed", layers);
    for (int k = 0; k < layers; ++k) {
        seed.Layers[size_t(k)].Depth_to_top = float(10 * k);
        seed.Layers[size_t(k)].Thickness = k + 1 == layers ? -99999.0f : 10.0f;
        seed.Layers[size_t(k)].Resistivity = float(100 * (k + 1));
        seed.Layers[size_t(k)].Res_Max = 5000;
    }
    return seed;
}

} // namespace

TEST(ForwardModel, ConstantsAreFiniteNumbersWrittenWithAPoint)
{
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {{"30", 30.0},  {" 30.5\t", 30.5}, {"-12e1", -120.0}, {"0", 0.0},   {"abc", {}}, {"", {}},
                 {"  ", {}},    {"30,5", {}},      {"30.5x", {}},     {"nan", {}},  {"inf", {}}, {"-inf", {}},
                 {"1e999", {}}, {"1e39", {}},      {"3e38", 3e38},    {"1 000", {}}};
    for (const auto &c : cases)
        EXPECT_EQ(ParseConstant(c.text), c.value) << '"' << c.text << '"';
}

TEST(ForwardModel, SyntheticModelsTakeTheirLayerTopsFromTheSurfaces)
{
    InterpLine a, b;
    a.AddNode("L1", 500, 0, 0, 0, 0, 0, 1, 0, NullValue, 20.7f, 1, 0);
    b.AddNode("L1", 500, 0, 0, 0, 0, 0, 1, 0, NullValue, 55.2f, 1, 0);
    b.AddNode("L1", 510, 0, 0, 0, 0, 0, 1, 0, NullValue, 60.0f, 1, 0);
    b.Nodes.at(510).Deleted = 1;
    const std::array<const InterpLine *, 5> surfaces = {&a, &b, nullptr, nullptr, nullptr};
    EXPECT_EQ(DepthsAtStation(surfaces, 500), (SurfaceDepths{20, 55, -99999, -99999, -99999}));
    EXPECT_EQ(DepthsAtStation(surfaces, 510), (SurfaceDepths{-99999, -99999, -99999, -99999, -99999}));

    const auto shaped = ShapeSyntheticModel(Seed(3), DepthsAtStation(surfaces, 500));
    ASSERT_TRUE(shaped);
    std::vector<float> tops, thicknesses, resistivities;
    for (const LayDef &l : shaped->Layers) {
        tops.push_back(l.Depth_to_top);
        thicknesses.push_back(l.Thickness);
        resistivities.push_back(l.Resistivity);
        EXPECT_EQ(l.Res_Max, 5000);
    }
    EXPECT_EQ(tops, (std::vector<float>{0, 20, 55}));
    EXPECT_EQ(thicknesses, (std::vector<float>{20, 35, -99999})); // the bottom keeps the seed's own
    EXPECT_EQ(resistivities, (std::vector<float>{100, 200, 300}));
    EXPECT_EQ(shaped->ID, 4);
    EXPECT_EQ(shaped->NumLayers, 3);

    // The station keeps the seed where a surface it needs is missing, where surfaces cross or meet,
    // and for seeds the five surfaces cannot shape.
    const struct {
        const char *what;
        int layers;
        SurfaceDepths depths;
        bool shapes;
    } cases[] = {
        {"one layer", 1, {-99999, -99999, -99999, -99999, -99999}, true},
        {"B missing", 3, {20, -99999, 70, -99999, -99999}, false},
        {"crossing", 3, {50, 30, -99999, -99999, -99999}, false},
        {"meeting", 3, {30, 30, -99999, -99999, -99999}, false},
        {"above ground", 2, {0, -99999, -99999, -99999, -99999}, false},
        {"six layers", 6, {5, 10, 20, 40, 80}, true},
        {"seven layers", 7, {5, 10, 20, 40, 80}, false},
    };
    for (const auto &c : cases) {
        const auto model = ShapeSyntheticModel(Seed(c.layers), c.depths);
        EXPECT_EQ(model.has_value(), c.shapes) << c.what;
        if (model) {
            EXPECT_EQ(model->Layers.back().Depth_to_top,
                      c.layers == 1 ? 0.0f : float(c.depths[size_t(c.layers - 2)]))
                << c.what;
        }
    }
}

TEST(ForwardModel, PointsSetTheirStretchesAndInterpolateBetween)
{
    AnnotLine line;
    AddPoint(line, 100, 3, 10, 20);
    AddPoint(line, 200, 3, 1000, 20);
    const AlterationGroups groups = GroupAlterationPoints(line);
    ASSERT_EQ(groups.Groups.size(), 1u);
    EXPECT_TRUE(groups.Unusable.empty());

    const LayerChanges logChanges = PlanLayerChanges(groups, Stations(1, 300), true);
    EXPECT_EQ(logChanges.size(), 131u); // stations 85 to 215
    EXPECT_FALSE(logChanges.count({84, 3}));
    EXPECT_FALSE(logChanges.count({216, 3}));
    for (int32_t s = 85; s <= 104; ++s)
        EXPECT_EQ(logChanges.at({s, 3}), 10.0) << s;
    for (int32_t s = 105; s <= 184; ++s)
        EXPECT_NEAR(logChanges.at({s, 3}), std::pow(10.0, 1 + 2.0 * (s - 105) / 90), 1e-9) << s;
    EXPECT_NEAR(logChanges.at({145, 3}), 77.4, 0.05);
    for (int32_t s = 185; s <= 215; ++s)
        EXPECT_EQ(logChanges.at({s, 3}), 1000.0) << s;

    // Without log variation the values run straight from one point's value to the other's.
    const LayerChanges linear = PlanLayerChanges(groups, Stations(1, 300), false);
    EXPECT_DOUBLE_EQ(linear.at({150, 3}), 10 + 990 * 45.0 / 90);
}

TEST(ForwardModel, StretchesThatMeetEqualEndsAndLineEnds)
{
    struct Point {
        int32_t station;
        int16_t layer, resistivity, width;
    };
    const struct {
        const char *what;
        std::vector<Point> points;
        int32_t lastStation;
        std::map<int32_t, double> expected; // station -> value on layer 2
        size_t count;
    } cases[] = {
        // Stretches that meet exactly (s0 = s1) leave nothing to interpolate.
        {"meeting",
         {{100, 2, 10, 20}, {110, 2, 1000, 20}},
         300,
         {{85, 10}, {94, 10}, {95, 1000}, {125, 1000}},
         41},
        // Equal values stay constant, in log too, instead of rising tenfold.
        {"equal", {{100, 2, 50, 0}, {200, 2, 50, 0}}, 300, {{95, 50}, {150, 50}, {194, 50}, {205, 50}}, 111},
        // The walk ends at the last station of the line.
        {"past the end", {{100, 2, 10, 0}, {200, 2, 1000, 0}}, 150, {{95, 10}, {150, 100}}, 56},
    };
    for (const auto &c : cases) {
        AnnotLine line;
        for (const Point &p : c.points)
            AddPoint(line, p.station, p.layer, p.resistivity, p.width);
        const LayerChanges changes =
            PlanLayerChanges(GroupAlterationPoints(line), Stations(1, c.lastStation), true);
        EXPECT_EQ(changes.size(), c.count) << c.what;
        for (const auto &[key, value] : changes) {
            EXPECT_TRUE(std::isfinite(value)) << c.what << " " << key.first;
            EXPECT_LE(key.first, c.lastStation) << c.what;
        }
        for (const auto &[station, value] : c.expected)
            EXPECT_NEAR(changes.at({station, 2}), value, 1e-9) << c.what << " " << station;
    }
}

TEST(ForwardModel, GroupsAreKeptApartAndUnusablePointsListed)
{
    AnnotLine line;
    AddPoint(line, 100, 1, 10, 0, 1, 1); // F1
    AddPoint(line, 120, 1, 20, 0, 0, 1); // C1: not interpolated with F1
    AddPoint(line, 150, 0, 30, 0);       // no layer
    AddPoint(line, 160, 2, 0, 0);        // no resistivity
    AddPoint(line, 170, 2, 30, -4);      // negative width
    AddPoint(line, 180, 2, AnnotNullExtent, 0);
    AddPoint(line, 190, 2, 40, 0);
    line.annotations.at(190)->Deleted = true;
    // Numbers past the 16-bit fields (a width of 10^9 in the file) stop at the field's end.
    AddPoint(line, 200, 32767, 40, 0);
    AddPoint(line, 210, 2, 32767, 0);
    AddPoint(line, 220, 2, 40, 32767);
    const AlterationGroups groups = GroupAlterationPoints(line);
    ASSERT_EQ(groups.Groups.size(), 2u);
    EXPECT_EQ(groups.Groups.begin()->first, "C1");
    EXPECT_EQ(groups.Unusable.size(), 7u);
    EXPECT_EQ(groups.Unusable.back(), "station 220: no usable width (Width 32767)");
    EXPECT_NE(groups.Unusable[0].find("station 150"), std::string::npos);
    EXPECT_NE(groups.Unusable[0].find("layer"), std::string::npos);

    const LayerChanges changes = PlanLayerChanges(groups, Stations(1, 300), false);
    EXPECT_EQ(changes.size(), 11u + 11u);
    EXPECT_EQ(changes.at({105, 1}), 10.0);
    EXPECT_EQ(changes.at({115, 1}), 20.0);
    EXPECT_FALSE(changes.count({110, 1}));
}
