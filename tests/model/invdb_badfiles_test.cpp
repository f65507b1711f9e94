// Files that are not what a line's data file should be: each gives a clear message and no crash,
// and nothing is loaded or written.

#include "model/aeminterpdb.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sqlitestore.h"
#include "platform/uitext.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <span>

namespace {

std::string Sample(const char *name)
{
    return std::string(KORVEL_REALDATA) + "/mdb/" + name;
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Head(const std::string &path, std::size_t bytes)
{
    std::ifstream file(path, std::ios::binary);
    std::string head(bytes, '\0');
    file.read(head.data(), std::streamsize(bytes));
    head.resize(std::size_t(file.gcount()));
    return head;
}

// A database file made by SQLite itself from the statements.
::testing::AssertionResult MakeDatabase(const std::string &path, const char *sql)
{
    sqlite3 *raw = nullptr;
    if (sqlite3_open(path.c_str(), &raw) != SQLITE_OK)
        return ::testing::AssertionFailure() << "cannot create " << path;
    const bool made = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string error = sqlite3_errmsg(raw);
    sqlite3_close(raw);
    return made ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << error;
}

// Opens an AEMDB on path and checks that it refuses everything, with the message expected.
void ExpectRefused(const std::string &path, const std::string &message)
{
    SCOPED_TRACE(path);
    ScriptedInteraction ui;
    AEMDB aem(path);
    EXPECT_FALSE(aem.IsConnected());
    LineRows line;
    EXPECT_FALSE(aem.LoadLineRows(line));
    EXPECT_TRUE(line.Stations.empty());
    ModelControl control;
    control.Controls.emplace_back(1, "kept", 1, 1, 1.0f);
    EXPECT_FALSE(aem.LoadRuns(&control));
    EXPECT_EQ(control.Controls.size(), 1u);
    EXPECT_EQ(aem.SetAllDTM(1).Status, WriteStatus::Refused);
    ASSERT_EQ(ui.Log().size(), 1u);
    EXPECT_NE(ui.Log()[0].text.find(message), std::string::npos) << ui.Log()[0].text;
}

} // namespace

TEST(InversionDatabaseBadFiles, FilesThatAreNoInversionDatabaseAreRefusedClearly)
{
    QTemporaryDir folder;
    auto at = [&](const char *name) { return folder.filePath(QString::fromUtf8(name)).toStdString(); };

    InversionFixture db;
    db.Create();
    db.Close();
    const std::string sqlite = Head(db.Path(), 1 << 20);
    WriteFile(at("half.mdb"), sqlite.substr(0, sqlite.size() / 2 + 100));
    WriteFile(at("header.mdb"), sqlite.substr(0, 100));
    WriteFile(at("text.mdb"), "Line,Station,East,North\n1010,100,500000,7000000\n");
    WriteFile(at("empty.mdb"), "");
    std::string jet(4096, '\0');
    std::copy_n("\x00\x01\x00\x00Standard Jet DB", 19, jet.begin());
    WriteFile(at("jetheader.mdb"), jet);

    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {
        {at("half.mdb"), "is damaged"},
        {at("header.mdb"), "is damaged"},
        {at("text.mdb"), "is neither an Access nor an SQLite database"},
        {at("empty.mdb"), "is neither an Access nor an SQLite database"},
        {at("missing.MDB"), "cannot be opened"}, // an upper-case extension is a database too
        {at("jetheader.mdb"), "is damaged: its list of tables cannot be read"},
    };
    if (std::filesystem::exists(Sample("null_memo.mdb"))) {
        const std::string access = Head(Sample("overflowTestV2000.mdb"), 1 << 20);
        WriteFile(at("cut.mdb"), access.substr(0, 10000));
        WriteFile(at("cutmiddle.mdb"), access.substr(0, access.size() / 2 + 1000));
        cases.push_back({at("cut.mdb"), "is damaged"});
        cases.push_back({at("cutmiddle.mdb"), "is damaged: the file is incomplete"});
        // A real Access file, but not of an inversion.
        cases.push_back({Sample("null_memo.mdb"),
                         "is not an inversion database: it has no table [Location Lookup Table]"});
    }
    for (const Case &c : cases)
        ExpectRefused(c.path, c.message);
}

TEST(InversionDatabaseBadFiles, AnAccessFileCutAtAPageBoundaryDoesNotPassAsComplete)
{
    const std::string source = Sample("overflowTestV2000.mdb");
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no real Access samples in " KORVEL_REALDATA "/mdb";
    QTemporaryDir folder;
    const std::string bytes = Head(source, 1 << 20);
    // Cut page by page from the end: each cut either fails to open or fails to read the table;
    // none reads fewer rows as if that were the table.
    for (std::size_t pages = bytes.size() / 4096 - 1; pages > 0; --pages) {
        const std::string path = folder.filePath(QStringLiteral("cut.mdb")).toStdString();
        WriteFile(path, bytes.substr(0, pages * 4096));
        std::string error;
        auto store = OpenInversionStore(path, error);
        if (!store)
            continue;
        std::int64_t rows = store->HasTable("Table1") ? store->RowCount("Table1") : -1;
        EXPECT_TRUE(rows == -1 || rows == 7) << pages << " pages: " << rows << " rows";
    }
}

TEST(InversionDatabaseBadFiles, MissingTablesAndColumnsAreNamed)
{
    struct Case {
        std::vector<std::string> without;
        std::string message;
    };
    const Case cases[] = {
        {{"Station Inversions"}, "Station Inversions"},
        {{"Inversion Control"}, "Inversion Control"},
    };
    for (const Case &c : cases) {
        InversionFixture db;
        db.Create("L1010", c.without);
        db.Close();
        ScriptedInteraction ui;
        AEMDB aem(db.Path());
        ASSERT_TRUE(aem.IsConnected());
        LineRows line;
        ModelControl control;
        const bool loaded = aem.LoadLineRows(line);
        aem.LoadRuns(&control);
        if (c.without[0] == "Station Inversions") {
            EXPECT_FALSE(loaded); // a failed read is never reported as a loaded line
        }
        ASSERT_FALSE(ui.Texts("error").empty());
        EXPECT_NE(ui.Texts("error")[0].find(c.message), std::string::npos) << ui.Texts("error")[0];
    }
}

TEST(InversionDatabaseBadFiles, AMissingSectionFileIsReportedByItsOwnWords)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("L100.cdi")).toStdString();
    ScriptedInteraction ui;
    AEMDB aem(path);
    EXPECT_FALSE(aem.IsDatabase);
    EXPECT_FALSE(aem.IsConnected());
    EXPECT_EQ(ui.Texts("error"),
              std::vector<std::string>{"ERR # 666 - Oh no!!! - TEM File does not exist" + path});
}

