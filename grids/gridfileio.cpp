#include "grids/gridfileio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

GridFile::GridFile(const std::string &path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        size_ = static_cast<uint64_t>(st.st_size);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

GridFile::~GridFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool GridFile::Read(void *into, uint64_t bytes, uint64_t at) const
{
    return fd_ >= 0 && ReadFully(fd_, into, bytes, at);
}

bool ReadFully(int fd, void *into, uint64_t bytes, uint64_t at)
{
    auto *p = static_cast<char *>(into);
    while (bytes > 0) {
        const size_t piece = bytes > (uint64_t{1} << 30) ? size_t{1} << 30 : static_cast<size_t>(bytes);
        const ssize_t got = ::pread(fd, p, piece, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        at += static_cast<uint64_t>(got);
        bytes -= static_cast<uint64_t>(got);
    }
    return true;
}
