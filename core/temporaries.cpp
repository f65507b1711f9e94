/*
 * Names hidden temporaries beside their target and clears up those whose process has died. The
 * name alone carries the target and the process id, so what TemporaryNameBeside builds must stay
 * readable to Parse. Sweep serves both entry points: a writer clears every stale temporary of a
 * folder, a reader only resumes the recorded switches of its own target.
 */
#include "core/temporaries.h"

#include "core/replacingfileset.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view Mark = ".tmp-";

std::atomic<unsigned> NameCounter{0};

struct Parsed {
    std::string target; // the name of the file it stands in for
    int64_t pid = 0;
};

// The whole text must be a number: "12x" fails because parsing stops before its end, and a number
// too large for 64 bits fails too.
bool Digits(std::string_view text, int64_t &value)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= 0;
}

// ".<target>.tmp-<pid>-<n>" and nothing else.
std::optional<Parsed> Parse(std::string_view name)
{
    // The last mark counts, so a target may contain the mark itself: ".a.tmp-1.tab.tmp-42-0" gives
    // the target "a.tmp-1.tab" and process 42.
    const size_t mark = name.rfind(Mark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    const std::string_view numbers = name.substr(mark + Mark.size());
    const size_t dash = numbers.find('-');
    int64_t pid = 0, n = 0;
    if (dash == std::string_view::npos || !Digits(numbers.substr(0, dash), pid) ||
        !Digits(numbers.substr(dash + 1), n) || pid <= 0)
        return std::nullopt;
    return Parsed{std::string(name.substr(1, mark - 1)), pid};
}

// Only a process known to be gone: without /proc nothing is.
bool Gone(int64_t pid)
{
    static const bool canTell = ::access("/proc/self", F_OK) == 0;
    if (!canTell || pid == ::getpid())
        return false;
    struct stat st {};
    // Any failure other than a missing entry counts as alive, as does an id since taken by another
    // process; such a temporary stays for a later sweep.
    return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0 && errno == ENOENT;
}

// What a writer (all stale temporaries) or a reader (the recorded switches of one target) clears.
void Sweep(const std::string &folder, const std::string *onlyTarget)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    // Gathered first and handled after the folder is closed, because resuming or removing changes
    // the folder being listed.
    std::vector<std::pair<std::string, std::string>> stale; // a temporary's name and its target's
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        auto parsed = Parse(entry->d_name);
        if (parsed && (!onlyTarget || ::strcasecmp(parsed->target.c_str(), onlyTarget->c_str()) == 0) &&
            Gone(parsed->pid))
            stale.emplace_back(entry->d_name, std::move(parsed->target));
    }
    ::closedir(dir);
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    for (const auto &[name, target] : stale) {
        const std::string path = prefix + name;
        struct stat st {};
        // Looks at the entry itself, so a symbolic link is neither followed nor removed. An entry
        // that has vanished since the listing is skipped.
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ResumeOrRemoveFileSet(path, target, !onlyTarget);
        else if (S_ISREG(st.st_mode) && !onlyTarget)
            ::unlink(path.c_str());
    }
}

} // namespace

std::string TargetFolder(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string TargetName(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryNameBeside(const std::string &target)
{
    const std::string name = TargetName(target);
    // The counter keeps names apart within the process, the id between processes: "maps/a.tab" in
    // process 42 first gives "maps/.a.tab.tmp-42-0".
    return target.substr(0, target.size() - name.size()) + '.' + name + std::string(Mark) +
           std::to_string(::getpid()) + '-' + std::to_string(NameCounter.fetch_add(1));
}

std::string FreeNameBeside(const std::string &target,
                           const std::function<bool(const std::string &name)> &make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryNameBeside(target);
        if (make(name))
            return name;
        // make must leave its reason in errno: a name already taken leads to the next number, any
        // other failure ends the search with an empty name.
        if (errno != EEXIST)
            break;
    }
    return {};
}

void RemoveStaleTemporaries(const std::string &folder)
{
    Sweep(folder, nullptr);
}

void FinishInterruptedReplacement(const std::string &target)
{
    const std::string name = TargetName(target);
    Sweep(TargetFolder(target), &name);
}
