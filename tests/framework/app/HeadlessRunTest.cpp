/*
 * Runs a small application from Run to its exit code on the default services, with only the data
 * folder and the error box replaced. The app opens its window in Initialize, counts frames in
 * Update and asks to be closed in the third one. It writes to the log at both ends of its life,
 * and the test reads that file back afterwards.
 */
#include "framework/app/GameAppBase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// The real machine on SDL's dummy video driver (CTest sets it): the window
// opens, frames run, a close request ends the run and the log lies in the
// user data folder.
namespace
{

class HeadlessApp : public GameAppBase
{
public:
    using GameAppBase::GameAppBase;

    void Initialize() override
    {
        GameAppBase::Initialize();
        width = 320;
        height = 240;
        windowTitle = u"Tumbleroot";
        CreateGameWindow();
        SetWindowed(true);
        GetWindow()->Show();
        windowSeen = GetWindow()->NativeHandle() != nullptr;
        LogPrintf("started %i x %i\n", width, height);
    }

    void Update(float dt) override
    {
        // The base update handles the queued messages first, so the close posted in frame 3 is
        // seen in frame 4, which is still counted: the total is 4.
        GameAppBase::Update(dt);
        ++frames;
        if (frames == 3)
            GetWindow()->PostCloseRequest();
    }

    void Uninitialize() override
    {
        // The line must be logged before the base shuts down, since the log file stops receiving
        // lines there.
        LogPrintf("frames %i\n", frames);
        GameAppBase::Uninitialize();
        windowGone = GetWindow() == nullptr;
    }

    int frames = 0;
    bool windowSeen = false;
    bool windowGone = false;
};

} // namespace

TEST(HeadlessRun, OpensItsWindowRunsFramesAndQuitsOnClose)
{
    TempFolder folder;
    const auto root = folder.Folder();
    // As on a fresh machine: nothing below the application-data folder exists yet.
    const auto userFolder = root / "ZorerarIviri" / "Product";

    AppServices services = AppServices::Default();
    const std::string appData = root.string();
    services.appDataFolder = [appData] { return String(appData.c_str()); };
    std::string boxes;
    // Error text is gathered in a string instead of a box, so a failed start can be printed with
    // the assertions.
    services.errorBox = [&boxes](const String& text, const String&) { boxes += text.c_str(); };

    // The name is copied out because the app is destroyed at the end of the inner block, before
    // the log is opened for reading.
    std::string logName;
    {
        HeadlessApp app(std::move(services));
        EXPECT_EQ(app.Run(), 0) << boxes;
        EXPECT_TRUE(boxes.empty()) << boxes;
        EXPECT_TRUE(app.windowSeen);
        EXPECT_TRUE(app.windowGone);
        EXPECT_EQ(app.frames, 4) << "the close arrives in the next frame's messages";
        logName = std::string(app.executableName.c_str()) + ".log.txt";
    }
    std::ifstream log(userFolder / logName);
    ASSERT_TRUE(log.good()) << (userFolder / logName);
    std::stringstream text;
    text << log.rdbuf();
    const std::string written = text.str();
    EXPECT_NE(written.find("started 320 x 240\n"), std::string::npos) << written;
    EXPECT_NE(written.find("frames 4\n"), std::string::npos) << written;
}
