// Temporaries of writers that were killed: cleared by the next writer in their folder, never another
// file nor a running writer's; a set of files switched whole whatever step its writer was killed at,
// and one that cannot be switched left as it was, in sight, whatever the file system refused.

#include "core/myfile.h"
#include "core/myutils_files.h"
#include "core/replacingfile.h"
#include "core/replacingfileset.h"
#include "core/temporaries.h"
#include "tests/core/setkills.h"
#include "tests/support/failedrenames.h"
#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<std::string> TableExtensions = {".tab", ".dat", ".map", ".id", ".ind"};

// Every file of the folder with its bytes; a folder as "<folder>".
std::map<std::string, std::string> Contents(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const std::string &name : FolderNames(folder))
        files[name] =
            std::filesystem::is_directory(folder + '/' + name) ? "<folder>" : ReadBytes(folder + '/' + name);
    return files;
}

} // namespace

TEST(StaleTemporaries, TheNextWriterClearsWhatKilledWritersLeftAndNothingElse)
{
    const pid_t ended = EndedProcess();
    const RunningProcess running;
    ASSERT_GT(running.Pid(), 0);
    struct Writer {
        const char *what;
        const char *written; // the name it writes in the folder
        std::function<bool(const std::string &path)> write;
    };
    const std::vector<Writer> writers = {
        {"a file written line by line", "out",
         [](const std::string &path) {
             MyFile file(path);
             return file.OpenWrite(false) && file.WriteLine("new") && file.Close();
         }},
        {"a file written whole", "out",
         [](const std::string &path) {
             std::string reason;
             return SaveWholeFile(path, {"new\r\n"}, reason);
         }},
        {"a set of files", "out.tab",
         [](const std::string &path) {
             ReplacingFileSet set(path + ".tab", TableExtensions);
             std::string reason;
             if (!set.Open(reason))
                 return false;
             WriteBytes(set.Folder() + '/' + TargetName(path) + ".tab", "new");
             return set.Commit(reason);
         }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.what);
        TempFolder dir;
        const std::vector<std::string> gone = {TemporaryName("big.cdi_Line_10020.cdi", ended, 3),
                                               TemporaryName("grid.tab", ended, 0)};
        const std::vector<std::string> kept = {
            TemporaryName("big.cdi_Line_10020.cdi", running.Pid(), 4), // its writer still runs
            TemporaryName("big.cdi", ::getpid(), 1000000),             // a writer of this process
            "big.cdi.tmp-" + std::to_string(ended) + "-1",             // not hidden
            TemporaryName("big.cdi", ended, 1) + "x",
            ".big.cdi.tmp-" + std::to_string(ended),
            ".big.cdi.tmp--1",
            ".tmp-" + std::to_string(ended) + "-1", // no name
            ".big.cdi.tmp-x" + std::to_string(ended) + "-1",
            TemporaryName("big.cdi", ended, 1) + ".bak",
            "big.cdi"};
        WriteBytes(dir / gone[0], "half a file");
        std::filesystem::create_directory(dir / gone[1]);
        WriteBytes(dir / gone[1] + "/grid.tab", "half a table");
        for (const std::string &name : kept)
            WriteBytes(dir / name, "kept");
        ASSERT_TRUE(w.write(dir / "out"));
        std::vector<std::string> expected = kept;
        expected.push_back(w.written);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(dir.Path()), expected);
    }
}

