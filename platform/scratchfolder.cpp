#include "platform/scratchfolder.h"

#include "platform/uitext.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int UniqueChars = 6; // mkdtemp's XXXXXX

// Opens a folder of this user for its lock: -1 when it is not one.
int OpenOwnFolder(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::getuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the folders made with prefix in folder whose lock nobody holds: their processes are gone.
void RemoveDeadFolders(const std::string &folder, const std::string &prefix)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 1 + UniqueChars || name.substr(0, prefix.size()) != prefix ||
            name[prefix.size()] != '-')
            continue;
        const std::string path = folder + '/' + std::string(name);
        const int fd = OpenOwnFolder(path);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

ScratchFolder::ScratchFolder(const std::string &prefix)
{
    const std::string folder = FromUi(QDir::tempPath());
    RemoveDeadFolders(folder, prefix);
    // A folder is the process's once it holds its lock and the folder is still there: one that a
    // sweep took between its making and its lock is gone, and another is made.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string path = folder + '/' + prefix + '-' + std::string(UniqueChars, 'X');
        if (!::mkdtemp(path.data()))
            return;
        const int fd = OpenOwnFolder(path);
        int locked = -1;
        while (fd >= 0 && (locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (locked == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            lock_ = fd;
            path_ = std::move(path);
            break;
        }
        if (fd >= 0)
            ::close(fd);
        ::rmdir(path.c_str());
    }
}

ScratchFolder::~ScratchFolder()
{
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    if (lock_ >= 0)
        ::close(lock_);
}
