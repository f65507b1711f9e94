// Loading one line of an inversion database: 5,000 stations of 30 layers and 30 channels from
// SQLite (budget: under 100 ms), and reading an Access table through libmdb. invdb_vs_mdbexport.sh
// runs "bench_invdb --export <file> <table>" beside mdb-export on the same Access table.
// KORVEL_INVDB_STATIONS sets another number of stations (a small run).

#include "model/aeminterpdb.h"
#include "model/mdbstore.h"
#include "model/sqlitestore.h"
#include "model/writablecopy.h"
#include "tests/model/invdbschema.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Times two kinds of read: a line of a generated SQLite database loaded through AEMDB, and whole
// tables of an Access file read through MdbStore. The SQLite database is built from the constants
// below on the first call to Database(), outside the timed loop, and its folder is removed at exit
// unless KORVEL_KEEP is set. With --export, main goes straight to ExportTable, so no benchmark
// runs and no database is built.
constexpr int Layers = 30, Channels = 30;
// atoi gives 0 for text that is not a number, so an unset, zero, negative or unreadable value
// falls back to 5000, while "200" gives 200. The writer and the check in LoadLineFromSqlite both
// use this one number.
const int Stations = [] {
    const char *given = std::getenv("KORVEL_INVDB_STATIONS");
    const int n = given ? std::atoi(given) : 0;
    return n > 0 ? n : 5000;
}();

