#pragma once
// Reading grid files by byte position: an open file that closes itself, its size, and whole reads;
// writing them in order, beside the old file and renamed over it.

#include "core/replacingfiledevice.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// A value stored at a byte offset, in the machine's (little-endian) order.
template <typename T> T LoadAt(const uint8_t *bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

class GridFile {
public:
    // Opens a regular file for reading; IsOpen() tells whether it worked.
    explicit GridFile(const std::string &path);
    ~GridFile();
    GridFile(const GridFile &) = delete;
    GridFile &operator=(const GridFile &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    uint64_t Size() const { return size_; }
    bool Read(void *into, uint64_t bytes, uint64_t at) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// A grid file written from start to end, beside its name: Finish puts it in the name's place, and a
// writer dropped before that leaves the old file as it was. The bytes go out in pieces of about a
// megabyte: the page cache takes those several times faster than the row-sized writes a grid is made of.
class GridFileWriter {
public:
    static constexpr size_t PieceBytes = size_t{1} << 20;

    explicit GridFileWriter(const std::string &name);
    GridFileWriter(const GridFileWriter &) = delete;
    GridFileWriter &operator=(const GridFileWriter &) = delete;

    // The next bytes of the file, written or copied before it returns. False once anything failed.
    bool Add(const void *bytes, size_t count);
    // Writes what is held, then the first bytes of the file over again when given (a header that
    // holds what is known only at the end), and puts the file on the disk and in place.
    bool Finish(const void *head = nullptr, size_t headBytes = 0);
    // Why the file could not be written.
    std::string Error() const;

private:
    bool Send(const void *bytes, size_t count);
    bool Failed(int error);

    ReplacingFileDevice file_;
    std::unique_ptr<char[]> held_;
    size_t heldBytes_ = 0;
    int64_t written_ = 0, sentTo_ = 0;
    bool good_ = false;
    std::string error_;
};
