#pragma once
// The one way a finished file takes its name. Its bytes reach the disk before the name does: after a
// crash or power cut soon after, a file system that orders a rename before the data it names (any but
// ext4 with its rename heuristic) could otherwise leave the name on an empty or short file, with the
// old file gone. Every writer's rename or link into place goes through here, so none can skip the
// flush.

#include <string>

// Whether a new file waits for the disk before it takes a name that no file holds yet. A file that
// takes the place of another always waits: the old one must never be lost for a new one unwritten.
enum class Disk {
    Wait,     // the bytes are on the disk before the file takes its name
    DontWait, // a new name is taken at once; its writer flushes the file system later, or the file is
              // made from others and a crash may lose it, never a file it replaced
    Flushed,  // its writer flushed the file after its last write (it took its present name here with
              // Wait, or a library flushed it): a second flush would only wait again
};

// Puts the finished file `from` in the place of `to` in one step (a rename). fd is from's descriptor,
// which this closes, or -1 to have from opened here for the flush. False with errno set when it could
// not be done: to is then as it was, and from is left for its writer to remove.
bool PutInPlace(const std::string &from, const std::string &to, Disk disk = Disk::Wait, int fd = -1);

// The same for a file made without a name (O_TMPFILE): fd, which this closes, is linked under `to`. A
// file in to's place is replaced through a hidden name beside it (temporaries.h), gone again when this
// fails.
bool PutUnnamedInPlace(int fd, const std::string &to, Disk disk = Disk::Wait);

// While it lasts, the files that take a name in `folder` are flushed by its owner, all at once, before
// any of them takes a name elsewhere (a set of files written together): they wait for no flush of
// their own.
class FlushedTogether {
public:
    explicit FlushedTogether(const std::string &folder);
    ~FlushedTogether();
    FlushedTogether(const FlushedTogether &) = delete;
    FlushedTogether &operator=(const FlushedTogether &) = delete;

private:
    unsigned long long dev_ = 0, ino_ = 0;
};

// The file's bytes sent to the disk now, for a writer that records that files are whole before it puts
// them in place; false with errno set.
bool FlushToDisk(const std::string &path);
