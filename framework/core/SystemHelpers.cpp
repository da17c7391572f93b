/*
 * Puts the platform layer behind functions that take String, WString and an opaque ThreadHandle.
 * Text is converted and handles are cast on the way in, and new thread handles are cast on the way
 * out. Both message box functions turn their text into UTF-8 and meet in ShowAndLog, which logs
 * before it shows the box. The interlocked counters need no platform call and work on the caller's
 * plain int.
 */
#include "framework/core/SystemHelpers.h"

#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "platform/Thread.h"

#include <atomic>
#include <string>

namespace
{
platform::ThreadHandle ToPlatform(ThreadHandle thread)
{
    return reinterpret_cast<platform::ThreadHandle>(thread);
}

ThreadHandle FromPlatform(platform::ThreadHandle thread)
{
    return reinterpret_cast<ThreadHandle>(thread);
}

std::string Latin1ToUtf8(const String& text)
{
    std::string utf8;
    for (const char* p = text.c_str(); *p; ++p)
    {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80)
            utf8 += static_cast<char>(c);
        else
        {
            // Latin-1 ends at 0xFF, so two bytes are enough: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 |
            // 0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}
} // namespace

bool ShellOpen(const String& path)
{
    return platform::OpenDocument(std::string(path.c_str()));
}

bool RunCommandLine(const String& commandLine)
{
    return platform::RunCommand(std::string(commandLine.c_str()));
}

namespace
{
// Every message box's text is also logged (standard error gets it from the
// platform), so a box that never showed still leaves its text behind.
int ShowAndLog(const std::string& text, const std::string& caption, bool errorIcon)
{
    LogPrintf("%s: %s: %s\n", errorIcon ? "error" : "message", caption.c_str(), text.c_str());
    std::string failure;
    const int result = platform::ShowMessageBox(text, caption, errorIcon, &failure);
    // A result of 0 is treated as a box that could not be shown, and only then is the failure text
    // logged.
    if (result == 0)
        LogPrintf("warning: the message box \"%s\" could not be shown: %s\n", caption.c_str(),
                  failure.c_str());
    return result;
}
} // namespace

void ShowErrorBox(const String& text, const String& caption)
{
    ShowAndLog(Latin1ToUtf8(text), Latin1ToUtf8(caption), true);
}

int ShowMessageBox(const WString& text, const WString& caption, bool errorIcon)
{
    ShowAndLog(WideToUtf8(text).c_str(), WideToUtf8(caption).c_str(), errorIcon);
    // The OK result: the caller goes on the same way whether or not the box
    // could be shown.
    return 1;
}

ThreadHandle StartThread(void (*function)(void*), void* argument)
{
    if (!function)
        return nullptr;
    // The lambda copies the two pointers, not what argument points to, so that object must live
    // until the thread has finished with it.
    return FromPlatform(platform::StartThread([function, argument] { function(argument); }));
}

ThreadHandle StartThread(std::function<void()> body)
{
    return FromPlatform(platform::StartThread(std::move(body)));
}

void JoinThread(ThreadHandle thread)
{
    platform::JoinThread(ToPlatform(thread));
}

void SetThreadPriorityLevel(int level, ThreadHandle thread)
{
    platform::SetThreadPriorityLevel(level, ToPlatform(thread));
}

int GetThreadPriorityLevel(ThreadHandle thread)
{
    return platform::GetThreadPriorityLevel(ToPlatform(thread));
}

void SleepMilliseconds(uint32_t milliseconds)
{
    platform::SleepMilliseconds(milliseconds);
}

uint32_t GetMilliseconds()
{
    return platform::GetMilliseconds();
}

int GetProcessorSpeedMhz()
{
    return platform::GetProcessorMHz();
}

uint64_t GetTotalPhysicalMemory()
{
    return platform::GetTotalMemoryBytes();
}

int32_t InterlockedIncrement(int32_t* value)
{
    // fetch_add returns the old value, hence the + 1: a count of 4 becomes 5 and 5 is returned.
    // While threads share the int, their other accesses to it must be atomic too.
    return std::atomic_ref<int32_t>(*value).fetch_add(1) + 1;
}

int32_t InterlockedDecrement(int32_t* value)
{
    // When two threads take a count of 2 down, one gets 1 and the other 0, so just one of them
    // sees 0.
    return std::atomic_ref<int32_t>(*value).fetch_sub(1) - 1;
}
