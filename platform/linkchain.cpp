#include "platform/linkchain.h"

#include "platform/temporaries.h"

#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// As many links as the system follows in one path; a longer chain could not be opened anyway.
constexpr int MostLinks = 40;

bool ReadLink(const std::string &link, std::string &to)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            to.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string FinalPathOf(const std::string &path)
{
    std::string at = path;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (;;) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0)
            return errno == ENOENT ? at : std::string();
        if (!S_ISLNK(st.st_mode))
            return at;
        if (!seen.insert({st.st_dev, st.st_ino}).second || seen.size() > MostLinks) {
            errno = ELOOP;
            return {};
        }
        std::string to;
        if (!ReadLink(at, to))
            return {};
        if (to.empty()) {
            errno = ENOENT;
            return {};
        }
        if (to.front() != '/') {
            const std::string folder = TargetFolder(at);
            to = (folder == "/" ? folder : folder + '/') + to;
        }
        at = std::move(to);
    }
}
