/*
 * Builds small inversion databases on disk and checks what AEMDB reads back from them. In each
 * test InversionFixture writes its records and is closed, and then an AEMDB on the same path fills
 * a LineRows with the line's stations, layers and channels, or a ModelControl with the runs. The
 * expected values are worked out from the records put in, which shows how stored depths, blobs and
 * IDs turn into display values. Nulls, short blobs and missing names are covered next to the
 * ordinary cases.
 */
#include "model/aeminterpdb.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Keeps the order in which the rows were loaded, so comparing the result checks the sorting as
// well as the values.
std::vector<std::int32_t> Stations(const LineRows &line)
{
    std::vector<std::int32_t> stations;
    for (const StationRow &s : line.Stations)
        stations.push_back(s.Station);
    return stations;
}

std::vector<std::int32_t> RowIDs(const LineRows &line)
{
    std::vector<std::int32_t> ids;
    for (const StationRow &s : line.Stations)
        ids.push_back(s.RowID);
    return ids;
}

// Loads the database's line as the display does, with every row.
LineRows LoadLine(InversionFixture &db)
{
    // The fixture has to let go of the file before AEMDB opens it, so that everything added is on
    // disk.
    db.Close();
    AEMDB aem(db.Path());
    LineRows line;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
    // recorded here and the callers check the station count.
    EXPECT_TRUE(aem.LoadLineRows(line));
    return line;
}

} // namespace

TEST(InversionDatabaseLoad, LayersTakeTheirTopsFromTheSurfaceAndTheThicknessesAbove)
{
    InversionFixture db;
    db.Create();
    StationRecord s;
    s.ID = 70000; // above 16 bits: kept whole
    // The station number is cut to a whole number and not rounded: 1234.9 becomes 1234.
    s.Station = 1234.9;
    s.East = 500100.5;
    s.North = 7000200.25;
    s.DTM = 100;
    s.HeliZ = 32.5;
    s.Layers = {LayerRecord(0, 10, 50), LayerRecord(10, 20, 5), LayerRecord(30, 30, 500)};
    db.AddStation(s);
    db.Close();

    AEMDB aem(db.Path()); // named .mdb, but an SQLite file: the header decides
    ASSERT_TRUE(aem.IsConnected());
    LineRows line;
    ASSERT_TRUE(aem.LoadLineRows(line));
    EXPECT_EQ(line.LineName, "L1010");
    EXPECT_EQ(aem.GetLineName(), "L1010");
    ASSERT_EQ(line.Stations.size(), 1u);
    const StationRow &station = line.Stations[0];
    EXPECT_EQ(station.Station, 1234);
    EXPECT_EQ(station.RowID, 70000);
    EXPECT_EQ(station.East, 500100.5);
    EXPECT_EQ(station.North, 7000200.25); // a float would give 7000200.0
    EXPECT_EQ(line.MaxLayers, 3);
    ASSERT_EQ(station.Layers.size(), 3u);
    // Each top is the one above less that layer's thickness, starting at the ground: 100, 100 - 10
    // = 90, 90 - 20 = 70. The last layer gets -999.9 in place of its stored 30, which only the
    // kept record still shows.
    const float tops[] = {100, 90, 70}, thicknesses[] = {10, 20, -999.9f}, resistivities[] = {50, 5, 500};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(station.Layers[i].TopRL, tops[i]);
        EXPECT_EQ(station.Layers[i].Thickness, thicknesses[i]);
        EXPECT_EQ(station.Layers[i].Resistivity, resistivities[i]);
        EXPECT_EQ(station.Layers[i].Number, i + 1);
        EXPECT_EQ(station.Layers[i].Record.ToRecord(), s.Layers[i]); // the whole record is kept
    }
    // The system-RL line runs at the sensor: ground plus height, at depth -height.
    EXPECT_TRUE(line.HasSystemRL);
    EXPECT_EQ(station.SystemRL(), 132.5f);
    EXPECT_EQ(station.SystemDepth(), -32.5f);
}

