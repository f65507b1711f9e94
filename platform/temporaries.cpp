#include "platform/temporaries.h"

#include "platform/linkchain.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <functional>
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

thread_local OneSweepPerFolder *CurrentSweeps = nullptr;

std::atomic<StaleFolderStep> FolderStep{nullptr};

struct Parsed {
    std::string target; // the name of the file it stands in for
    int64_t pid = 0;
    int64_t n = 0;          // the process's count of its temporaries when it was named
    bool companion = false; // a file a library made beside the temporary under its name
    bool operator<(const Parsed &other) const { return pid != other.pid ? pid < other.pid : n < other.n; }
};

bool Digits(std::string_view text, int64_t &value)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= 0;
}

// What a library that writes a file by name makes beside it: SQLite's journals, Qt's saving file
// (".XXXXXX") and lock file.
bool CompanionSuffix(std::string_view suffix)
{
    if (suffix == "-journal" || suffix == "-wal" || suffix == "-shm" || suffix == ".lock")
        return true;
    return suffix.size() == 7 && suffix[0] == '.' &&
           std::all_of(suffix.begin() + 1, suffix.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// ".<target>.tmp-<pid>-<n>", and a companion of it: that name followed by one of those suffixes.
std::optional<Parsed> Parse(std::string_view name)
{
    const size_t mark = name.rfind(Mark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    const std::string_view numbers = name.substr(mark + Mark.size());
    const size_t dash = numbers.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    std::string_view count = numbers.substr(dash + 1);
    const size_t suffix = count.find_first_of(".-");
    const bool companion = suffix != std::string_view::npos;
    if (companion && !CompanionSuffix(count.substr(suffix)))
        return std::nullopt;
    count = count.substr(0, suffix);
    int64_t pid = 0, n = 0;
    if (!Digits(numbers.substr(0, dash), pid) || !Digits(count, n) || pid <= 0)
        return std::nullopt;
    return Parsed{std::string(name.substr(1, mark - 1)), pid, n, companion};
}

// Only a process known to be gone: without /proc nothing is.
bool Gone(int64_t pid)
{
    static const bool canTell = ::access("/proc/self", F_OK) == 0;
    if (!canTell || pid == ::getpid())
        return false;
    struct stat st {};
    return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0 && errno == ENOENT;
}

// The temporaries in folder that keep takes, in the order their writers named them.
std::vector<std::pair<Parsed, std::string>> Temporaries(const std::string &folder,
                                                        const std::function<bool(const Parsed &)> &keep)
{
    std::vector<std::pair<Parsed, std::string>> found; // with the temporary's path
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return found;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        auto parsed = Parse(entry->d_name);
        if (parsed && keep(*parsed))
            found.emplace_back(std::move(*parsed), prefix + entry->d_name);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return found;
}

// What a writer (all stale temporaries) or a reader (the recorded switches of one target) clears. A
// writer killed between recording a switch and clearing the ones it supersedes left them all: its
// latest is resumed last, so it is the one in place.
void Sweep(const std::string &folder, const std::string *onlyTarget)
{
    const auto stale = Temporaries(folder, [&](const Parsed &p) {
        return (!onlyTarget || ::strcasecmp(p.target.c_str(), onlyTarget->c_str()) == 0) && Gone(p.pid);
    });
    for (const auto &[parsed, path] : stale) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        const StaleFolderStep step = FolderStep.load();
        if (S_ISDIR(st.st_mode) && !parsed.companion && step)
            step(path, parsed.target, !onlyTarget);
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
        if (errno != EEXIST)
            break;
    }
    return {};
}

std::vector<std::string> EarlierOwnTemporaries(const std::string &latest)
{
    const auto last = Parse(TargetName(latest));
    if (!last || last->companion || last->pid != ::getpid())
        return {};
    std::vector<std::string> paths;
    for (auto &[parsed, path] : Temporaries(TargetFolder(latest), [&](const Parsed &p) {
             return !p.companion && p.pid == last->pid && p.n < last->n &&
                    ::strcasecmp(p.target.c_str(), last->target.c_str()) == 0;
         }))
        paths.push_back(std::move(path));
    return paths;
}

void RemoveStaleTemporaries(const std::string &folder)
{
    if (OneSweepPerFolder *run = CurrentSweeps) {
        for (const OneSweepPerFolder *scope = run; scope; scope = scope->outer_)
            if (scope->swept_.count(folder) != 0)
                return;
        run->swept_.insert(folder);
    }
    Sweep(folder, nullptr);
}

void SetStaleFolderStep(StaleFolderStep step)
{
    FolderStep.store(step);
}

OneSweepPerFolder::OneSweepPerFolder() : outer_(CurrentSweeps)
{
    CurrentSweeps = this;
}

OneSweepPerFolder::~OneSweepPerFolder()
{
    CurrentSweeps = outer_;
}

void FinishInterruptedReplacement(const std::string &target)
{
    // A set reached through links was written beside the file they lead to.
    const std::string final = FinalPathOf(target);
    const std::string &at = final.empty() ? target : final;
    const std::string name = TargetName(at);
    Sweep(TargetFolder(at), &name);
}
