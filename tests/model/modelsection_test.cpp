// A section built in code: extents, positions, look-ups and the conversions to the image.

#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "model/sectionstyle.h"

#include "model/emprofile.h"
#include "model/globalobject.h"
#include "tests/model/sectionfixture.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// A station with its layers, before it goes into a section.
struct StationLayers {
    modelStation station;
    std::vector<layerDef> layers;
    operator modelStation() const { return station; }
};

// Layers at the given tops; the last is the half-space.
StationLayers Station(int32_t number, float east, float north, float surface, std::vector<float> tops = {},
                      std::vector<float> res = {})
{
    StationLayers s{modelStation(number, east, north, surface, 0, "Default"), {}};
    for (size_t k = 0; k < tops.size(); ++k) {
        const float thickness = k + 1 < tops.size() ? tops[k] - tops[k + 1] : -999.9f;
        s.layers.emplace_back(tops[k], thickness, res[k], static_cast<uint16_t>(k + 1));
    }
    return s;
}

struct TableCase {
    const char *name;
    size_t entries; // of the colour table
    bool invert;
    std::vector<int> expected; // table index of each value's colour
};

class Section : public ::testing::Test {
protected:
    void SetUp() override { ResetDisplaySettings(); }
    void TearDown() override { ResetDisplaySettings(); }
    void Add(const StationLayers &s) { section.AddStation(s.station, s.layers); }
    void Compute()
    {
        section.ExtentsComputed = false;
        section.ComputeExtents();
    }
    // Two stations with a 10 m layer of each value from the top down.
    void AddTwoStationsOf(const std::vector<float> &values)
    {
        std::vector<float> tops;
        for (size_t k = 0; k < values.size(); ++k)
            tops.push_back(100 - 10 * static_cast<float>(k));
        Add(Station(100, 0, 0, 100, tops, values));
        Add(Station(200, 0, 0, 100, tops, values));
    }
    // Lays the section out with a colour table of c.entries entries, each telling its index, and
    // expects the colours of the first station's layers (one per value) at c.expected.
    void ExpectLayoutColours(const TableCase &c, const std::vector<float> &values)
    {
        section.Colours.Entries.resize(c.entries);
        for (size_t i = 0; i < c.entries; ++i)
            section.Colours.Entries[i] = static_cast<TColor>(0x010000 * i + 7);
        section.SetInvertColour(c.invert);
        LayOutSection(section, 200, 100, SectionStyleFrom(Globals));
        const auto places = section.PlacesOf(section.Stations[0]);
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(places[k].Colour, section.Colours.Entries[static_cast<size_t>(c.expected[k])])
                << c.name << ", value " << values[k];
    }
    ModelSection section;
};

} // namespace

TEST(LayerDef, LogResistivityOnlyForPositiveValues)
{
    EXPECT_FLOAT_EQ(layerDef(100, 10, 1000, 1).LogResistivity, 3.0f);
    EXPECT_EQ(layerDef(100, 10, 0, 1).LogResistivity, 0.0f);
    EXPECT_EQ(layerDef(100, 10, -99999, 1).LogResistivity, 0.0f);
    const layerDef layer(100, 10, 10, 7);
    EXPECT_EQ(layer.LayerNumber, 7);
    // A layer not laid out yet is shown, at the top, without a colour.
    const LayerPlace place;
    EXPECT_TRUE(place.Shown());
    EXPECT_EQ(place.Top + place.Height, 0);
    EXPECT_EQ(place.Colour, 0u);
}

TEST_F(Section, EmptySectionKeepsTheResetExtents)
{
    section.ComputeExtents();
    EXPECT_EQ(section.MinStation, 999999999);
    EXPECT_EQ(section.MaxStation, -999999999);
    EXPECT_TRUE(section.ExtentsComputed);
    double east = 0, north = 0;
    EXPECT_EQ(section.StationPosition(0, east, north), 0.0f);
    EXPECT_EQ(east, NullValue);
    EXPECT_EQ(section.NearestStation(5, true), 999999999);
}