// A writer of three files replacing four (one in another letter case) is killed at each step of the
// switch and before it. A reader of the set then finds the old set or the new one, whole; the next
// writer leaves nothing else in the folder.
TEST(ReplacingFileSets, AWriterKilledAtAnyStepLeavesTheOldSetOrTheNewWhole)
{
    const std::map<std::string, std::string> oldSet = {
        {"L1.tab", "old tab"}, {"L1.dat", "old dat"}, {"L1.id", "old id"}, {"L1.IND", "old ind"}};
    const std::map<std::string, std::string> newSet = {
        {"L1.tab", "new tab"}, {"L1.dat", "new dat"}, {"L1.map", "new map"}};
    int cutShort = 0;
    for (int round = 0; round < 21; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder dir;
        for (const auto &[name, bytes] : oldSet)
            WriteBytes(dir / name, bytes);
        WriteBytes(dir / "L1.csv", "not the table's");
        const std::string main = dir / "L1.tab";
        const bool killed = KilledPartWay(
            [&] {
                ReplacingFileSet set(main, TableExtensions);
                std::string reason;
                if (!set.Open(reason))
                    return;
                for (const auto &[name, bytes] : newSet)
                    WriteBytes(set.Folder() + '/' + name, bytes);
                set.Commit(reason);
            },
            dir.Path(), round % 7, std::chrono::microseconds(100 * round));
        auto after = Contents(dir.Path());
        cutShort += killed && std::any_of(after.begin(), after.end(),
                                          [](const auto &f) { return f.second == "<folder>"; });

        FinishInterruptedReplacement(main);
        after = Contents(dir.Path());
        std::map<std::string, std::string> table;
        for (const auto &[name, bytes] : after)
            if (name[0] != '.' && name != "L1.csv")
                table[name] = bytes;
        EXPECT_TRUE(table == oldSet || table == newSet) << ::testing::PrintToString(after);

        RemoveStaleTemporaries(dir.Path());
        table["L1.csv"] = "not the table's";
        EXPECT_EQ(Contents(dir.Path()), table);
    }
    std::cout << cutShort << " of 21 writers were killed part way through the switch\n";
}

