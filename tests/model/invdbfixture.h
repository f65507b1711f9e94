#pragma once
// Inversion databases built by the tests: the tables and columns the inversion set-up uses, in an
// SQLite file in a temporary folder, with BLOBs packed by the codec.

#include "model/blobcodec.h"
#include "model/inversionstore.h"
#include "model/sqlitestore.h"
#include "tests/model/invdbschema.h"

#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

struct StationRecord {
    std::int64_t ID = 1;
    std::string Line = "L1010";
    std::int64_t ModelID = 1, ControlID = 1;
    double Station = 0, East = 0, North = 0, HeliZ = 30, DTM = 100, TotalTime = 1;
    std::vector<FloatRecord> Layers; // NumLayers = Layers.size() unless NumLayers is set
    std::int64_t NumLayers = -1;
    std::vector<FloatRecord> Channels; // MaxChannels likewise
    std::int64_t MaxChannels = -1;
    StoreValue LayerBlob, ChannelBlob; // used instead of the records when set
    StoreValue TxStationConfig = EncodeRecords(std::vector<FloatRecord>{NullRecord()});
    std::int64_t NumIterations = 5;
};

// A read-only view of another store: every read passes through and every write is refused. Tests
// derive from it to change what one read gives.
class StoreView : public InversionStore {
public:
    explicit StoreView(InversionStore &inner) : inner_(inner) {}
    const std::string &Path() const override { return inner_.Path(); }
    bool ReadOnly() const override { return true; }
    const std::string &LastError() const override { return inner_.LastError(); }
    std::vector<std::string> Tables() override { return inner_.Tables(); }
    std::vector<ColumnInfo> Columns(const std::string &t) override { return inner_.Columns(t); }
    std::vector<IndexInfo> Indexes(const std::string &t) override { return inner_.Indexes(t); }
    std::int64_t RowCount(const std::string &t) override { return inner_.RowCount(t); }
    bool Select(const StoreQuery &q, const RowHandler &h) override { return inner_.Select(q, h); }
    bool BeginWrite() override { return false; }
    bool CommitWrite() override { return false; }
    void RollbackWrite() override {}
    std::int64_t Update(const std::string &, const std::vector<StoreAssignment> &,
                        const std::vector<StoreCondition> &) override
    {
        return -1;
    }
    bool Insert(const std::string &, const std::vector<StoreAssignment> &) override { return false; }
    std::int64_t InsertNew(const std::string &, const std::vector<std::string> &, const StoreQuery &,
                           const std::vector<StoreValue> &) override
    {
        return -1;
    }

protected:
    InversionStore &inner_;
};

class InversionFixture {
public:
    InversionFixture() : path_(dir_.filePath(QStringLiteral("L1010.mdb")).toStdString()) {}
    // The database at a path of the test's choosing (a line of a project folder).
    explicit InversionFixture(std::string path) : path_(std::move(path)) {}

    // The empty tables of an inversion database (and one SurveyLine row unless lineName is empty),
    // leaving out the tables named in `without`.
    void Create(const std::string &lineName = "L1010", const std::vector<std::string> &without = {})
    {
        std::string error;
        store_ = SqliteStore::Create(path_, error);
        ASSERT_TRUE(store_) << error;
        for (const SchemaTable &table : InversionSchema()) {
            if (std::find(without.begin(), without.end(), table.Name) == without.end()) {
                ASSERT_TRUE(store_->CreateTable(table.Name, table.Columns, table.Key)) << store_->LastError();
            }
        }
        if (!lineName.empty() &&
            std::find(without.begin(), without.end(), "Location Lookup Table") == without.end())
            Insert("Location Lookup Table", {{"SurveyLine", lineName}});
    }

    void Insert(const std::string &table, const std::vector<StoreAssignment> &values)
    {
        ASSERT_TRUE(store_->Insert(table, values)) << store_->LastError();
    }

    void AddStation(const StationRecord &s)
    {
        const std::int64_t layers = s.NumLayers >= 0 ? s.NumLayers : std::int64_t(s.Layers.size());
        const std::int64_t channels = s.MaxChannels >= 0 ? s.MaxChannels : std::int64_t(s.Channels.size());
        Insert("Station Inversions",
               {{"ID", s.ID},
                {"Line", s.Line},
                {"InitialModelID", s.ModelID},
                {"ControlID", s.ControlID},
                {"Station", s.Station},
                {"East", s.East},
                {"North", s.North},
                {"HeliZ", s.HeliZ},
                {"DTM", s.DTM},
                {"TotalTime", s.TotalTime},
                {"NumLayers", layers},
                {"LayerDefs", IsNull(s.LayerBlob) ? StoreValue(EncodeRecords(s.Layers)) : s.LayerBlob},
                {"MaxChannels", channels},
                {"NumChannels", channels},
                {"Channels", IsNull(s.ChannelBlob) ? StoreValue(EncodeRecords(s.Channels)) : s.ChannelBlob},
                {"TxStationConfig", s.TxStationConfig},
                {"NumIterations", s.NumIterations}});
    }