TEST_F(Section, ExtentsCoverStationsLayersAndTheBottomHalfSpace)
{
    section.BottomLayerThickness = 200;
    Add(Station(100, 1000, 5000, 300, {300, 290, 250}, {10, 100, 1000}));
    Add(Station(200, 1100, 5010, 310, {310, 280, 240}, {5, 50, 500}));
    Compute();
    EXPECT_EQ(section.MinStation, 100);
    EXPECT_EQ(section.MaxStation, 200);
    EXPECT_EQ(section.MinEast, 1000);
    EXPECT_EQ(section.MaxNorth, 5010);
    EXPECT_EQ(section.MaxRL, 310);
    // The deepest bottom of a layer with a thickness is 240; the half-space shows 200 m below it.
    EXPECT_EQ(section.MinRL, 240 - 200);
    EXPECT_EQ(section.MinRes, 5);
    EXPECT_EQ(section.MaxRes, 1000);
    EXPECT_FLOAT_EQ(section.MaxLogRes, 3);
    EXPECT_EQ(section.ClipMinRes, 5); // clip follows the data while not locked
    EXPECT_EQ(section.FirstEast, 1000);
    EXPECT_EQ(section.LastNorth, 5010);
    ASSERT_EQ(section.LayerResRanges.size(), 3u);
    EXPECT_EQ(section.LayerResRanges[2].min, 500);
    EXPECT_EQ(section.LayerResRanges[2].max, 1000);
    EXPECT_TRUE(section.StationViewSet);
    EXPECT_EQ(section.ViewMinStation, 100);

    // Computed once: a new station does not count until the extents are reset.
    Add(Station(300, 1200, 5020, 320, {320}, {1}));
    section.ComputeExtents();
    EXPECT_EQ(section.MaxStation, 200);
}

TEST_F(Section, ClipRangesStayWhenLocked)
{
    Add(Station(100, 0, 0, 100, {100, 90}, {10, 100}));
    section.ClipLocked = true;
    section.ClipMinRes = 1;
    section.ClipMaxRes = 2;
    Compute();
    EXPECT_EQ(section.ClipMinRes, 1);
    EXPECT_EQ(section.ClipMaxRes, 2);
}

TEST_F(Section, BearingAndLabelsFollowTheLineDirection)
{
    struct Case {
        float east1, north1, east2, north2;
        bool reversed;
        float bearing;
        const char *left, *right;
    } cases[] = {
        // Stations ascending to the east: the line runs east.
        {0, 0, 1000, 0, false, 90, " E ", " W "},
        // The same stations listed from east to west in the file: flown westwards, labels swapped
        // back so that each stays at its end of the section.
        {0, 0, 1000, 0, true, 270, " E ", " W "},
        {0, 0, 0, 1000, false, 0, " N ", " S "},
    };
    for (const Case &c : cases) {
        ModelSection s;
        s.Stations.push_back(Station(100, c.east1, c.north1, 0));
        s.Stations.push_back(Station(200, c.east2, c.north2, 0));
        s.Reversed = c.reversed;
        s.ComputeExtents();
        EXPECT_NEAR(s.Bearing, c.bearing, 1e-3) << c.bearing;
        EXPECT_EQ(s.LeftDirectionLabel, c.left) << c.bearing;
        EXPECT_EQ(s.RightDirectionLabel, c.right) << c.bearing;
    }
}

TEST_F(Section, BearingFromTheLineDirectionTable)
{
    QTemporaryDir dir;
    const std::string table = dir.filePath(QStringLiteral("directions.csv")).toStdString();
    std::ofstream(table) << "1010,180\r\n1020,181\r\n1030,abc\r\n";
    Globals.Directions.Load(table);
    ASSERT_TRUE(Globals.Directions.IsLoaded());
    struct Case {
        const char *line;
        float bearing;
        const char *left, *right;
    } cases[] = {{"L1010", 180, " S ", " N "}, {"L1020", 181, " N ", " S "}};
    for (const Case &c : cases) {
        ModelSection s;
        s.LineName = c.line;
        s.Stations.push_back(Station(100, 0, 0, 0));
        s.Directions = &Globals.Directions;
        s.ComputeExtents();
        EXPECT_EQ(s.Bearing, c.bearing) << c.line;
        EXPECT_EQ(s.LeftDirectionLabel, c.left) << c.line;
        EXPECT_EQ(s.RightDirectionLabel, c.right) << c.line;
    }
    // A line the table does not list (or lists without a number) keeps the reset bearing.
    ModelSection unlisted;
    unlisted.LineName = "L1030";
    unlisted.Stations.push_back(Station(100, 0, 0, 0));
    unlisted.Directions = &Globals.Directions;
    unlisted.ComputeExtents();
    EXPECT_EQ(unlisted.Bearing, 0);
    EXPECT_EQ(unlisted.LeftDirectionLabel, "");
}

