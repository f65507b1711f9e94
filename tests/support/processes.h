#pragma once
// Other processes a test needs: one that has ended, one that runs while the test needs it, work run to
// its end in a child, and a writer killed part way, at a chosen step or as it renames a file; the
// temporaries a writer names after its process, and what a watched folder saw of them.

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The pid of a process that has ended.
inline pid_t EndedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        std::_Exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Runs work in a child process to its end: the child's exit status (work's result, 0 to 255), or -1
// when it did not exit by itself.
inline int ExitOfChild(const std::function<int()> &work)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        std::_Exit(work());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A process that waits until it is destroyed.
class RunningProcess {
public:
    RunningProcess() : pid_(::fork())
    {
        if (pid_ == 0)
            for (;;)
                ::pause();
    }
    ~RunningProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningProcess(const RunningProcess &) = delete;
    RunningProcess &operator=(const RunningProcess &) = delete;
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_;
};

// The name the n-th temporary that process pid writes beside the file name takes.
inline std::string TemporaryName(const std::string &name, pid_t pid, int n)
{
    return '.' + name + ".tmp-" + std::to_string(pid) + '-' + std::to_string(n);
}

// The names of the entries in the events an inotify descriptor holds, read in one call.
inline std::vector<std::string> WatchedNames(int watch)
{
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n = ::read(watch, buffer, sizeof buffer), at = 0; at < n;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        if (event->len > 0)
            names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return names;
}

// Runs work in a child process and kills it with SIGKILL: after the delay when events is 0, else once
// the events-th file that is not hidden has come into or gone from folder (the child goes on for a
// moment after that, so the kill lands at some step after it). True when the child was killed, false
// when it had ended by itself.
inline bool KilledPartWay(const std::function<void()> &work, const std::string &folder, int events,
                          std::chrono::microseconds delay)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0)
        ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM);
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        std::_Exit(0);
    }
    if (events == 0 || watch < 0)
        std::this_thread::sleep_for(delay);
    for (int seen = 0; seen < events && watch >= 0;) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0)
            break;
        for (const std::string &name : WatchedNames(watch))
            if (seen < events && name[0] != '.')
                ++seen;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (watch >= 0)
        ::close(watch);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

enum class StepKill { Killed, Ended, CannotTrace };

// Runs work in a child process and kills it with SIGKILL just before its step-th rename or removal of a
// file (counted from 1, on the child's own thread), so every state a writer passes through can be
// left behind in turn. Ended when the work finished before that step; CannotTrace where the system
// forbids a process to follow its child.
inline StepKill KilledAtStep(const std::function<void()> &work, int step)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            std::_Exit(125);
        ::raise(SIGSTOP);
        work();
        std::_Exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return StepKill::CannotTrace;
    if (!WIFSTOPPED(status))
        return StepKill::CannotTrace;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int seen = 0, signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0 || ::waitpid(pid, &status, 0) != pid)
            break;
        if (!WIFSTOPPED(status))
            return StepKill::Ended;
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0 ||
            info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        const auto nr = static_cast<long>(info.entry.nr);
        if ((nr == SYS_rename || nr == SYS_renameat || nr == SYS_renameat2 || nr == SYS_unlink ||
             nr == SYS_unlinkat) &&
            ++seen == step) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return StepKill::Killed;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return StepKill::CannotTrace;
}

// Runs work in a child process that the system kills the moment it asks to rename a file, as if it were
// killed between writing a file beside its target and renaming it over. True when it was killed so;
// false when it renamed nothing or the filter could not be set.
inline bool KilledAtRename(const std::function<void()> &work)
{
#if defined(__x86_64__)
    constexpr unsigned Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned Arch = AUDIT_ARCH_AARCH64;
#endif
#ifndef __NR_rename
    constexpr unsigned RenameCall = __NR_renameat; // architectures without rename(2)
#else
    constexpr unsigned RenameCall = __NR_rename;
#endif
    const pid_t pid = ::fork();
    if (pid == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, RenameCall, 3, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        };
        const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            std::_Exit(2);
        work();
        std::_Exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
}

// The names that came into folder (made, linked or renamed in) while work ran.
inline std::vector<std::string> NamesMadeWhile(const std::string &folder, const std::function<void()> &work)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        if (watch >= 0)
            ::close(watch);
        return {"(the folder cannot be watched)"};
    }
    work();
    std::vector<std::string> names;
    for (std::vector<std::string> read; !(read = WatchedNames(watch)).empty();)
        names.insert(names.end(), read.begin(), read.end());
    ::close(watch);
    return names;
}

// How many times folder itself was opened (to be listed) while work ran.
inline int FolderOpeningsWhile(const std::string &folder, const std::function<void()> &work)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_OPEN | IN_ONLYDIR) < 0) {
        if (watch >= 0)
            ::close(watch);
        return -1;
    }
    work();
    int openings = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0)
                openings = -1; // too many events to count
            else if (openings >= 0 && (event->mask & IN_ISDIR) != 0 && event->len == 0)
                ++openings;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    ::close(watch);
    return openings;
}
