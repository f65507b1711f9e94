// Access files whose damage sends libmdb's catalog read round a loop of pages or into a crash: the
// file is refused within the time and memory allowed, with a message naming it, and the program goes on.

#include "model/aeminterpdb.h"
#include "model/mdbstore.h"
#include "tests/support/scriptedinteraction.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Sets the limits for a test and puts the program's back afterwards.
class CatalogLimitsForTest {
public:
    explicit CatalogLimitsForTest(MdbStore::Limits limits) : kept_(MdbStore::CatalogLimits())
    {
        MdbStore::CatalogLimits() = limits;
    }
    ~CatalogLimitsForTest() { MdbStore::CatalogLimits() = kept_; }

private:
    MdbStore::Limits kept_;
};

} // namespace

TEST(MdbDamaged, ACatalogReadThatRunsAwayIsStoppedAndTheFileNamed)
{
    struct Case {
        const char *file;
        // Each loop is stopped by the limit it shows, the other one set out of its reach, so that a
        // loaded machine (a loop that grows more slowly) does not change which limit stops it.
        MdbStore::Limits limits;
        const char *reason;
    };
    using std::chrono::milliseconds;
    const std::uint64_t megabytes = 1 << 20;
    // Found by fuzzing: one loop takes gigabytes in seconds, the other grows slowly and runs on; the
    // last file's usage map makes libmdb read through a null pointer.
    const Case cases[] = {
        {"catalog_loop_fast.mdb", {milliseconds(300000), 256 * megabytes}, "takes ever more memory"},
        {"catalog_loop_slow.mdb", {milliseconds(2000), 8192 * megabytes}, "does not come to an end"},
        {"catalog_crash.mdb", {milliseconds(300000), 8192 * megabytes}, "its list of tables cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        CatalogLimitsForTest limits(c.limits);
        const std::string path = std::string(KORVEL_FIXTURES) + "/mdb/" + c.file;
        ASSERT_TRUE(std::filesystem::exists(path));
        {
            ScriptedInteraction ui;
            AEMDB aem(path);
            EXPECT_FALSE(aem.IsConnected());
            ASSERT_EQ(ui.Log().size(), 1u);
            const std::string shown = ui.Log()[0].text;
            EXPECT_NE(shown.find("\"" + path + "\""), std::string::npos) << shown;
            EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        }
        std::string error;
        EXPECT_EQ(MdbStore::Open(path, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
