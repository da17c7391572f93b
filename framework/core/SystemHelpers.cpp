#include "framework/core/SystemHelpers.h"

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

void ShowErrorBox(const String& text, const String& caption)
{
    platform::ShowMessageBox(Latin1ToUtf8(text), Latin1ToUtf8(caption), true);
}

int ShowMessageBox(const WString& text, const WString& caption, bool errorIcon)
{
    return platform::ShowMessageBox(WideToUtf8(text).c_str(), WideToUtf8(caption).c_str(),
                                    errorIcon);
}

ThreadHandle StartThread(void (*function)(void*), void* argument)
{
    if (!function)
        return nullptr;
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
    return std::atomic_ref<int32_t>(*value).fetch_add(1) + 1;
}

int32_t InterlockedDecrement(int32_t* value)
{
    return std::atomic_ref<int32_t>(*value).fetch_sub(1) - 1;
}
