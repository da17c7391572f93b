#pragma once
// A few threads that run queued jobs, first queued first run. Used where many
// independent pieces of work (files to decode) are known ahead and their
// results are taken one by one in an order of the caller's own.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{

class JobPool
{
public:
    // `threads` workers; zero or less: MachineThreads().
    // The threads start with the first job.
    explicit JobPool(int threads = 0);
    // Runs the jobs still queued, then ends the threads.
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    int GetThreadCount() const { return threadCount; }
    void Submit(std::function<void()> job);

    // One per processor this process may run on (a program started on a
    // few of the machine's processors gets as many threads), at least one.
    static int MachineThreads();

private:
    void Loop();

    int threadCount;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace platform
