// Access files made by other programs (../shared/realdata/mdb, see its SOURCES.md), read through
// libmdb and copied to SQLite.

#include "core/myutils_files.h"
#include "model/mdbstore.h"
#include "model/sqlitestore.h"
#include "model/writablecopy.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/processes.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string MdbSample(const char *name)
{
    return std::string(KORVEL_REALDATA) + "/mdb/" + name;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would run on. One sample, null_memo.mdb,
// stands for the whole set.
#define SKIP_WITHOUT_REALDATA()                                                                              \
    if (!std::filesystem::exists(MdbSample("null_memo.mdb")))                                                \
    GTEST_SKIP() << "no real Access samples in " KORVEL_REALDATA "/mdb"

// A failed open is reported with EXPECT because the ASSERT macros need a function that returns
// void. The caller then receives a null pointer along with the recorded failure, so a test that
// goes on to use the store has to check it first.
std::unique_ptr<MdbStore> OpenSample(const char *name)
{
    std::string error;
    auto store = MdbStore::Open(MdbSample(name), error);
    EXPECT_TRUE(store) << error;
    return store;
}

std::vector<std::string> ColumnNames(InversionStore &store, const std::string &table)
{
    std::vector<std::string> names;
    for (const ColumnInfo &column : store.Columns(table))
        names.push_back(column.Name);
    return names;
}

// Upper-case digits, high half of the byte first: 0x1F becomes "1F" and 0x0A becomes "0A". The
// result is compared as text with another program's hex output, so case and leading zeros matter.
// Two characters stand for one byte.
std::string Hex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The Access file's own system tables hold long binary values over several pages; a view of the
// file that lists one of them as a table lets the copy be checked on real BLOBs.
class WithSystemTable final : public StoreView {
public:
    WithSystemTable(InversionStore &inner, std::string table) : StoreView(inner), table_(std::move(table)) {}
    std::vector<std::string> Tables() override
    {
        auto tables = inner_.Tables();
        // The extra name goes at the end. The copy test compares the copy's table list with this
        // one in order, so the system table has to come last there too.
        tables.push_back(table_);
        return tables;
    }

private:
    std::string table_;
};

} // namespace

TEST(MdbStore, SamplesShowTheTablesColumnsAndRowsTheirSourcesRecord)
{
    SKIP_WITHOUT_REALDATA();
    struct Case {
        const char *file;
        std::vector<std::string> tables;
        std::vector<std::string> columns; // of the first table
        std::int64_t rows;
    };
    // An empty table list means the file must show no tables at all, system tables included. An
    // empty column list, as for null_memo.mdb, means the columns are not compared and the row
    // count alone is checked.
    const std::vector<Case> cases = {
        {"adox_jet4.mdb", {}, {}, 0},
        {"overflowTestV2000.mdb",
         {"Table1"},
         {"data1", "data3", "data4", "data5", "data6", "data7", "data8", "data9", "data10"},
         7},
        {"fixedNumericTestV2000.mdb", {"test"}, {"col1", "col2", "col3", "col4", "col5", "col6", "col7"}, 1},
        {"testUnicodeCompV2003.mdb", {"Table"}, {"ID", "Unicode"}, 8},
        {"null_memo.mdb", {"PROP"}, {}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto store = OpenSample(c.file);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->ReadOnly());
        EXPECT_EQ(store->Tables(), c.tables);
        // Without a table there is no tables[0] to ask for columns or rows.
        if (c.tables.empty())
            continue;
        if (!c.columns.empty()) {
            EXPECT_EQ(ColumnNames(*store, c.tables[0]), c.columns);
        }
        EXPECT_EQ(store->RowCount(c.tables[0]), c.rows);
    }
}

