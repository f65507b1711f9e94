#pragma once
// A writer that puts a new file in the place of an old one, killed as it renames the new file over the
// old: the old file stays whole, anything it leaves is hidden, and the next write into the folder leaves
// nothing beside the file. While that write runs, no name but the file's own (or a hidden one) comes
// into the folder.

#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// write(path) writes the file at path in folder, true when it says it did.
inline void ExpectKilledAtRenameLeavesNothing(const std::string &folder, const std::string &name,
                                              const std::function<bool(const std::string &path)> &write)
{
    const std::string path = folder + '/' + name;
    WriteBytes(path, "old");
    const std::vector<std::string> before = FolderNames(folder);
    ASSERT_TRUE(KilledAtRename([&] { write(path); })) << "no file was renamed over the old one";
    EXPECT_EQ(ReadBytes(path), "old");
    for (const std::string &left : FolderNames(folder))
        EXPECT_TRUE(left[0] == '.' || std::find(before.begin(), before.end(), left) != before.end())
            << left << " was left in sight by the killed writer";
    bool written = false;
    for (const std::string &made : NamesMadeWhile(folder, [&] { written = write(path); }))
        EXPECT_TRUE(made == name || made[0] == '.') << made << " came into the folder";
    EXPECT_TRUE(written);
    EXPECT_NE(ReadBytes(path), "old");
    EXPECT_EQ(FolderNames(folder), before);
}