// A database with the line's run and a second run of the same size, so that the query has to
// choose; made once per process in a temporary folder.
class LineDatabase {
public:
    LineDatabase()
    {
        // The process ID keeps two runs at the same time out of each other's folder, which the
        // destructor deletes whole.
        folder_ = std::filesystem::temp_directory_path() / ("korvel_bench_invdb_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "L1010.mdb.sqlite").string();
        std::string error;
        auto store = SqliteStore::Create(path_, error);
        if (!store) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        store->BeginWrite();
        for (const SchemaTable &table : InversionSchema())
            store->CreateTable(table.Name, table.Columns, table.Key);
        store->Insert("Location Lookup Table", {{"SurveyLine", std::string("L1010")}});
        std::vector<FloatRecord> layers(Layers), channels(Channels);
        // Counts on across both runs so that no ID repeats: with 5,000 stations run 1 takes 1 to
        // 5000 and run 2 takes 5001 to 10000.
        std::int64_t id = 1;
        for (int run = 1; run <= 2; ++run) {
            for (int s = 0; s < Stations; ++s, ++id) {
                // The first value plus the second gives the next record's first, since l*l + 2l +
                // 1 = (l+1)*(l+1): layer 3 has 9 and 7, and layer 4 starts at 16. The third value
                // cycles from 10 to 509 with station and layer, so neighbouring stations differ.
                for (int l = 0; l < Layers; ++l)
                    layers[l] = {
                        float(l * l), float(2 * l + 1), float(10 + (s + l) % 500), 1, 1, 10000, 1, 1};
                for (int c = 0; c < Channels; ++c)
                    channels[c] = {1e-5f * float(c + 1), 1e-6f, 1, 1, float(s), float(s) * 1.01f,
                                   float(c % 7) - 3,     1};
                // Station falls while ID and East rise: with 5,000 stations the first row of a run
                // is at 50000 and the last at 10. Insertion order is therefore the reverse of
                // station order.
                store->Insert("Station Inversions", {{"ID", id},
                                                     {"Line", std::string("L1010")},
                                                     {"InitialModelID", std::int64_t(1)},
                                                     {"ControlID", std::int64_t(run)},
                                                     {"Station", double(Stations - s) * 10.0},
                                                     {"East", 500000.0 + s * 10.0},
                                                     {"North", 7000000.0},
                                                     {"HeliZ", 30.0},
                                                     {"DTM", 300.0 + s % 50},
                                                     {"TotalTime", 1.5},
                                                     {"NumLayers", std::int64_t(Layers)},
                                                     {"LayerDefs", EncodeRecords(layers)},
                                                     {"MaxChannels", std::int64_t(Channels)},
                                                     {"NumChannels", std::int64_t(Channels)},
                                                     {"Channels", EncodeRecords(channels)}});
            }
        }
        IndexStationQuery(*store); // as a writable copy has it
        // Without a complete database there is nothing to measure, so a failed commit ends the
        // process, as a failed create does above.
        if (!store->CommitWrite()) {
            std::fprintf(stderr, "%s\n", store->LastError().c_str());
            std::exit(1);
        }
    }
    ~LineDatabase()
    {
        // The error_code form of remove_all reports a failed delete here instead of throwing, and
        // an exception leaving a destructor would end the program.
        std::error_code ec;
        if (!std::getenv("KORVEL_KEEP"))
            std::filesystem::remove_all(folder_, ec);
        else
            std::fprintf(stderr, "kept %s\n", path_.c_str());
    }
    const std::string &Path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

const LineDatabase &Database()
{
    // Built on the first call only, however often the benchmark function is entered, and destroyed
    // at normal exit. A filter that leaves out LoadLineFromSqlite also saves the time of building
    // it.
    static LineDatabase database;
    return database;
}

void LoadLineFromSqlite(benchmark::State &state)
{
    // Fetched before the loop, so that the building of the database is not timed.
    const std::string &path = Database().Path();
    for (auto _ : state) {
        // Both objects are new in each pass, so nothing they hold from one load can shorten the
        // next.
        AEMDB aem(path);
        LineRows line;
        // The table holds twice this many rows, 10,000 for 5,000 stations, so a load that mixed
        // the two runs fails here instead of giving a time for the wrong work.
        if (!aem.LoadLineRows(line) || line.Stations.size() != std::size_t(Stations)) {
            state.SkipWithError("the line did not load");
            break;
        }
        benchmark::DoNotOptimize(line);
    }
    state.counters["stations"] = Stations;
}
BENCHMARK(LoadLineFromSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening an Access file and reading every column of a table (BLOBs included).
void ReadAccessTable(benchmark::State &state, const std::string &file, const std::string &table)
{
    // Lives outside the loop because the counter after it reports the rows of the last pass; it
    // stays 0 if the file never opens.
    std::int64_t rows = 0;
    for (auto _ : state) {
        std::string error;
        auto store = MdbStore::Open(file, error);
        if (!store) {
            state.SkipWithError(error.c_str());
            break;
        }
        StoreQuery query{table, {}, {}, {}};
        for (const ColumnInfo &column : store->Columns(table))
            query.Columns.push_back(column.Name);
        // Without this reset the counter would grow with the number of passes, which the benchmark
        // library chooses.
        rows = 0;
        store->Select(query, [&](std::span<const StoreValue> row) {
            benchmark::DoNotOptimize(row.data());
            ++rows;
            return true;
        });
    }
    state.counters["rows"] = double(rows);
}

// scripts/bench.sh runs from the project folder, beside which the shared samples lie.
const std::string Realdata =
    std::string(std::getenv("KORVEL_REALDATA") ? std::getenv("KORVEL_REALDATA") : "../shared/realdata") +
    "/mdb/";
BENCHMARK_CAPTURE(ReadAccessTable, null_memo_PROP, Realdata + "null_memo.mdb", "PROP")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadAccessTable, null_memo_MSysObjects, Realdata + "null_memo.mdb", "MSysObjects")
    ->Unit(benchmark::kMicrosecond);

// The table as text on standard output, one row a line (BLOBs in hex), for timing against
// mdb-export, which does the same.
int ExportTable(const std::string &file, const std::string &table)
{
    std::string error;
    auto store = MdbStore::Open(file, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    StoreQuery query{table, {}, {}, {}};
    for (const ColumnInfo &column : store->Columns(table))
        query.Columns.push_back(column.Name);
    // One buffer serves all rows; clearing it for each row avoids building a new string every
    // time.
    std::string line;
    const bool ok = store->Select(query, [&](std::span<const StoreValue> row) {
        line.clear();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i)
                line += ',';
            // A value that yields no bytes is written by AsText instead, so hex appears only for
            // values with at least one byte.
            if (const auto bytes = AsBytes(row[i]); !bytes.empty()) {
                static const char digits[] = "0123456789ABCDEF";
                for (std::uint8_t b : bytes) {
                    // High half first, so the byte 0x3C becomes "3C".
                    line += digits[b >> 4];
                    line += digits[b & 15];
                }
            } else {
                line += AsText(row[i]);
            }
        }
        line += '\n';
        // Written by length, so a zero byte inside a text value does not cut the row short.
        std::fwrite(line.data(), 1, line.size(), stdout);
        return true;
    });
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Tested before benchmark::Initialize, so the library never parses the export's arguments.
    if (argc == 4 && std::string(argv[1]) == "--export")
        return ExportTable(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