TEST(MdbStore, ValuesComeThroughAsTheSourcesList)
{
    SKIP_WITHOUT_REALDATA();
    // Reads whole rows with no condition and no sort, the two empty braces of the query. The span
    // only views a row, so its values are copied into a vector that outlives the callback. A
    // failed Select is recorded and the rows gathered so far are still returned, which is why the
    // callers assert the row count before they index.
    auto read = [](InversionStore &store, const std::string &table, std::vector<std::string> columns) {
        std::vector<std::vector<StoreValue>> rows;
        EXPECT_TRUE(store.Select({table, std::move(columns), {}, {}}, [&](std::span<const StoreValue> row) {
            rows.emplace_back(row.begin(), row.end());
            return true;
        })) << store.LastError();
        return rows;
    };
    // A memo and fixed NUMERIC columns: row 1 = 'some data', 1, 0, 0, 4, -1, 1.
    auto numeric = OpenSample("fixedNumericTestV2000.mdb");
    // Asking for the columns by the table's own list puts the values in table order, the order in
    // which the expected row is written.
    const auto numericRows = read(*numeric, "test", ColumnNames(*numeric, "test"));
    ASSERT_EQ(numericRows.size(), 1u);
    EXPECT_EQ(numericRows[0],
              (std::vector<StoreValue>{std::string("some data"), std::int64_t(1), std::int64_t(0),
                                       std::int64_t(0), std::int64_t(4), std::int64_t(-1), std::int64_t(1)}));
    // Rows stored as overflow rows on other pages are read too.
    auto overflow = OpenSample("overflowTestV2000.mdb");
    const auto overflowRows = read(*overflow, "Table1", {"data1", "data3", "data9"});
    ASSERT_EQ(overflowRows.size(), 7u);
    // The row is searched for among all seven, so its position does not matter. Its first value,
    // data1, is NULL, which a store value holds as std::monostate.
    EXPECT_NE(std::find(overflowRows.begin(), overflowRows.end(),
                        std::vector<StoreValue>{std::monostate(), std::string("row3col3"),
                                                std::string("row3col9")}),
              overflowRows.end());
    // Compressed Unicode text arrives as UTF-8.
    auto unicode = OpenSample("testUnicodeCompV2003.mdb");
    const auto texts = read(*unicode, "Table", {"ID", "Unicode"});
    ASSERT_EQ(texts.size(), 8u);
    // These three rows are picked by position in an unsorted read, so they also depend on the
    // order in which the store delivers rows. They cover accented Latin, Cyrillic and Japanese
    // text.
    EXPECT_EQ(texts[1][1], StoreValue(std::string("ääkkösiä")));
    EXPECT_EQ(texts[2][1], StoreValue(std::string("Мир")));
    EXPECT_EQ(texts[4][1], StoreValue(std::string("漢字仮名交じり文")));
    // NULL memos stay NULL; doubles and floats come from their stored bytes.
    auto prop = OpenSample("null_memo.mdb");
    const auto props = read(*prop, "PROP", {"PROP_ID", "KAEK", "COMMENTS", "AREA_MEAS", "X"});
    ASSERT_EQ(props.size(), 6u);
    EXPECT_EQ(AsDouble(props[0][0]), 7400002.0);
    EXPECT_EQ(props[0][1], StoreValue(std::string("1")));
    EXPECT_TRUE(IsNull(props[0][2]));
    // The comparison is exact on purpose of the value's last digits: 981.1559999999999 has sixteen
    // digits, and a trip through text of fifteen would give 981.156, a different double.
    EXPECT_EQ(AsDouble(props[0][3]), 981.1559999999999);
    EXPECT_EQ(AsDouble(props[0][4]), 285310.0);
    // Conditions and the sort work on an Access file as on SQLite.
    const auto sorted = [&] {
        // Of the table's eight rows, four have an ID divisible by 2. The count checks the
        // condition; the sort column, Unicode, is not among the columns asked for, so the query
        // also has to cope with sorting by a column it does not return.
        std::vector<std::int64_t> ids;
        unicode->Select(
            {"Table", {"ID"}, {{StoreCondition::Kind::MultipleOf, "ID", std::int64_t(2)}}, "Unicode"},
            [&](std::span<const StoreValue> row) {
                ids.push_back(*AsInteger(row[0]));
                return true;
            });
        return ids;
    }();
    EXPECT_EQ(sorted.size(), 4u);
}