TEST(InversionDatabaseLoad, OnlyTheChosenRunAndEveryNthRowComeInStationOrder)
{
    InversionFixture db;
    db.Create("l1010"); // the line table's spelling differs in case from the rows'
    for (int id = 1; id <= 20; ++id) {
        StationRecord s;
        s.ID = id;
        s.Station = 1000 - id * 10.5; // descending, so the order must come from the query
        db.AddStation(s);
    }
    // The IDs 25 and 30 are multiples of 5, so the interval alone would let these rows through.
    // They can be left out only because of their run and their line name.
    StationRecord other; // another run and another line are never read
    other.ID = 25;
    other.ControlID = 2;
    db.AddStation(other);
    other.ID = 30;
    other.ControlID = 1;
    other.Line = "L2020";
    db.AddStation(other);
    StationRecord negative;
    negative.ID = 35;
    // A negative station is cut toward zero, so -12.5 loads as -12 and sorts before all the
    // others.
    negative.Station = -12.5;
    db.AddStation(negative);
    db.Close();

    struct Case {
        // A row is kept when its ID is a multiple of the interval, whatever its place in the
        // station order. For 5 that leaves 5, 10, 15, 20 and 35.
        std::int32_t interval;
        std::vector<std::int32_t> ids; // in ascending station order
    };
    const Case cases[] = {
        {5, {35, 20, 15, 10, 5}},
        {1, {35, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {0, {35, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}, // 0 means every row
    };
    for (const Case &c : cases) {
        AEMDB aem(db.Path());
        // The interval has to be set before the load, because it decides which rows are read.
        aem.SetSampleInterval(c.interval);
        LineRows line;
        ASSERT_TRUE(aem.LoadLineRows(line));
        EXPECT_EQ(RowIDs(line), c.ids) << "interval " << c.interval;
        EXPECT_EQ(line.LineName, "l1010");
    }
    AEMDB aem(db.Path());
    aem.SetSampleInterval(5);
    LineRows line;
    aem.LoadLineRows(line);
    // Row 20 lies at 1000 - 210 = 790 and row 15 at 1000 - 157.5 = 842.5, which is cut to 842.
    EXPECT_EQ(Stations(line), (std::vector<std::int32_t>{-12, 790, 842, 895, 947}));
}

TEST(InversionDatabaseLoad, DecayValuesAreTheMisfitOfEachThirdAndTheMeanPercentDifference)
{
    InversionFixture db;
    db.Create();
    StationRecord s;
    s.ID = 1;
    // Thirty channels make thirds of ten. All start as unused, and the three switched on below are
    // numbers 0, 4 and 9, all in the first third.
    for (int c = 0; c < 30; ++c)
        s.Channels.push_back(ChannelRecord(float(c + 1) * 1e-5f, 0.0f, 0.0f)); // unused
    s.Channels[0] = ChannelRecord(1e-5f, -3.7f);
    s.Channels[4] = ChannelRecord(5e-5f, 2.2f);
    s.Channels[9] = ChannelRecord(1e-4f, 5.9f);
    db.AddStation(s);
    s.ID = 2;
    s.Station = 10;
    s.TotalTime = 0; // no inversion time: no values
    db.AddStation(s);
    s.ID = 3;
    s.Station = 20;
    s.TotalTime = 1;
    s.Channels.resize(20); // fewer channels than the line's first station
    db.AddStation(s);
    const LineRows line = LoadLine(db);
    ASSERT_EQ(line.Stations.size(), 3u);
    const auto &values = line.Stations[0].DecayValues;
    ASSERT_EQ(values.size(), 4u);
    // Each misfit loses its sign and its fraction before the mean is taken, so -3.7, 2.2 and 5.9
    // count as 3, 2 and 5. The other two thirds have no used channel and stay null.
    EXPECT_NEAR(values[0], 10.0f / 3.0f, 1e-5); // (3 + 2 + 5) / 3
    EXPECT_EQ(values[1], -99999.0f);
    EXPECT_EQ(values[2], -99999.0f);
    EXPECT_NEAR(values[3], 1.4667f, 1e-4); // |(-3.7 + 2.2 + 5.9) / 3|
    // The channels are the same as the first station's, so the zero inversion time alone makes all
    // four values null.
    EXPECT_EQ(line.Stations[1].DecayValues, std::vector<float>(4, -99999.0f));
    ASSERT_EQ(line.Stations[0].Channels.size(), 30u);
    EXPECT_EQ(line.Stations[0].Channels[0].Observed, 2.0f);
    EXPECT_EQ(line.Stations[0].Channels[0].Use, 1.0f);
    // The line keeps its own channel times (its first station's); a station with another channel
    // count keeps its own and marks the line as mixed.
    ASSERT_EQ(line.ChannelTimes.size(), 30u);
    EXPECT_EQ(line.ChannelTimes[9].Time, 1e-4f);
    EXPECT_EQ(line.ChannelTimes[9].Width, 1e-5f);
    EXPECT_TRUE(line.MixedChannelCounts);
    EXPECT_EQ(line.Stations[2].Channels.size(), 20u);
}

TEST(InversionDatabaseLoad, ShortBlobsRepeatTheLastValuesAndEmptyOnesGiveNulls)
{
    InversionFixture db;
    db.Create();
    StationRecord s;
    s.ID = 1;
    Blob layers = EncodeRecords(std::vector<FloatRecord>{LayerRecord(0, 10, 50), LayerRecord(10, 20, 5)});
    // A record is eight floats, 32 bytes. The cut leaves depth, thickness and resistivity of the
    // second one; its other five values are taken from the record before it.
    layers.resize(32 + 12); // the second record ends after its resistivity
    s.LayerBlob = layers;
    // The count asks for three layers while the blob holds less than two, so the third layer
    // repeats the completed second one.
    s.NumLayers = 3;
    s.ChannelBlob = Blob{};
    s.MaxChannels = 3;
    db.AddStation(s);
    s.ID = 2;
    s.Station = 10;
    s.NumLayers = 0;
    db.AddStation(s);
    const LineRows line = LoadLine(db);
    ASSERT_EQ(line.Stations.size(), 2u);
    const auto &layersRead = line.Stations[0].Layers;
    ASSERT_EQ(layersRead.size(), 3u);
    EXPECT_EQ(layersRead[1].Record.ToRecord(), (FloatRecord{10, 20, 5, 1, 1, 1000, 1, 1}));
    EXPECT_EQ(layersRead[2].Record.ToRecord(), layersRead[1].Record.ToRecord());
    // The top follows from the thicknesses above, 100 - 10 - 20 = 70, and not from the repeated
    // record, whose depth is still 10.
    EXPECT_EQ(layersRead[2].TopRL, 100.0f - 10 - 20);
    for (const ChannelRow &channel : line.Stations[0].Channels)
        EXPECT_EQ(channel.Time, -99999.0f);
    // The blob still holds bytes, but the layer count of 0 decides.
    EXPECT_TRUE(line.Stations[1].Layers.empty());
}

TEST(InversionDatabaseLoad, RunsJoinControlAndModelNames)
{
    InversionFixture db;
    db.Create();
    db.AddControl(2, "Smooth", 1);
    db.AddControl(1, "Blocky", 1);
    Blob short1 = EncodeRecords(std::vector<FloatRecord>{LayerRecord(0, 15, 80)});
    db.AddModel(1, "Halfspace 100", 2, short1); // two layers, one record: the second stays null
    db.AddModel(3, "Three layers", 0, {});
    StationRecord s;
    // Each entry is a station ID, its control and its model. Stations 2 and 3 share one pair and
    // give one run, so five stations lead to three runs.
    for (auto [id, control, model] : {std::tuple{1, 1, 1}, {2, 2, 1}, {3, 2, 1}, {4, 1, 3}, {5, 9, 1}}) {
        s.ID = id;
        s.ControlID = control;
        s.ModelID = model;
        db.AddStation(s);
    }
    db.Close();

    AEMDB aem(db.Path());
    ModelControl control;
    // A run left from an earlier load; it must be gone afterwards, because loading replaces the
    // list.
    control.Runs.emplace_back(7, 7, "old", "old");
    ASSERT_TRUE(aem.LoadRuns(&control));
    ASSERT_EQ(control.Controls.size(), 2u);
    EXPECT_EQ(control.Controls[0].Name, "Blocky"); // in ID order
    EXPECT_EQ(control.Controls[1].Smoothness, 0.5f);
    ASSERT_EQ(control.Models.size(), 2u);
    ASSERT_EQ(control.Models[0].Layers.size(), 2u);
    EXPECT_EQ(control.Models[0].Layers[0].ToRecord(), LayerRecord(0, 15, 80));
    // Unlike a station's layers, a starting model's missing layer is not filled with the one
    // before it.
    EXPECT_EQ(control.Models[0].Layers[1].ToRecord(), NullRecord());
    // One run per control and model pair that has stations and names (control 9 has none).
    std::vector<std::string> labels;
    for (const ModelRun &run : control.Runs)
        labels.push_back(run.Label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Blocky; Halfspace 100", "Blocky; Three layers",
                                                "Smooth; Halfspace 100"}));
}

// Without a line name no station can match, so the stored one is not read. The load still returns
// true: an empty line is a result and not a failure.
TEST(InversionDatabaseLoad, ALineTableWithoutRowsLoadsNothingUnderNoLine)
{
    InversionFixture db;
    db.Create("");
    StationRecord s;
    db.AddStation(s);
    db.Close();
    AEMDB aem(db.Path());
    LineRows line;
    EXPECT_TRUE(aem.LoadLineRows(line));
    EXPECT_TRUE(line.Stations.empty());
    EXPECT_EQ(aem.GetLineName(), "NOLINE");
}
