#pragma once
// Threads with the five priority levels the game asks for. Linux has no
// per-thread priority classes for ordinary users, so a level maps to the
// thread's nice value; raising it needs privileges and fails quietly without
// them (the level is still remembered and reported).
#include <functional>

namespace platform
{

struct ThreadRecord;
using ThreadHandle = ThreadRecord*;

// Starts a thread running body; null when no thread could be started.
ThreadHandle StartThread(std::function<void()> body);
// Waits for the thread to end and frees its handle.
void JoinThread(ThreadHandle thread);

// Frees what the media library keeps for the calling thread (its error
// texts). A thread other than the main one that used the window, the events or
// the devices calls it before it ends, or that memory is never given back.
void ReleaseThreadState();

// 2 highest, 1 above normal, -1 below normal, -2 lowest, any other value
// normal. A null thread means the calling thread.
void SetThreadPriorityLevel(int level, ThreadHandle thread);
// The level last set (0 for normal).
int GetThreadPriorityLevel(ThreadHandle thread);

} // namespace platform
