// The ".cdi" readers with one row per station and layer: the title search, the station order, the
// duplicate rows and the maximum depth, and the depth layout's value conversions.

#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>

namespace {

class CdiReader : public SectionFiles {
protected:
    // Loads the rows (the first the titles) with the layout the settings choose.
    bool Load(const std::vector<std::string> &rows, bool depthLayout = false,
              const std::string &name = "L1.cdi")
    {
        section.FilePath = Write(name, rows);
        return depthLayout ? section.LoadCDIDepth(section.FilePath, Globals.CDISettings)
                           : section.LoadCDI(section.FilePath, Globals.CDISettings);
    }
    ModelSection section;
};

// Three layers a station, tops at 100, 90 and 70.
std::vector<std::string> ThreeStations(std::initializer_list<int> stations)
{
    std::vector<std::string> rows{"Line,Stn,East,North,RL,Res"};
    for (int s : stations)
        for (const char *layer : {",100,10", ",90,20", ",70,30"})
            rows.push_back("L7," + std::to_string(s) + "," + std::to_string(s * 10) + ",5000" + layer);
    return rows;
}

} // namespace

TEST_F(CdiReader, TitleSearch)
{
    struct Case {
        const char *titles;
        const char *row;
        bool loads;
        const char *missing; // the field and title named by the message
        bool conductivity;
        int32_t station;
        const char *line;
    } cases[] = {
        {"Line,Stn,East,North,RL,RES", "L1,10,100,200,50,7", true, nullptr, false, 10, "L1"},
        {"Line,Stn,East,North,RL,Res", "L1,10,100,200,50,7", true, nullptr, false, 10, "L1"},
        // "res" must be the whole title; "Resistivity" does not contain "con" either.
        {"Line,Stn,East,North,RL,Resistivity", "L1,10,100,200,50,7", false,
         "Con / Res Field NOT found! - must have field titled \"Cond or Res\"", false, 0, ""},
        {"Line,Stn,East,North,RL,Conductivity", "L1,10,100,200,50,7", true, nullptr, true, 10, "L1"},
        // The first title containing "line" wins, even "Baseline".
        {"Baseline,Line,Stn,East,North,RL,Res", "B9,L1,10,100,200,50,7", true, nullptr, false, 10, "B9"},
        // Without a station column the East column numbers the stations.
        {"Line,Easting,Northing,RL,Res", "L1,1234.9,200,50,7", true, nullptr, false, 1234, "L1"},
        {"Line,Station,East,North,RL,Res", "L1,12,100,200,50,7", true, nullptr, false, 12, "L1"},
        {"Line,Stn,East,RL,Res", "L1,10,100,50,7", false,
         "North Field NOT found! - must have field titled \"North\"", false, 0, ""},
        {"Stn,East,North,RL,Res", "10,100,200,50,7", false,
         "Line Field NOT found! - must have field titled \"Line\"", false, 0, ""},
        {"Line,Stn,East,North,Res", "L1,10,100,200,7", false,
         "RL Field NOT found! - must have field titled \"RL\"", false, 0, ""},
    };
    for (const Case &c : cases) {
        ScriptedInteraction ui;
        ModelSection s;
        s.FilePath = Write("T.cdi", {c.titles, c.row});
        EXPECT_EQ(s.LoadCDI(s.FilePath, Globals.CDISettings), c.loads) << c.titles;
        EXPECT_EQ(s.Loaded, c.loads) << c.titles;
        if (c.missing) {
            // The message names the file and the column, in the reader's own layout.
            ASSERT_EQ(ui.Log().size(), 1u) << c.titles;
            EXPECT_EQ(ui.Log()[0].text, s.FilePath + ":\n\t" + c.missing) << c.titles;
            EXPECT_TRUE(s.Stations.empty());
            continue;
        }
        EXPECT_TRUE(ui.Log().empty()) << c.titles;
        EXPECT_EQ(s.ConductivityData, c.conductivity) << c.titles;
        ASSERT_EQ(s.Stations.size(), 1u) << c.titles;
        EXPECT_EQ(s.Stations[0].Station, c.station) << c.titles;
        EXPECT_EQ(s.LineName, c.line) << c.titles;
    }
}

