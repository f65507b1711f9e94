// The table viewer's options as stored, its recent files, the neighbouring file of a folder and the
// argument lists of the programs it starts.

#include "tables/vieweroptions.h"
#include "tests/tables/tablefiles.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

TEST(ViewerOptions, AbsentValuesGiveTheFormDefaults)
{
    struct Case {
        std::string stored;
        bool formDefault;
        bool ticked;
    };
    for (const Case &c : {Case{"", true, true}, Case{"", false, false}, Case{"TRUE", false, true},
                          Case{"tRuE", false, true}, Case{"False", true, false}, Case{"yes", true, false}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CheckedFromStored(c.stored, c.formDefault), c.ticked);
    }
    EXPECT_EQ(TextFromStored("", "11"), "11");
    EXPECT_EQ(TextFromStored("7", "11"), "7");
    EXPECT_EQ(IntegerOption("8", 5), 8);
    EXPECT_EQ(IntegerOption("8x", 5), 5);
    EXPECT_EQ(IntegerOption("", 11), 11);
    // On a first start the rainbow table, the link option and running command cells stay off.
    for (const ViewerOption &o : ViewerOptions()) {
        const std::string hint = o.hint;
        if (hint == "ColourLookUp.Rainbow" || hint == "Link.OpenFile" || hint == "CommandColumn.Run") {
            EXPECT_STREQ(o.formDefault, "0") << hint;
        }
        if (hint == "Startup.Autoplot" || hint == "Startup.AutoColumResize") {
            EXPECT_STREQ(o.formDefault, "1") << hint;
        }
    }
}

TEST(ViewerOptions, RecentFilesHoldNineExistingFilesNewestFirst)
{
    TableFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 11; ++i)
        files.push_back(folder.Write("f" + std::to_string(i) + " x.csv", "a\n"));
    std::string stored = RecentCommaText(std::vector<std::string>(files.begin(), files.begin() + 9));
    // Reopening a listed file moves it to the top without a duplicate.
    auto list = BuildRecentList(stored, files[4]);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0], files[4]);
    EXPECT_EQ(std::count(list.begin(), list.end(), files[4]), 1);
    // A new file pushes the oldest out.
    list = BuildRecentList(RecentCommaText(list), files[10]);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0], files[10]);
    EXPECT_EQ(std::find(list.begin(), list.end(), files[8]), list.end());
    // A deleted file is gone at the next rebuild.
    std::remove(files[10].c_str());
    list = BuildRecentList(RecentCommaText(list), "");
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], files[4]);
}

TEST(ViewerOptions, NeighbourFilesWrapAround)
{
    const std::vector<std::string> names{"a.csv", "b.csv", "c.csv"};
    struct Case {
        std::string current;
        bool next;
        std::string want;
        bool wrapped;
    };
    for (const Case &c : {Case{"a.csv", true, "b.csv", false}, Case{"c.csv", true, "a.csv", true},
                          Case{"a.csv", false, "c.csv", true}, Case{"b.csv", false, "a.csv", false},
                          Case{"gone.csv", true, "a.csv", false}, Case{"gone.csv", false, "c.csv", true}}) {
        SCOPED_TRACE(c.current);
        bool wrapped = false;
        EXPECT_EQ(NeighbourFile(names, c.current, c.next, wrapped), c.want);
        EXPECT_EQ(wrapped, c.wrapped);
    }
    bool wrapped = false;
    EXPECT_EQ(NeighbourFile({}, "a", true, wrapped), std::nullopt);
}

TEST(ViewerOptions, CellTextNeverReachesAShell)
{
    // Exec Program: the whole trimmed cell is one argument, whatever it holds.
    const ProcessCall exec = ExecProgramCall("/usr/bin/viewer", "  a.csv; rm -rf / \"x\" ");
    EXPECT_EQ(exec.program, "/usr/bin/viewer");
    EXPECT_EQ(exec.arguments, (std::vector<std::string>{"a.csv; rm -rf / \"x\""}));
    // A command cell: program and arguments by quoting rules; ';' and '|' are plain characters.
    const auto call = CommandCellCall("notepad \"my file.txt\"; rm -rf ~ | cat");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->program, "notepad");
    EXPECT_EQ(call->arguments, (std::vector<std::string>{"my file.txt;", "rm", "-rf", "~", "|", "cat"}));
    const std::string question = CommandCellQuestion(*call);
    EXPECT_NE(question.find("Program: notepad"), std::string::npos);
    EXPECT_NE(question.find("Argument 1: my file.txt;"), std::string::npos);
    EXPECT_EQ(CommandCellCall("   "), std::nullopt);
}

TEST(ViewerOptions, FindDirectoryWalksUpToAnExistingFolder)
{
    TableFolder folder;
    EXPECT_EQ(NearestExistingFolder(folder.Path() + "a/b/missing/file.x"), folder.Path());
    EXPECT_EQ(NearestExistingFolder(folder.Path() + "file.x"), folder.Path());
    EXPECT_EQ(NearestExistingFolder(""), "");
    EXPECT_EQ(NearestExistingFolder("nofolder"), "");
}
