#pragma once
// A file written beside its target and put in the target's place only when it is finished. Until
// then it has no name where the file system allows that, so a writer that fails, is stopped or is
// killed leaves the target as it was and nothing beside it. Where it needs a name for a moment (to
// replace a file, or on a file system without unnamed files), what a killed writer left under it is
// cleared by the next writer in the folder (temporaries.h).

#include "platform/fileplace.h"

#include <cstddef>
#include <cstdint>
#include <string>

// All the bytes written to the descriptor, at its position or at `offset`, however many calls that takes
// (a call may be interrupted or take only part). 0, or the errno of the call that failed (EIO for one
// that took nothing).
int WriteWhole(int fd, const void *bytes, size_t count);
int WriteWholeAt(int fd, const void *bytes, size_t count, int64_t offset);

class ReplacingFile {
public:
    explicit ReplacingFile(std::string target, Disk disk = Disk::Wait);
    ~ReplacingFile(); // what was not committed is thrown away
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // The descriptor to write to (and read back from), or -1 with errno set. A target reached through
    // symbolic links is the file at the end of their chain (linkchain.h): the new file is made in its
    // folder and takes its place, and the links stay. A target that exists lends the new file its
    // permissions.
    int Open();
    int Descriptor() const { return fd_; }
    // A path that opens the new file, for a library that writes only to a file it opens by name.
    std::string Path() const;
    const std::string &Target() const { return target_; }
    // Where the new file goes: the end of the target's chain of links, once opened.
    const std::string &Written() const { return written_; }
    // Closes the file and puts it in place of the target in one step, its bytes on the disk first
    // (fileplace.h). False with errno set when it could not be done: the target is then unchanged and
    // nothing is left beside it.
    bool Commit();
    void Discard();

private:
    std::string target_;
    Disk disk_;
    std::string written_;
    int fd_ = -1;
    bool unnamed_ = false;
    std::string named_; // the file's name while it has one
};