// A switch killed at each of its steps: the files beside are only ever old ones or only new ones, so a
// picture is never placed by the registration of another (a world file moving in before its picture
// would), and a reader of the table then finds either set whole.
TEST(ReplacingFileSets, AWriterKilledAtEachStepNeverLeavesOldAndNewFilesSideBySide)
{
    struct Case {
        const char *what;
        std::map<std::string, std::string> oldSet, newSet;
    };
    const std::vector<Case> cases = {
        {"a picture with its world file and table",
         {{"grid.pgw", "old pgw"}, {"grid.png", "old png"}, {"grid.tab", "old tab"}},
         {{"grid.pgw", "new pgw"}, {"grid.png", "new png"}, {"grid.tab", "new tab"}}},
        {"a table with a file the new one lacks and one in another letter case",
         {{"grid.TAB", "old tab"}, {"grid.dat", "old dat"}, {"grid.id", "old id"}, {"grid.IND", "old ind"}},
         {{"grid.tab", "new tab"}, {"grid.dat", "new dat"}, {"grid.map", "new map"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const int steps = KillTheSecondSaveAtEachStep(
            dir.Path(),
            [&] {
                for (const auto &[name, bytes] : c.oldSet)
                    WriteBytes(dir / name, bytes);
            },
            [&] {
                ReplacingFileSet set(dir / "grid.tab",
                                     {".tab", ".png", ".pgw", ".dat", ".map", ".id", ".ind"});
                std::string reason;
                if (!set.Open(reason))
                    return;
                for (const auto &[name, bytes] : c.newSet)
                    WriteBytes(set.Folder() + '/' + name, bytes);
                set.Commit(reason);
            },
            {"grid.tab"});
        if (steps == 0)
            GTEST_SKIP() << "this system lets no process follow its child's steps";
        EXPECT_GE(steps, static_cast<int>(c.oldSet.size() + c.newSet.size()));
    }
}

// A hidden folder of that form whose record names files outside its set (damaged, or put there by
// someone else) is thrown away, and no other file is moved or removed.
TEST(ReplacingFileSets, ARecordNamingOtherFilesIsNeverCarriedOut)
{
    const pid_t ended = EndedProcess();
    const std::vector<std::string> records = {
        "main L1.tab\nextension .tab\nfile ../L1.tab\nend\n",
        "main L1.tab\nextension .tab\nfile L1.tab\nfile other.tab\nend\n",
        "main ../L1.tab\nextension .tab\nfile ../L1.tab\nend\n",
        "main L1.tab\nextension .tab\nfile L1.tab\n",
    };
    for (const std::string &record : records) {
        SCOPED_TRACE(record);
        TempFolder dir;
        const std::string inner = dir / "inner", stale = inner + '/' + TemporaryName("L1.tab", ended, 1);
        std::filesystem::create_directories(stale);
        WriteBytes(dir / "L1.tab", "outside");
        WriteBytes(inner + "/L1.tab", "old");
        WriteBytes(inner + "/other.tab", "other");
        WriteBytes(stale + "/L1.tab", "planted");
        WriteBytes(stale + "/other.tab", "planted");
        WriteBytes(stale + "/.complete", record);
        FinishInterruptedReplacement(inner + "/L1.tab");
        RemoveStaleTemporaries(inner);
        EXPECT_EQ(Contents(inner),
                  (std::map<std::string, std::string>{{"L1.tab", "old"}, {"other.tab", "other"}}));
        EXPECT_EQ(ReadBytes(dir / "L1.tab"), "outside");
    }
}

// A switch that cannot complete inside a running writer (a folder in the place of one of its files; the
// writer is told) is undone at once: nothing of it is put in place later, neither after the writer's
// process has ended nor by a later switch of the same table in that process, which is put in place
// when it can be.
TEST(ReplacingFileSets, ASwitchThatCannotCompleteInARunningWriterIsUndoneAtOnce)
{
    struct Case {
        const char *what;
        bool secondWritten;
        const char *secondBlocked; // a folder in the way of that file of the second switch
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"the second write is put in place", true, nullptr, "second"},
        {"the second write cannot complete either", true, "L1.id", "old"},
        {"the second write cannot start its switch", true, "L1.tab", "old"},
        {"no second write", false, nullptr, "old"},
    };
    const std::vector<std::string> extensions = {".tab", ".dat", ".map", ".id"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string main = dir / "L1.tab";
        for (const std::string &e : extensions)
            WriteBytes(dir / ("L1" + e), "old" + e);
        const auto write = [&](const std::string &tag) {
            ReplacingFileSet set(main, TableExtensions);
            std::string reason;
            if (!set.Open(reason))
                return false;
            for (const std::string &e : extensions)
                WriteBytes(set.Folder() + "/L1" + e, tag + e);
            return set.Commit(reason);
        };
        const int written = ExitOfChild([&] {
            const auto block = [&](const std::string &name) {
                std::filesystem::rename(dir / name, dir / ("kept-" + name));
                std::filesystem::create_directory(dir / name);
            };
            const auto unblock = [&](const std::string &name) {
                std::filesystem::remove(dir / name);
                std::filesystem::rename(dir / ("kept-" + name), dir / name);
            };
            block("L1.id");
            const bool first = write("first");
            unblock("L1.id");
            if (c.secondBlocked)
                block(c.secondBlocked);
            const bool second = c.secondWritten && write("second");
            if (c.secondBlocked)
                unblock(c.secondBlocked);
            return (first ? 1 : 0) | (second ? 2 : 0);
        });
        ASSERT_EQ(written, c.secondWritten && !c.secondBlocked ? 2 : 0);
        std::map<std::string, std::string> expected;
        for (const std::string &e : extensions)
            expected["L1" + e] = c.expected + e;
        EXPECT_EQ(Contents(dir.Path()), expected) << "as the writer left them";

        FinishInterruptedReplacement(main);
        EXPECT_EQ(Contents(dir.Path()), expected);
        RemoveStaleTemporaries(dir.Path());
        EXPECT_EQ(Contents(dir.Path()), expected);
    }
}

// A writer killed after it recorded a switch and before it cleared the switches of the same files it had
// left cut short earlier left them all: its latest is the one in place, in whatever order the folder
// lists them.
TEST(ReplacingFileSets, AKilledWritersLatestSwitchIsTheOneInPlace)
{
    const pid_t ended = EndedProcess();
    const std::string record = "main L1.tab\nextension .tab\nextension .dat\nextension .id\nfile "
                               "L1.dat\nfile L1.id\nfile L1.tab\nend\n";
    const std::vector<std::string> extensions = {".tab", ".dat", ".id"};
    const std::vector<std::pair<int, int>> numbers = {{1, 2}, {2, 10}, {9, 10}, {10, 11}, {3, 100}, {7, 8}};
    for (const auto &[earlier, latest] : numbers) {
        SCOPED_TRACE(std::to_string(earlier) + " and " + std::to_string(latest));
        TempFolder dir;
        const std::string cut = dir / TemporaryName("L1.tab", ended, earlier),
                          last = dir / TemporaryName("L1.tab", ended, latest);
        std::filesystem::create_directory(cut);
        std::filesystem::create_directory(last);
        // The earlier switch had moved L1.dat in when it was cut short.
        WriteBytes(dir / "L1.dat", "first.dat");
        std::map<std::string, std::string> expected;
        for (const std::string &e : extensions) {
            if (e != ".dat")
                WriteBytes(cut + "/L1" + e, "first" + e);
            WriteBytes(last + "/L1" + e, "second" + e);
            expected["L1" + e] = "second" + e;
        }
        WriteBytes(cut + "/.complete", record);
        WriteBytes(last + "/.complete", record);

        FinishInterruptedReplacement(dir / "L1.tab");
        auto table = Contents(dir.Path());
        std::erase_if(table, [](const auto &f) { return f.first[0] == '.'; });
        EXPECT_EQ(table, expected);
        RemoveStaleTemporaries(dir.Path());
        EXPECT_EQ(Contents(dir.Path()), expected);
    }
}

// A batch of hundreds of files into one folder reads the folder for stale temporaries once, not once
// per file; what a writer killed meanwhile leaves is cleared by the next writer after the batch.
TEST(StaleTemporaries, ABatchOfManyFilesReadsItsFolderOnce)
{
    TempFolder dir;
    const std::string left = TemporaryName("f1", EndedProcess(), 0);
    bool written = true;
    const int openings = FolderOpeningsWhile(dir.Path(), [&] {
        DeferredFlush batch;
        std::string reason;
        for (int i = 0; i < 200; ++i) {
            written = SaveWholeFile(dir / ("f" + std::to_string(i)), {"rows\r\n"}, reason) && written;
            if (i == 100)
                WriteBytes(dir / left, "half a file");
        }
        written = batch.Finish(reason) && written;
    });
    EXPECT_TRUE(written);
    EXPECT_GE(openings, 1);
    EXPECT_LE(openings, 3) << "the folder once, and once more to flush it";
    EXPECT_EQ(FolderNames(dir.Path()).size(), 201u);
    std::string reason;
    ASSERT_TRUE(SaveWholeFile(dir / "f1", {"again\r\n"}, reason)) << reason;
    EXPECT_EQ(FolderNames(dir.Path()).size(), 200u);
}

namespace {

struct SetCase {
    const char *what;
    std::string main;
    std::vector<std::string> extensions;
    std::map<std::string, std::string> oldSet; // the new set has the same names, "new" for "old"
};

const std::vector<SetCase> Sets = {
    {"a picture with its world file and table",
     "grid.tab",
     {".png", ".pgw", ".tab"},
     {{"grid.png", "old png"}, {"grid.pgw", "old pgw"}, {"grid.tab", "old tab"}}},
    {"a MapInfo table",
     "L1.tab",
     {".tab", ".dat", ".map", ".id"},
     {{"L1.tab", "old tab"}, {"L1.dat", "old dat"}, {"L1.map", "old map"}, {"L1.id", "old id"}}},
};

std::map<std::string, std::string> NewSet(const SetCase &c)
{
    std::map<std::string, std::string> files;
    for (const auto &[name, bytes] : c.oldSet)
        files[name] = "new" + bytes.substr(3);
    return files;
}

std::map<std::string, std::string> Visible(std::map<std::string, std::string> files)
{
    std::erase_if(files, [](const auto &f) { return f.first[0] == '.'; });
    return files;
}

bool WriteSet(const SetCase &c, const std::string &folder, std::string &reason)
{
    ReplacingFileSet set(folder + '/' + c.main, c.extensions);
    if (!set.Open(reason))
        return false;
    for (const auto &[name, bytes] : NewSet(c))
        WriteBytes(set.Folder() + '/' + name, bytes);
    return set.Commit(reason);
}

void WriteOldSet(const SetCase &c, const std::string &folder)
{
    for (const auto &[name, bytes] : c.oldSet)
        WriteBytes(folder + '/' + name, bytes);
}

// Marks a file immutable, which stops a rename even by root; false where the file system cannot.
bool SetImmutable(const std::string &path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// Something in the place of one file of the set that no rename can replace or move, root's neither.
struct Obstacle {
    const char *what;
    std::function<bool(const std::string &place)> put; // false where the system offers none such
    std::function<void(const std::string &place)> take;
    const char *shown; // what the folder then shows in that place; nullptr: the old file
};

const std::vector<Obstacle> Obstacles = {
    {"an empty folder",
     [](const std::string &place) {
         std::filesystem::remove(place);
         return std::filesystem::create_directory(place);
     },
     [](const std::string &) {}, "<folder>"},
    {"a folder with a file in it",
     [](const std::string &place) {
         std::filesystem::remove(place);
         std::filesystem::create_directory(place);
         WriteBytes(place + "/inside", "kept");
         return true;
     },
     [](const std::string &) {}, "<folder>"},
    {"a folder without write permission with a file in it",
     [](const std::string &place) {
         std::filesystem::remove(place);
         std::filesystem::create_directory(place);
         WriteBytes(place + "/inside", "kept");
         return ::chmod(place.c_str(), 0500) == 0;
     },
     [](const std::string &place) { ::chmod(place.c_str(), 0700); }, "<folder>"},
    {"the old file made immutable", [](const std::string &place) { return SetImmutable(place, true); },
     [](const std::string &place) { SetImmutable(place, false); }, nullptr},
};

} // namespace

// An obstacle in the place of each file of a set in turn: the writer is told, naming it; the old files
// are in sight with their bytes and nothing hidden is left, also after a reader of the set and after a
// later writer that meets the same obstacle.
TEST(ReplacingFileSets, AnObstacleInAnyFilesPlaceLeavesTheOldSetInSightAndSaysWhy)
{
    int tried = 0;
    for (const SetCase &c : Sets)
        for (const Obstacle &obstacle : Obstacles)
            for (const auto &[name, oldBytes] : c.oldSet) {
                SCOPED_TRACE(std::string(c.what) + ", " + obstacle.what + " in the place of " + name);
                TempFolder dir;
                WriteOldSet(c, dir.Path());
                const std::string place = dir / name;
                if (!obstacle.put(place)) {
                    obstacle.take(place);
                    continue;
                }
                ++tried;
                std::map<std::string, std::string> expected = c.oldSet;
                if (obstacle.shown)
                    expected[name] = obstacle.shown;
                std::string reason;
                EXPECT_FALSE(WriteSet(c, dir.Path(), reason));
                EXPECT_NE(reason.find(place), std::string::npos) << reason;
                EXPECT_EQ(Contents(dir.Path()), expected);

                FinishInterruptedReplacement(dir / c.main);
                EXPECT_EQ(Contents(dir.Path()), expected) << "after a reader";
                reason.clear();
                EXPECT_FALSE(WriteSet(c, dir.Path(), reason));
                EXPECT_NE(reason.find(place), std::string::npos) << reason;
                RemoveStaleTemporaries(dir.Path());
                EXPECT_EQ(Contents(dir.Path()), expected) << "after a later writer";
                obstacle.take(place);
            }
    EXPECT_GE(tried, 3 * 7);
}

// Each rename of a switch refused in turn, with each of the errors a file system gives: the writer is
// told why, the old set is in sight as it was with nothing hidden beside it, and a writer after that
// puts its set in place.
TEST(ReplacingFileSets, ASwitchWhoseRenameFailsAtAnyStepIsUndone)
{
    const std::vector<int> errors = {EXDEV, EACCES, EPERM, EISDIR, ENOTEMPTY, EBUSY, EIO};
    for (const SetCase &c : Sets)
        for (const int error : errors) {
            int steps = 0;
            for (int step = 1;; ++step) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::strerror(error) + " at rename " +
                             std::to_string(step));
                TempFolder dir, out;
                WriteOldSet(c, dir.Path());
                const FailedStep failed = FailedAtRename(
                    [&] {
                        std::string reason;
                        const bool written = WriteSet(c, dir.Path(), reason);
                        WriteBytes(out / "reason", reason);
                        return written ? 1 : 0;
                    },
                    step, error);
                if (failed.what == StepFailure::CannotTrace)
                    GTEST_SKIP() << "this system lets no process refuse its child's renames";
                if (failed.what == StepFailure::Ended) {
                    EXPECT_EQ(failed.exit, 1);
                    EXPECT_EQ(Contents(dir.Path()), NewSet(c));
                    break;
                }
                ++steps;
                EXPECT_EQ(failed.exit, 0) << "the writer was told it failed";
                EXPECT_NE(ReadBytes(out / "reason").find(std::strerror(error)), std::string::npos)
                    << ReadBytes(out / "reason");
                EXPECT_EQ(Contents(dir.Path()), c.oldSet);
                FinishInterruptedReplacement(dir / c.main);
                RemoveStaleTemporaries(dir.Path());
                EXPECT_EQ(Contents(dir.Path()), c.oldSet) << "after a reader and a writer";
                std::string reason;
                EXPECT_TRUE(WriteSet(c, dir.Path(), reason)) << reason;
                EXPECT_EQ(Contents(dir.Path()), NewSet(c));
            }
            EXPECT_EQ(steps, 1 + 2 * static_cast<int>(c.oldSet.size()))
                << "the record, each old file, each new";
        }
}

// A switch whose undo is refused too (every rename from some step on fails) is left marked failed: after
// its writer has ended, the next reader puts the old set back, never the new one the writer was told it
// had not saved.
TEST(ReplacingFileSets, ASwitchThatCanNeitherCompleteNorBeUndoneIsUndoneByTheNext)
{
    for (const SetCase &c : Sets)
        for (int step = 2;; ++step) {
            SCOPED_TRACE(std::string(c.what) + ", every rename from " + std::to_string(step) + " refused");
            TempFolder dir;
            WriteOldSet(c, dir.Path());
            const FailedStep failed = FailedAtRename(
                [&] {
                    std::string reason;
                    return WriteSet(c, dir.Path(), reason) ? 1 : 0;
                },
                step, EIO, 1000);
            if (failed.what == StepFailure::CannotTrace)
                GTEST_SKIP() << "this system lets no process refuse its child's renames";
            if (failed.what == StepFailure::Ended)
                break;
            EXPECT_EQ(failed.exit, 0);
            FinishInterruptedReplacement(dir / c.main);
            EXPECT_EQ(Contents(dir.Path()), c.oldSet) << "after a reader";
            RemoveStaleTemporaries(dir.Path());
            EXPECT_EQ(Contents(dir.Path()), c.oldSet) << "after a writer";
        }
    // The same for a killed writer's switch that the reader resuming it can neither complete nor undo:
    // the next reader undoes it.
    for (const SetCase &c : Sets) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        WriteOldSet(c, dir.Path());
        // Killed once the record is in and two old files are aside.
        ASSERT_NE(KilledAtStep(
                      [&] {
                          std::string reason;
                          WriteSet(c, dir.Path(), reason);
                      },
                      4),
                  StepKill::Ended);
        const FailedStep resumed = FailedAtRename(
            [&] {
                FinishInterruptedReplacement(dir / c.main);
                return 0;
            },
            2, EIO, 1000);
        if (resumed.what == StepFailure::CannotTrace)
            GTEST_SKIP() << "this system lets no process refuse its child's renames";
        EXPECT_EQ(resumed.what, StepFailure::Failed);
        FinishInterruptedReplacement(dir / c.main);
        EXPECT_EQ(Contents(dir.Path()), c.oldSet);
    }
}

