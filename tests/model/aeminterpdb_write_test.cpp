/*
 * Checks what AEMDB writes to an inversion database, mostly by dumping the tables before and after
 * a command and comparing the dumps, so that a change in the wrong table or row shows up too. A
 * write reports a status with a row count, which keeps "ran but changed nothing" apart from
 * refused, failed and read-only. Writes made under a WriteCommand stand or fall together and last
 * only once Commit succeeds. ScriptedInteraction answers the questions a write may ask and records
 * the messages shown.
 */
#include "model/aeminterpdb.h"
#include "model/writablecopy.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A line of three stations (row IDs 7, 70000, 70001), two readings in four, and a control and a
// model of ID 1.
void MakeLine(InversionFixture &db)
{
    db.Create();
    AddStationsAcross16Bits(db);
    // The readings lie at plot points 101 to 104. The number added to 100 is the reading ID, so a
    // queued station tells which reading it came from.
    for (int id = 1; id <= 4; ++id)
        db.Insert(
            "Readings Data Table",
            {{"ReadingID", std::int64_t(id)}, {"TxLine", std::string("L1010")}, {"PlotPoint", 100.0 + id}});
    db.AddControl(1, "Blocky", 1);
    db.AddModel(1, "Seed", 1, EncodeRecords(std::vector<FloatRecord>{LayerRecord(0, 10, 100)}));
    // The file has to be closed before the tests dump it or open it through AEMDB.
    db.Close();
}

// The rows of one table that differ between two dumps: (before, after) pairs by position.
std::vector<std::pair<std::vector<StoreValue>, std::vector<StoreValue>>>
Changed(const TableDump &before, const TableDump &after, const std::string &table)
{
    std::vector<std::pair<std::vector<StoreValue>, std::vector<StoreValue>>> changed;
    const auto &a = before.at(table), &b = after.at(table);
    // Runs to the end of the longer table and takes an empty row for a missing one, so an added or
    // removed row also counts as a change. Rows are paired by position, so one inserted in the
    // middle would make the later ones differ as well.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const auto x = i < a.size() ? a[i] : std::vector<StoreValue>{};
        const auto y = i < b.size() ? b[i] : std::vector<StoreValue>{};
        if (x != y)
            changed.emplace_back(x, y);
    }
    return changed;
}

// Every table but the named ones is the same in both dumps.
void ExpectOnlyTablesChanged(const TableDump &before, const TableDump &after,
                             const std::vector<std::string> &tables)
{
    for (const auto &[name, rows] : before) {
        // A table named in the list is skipped, not required to differ; the callers check its
        // content themselves.
        if (std::find(tables.begin(), tables.end(), name) == tables.end()) {
            EXPECT_EQ(rows, after.at(name)) << name << " changed";
        }
    }
}

} // namespace

TEST(InversionDatabaseWrite, StationModelUpdateReachesTheRowAbove65535Only)
{
    InversionFixture db;
    MakeLine(db);
    const TableDump before = DumpFile(db.Path());
    {
        // The block closes the database before the second dump is taken, so the dump sees the
        // finished file.
        AEMDB aem(db.Path());
        LineRows line;
        ASSERT_TRUE(aem.LoadLineRows(line));
        ASSERT_EQ(line.Stations[1].RowID, 70000);
        // The model takes its layers from the loaded station, so only the resistivity changed
        // below differs from what is stored.
        Model model(1, "Edited", line.Stations[1]);
        model.Layers[0].Resistivity = 77;
        // The row ID selects the station to change. The model's own ID, 1, plays no part in
        // finding the row.
        const WriteCount count = aem.UpdateStationModel(&model, line.Stations[1].RowID);
        EXPECT_TRUE(count.Ran());
        EXPECT_EQ(count.Rows, 1);
    }
    const TableDump after = DumpFile(db.Path());
    ExpectOnlyTablesChanged(before, after, {"Station Inversions"});
    const auto changed = Changed(before, after, "Station Inversions");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].second[0], StoreValue(std::int64_t(70000)));
    // Column 11 is the layer blob: 64 bytes are two records of 32. The resistivity is the third
    // float of a record, so it starts 8 bytes in.
    const auto layers = AsBytes(changed[0].second[11]);
    ASSERT_EQ(layers.size(), 64u);
    EXPECT_EQ(ReadFloatLE(layers.data() + 8), 77.0f);
    // 70000 mod 65536 = 4464: no such row, and row 7 is untouched (checked above).
}

