// Stands in for the external inversion program in the tests. It records its exact arguments, takes
// the database for itself, turns each queued station into a [Station Inversions] row (the initial
// model with its resistivities times 1.1, one iteration), empties the queue and writes
// "<database>.done" with the number of stations worked.
//
// Environment: INVERSION_STANDIN_LOG names the file the arguments go to (each ended by a zero byte,
// then the working folder); INVERSION_STANDIN_MODE is "fail" (exit 3 at once), "slow" (wait 3 s
// first) or "crash" (abort).

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void Log(int argc, char **argv)
{
    // Without the variable, or with an empty one, nothing is logged and the run goes on.
    const char *path = std::getenv("INVERSION_STANDIN_LOG");
    if (!path || !*path)
        return;
    FILE *file = std::fopen(path, "wb");
    if (!file)
        return;
    // The length plus one takes in each argument's own terminating zero, so blanks and line ends
    // inside an argument stay unambiguous. The program's name, argv[0], is left out.
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
    char folder[4096] = {};
    if (getcwd(folder, sizeof folder))
        std::fprintf(file, "cwd=%s", folder);
    std::fclose(file);
}

// Reports to stderr and to "<database>.failed", and returns the exit code 4 for main to pass on.
// The message is fetched before the close, as it belongs to the connection; db may be null if
// SQLite could not allocate one.
int Fail(sqlite3 *db, const std::string &database, const char *what)
{
    std::fprintf(stderr, "inversion stand-in: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    if (FILE *file = std::fopen((database + ".failed").c_str(), "wb")) {
        std::fprintf(file, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "");
        std::fclose(file);
    }
    sqlite3_close(db);
    return 4;
}

// One row of the queue, held in memory so that reading the table is finished before the writing
// starts.
struct Queued {
    std::string line;
    double station = 0;
    sqlite3_int64 control = 0, model = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // Comes before the mode is looked at, so that runs that fail or crash leave their arguments
    // too.
    Log(argc, argv);
    const char *mode = std::getenv("INVERSION_STANDIN_MODE");
    const std::string how = mode ? mode : "";
    if (how == "fail")
        return 3;
    if (how == "crash")
        std::abort();
    // The wait comes before the database is opened, so no lock is held during it.
    if (how == "slow")
        std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string prefix = "EMProcess=";
    if (argc != 2 || std::strncmp(argv[1], prefix.c_str(), prefix.size()) != 0) {
        std::fprintf(stderr, "usage: %s EMProcess=<database>\n", argv[0]);
        return 2;
    }
    // Everything after the prefix is the path, blanks included: "EMProcess=/d/a b.mdb" gives "/d/a
    // b.mdb".
    const std::string database = argv[1] + prefix.size();
    sqlite3 *db = nullptr;
    // Without the create flag, a missing database is an error instead of a new empty file.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return Fail(db, database, "open");
    // Fails at once while another connection reads or writes the database.
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(db, database, "lock");

    std::vector<Queued> queue;
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Line, Station, ControlID, InitialModelID FROM [Process Control Table]",
                           -1, &read, nullptr) != SQLITE_OK)
        return Fail(db, database, "queue");
    while (sqlite3_step(read) == SQLITE_ROW) {
        // An SQL NULL comes back as a null pointer, which std::string must not be built from. The
        // text is copied here because the pointer does not outlast the next step.
        const auto *line = reinterpret_cast<const char *>(sqlite3_column_text(read, 0));
        queue.push_back({line ? line : "", sqlite3_column_double(read, 1), sqlite3_column_int64(read, 2),
                         sqlite3_column_int64(read, 3)});
    }
    sqlite3_finalize(read);

    // Prepared once and run again for each station with new values bound.
    sqlite3_stmt *model = nullptr, *remove = nullptr, *insert = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT NumLayers, LayerDefs FROM [Initial Inversion Models] WHERE ID = ?", -1,
                           &model, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(
            db,
            "DELETE FROM [Station Inversions] WHERE Line = ? AND Station = ? AND ControlID = ? "
            "AND InitialModelID = ?",
            -1, &remove, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(
            db,
            "INSERT INTO [Station Inversions] (ID, Line, Station, ControlID, InitialModelID, East, "
            "North, HeliZ, DTM, TotalTime, NumLayers, LayerDefs, MaxChannels, NumChannels, "
            "NumIterations) VALUES ((SELECT IFNULL(MAX(ID), 0) + 1 FROM [Station Inversions]), "
            "?, ?, ?, ?, 0, 0, 30, 100, 1, ?, ?, 0, 0, 1)",
            -1, &insert, nullptr) != SQLITE_OK)
        return Fail(db, database, "prepare");
    for (const Queued &q : queue) {
        sqlite3_bind_int64(model, 1, q.model);
        // A model that is not found leaves zero layers and no values, and the station still gets
        // its row.
        int layers = 0;
        std::vector<float> values;
        if (sqlite3_step(model) == SQLITE_ROW) {
            layers = sqlite3_column_int(model, 0);
            const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(model, 1));
            values.resize(std::size_t(sqlite3_column_bytes(model, 1)) / sizeof(float));
            if (!values.empty())
                std::memcpy(values.data(), bytes, values.size() * sizeof(float));
        }
        // Only after the copy above, since the reset ends the life of the blob's memory; the
        // statement must also be reset before it can be bound again.
        sqlite3_reset(model);
        // Scales the third of every eight floats: with 16 values, those at 2 and 10, so that 100
        // becomes about 110.
        for (std::size_t i = 2; i < values.size(); i += 8)
            values[i] *= 1.1f;
        // Both statements number these four parameters alike, so one loop binds them; only the
        // insert has a fifth and a sixth.
        for (sqlite3_stmt *statement : {remove, insert}) {
            sqlite3_bind_text(statement, 1, q.line.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(statement, 2, q.station);
            sqlite3_bind_int64(statement, 3, q.control);
            sqlite3_bind_int64(statement, 4, q.model);
        }
        sqlite3_bind_int(insert, 5, layers);
        sqlite3_bind_blob(insert, 6, values.data(), int(values.size() * sizeof(float)), SQLITE_TRANSIENT);
        // Deleting first makes a repeated run replace the station's row instead of adding a second
        // one.
        if (sqlite3_step(remove) != SQLITE_DONE || sqlite3_step(insert) != SQLITE_DONE)
            return Fail(db, database, "write");
        sqlite3_reset(remove);
        sqlite3_reset(insert);
    }
    // SQLite refuses to close a connection that still has statements open.
    sqlite3_finalize(model);
    sqlite3_finalize(remove);
    sqlite3_finalize(insert);
    // The new rows and the emptied queue are committed together, so a run that fails earlier
    // leaves the queue as it was.
    if (sqlite3_exec(db, "DELETE FROM [Process Control Table]; COMMIT", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        return Fail(db, database, "commit");
    sqlite3_close(db);
    // Written after the commit and the close, so whoever sees this file finds the rows in place
    // and the database unlocked by this process. An empty queue gives 0.
    if (FILE *file = std::fopen((database + ".done").c_str(), "wb")) {
        std::fprintf(file, "%zu\n", queue.size());
        std::fclose(file);
    }
    return 0;
}
