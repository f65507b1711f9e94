#pragma once
// Long work split into numbered jobs, run on the machine's cores while the caller waits for all of
// them: the call returns as it would on one thread, with the same results.

#include <cstddef>
#include <functional>

// The threads that RunInOrder may use: the cores the process may run on (at most 8), or fewer when
// limited.
size_t WorkerThreads();
// At most count threads from now on (0: the machine's cores). Benchmarks and tests compare one
// thread with all of them.
void SetWorkerThreadLimit(size_t count);

// Calls run(worker) on up to threads threads at once, the calling thread being worker 0, and returns
// when every call has returned. run must not throw.
void RunOnThreads(size_t threads, const std::function<void(size_t worker)> &run);

// Calls work(job, worker) for the jobs 0 to jobs - 1 on up to threads threads, and commit(job, worker)
// after each job's work, one job at a time and in the order of the jobs, so that commit may append
// results where one thread would have put them. worker (0 to threads - 1) names the thread, so that
// each keeps buffers of its own. An exception thrown by either stops the remaining jobs and is thrown
// again here once every thread has stopped. Jobs that call RunInOrder run those jobs on their own thread.
void RunInOrder(size_t jobs, size_t threads, const std::function<void(size_t job, size_t worker)> &work,
                const std::function<void(size_t job, size_t worker)> &commit);

// Calls run(begin, end) for slices of the rows 0 to rows - 1 on the cores, a slice of at least 65536
// rows each, and returns when every slice is done. run must not throw.
void RunOnRowSlices(int rows, const std::function<void(int begin, int end)> &run);