TEST_F(CdiReader, DataColumnByNumberAndDataTypeFlag)
{
    Settings().DataLabelIDX = 5;
    Settings().DataType = 1; // log10 conductivity: labelled as conductivity, read as it is
    ASSERT_TRUE(Load({"Line,Stn,East,North,RL,Value", "L1,10,100,200,50,-2"}));
    EXPECT_TRUE(section.ConductivityData);
    EXPECT_EQ(section.LayersOf(section.Stations[0])[0].Resistivity, -2);

    ScriptedInteraction ui;
    Settings().DataLabelIDX = 9; // past the last title
    EXPECT_FALSE(Load({"Line,Stn,East,North,RL,Value", "L1,10,100,200,50,-2"}));
    EXPECT_TRUE(ui.Saw("Con / Res Field NOT found!"));
}

TEST_F(CdiReader, DepthLayoutNamesTheMissingDepthColumn)
{
    ScriptedInteraction ui;
    EXPECT_FALSE(Load({"Line,Stn,East,North,RL,Res", "L1,10,100,200,50,7"}, true));
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_EQ(ui.Texts("error")[0],
              section.FilePath + "\n: Depth Field NOT found! - must have field titled \"Depth\"");
}

TEST_F(CdiReader, LayersFromTopRLs)
{
    ASSERT_TRUE(Load(ThreeStations({10, 20})));
    ASSERT_EQ(section.Stations.size(), 2u);
    const modelStation &s = section.Stations[0];
    EXPECT_EQ(s.SurfaceRL, 100);
    EXPECT_EQ(s.East, 100);
    EXPECT_EQ(s.North, 5000);
    EXPECT_EQ(s.Identifier, 0);
    EXPECT_EQ(section.Stations[1].Identifier, 1);
    EXPECT_EQ(s.Component, "Default");
    EXPECT_EQ(Tops(section, s), (std::vector<float>{100, 90, 70}));
    EXPECT_EQ(Thicknesses(section, s), (std::vector<float>{10, 20, -999.9f}));
    EXPECT_EQ(Resistivities(section, s), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(section.LayersOf(s)[2].LayerNumber, 3);
    EXPECT_EQ(section.LayerCount, 3);
    EXPECT_EQ(section.LineName, "L7");
    EXPECT_TRUE(section.Loaded);
    EXPECT_FALSE(section.ExtentsComputed);
}

TEST_F(CdiReader, StationOrder)
{
    struct Case {
        std::initializer_list<int> file;
        std::vector<int32_t> list;
        bool reversed;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}, false},
        {{30, 20, 10}, {10, 20, 30}, true},
        // Out of order: every station kept and the list sorted (the file's ends give the direction).
        {{10, 30, 20}, {10, 20, 30}, false},
        {{30, 10, 20, 5}, {5, 10, 20, 30}, true},
        {{20, 10, 30, 15}, {10, 15, 20, 30}, true},
        {{42}, {42}, false},
        // A station number met again later is a second station of that number, after the first.
        {{10, 20, 10}, {10, 10, 20}, false},
    };
    for (const Case &c : cases) {
        ModelSection s;
        s.FilePath = Write("O.cdi", ThreeStations(c.file));
        ASSERT_TRUE(s.LoadCDI(s.FilePath, Globals.CDISettings));
        EXPECT_EQ(StationNumbers(s), c.list) << ::testing::PrintToString(c.list);
        EXPECT_EQ(s.Reversed, c.reversed) << ::testing::PrintToString(c.list);
    }
    // Equal numbers keep the file's order: the first listed station's layers come first.
    ModelSection twice;
    std::vector<std::string> rows{"Line,Stn,East,North,RL,Res", "L1,10,1,0,100,1", "L1,20,2,0,100,2",
                                  "L1,10,3,0,100,3"};
    twice.FilePath = Write("D.cdi", rows);
    ASSERT_TRUE(twice.LoadCDI(twice.FilePath, Globals.CDISettings));
    EXPECT_EQ(twice.Stations[0].East, 1);
    EXPECT_EQ(twice.Stations[1].East, 3);
}

