#include "model/aeminterpdata.h"
#include "model/linewrite.h"
#include "model/modelsection.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Three stations whose row IDs (7, 70000, 70001) are not all multiples of the display's interval.
void MakeLine(InversionFixture &db)
{
    db.Create();
    AddStationsAcross16Bits(db);
    db.AddModel(1, "Seed", 1, EncodeRecords(std::vector<FloatRecord>{LayerRecord(0, 10, 100)}));
    db.Close();
}

std::int64_t ModelRows(const std::string &path)
{
    std::string error;
    auto store = SqliteStore::Open(path, error);
    EXPECT_TRUE(store) << error;
    return store ? store->RowCount("Initial Inversion Models") : -1;
}

SectionReadOptions Sampled()
{
    SectionReadOptions options;
    options.SampleInterval = 2;
    return options;
}

} // namespace

TEST(LineWrite, TheWriterSeesEveryStationOfAnOpenDatabaseAndTheLineIsLeftToReload)
{
    InversionFixture db;
    MakeLine(db);
    AEMDataSet set(false);
    set.FilePath = db.Path();
    ASSERT_TRUE(set.Load(set.Section(), false, false, Sampled()));
    ASSERT_EQ(set.Section()->Stations.size(), 1u); // only row 70000 at interval 2

    std::size_t seen = 0;
    const LineWriteResult result = WriteThroughLine(set, false, Sampled(), [&](AEMDB &aem) {
        seen = set.Section()->Stations.size();
        EXPECT_TRUE(aem.IsConnected());
        aem.SaveInitialModel(std::make_unique<Model>(2, "New", 3).get(), false);
        return aem.LastWrite();
    });
    EXPECT_EQ(seen, 3u);
    EXPECT_TRUE(result.Opened);
    EXPECT_TRUE(result.Changed());
    EXPECT_EQ(result.Count.Rows, 1);
    EXPECT_TRUE(result.Reason.empty());
    // Closed and not loaded: the next load reads what was written.
    EXPECT_EQ(set.Reader, nullptr);
    EXPECT_FALSE(set.Loaded);
    EXPECT_FALSE(set.Section()->Loaded);
    EXPECT_EQ(ModelRows(db.Path()), 2);
}

TEST(LineWrite, NothingIsKeptWhenTheWriterDoesNotRunOrTheDatabaseCannotBeOpened)
{
    InversionFixture db;
    MakeLine(db);
    ScriptedInteraction ui;
    AEMDataSet set(false);
    set.FilePath = db.Path();

    // A writer that fails after a first write: the first is rolled back with it.
    LineWriteResult result = WriteThroughLine(set, false, {}, [](AEMDB &aem) {
        aem.SaveInitialModel(std::make_unique<Model>(2, "New", 3).get(), false);
        return WriteCount{WriteStatus::Failed, 0};
    });
    EXPECT_TRUE(result.Opened);
    EXPECT_FALSE(result.Changed());
    EXPECT_FALSE(result.Reason.empty());
    EXPECT_EQ(ModelRows(db.Path()), 1);

    // An existing ID is not inserted again, and the reason says so.
    result = WriteThroughLine(set, false, {}, [](AEMDB &aem) {
        aem.SaveInitialModel(std::make_unique<Model>(1, "Again", 3).get(), false);
        return aem.LastWrite();
    });
    EXPECT_FALSE(result.Changed());
    EXPECT_NE(result.Reason.find("ID 1 is stored already"), std::string::npos) << result.Reason;
    EXPECT_EQ(ModelRows(db.Path()), 1);

    // A truncated file: the reason names it, the writer never runs.
    std::filesystem::resize_file(db.Path(), 100);
    bool ran = false;
    result = WriteThroughLine(set, false, {}, [&](AEMDB &aem) {
        ran = true;
        return aem.LastWrite();
    });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(result.Opened);
    EXPECT_NE(result.Reason.find("L1010.mdb"), std::string::npos) << result.Reason;
    EXPECT_EQ(set.Reader, nullptr);
}
