#pragma once
// Whether files read into memory still hold what was read. A file's version (FileVersion) moves with its
// permissions, owner and links as well as with its bytes, which backup and sync tools change without
// touching a byte; what was read has changed only when the bytes have: the size or the time of
// modification differs, or, where only the rest of the version moved (the status change time, the file
// put in place anew), the bytes differ from those read. A file rewritten and given back its old time of
// modification has changed.

#include "core/myutils_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A digest of the file's bytes: equal digests mean equal bytes but for a chance of one in 2^64. None
// when the file cannot be read.
std::optional<std::uint64_t> FileDigest(const std::string &path);

// A file whose bytes are no longer those read, and what tells it, in words that follow the file's name
// ("its size was 120 bytes when it was loaded and is now 146 bytes").
struct ContentChange {
    std::string file;
    std::string what;
};

class ContentVersion {
public:
    // The files as they are now. Taken before they are read, so that a change made while they are read
    // is a change at the next look.
    static ContentVersion Of(const std::vector<std::string> &files);

    // The first file whose bytes are no longer those taken; none while every file holds them. A file's
    // bytes are read only when its size and time of modification are as they were and the rest of its
    // version moved, and once for each version.
    std::optional<ContentChange> Change();
    // The versions the files have now, told apart from any others.
    std::vector<FileVersion> VersionsNow() const;

private:
    struct Entry {
        std::string path;
        FileVersion version;
        std::optional<std::uint64_t> digest;
        // The last version found to hold other bytes than those taken.
        std::optional<FileVersion> differing;
        bool unreadable = false;
    };
    std::vector<Entry> entries_;
};
