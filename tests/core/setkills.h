#pragma once
// A writer of pictures and the files that place them, killed at each step of a save over an older
// save: what it leaves beside the pictures, and what a reader of the tables then finds.

#include "core/temporaries.h"
#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The files of a folder that are not hidden, with their bytes.
inline std::map<std::string, std::string> VisibleFiles(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const std::string &name : FolderNames(folder))
        if (name[0] != '.')
            files[name] = ReadBytes(folder + '/' + name);
    return files;
}

inline std::string ListedNames(const std::map<std::string, std::string> &files)
{
    std::string names;
    for (const auto &file : files)
        names += ' ' + file.first;
    return names;
}

// The files of one save that belong together: those of one name up to its extension.
inline std::map<std::string, std::map<std::string, std::string>>
ByStem(const std::map<std::string, std::string> &files)
{
    std::map<std::string, std::map<std::string, std::string>> groups;
    for (const auto &[name, bytes] : files)
        groups[std::filesystem::path(name).stem().string()][name] = bytes;
    return groups;
}

// Saves the first and then the second set into folder (empty, and only theirs) and kills the second
// save at each of its steps in turn. After each kill the files of one name (up to the extension) are
// all of one save, so no picture is beside another's registration; after the next writer in the folder
// or a reader of the tables (named in folder) has come, they are one save's whole, and nothing else is
// left. Returns the number of steps killed, 0 where the system lets no test follow a child's steps.
inline int KillTheSecondSaveAtEachStep(const std::string &folder, const std::function<void()> &first,
                                       const std::function<void()> &second,
                                       const std::vector<std::string> &tables)
{
    const auto clear = [&] {
        for (const std::string &name : FolderNames(folder))
            std::filesystem::remove_all(folder + '/' + name);
    };
    first();
    const auto oldGroups = ByStem(VisibleFiles(folder));
    clear();
    second();
    const auto newGroups = ByStem(VisibleFiles(folder));
    int killed = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        clear();
        first();
        const StepKill kill = KilledAtStep(second, step);
        if (kill == StepKill::CannotTrace)
            return 0;
        if (kill == StepKill::Ended)
            break;
        ++killed;
        const auto left = ByStem(VisibleFiles(folder));
        for (const auto &[stem, files] : left) {
            bool oldOnes = oldGroups.count(stem) > 0, newOnes = newGroups.count(stem) > 0;
            for (const auto &[name, bytes] : files) {
                oldOnes = oldOnes && oldGroups.at(stem).count(name) && oldGroups.at(stem).at(name) == bytes;
                newOnes = newOnes && newGroups.at(stem).count(name) && newGroups.at(stem).at(name) == bytes;
            }
            EXPECT_TRUE(oldOnes || newOnes)
                << stem << ": files of two saves side by side:" << ListedNames(files);
        }
        // The next reader of the tables, or at every other step the next writer in the folder.
        if (step % 2 == 0)
            RemoveStaleTemporaries(folder);
        for (const std::string &table : tables)
            FinishInterruptedReplacement(folder + '/' + table);
        auto read = ByStem(VisibleFiles(folder));
        for (const auto &groups : {oldGroups, newGroups})
            for (const auto &group : groups)
                read[group.first];
        for (const auto &[stem, files] : read) {
            const bool oldOnes = oldGroups.count(stem) && oldGroups.at(stem) == files;
            const bool newOnes = newGroups.count(stem) && newGroups.at(stem) == files;
            EXPECT_TRUE(oldOnes || newOnes)
                << stem << ": neither save whole once the tables are read:" << ListedNames(files);
        }
        RemoveStaleTemporaries(folder);
        EXPECT_EQ(FolderNames(folder).size(), VisibleFiles(folder).size()) << "nothing hidden is left";
    }
    return killed;
}