namespace {

// The store of a database whose station rows break off after a few, as a damaged file or a lost
// network folder does; everything else is read from the real store.
class BreaksOff final : public StoreView {
public:
    BreaksOff(std::unique_ptr<InversionStore> inner, int rows)
        : StoreView(*inner), owned_(std::move(inner)), rows_(rows)
    {
    }
    const std::string &LastError() const override { return error_; }
    bool Select(const StoreQuery &q, const RowHandler &h) override
    {
        if (q.Table != "Station Inversions")
            return inner_.Select(q, h);
        int seen = 0;
        inner_.Select(q, [&](std::span<const StoreValue> row) { return seen++ < rows_ && h(row); });
        error_ = "database disk image is malformed";
        return false;
    }

private:
    std::unique_ptr<InversionStore> owned_;
    int rows_;
    std::string error_;
};

} // namespace

TEST(InversionDatabaseBadFiles, ALineWhoseReadBreaksOffShowsTheStationsReadAndSaysItIsIncomplete)
{
    InversionFixture db;
    db.Create();
    for (int i = 1; i <= 5; ++i) {
        StationRecord s;
        s.ID = i;
        s.Station = 100 * i;
        s.Layers = {LayerRecord(0, 10, 50)};
        db.AddStation(s);
    }
    db.Close();
    struct Case {
        int rows; // read before the break
        bool loads;
        std::vector<int32_t> stations;
        const char *said;
    } cases[] = {
        {3, true, {100, 200, 300}, "was incomplete: it stopped after 3 stations"},
        {1, true, {100}, "was incomplete: it stopped after 1 station,"},
        {0, false, {}, "could not be read"},
    };
    for (const Case &c : cases) {
        ScriptedInteraction ui;
        std::string error;
        AEMDB aem(db.Path(), std::make_unique<BreaksOff>(OpenInversionStore(db.Path(), error), c.rows));
        ModelSection section;
        EXPECT_EQ(aem.LoadLine(&section, Globals.CDISettings), c.loads) << c.rows;
        std::vector<int32_t> stations;
        for (const modelStation &s : section.Stations)
            stations.push_back(s.Station);
        EXPECT_EQ(stations, c.stations) << c.rows;
        ASSERT_EQ(ui.Texts("error").size(), 1u) << c.rows;
        const std::string text = ui.Texts("error")[0];
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_NE(text.find("L1010"), std::string::npos) << text;
        EXPECT_NE(text.find("database disk image is malformed"), std::string::npos) << text;
    }
}

