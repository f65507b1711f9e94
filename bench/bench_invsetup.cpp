// The inversion set-up's writes as whole processes, for timing beside the sqlite3 shell
// (bench/invsetup_vs_sqlite3.sh):
//   make-line <db> [stations] [layers]   a line database with one run, its readings, a control and a model
//   load <db>                            one load of the line, as the display reads it
//   update <db>                          Update Model over the line: the whole write sequence
//   queue <db>                           every reading queued for the run
//   make-lines <folder> <count>          that many small line databases
//   save-new <folder>                    one new initial model into every line of the folder
//   start                                nothing: the program's start alone
//   queue-sql <db>                       the queue's INSERT ... SELECT run by SQLite itself, in this process
// Each mode but make-* prints "work_ms=<n>": its time without the program's start, which loads Qt and
// GDAL and so weighs more than sqlite3's whole run.

#include "model/aeminterpdata.h"
#include "model/aeminterpdb.h"
#include "model/alllines.h"
#include "model/linewrite.h"
#include "model/modelalllines.h"
#include "model/modelsection.h"
#include "model/sqlitestore.h"
#include "model/writablecopy.h"
#include "tests/model/invdbschema.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs one operation on line databases per process, picked by the first argument in main. MakeLine
// builds the databases that the other modes need to find in place; Load, Update, Queue and SaveNew
// then work through the model classes, while QueueSql does the queue's insert with bare SQLite
// calls for comparison. Timed wraps these five, which share one signature and return an exit code.
// Fail prints its text and returns 1, so a mode can report an error and end in one statement.
// Update, the two queue modes and SaveNew write to their files, so a repeat does not start from a
// freshly made database.
int Fail(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

// Returns true on success, the reverse of the exit codes the other modes return; main converts it.
// The stations, their readings, the control and the initial model share the ID 1 and the line name
// L1010, which Update and Queue rely on.
bool MakeLine(const std::string &path, int stations, int layers)
{
    std::string error;
    // A file left from an earlier run goes first, so the tables are created in an empty database.
    // A missing file is no error here.
    std::filesystem::remove(path);
    auto store = SqliteStore::Create(path, error);
    // Fail returns 1, so the comparison is false: the message is printed and false returned in one
    // step.
    if (!store)
        return Fail(error) == 0;
    store->BeginWrite();
    for (const SchemaTable &table : InversionSchema())
        store->CreateTable(table.Name, table.Columns, table.Key);
    store->Insert("Location Lookup Table", {{"SurveyLine", std::string("L1010")}});
    std::vector<FloatRecord> records(static_cast<std::size_t>(layers));
    for (int s = 0; s < stations; ++s) {
        for (int l = 0; l < layers; ++l)
            records[std::size_t(l)] = {
                float(l * l), float(2 * l + 1), float(10 + (s + l) % 500), 1, 1, 10000, 1, 1};
        // ID counts from 1 while ReadingID below counts from 0. Both channel counts are 0 and no
        // Channels value is given, so these stations carry layers only. NumIterations alternates
        // between 0 and 1.
        store->Insert("Station Inversions", {{"ID", std::int64_t(s + 1)},
                                             {"Line", std::string("L1010")},
                                             {"InitialModelID", std::int64_t(1)},
                                             {"ControlID", std::int64_t(1)},
                                             {"Station", double(s) * 10.0},
                                             {"East", 500000.0 + s * 10.0},
                                             {"North", 7000000.0},
                                             {"HeliZ", 30.0},
                                             {"DTM", 300.0 + s % 50},
                                             {"TotalTime", 1.5},
                                             {"NumLayers", std::int64_t(layers)},
                                             {"LayerDefs", EncodeRecords(records)},
                                             {"MaxChannels", std::int64_t(0)},
                                             {"NumChannels", std::int64_t(0)},
                                             {"NumIterations", std::int64_t(s % 2)}});
        // PlotPoint is the same s * 10 as Station above, so each reading falls on a station:
        // reading 7 is at 70, as is the station with ID 8.
        store->Insert("Readings Data Table", {{"ReadingID", std::int64_t(s)},
                                              {"TxLine", std::string("L1010")},
                                              {"PlotPoint", double(s) * 10.0}});
    }
    store->Insert("Inversion Control", {{"ID", std::int64_t(1)},
                                        {"Name", std::string("Blocky")},
                                        {"ModelID", std::int64_t(1)},
                                        {"Iterations", std::int64_t(10)},
                                        {"Smoothness", 0.5}});
    // LayerDefs takes the records as the last station left them: with 5,000 stations s ends at
    // 4999, so the third value of layer 0 is 10 + 4999 % 500 = 509.
    store->Insert("Initial Inversion Models", {{"ID", std::int64_t(1)},
                                               {"Name", std::string("Seed")},
                                               {"NumLayers", std::int64_t(layers)},
                                               {"LayerDefs", EncodeRecords(records)}});
    // Called before the commit, so the index is part of the finished file and no timed mode meets
    // a database without it.
    IndexStationQuery(*store);
    if (!store->CommitWrite())
        return Fail(store->LastError()) == 0;
    return true;
}

Model SeedModel(std::int32_t id, int layers)
{
    // The loop below writes by index, so it depends on this constructor having made room for that
    // many layers.
    Model model(id, "Seed", layers);
    // The first value steps by 10, the size of the second: of 30 layers the first is at 0 and the
    // last at 290.
    for (int l = 0; l < layers; ++l)
        model.Layers[std::size_t(l)] =
            LayDef::FromRecord({float(l * 10), 10.0f, 100.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f});
    return model;
}

int Load(const std::string &path)
{
    AEMDataSet set(false);
    set.FilePath = path;
    if (!set.Load(set.Section(), false, false, {}))
        return Fail("the line did not load");
    // Printed inside the timed work, so this line comes before work_ms in the output.
    std::printf("%zu stations\n", set.Section()->Stations.size());
    return 0;
}

int Update(const std::string &path)
{
    AEMDataSet set(false);
    set.FilePath = path;
    // The line on screen is not counted: the sequence reads it again itself.
    const Model model = SeedModel(1, 30);
    // The callback saves the model and hands back the outcome of that write, from which the result
    // can tell whether anything changed. The model has ID 1, the one MakeLine stores, so this
    // meets an existing model and not a new one.
    const LineWriteResult result = WriteThroughLine(set, false, {}, [&](AEMDB &db) {
        db.SaveInitialModel(&model, true);
        return db.LastWrite();
    });
    if (!result.Changed())
        return Fail("nothing was written: " + result.Reason);
    // This read counts towards the time as well, and if it fails the mode returns 1 even though
    // the write has been made.
    if (!set.Load(set.Section(), false, false, {}))
        return Fail("the line did not load again");
    return 0;
}

int Queue(const std::string &path)
{
    AEMDB db(path);
    // The same three ones appear in QueueSql's statement, as the control, the model and the
    // divisor; the two modes are comparable only while they agree.
    const WriteCount count = db.QueueStationsFromReadings(1, 1, 1);
    if (!count.Ran())
        return Fail("nothing was queued");
    std::printf("%d queued\n", count.Rows);
    return 0;
}

std::vector<std::string> LinesOf(const std::string &folder)
{
    std::vector<std::string> lines;
    // Looks at the last extension only: L00001.mdb is taken, but a name ending in .mdb.sqlite is
    // not.
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mdb")
            lines.push_back(entry.path().filename().string());
    // A directory is listed in no set order; sorting makes the first line, from which SaveNew
    // takes its new ID, the same in every run.
    std::sort(lines.begin(), lines.end());
    return lines;
}

int SaveNew(const std::string &folder)
{
    const std::vector<std::string> lines = LinesOf(folder);
    if (lines.empty())
        return Fail("no lines in " + folder);
    // The ID after the last model of the first line, as the page's list offers it.
    ModelControl control;
    // The temporary AEMDB is destroyed at the end of this statement, before the write below
    // reaches the same file.
    AEMDB(folder + "/" + lines.front()).LoadRuns(&control);
    // Taking the last entry assumes that the models are listed by rising ID. Lines fresh from
    // make-lines hold one model with ID 1, so the first save uses 2; a line with no models starts
    // at 1.
    const std::int32_t id = control.Models.empty() ? 1 : control.Models.back().ID + 1;
    const ModelAllLinesResult result =
        WriteModelAllLines(folder, lines, SeedModel(id, 30), false, [](int) { return true; });
    std::printf("%s\n", result.Report.Summary().c_str());
    // Success needs every line done; a folder written only in part gives 1.
    return result.Report.LinesDone == int(lines.size()) ? 0 : 1;
}

} // namespace