TEST(InversionDatabaseWrite, InitialModelsAndControlsAreUpdatedOrAdded)
{
    InversionFixture db;
    MakeLine(db);
    const TableDump before = DumpFile(db.Path());
    AEMDB aem(db.Path());

    // The flag passed when saving chooses the statement: true updates the row with the model's ID,
    // false adds a new row.
    Model seed(1, "Seed two", 2);
    seed.Layers[0] = LayDef::FromRecord(LayerRecord(0, 12, 40));
    EXPECT_TRUE(aem.SaveInitialModel(&seed, true));
    Model added(5, "New", 1);
    EXPECT_TRUE(aem.SaveInitialModel(&added, false));
    // A negative ID is turned down before anything is run, so the status is Refused. For ID 9
    // below the update does run but finds no row, and the caller gets false in both cases.
    Model refused(-1, "Never", 1);
    EXPECT_FALSE(aem.SaveInitialModel(&refused, false));
    EXPECT_EQ(aem.LastWriteStatus(), WriteStatus::Refused);
    Model missing(9, "No such row", 1);
    EXPECT_FALSE(aem.SaveInitialModel(&missing, true)); // ran, but changed no row

    const InvControl smooth(1, "Smooth", 5, 20, 0.25f);
    EXPECT_TRUE(aem.SaveInversionControl(&smooth, true));
    const InvControl second(2, "Second", 1, 8, 1.5f);
    EXPECT_TRUE(aem.SaveInversionControl(&second, false));

    const TableDump after = DumpFile(db.Path());
    ExpectOnlyTablesChanged(before, after, {"Initial Inversion Models", "Inversion Control"});
    const auto &models = after.at("Initial Inversion Models");
    // Model 1 was changed in place and model 5 added; the attempts with -1 and 9 left no row
    // behind.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0][1], StoreValue(std::string("Seed two")));
    EXPECT_EQ(models[0][2], StoreValue(std::int64_t(2)));
    // The stored model had one layer and the new one has two, so the blob has grown to 2 x 32
    // bytes, although only the first layer was filled in.
    EXPECT_EQ(AsBytes(models[0][3]).size(), 64u);
    EXPECT_EQ(models[1][0], StoreValue(std::int64_t(5)));
    const auto &controls = after.at("Inversion Control");
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0][1], StoreValue(std::string("Smooth")));
    // The value was given as a float and is stored as a double. 0.25 has an exact form in both, so
    // the comparison needs no tolerance, and the same goes for 1.5 below.
    EXPECT_EQ(controls[0][4], StoreValue(0.25));
    EXPECT_EQ(controls[1], (std::vector<StoreValue>{std::int64_t(2), std::string("Second"), std::int64_t(1),
                                                    std::int64_t(8), 1.5, std::int64_t(1), std::int64_t(1),
                                                    std::int64_t(1), std::string("1,1")}));

    // The next load shows them.
    ModelControl control;
    // Read through the same AEMDB that made the changes, so no stale values may be held back from
    // before the writes.
    ASSERT_TRUE(aem.LoadRuns(&control));
    ASSERT_EQ(control.Controls.size(), 2u);
    EXPECT_EQ(control.Controls[1].Name, "Second");
    EXPECT_EQ(control.Models[0].Layers[0].ToRecord(), LayerRecord(0, 12, 40));
}

TEST(InversionDatabaseWrite, ConstantHeightsAndTheTransmitterHeight)
{
    InversionFixture db;
    db.Create();
    StationRecord s;
    // The eight values all differ, so an update that hit the wrong position would be seen. The
    // height is the third one.
    const FloatRecord tx{1, 2, 3, 4, 5, 6, 7, 8}, second{9, 10, 11, 12, 13, 14, 15, 16};
    const StoreValue configs[] = {EncodeRecords(std::vector<FloatRecord>{tx}),
                                  EncodeRecords(std::vector<FloatRecord>{tx, second}), // two transmitters
                                  std::monostate()};
    for (int i = 0; i < 3; ++i) {
        s.ID = i + 1;
        s.TxStationConfig = configs[i];
        db.AddStation(s);
    }
    db.Close();
    const TableDump before = DumpFile(db.Path());
    {
        AEMDB aem(db.Path());
        EXPECT_EQ(aem.SetAllDTM(250.5).Rows, 3);
        EXPECT_EQ(aem.SetAllHeliZ(35).Rows, 3);
        // The count includes the row whose configuration is null, because that row is given a new
        // record.
        const WriteCount updated = aem.UpdateTxStationConfig(35);
        EXPECT_TRUE(updated.Ran());
        EXPECT_EQ(updated.Rows, 3);
    }
    const TableDump after = DumpFile(db.Path());
    ExpectOnlyTablesChanged(before, after, {"Station Inversions"});
    const auto &rows = after.at("Station Inversions");
    for (const auto &row : rows) {
        EXPECT_EQ(row[8], StoreValue(250.5)); // DTM
        EXPECT_EQ(row[7], StoreValue(35.0));  // HeliZ
    }
    EXPECT_EQ(rows[0][15], StoreValue(EncodeRecords(std::vector<FloatRecord>{{1, 2, 35, 4, 5, 6, 7, 8}})));
    // Only the first transmitter's height changes; the second record is written back as it was.
    EXPECT_EQ(rows[1][15],
              StoreValue(EncodeRecords(std::vector<FloatRecord>{{1, 2, 35, 4, 5, 6, 7, 8}, second})));
    // A row without a configuration gets one record with the height in place and -99999 in the
    // other seven values.
    EXPECT_EQ(rows[2][15], StoreValue(EncodeRecords(std::vector<FloatRecord>{
                               {-99999, -99999, 35, -99999, -99999, -99999, -99999, -99999}})));
}

