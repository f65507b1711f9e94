// Access files whose damage sends libmdb's catalog read round a loop of pages or into a crash: the
// file is refused within the time and memory allowed, with a message naming it, and the program goes on.

#include "model/aeminterpdb.h"
#include "model/mdbstore.h"
#include "tests/support/scriptedinteraction.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Limits far below the program's, to keep the test short; the loops in these files go on for
// minutes and take gigabytes.
class ShortCatalogLimits {
public:
    ShortCatalogLimits() : kept_(MdbStore::CatalogLimits())
    {
        MdbStore::CatalogLimits() = {std::chrono::milliseconds(2000), std::uint64_t(512) << 20};
    }
    ~ShortCatalogLimits() { MdbStore::CatalogLimits() = kept_; }

private:
    MdbStore::Limits kept_;
};

} // namespace

TEST(MdbDamaged, ACatalogReadThatRunsAwayIsStoppedAndTheFileNamed)
{
    struct Case {
        const char *file;
        const char *reason;
    };
    // Found by fuzzing: one loop takes gigabytes in seconds, the other grows slowly and runs on; the
    // last file's usage map makes libmdb read through a null pointer.
    const Case cases[] = {
        {"catalog_loop_fast.mdb", "takes ever more memory"},
        {"catalog_loop_slow.mdb", "does not come to an end"},
        {"catalog_crash.mdb", "its list of tables cannot be read"},
    };
    ShortCatalogLimits limits;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(KORVEL_FIXTURES) + "/mdb/" + c.file;
        ASSERT_TRUE(std::filesystem::exists(path));
        const auto start = std::chrono::steady_clock::now();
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
        // Both reads stopped at the limits, with a margin for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
    }
}
