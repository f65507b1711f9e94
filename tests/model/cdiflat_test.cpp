// The flat ".cdi" layout: conductivity columns by index, the three thickness styles, the sensor RL
// line and the failures of a file that does not fit the settings.

#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int Columns = 46;

// A row of the default column positions: line 0, station and East 6, North 7, sensor height 9,
// terrain 10; every other column holds its own index, so a test sees which columns were read.
std::string FlatRow(int station, float dtm = 100, const std::string &line = "1010")
{
    std::string row;
    for (int c = 0; c < Columns; ++c) {
        std::string cell = std::to_string(c);
        if (c == 0)
            cell = line;
        else if (c == 6)
            cell = std::to_string(station);
        else if (c == 7)
            cell = "7000000";
        else if (c == 9)
            cell = "30";
        else if (c == 10)
            cell = std::to_string(dtm);
        row += (c ? "," : "") + cell;
    }
    return row;
}

std::string Titles()
{
    std::string row;
    for (int c = 0; c < Columns; ++c)
        row += (c ? ",C" : "C") + std::to_string(c);
    return row;
}

class FlatReader : public SectionFiles {
protected:
    bool Load(const std::vector<std::string> &rows)
    {
        section.FilePath = Write("F.cdi", rows);
        return section.LoadCDIFlat(section.FilePath, Globals.CDISettings);
    }
    ModelSection section;
};

} // namespace

TEST_F(FlatReader, ColumnRangesAndThicknessStyles)
{
    struct Case {
        int16_t first, last;
        int increment, style;
        int16_t offset;
        std::vector<float> resistivityOfColumns; // the columns read, by the value they hold
        std::vector<float> thicknesses;
    } cases[] = {
        // Columns 20 to 39: LastIDX itself is not read.
        {20, 40, 1, 0, -1, {}, std::vector<float>(20, 5.0f)},
        // Every second column, twice as thick.
        {20, 40, 2, 0, -1, {20, 22, 24, 26, 28, 30, 32, 34, 36, 38}, std::vector<float>(10, 10.0f)},
        // Growing by the multiplier after each layer.
        {20, 24, 1, 2, -1, {20, 21, 22, 23}, {5, 5.5f, 6.05f, 6.655f}},
        // Thickness from the column two to the right of each value.
        {20, 23, 1, 1, 2, {20, 21, 22}, {22, 23, 24}},
        // Past the last column of the file: reading stops there.
        {40, 60, 1, 0, -1, {40, 41, 42, 43, 44, 45}, std::vector<float>(6, 5.0f)},
    };
    for (Case &c : cases) {
        Settings().FirstIDX = c.first;
        Settings().LastIDX = c.last;
        Settings().LayerIncrement = c.increment;
        Settings().ThicknessStyle = int16_t(c.style);
        Settings().ThicknessColOffset = c.offset;
        Settings().ThicknessMultiplier = 1.1f;
        ASSERT_TRUE(Load({Titles(), FlatRow(500)})) << c.first << "-" << c.last;
        const modelStation &s = section.Stations[0];
        if (c.resistivityOfColumns.empty())
            for (int col = c.first; col < c.last; ++col)
                c.resistivityOfColumns.push_back(float(col));
        ASSERT_EQ(section.LayersOf(s).size(), c.resistivityOfColumns.size()) << c.first << "-" << c.last;
        float top = 100;
        for (size_t k = 0; k < section.LayersOf(s).size(); ++k) {
            EXPECT_FLOAT_EQ(section.LayersOf(s)[k].Resistivity, 1.0f / c.resistivityOfColumns[k]) << k;
            EXPECT_FLOAT_EQ(section.LayersOf(s)[k].TopRL, top) << k;
            const float thickness = k + 1 == section.LayersOf(s).size() ? -999.9f : c.thicknesses[k];
            EXPECT_NEAR(section.LayersOf(s)[k].Thickness, thickness, 1e-4) << k;
            EXPECT_EQ(section.LayersOf(s)[k].LayerNumber, k + 1);
            top -= c.thicknesses[k];
        }
        EXPECT_EQ(section.LayerCount, int16_t(section.LayersOf(s).size()));
    }
}

