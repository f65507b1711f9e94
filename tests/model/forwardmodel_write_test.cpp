// The forward-model writers on a line read through the write sequence: every station of the line by
// its full row ID, whatever the display's sample interval, and nothing else.

#include "model/aeminterpdata.h"
#include "model/forwardmodel.h"
#include "model/interpline.h"
#include "model/linewrite.h"
#include "model/modelsection.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

namespace {

SectionReadOptions EveryFifth()
{
    SectionReadOptions options;
    options.SampleInterval = 5;
    return options;
}

std::vector<FloatRecord> DecodeRecords(std::span<const std::uint8_t> blob)
{
    BlobRecordReader reader(blob);
    std::vector<FloatRecord> records;
    while (reader.Next() > 0)
        records.push_back(reader.Record());
    return records;
}

// The LayerDefs of each row of the station table by row ID.
std::map<std::int64_t, std::vector<FloatRecord>> Layers(const std::string &path)
{
    std::map<std::int64_t, std::vector<FloatRecord>> layers;
    const TableDump dump = DumpFile(path);
    for (const auto &row : dump.at("Station Inversions"))
        layers[*AsInteger(row[0])] = DecodeRecords(AsBytes(row[11]));
    return layers;
}

std::vector<float> Column(const std::vector<FloatRecord> &records, size_t value)
{
    std::vector<float> column;
    for (const FloatRecord &r : records)
        column.push_back(r[value]);
    return column;
}

} // namespace

TEST(ForwardModelWrites, LayerChangesReachEveryStationByItsFullRowID)
{
    ScriptedInteraction ui;
    InversionFixture db;
    db.Create();
    StationRecord s;
    s.Layers = {LayerRecord(0, 10, 50), LayerRecord(10, 20, 60), LayerRecord(30, -1, 70)};
    // Forty stations whose row IDs pass 65535; row 7 (65543 cut to 16 bits) is another run's.
    for (int i = 0; i < 40; ++i) {
        s.ID = 65520 + i;
        s.Station = 1000 + 10 * i;
        db.AddStation(s);
    }
    s.ID = 7;
    s.ControlID = 2;
    s.Station = 1100;
    db.AddStation(s);
    // A station of one layer where the changes reach layer 2.
    s.ID = 65600;
    s.ControlID = 1;
    s.Station = 1400;
    s.Layers = {LayerRecord(0, -1, 80)};
    db.AddStation(s);
    db.Close();
    const auto before = Layers(db.Path());

    AEMDataSet set(false);
    set.FilePath = db.Path();
    std::vector<std::string> tooFew;
    size_t stations = 0;
    const LineWriteResult result = WriteThroughLine(set, false, EveryFifth(), [&](AEMDB &aem) {
        const ModelSection &section = *set.Section();
        stations = section.Stations.size();
        LayerChanges changes;
        for (const modelStation &st : section.Stations)
            changes[{st.Station, 2}] = st.Station;
        return WriteLayerChanges(aem, section, changes, 1, "Seed", tooFew);
    });
    EXPECT_EQ(stations, 41u); // not the eight of the display's interval
    ASSERT_TRUE(result.Changed()) << result.Reason;
    EXPECT_EQ(result.Count.Rows, 40);
    EXPECT_EQ(tooFew, (std::vector<std::string>{"station 1400 has 1 layers, not 2"}));

    const auto after = Layers(db.Path());
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const auto &layers = after.at(65520 + i);
        EXPECT_EQ(Column(layers, 2), (std::vector<float>{50, float(1000 + 10 * i), 70}));
        EXPECT_EQ(Column(layers, 0), Column(before.at(65520 + i), 0));
        EXPECT_EQ(Column(layers, 5), Column(before.at(65520 + i), 5));
    }
    EXPECT_EQ(after.at(7), before.at(7));
    EXPECT_EQ(after.at(65600), before.at(65600));
}

TEST(ForwardModelWrites, HeliZAndSyntheticModelsOnEveryStation)
{
    ScriptedInteraction ui;
    InversionFixture db;
    db.Create();
    StationRecord s;
    s.Layers = {LayerRecord(0, 10, 50), LayerRecord(10, -1, 60)};
    const FloatRecord tx{1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 500; ++i) {
        s.ID = 1 + i;
        s.Station = 100 + i;
        // Every seventh station's transmitter record is short: its missing floats become -99999.
        s.TxStationConfig =
            i % 7 == 0 ? StoreValue(Blob{0, 0, 128, 63}) : EncodeRecords(std::vector<FloatRecord>{tx});
        db.AddStation(s);
    }
    db.Close();

    AEMDataSet set(false);
    set.FilePath = db.Path();
    LineWriteResult result =
        WriteThroughLine(set, false, EveryFifth(), [](AEMDB &aem) { return WriteConstantHeliZ(aem, 30); });
    EXPECT_EQ(result.Count.Rows, 1000);
    const auto rows = DumpFile(db.Path()).at("Station Inversions");
    ASSERT_EQ(rows.size(), 500u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][7], StoreValue(30.0)) << i;
        const FloatRecord expected = i % 7 == 0
                                         ? FloatRecord{1, -99999, 30, -99999, -99999, -99999, -99999, -99999}
                                         : FloatRecord{1, 2, 30, 4, 5, 6, 7, 8};
        EXPECT_EQ(DecodeRecords(AsBytes(rows[i][15])), std::vector<FloatRecord>{expected}) << i;
    }

    // A three-layer seed shaped where surfaces A and B lie deeper one after the other: station 100;
    // B is missing at 101 and crosses A at 102, so they keep the seed, as every other station does.
    Model seed(1, "Seed", 3);
    seed.Layers = {LayDef::FromRecord(LayerRecord(0, 10, 100)), LayDef::FromRecord(LayerRecord(10, 10, 200)),
                   LayDef::FromRecord(LayerRecord(20, -99999, 300))};
    InterpLine a, b;
    for (auto [station, depthA, depthB] :
         {std::tuple{100, 20.7f, 55.2f}, {101, 20.0f, NullValue}, {102, 40.0f, 30.0f}}) {
        a.AddNode("L1010", station, NullValue, 0, 0, 0, 0, 1, 0, NullValue, depthA, 1, 0);
        if (depthB != NullValue)
            b.AddNode("L1010", station, NullValue, 0, 0, 0, 0, 1, 0, NullValue, depthB, 1, 0);
    }
    int kept = 0;
    result = WriteThroughLine(set, false, EveryFifth(), [&](AEMDB &aem) {
        return WriteSyntheticModels(aem, *set.Section(), seed, {&a, &b, nullptr, nullptr, nullptr}, kept);
    });
    EXPECT_EQ(result.Count.Rows, 500);
    EXPECT_EQ(kept, 499);
    const auto layers = Layers(db.Path());
    EXPECT_EQ(Column(layers.at(1), 0), (std::vector<float>{0, 20, 55}));
    EXPECT_EQ(Column(layers.at(1), 1), (std::vector<float>{20, 35, -99999}));
    EXPECT_EQ(Column(layers.at(1), 2), (std::vector<float>{100, 200, 300}));
    for (std::int64_t id : {2, 3, 500})
        EXPECT_EQ(Column(layers.at(id), 0), (std::vector<float>{0, 10, 20})) << id;
}