    void AddControl(std::int64_t id, const std::string &name, std::int64_t modelID)
    {
        Insert("Inversion Control", {{"ID", id},
                                     {"Name", name},
                                     {"ModelID", modelID},
                                     {"Iterations", std::int64_t(10)},
                                     {"Smoothness", 0.5},
                                     {"NumberTx", std::int64_t(1)},
                                     {"NumberRx", std::int64_t(1)},
                                     {"NumberTxRxPairs", std::int64_t(1)},
                                     {"TxRxPairs", std::string("1,1")}});
    }

    void AddModel(std::int64_t id, const std::string &name, std::int64_t numLayers, Blob layers)
    {
        Insert("Initial Inversion Models",
               {{"ID", id}, {"Name", name}, {"NumLayers", numLayers}, {"LayerDefs", layers}});
    }

    // Closes the file so that the code under test opens it afresh.
    void Close() { store_.reset(); }
    const std::string &Path() const { return path_; }
    std::string Folder() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
    std::string path_;
    std::unique_ptr<SqliteStore> store_;
};

// Every row of every table, for comparing a database before and after a command.
using TableDump = std::map<std::string, std::vector<std::vector<StoreValue>>>;

inline TableDump DumpAll(InversionStore &store)
{
    TableDump dump;
    for (const std::string &table : store.Tables()) {
        StoreQuery query{table, {}, {}, {}};
        for (const ColumnInfo &column : store.Columns(table))
            query.Columns.push_back(column.Name);
        auto &rows = dump[table];
        EXPECT_TRUE(store.Select(query, [&](std::span<const StoreValue> row) {
            rows.emplace_back(row.begin(), row.end());
            return true;
        })) << store.LastError();
    }
    return dump;
}

// Compares two dumps and names the first cell that differs, without printing whole tables.
inline ::testing::AssertionResult SameTables(const TableDump &a, const TableDump &b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " tables against " << b.size();
    for (const auto &[table, rows] : a) {
        const auto other = b.find(table);
        if (other == b.end())
            return ::testing::AssertionFailure() << "no table " << table;
        if (rows.size() != other->second.size())
            return ::testing::AssertionFailure()
                   << table << ": " << rows.size() << " rows against " << other->second.size();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                if (c >= other->second[r].size() || rows[r][c] != other->second[r][c])
                    return ::testing::AssertionFailure()
                           << table << " row " << r << " column " << c << ": \"" << AsText(rows[r][c])
                           << "\" (type " << rows[r][c].index() << ") against \""
                           << (c < other->second[r].size() ? AsText(other->second[r][c]) : std::string("?"))
                           << "\"";
    }
    return ::testing::AssertionSuccess();
}

inline TableDump DumpFile(const std::string &path)
{
    std::string error;
    auto store = OpenInversionStore(path, error);
    EXPECT_TRUE(store) << error;
    return store ? DumpAll(*store) : TableDump{};
}

// A layer record: depth to top, thickness, resistivity, 1, minimum, maximum, both vary flags 1.
inline FloatRecord LayerRecord(float depth, float thickness, float resistivity)
{
    return {depth, thickness, resistivity, 1.0f, 1.0f, 1000.0f, 1.0f, 1.0f};
}

// A channel record: time, width, use, weight, observed, model, percent difference, weighted.
inline FloatRecord ChannelRecord(float time, float percentDiff, float use = 1.0f)
{
    return {time, time / 10, use, 1.0f, 2.0f, 2.1f, percentDiff, percentDiff};
}

// Three stations of run (control 1, model 1) with row IDs 7, 70000 and 70001 at stations 100, 110
// and 120, two layers each; the middle one inverted (4 iterations), the others not yet.
inline void AddStationsAcross16Bits(InversionFixture &db, const std::string &line = "L1010")
{
    StationRecord s;
    s.Line = line;
    s.Layers = {LayerRecord(0, 10, 50), LayerRecord(10, -1, 500)};
    for (auto [id, station, iterations] : {std::tuple{7, 100.0, 0}, {70000, 110.0, 4}, {70001, 120.0, 0}}) {
        s.ID = id;
        s.Station = station;
        s.NumIterations = iterations;
        db.AddStation(s);
    }
}