TEST_F(CdiReader, TitleRowOnlyGivesAnEmptyLoadedSection)
{
    ASSERT_TRUE(Load({"Line,Stn,East,North,RL,Res"}));
    EXPECT_TRUE(section.Stations.empty());
    EXPECT_EQ(section.LineName, "NOLINE");
    EXPECT_EQ(section.LayerCount, -1);
}

TEST_F(CdiReader, DuplicateRows)
{
    const std::vector<std::string> rows{"Line,Stn,East,North,RL,Res", "L1,100,1,0,100,50", "L1,100,1,0,90,50",
                                        "L1,100,1,0,80,60", "L1,101,2,0,100,50"};
    ASSERT_TRUE(Load(rows));
    // The repeated row is dropped; the layer above it reaches down to the next kept row.
    EXPECT_EQ(Tops(section, section.Stations[0]), (std::vector<float>{100, 80}));
    EXPECT_EQ(Thicknesses(section, section.Stations[0]), (std::vector<float>{20, -999.9f}));
    EXPECT_EQ(section.LayersOf(section.Stations[1]).size(), 1u); // 101/50 after 100/60: kept

    Settings().IncludeDuplicates = true;
    ASSERT_TRUE(Load(rows));
    EXPECT_EQ(Tops(section, section.Stations[0]), (std::vector<float>{100, 90, 80}));

    // Texts are compared, case ignored.
    Settings().IncludeDuplicates = false;
    ASSERT_TRUE(Load({"Line,Stn,East,North,RL,Res", "L1,A100,1,0,100,5e1", "L1,a100,1,0,90,5E1"}));
    EXPECT_EQ(section.LayersOf(section.Stations[0]).size(), 1u);
}

TEST_F(CdiReader, MaximumDepth)
{
    std::vector<std::string> rows{"Line,Stn,East,North,RL,Res"};
    for (int depth : {0, 10, 20, 30, 40, 50})
        rows.push_back("L1,100,1,0," + std::to_string(300 - depth) + "," + std::to_string(10 + depth));
    for (int depth : {0, 10})
        rows.push_back("L1,200,2,0," + std::to_string(300 - depth) + "," + std::to_string(10 + depth));
    Settings().MaxDepth = 30;
    ASSERT_TRUE(Load(rows));
    EXPECT_EQ(Tops(section, section.Stations[0]), (std::vector<float>{300, 290, 280, 270}));
    EXPECT_EQ(section.LayersOf(section.Stations[0]).back().Thickness, -999.9f);
    EXPECT_EQ(Tops(section, section.Stations[1]), (std::vector<float>{300, 290}));
    Settings().MaxDepth = 0;
    ASSERT_TRUE(Load(rows));
    EXPECT_EQ(section.LayersOf(section.Stations[0]).size(), 6u);
}

TEST_F(CdiReader, StationIncrementKeepsEveryNthStation)
{
    Settings().StnSkip = 2;
    ASSERT_TRUE(Load(ThreeStations({10, 20, 30, 40, 50})));
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{10, 30, 50}));
    EXPECT_EQ(section.Stations[1].Identifier, 2); // its ordinal in the file
}

TEST_F(CdiReader, DepthLayoutConversions)
{
    struct Case {
        const char *title;
        int16_t dataType;
        const char *value;
        float resistivity;
    } cases[] = {
        {"Cond", 0, "0.01", 100},         {"Res", 1, "-2", 100}, {"Cond", 0, "0", 0},
        {"Cond", 0, "-99999", NullValue}, {"Res", 2, "42", 42},  {"Res", 3, "2", 100},
        {"Res", 3, "-99999", NullValue},  {"Cond", 2, "0.5", 2}, // found by "con": conductivity
    };
    for (const Case &c : cases) {
        Settings().DataType = c.dataType;
        ModelSection s;
        s.FilePath = Write("D.cdi", {std::string("Line,Stn,East,North,RL,Depth,") + c.title,
                                     std::string("L1,10,1,0,95,5,") + c.value, "L1,10,1,0,80,20,1"});
        ASSERT_TRUE(s.LoadCDIDepth(s.FilePath, Globals.CDISettings)) << c.title << c.value;
        EXPECT_FLOAT_EQ(s.LayersOf(s.Stations[0])[0].Resistivity, c.resistivity) << c.title << " " << c.value;
    }
}

