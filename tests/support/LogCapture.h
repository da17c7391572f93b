#pragma once
// Records every log message while it lives: installed as the process-wide log
// writer on construction. Captures nest: when the newest goes, the one made
// before it (still alive) records again. A writer that is not a capture (the
// application object) is never put back, since it may be gone by then.
#include "framework/core/Log.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class LogCapture : public LogWriter
{
public:
    LogCapture()
    {
        std::lock_guard<std::recursive_mutex> lock(GetLogLock());
        Live().push_back(this);
        SetLogWriter(this);
    }
    ~LogCapture() override
    {
        std::lock_guard<std::recursive_mutex> lock(GetLogLock());
        std::vector<LogCapture*>& live = Live();
        live.erase(std::find(live.begin(), live.end(), this));
        // A writer installed after this one stays: it is its owner's to remove.
        if (GetLogWriter() == this)
            SetLogWriter(live.empty() ? nullptr : live.back());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void WriteLog(const String& text) override { lines.emplace_back(text.c_str()); }

    // Every message, one after the other, as the log file would hold them.
    std::string All() const
    {
        std::lock_guard<std::recursive_mutex> lock(GetLogLock());
        std::string all;
        for (const std::string& line : lines)
            all += line;
        return all;
    }
    // How many messages contain `piece`.
    int Count(const std::string& piece) const
    {
        std::lock_guard<std::recursive_mutex> lock(GetLogLock());
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(piece) != std::string::npos;
        return n;
    }
    // Whether one message is exactly `line` (its "\n" included).
    bool HasLine(const std::string& line) const
    {
        std::lock_guard<std::recursive_mutex> lock(GetLogLock());
        for (const std::string& each : lines)
            if (each == line)
                return true;
        return false;
    }

    // The messages in the order they came. Messages are written under the
    // log lock; a test that reads them while another thread may still log
    // takes that lock too (All, Count and HasLine do).
    std::vector<std::string> lines;

private:
    static std::vector<LogCapture*>& Live()
    {
        static std::vector<LogCapture*> live;
        return live;
    }
};
