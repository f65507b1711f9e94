#pragma once
// The block that a file is read into a piece at a time, for the readers that take its lines in order:
// the bytes [begin, end) of the block are read and not yet used.

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace readbuffer {

// Moves the unused bytes to the front of the block, and doubles the block when they fill it (a line
// longer than the block); returns how many used bytes were dropped from the front.
inline size_t MakeRoom(std::unique_ptr<char[]> &block, size_t &capacity, size_t &begin, size_t &end)
{
    const size_t dropped = begin;
    if (begin > 0) {
        std::memmove(block.get(), block.get() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    if (end == capacity) {
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(bigger.get(), block.get(), end);
        block = std::move(bigger);
        capacity *= 2;
    }
    return dropped;
}

// Reads once into the room after end (again when a signal interrupts), moving end on: the bytes read,
// 0 at the end of the file, or -1 when the read failed (errno says why).
inline ssize_t ReadMore(int fd, char *block, size_t capacity, size_t &end)
{
    for (;;) {
        const ssize_t got = ::read(fd, block + end, capacity - end);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0)
            end += static_cast<size_t>(got);
        return got;
    }
}

} // namespace readbuffer