TEST_F(CdiReader, DepthLayoutLayersFromBottoms)
{
    ASSERT_TRUE(Load({"Line,Stn,East,North,RL,Depth,Res", "L1,10,1,0,95,5,1", "L1,10,1,0,80,20,2",
                      "L1,10,1,0,50,50,3", "L1,20,2,0,190,10,4"},
                     true));
    const modelStation &s = section.Stations[0];
    EXPECT_EQ(s.SurfaceRL, 100);
    EXPECT_EQ(Tops(section, s), (std::vector<float>{100, 95, 80}));
    EXPECT_EQ(Thicknesses(section, s), (std::vector<float>{5, 15, -999.9f}));
    EXPECT_EQ(Resistivities(section, s), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(section.Stations[1].SurfaceRL, 200);
}

TEST_F(CdiReader, BadFiles)
{
    // A missing file: false, and nothing else changes.
    section.FilePath = Path("missing.cdi");
    EXPECT_FALSE(section.LoadCDI(section.FilePath, Globals.CDISettings));
    EXPECT_FALSE(section.LoadCDIDepth(section.FilePath, Globals.CDISettings));

    {
        // An empty file has no titles: the first search reports it.
        ScriptedInteraction ui;
        section.FilePath = WriteRaw("empty.cdi", "");
        EXPECT_FALSE(section.LoadCDI(section.FilePath, Globals.CDISettings));
        EXPECT_TRUE(ui.Saw("Line Field NOT found!"));
        EXPECT_TRUE(ui.Saw(section.FilePath));
    }
    {
        // A file cut in the middle of its last row: the rows before it load; the short row is
        // reported, not read as a layer at RL -99999.
        ScriptedInteraction ui;
        section.FilePath = WriteRaw(
            "cut.cdi", "Line,Stn,East,North,RL,Res\r\nL1,10,1,0,100,5\r\nL1,10,1,0,90,6\r\nL1,10,1,0");
        ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
        ASSERT_EQ(section.Stations.size(), 1u);
        EXPECT_EQ(Tops(section, section.Stations[0]), (std::vector<float>{100, 90}));
        ASSERT_EQ(ui.Texts("warning").size(), 1u);
        EXPECT_TRUE(ui.Saw("1 row ended before the columns the section needs (from row 4 of the file)"));
        EXPECT_TRUE(ui.Saw(section.FilePath));
    }
    {
        // Blank lines are no rows; text where numbers belong reads as -99999, and the rows of text in
        // the data cells are named.
        ScriptedInteraction ui;
        section.FilePath = WriteRaw(
            "odd.cdi", "Line,Stn,East,North,RL,Res\r\n\r\nL1,10,x,0,100,5\r\n\r\nL1,10,1,0,90,?\r\n");
        ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_TRUE(ui.Saw("the resistivity cells of row 5 hold text that is no number (such as \"?\")"))
            << ui.Log()[0].text;
        EXPECT_EQ(section.Stations[0].East, NullValue);
        EXPECT_EQ(Resistivities(section, section.Stations[0]), (std::vector<float>{5, NullValue}));
    }
    {
        // A binary file is no table.
        ScriptedInteraction ui;
        section.FilePath = WriteRaw("binary.cdi", std::string("Line\0\x01\x02", 7));
        EXPECT_FALSE(section.LoadCDI(section.FilePath, Globals.CDISettings));
        EXPECT_FALSE(section.Loaded);
    }
}

TEST_F(CdiReader, LoadingTwiceGivesTheSameSection)
{
    ASSERT_TRUE(Load(ThreeStations({10, 20})));
    ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{10, 20}));
}

