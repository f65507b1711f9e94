#pragma once
// The temporaries the program's writers make beside their targets: a file (replacingfile.h) or a
// folder of files (core/replacingfileset.h) named ".<target's name>.tmp-<pid>-<n>", hidden and never
// matching the target's masks. A library that writes a file by name under such a name adds files of
// its own beside it under that name and a suffix ("-journal", ".lock"). One left by a writer that was
// killed is cleared by the next writer that starts in its folder. A name of any other form is never
// touched, nor one whose process still runs: a pid that another process took since counts as running,
// which keeps its temporary.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

// A path's folder ("." for a bare name) and its last part.
std::string TargetFolder(const std::string &path);
std::string TargetName(const std::string &path);

// A name of that form beside target, not yet given out in this process.
std::string TemporaryNameBeside(const std::string &target);
// The first such name that make (a file or folder made under it) takes: names found taken (EEXIST) are
// passed over. Empty with make's errno when it fails otherwise or every name tried was taken.
std::string FreeNameBeside(const std::string &target,
                           const std::function<bool(const std::string &name)> &make);

// The temporaries this process named, before latest (one of its own), beside latest's target or a name
// differing from it only in letter case; oldest first.
std::vector<std::string> EarlierOwnTemporaries(const std::string &latest);

// Clears folder of the temporaries of writers that are gone: a file is removed, a folder is handed to
// the step that the layer writing such folders set.
void RemoveStaleTemporaries(const std::string &folder);

// What becomes of a gone writer's temporary folder named for target: told by the layer that writes sets
// of files (core/temporaries.h), which resumes a switch recorded complete and removes an unfinished
// one when removeUnfinished; until one is set, such folders are left alone.
using StaleFolderStep = bool (*)(const std::string &folder, const std::string &target, bool removeUnfinished);
void SetStaleFolderStep(StaleFolderStep step);

// While one of these is alive on a thread, RemoveStaleTemporaries on that thread clears each folder
// once: a run that writes thousands of files into one folder reads the folder once, not once per file.
// What a writer killed meanwhile leaves is cleared by the next run.
class OneSweepPerFolder {
public:
    OneSweepPerFolder();
    ~OneSweepPerFolder();
    OneSweepPerFolder(const OneSweepPerFolder &) = delete;
    OneSweepPerFolder &operator=(const OneSweepPerFolder &) = delete;

private:
    OneSweepPerFolder *outer_;
    std::unordered_set<std::string> swept_;
    friend void RemoveStaleTemporaries(const std::string &);
};

// Puts in place a set of target's files that was recorded complete when its writer was killed, so a
// reader opens the new files whole (by the step set above); leaves every other temporary to the writers.
void FinishInterruptedReplacement(const std::string &target);