TEST(MdbStore, LongBinaryValuesMatchWhatMdbExportReads)
{
    SKIP_WITHOUT_REALDATA();
    const QString exporter = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    if (exporter.isEmpty())
        GTEST_SKIP() << "mdb-export is not installed";
    std::size_t longest = 0;
    for (const char *file : {"null_memo.mdb", "testUnicodeCompV2003.mdb", "fixedNumericTestV2000.mdb"}) {
        SCOPED_TRACE(file);
        QProcess process;
        // No header, no quotes, binary values as hex, and the ASCII unit and record separators
        // (0x1F and 0x1E) between fields and rows. Commas, quotes or line breaks inside a value
        // therefore cannot be taken for the end of a field or row.
        process.start(exporter, {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-b"),
                                 QStringLiteral("hex"), QStringLiteral("-d"), QStringLiteral("\x1f"),
                                 QStringLiteral("-R"), QStringLiteral("\x1e"),
                                 QString::fromStdString(MdbSample(file)), QStringLiteral("MSysObjects")});
        // False both when the program could not be run and when it takes longer than 30 seconds.
        ASSERT_TRUE(process.waitForFinished(30000));
        const std::string output = process.readAllStandardOutput().toStdString();
        std::vector<std::vector<std::string>> expected;
        std::size_t start = 0;
        while (start < output.size()) {
            // When the last row has no separator after it, find returns npos, and the minimum
            // turns that into the end of the output.
            const std::size_t end = std::min(output.find('\x1e', start), output.size());
            std::vector<std::string> fields;
            std::size_t f = start;
            while (true) {
                const std::size_t next = output.find('\x1f', f);
                // A field separator beyond the row's end belongs to a later row, so the rest up to
                // end is this row's last field. For "a", 0x1F, "b", 0x1E the end is 3: the first
                // pass takes "a" and moves f to 2, the second finds no separator and takes "b",
                // and start becomes 4, the end of the output.
                if (next == std::string::npos || next > end) {
                    fields.push_back(output.substr(f, end - f));
                    break;
                }
                fields.push_back(output.substr(f, next - f));
                f = next + 1;
            }
            expected.push_back(std::move(fields));
            start = end + 1;
        }
        auto store = OpenSample(file);
        std::vector<std::vector<std::string>> actual;
        // MSysObjects is asked for by name although Tables() does not list it, so this test needs
        // no WithSystemTable around the store.
        ASSERT_TRUE(store->Select(
            {"MSysObjects", {"Owner", "LvProp", "LvExtra"}, {}, {}},
            [&](std::span<const StoreValue> row) {
                actual.push_back({Hex(AsBytes(row[0])), Hex(AsBytes(row[1])), Hex(AsBytes(row[2]))});
                return true;
            }))
            << store->LastError();
        // Rows are paired by position below, so both readers have to deliver the same number of
        // rows in the same order.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t r = 0; r < actual.size(); ++r) {
            // Guards the indexes 6, 14 and 16, where the exported row holds Owner, LvProp and
            // LvExtra.
            ASSERT_EQ(expected[r].size(), 17u);
            EXPECT_EQ(actual[r], (std::vector<std::string>{expected[r][6], expected[r][14], expected[r][16]}))
                << "row " << r;
            // Half the hex length is the value's length in bytes. The longest is kept over all
            // three files and checked after the loop.
            longest = std::max({longest, actual[r][1].size() / 2, actual[r][2].size() / 2});
        }
    }
    EXPECT_GT(longest, 8192u); // a value spread over several pages was among them
}

TEST(MdbStore, ACopyToSqliteKeepsEveryValueAndBlobByte)
{
    SKIP_WITHOUT_REALDATA();
    QTemporaryDir folder;
    ScriptedInteraction ui;
    for (const char *file : {"adox_jet4.mdb", "overflowTestV2000.mdb", "fixedNumericTestV2000.mdb",
                             "testUnicodeCompV2003.mdb", "null_memo.mdb"}) {
        SCOPED_TRACE(file);
        auto mdb = OpenSample(file);
        WithSystemTable source(*mdb, "MSysObjects");
        const std::string copyPath = folder.filePath(QString::fromUtf8(file)).toStdString() + ".sqlite";
        std::string error;
        ASSERT_TRUE(MakeWritableCopy(source, MdbSample(file), copyPath, error)) << error;
        // The name with ".partial" must be gone once the copy has succeeded.
        EXPECT_FALSE(std::filesystem::exists(copyPath + ".partial"));
        auto copy = SqliteStore::Open(copyPath, error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->Tables(), source.Tables());
        for (const std::string &table : source.Tables()) {
            const auto a = source.Columns(table), b = copy->Columns(table);
            // The loop runs over a's columns and indexes b with the same number, so a difference
            // in length has to end the test here.
            ASSERT_EQ(a.size(), b.size()) << table;
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].Name, b[i].Name);
                EXPECT_EQ(a[i].Type, b[i].Type) << table << "." << a[i].Name;
            }
        }
        // The dump of the source goes through the view, so the rows of MSysObjects with their long
        // binary values are compared along with the ordinary tables.
        EXPECT_TRUE(SameTables(DumpAll(*copy), DumpAll(source)));
        const auto stamp = ReadCopySource(*copy);
        ASSERT_TRUE(stamp);
        // The copy carries a record of the file it was made from. Its size must be that of the
        // Access file, and since that file has not been touched, the check after it must report no
        // change.
        EXPECT_EQ(stamp->Size, std::int64_t(std::filesystem::file_size(MdbSample(file))));
        EXPECT_FALSE(SourceChangedSince(MdbSample(file), *stamp));
    }
}

