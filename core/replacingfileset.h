#pragma once
// Files that together replace a target and its companions (a MapInfo table's .tab, .dat, .map and .id)
// so that a writer killed at any point leaves the old set or the new one, whole, and nothing beside it.
//
// No call renames several files at once, so the new files are written into a hidden folder beside the
// target (temporaries.h names it) and the switch is recorded there before it starts: a file that lists
// the new set, written whole and renamed in. From then on the switch is completed by whoever comes
// next, should the writer be killed: the next writer in the folder or the next reader of the target.
// Without that record the folder is an unfinished write and is thrown away. The switch removes the old
// main file first, then the old companions the new set lacks (or holds in another letter case), moves
// the others in and the main file last; a reader of the folder meanwhile finds no table rather than
// one of mixed files, and the recorded switch resumes at whichever step it was cut. A switch cut short
// while its writer runs (a file it could not move in) waits for that process to end; a later switch of
// the same files by that process, once started, supersedes it.

#include <functional>
#include <string>
#include <vector>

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
    // Puts every file of the folder in place. False with the reason when the set was not put in place;
    // the old files are then as they were.
    bool Commit(std::string &error);
    void Discard();

private:
    std::string main_;
    std::vector<std::string> extensions_;
    std::string folder_;
};

// The set's steps for a hidden folder found by RemoveStaleTemporaries or FinishInterruptedReplacement,
// with the name of the target it stands in for: a switch recorded complete is resumed (true), a folder
// without the record is removed when asked.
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
