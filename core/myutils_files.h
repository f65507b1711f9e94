#pragma once
// Files, paths and the hand-over of files and folders to other programs.
//
// Paths from files and settings may use '\' or '/'; paths we build use '/'. Files written on Windows
// name their companions without regard to letter case, so every existence test here resolves a path
// ignoring case when the exact name is not on disk.

#include "platform/replacingfile.h"
#include "platform/temporaries.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when a file (not a folder) exists at the path; false for an empty, missing or invalid path.
bool AnsiFileExists(const std::string &path);
// True when a folder exists at the path.
bool FolderExists(const std::string &path);
// The path with every '\' turned into '/'.
std::string LocalPath(std::string_view path);
// The path as it stands on disk: the exact name when it exists, else the entry whose name differs only
// in letter case, component by component. Nothing when no such entry exists.
std::optional<std::string> ResolvePathCase(const std::string &path);
// Windows-style wildcard match ('*', '?', "*.*" for everything), letter case ignored.
bool MaskMatches(std::string_view mask, std::string_view name);

// A file path taken apart, with what was on disk at the last Set or Analyse.
class AFile {
public:
    AFile() = default;
    AFile(const std::string &path, const std::string &alternativeFolder);

    void Set(const std::string &path, const std::string &alternativeFolder);
    void Analyse();
    bool IsExtension(std::string_view ext) const;
    // Measured on the first call (0 when the file cannot be examined) and kept.
    uint64_t GetSize() const;
    AFile Sibling(const std::string &suffix) const;
    std::string SiblingPath(const std::string &suffix) const;
    std::string CsvLine(bool lineEnd) const;

    std::string fullPath;           // the path given, with '/' separators
    std::string drive;              // always empty: Linux paths have no drive
    std::string folder;             // with its trailing '/'; see Analyse for replacements
    std::string folderWithoutDrive; // the folder (there is no drive to take off)
    std::string fileName;
    std::string baseName;
    std::string extension; // with its point, ".tab"
    std::string alternativeFolder;
    std::string resolvedPath; // where something was found, as named on disk; empty when nothing was
    bool isFolder = false;
    bool exists = false;
    bool folderExists = false;
    bool tableExists = false;
    bool inAlternativeFolder = false;
    bool tableInAlternativeFolder = false;
    bool found = false;
    std::string dateStamp;

private:
    mutable uint64_t size_ = 0;
    mutable bool sizeKnown_ = false;
};

void SplitPath(const std::string &path, std::string &folder, std::string &fileName, std::string &baseName,
               std::string &extension);

// Names (or full paths) of the folder's entries, subfolders included, that match the mask, sorted
// ignoring case; at most maxCount of them unless it is -1. Nothing at all for an empty folder text.
std::optional<std::vector<std::string>> ListFiles(const std::string &folder, const std::string &mask,
                                                  bool fullPaths, int maxCount);
bool FolderHasMatch(const std::string &folder, const std::string &mask);

// Empty when no file exists at the path; otherwise its name with every occurrence of its extension
// removed, case ignored ("a.csv.csv" gives "a").
std::string ExistingFileBaseName(const std::string &path);
// Empty when no file exists at the path; otherwise its folder with the trailing '/'.
std::string ExistingFileFolder(const std::string &path);

// The parts one after another as the whole file: written beside it and renamed over it, so the file is
// either the new text or the old one. False with the reason when it could not be written.
bool SaveWholeFile(const std::string &path, std::initializer_list<std::string_view> parts,
                   std::string &reason);
// The same with its bytes on the disk before it takes the name, inside a DeferredFlush too: for a
// writer that renames it on after, with no flush of its own (platform/fileplace.h, Disk::Flushed).
bool SaveFlushedFile(const std::string &path, std::initializer_list<std::string_view> parts,
                     std::string &reason);

// WriteWhole and WriteWholeAt: platform/replacingfile.h.
// Exactly `count` bytes read from `offset`, however many calls that takes; false on an error or an early
// end of file.
bool ReadWholeAt(int fd, void *into, uint64_t count, uint64_t offset);

// Sends to the disk all that was written to the file system that holds folder; false with the folder
// and the reason when that fails.
bool FlushFileSystemOf(const std::string &folder, std::string &reason);