TEST(MdbStore, ACopyKilledAtEachStepLeavesNothingInSightThatTheNextWriterKeeps)
{
    InversionFixture db;
    db.Create();
    db.Close();
    const std::string copyPath = db.Path() + ".sqlite";
    // The same steps make the reference copy and then run again in each round, where they are
    // killed partway. Opening the source is part of them, so steps taken while it is being opened
    // count too.
    const auto copy = [&] {
        ScriptedInteraction ui;
        std::string error;
        auto source = OpenInversionStore(db.Path(), error);
        return source && MakeWritableCopy(*source, db.Path(), copyPath, error);
    };
    ASSERT_TRUE(copy());
    const TableDump whole = DumpFile(copyPath);
    const std::vector<std::string> before = {"L1010.mdb"}, after = {"L1010.mdb", "L1010.mdb.sqlite"};
    int killed = 0;
    // The loop has no end of its own: it kills the copy at step 1, then at step 2 and so on, until
    // a run finishes before its step is reached. The number of steps need not be known.
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        // Each round has to start with the database alone in the folder. The assertion after it
        // also shows that the round before left nothing behind, hidden names included.
        std::filesystem::remove(copyPath);
        ASSERT_EQ(FolderNames(db.Folder()), before);
        const StepKill kill = KilledAtStep([&] { copy(); }, step);
        if (kill == StepKill::CannotTrace)
            GTEST_SKIP() << "the system lets no test follow a child's steps";
        if (kill == StepKill::Ended)
            break;
        ++killed;
        std::vector<std::string> visible;
        // Right after a kill, leftovers under names that begin with a dot are allowed; anything
        // else in the folder must be the database or a finished copy.
        for (const std::string &name : FolderNames(db.Folder()))
            if (name[0] != '.')
                visible.push_back(name);
        // A kill can fall before or after the copy appears under its final name, and both are
        // accepted. If the name exists, though, the copy must hold everything the reference holds.
        const bool copied = std::filesystem::exists(copyPath);
        EXPECT_EQ(visible, copied ? after : before);
        if (copied) {
            EXPECT_TRUE(SameTables(DumpFile(copyPath), whole));
        }
        // The next writer in the folder, of another file.
        std::string reason;
        ASSERT_TRUE(SaveWholeFile(db.Folder() + "/notes.txt", {"x"}, reason)) << reason;
        std::filesystem::remove(db.Folder() + "/notes.txt");
        // This time hidden names count as well: saving an unrelated file in the folder must have
        // cleared away what the killed copy left.
        EXPECT_EQ(FolderNames(db.Folder()), copied ? after : before) << "nothing is left beside the files";
    }
    // If the first run had already ended unkilled, the loop would have checked nothing and still
    // passed.
    EXPECT_GT(killed, 0);
}

TEST(MdbStore, ACopyOfAnInversionDatabaseReadsTheSameLine)
{
    // The copy is built the same way from any store: a database of the inversion set-up's tables
    // with BLOBs and a row ID above 65535 comes through whole.
    InversionFixture db;
    db.Create();
    StationRecord s;
    // An ID that does not fit in 16 bits: cut to that width, 70000 would come back as 4464.
    s.ID = 70000;
    s.Layers = {LayerRecord(0, 10, 50), LayerRecord(10, 20, 5)};
    s.Channels = {ChannelRecord(1e-5f, 3), ChannelRecord(2e-5f, -4), ChannelRecord(3e-5f, 5)};
    db.AddStation(s);
    db.Close();
    std::string error;
    auto source = OpenInversionStore(db.Path(), error);
    ASSERT_TRUE(source) << error;
    const std::string copyPath = db.Folder() + "/copy.sqlite";
    ScriptedInteraction ui;
    ASSERT_TRUE(MakeWritableCopy(*source, db.Path(), copyPath, error)) << error;
    EXPECT_TRUE(SameTables(DumpFile(copyPath), DumpAll(*source)));
    // A copy whose name is a link to a file elsewhere is made there, and the link stays.
    const std::string shared = db.Folder() + "/shared", linked = db.Folder() + "/linked.sqlite";
    std::filesystem::create_directories(shared);
    // The target is relative, so it is resolved from the link's own folder, and it does not exist
    // yet. The copy has to be created through a link that points at nothing so far.
    std::filesystem::create_symlink("shared/copy.sqlite", linked);
    ASSERT_TRUE(MakeWritableCopy(*source, db.Path(), linked, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_TRUE(SameTables(DumpFile(shared + "/copy.sqlite"), DumpAll(*source)));
    // Temporary files would show here, in the folder the link leads to, since that is where the
    // copy is made.
    EXPECT_EQ(FolderNames(shared), std::vector<std::string>{"copy.sqlite"});
    // The copy carries the index that reads a line's stations in order.
    auto copy = SqliteStore::Open(copyPath, error);
    ASSERT_TRUE(copy) << error;
    const auto indexes = copy->Indexes("Station Inversions");
    ASSERT_EQ(indexes.size(), 1u);
    // The order of the columns matters. Station stands last, so entries that agree in the first
    // three columns lie in station order and can be read without a separate sort.
    EXPECT_EQ(indexes[0].Columns,
              (std::vector<std::string>{"Line", "InitialModelID", "ControlID", "Station"}));
}
