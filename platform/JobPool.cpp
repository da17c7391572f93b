#include "platform/JobPool.h"

#include <algorithm>

#include <sched.h>

namespace platform
{

int JobPool::MachineThreads()
{
    // The processors the process may use, not those the machine has: under
    // `taskset -c 0,1` on an eight-processor machine, eight busy threads
    // would take turns on two and spend their time switching.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

JobPool::JobPool(int threads) : threadCount(threads > 0 ? threads : MachineThreads()) {}

JobPool::~JobPool()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void JobPool::Submit(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        jobs.push_back(std::move(job));
        if (threads.empty())
        {
            for (int i = 0; i < threadCount; ++i)
                threads.emplace_back([this] { Loop(); });
        }
    }
    wake.notify_one();
}

void JobPool::Loop()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;)
    {
        wake.wait(hold, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty())
            return;
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        hold.unlock();
        job();
        hold.lock();
    }
}

} // namespace platform
