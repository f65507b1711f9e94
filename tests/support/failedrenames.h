#pragma once
// A writer whose step-th rename the system refuses with a chosen error, as a file system does for a
// thousand reasons a test cannot set up (another device, a file made immutable, a full directory), so
// every step of a switch can be made to fail in turn.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

enum class StepFailure { Failed, Ended, CannotTrace };

struct FailedStep {
    StepFailure what = StepFailure::CannotTrace;
    int exit = -1; // the child's exit status (work's result), -1 when it did not exit by itself
};

// Runs work in a child process; its step-th rename (counted from 1, every rename call on the child's
// own thread) and the count - 1 after it fail with error, the others run. Failed with work's result
// when that rename came;
// Ended when work finished before it; CannotTrace where the system forbids a process to follow its
// child, or on a processor whose registers this does not know.
inline FailedStep FailedAtRename(const std::function<int()> &work, int step, int error, int count = 1)
{
#if defined(__x86_64__)
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            std::_Exit(125);
        ::raise(SIGSTOP);
        std::_Exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        return {};
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int seen = 0, signal = 0;
    bool failed = false, failing = false;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0 || ::waitpid(pid, &status, 0) != pid)
            break;
        if (WIFEXITED(status))
            return {failed ? StepFailure::Failed : StepFailure::Ended, WEXITSTATUS(status)};
        if (!WIFSTOPPED(status))
            return {failed ? StepFailure::Failed : StepFailure::Ended, -1};
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        user_regs_struct regs{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0 ||
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0)
            break;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            const auto nr = static_cast<long>(info.entry.nr);
            if ((nr == SYS_rename || nr == SYS_renameat || nr == SYS_renameat2) && ++seen >= step &&
                seen < step + count) {
                regs.orig_rax = static_cast<unsigned long long>(-1); // skipped: no such call
                ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
                failed = failing = true;
            }
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && failing) {
            regs.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
            ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
            failing = false;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return {};
#else
    (void)work;
    (void)step;
    (void)error;
    return {};
#endif
}