int QueueSql(const std::string &path)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open(path.c_str(), &db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(
            db,
            "INSERT INTO [Process Control Table] (Line, Station, ControlID, InitialModelID) SELECT "
            "TxLine, PlotPoint, 1, 1 FROM [Readings Data Table] WHERE ReadingID % 1 = 0 ORDER BY "
            "ReadingID",
            nullptr, nullptr, nullptr);
    // Runs after a failed open too, since sqlite3_open usually hands back a handle even then, and
    // closing a null one does nothing.
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : Fail("the insert failed");
}

// Only the call itself lies between the two clock readings. The time is printed whatever the mode
// returns, so a caller must check the exit code before using it.
int Timed(int (*mode)(const std::string &), const std::string &argument)
{
    const auto start = std::chrono::steady_clock::now();
    const int result = mode(argument);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("work_ms=%.3f\n", took.count());
    return result;
}

int main(int argc, char **argv)
{
    // The program name is dropped, so args[0] is the mode and args[1] its file or folder.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The only mode with optional arguments: "make-line x.mdb 200" makes 200 stations of 30
    // layers. The others need an exact count, and one argument too many leads to the usage text.
    if (args.size() >= 2 && args[0] == "make-line")
        return MakeLine(args[1], args.size() > 2 ? std::atoi(args[2].c_str()) : 5000,
                        args.size() > 3 ? std::atoi(args[3].c_str()) : 30)
                   ? 0
                   : 1;
    if (args.size() == 2 && args[0] == "load")
        return Timed(Load, args[1]);
    if (args.size() == 2 && args[0] == "update")
        return Timed(Update, args[1]);
    if (args.size() == 2 && args[0] == "queue")
        return Timed(Queue, args[1]);
    if (args.size() == 3 && args[0] == "make-lines") {
        std::filesystem::create_directories(args[1]);
        for (int i = 0; i < std::atoi(args[2].c_str()); ++i) {
            char name[32];
            // The slash joins the name to the folder, and 7 becomes /L00007.mdb. Padding to five
            // digits keeps the name order in LinesOf equal to the number order up to 99999.
            std::snprintf(name, sizeof name, "/L%05d.mdb", i);
            // Stops at the first failure and leaves the files already made in the folder.
            if (!MakeLine(args[1] + name, 20, 30))
                return 1;
        }
        return 0;
    }
    if (args.size() == 2 && args[0] == "save-new")
        return Timed(SaveNew, args[1]);
    if (args.size() == 1 && args[0] == "start")
        return 0;
    if (args.size() == 2 && args[0] == "queue-sql")
        return Timed(QueueSql, args[1]);
    return Fail("usage: bench_invsetup make-line|load|update|queue <db> | make-lines <folder> <n> | save-new "
                "<folder>");
}