TEST(InversionDatabaseWrite, QueuesAddOnlyStationsNotQueuedYet)
{
    InversionFixture db;
    MakeLine(db);
    const TableDump before = DumpFile(db.Path());
    {
        AEMDB aem(db.Path());
        // The last argument is the interval: with 2, the readings whose ID is a multiple of 2 are
        // taken, giving stations 102 and 104.
        const WriteCount first = aem.QueueStationsFromReadings(1, 1, 2);
        EXPECT_TRUE(first.Ran());
        EXPECT_EQ(first.Rows, 2); // readings 2 and 4
        // The same stations are queued already, so nothing is added. Ran() stays true, which lets
        // a caller tell this from a command that was turned down.
        const WriteCount again = aem.QueueStationsFromReadings(1, 1, 2);
        EXPECT_TRUE(again.Ran());
        EXPECT_EQ(again.Rows, 0);
        // An interval of 0 is refused here, whereas for loading a line it means every row.
        EXPECT_EQ(aem.QueueStationsFromReadings(1, 1, 0).Status, WriteStatus::Refused);
        EXPECT_EQ(aem.QueueStationsFromReadings(-1, 1, 1).Status, WriteStatus::Refused);
        EXPECT_EQ(aem.QueueUninvertedStations().Rows, 2); // stations 100 and 120
        EXPECT_EQ(aem.QueueUninvertedStations().Rows, 0);
    }
    const TableDump after = DumpFile(db.Path());
    ExpectOnlyTablesChanged(before, after, {"Process Control Table"});
    const auto &queue = after.at("Process Control Table");
    // The rows stand in the order they were queued, first the two from the readings and then the
    // two stations. A repeated call would have left doubles in this list.
    const std::vector<std::vector<StoreValue>> expected = {
        {std::string("L1010"), 102.0, std::int64_t(1), std::int64_t(1)},
        {std::string("L1010"), 104.0, std::int64_t(1), std::int64_t(1)},
        {std::string("L1010"), 100.0, std::int64_t(1), std::int64_t(1)},
        {std::string("L1010"), 120.0, std::int64_t(1), std::int64_t(1)}};
    EXPECT_EQ(queue, expected);
}

TEST(InversionDatabaseWrite, AFailedCommandLeavesNothingBehindAndSaysSo)
{
    InversionFixture db;
    MakeLine(db);
    const TableDump before = DumpFile(db.Path());
    ScriptedInteraction ui;
    {
        AEMDB aem(db.Path());
        // From here on the writes belong to one command, so what each of them reports is
        // provisional until Commit.
        AEMDB::WriteCommand command(aem);
        // The write succeeds and counts its three rows, yet the failure that follows takes it back
        // together with the rest.
        EXPECT_EQ(aem.SetAllDTM(1).Rows, 3);
        Model duplicate(1, "Seed again", 1); // ID 1 exists: the insert fails
        EXPECT_FALSE(aem.SaveInitialModel(&duplicate, false));
        EXPECT_EQ(aem.LastWriteStatus(), WriteStatus::Failed);
        EXPECT_EQ(aem.SetAllHeliZ(2).Status, WriteStatus::Failed); // the command is lost already
        // The command cannot be completed after a failed write. The dump taken after the block
        // shows that the earlier DTM change is gone too.
        EXPECT_FALSE(command.Commit());
    }
    EXPECT_TRUE(SameTables(DumpFile(db.Path()), before));
    ASSERT_EQ(ui.Texts("error").size(), 1u); // said once for the whole command
    EXPECT_NE(ui.Texts("error")[0].find("Nothing was written"), std::string::npos);

    // A table the command needs is missing: a clear message, and the caller is not told "0 queued".
    InversionFixture bare;
    // The second argument names the tables to leave out, so this database has no readings to queue
    // from.
    bare.Create("L1010", {"Readings Data Table"});
    bare.Close();
    const TableDump bareBefore = DumpFile(bare.Path());
    // Empties the log, so that the count of one error below belongs to the second database alone.
    ui.Clear();
    {
        AEMDB aem(bare.Path());
        const WriteCount count = aem.QueueStationsFromReadings(1, 1, 1);
        EXPECT_EQ(count.Status, WriteStatus::Failed);
        EXPECT_FALSE(count.Ran());
    }
    EXPECT_TRUE(SameTables(DumpFile(bare.Path()), bareBefore));
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("Readings Data Table"), std::string::npos);
}

