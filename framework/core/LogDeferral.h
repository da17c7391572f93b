#pragma once
// Keeping a thread's log messages back, to be written later by another.
#include "framework/core/String.h"

#include <utility>
#include <vector>

// While it lives, the messages of the thread that made it are kept in it
// instead of written. Work done on a helper thread for another keeps its
// messages so that the thread that asked writes them (LogReplay) at the place
// in its own sequence where the work would have written them had it done the
// work itself: the log reads the same whichever thread did it. Deferrals nest;
// the newest one on a thread keeps that thread's messages.
class LogDeferral
{
public:
    LogDeferral();
    ~LogDeferral();
    LogDeferral(const LogDeferral&) = delete;
    LogDeferral& operator=(const LogDeferral&) = delete;

    // The messages kept so far, in the order written; the deferral keeps none
    // after.
    std::vector<String> TakeMessages() { return std::move(messages); }
    void Keep(const String& text) { messages.push_back(text); }

private:
    LogDeferral* outer;
    std::vector<String> messages;
};

// Writes the messages a deferral kept, one by one, as LogWrite would have.
void LogReplay(const std::vector<String>& messages);
