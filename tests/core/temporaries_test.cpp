// Temporaries of writers that were killed: cleared by the next writer in their folder, never another
// file nor a running writer's; a set of files switched whole whatever step its writer was killed at.

#include "core/myfile.h"
#include "core/myutils_files.h"
#include "core/replacingfile.h"
#include "core/replacingfileset.h"
#include "core/temporaries.h"
#include "tests/core/setkills.h"
#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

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

// A switch cut short inside a running writer (a file it cannot move in; the writer is told) stays
// recorded under the writer's process. A later switch of the same table in that process supersedes it
// once it starts, whether it is put in place or cut short in turn: after the process has ended, a reader
// and then the next writer find the later table whole. Without a later switch (none written, or one
// that could not start) the one cut short is completed.
TEST(ReplacingFileSets, ALaterSwitchInTheSameProcessSupersedesOneCutShort)
{
    struct Case {
        const char *what;
        bool secondWritten;
        const char *secondBlocked; // a folder in the way of that file of the second switch
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"the second write is put in place", true, nullptr, "second"},
        {"the second write is cut short too", true, "L1.id", "second"},
        {"the second write cannot start its switch", true, "L1.tab", "first"},
        {"no second write", false, nullptr, "first"},
    };
    const std::vector<std::string> extensions = {".tab", ".dat", ".map", ".id"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string main = dir / "L1.tab";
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
            std::filesystem::create_directory(dir / "L1.id");
            const bool first = write("first");
            std::filesystem::remove(dir / "L1.id");
            if (c.secondBlocked)
                std::filesystem::create_directory(dir / c.secondBlocked);
            const bool second = c.secondWritten && write("second");
            if (c.secondBlocked)
                std::filesystem::remove(dir / c.secondBlocked);
            return (first ? 1 : 0) | (second ? 2 : 0);
        });
        ASSERT_EQ(written, c.secondWritten && !c.secondBlocked ? 2 : 0);
        std::map<std::string, std::string> expected;
        for (const std::string &e : extensions)
            expected["L1" + e] = c.expected + e;

        FinishInterruptedReplacement(main);
        auto table = Contents(dir.Path());
        std::erase_if(table, [](const auto &f) { return f.first[0] == '.'; });
        EXPECT_EQ(table, expected);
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
