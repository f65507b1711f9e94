#include "core/replacingfile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> NameCounter{0};

// An unnamed file is linked into its folder through its /proc entry.
bool CanLinkUnnamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

} // namespace

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

std::string ReplacingFile::NameBeside(unsigned number) const
{
    const auto slash = target_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Hidden, and never matching the target's masks.
    return folder + '.' + name + ".tmp-" + std::to_string(::getpid()) + '-' + std::to_string(number);
}

int ReplacingFile::Open()
{
    Discard();
    const auto slash = target_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : target_.substr(0, slash);
    if (CanLinkUnnamed()) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        unnamed_ = fd_ >= 0;
    }
    // A file system without unnamed files gets a hidden name until the rename.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        named_ = NameBeside(NameCounter.fetch_add(1));
        fd_ = ::open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            const int error = errno;
            named_.clear();
            errno = error;
            if (error != EEXIST)
                break;
        }
    }
    if (fd_ < 0)
        return -1;
    // A file replaced keeps its permissions, as a saved file does; one the file system cannot give
    // them still saves.
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0)
        (void)::fchmod(fd_, old.st_mode & 07777);
    return fd_;
}

bool ReplacingFile::Link(std::string &named)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NameBeside(NameCounter.fetch_add(1));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplacingFile::Commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    // No call replaces a file by an unnamed one: it takes a hidden name for the moment of the rename.
    bool ok = !unnamed_ || Link(named_);
    int error = ok ? 0 : errno;
    if (::close(fd_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    fd_ = -1;
    unnamed_ = false;
    if (ok && ::rename(named_.c_str(), target_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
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