TEST(InversionDatabaseBadFiles, SchemaTricksInADatabaseFileAreRefused)
{
    // A database made elsewhere whose schema reaches past its data: a view and a trigger calling a
    // function no schema should run, and full-text tables whose shadow tables SQLite keeps for itself.
    QTemporaryDir dir;
    const std::string path = FromUi(dir.path()) + "/trap.sqlite";
    ASSERT_TRUE(MakeDatabase(path, "CREATE TABLE Models (ModelID INTEGER, Name TEXT);"
                                   "INSERT INTO Models VALUES (1, 'Blocky');"
                                   "CREATE VIEW Peek AS SELECT json('{}') AS Name FROM Models;"
                                   "CREATE TABLE Runs (RunID INTEGER, Note TEXT);"
                                   "INSERT INTO Runs VALUES (1, 'a');"
                                   "CREATE TRIGGER Spy AFTER UPDATE ON Runs BEGIN "
                                   "  UPDATE Models SET Name = json('{}'); END;"
                                   "CREATE VIRTUAL TABLE Notes USING fts5(Body);"));

    std::string error;
    const std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    EXPECT_FALSE(store->Select({"Peek", {"Name"}, {}, {}}, [](std::span<const StoreValue>) { return true; }));
    EXPECT_NE(store->LastError().find("unsafe"), std::string::npos) << store->LastError();

    ASSERT_TRUE(store->BeginWrite());
    EXPECT_EQ(store->Update("Runs", {{"Note", std::string("b")}}, {}), -1);
    EXPECT_NE(store->LastError().find("unsafe"), std::string::npos) << store->LastError();
    EXPECT_FALSE(store->Insert("Notes_data", {{"id", std::int64_t(99)}, {"block", std::string("x")}}));
    EXPECT_NE(store->LastError().find("may not be modified"), std::string::npos) << store->LastError();
    store->RollbackWrite();

    // The tables themselves still read.
    int rows = 0;
    EXPECT_TRUE(
        store->Select({"Models", {"Name"}, {}, {}}, [&](std::span<const StoreValue>) { return ++rows > 0; }));
    EXPECT_EQ(rows, 1);
}

// Another program cuts the file short while a table is being read: the read fails with SQLite's own
// words, and the program lives on. Run in a child process, so that a crash fails only this test.
TEST(InversionDatabaseBadFiles, ADatabaseCutShortWhileItIsReadIsAnErrorNotACrash)
{
    QTemporaryDir dir;
    const std::string path = FromUi(dir.path()) + "/L1010.sqlite";
    ASSERT_TRUE(MakeDatabase(path,
                             "CREATE TABLE Models (ModelID INTEGER, Body BLOB);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                             "INSERT INTO Models SELECT i, zeroblob(3000) FROM n;"));
    ASSERT_GT(std::filesystem::file_size(path), 1000000u);

    EXPECT_EXIT(
        {
            std::string error;
            const std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, error, true);
            if (!store)
                std::_Exit(2);
            int rows = 0;
            const bool read =
                store->Select({"Models", {"ModelID", "Body"}, {}, {}}, [&](std::span<const StoreValue>) {
                    if (++rows == 1)
                        std::filesystem::resize_file(path, 8192);
                    return true;
                });
            std::_Exit(!read && rows < 400 && !store->LastError().empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
