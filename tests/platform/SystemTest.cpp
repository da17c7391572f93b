/*
 * Tests the small system services: user folders, starting programs, message boxes, machine
 * information, the clock and threads. Several of them depend on process-wide state, such as
 * environment variables or the reported Windows version, so each test puts back what it changed.
 * ScopedEnv does this for the environment by restoring the old value when its block ends.
 */
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "platform/Thread.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace
{
// Sets an environment variable for the scope and restores it afterwards.
class ScopedEnv
{
public:
    // The name is kept as a bare pointer and must outlive the object, as string literals do. A
    // null value removes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the change, because setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was not set before is removed again, which differs from leaving it set
        // but empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
} // namespace

TEST(UserFolders, FollowsXdgDataHomeElseHome)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/tmp/x/");
        // The closing slash is dropped, so callers can append "/name" without doubling it.
        EXPECT_EQ(platform::GetUserDataHome(), "/tmp/x");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(platform::GetUserDataHome(), "/home/player/.local/share");
    }
    {
        // A relative value is not a valid XDG folder and is ignored.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/path");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(platform::GetUserDataHome(), "/home/player/.local/share");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", nullptr);
        std::string fromAccount = platform::GetUserDataHome();
        // With HOME removed, the answer depends on the account running the test and may be empty,
        // so its form is checked only when there is one.
        if (!fromAccount.empty())
        {
            EXPECT_NE(fromAccount.find("/.local/share"), std::string::npos);
        }
    }
}

TEST(Shell, CommandLinesSplitIntoWordsWithoutAShell)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> words;
    };
    // Quotes group words and runs of spaces count as one break, but a quoted empty word is kept.
    // Shell syntax has no meaning here: "$(rm" and "/);" come out as ordinary words and nothing is
    // executed.
    const Case cases[] = {
        {"xdg-open  http://example.org", {"xdg-open", "http://example.org"}},
        {"prog \"two words\" x", {"prog", "two words", "x"}},
        {"echo $(rm -rf /); ls", {"echo", "$(rm", "-rf", "/);", "ls"}},
        {"   ", {}},
        {"a \"\" b", {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SplitCommandLine(c.line), c.words) << c.line;
    EXPECT_FALSE(platform::RunCommand(""));
    // A program that cannot be found must be reported as a failure by the call itself.
    EXPECT_FALSE(platform::SpawnProcess({"tumbleroot-no-such-program-anywhere"}));
    EXPECT_TRUE(platform::SpawnProcess({"true"}));
}

TEST(MessageBox, HeadlessGoesToStandardErrorOnlyAndSaysItWasNotShown)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    EXPECT_FALSE(platform::CanShowMessageBoxes());
    testing::internal::CaptureStderr();
    std::string failure;
    // The result 0 says that no box was shown, and the reason goes into the failure string.
    EXPECT_EQ(platform::ShowMessageBox("Something failed", "Error", true, &failure), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Something failed\n");
    EXPECT_FALSE(failure.empty());
}

TEST(SystemInfo, ReadsCpuSpeedAndMemory)
{
    // The fraction is cut off, not rounded: 2399.998 gives 2399, and text without a speed line
    // gives 0.
    EXPECT_EQ(platform::ParseProcessorMHz("processor\t: 0\ncpu MHz\t\t: 2399.998\n"), 2399);
    EXPECT_EQ(platform::ParseProcessorMHz("processor\t: 0\n"), 0);
    // Zero is accepted because some machines do not list a speed.
    EXPECT_GE(platform::GetProcessorMHz(), 0);
    EXPECT_GT(platform::GetTotalMemoryBytes(), 0u);
    EXPECT_TRUE(platform::IsCurrentWindowsVersion());
    platform::SetCurrentWindowsVersion(false);
    EXPECT_FALSE(platform::IsCurrentWindowsVersion());
    // The setting holds for the whole process, so it goes back to the true that was seen at the
    // start.
    platform::SetCurrentWindowsVersion(true);
}

TEST(SystemInfo, HeapInUseFollowsABlockHeldAndFreed)
{
    constexpr size_t kBlock = 16 * 1024 * 1024;
    const uint64_t before = platform::GetHeapBytesInUse();
    auto block = std::make_unique<char[]>(kBlock);
    block[kBlock - 1] = 1;
    const uint64_t held = platform::GetHeapBytesInUse();
    // Other threads of the test program may free a little meanwhile.
    EXPECT_GE(held, before + kBlock / 2);
    block.reset();
    EXPECT_LT(platform::GetHeapBytesInUse(), held - kBlock / 2);
}

TEST(Clock, SleepsAtLeastTheTimeAsked)
{
    uint32_t start = platform::GetMilliseconds();
    platform::SleepMilliseconds(20);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF6 to 10 it gives 20.
    uint32_t elapsed = platform::GetMilliseconds() - start;
    EXPECT_GE(elapsed, 19u); // the millisecond reading truncates
    EXPECT_LT(elapsed, 2000u);
}

TEST(Thread, RunsBodyAndKeepsPriorityLevels)
{
    std::atomic<int> ran{0};
    platform::ThreadHandle t = platform::StartThread([&ran] { ran = 1; });
    ASSERT_NE(t, nullptr);
    platform::SetThreadPriorityLevel(-1, t);
    EXPECT_EQ(platform::GetThreadPriorityLevel(t), -1);
    platform::SetThreadPriorityLevel(5, t);
    EXPECT_EQ(platform::GetThreadPriorityLevel(t), 0) << "any other value is normal";
    // The join has to come before ran is read, and before the function ends, because the thread's
    // body refers to that local.
    platform::JoinThread(t);
    EXPECT_EQ(ran.load(), 1);

    platform::SetThreadPriorityLevel(2, nullptr);
    EXPECT_EQ(platform::GetThreadPriorityLevel(nullptr), 2);
    // The level set through the null handle is returned to normal, so it does not carry over into
    // later tests.
    platform::SetThreadPriorityLevel(0, nullptr);
    EXPECT_EQ(platform::GetThreadPriorityLevel(nullptr), 0);
    // An empty body starts no thread and gives a null handle.
    EXPECT_EQ(platform::StartThread({}), nullptr);
}
