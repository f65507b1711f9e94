// The recent project folders, the comma text they are stored in, and the command-line folder.

#include "app/recentprojects.h"

#include <QTemporaryDir>

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

// Joining and splitting must be exact inverses, or a stored folder such as "/data/x,y" would come
// back as two.
TEST(CommaText, QuotesWhatHoldsBlanksCommasOrQuotesAndReadsItBack)
{
    const std::vector<std::vector<std::string>> lists = {
        {"/data/a", "/data/b"},
        {"/data/My Project", "/data/x,y", "/data/say \"hi\"", "/data/plain"},
        {"one"},
        {},
    };
    for (const auto &list : lists)
        EXPECT_EQ(CommaTextSplit(CommaTextJoin(list)), list) << CommaTextJoin(list);
    // Quotes go only around the item that needs them; /d stays bare.
    EXPECT_EQ(CommaTextJoin({"/data/My Project", "/d"}), "\"/data/My Project\",/d");
    // Unquoted blanks separate items too, as the settings store always did.
    EXPECT_EQ(CommaTextSplit("a b,c"), (std::vector<std::string>{"a", "b", "c"}));
    // Every comma ends an item, so a trailing one leaves an empty item after it: four items here.
    // A wholly empty text is the exception and gives no items.
    EXPECT_EQ(CommaTextSplit("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_TRUE(CommaTextSplit("").empty());
}

TEST(StartupArguments, AreJoinedWithoutATrailingBlank)
{
    EXPECT_EQ(JoinStartupArguments({}), "");
    EXPECT_EQ(JoinStartupArguments({"/data/proj"}), "/data/proj");
    // A folder with a blank given unquoted as two arguments comes back whole.
    EXPECT_EQ(JoinStartupArguments({"/data/My", "Project"}), "/data/My Project");
    // A data file is passed on as given, not turned into its folder.
    EXPECT_EQ(JoinStartupArguments({"/data/L1010.cdi"}), "/data/L1010.cdi");
}

// RememberRecentFolder asks the two predicates about folders, so made-up paths serve and the disk
// is not touched.
TEST(RecentProjects, TheChosenFolderGoesToTheHeadOnceAndGoneFoldersAreDropped)
{
    std::set<std::string> existing = {"/p/a", "/p/b", "/p/c", "/p/empty", "/p/new"};
    // /p/empty is in the first set only: it exists but holds no project, so it is dropped from the
    // list and refused as a choice. /p/gone and the empty string are in neither set.
    std::set<std::string> projects = {"/p/a", "/p/b", "/p/c", "/p/new"};
    const FolderTest exists = [&](const std::string &f) { return existing.count(f) > 0; };
    const FolderTest isProject = [&](const std::string &f) { return projects.count(f) > 0; };
    const struct {
        const char *what;
        std::vector<std::string> before;
        const char *folder;
        // The chosen folder comes first and the remaining entries keep their order, without
        // repeats.
        std::vector<std::string> after;
    } cases[] = {
        {"new folder to the head", {"/p/a", "/p/b"}, "/p/new", {"/p/new", "/p/a", "/p/b"}},
        {"already twice at the head", {"/p/a", "/p/a", "/p/b"}, "/p/a", {"/p/a", "/p/b"}},
        {"moved from further down", {"/p/a", "/p/b", "/p/c"}, "/p/c", {"/p/c", "/p/a", "/p/b"}},
        {"deleted and emptied folders go", {"/p/gone", "/p/a", "/p/empty"}, "/p/b", {"/p/b", "/p/a"}},
        {"an invalid choice is not kept", {"/p/a"}, "/p/empty", {"/p/a"}},
        {"an empty entry goes", {"", "/p/a"}, "/p/b", {"/p/b", "/p/a"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RememberRecentFolder(c.before, c.folder, exists, isProject), c.after) << c.what;
}

// The new folder takes one of the 29 places, leaving 28 for the old entries /p/0 to /p/27; /p/28
// to /p/34 fall off the end.
TEST(RecentProjects, AtMost29FoldersAreKept)
{
    std::vector<std::string> list;
    for (int i = 0; i < 35; ++i)
        list.push_back("/p/" + std::to_string(i));
    // Both tests accept everything, so only the limit can shorten the list.
    const FolderTest yes = [](const std::string &) { return true; };
    const std::vector<std::string> after = RememberRecentFolder(list, "/p/new", yes, yes);
    ASSERT_EQ(after.size(), 29u);
    EXPECT_EQ(after.front(), "/p/new");
    EXPECT_EQ(after.back(), "/p/27");
}

TEST(RecentProjects, SameFolderSeesThroughSpellingsOfOnePath)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directories(root + "/proj");
    std::filesystem::create_directories(root + "/Proj2");
    // Comparing the texts of the paths could not match this link with its target; the folders
    // themselves have to be resolved.
    std::filesystem::create_directory_symlink(root + "/proj", root + "/link");
    EXPECT_TRUE(SameFolder(root + "/proj", root + "/proj/"));
    EXPECT_TRUE(SameFolder(root + "/proj", root + "/./proj"));
    EXPECT_TRUE(SameFolder(root + "/proj", root + "/link"));
    EXPECT_FALSE(SameFolder(root + "/proj", root + "/Proj2"));
    // Folders that do not exist can still be equal, with a trailing slash making no difference.
    EXPECT_TRUE(SameFolder("/no/such/dir/", "/no/such/dir"));
    EXPECT_FALSE(SameFolder("/no/such/dir", "/no/such/other"));
    // An empty path must not count as the same as a real folder.
    EXPECT_FALSE(SameFolder("", root));
}
