#include "core/workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::atomic<size_t> threadLimit{0};
// Set on a thread while it runs jobs: jobs that start jobs of their own run those on the same thread,
// rather than every thread starting threads again.
thread_local bool runningJobs = false;

// Sets runningJobs for a scope and restores it.
struct RunningJobs {
    bool was = runningJobs;
    RunningJobs() { runningJobs = true; }
    ~RunningJobs() { runningJobs = was; }
};

// The cores this process may run on: a process held to fewer cores than the machine has gains nothing
// from more threads, which only take turns on them.
size_t UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<size_t>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

} // namespace

size_t WorkerThreads()
{
    // Table work is bound by memory more than by the cores: threads beyond a few add little speed but
    // memory of their own each.
    constexpr size_t MostThreads = 8;
    const size_t cores = std::clamp<size_t>(UsableCores(), 1, MostThreads);
    const size_t limit = threadLimit.load();
    return limit > 0 ? std::min(cores, limit) : cores;
}

void SetWorkerThreadLimit(size_t count)
{
    threadLimit.store(count);
}

void RunInOrder(size_t jobs, size_t threads, const std::function<void(size_t job, size_t worker)> &work,
                const std::function<void(size_t job, size_t worker)> &commit)
{
    threads = runningJobs ? 1 : std::clamp<size_t>(threads, 1, std::max<size_t>(jobs, 1));
    if (threads == 1) {
        for (size_t job = 0; job < jobs; ++job) {
            work(job, 0);
            commit(job, 0);
        }
        return;
    }
    constexpr size_t Stopped = SIZE_MAX;
    std::atomic<size_t> next{0};
    // The jobs committed so far; Stopped once a job failed, which wakes every thread waiting its turn.
    std::atomic<size_t> committed{0};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto run = [&](size_t worker) {
        const RunningJobs running;
        try {
            for (size_t job = next++; job < jobs; job = next++) {
                if (committed.load() == Stopped)
                    return;
                work(job, worker);
                // The jobs are taken in order, so the thread holding the oldest one never waits.
                for (size_t done = committed.load(); done != job; done = committed.load()) {
                    if (done == Stopped)
                        return;
                    committed.wait(done);
                }
                commit(job, worker);
                committed.store(job + 1);
                committed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard<std::mutex> lock(errorLock);
                if (!error)
                    error = std::current_exception();
            }
            committed.store(Stopped);
            committed.notify_all();
        }
    };
    RunOnThreads(threads, run);
    if (error)
        std::rethrow_exception(error);
}

void RunOnThreads(size_t threads, const std::function<void(size_t worker)> &run)
{
    std::vector<std::thread> pool;
    pool.reserve(threads > 1 ? threads - 1 : 0);
    for (size_t worker = 1; worker < threads; ++worker) {
        try {
            pool.emplace_back(run, worker);
        } catch (const std::system_error &) {
            break; // fewer threads do the same work
        }
    }
    run(0);
    for (std::thread &thread : pool)
        thread.join();
}

void RunOnRowSlices(int rows, const std::function<void(int begin, int end)> &run)
{
    const auto total = static_cast<int64_t>(std::max(rows, 0));
    const size_t threads = std::min<size_t>(WorkerThreads(), static_cast<size_t>(total) / 65536 + 1);
    const auto count = static_cast<int64_t>(threads);
    RunOnThreads(threads, [&](size_t worker) {
        const auto w = static_cast<int64_t>(worker);
        run(static_cast<int>(total * w / count), static_cast<int>(total * (w + 1) / count));
    });
}