TEST_F(Section, LineDirectionsWithoutATableSwitchTheArrowsOff)
{
    Globals.ShowLineDir = true;
    section.UseLineDirections = true;
    Add(Station(100, 0, 0, 0));
    Compute();
    // The section says so; the window, which owns the setting, switches the arrows off.
    EXPECT_TRUE(section.LineDirectionsMissing);
    EXPECT_TRUE(Globals.ShowLineDir);
}

TEST_F(Section, StationPositionIsMetresAlongTheSegment)
{
    struct Case {
        float ax, ay, bx, by;
        int32_t station;
        float east, north;
    } cases[] = {
        {0, 0, 0, 100, 150, 0, 50},
        {100, 0, 0, 0, 150, 50, 0},
        {0, 0, 0, 400, 150, 0, 50}, // station numbers are metres, not a fraction of the segment
        {0, 0, 0, 100, 100, 0, 0},
        {0, 0, 0, 100, 200, 0, 100},
        {0, 0, 0, 100, 99, NullValue, NullValue},
        {0, 0, 0, 100, 201, NullValue, NullValue},
    };
    for (const Case &c : cases) {
        ModelSection s;
        s.Stations.push_back(Station(100, c.ax, c.ay, 0));
        s.Stations.push_back(Station(200, c.bx, c.by, 0));
        s.Stations[0].Conductance = 3.5f;
        s.ComputeExtents();
        double east = 1, north = 1;
        const float conductance = s.StationPosition(c.station, east, north);
        EXPECT_NEAR(east, c.east, 1e-3) << c.station;
        EXPECT_NEAR(north, c.north, 1e-3) << c.station;
        EXPECT_EQ(conductance, east == NullValue || c.station == 200 ? 0.0f : 3.5f) << c.station;
    }
}

TEST_F(Section, ConversionsBetweenStationRLAndPixel)
{
    Add(Station(1000, 0, 0, 300, {300, 200}, {10, 100}));
    Add(Station(2000, 0, 0, 300, {300, 200}, {10, 100}));
    Compute();
    section.ImageWidth = 500;
    section.ImageHeight = 400;
    section.ViewMinRL = 100;
    section.ViewMaxRL = 300;
    EXPECT_EQ(section.StationToX(1000), 0);
    EXPECT_EQ(section.StationToX(2000), 500);
    EXPECT_EQ(section.StationToX(1500), 250);
    EXPECT_EQ(section.XToStation(250), 1500);
    EXPECT_EQ(section.XToStation(499), 1998); // truncated toward zero
    EXPECT_FLOAT_EQ(section.RLToY(300), 0);
    EXPECT_FLOAT_EQ(section.RLToY(100), 400);
    EXPECT_FLOAT_EQ(section.YToRL(200), 200);

    // Equal ends divide by 0.001, not by zero.
    section.ViewMinRL = section.ViewMaxRL = 150;
    EXPECT_NEAR(section.RLToY(151), 400 - 1 / 0.001 * 400, 1);
    section.ViewMinStation = section.ViewMaxStation = 1000;
    EXPECT_EQ(section.StationToX(1000), 0);
    EXPECT_EQ(section.StationToX(1001), 500000);
}

