/*
 * Follows log text from LogPrintf, Exception::Print and the message boxes through one process-wide
 * LogWriter to its sinks. Without a writer the text is dropped, so the tests install one for the
 * length of a scope. SinkList passes text on to a set of sinks, MemorySink keeps it for
 * comparison, and FileLogSink is tested on real files for opening modes, two threads and a full
 * file-size limit. A failing sink must lose text rather than stop the program.
 */
#include "framework/core/Log.h"
#include "framework/core/Exception.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Passes each text to its sinks in the order they were added. It holds plain pointers and does not
// own them, so the sinks must outlive its use as a writer.
class SinkList : public LogWriter
{
public:
    void WriteLog(const String& text) override
    {
        for (LogSink* sink : sinks)
            sink->Write(text);
    }
    std::vector<LogSink*> sinks;
};

// Gathers the texts into one string. Open does nothing, because memory is ready from the start.
class MemorySink : public LogSink
{
public:
    void Write(const String& text) override { text_ += text.c_str(); }
    void Open(const String&, bool) override {}
    std::string text_;
};

// Installs a writer and removes it at the end of the scope, also when a failed ASSERT leaves the
// test early. Otherwise the global pointer would refer to a dead local. It resets to null and not
// to the previous writer, so scopes must not be nested.
struct WriterScope
{
    explicit WriterScope(LogWriter* w) { SetLogWriter(w); }
    ~WriterScope() { SetLogWriter(nullptr); }
};

// Binary mode returns the bytes as they were written. A file that cannot be opened gives an empty
// string, so a check for "" does not prove that the file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(Log, MessagesBeforeAWriterExistsAreDropped)
{
    SetLogWriter(nullptr);
    LogPrintf("lost %d\n", 1);
    SinkList list;
    MemorySink memory;
    list.sinks.push_back(&memory);
    {
        WriterScope scope(&list);
        LogPrintf("warning: %s %i\n", "kept", 2);
        // Print goes through the same writer and adds the "error: " prefix and the line end.
        Exception("bad thing").Print();
    }
    LogPrintf("lost again\n");
    EXPECT_EQ(memory.text_, "warning: kept 2\nerror: bad thing\n");
}

TEST(Log, FileSinkOpenTruncatesUnlessKeepingAndAppends)
{
    const TempFolder folder;
    std::string path = folder.PathOf("log_file.txt");
    {
        std::ofstream old(path);
        old << "old content\n";
    }
    FileLogSink sink;
    sink.Write(String("before open is lost\n"));
    // With true, opening keeps what the file holds; the second Open, with false, empties it.
    sink.Open(String(path.c_str()), true);
    EXPECT_EQ(ReadAll(path), "old content\n");
    sink.Open(String(path.c_str()), false);
    EXPECT_EQ(ReadAll(path), "");
    sink.Write(String("one\n"));
    sink.Write(String("two\n"));
    // The sink is still open here, so written text must reach the file without waiting for a
    // close.
    EXPECT_EQ(ReadAll(path), "one\ntwo\n");
    std::remove(path.c_str());

    FileLogSink nowhere;
    nowhere.Open(String("/nonexistent-folder/x/log.txt"), false);
    nowhere.Write(String("silently lost\n")); // must not throw or crash
}

TEST(Log, TwoThreadsLeaveWholeLines)
{
    const TempFolder folder;
    std::string path = folder.PathOf("log_threads.txt");
    FileLogSink sink;
    sink.Open(String(path.c_str()), false);
    SinkList list;
    list.sinks.push_back(&sink);
    // Declared after the list and the sink, so it is destroyed first and the writer is gone before
    // they are.
    WriterScope scope(&list);
    // The tag is one character and the number has four digits for 0 to 999, so the lines have
    // equal length. Text torn or mixed by the other thread then fails the pattern or the length
    // check below.
    auto writer = [](char tag)
    {
        for (int i = 0; i < 1000; ++i)
            LogPrintf("thread %c line %04d with some padding to make it longer\n", tag, i);
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    // Both threads must finish before the file is read, or the counts could come out short.
    a.join();
    b.join();
    std::ifstream in(path);
    std::string line;
    int count = 0;
    int perThread[2] = {0, 0};
    while (std::getline(in, line))
    {
        ++count;
        char tag = 0;
        int n = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %c line %d", &tag, &n), 2) << line;
        // This must be an ASSERT: tag - 'A' is an index into an array of two, and another tag
        // would write outside it.
        ASSERT_TRUE(tag == 'A' || tag == 'B');
        EXPECT_EQ(line.size(),
                  std::string("thread A line 0000 with some padding to make it longer").size());
        ++perThread[tag - 'A'];
    }
    EXPECT_EQ(count, 2000);
    EXPECT_EQ(perThread[0], 1000);
    EXPECT_EQ(perThread[1], 1000);
    std::remove(path.c_str());
}

#include "framework/core/SystemHelpers.h"

TEST(Log, EveryMessageBoxIsLoggedAndOneThatCannotShowSaysSo)
{
    // The dummy driver has no desktop to show a box on.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer from getenv.
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    MemorySink memory;
    SinkList list;
    list.sinks.push_back(&memory);
    {
        WriterScope scope(&list);
        testing::internal::CaptureStderr();
        // The message comes first and the caption second, but the log line puts the caption first:
        // "error: " for this box and "message: " for the next one.
        ShowErrorBox("The game data could not be loaded.", "Tumbleroot");
        ShowMessageBox(u"Your progress could not be saved.", u"Tumbleroot", false);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("The game data could not be loaded."), std::string::npos);
        EXPECT_NE(error.find("Your progress could not be saved."), std::string::npos);
    }
    EXPECT_NE(memory.text_.find("error: Tumbleroot: The game data could not be loaded.\n"),
              std::string::npos)
        << memory.text_;
    EXPECT_NE(memory.text_.find("message: Tumbleroot: Your progress could not be saved.\n"),
              std::string::npos)
        << memory.text_;
    EXPECT_NE(memory.text_.find("could not be shown"), std::string::npos) << memory.text_;
    if (old != nullptr)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

#include "platform/FileSystem.h"

#include <sys/resource.h>

namespace
{
// Writes past a file-size limit of 1000 bytes; exits 0 when the log noticed.
[[noreturn]] void WritePastTheFileSizeLimit(const std::string& path)
{
    // By default the system ends a process that writes past the limit with a signal. Ignoring it
    // first turns the same write into an ordinary error that the sink can notice.
    platform::IgnoreFileSizeLimitSignal();
    rlimit limit{};
    limit.rlim_cur = 1000;
    limit.rlim_max = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    FileLogSink sink;
    sink.Open(path.c_str(), false);
    // The first 600 bytes fit under the limit of 1000; the second 600 would make 1200 and must
    // fail.
    sink.Write(String(std::string(600, 'a').c_str()));
    sink.Write(String(std::string(600, 'b').c_str()));
    // The exit code is how the result gets back to the test that waits for this process.
    std::exit(sink.HasFailed() ? 0 : 1);
}
} // namespace

TEST(Log, TheFileSizeLimitNeverEndsTheProgram)
{
    // A log that reaches the process's file-size limit gets an error, which
    // it answers by writing to standard error; the signal that would end the
    // program is ignored.
    const TempFolder folder;
    const std::string path = folder.PathOf("log_limit.txt");
    // The function runs in a child process, because it ends with exit and its limit would
    // otherwise hold for the whole test program. A death by signal is not an exit with code 0 and
    // fails the check.
    EXPECT_EXIT(WritePastTheFileSizeLimit(path), testing::ExitedWithCode(0), "");
    std::remove(path.c_str());
}