// While one of these is alive on a thread, SaveWholeFile on that thread still writes beside the file and
// renames it over, but leaves the flush to disk of new files to Finish: one flush of the file system for
// a batch of hundreds of files instead of a wait for the disk after every file. A file that replaces
// another still reaches the disk before it takes the name (platform/fileplace.h). The batch's folders are
// cleared of stale temporaries once each.
class DeferredFlush {
public:
    DeferredFlush();
    ~DeferredFlush(); // flushes when Finish was not called
    DeferredFlush(const DeferredFlush &) = delete;
    DeferredFlush &operator=(const DeferredFlush &) = delete;
    // Flushes the file systems of every file saved meanwhile; false with the reason when one failed.
    bool Finish(std::string &reason);

private:
    DeferredFlush *outer_;
    std::vector<std::string> folders_;
    OneSweepPerFolder sweeps_;
    friend bool SaveWholeFile(const std::string &, std::initializer_list<std::string_view>, std::string &);
};

// Keeps a long file written in order from filling the page cache: each finished stretch is sent to
// the disk at once and dropped from the cache once it is there. The dirty pages stay a few stretches
// (the kernel never throttles the writer), and the files read meanwhile stay cached.
class WritebackWindow {
public:
    static constexpr std::int64_t DefaultStretch = std::int64_t{32} << 20;
    // Stretches handed to the disk and not yet waited for: the disk has that long to catch up before
    // the writer waits for it.
    static constexpr int InFlight = 4;
    explicit WritebackWindow(int fd, std::int64_t stretch = DefaultStretch);
    // The file now holds `size` bytes written through the descriptor. False when an earlier stretch
    // did not reach the disk (errno says why): the file is then not what was written.
    bool Written(std::int64_t size);

private:
    int fd_;
    std::int64_t stretch_;
    std::int64_t sent_ = 0;    // bytes handed to the disk
    std::int64_t dropped_ = 0; // bytes on the disk and out of the cache
};

// The current folder without a trailing '/' (empty when it cannot be read).
std::string CurrentDirectoryText();
// The current folder followed by one '/'.
std::string CurrentDirectoryChars();
std::string CurrentFolderName();
bool ChangeDirectory(const std::string &folder);

// The file's modification time, local, "yyyymmdd_hhnnss" (or without seconds); empty when there is no
// such file.
std::string FileDateStamp(const std::string &path, bool withSeconds);
// One version of a file, told apart from any other by where it lies, its size and its times of change
// to the nanosecond: a file rewritten within the second of its date stamp differs here. A missing file
// (or one that is no plain file) is the default version.
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileVersion &) const = default;
};
FileVersion FileVersionOf(const std::string &path);
// The prefix and 1 to 4 numbers of the program's version; any other count gives all four.
std::string GetFileVersionString(const std::string &prefix, int parts);

// Starts a program with its arguments, each passed as it is (no shell), without waiting.
// "Unable to run '...'" is shown when it cannot start.
bool RunProgram(const std::string &program, const std::vector<std::string> &arguments);
bool RunProgramDetached(const std::string &program, const std::vector<std::string> &arguments);

// The desktop's "open" on a web address or a file; programs and scripts are refused. Nothing reported.
void ShellOpen(const std::string &pathOrAddress);
// When a file exists at the path: the program itself is started again (extra, when given, as its one
// argument); any other file is opened by the desktop. Nothing reported.
void ShellOpenExisting(const AFile &file, const std::string &extra);
// When a file exists at the path: the desktop opens it; "Unable to open file: " on failure.
bool ShellOpenFile(const AFile &file);
// When a file exists at the path: the text editor (a setting) opens it.
bool OpenInTextEditor(const AFile &file);
// When a file exists at the path: a terminal (a setting) opens in its folder; does not wait for it.
bool OpenCommandPrompt(const AFile &file);
// Puts the file name on the clipboard and shows its folder (or the nearest existing one) in the file
// manager.
void ShowInExplorer(const AFile &file);
// The file manager on the file's folder, or on the nearest folder above it that exists; nothing when
// none does. The clipboard is left alone.
void ShowNearestFolder(const AFile &file);
