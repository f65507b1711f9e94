#pragma once
// A disk that fails the flushes a test chooses. The calls that flush a file (fsync, fdatasync) are
// defined in the test program that links failingflushes.cpp, in front of the C library's, so every
// writer of the program meets them: a flush chosen fails with EIO, as on a failing disk, without
// reaching the disk.

#include <functional>
#include <string>

// While one lives, each flush is first shown to `fails` with its descriptor: a flush it answers true
// for fails. A later one stands in front of an earlier until it ends.
class FailingFlushes {
public:
    explicit FailingFlushes(std::function<bool(int fd)> fails);
    ~FailingFlushes();
    FailingFlushes(const FailingFlushes &) = delete;
    FailingFlushes &operator=(const FailingFlushes &) = delete;

private:
    std::function<bool(int fd)> fails_;
    const std::function<bool(int fd)> *outer_;
};

// Whether the descriptor's file lies in the folder (a file made without a name, by the folder it was
// made in), the folder's subfolders too.
bool FileInFolder(int fd, const std::string &folder);
