#pragma once
// The log: LogPrintf formats a message and hands it to the process-wide log
// writer (the application object, which passes it to every sink of its list).
// Before a writer is installed, and after it is gone, messages are dropped.
// Nothing is added to a message: callers write their own "error: ",
// "warning: " prefix and the "\n".
//
// Writes are serialised: a message is handed over whole under one lock, so
// the main thread and the loading thread never interleave inside a line.
#include "framework/core/Format.h"
#include "framework/core/String.h"

#include <mutex>

// An output of the log.
class LogSink
{
public:
    virtual ~LogSink() = default;
    // Adds the text to the log.
    virtual void Write(const String& text) = 0;
    // Kept for the layout of the interface; does nothing in every sink.
    virtual void Reserved(int) {}
    // Names the sink's file; keepExisting false starts it empty.
    virtual void Open(const String& fileName, bool keepExisting) = 0;
};

// Appends every message to one file, opened and closed for each message so
// that the file is complete even when the program dies. A message the file
// does not take goes to standard error.
class FileLogSink : public LogSink
{
public:
    void Write(const String& text) override;
    void Open(const String& fileName, bool keepExisting) override;
    const String& GetFileName() const { return fileName; }
    // Whether the last message missed the file.
    bool HasFailed() const { return failed; }

private:
    String fileName;
    bool failed = false;
};

// Receives every formatted message; the application object implements it.
class LogWriter
{
public:
    virtual ~LogWriter() = default;
    virtual void WriteLog(const String& text) = 0;
};

// Installs (or with null removes) the process-wide log writer.
void SetLogWriter(LogWriter* writer);
LogWriter* GetLogWriter();

// Hands a finished text to the writer, under the log lock.
void LogWrite(const String& text);

// The lock every write takes; re-entrant, so a sink may log.
std::recursive_mutex& GetLogLock();

// Messages longer than this are cut; a log line never needs more.
inline constexpr size_t kLogMessageLimit = 64 * 1024;

template <typename... A>
void LogPrintf(const char* format, const A&... args)
{
    if (!GetLogWriter())
        return;
    LogWrite(FormatBounded(kLogMessageLimit, format, args...));
}
