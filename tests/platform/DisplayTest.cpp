// Without a display the game must stop and say so: SDL falls back to drivers
// that show nothing, and a game on one of them runs on with no window at all.
#include "framework/app/GameAppBase.h"
#include "platform/Window.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Asking SDL for a display nobody answers makes it start D-Bus, which keeps a
// block of its own until the process ends; the leak checker is told it is not
// ours. (Read only by the leak checker; harmless without it.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace
{

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

struct DisplayCase
{
    const char* what;
    const char* videoDriver; // null: SDL chooses
    const char* display;     // null: not set
    const char* expectedInReason;
};

// An X display number nothing listens on.
constexpr const char* kUnreachableDisplay = ":97";

const DisplayCase kNoDisplayCases[] = {
    {"no display at all", nullptr, nullptr, "DISPLAY is not set"},
    {"a display nobody answers", nullptr, kUnreachableDisplay, "DISPLAY is \":97\""},
    {"the real driver asked for without a display", "x11", nullptr, "no display could be opened"},
};

// The application as far as its window class: everything the start-up
// touches on the machine is kept inside a scratch folder.
class StartUpApp : public GameAppBase
{
public:
    explicit StartUpApp(AppServices services) : GameAppBase(std::move(services)) {}
};

class NoDisplay : public testing::TestWithParam<DisplayCase>
{
protected:
    TempFolder scratch;
};

TEST_P(NoDisplay, TheWindowClassIsRefusedWithTheReason)
{
    const DisplayCase& c = GetParam();
    ScopedEnv driver("SDL_VIDEODRIVER", c.videoDriver);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);

    EXPECT_FALSE(platform::Window::RegisterClass("TEST")) << c.what;
    const std::string reason = platform::Window::LastError();
    EXPECT_NE(reason.find(c.expectedInReason), std::string::npos) << c.what << ": " << reason;
    platform::DisplayMode mode;
    EXPECT_FALSE(platform::GetDesktopDisplayMode(mode)) << c.what;
    EXPECT_FALSE(platform::Window::IsClassRegistered());
}

TEST_P(NoDisplay, TheGameStopsWithTheReasonAndAFailingExitCode)
{
    const DisplayCase& c = GetParam();
    ScopedEnv driver("SDL_VIDEODRIVER", c.videoDriver);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);

    std::vector<std::string> boxes;
    AppServices services;
    services.errorBox = [&boxes](const String& text, const String&)
    { boxes.push_back(text.c_str()); };
    const std::string folder = scratch.Root();
    services.executablePath = [folder] { return String((folder + "game").c_str()); };
    services.appDataFolder = [folder] { return String(folder.c_str()); };
    services.getCurrentFolder = [folder] { return String(folder.c_str()); };
    services.setCurrentFolder = [](const String&) {};
    services.commandLine = [] { return String("game"); };
    int result = 0;
    {
        StartUpApp app(services);
        result = app.Run();
    }
    EXPECT_NE(result, 0) << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0].find(c.expectedInReason), std::string::npos) << c.what << ": " << boxes[0];
    SetErrorShown(false);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay, testing::ValuesIn(kNoDisplayCases),
                         [](const testing::TestParamInfo<DisplayCase>& info)
                         {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Display, AnInvisibleDriverAskedForByNameIsAccepted)
{
    // Tests and CI ask for the offscreen or dummy driver on purpose.
    for (const char* name : {"offscreen", "dummy"})
    {
        ScopedEnv driver("SDL_VIDEODRIVER", name);
        ScopedEnv display("DISPLAY", nullptr);
        EXPECT_TRUE(platform::Window::RegisterClass("TEST"))
            << name << platform::Window::LastError();
        platform::Window::UnregisterClass();
    }
}

} // namespace
