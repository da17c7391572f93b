/*
 * Runs a function on a new std::thread and maps priority levels to nice values. StartThread hands
 * out a ThreadRecord that the new thread and the holders of the handle share until JoinThread
 * frees it. A level can be set before the thread knows its id, and startLock makes sure that one
 * side or the other then applies it.
 */
#include "platform/Thread.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace platform
{

struct ThreadRecord
{
    std::thread thread;
    std::atomic<pid_t> tid{0};
    std::atomic<int> level{0};
    std::mutex startLock;
};

namespace
{
thread_local int callingThreadLevel = 0;

int NormaliseLevel(int level)
{
    return (level == 2 || level == 1 || level == -1 || level == -2) ? level : 0;
}

int NiceFor(int level)
{
    switch (level)
    {
    case 2:
        return -10;
    case 1:
        return -5;
    case -1:
        return 5;
    case -2:
        return 10;
    default:
        return 0;
    }
}

// On Linux, setpriority with a thread id changes that thread alone. An id of 0 would mean the
// caller, so a thread that has not stored its id yet is skipped.
void ApplyNice(pid_t tid, int level)
{
    if (tid > 0)
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(level));
}
} // namespace

ThreadHandle StartThread(std::function<void()> body)
{
    if (!body)
        return nullptr;
    auto* record = new ThreadRecord;
    try
    {
        record->thread = std::thread(
            [record, body = std::move(body)]
            {
                record->tid.store(gettid());
                {
                    // A level set before the thread knew its id is applied now.
                    std::lock_guard<std::mutex> guard(record->startLock);
                    int level = record->level.load();
                    if (level != 0)
                        ApplyNice(gettid(), level);
                }
                body();
            });
    }
    catch (...)
    {
        delete record;
        return nullptr;
    }
    return record;
}

void JoinThread(ThreadHandle thread)
{
    if (!thread)
        return;
    if (thread->thread.joinable())
        thread->thread.join();
    // The handle is invalid from here on, so it may be joined once only.
    delete thread;
}

void SetThreadPriorityLevel(int level, ThreadHandle thread)
{
    level = NormaliseLevel(level);
    if (!thread)
    {
        callingThreadLevel = level;
        ApplyNice(gettid(), level);
        return;
    }
    std::lock_guard<std::mutex> guard(thread->startLock);
    // Stored even when the id is still 0; the new thread reads it under the same lock and applies
    // it.
    thread->level.store(level);
    ApplyNice(thread->tid.load(), level);
}

int GetThreadPriorityLevel(ThreadHandle thread)
{
    return thread ? thread->level.load() : callingThreadLevel;
}

void ReleaseThreadState()
{
    SDL_TLSCleanup();
}

} // namespace platform