// A line larger than the block the reader reads at a time, with a byte-order mark and LF line ends:
// every row is read once, whole, wherever the blocks cut it; a shorter line loaded afterwards into
// the same section keeps nothing of it.
TEST_F(CdiReader, LongLineThenShortLine)
{
    constexpr int Stations = 3000;
    std::string text = "\xEF\xBB\xBFLine,Stn,East,North,RL,Res\n";
    for (int s = 0; s < Stations; ++s)
        for (int k = 0; k < 3; ++k)
            text += "L5," + std::to_string(1000 + s) + "," + std::to_string(s) + ".5,7000000.25," +
                    std::to_string(300 - 10 * k) + "," + std::to_string(s % 97) + "." + std::to_string(k) +
                    "\n";
    ASSERT_GT(text.size(), size_t(256) << 10);
    section.FilePath = WriteRaw("long.cdi", text);
    ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
    ASSERT_EQ(section.Stations.size(), size_t(Stations));
    for (int s = 0; s < Stations; ++s) {
        const modelStation &st = section.Stations[static_cast<size_t>(s)];
        ASSERT_EQ(st.Station, 1000 + s);
        ASSERT_EQ(st.East, static_cast<float>(s) + 0.5f);
        ASSERT_EQ(Tops(section, st), (std::vector<float>{300, 290, 280}));
        std::vector<float> values;
        for (int k = 0; k < 3; ++k)
            values.push_back(
                std::strtof((std::to_string(s % 97) + "." + std::to_string(k)).c_str(), nullptr));
        ASSERT_EQ(Resistivities(section, st), values) << s;
    }
    EXPECT_EQ(section.LineName, "L5");

    ASSERT_TRUE(Load(ThreeStations({10, 20})));
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(section.Layers.size(), 6u);
    EXPECT_EQ(section.LineName, "L7");
}

// The logarithms are taken for the whole line once it is read: every layer gets the one a layer made
// on its own would have, bit for bit, in both layouts, and a layer without a value gets 0. Enough
// stations for the batches of eight and a tail.
TEST_F(CdiReader, EveryLayerGetsItsOwnLogarithmOnceTheLineIsRead)
{
    const char *values[] = {"0", "-5", "-99999", "1", "10", "0.1", "73.25", "1e-3", "4321.5", "2.5e6", "7"};
    for (bool depthLayout : {false, true}) {
        std::vector<std::string> rows{depthLayout ? "Line,Stn,East,North,RL,Depth,Res"
                                                  : "Line,Stn,East,North,RL,Res"};
        for (int s = 1; s <= 5; ++s)
            for (int k = 0; k < 11; ++k)
                rows.push_back(
                    "L1," + std::to_string(s * 10) + ",1,0," + std::to_string(100 - k) +
                    (depthLayout ? "," + std::to_string(k + 1) : std::string()) + "," +
                    (k == 10 ? std::to_string(s) + "." + std::to_string(k) : values[(k + s) % 11]));
        ModelSection read;
        read.FilePath = Write(depthLayout ? "D.cdi" : "T.cdi", rows);
        ASSERT_TRUE(depthLayout ? read.LoadCDIDepth(read.FilePath, Globals.CDISettings)
                                : read.LoadCDI(read.FilePath, Globals.CDISettings));
        ASSERT_EQ(read.Layers.size(), 55u) << depthLayout;
        for (const layerDef &layer : read.Layers) {
            const layerDef alone(0, 0, layer.Resistivity, 1);
            EXPECT_EQ(std::bit_cast<uint32_t>(layer.LogResistivity),
                      std::bit_cast<uint32_t>(alone.LogResistivity))
                << layer.Resistivity << " " << depthLayout;
            if (layer.Resistivity <= 0) {
                EXPECT_EQ(layer.LogResistivity, 0.0f);
            }
        }
    }
}
