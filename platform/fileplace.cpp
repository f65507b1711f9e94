#include "platform/fileplace.h"

#include "platform/temporaries.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FolderId = std::pair<unsigned long long, unsigned long long>;

// The folders whose files their owners flush together (FlushedTogether), of every thread: a library
// may write a set's files from one of its own.
std::mutex togetherLock;
std::vector<FolderId> together;

bool FlushedByOwner(const std::string &to)
{
    {
        const std::lock_guard<std::mutex> held(togetherLock);
        if (together.empty())
            return false;
    }
    const std::string folder = TargetFolder(to);
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return false;
    const FolderId id{st.st_dev, st.st_ino};
    const std::lock_guard<std::mutex> held(togetherLock);
    return std::find(together.begin(), together.end(), id) != together.end();
}

Disk Needed(Disk disk, const std::string &to)
{
    return disk != Disk::Flushed && FlushedByOwner(to) ? Disk::Flushed : disk;
}

// A file that cannot be synchronised at all (a special file) has nothing more to wait for.
bool Flush(int fd)
{
    return ::fdatasync(fd) == 0 || errno == EINVAL;
}

// Closes fd, keeping the errno of a failure before it.
bool Closed(int fd, bool ok)
{
    const int error = errno;
    if (::close(fd) != 0 && ok)
        return false;
    errno = error;
    return ok;
}

bool LinkUnnamed(int fd, const std::string &name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

bool PutInPlace(const std::string &from, const std::string &to, Disk disk, int fd)
{
    disk = Needed(disk, to);
    if (disk == Disk::Flushed) {
        if (fd >= 0 && ::close(fd) != 0)
            return false;
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    if (fd < 0)
        fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (disk == Disk::DontWait) {
        // A name that no file holds loses nothing when the new file is lost.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            if (Closed(fd, true))
                return true;
            const int error = errno;
            ::rename(to.c_str(), from.c_str());
            errno = error;
            return false;
        }
        if (errno != EEXIST && errno != EINVAL)
            return Closed(fd, false);
    }
    if (!Closed(fd, Flush(fd)))
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PutUnnamedInPlace(int fd, const std::string &to, Disk disk)
{
    disk = Needed(disk, to);
    const bool flushed = disk != Disk::DontWait;
    if (disk == Disk::Wait && !Flush(fd))
        return Closed(fd, false);
    if (LinkUnnamed(fd, to)) {
        if (Closed(fd, true))
            return true;
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    // No call replaces a file by an unnamed one: the file takes a hidden name for the rename.
    if (errno != EEXIST || (!flushed && !Flush(fd)))
        return Closed(fd, false);
    const std::string named =
        FreeNameBeside(to, [fd](const std::string &name) { return LinkUnnamed(fd, name); });
    if (!Closed(fd, !named.empty()) || ::rename(named.c_str(), to.c_str()) != 0) {
        const int error = errno;
        if (!named.empty())
            ::unlink(named.c_str());
        errno = error;
        return false;
    }
    return true;
}

bool FlushToDisk(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && Closed(fd, Flush(fd));
}

FlushedTogether::FlushedTogether(const std::string &folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    const std::lock_guard<std::mutex> held(togetherLock);
    together.emplace_back(dev_, ino_);
}

FlushedTogether::~FlushedTogether()
{
    const std::lock_guard<std::mutex> held(togetherLock);
    const auto it = std::find(together.begin(), together.end(), FolderId{dev_, ino_});
    if (it != together.end())
        together.erase(it);
}
