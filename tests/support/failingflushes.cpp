/*
 * Replaces fsync and fdatasync for the program and lets a test's function decide which flushes
 * fail. Both go through Flushed, which asks the function that judge points to and otherwise calls
 * the next definition. FailingFlushes sets and restores that pointer.
 */
#include "tests/support/failingflushes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Read by every thread that flushes, set by the test's own.
std::atomic<const std::function<bool(int)> *> judge{nullptr};

template <class Function> Function CLibrary(const char *name)
{
    // RTLD_NEXT skips this program's own definition; without it the call would find itself and
    // recurse.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int Flushed(int fd, int (*next)(int))
{
    const std::function<bool(int)> *fails = judge.load();
    if (fails && (*fails)(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

} // namespace

extern "C" {

int fdatasync(int fd)
{
    static const auto next = CLibrary<int (*)(int)>("fdatasync");
    return Flushed(fd, next);
}

int fsync(int fd)
{
    static const auto next = CLibrary<int (*)(int)>("fsync");
    return Flushed(fd, next);
}

} // extern "C"

FailingFlushes::FailingFlushes(std::function<bool(int fd)> fails)
    : fails_(std::move(fails)), outer_(judge.exchange(&fails_))
{
}

FailingFlushes::~FailingFlushes()
{
    // Puts back the previous judge, so nested objects must end in reverse order.
    judge.store(outer_);
}

bool FileInFolder(int fd, const std::string &folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A file without a name shows as "<folder>/#<number> (deleted)".
    const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    const fs::path in = fs::weakly_canonical(folder, ec);
    if (file.empty() || in.empty())
        return false;
    // Compares whole path components, so /tmp/ab does not lie in /tmp/a.
    const auto [end, at] = std::mismatch(in.begin(), in.end(), file.begin(), file.end());
    return end == in.end() && at != file.end();
}
