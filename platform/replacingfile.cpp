#include "platform/replacingfile.h"

#include "platform/fileplace.h"
#include "platform/linkchain.h"
#include "platform/temporaries.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// An unnamed file is linked into its folder through its /proc entry.
bool CanLinkUnnamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

} // namespace

ReplacingFile::ReplacingFile(std::string target, Disk disk) : target_(std::move(target)), disk_(disk) {}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

int ReplacingFile::Open()
{
    Discard();
    // Written where a link leads, so that the link stays and the file it names is the one replaced.
    written_ = FinalPathOf(target_);
    if (written_.empty())
        return -1;
    const std::string folder = TargetFolder(written_);
    RemoveStaleTemporaries(folder);
    if (CanLinkUnnamed()) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        unnamed_ = fd_ >= 0;
    }
    // A file system without unnamed files gets a hidden name until the rename.
    if (fd_ < 0)
        named_ = FreeNameBeside(written_, [this](const std::string &name) {
            fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd_ >= 0;
        });
    if (fd_ < 0)
        return -1;
    // A file replaced keeps its permissions, as a saved file does; one the file system cannot give
    // them still saves.
    struct stat old {};
    if (::stat(written_.c_str(), &old) == 0)
        (void)::fchmod(fd_, old.st_mode & 07777);
    return fd_;
}

std::string ReplacingFile::Path() const
{
    if (fd_ < 0)
        return {};
    return unnamed_ ? "/proc/self/fd/" + std::to_string(fd_) : named_;
}

bool ReplacingFile::Commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    const int fd = fd_;
    fd_ = -1; // closed by the step below, whatever its outcome
    const bool ok =
        unnamed_ ? PutUnnamedInPlace(fd, written_, disk_) : PutInPlace(named_, written_, disk_, fd);
    const int error = errno;
    unnamed_ = false;
    if (!ok && !named_.empty())
        ::unlink(named_.c_str());
    named_.clear();
    errno = error;
    return ok;
}

void ReplacingFile::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!named_.empty())
        ::unlink(named_.c_str());
    fd_ = -1;
    unnamed_ = false;
    named_.clear();
}

namespace {

template <class Call> int WriteInCalls(const char *at, size_t left, Call call)
{
    while (left > 0) {
        const ssize_t n = call(at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        at += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

int WriteWhole(int fd, const void *bytes, size_t count)
{
    return WriteInCalls(static_cast<const char *>(bytes), count,
                        [fd](const char *at, size_t left) { return ::write(fd, at, left); });
}

int WriteWholeAt(int fd, const void *bytes, size_t count, int64_t offset)
{
    const char *first = static_cast<const char *>(bytes);
    return WriteInCalls(first, count, [fd, first, offset](const char *at, size_t left) {
        return ::pwrite(fd, at, left, static_cast<off_t>(offset + (at - first)));
    });
}
