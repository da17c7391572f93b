/*
 * Checks that the pool runs what is submitted on its own threads, in queue order when there is
 * one, and that its default size follows the processors the caller may use. The tests submit jobs
 * inside a block and look at the results after it, since the end of the pool waits for the queued
 * work.
 */
#include "platform/JobPool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

TEST(JobPoolTest, RunsEveryJobOnItsOwnThreads)
{
    // The jobs hold references to these locals, so they are declared outside the block and outlive
    // the pool.
    std::atomic<int> ran{0};
    std::mutex lock;
    std::set<std::thread::id> threads;
    {
        platform::JobPool pool(3);
        EXPECT_EQ(pool.GetThreadCount(), 3);
        for (int i = 0; i < 200; ++i)
        {
            pool.Submit(
                [&]
                {
                    {
                        std::lock_guard<std::mutex> hold(lock);
                        threads.insert(std::this_thread::get_id());
                    }
                    ++ran;
                });
        }
        // The pool ends only after the jobs still queued have run.
    }
    EXPECT_EQ(ran.load(), 200);
    // Fewer than three is valid, since one quick thread may take several jobs before another
    // wakes.
    EXPECT_LE(threads.size(), 3u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(JobPoolTest, RunsJobsInTheOrderQueuedOnOneThread)
{
    // No lock is needed: a single worker appends, and the test reads after the pool has ended.
    std::vector<int> order;
    {
        platform::JobPool pool(1);
        for (int i = 0; i < 50; ++i)
            pool.Submit([&order, i] { order.push_back(i); });
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

TEST(JobPoolTest, TakesItsSizeFromTheMachineWhenNoneIsGiven)
{
    EXPECT_GE(platform::JobPool::MachineThreads(), 1);
    EXPECT_EQ(platform::JobPool(0).GetThreadCount(), platform::JobPool::MachineThreads());
    EXPECT_EQ(platform::JobPool(-2).GetThreadCount(), platform::JobPool::MachineThreads());
}

// A program held to some processors (taskset, a container's share) makes no
// more threads than it may run at once.
TEST(JobPoolTest, CountsOnlyTheProcessorsTheProgramMayRunOn)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(platform::JobPool::MachineThreads(), CPU_COUNT(&allowed));

    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    int onOne = 0;
    // With pid 0 the affinity call affects the calling thread alone, so a separate thread keeps
    // the restriction away from later tests. If it fails, onOne stays 0 and the test fails.
    std::thread held(
        [&]
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            if (sched_setaffinity(0, sizeof(one), &one) == 0)
                onOne = platform::JobPool::MachineThreads();
        });
    held.join();
    EXPECT_EQ(onOne, 1);
}

} // namespace