TEST_F(FlatReader, ValuesNullsAndLogConductivity)
{
    Settings().FirstIDX = 20;
    Settings().LastIDX = 24;
    std::string row = FlatRow(500);
    // Columns 20 to 23: -2.5, empty, 0, -99999.
    std::string head = row.substr(0, row.find(",20,"));
    std::string tail = row.substr(row.find(",24,"));
    ASSERT_TRUE(Load({Titles(), head + ",-2.5,,0,-99999" + tail}));
    EXPECT_EQ(Resistivities(section, section.Stations[0]),
              (std::vector<float>{1 / -2.5f, 10000, 10000, 10000}));

    Settings().LogCond = true;
    Settings().NullCond = "0.01";
    ASSERT_TRUE(Load({Titles(), head + ",-2.5,,0,-99999" + tail}));
    EXPECT_FLOAT_EQ(section.LayersOf(section.Stations[0])[0].Resistivity, float(std::pow(10.0, 2.5)));
    EXPECT_FLOAT_EQ(section.LayersOf(section.Stations[0])[1].Resistivity, 100);

    Settings().NullCond = "none";
    ASSERT_TRUE(Load({Titles(), head + ",-2.5,,0,-99999" + tail}));
    EXPECT_FLOAT_EQ(section.LayersOf(section.Stations[0])[1].Resistivity, 10000);
}

TEST_F(FlatReader, StationsSensorLineAndOrder)
{
    Settings().FirstIDX = 20;
    Settings().LastIDX = 22;
    ASSERT_TRUE(Load({Titles(), FlatRow(700, 110), FlatRow(600, 120), FlatRow(500, 130, "1020")}));
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{500, 600, 700}));
    EXPECT_TRUE(section.Reversed);
    EXPECT_EQ(section.LineName, "1020"); // of the last row read
    const modelStation &s = section.Stations[2];
    EXPECT_EQ(s.SurfaceRL, 110);
    EXPECT_EQ(s.East, 700);
    EXPECT_EQ(s.North, 7000000);
    EXPECT_EQ(s.Identifier, 0);

    // The sensor RL of every station on the system-RL line.
    const InterpLine &sensor = *section.FlightHeightLine;
    ASSERT_EQ(sensor.Nodes.size(), 3u);
    const dot &node = sensor.Nodes.at(700);
    EXPECT_EQ(node.RL, 140);
    EXPECT_EQ(node.Depth, -140);
    EXPECT_EQ(node.East, 700);
    EXPECT_EQ(node.Original, 1);
    EXPECT_EQ(node.Resistivity, NullValue);

    Settings().StnSkip = 2;
    ASSERT_TRUE(Load({Titles(), FlatRow(500), FlatRow(600), FlatRow(700)}));
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{500, 700}));
    EXPECT_FALSE(section.Reversed);
}

TEST_F(FlatReader, MaximumDepthStopsAfterTheStraddlingLayer)
{
    Settings().FirstIDX = 20;
    Settings().LastIDX = 40;
    Settings().MaxDepth = 12; // layers of 5 m: the one from 10 to 15 m is the last
    ASSERT_TRUE(Load({Titles(), FlatRow(500)}));
    EXPECT_EQ(Tops(section, section.Stations[0]), (std::vector<float>{100, 95, 90}));
}

TEST_F(FlatReader, MissingFileIsAFailureAndKeepsNoOldStations)
{
    Settings().FirstIDX = 20;
    Settings().LastIDX = 22;
    ASSERT_TRUE(Load({Titles(), FlatRow(500)}));
    section.FilePath = Path("gone.cdi");
    EXPECT_FALSE(section.LoadCDIFlat(section.FilePath, Globals.CDISettings));
    EXPECT_FALSE(section.Loaded);
}

TEST_F(FlatReader, SettingsThatReadNoColumnAreReported)
{
    for (auto [first, last] : {std::pair<int16_t, int16_t>{30, 30}, {50, 60}}) {
        ScriptedInteraction ui;
        Settings().FirstIDX = first;
        Settings().LastIDX = last;
        EXPECT_FALSE(Load({Titles(), FlatRow(500)})) << first;
        EXPECT_FALSE(section.Loaded);
        EXPECT_TRUE(section.Stations.empty());
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_TRUE(ui.Saw("no conductivity column to read"));
        EXPECT_TRUE(ui.Saw(section.FilePath));
    }
}

TEST_F(FlatReader, TruncatedRowIsReportedAndSkipped)
{
    ScriptedInteraction ui;
    Settings().FirstIDX = 20;
    Settings().LastIDX = 40;
    const std::string whole = FlatRow(600);
    ASSERT_TRUE(Load({Titles(), FlatRow(500), whole.substr(0, whole.find(",30,"))}));
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{500}));
    EXPECT_TRUE(ui.Saw("1 row ended before the columns the section needs (from row 3 of the file)"));
}
