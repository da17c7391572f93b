#pragma once
// The shell, message boxes, threads, sleep and interlocked counters.
#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <cstdint>
#include <functional>

// Opens a document, folder or address with the desktop's handler; true when
// the handler was started. Never goes through a command interpreter.
bool ShellOpen(const String& path);
// Runs a configured command line, split into words (double quotes group),
// without a command interpreter; true when the program was started.
bool RunCommandLine(const String& commandLine);

// A modal box with an error icon; the 8-bit text is shown as Latin-1. The
// text also goes to the log and to standard error (there only, with no
// display); a box that cannot be shown is logged.
void ShowErrorBox(const String& text, const String& caption);
// A modal box with the wide text, logged like ShowErrorBox; returns the
// box's result (1, OK).
int ShowMessageBox(const WString& text, const WString& caption, bool errorIcon);

// An opaque handle of a thread started here.
struct ThreadObject;
using ThreadHandle = ThreadObject*;
// Starts a thread running function(argument); null when none was started.
ThreadHandle StartThread(void (*function)(void*), void* argument);
ThreadHandle StartThread(std::function<void()> body);
// Waits for a thread started here and frees its handle.
void JoinThread(ThreadHandle thread);
// 2 highest, 1 above normal, -1 below normal, -2 lowest, any other value
// normal; a null thread is the calling thread.
void SetThreadPriorityLevel(int level, ThreadHandle thread = nullptr);
int GetThreadPriorityLevel(ThreadHandle thread = nullptr);

void SleepMilliseconds(uint32_t milliseconds);
// The millisecond clock: a 32-bit count that wraps.
uint32_t GetMilliseconds();

// The processor speed in MHz; 0 when it cannot be read.
int GetProcessorSpeedMhz();
// Total physical memory in bytes; 0 when unknown.
uint64_t GetTotalPhysicalMemory();

// Atomic increment and decrement of a 32-bit int, returning the new value.
int32_t InterlockedIncrement(int32_t* value);
int32_t InterlockedDecrement(int32_t* value);
