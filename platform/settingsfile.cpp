#include "platform/settingsfile.h"

#include "platform/linkchain.h"
#include "platform/replacingfile.h"
#include "platform/temporaries.h"
#include "platform/uitext.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Held while the file is read, changed and renamed, so that two processes setting values in one
// folder keep each other's, as QSettings' lock file did. The system lets go of it when its process
// dies.
class FolderLock {
public:
    explicit FolderLock(const std::string &folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd_;
};

// QSettings takes a file it has read as unchanged while its size and time of change (to the
// millisecond) are; a file put in within the millisecond of the one it replaces would pass for it.
void KeepAfter(int fd, const std::string &path)
{
    struct stat now {
    }, old{};
    if (::fstat(fd, &now) != 0 || ::stat(path.c_str(), &old) != 0)
        return;
    const auto ms = [](const timespec &t) { return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000; };
    if (ms(now.st_mtim) > ms(old.st_mtim))
        return;
    const int64_t later = ms(old.st_mtim) + 1;
    const timespec times[2] = {
        {0, UTIME_OMIT}, {static_cast<time_t>(later / 1000), static_cast<long>(later % 1000) * 1000000}};
    (void)::futimens(fd, times);
}

// The bytes QSettings wrote into the copy, put in path's place by a file of ours. Qt's saving file
// flushed the copy, but tells no one when that flush fails: the file that takes the name is flushed
// here, where a failure keeps the old file and gives the system's reason.
bool PutCopyInPlace(const std::string &copy, const std::string &path, std::string &reason)
{
    QFile written(ToUi(copy));
    if (!written.open(QIODevice::ReadOnly)) {
        reason = FromUi(written.errorString());
        return false;
    }
    const QByteArray bytes = written.readAll();
    // A copy read short would put a short file in the settings' place.
    if (written.error() != QFileDevice::NoError) {
        reason = FromUi(written.errorString());
        return false;
    }
    ReplacingFile file(path);
    int error = file.Open() < 0
                    ? errno
                    : WriteWhole(file.Descriptor(), bytes.constData(), static_cast<size_t>(bytes.size()));
    if (error == 0) {
        KeepAfter(file.Descriptor(), path);
        if (!file.Commit())
            error = errno;
    }
    if (error == 0)
        return true;
    reason = std::strerror(error);
    return false;
}

} // namespace

std::string HiddenSettingsCopy(const std::string &named)
{
    const std::string path = FinalPathOf(named);
    if (path.empty())
        return {};
    std::string bytes;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists) {
        QFile file(ToUi(path));
        if (!file.open(QIODevice::ReadOnly)) {
            errno = EACCES;
            return {};
        }
        const QByteArray read = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            errno = EIO;
            return {};
        }
        bytes.assign(read.constData(), static_cast<size_t>(read.size()));
    }
    int fd = -1;
    std::string copy = FreeNameBeside(path, [&fd](const std::string &name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0;
    });
    if (copy.empty())
        return {};
    int error = WriteWhole(fd, bytes.data(), bytes.size());
    // The file that takes the name gets the settings' permissions from them; the copy keeps them too, so
    // settings closed to others are not open to them while they are changed.
    if (error == 0 && exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(copy.c_str());
        errno = error;
        return {};
    }
    return copy;
}

bool WriteSettingsValues(const std::string &named, const SettingsValues &values, std::string &reason)
{
    // A link to the file, or a chain of them, keeps pointing at it: the file at its end is replaced.
    const std::string path = FinalPathOf(named);
    if (path.empty()) {
        reason = std::strerror(errno);
        return false;
    }
    const std::string folder = TargetFolder(path);
    // QSettings makes the folder of a file it writes.
    if (!QDir().mkpath(ToUi(folder))) {
        reason = "the folder " + folder + " cannot be made";
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : std::strerror(errno);
        return false;
    }
    const FolderLock lock(folder);
    const OneSweepPerFolder sweep; // the copy and the file that takes the name are made in one folder
    RemoveStaleTemporaries(folder);
    const std::string copy = HiddenSettingsCopy(path);
    if (copy.empty()) {
        reason = std::strerror(errno);
        return false;
    }
    bool written = false;
    {
        QSettings store(ToUi(copy), QSettings::IniFormat);
        for (const auto &[key, value] : values)
            store.setValue(key, value);
        store.sync();
        written = store.status() != QSettings::AccessError; // a damaged file is rewritten, as before
    }
    if (!written)
        reason = "the file could not be written";
    else
        written = PutCopyInPlace(copy, path, reason);
    ::unlink(copy.c_str());
    return written;
}