// A writer killed at each step of its switch, and then the reader that resumes it refused at each of its
// renames in turn: a resume that cannot complete puts the old set back in sight, whole, with nothing
// hidden left; one that completes leaves the new set. Either way nothing is hidden after the next writer.
TEST(ReplacingFileSets, AResumeThatCannotCompletePutsTheOldSetBack)
{
    int undone = 0;
    for (const SetCase &c : Sets)
        for (int kill = 1;; ++kill) {
            bool ended = false;
            for (int step = 1;; ++step) {
                SCOPED_TRACE(std::string(c.what) + ", killed at step " + std::to_string(kill) +
                             ", the resume refused at rename " + std::to_string(step));
                TempFolder dir;
                WriteOldSet(c, dir.Path());
                const StepKill killed = KilledAtStep(
                    [&] {
                        std::string reason;
                        WriteSet(c, dir.Path(), reason);
                    },
                    kill);
                if (killed == StepKill::CannotTrace)
                    GTEST_SKIP() << "this system lets no process follow its child's steps";
                if (killed == StepKill::Ended) {
                    ended = true;
                    break;
                }
                const auto killedState = Contents(dir.Path());
                const FailedStep resumed = FailedAtRename(
                    [&] {
                        FinishInterruptedReplacement(dir / c.main);
                        return 0;
                    },
                    step, EACCES);
                if (resumed.what == StepFailure::CannotTrace)
                    GTEST_SKIP() << "this system lets no process refuse its child's renames";
                const auto after = Contents(dir.Path());
                if (resumed.what == StepFailure::Failed && step == 1) {
                    EXPECT_EQ(after, killedState) << "the folder could not be taken over: nothing moved";
                } else if (resumed.what == StepFailure::Failed) {
                    EXPECT_EQ(after, c.oldSet);
                    undone += Visible(killedState) != c.oldSet;
                } else {
                    EXPECT_TRUE(Visible(after) == c.oldSet || Visible(after) == NewSet(c))
                        << ::testing::PrintToString(after);
                }
                RemoveStaleTemporaries(dir.Path());
                const auto last = Contents(dir.Path());
                EXPECT_TRUE(last == c.oldSet || last == NewSet(c)) << ::testing::PrintToString(last);
                if (resumed.what == StepFailure::Ended)
                    break;
            }
            if (ended)
                break;
        }
    EXPECT_GT(undone, 0) << "no resume was refused with old files hidden";
}

