#include "core/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Jobs run on several threads, their commits one at a time in job order.
TEST(Workers, CommitsFollowTheOrderOfTheJobs)
{
    for (size_t threads : {size_t(1), size_t(2), size_t(7)}) {
        std::vector<size_t> results(500);
        std::vector<size_t> order;
        std::atomic<int> inside{0};
        RunInOrder(
            results.size(), threads, [&](size_t job, size_t) { results[job] = job * job; },
            [&](size_t job, size_t) {
                EXPECT_EQ(++inside, 1) << "one commit at a time";
                order.push_back(results[job]);
                --inside;
            });
        ASSERT_EQ(order.size(), results.size()) << threads;
        for (size_t job = 0; job < order.size(); ++job)
            EXPECT_EQ(order[job], job * job) << threads;
    }
    RunInOrder(
        0, 4, [](size_t, size_t) { FAIL() << "no job to run"; }, [](size_t, size_t) {});
}

// A failing job stops the rest and its exception reaches the caller once every thread has ended.
TEST(Workers, AFailureStopsTheJobsAndIsThrownAgain)
{
    for (size_t threads : {size_t(1), size_t(3)}) {
        std::atomic<size_t> committed{0};
        EXPECT_THROW(RunInOrder(
                         1000, threads,
                         [](size_t job, size_t) {
                             if (job == 20)
                                 throw std::runtime_error("job 20");
                         },
                         [&](size_t, size_t) { ++committed; }),
                     std::runtime_error);
        EXPECT_EQ(committed.load(), 20u) << "the jobs before the failure only";
    }
}

// Jobs started by a job run on that job's thread, so threads never start threads of their own.
TEST(Workers, JobsWithinJobsStayOnTheirThread)
{
    std::vector<std::vector<std::thread::id>> inner(6);
    std::vector<std::thread::id> outer(6);
    RunInOrder(
        outer.size(), 3,
        [&](size_t job, size_t) {
            outer[job] = std::this_thread::get_id();
            RunInOrder(
                4, 4, [&](size_t, size_t) { inner[job].push_back(std::this_thread::get_id()); },
                [](size_t, size_t) {});
        },
        [](size_t, size_t) {});
    for (size_t job = 0; job < outer.size(); ++job)
        EXPECT_EQ(inner[job], std::vector<std::thread::id>(4, outer[job])) << job;
}

TEST(Workers, ThreadLimit)
{
    const size_t all = WorkerThreads();
    EXPECT_GE(all, 1u);
    SetWorkerThreadLimit(1);
    EXPECT_EQ(WorkerThreads(), 1u);
    SetWorkerThreadLimit(0);
    EXPECT_EQ(WorkerThreads(), all);
}

// A process held to one core gets one worker thread: more would only take turns on it.
TEST(Workers, OneThreadWhenHeldToOneCore)
{
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const size_t held = WorkerThreads();
    sched_setaffinity(0, sizeof saved, &saved);
    EXPECT_EQ(held, 1u);
    EXPECT_EQ(WorkerThreads(), std::min<size_t>(static_cast<size_t>(CPU_COUNT(&saved)), 8));
}
