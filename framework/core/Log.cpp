#include "framework/core/Log.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<LogWriter*> logWriter{nullptr};
} // namespace

std::recursive_mutex& GetLogLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void SetLogWriter(LogWriter* writer)
{
    std::lock_guard<std::recursive_mutex> guard(GetLogLock());
    logWriter.store(writer);
}

LogWriter* GetLogWriter()
{
    return logWriter.load();
}

void LogWrite(const String& text)
{
    std::lock_guard<std::recursive_mutex> guard(GetLogLock());
    if (LogWriter* writer = logWriter.load())
        writer->WriteLog(text);
}

void FileLogSink::Open(const String& name, bool keepExisting)
{
    std::lock_guard<std::recursive_mutex> guard(GetLogLock());
    fileName = name;
    if (fileName.IsEmpty() || keepExisting)
        return;
    if (std::FILE* file = std::fopen(fileName.c_str(), "w"))
        std::fclose(file);
}

void FileLogSink::Write(const String& text)
{
    std::lock_guard<std::recursive_mutex> guard(GetLogLock());
    if (fileName.IsEmpty())
        return;
    // A file that cannot be opened loses the message; the log never fails
    // visibly.
    std::FILE* file = std::fopen(fileName.c_str(), "a");
    if (!file)
        return;
    std::fwrite(text.c_str(), 1, static_cast<size_t>(text.GetLength()), file);
    std::fclose(file);
}
