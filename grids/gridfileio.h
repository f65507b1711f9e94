#pragma once
// Reading grid files by byte position: an open file that closes itself, its size, and whole reads.

#include <cstdint>
#include <cstring>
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

// Reads exactly bytes from offset at; false on an error or an early end of file.
bool ReadFully(int fd, void *into, uint64_t bytes, uint64_t at);