TEST_F(Section, NearestStationAndLookUps)
{
    for (int32_t n : {10, 20, 40})
        Add(Station(n, float(n), 0, float(n)));
    Compute();
    struct Case {
        int32_t station;
        bool downwards;
        int32_t nearest;
    } cases[] = {{15, true, 10},  {15, false, 20}, {20, true, 20},  {5, false, 10},
                 {10, false, 10}, {45, true, 40},  {39, false, 40}, {21, true, 20}};
    for (const Case &c : cases)
        EXPECT_EQ(section.NearestStation(c.station, c.downwards), c.nearest) << c.station << c.downwards;
    EXPECT_EQ(section.StationIndex(40), 2);
    EXPECT_EQ(section.StationIndex(30), -1);
    EXPECT_EQ(section.FindStation(30), nullptr);
    ASSERT_NE(section.StationAtOrAfter(25), nullptr);
    EXPECT_EQ(section.StationAtOrAfter(25)->Station, 40);
    // The nearer station's surface; the first of the pair on a tie.
    EXPECT_EQ(section.SurfaceRLAtStation(14), 10);
    EXPECT_EQ(section.SurfaceRLAtStation(15), 10);
    EXPECT_EQ(section.SurfaceRLAtStation(16), 20);
    EXPECT_EQ(section.SurfaceRLAtStation(41), NullValue);
}

TEST_F(Section, ResistivityAtDepth)
{
    Add(Station(100, 0, 0, 100, {100, 90, 70}, {10, 20, 30}));
    Add(Station(200, 0, 0, 100, {100, 95, 60}, {1, 2, 3}));
    Compute();
    struct Case {
        int32_t station;
        float rl;
        float res, depth;
        int32_t layer;
    } cases[] = {
        {100, 100, 10, 0, 1}, // at the surface: the top layer
        {100, 90, 20, 10, 2}, // a layer's top belongs to it
        {100, 89, 20, 11, 2},
        {100, 50, 30, 50, 3},                          // below the bottom layer's top: the half-space
        {190, 80, 2, 20, 2},                           // the nearer station of the pair
        {100, 101, NullValue, -1, int32_t(NullValue)}, // above the surface
        {250, 50, NullValue, NullValue, int32_t(NullValue)},
    };
    for (const Case &c : cases) {
        float depth = 0;
        int32_t layer = 0;
        EXPECT_EQ(section.ResistivityAtDepth(c.station, c.rl, depth, layer), c.res)
            << c.station << " " << c.rl;
        EXPECT_EQ(depth, c.depth) << c.station << " " << c.rl;
        EXPECT_EQ(layer, c.layer) << c.station << " " << c.rl;
    }
}

TEST(ModelStation, ConductiveLayerSearches)
{
    struct Case {
        std::vector<float> res;
        int first, below; // layer numbers, 0 for none
    } cases[] = {
        {{100, 5, 100, 100}, 2, 3},
        {{100, 100, 100, 5}, 4, 4}, // only the bottom layer conducts: it is its own answer
        {{100, 100, 100}, 3, 1},    // no conductor: bottom layer, and top layer
        {{5, 100, 5, 100}, 1, 4},
        {{0, -99999, 100}, 3, 1}, // no value is not conductive
        {{}, 0, 0},
    };
    for (const Case &c : cases) {
        std::vector<layerDef> layers;
        for (size_t k = 0; k < c.res.size(); ++k)
            layers.emplace_back(100 - 10 * float(k), 10, c.res[k], uint16_t(k + 1));
        const layerDef *first = FindFirstConductiveLayer(layers, 1.0f);
        const layerDef *below = FindLayerBelowConductor(layers, 1.0f);
        EXPECT_EQ(first ? first->LayerNumber : 0, c.first) << ::testing::PrintToString(c.res);
        EXPECT_EQ(below ? below->LayerNumber : 0, c.below) << ::testing::PrintToString(c.res);
    }
}

TEST_F(Section, StationsAtACoordinateInterpolateAlongTheLine)
{
    Add(Station(100, 1000, 5000, 0));
    Add(Station(200, 1100, 5100, 0));
    Add(Station(300, 1300, 5100, 0));
    Compute();
    int32_t station = 0;
    double other = 0;
    section.StationAtEast(1050, station, other);
    EXPECT_EQ(station, 150);
    EXPECT_FLOAT_EQ(other, 5050);
    section.StationAtEast(1300, station, other);
    EXPECT_EQ(station, 300);
    section.StationAtEast(999, station, other);
    EXPECT_EQ(station, int32_t(NullValue));
    EXPECT_EQ(other, NullValue);
    section.StationAtNorth(5025, station, other);
    EXPECT_EQ(station, 125);
    EXPECT_FLOAT_EQ(other, 1025);
    section.StationAtEastNorth(1200, 5095, station);
    EXPECT_EQ(station, 250); // nearest place on the line
    section.StationAtEastNorth(1000, 5000, station);
    EXPECT_EQ(station, 100);
}