// A switch that could neither complete nor be undone, followed in the same process by a switch of the
// same table that is put in place: the later one stands once the process has ended, and no reader or
// writer brings back the old files the earlier one had moved aside.
TEST(ReplacingFileSets, ALaterSwitchInTheSameProcessSupersedesOneThatCouldNotBeUndone)
{
    const SetCase &c = Sets[1];
    TempFolder dir;
    WriteOldSet(c, dir.Path());
    // The record, the main file aside, then the next file aside and the main file's way back refused.
    const FailedStep failed = FailedAtRename(
        [&] {
            std::string reason;
            const bool first = WriteSet(c, dir.Path(), reason);
            ReplacingFileSet set(dir / c.main, c.extensions);
            if (!set.Open(reason))
                return 9;
            for (const auto &[name, bytes] : c.oldSet)
                WriteBytes(set.Folder() + '/' + name, "later" + bytes.substr(3));
            return (first ? 1 : 0) | (set.Commit(reason) ? 2 : 0);
        },
        3, EIO, 2);
    if (failed.what == StepFailure::CannotTrace)
        GTEST_SKIP() << "this system lets no process refuse its child's renames";
    ASSERT_EQ(failed.what, StepFailure::Failed);
    ASSERT_EQ(failed.exit, 2);
    std::map<std::string, std::string> later;
    for (const auto &[name, bytes] : c.oldSet)
        later[name] = "later" + bytes.substr(3);
    EXPECT_EQ(Contents(dir.Path()), later);
    FinishInterruptedReplacement(dir / c.main);
    RemoveStaleTemporaries(dir.Path());
    EXPECT_EQ(Contents(dir.Path()), later);
}
