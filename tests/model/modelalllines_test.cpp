/*
 * Writes one initial model into several line databases with a single WriteModelAllLines call, then
 * reads each file back from disk to see what changed. The databases are built and closed before
 * the call, and dumps taken beforehand show that a skipped or declined line stays as it was. The
 * tests cover saving under a new ID, updating an existing one, and agreeing or refusing to make
 * writable copies. Outcomes are read from the returned report, which counts the lines done and
 * gives a reason for each one skipped.
 */
#include "model/modelalllines.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// A line database holding initial models of the IDs given, each named after its ID.
void MakeLine(InversionFixture &db, const std::vector<std::int64_t> &modelIDs)
{
    db.Create();
    for (std::int64_t id : modelIDs)
        db.AddModel(id, "m" + std::to_string(id), 1,
                    EncodeRecords(std::vector<FloatRecord>{LayerRecord(0, 5, 7)}));
    db.Close();
}

// Name and layer count of each model, by ID.
std::map<std::int64_t, std::pair<std::string, std::int64_t>> Models(const std::string &path)
{
    // In a dumped row the first three values are the ID, the name and the layer count. A missing
    // table makes at() throw, which fails the test.
    std::map<std::int64_t, std::pair<std::string, std::int64_t>> models;
    const TableDump dump = DumpFile(path);
    for (const auto &row : dump.at("Initial Inversion Models"))
        models[*AsInteger(row[0])] = {AsText(row[1]), *AsInteger(row[2])};
    return models;
}

// The name "Written" and two layers set this model apart from those of MakeLine, which are named
// "m" plus the ID and have one layer. Only the first layer is given values.
Model NewModel(std::int32_t id)
{
    Model model(id, "Written", 2);
    model.Layers[0] = LayDef::FromRecord(LayerRecord(0, 10, 50));
    return model;
}

} // namespace

TEST(ModelAllLines, SaveNewWritesTheSameIDWhereItIsFreeAndReportsWhereItIsTaken)
{
    InversionFixture a, b, taken;
    MakeLine(a, {1, 70000});
    MakeLine(b, {1});
    MakeLine(taken, {1, 70001});
    const TableDump takenBefore = DumpFile(taken.Path());
    ScriptedInteraction ui;
    // The folder is empty because the paths are complete, false asks for a new model and not an
    // update, and no question about copies is passed since none of these files needs one.
    const auto result =
        WriteModelAllLines({}, {a.Path(), b.Path(), taken.Path()}, NewModel(70001), false, {});
    EXPECT_FALSE(result.CopiesDeclined);
    EXPECT_EQ(result.Report.LinesDone, 2);
    EXPECT_EQ(result.Report.Rows, 2);
    ASSERT_EQ(result.Report.Skipped.size(), 1u);
    EXPECT_NE(result.Report.Skipped[0].second.find("ID 70001 is stored already"), std::string::npos)
        << result.Report.Skipped[0].second;
    EXPECT_NE(result.Report.Skipped[0].second.find(taken.Path()), std::string::npos);
    for (const InversionFixture *line : {&a, &b})
        EXPECT_EQ(Models(line->Path()).at(70001), (std::pair<std::string, std::int64_t>{"Written", 2}));
    EXPECT_TRUE(SameTables(DumpFile(taken.Path()), takenBefore));
    EXPECT_TRUE(ui.Log().empty()); // the command reports, not each database
}

TEST(ModelAllLines, UpdateChangesThatIDOnlyAndNamesLinesWithoutIt)
{
    InversionFixture a, b;
    MakeLine(a, {1, 70000, 70001});
    MakeLine(b, {1});
    ScriptedInteraction ui;
    const auto result = WriteModelAllLines({}, {a.Path(), b.Path()}, NewModel(70000), true, {});
    EXPECT_EQ(result.Report.LinesDone, 1);
    ASSERT_EQ(result.Report.Skipped.size(), 1u);
    EXPECT_NE(result.Report.Skipped[0].second.find("no initial model of ID 70000"), std::string::npos);
    // The neighbours 70001 and 1 must keep their old name and layer count, which shows that the
    // update picks its row by ID.
    const auto models = Models(a.Path());
    EXPECT_EQ(models.at(70000), (std::pair<std::string, std::int64_t>{"Written", 2}));
    EXPECT_EQ(models.at(70001), (std::pair<std::string, std::int64_t>{"m70001", 1}));
    EXPECT_EQ(models.at(1), (std::pair<std::string, std::int64_t>{"m1", 1}));
    // An update does not add the model where its ID is absent: the second line still has one
    // model.
    EXPECT_EQ(Models(b.Path()).size(), 1u);
}

TEST(ModelAllLines, CopiesAreAskedForOnceAndBadFilesAreNamedWithTheirReason)
{
    InversionFixture good;
    MakeLine(good, {1});
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Access headers, the rest cut off: a writable copy is needed before anything can be written.
    for (const char *name : {"J1.mdb", "J2.mdb"}) {
        // The length is given because the text starts with a zero byte: without it the string
        // would be empty. It counts 4 bytes, the 15 letters and blanks of the name, and a closing
        // zero, 20 in all.
        std::ofstream(folder + "/" + name, std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 20);
    }
    std::ofstream(folder + "/L5.cdi") << "1 2 3\n";
    // Bare names are looked up in the folder, while the first path is complete. The last file does
    // not exist.
    const std::vector<std::string> lines{good.Path(), "J1.mdb", "J2.mdb", "L5.cdi", "gone.mdb"};
    const TableDump before = DumpFile(good.Path());

    ScriptedInteraction ui;
    int asked = 0;
    // The count is 2, for J1.mdb and J2.mdb: neither the .cdi file nor the missing one is offered
    // for copying.
    auto result = WriteModelAllLines(folder, lines, NewModel(2), false, [&](int count) {
        ++asked;
        EXPECT_EQ(count, 2);
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(result.CopiesDeclined);
    EXPECT_EQ(result.Report.LinesDone, 0);
    EXPECT_TRUE(SameTables(DumpFile(good.Path()), before)); // declined: nothing anywhere

    // The second call agrees to the copies and raises the total to 2, so it too asks once for both
    // files. Agreeing does not help the cut-off files, which are skipped, yet the good line is
    // still written.
    result = WriteModelAllLines(folder, lines, NewModel(2), false, [&](int) {
        ++asked;
        return true;
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(result.Report.LinesDone, 1);
    ASSERT_EQ(result.Report.Skipped.size(), 4u);
    // One part of a reason for each skipped line, in the order the lines were given.
    const std::vector<std::string> reasonParts{"J1.mdb", "J2.mdb", "not an inversion database", "missing"};
    for (std::size_t i = 0; i < reasonParts.size(); ++i)
        EXPECT_NE(result.Report.Skipped[i].second.find(reasonParts[i]), std::string::npos)
            << result.Report.Skipped[i].second;
    EXPECT_TRUE(ui.Log().empty());
    // The failed attempt to copy a cut-off file must leave no copy behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/J1.mdb.sqlite"));
}