TEST_F(Section, RMSThresholdNeedsBothSwitches)
{
    Add(Station(100, 0, 0, 0));
    EMDecay decay(100, {});
    decay.Values = {1, 2, 3, 12};
    section.EMProfile->AddDecay(decay);
    EMDecay other(200, {});
    other.Values = {1};
    section.EMProfile->AddDecay(other);
    Globals.RMSThreshold = 10;
    EXPECT_FALSE(section.StationAboveRMSThreshold(100, PickOptionsFrom(Globals)));
    Globals.RMSThresholdOn = true;
    EXPECT_FALSE(section.StationAboveRMSThreshold(100, PickOptionsFrom(Globals)));
    Globals.RMSAutoInterpSkip = true;
    EXPECT_TRUE(section.StationAboveRMSThreshold(100, PickOptionsFrom(Globals)));
    EXPECT_FALSE(section.StationAboveRMSThreshold(200, PickOptionsFrom(Globals)));
    EXPECT_FALSE(section.StationAboveRMSThreshold(150, PickOptionsFrom(Globals)));
}

TEST_F(Section, FieldNamesStartWithDefault)
{
    section.ComponentCounts = {{"Z", 3}, {"X", 3}};
    EXPECT_EQ(section.GetFieldNames(), (std::vector<std::string>{"Default", "X", "Z"}));
}

TEST_F(Section, LayoutColoursClampToTheTableAtBothEndsOfTheClipRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {nan, -5, 10, 55, 99.99f, 100, 1e6f, inf};
    AddTwoStationsOf(values);
    section.ClipLocked = true;
    section.ClipMinRes = 10;
    section.ClipMaxRes = 100;
    // 55 sits at 127.5 of the 0-255 scale, 99.99 at 254.97: both truncate. Below the range and NaN take
    // the first entry, above it the last; a reversed scale swaps them; a short table ends sooner.
    const TableCase cases[] = {
        {"full table", 256, false, {0, 0, 0, 127, 254, 255, 255, 255}},
        {"reversed", 256, true, {255, 255, 255, 128, 1, 0, 0, 0}},
        {"short table", 4, false, {0, 0, 0, 3, 3, 3, 3, 3}},
        {"short table reversed", 4, true, {3, 3, 3, 3, 1, 0, 0, 0}},
    };
    for (const TableCase &c : cases)
        ExpectLayoutColours(c, values);
}

TEST_F(Section, EqualisedLayoutColoursFollowTheTableLevelsAndCountEachValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // With the table over 0-4096 each whole value is its own bin; bin b holds level b (bin 200 a
    // negative level), so a value's colour index is its level / 16.
    const std::vector<float> values = {nan, -1, 0, 100, 200, 4095, 5000, inf};
    AddTwoStationsOf(values);
    GridHistogram &h = section.LinearHistogram;
    h.Min = 0;
    h.Max = GridHistogram::Bins;
    for (int b = 0; b < GridHistogram::Bins; ++b)
        h.Values[static_cast<size_t>(b)] = b;
    h.Values[200] = -40;
    section.Equalise = true;
    const TableCase cases[] = {
        {"full table", 256, false, {0, 0, 0, 6, 0, 255, 255, 255}},
        {"reversed", 256, true, {255, 255, 255, 249, 255, 0, 0, 0}},
        {"short table", 4, false, {0, 0, 0, 3, 0, 3, 3, 3}},
        {"short table reversed", 4, true, {3, 3, 3, 3, 3, 0, 0, 0}},
    };
    for (const TableCase &c : cases) {
        ExpectLayoutColours(c, values);
        // Each layout counts afresh: both stations' values, NaN and those below the table left out.
        EXPECT_EQ(h.Counts[0], 2) << c.name;
        EXPECT_EQ(h.Counts[100], 2) << c.name;
        EXPECT_EQ(h.Counts[200], 2) << c.name;
        EXPECT_EQ(h.Counts[GridHistogram::Bins - 1], 6) << c.name;
    }
}
