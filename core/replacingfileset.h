#pragma once
// Files that together replace a target and its companions (a MapInfo table's .tab, .dat, .map and .id)
// so that a writer killed at any point leaves the old set or the new one, whole, and nothing beside it.
//
// No call renames several files at once, so the new files are written into a hidden folder beside the
// target (temporaries.h names it) and the switch is recorded there before it starts: a file that lists
// the new set, written whole and renamed in. From then on the switch is completed by whoever comes
// next, should the writer be killed: the next writer in the folder or the next reader of the target.
// Without that record the folder is an unfinished write and is thrown away. The switch moves every old
// file of the set aside into the hidden folder, the main file first, then moves the new ones in, the
// main file last, and frees the old ones after that; a reader of the folder meanwhile finds some of the
// old files or some of the new, never the one beside the other (a picture beside another's world
// file), and no table only for those renames. The recorded switch resumes at whichever step it was cut.
// A switch that cannot go on, for whatever reason the system gives (a folder in a file's place, a file
// that cannot be moved), is undone by whoever meets it, the writer or the one resuming it: the new files
// go back into the hidden folder and the old ones back in place. Only when that fails too does it stay,
// marked failed, for the next writer or reader after that process to undo; a later switch of the same
// files by that process, once put in place, supersedes it.
//
// A file of the set reached through symbolic links (platform/linkchain.h) is replaced at the end of
// their chain, and the links stay: the hidden folder lies beside the file main's links lead to, and
// each new file takes the place of the file its own name leads to (on the same file system; elsewhere
// the switch is undone and reported). A companion the new set leaves out goes under its own name.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FlushedTogether;

class ReplacingFileSet {
public:
    // main: the file a reader opens (folder/name.tab); extensions: those of its companions,
    // matched ignoring case, its own among them.
    ReplacingFileSet(std::string main, std::vector<std::string> extensions);
    ~ReplacingFileSet(); // what was not committed is thrown away
    ReplacingFileSet(const ReplacingFileSet &) = delete;
    ReplacingFileSet &operator=(const ReplacingFileSet &) = delete;

    // Clears the folder of dead writers' temporaries and makes the hidden folder; false with the
    // system's reason when it cannot be made.
    bool Open(std::string &error);
    // Where the new files are written, under the names they are to have (main's among them).
    const std::string &Folder() const { return folder_; }
    // Puts every file of the folder in place. False with the reason (naming the file in the way) when
    // the set was not put in place; the old files are then as they were, in sight.
    bool Commit(std::string &error);
    void Discard();

private:
    std::string main_;
    std::vector<std::string> extensions_;
    std::string folder_;
    std::string place_;                         // main's folder, when its links lead to another
    std::unique_ptr<FlushedTogether> together_; // the new files are flushed at once, by Commit
};

// The set's steps for a hidden folder found by RemoveStaleTemporaries or FinishInterruptedReplacement,
// with the name of the target it stands in for: a switch recorded complete is resumed (true) or, when
// it cannot complete, undone; a folder without the record is removed when asked.
bool ResumeOrRemoveFileSet(const std::string &folder, const std::string &target, bool removeUnfinished);

// A file of a set written together: where it goes, and how it is written to the path it is handed
// (false with the reason when it cannot be).
struct FileToWrite {
    std::string path;
    std::function<bool(const std::string &path, std::string &error)> write;
};

// Writes files that describe each other (a picture and the tables that place it), each named like
// main with another extension, main among them, and puts them in place together: when one cannot be
// written none is replaced. False with the file that failed (main when they could not be put in
// place, the first when nothing could be written beside them) and the reason.
bool WriteFilesTogether(const std::string &main, const std::vector<FileToWrite> &files, std::string &failed,
                        std::string &error);