TEST(InversionDatabaseWrite, ReadOnlyDatabasesOfferAWritableCopyAndNeverClaimAWrite)
{
    InversionFixture db;
    MakeLine(db);
    // The raw bytes are kept, and not a dump, so that any change to the source file would show,
    // even one that leaves the tables equal.
    const std::string original = ReadBytes(db.Path());
    const std::string copyPath = WritableCopyPath(db.Path());
    // Opens the source through a store that allows no writing, as the third argument asks. Each
    // AEMDB takes over its own store, so a new one is opened every time.
    auto readOnly = [&] {
        std::string error;
        auto store = SqliteStore::Open(db.Path(), error, true);
        EXPECT_TRUE(store) << error;
        return store;
    };
    {
        ScriptedInteraction ui;
        // One question is scripted for two writes: after the answer No the second write fails
        // without asking again. Each write still reports its own error, because no command groups
        // them.
        ui.ExpectQuestion("Make a writable copy", Answer::No);
        AEMDB aem(db.Path(), readOnly());
        const WriteCount count = aem.SetAllDTM(5);
        EXPECT_EQ(count.Status, WriteStatus::ReadOnly);
        EXPECT_FALSE(count.Ran());
        EXPECT_EQ(aem.UpdateTxStationConfig(5).Status, WriteStatus::ReadOnly); // not asked again
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_EQ(ui.Texts("error").size(), 2u);
        EXPECT_NE(ui.Texts("error")[0].find("Nothing was written"), std::string::npos);
        // Declining must leave no copy behind, since a later load would open it in place of the
        // source.
        EXPECT_FALSE(std::filesystem::exists(copyPath));
    }
    {
        ScriptedInteraction ui;
        // The copy's name is the source's full name with .sqlite added, so the .mdb ending is
        // kept.
        ui.ExpectQuestion("Make a writable copy \"L1010.mdb.sqlite\"", Answer::Yes);
        AEMDB aem(db.Path(), readOnly());
        AEMDB::WriteCommand command(aem);
        // This first write brings up the question, and after Yes it goes to the copy. The second
        // write follows it there without another question.
        EXPECT_EQ(aem.SetAllDTM(5).Rows, 3);
        EXPECT_EQ(aem.SetAllHeliZ(6).Rows, 3);
        EXPECT_TRUE(command.Commit());
        EXPECT_EQ(aem.StorePath(), copyPath);
        EXPECT_TRUE(ui.Texts("error").empty());
    }
    EXPECT_EQ(ReadBytes(db.Path()), original); // the source is never modified
    // A new load reads the copy, with its edits.
    {
        // The path given is still the source's. AEMDB finds the copy next to it and opens that
        // one.
        AEMDB aem(db.Path());
        EXPECT_EQ(aem.StorePath(), copyPath);
        LineRows line;
        ASSERT_TRUE(aem.LoadLineRows(line));
        EXPECT_EQ(line.Stations[0].DTM, 5.0f);
        EXPECT_EQ(line.Stations[0].HeliZ, 6.0f);
    }
    // When the source changes after the copy was made, the user is told.
    std::filesystem::last_write_time(db.Path(),
                                     std::filesystem::last_write_time(db.Path()) + std::chrono::hours(1));
    {
        // Only the source's time was moved, an hour ahead, and not its content, so the warning
        // rests on the file time. The interaction is set up before AEMDB because the message comes
        // while the database is being opened.
        ScriptedInteraction ui;
        AEMDB aem(db.Path());
        ASSERT_EQ(ui.Texts("warning").size(), 1u);
        EXPECT_NE(ui.Texts("warning")[0].find("has changed since its writable copy"), std::string::npos);
        // The warning does not change the choice: the copy stays in use, so the edits in it are
        // not dropped.
        EXPECT_EQ(aem.StorePath(), copyPath);
    }
}
