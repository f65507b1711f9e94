// Files put in place whole: a writer killed part way leaves the old file as it was and nothing beside
// it.

#include "core/myfile.h"
#include "core/myutils_files.h"
#include "core/replacingfile.h"
#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

void KillSelf(int)
{
    ::kill(::getpid(), SIGKILL);
}

// A write that passes a few kilobytes kills the process, as if it were killed in the middle of it.
void KilledAfterAFewKilobytes()
{
    std::signal(SIGXFSZ, KillSelf);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
}

} // namespace

TEST(ReplacingFiles, AWriterKilledPartWayLeavesTheOldFileAndNothingBesideIt)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &path)> write;
    };
    const std::vector<Case> cases = {
        {"line by line",
         [](const std::string &path) {
             MyFile file(path);
             if (!file.OpenWrite(false))
                 std::_Exit(1);
             for (int i = 0; i < 20000; ++i)
                 file.WriteLine("new row " + std::to_string(i));
             KillSelf(0);
         }},
        {"whole, flushed with others",
         [](const std::string &path) {
             KilledAfterAFewKilobytes();
             DeferredFlush batch;
             std::string reason;
             SaveWholeFile(path, {"new rows\r\n", std::string(1 << 20, 'x')}, reason);
         }},
        {"whole",
         [](const std::string &path) {
             KilledAfterAFewKilobytes();
             std::string reason;
             SaveWholeFile(path, {"new rows\r\n", std::string(1 << 20, 'x')}, reason);
         }},
    };
    for (const Case &c : cases)
        for (const bool linked : {false, true}) {
            // Through a link the file it leads to is the one kept, and the link stays.
            TempFolder dir;
            const std::string path = dir / "L1000.cdi", shared = dir / "shared";
            std::filesystem::create_directories(shared);
            const std::string file = linked ? shared + "/L1000.cdi" : path;
            WriteBytes(file, "old rows\r\n");
            if (linked)
                std::filesystem::create_symlink("shared/L1000.cdi", path);
            EXPECT_EXIT(
                {
                    c.write(path);
                    std::_Exit(0);
                },
                ::testing::KilledBySignal(SIGKILL), "")
                << c.what;
            EXPECT_EQ(ReadBytes(file), "old rows\r\n") << c.what;
            EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"L1000.cdi", "shared"})) << c.what;
            EXPECT_EQ(std::filesystem::is_symlink(path), linked) << c.what;
            EXPECT_EQ(FolderNames(shared),
                      linked ? std::vector<std::string>{"L1000.cdi"} : std::vector<std::string>{})
                << c.what;
        }
}

TEST(ReplacingFiles, TheNewFileTakesThePlaceOfTheOldOnlyWhenCommitted)
{
    TempFolder dir;
    const std::string path = dir / "table.csv";
    WriteBytes(path, "old");
    {
        ReplacingFile dropped(path);
        ASSERT_GE(dropped.Open(), 0);
        ASSERT_EQ(WriteWhole(dropped.Descriptor(), "dropped", 7), 0);
    }
    EXPECT_EQ(ReadBytes(path), "old");

    ReplacingFile kept(path);
    ASSERT_GE(kept.Open(), 0);
    ASSERT_EQ(WriteWhole(kept.Descriptor(), "new", 3), 0);
    EXPECT_EQ(ReadBytes(path), "old");
    ASSERT_TRUE(kept.Commit());
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"table.csv"});
}

// A new file takes its name at once, without the hidden name a replacing file needs for a moment: a
// writer killed as it commits one leaves nothing beside it.
TEST(ReplacingFiles, ANewFileIsNeverSeenUnderAnotherName)
{
    TempFolder dir;
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    ReplacingFile file(dir / "table.csv");
    ASSERT_GE(file.Open(), 0);
    ASSERT_EQ(WriteWhole(file.Descriptor(), "new", 3), 0);
    ASSERT_TRUE(file.Commit());
    const std::vector<std::string> seen = WatchedNames(watch);
    ::close(watch);
    EXPECT_EQ(seen, std::vector<std::string>{"table.csv"});
    EXPECT_EQ(ReadBytes(dir / "table.csv"), "new");
}
