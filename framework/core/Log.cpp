/*
 * Routes each message to the calling thread's newest deferral or, under one process-wide lock, to
 * the installed writer. Deferrals form a per-thread stack linked through outer, so they must be
 * destroyed in reverse order of creation, on the thread that made them. The file sink takes the
 * same lock and falls back to standard error when an append fails.
 */
#include "framework/core/Log.h"

#include "framework/core/LogDeferral.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<LogWriter*> logWriter{nullptr};
thread_local LogDeferral* threadDeferral = nullptr;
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

LogDeferral::LogDeferral() : outer(threadDeferral)
{
    threadDeferral = this;
}

LogDeferral::~LogDeferral()
{
    threadDeferral = outer;
}

void LogReplay(const std::vector<String>& messages)
{
    // Going through LogWrite means that a deferral active on the replaying thread keeps the
    // messages in turn.
    for (const String& text : messages)
        LogWrite(text);
}

void LogWrite(const String& text)
{
    // The pointer is thread-local, so keeping a message takes no lock.
    if (LogDeferral* deferral = threadDeferral)
    {
        deferral->Keep(text);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(GetLogLock());
    if (LogWriter* writer = logWriter.load())
        writer->WriteLog(text);
}

void FileLogSink::Open(const String& name, bool keepExisting)
{
    std::lock_guard<std::recursive_mutex> guard(GetLogLock());
    fileName = name;
    failed = false;
    if (fileName.IsEmpty() || keepExisting)
        return;
    // Mode "w" empties the file; the handle is closed at once because Write appends by name.
    if (std::FILE* file = std::fopen(fileName.c_str(), "w"))
        std::fclose(file);
}

void FileLogSink::Write(const String& text)
{
    std::lock_guard<std::recursive_mutex> guard(GetLogLock());
    if (fileName.IsEmpty())
        return;
    // A log that cannot be written (no writable folder, a full disk, the
    // file-size limit) never stops the program: the message goes to standard
    // error instead, after a line that says why.
    if (platform::AppendToFile(fileName.c_str(), text.c_str(),
                               static_cast<size_t>(text.GetLength())))
    {
        failed = false;
        return;
    }
    // Only the first failure in a row prints the reason; a successful write or Open re-arms it.
    if (!failed)
        std::fprintf(stderr, "warning: the log file '%s' cannot be written; the log goes here.\n",
                     fileName.c_str());
    failed = true;
    std::fwrite(text.c_str(), 1, static_cast<size_t>(text.GetLength()), stderr);
    std::fflush(stderr);
}
