#include "platform/linkchain.h"

#include "platform/temporaries.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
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

bool Real(const std::string &path, std::string &out)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return false;
    out = real.get();
    return true;
}

std::string Joined(const std::string &folder, const std::string &name)
{
    return folder == "/" ? folder + name : folder + '/' + name;
}

// A folder as the system finds it. One not made yet keeps its missing part as named, under the real
// form of the part that is there; "." or ".." in the missing part leads nowhere.
bool RealFolder(const std::string &folder, std::string &out)
{
    if (Real(folder, out))
        return true;
    const std::string parent = TargetFolder(folder), name = TargetName(folder);
    if (errno != ENOENT || parent == folder)
        return false;
    if (name.empty())
        return RealFolder(parent, out);
    if (name == "." || name == "..") {
        errno = ENOENT;
        return false;
    }
    if (!RealFolder(parent, out))
        return false;
    out = Joined(out, name);
    return true;
}

// A path whose last part is no link: its folder's real form and that part.
std::string RealPlace(const std::string &path)
{
    const std::string name = TargetName(path);
    std::string out;
    if (name.empty() || name == "." || name == "..")
        return Real(path, out) ? out : std::string();
    return RealFolder(TargetFolder(path), out) ? Joined(out, name) : std::string();
}

} // namespace

std::string FinalPathOf(const std::string &path)
{
    // The system counts every link it meets on the way, those of the folders too, against one budget;
    // a name it refuses for them is refused here, though each part of the walk below keeps within it.
    if (struct stat opened{}; ::stat(path.c_str(), &opened) != 0 && errno == ELOOP)
        return {};
    std::string at = path;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (;;) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0)
            return errno == ENOENT ? RealPlace(at) : std::string();
        if (!S_ISLNK(st.st_mode))
            return RealPlace(at);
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
        // The link's text is read from where the link really is, not from the folder as named.
        if (to.front() != '/') {
            std::string folder;
            if (!RealFolder(TargetFolder(at), folder))
                return {};
            to = Joined(folder, to);
        }
        at = std::move(to);
    }
}
