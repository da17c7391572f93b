/*
 * Builds the application on a scripted machine, drives it by calling its methods directly, and
 * compares the recorded calls, log text and public fields with what is expected. Settings on the
 * machine, and files in a temporary folder, have to be in place before the application is made or
 * initialised, since it reads them then. A typical test initialises, waits for the background
 * loader, clears the recorded calls, does one thing, checks the result and uninitialises. The
 * later level-flow tests wrap those steps in a fixture that switches on the real profiles and the
 * real level flow.
 */
#include "tests/game/app/MyGameAppTestSupport.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/career/LevelsDescription.h"
#include "platform/FileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

// The game's application object: construction, start-up, the frame's
// transitions, quitting, the letterbox, the window mode, shut-down, and the
// sound, volume and cursor services.
namespace
{

// Runs the test inside a fresh folder (the game reads "Data/..." from the
// current folder) and goes back afterwards.
class InFolder
{
public:
    // Runs after both members are built, so the folder already exists and only the "Data"
    // subfolder has to be added.
    InFolder() { std::filesystem::create_directories(temp.Folder() / "Data"); }
    void Write(const std::string& relative, const std::string& text) { temp.Write(relative, text); }

private:
    TempFolder temp;
    // Declared after temp because it is built from temp's folder. Members are destroyed in reverse
    // order, so this one goes first and the process has left the folder before temp is destroyed.
    WorkingFolder inside{temp.Folder()};
};

// Copies unit by unit, each one cut to a char, so the result is right for ASCII text only.
std::string Narrow(const WString& text)
{
    return std::string(text.begin(), text.end());
}

// Waits until the loader reports that it has finished. The ASSERT returns from this helper only:
// on a timeout the test is marked as failed but the caller carries on with its next line.
void FinishLoading(TestGameApp& app)
{
    ASSERT_TRUE(WaitFor([&] { return app.IsLoaderFinished(); }));
}

} // namespace

TEST(MyGameApp, ConstructionFixesTheLogicalScreenAndTheTitle)
{
    // The folder has an empty "Data", so no version file is found and the built-in defaults show.
    InFolder here;
    GameTestMachine test;
    auto app = test.MakeApp();
    EXPECT_EQ(app->width, 1024);
    EXPECT_EQ(app->height, 768);
    EXPECT_FALSE(app->windowed);
    EXPECT_EQ(app->iconId, 101);
    EXPECT_EQ(app->gameSettings.GetGameSpeedIndex(), 2);
    EXPECT_TRUE(app->showExitButton);
    // Both volumes are 100 as constructed. The 90 for music seen after start-up without a profile
    // is set later, by Initialize.
    EXPECT_EQ(app->musicVolume, 100);
    EXPECT_EQ(app->soundVolume, 100);
    // No title: the product name with the build's date and time.
    const std::string title = Narrow(app->windowTitle);
    // The compiler's date pads a one-digit day with a space, so the day is matched as two
    // characters: " 7" fits, and so does "17".
    EXPECT_TRUE(std::regex_match(
        title,
        std::regex(
            R"(Product \[ [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} \])")))
        << title;
}

TEST(MyGameApp, TitleAndSettingsComeFromTheVersionFile)
{
    struct Case
    {
        const char* product;
        const char* expected; // a regular expression
    };
    // A title that is given is used as it stands. An empty one falls back to the product name
    // followed by the bracketed build date, so the second case can only be matched by a pattern.
    const Case cases[] = {
        {R"(<product ProductName="Tumble" title="Tumble Deluxe" memoryEfficientLoading="true"/>)",
         "Tumble Deluxe"},
        {R"(<product ProductName="Tumble" title="" memoryEfficientLoading="true"/>)",
         R"(Tumble \[ .* \])"},
    };
    for (const Case& c : cases)
    {
        InFolder here;
        // Written before MakeApp: the checks below run without Initialize, so the constructor is
        // what reads this file.
        here.Write("Data/Version.xml", std::string("<?xml version=\"1.0\"?>\n") + c.product);
        GameTestMachine test;
        auto app = test.MakeApp();
        EXPECT_TRUE(std::regex_match(Narrow(app->windowTitle), std::regex(c.expected)))
            << Narrow(app->windowTitle);
        EXPECT_STREQ(app->productName.c_str(), "Tumble");
        EXPECT_TRUE(app->loadingProgress.IsMemoryEfficientLoading());
    }
}

TEST(MyGameApp, LevelsPackOptionNamesTheLevelsList)
{
    struct Case
    {
        const char* commandLine;
        size_t levels;
    };
    // The option's name is matched without regard to case. Its value names the file: "Bonus" leads
    // to Data/Bonus.xml, which has two levels, while the default list has one.
    const Case cases[] = {
        {"game.exe -levelspack Bonus", 2},
        {"game.exe -LEVELSPACK Bonus", 2},
        {"game.exe -levelspack", 1}, // the option given last is ignored
        {"game.exe", 1},
    };
    for (const Case& c : cases)
    {
        InFolder here;
        // Both lists exist in each case, so the count alone tells which one was read: 1 for
        // Levels.xml, 2 for Bonus.xml.
        here.Write("Data/Levels.xml", R"(<Levels><Level name="a1"/></Levels>)");
        here.Write("Data/Bonus.xml", R"(<Levels><Level name="b1"/><Level name="b2"/></Levels>)");
        GameTestMachine test;
        test.machine.commandLine = c.commandLine;
        auto app = test.MakeApp();
        app->Initialize();
        const LevelsDescription& levels = GetLevelsDescription();
        EXPECT_EQ(static_cast<size_t>(levels.careerLevels.GetCount()), c.levels) << c.commandLine;
        // Neither file mentions a menu level, so it is there whichever list was read.
        EXPECT_STREQ(levels.menuLevel.name.c_str(), "menu");
        FinishLoading(*app);
        app->Uninitialize();
    }
}

TEST(MyGameApp, StartUpWithoutProfilesIsFullScreenWithSound100AndMusic90)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->makeScreens = true;
    app->Initialize();
    EXPECT_EQ(GetGameApp(), app.get());
    EXPECT_TRUE(app->initialized);
    EXPECT_EQ(app->initializeTime, test.machine.now);
    EXPECT_STREQ(app->GetResources()->rootFolder.c_str(), "Data/");
    ASSERT_NE(app->GetWindow(), nullptr);
    EXPECT_FALSE(app->windowed);
    // Counted rather than searched for: start-up must set the display mode once, not set it and
    // then correct it.
    EXPECT_EQ(std::count(test.graphicsCalls.begin(), test.graphicsCalls.end(),
                         "SetMode 1024x768 full screen"),
              1);
    EXPECT_EQ(app->soundVolume, 100);
    EXPECT_EQ(app->musicVolume, 90);
    EXPECT_FLOAT_EQ(test.audio->sound, 1.0f);
    // The application keeps volumes as whole percents and the audio takes a fraction, so 90
    // arrives as 0.9.
    EXPECT_FLOAT_EQ(test.audio->music, 0.9f);
    // The loading screen is shown, then the loader starts, then profiles.
    const auto calls = test.calls.Get();
    // Gives the position of the first matching call, or calls.size() when there is none. If the
    // loading screen was never made, its position is the size and both comparisons below fail.
    const auto at = [&](const std::string& what)
    { return std::find(calls.begin(), calls.end(), what) - calls.begin(); };
    EXPECT_LT(at("make loading screen"), at("count 0"));
    EXPECT_LT(at("make loading screen"), at("load profiles"));
    ASSERT_NE(app->loadingScreen, nullptr);
    EXPECT_NE(app->loadingScreen->GetParent(), nullptr);
    FinishLoading(*app);
    app->Uninitialize();
    // The global pointer is cleared by Uninitialize, not by the destructor: app still exists here.
    EXPECT_EQ(GetGameApp(), nullptr);
    EXPECT_FALSE(app->initialized);
}

TEST(MyGameApp, TheCurrentProfileGivesTheWindowModeAndVolumesAndIsSavedAtExit)
{
    const TempFolder appData;
    const std::string profiles = "ZorerarIviri/Product/profiles.xml";
    // The player becomes the current one because currentID equals its uid. All three settings
    // differ from the start-up defaults (full screen, 100, 90), so reading them back shows that
    // they came from this file.
    appData.Write(profiles,
                  R"(<Profiles currentID="0000ABCD"><Player name="Anna" uid="0000ABCD" )"
                  R"(isWindowed="true" soundVolume="40" musicVolume="70" profileVersion="2"/>)"
                  R"(</Profiles>)");

    GameTestMachine test;
    test.machine.appData = appData.Folder().string();
    auto app = test.MakeApp();
    app->realProfiles = true;
    app->Initialize();
    ASSERT_NE(app->GetCurrentProfile(), nullptr);
    EXPECT_EQ(Narrow(app->GetCurrentProfile()->name), "Anna");
    EXPECT_TRUE(app->windowed);
    EXPECT_EQ(std::count(test.graphicsCalls.begin(), test.graphicsCalls.end(),
                         "SetMode 1024x768 windowed"),
              1);
    EXPECT_EQ(app->soundVolume, 40);
    EXPECT_EQ(app->musicVolume, 70);
    EXPECT_FLOAT_EQ(test.audio->sound, 0.4f);
    FinishLoading(*app);

    // With the original file gone, whatever is read after Uninitialize must have been written by
    // it.
    std::filesystem::remove(appData.PathOf(profiles));
    app->Uninitialize();
    const std::string saved = appData.Read(profiles);
    EXPECT_NE(saved.find("name=\"Anna\""), std::string::npos) << saved;
}

TEST(MyGameApp, AProfilesSaveThatFailsKeepsTheOldFileAndTellsThePlayer)
{
    const TempFolder appData;
    const std::string profiles = "ZorerarIviri/Product/profiles.xml";
    const std::string old =
        R"(<Profiles currentID="0000ABCD"><Player name="Anna" uid="0000ABCD" isWindowed="true" )"
        R"(soundVolume="40" musicVolume="70" profileVersion="2"/></Profiles>)";
    appData.Write(profiles, old);

    GameTestMachine test;
    test.machine.appData = appData.Folder().string();
    auto app = test.MakeApp();
    app->realProfiles = true;
    app->Initialize();
    FinishLoading(*app);
    // Set only after start-up has read the profiles, so the first operation to meet the full disk
    // is the save made by Uninitialize. The old text must survive whole, which rules out a save
    // that empties the file before writing it.
    platform::InjectFileFault(platform::FileFault::DiskFull, "profiles.xml");
    app->Uninitialize();
    // Cleared before the file is read back, so the fault cannot touch the check itself or later
    // tests.
    platform::ClearFileFaults();
    EXPECT_EQ(appData.Read(profiles), old);
    EXPECT_EQ(WithPrefix(test.calls.Get(), "error box Your progress could not be saved").size(), 1u)
        << ::testing::PrintToString(test.calls.Get());
}

TEST(MyGameApp, ClosingBeforeTheMainMenuPhaseEndsAtOnce)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    // Set before Initialize, which starts the loader. The loader then stays held at this step, so
    // FinishLoading must not be called here; it would wait for something that cannot happen.
    test.steps->blockAt = "MAIN_MENU_SCREEN";
    app->showDemoTrailerOnExit = true;
    app->Initialize();
    app->Update(0.01f);
    app->Quit();
    EXPECT_TRUE(app->quitting);
    EXPECT_EQ(app->exitCode, 0);
    EXPECT_TRUE(WithPrefix(test.calls.Get(), "finish level").empty());
    EXPECT_TRUE(WithPrefix(test.calls.Get(), "play trailer").empty());
    // The loader has to be let go before shut-down, or it would still be stuck at its step when
    // the application is taken apart.
    test.steps->Release();
    app->Uninitialize();
}

TEST(MyGameApp, ClosingWithTheTrailerPlaysItFirstAndASecondCloseEnds)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->makeScreens = true;
    app->showDemoTrailerOnExit = true;
    app->Initialize();
    FinishLoading(*app);
    // One frame is run after loading ends, because the main-menu phase the trailer depends on is
    // reached in the frame's transitions and not by the loader alone.
    app->Update(0.01f);
    ASSERT_NE(app->videoScenePlayer, nullptr);
    test.calls.Clear();
    // The first request is turned into the trailer: the level is finished, the widgets are removed
    // and quitting stays false. The second one finds the trailer already under way and ends the
    // program.
    app->Quit();
    EXPECT_FALSE(app->quitting);
    EXPECT_EQ(test.calls.Get(), (std::vector<std::string>{"finish level", "play trailer"}));
    // The screen object itself is still owned by the application; only its place in the widget
    // tree is gone.
    EXPECT_EQ(app->loadingScreen->GetParent(), nullptr) << "every widget was removed";
    app->Quit();
    EXPECT_TRUE(app->quitting);
    EXPECT_EQ(app->exitCode, 0);
    app->Uninitialize();
}

TEST(MyGameApp, ClosingWithTheTrailerButNoVideoPlayerEndsAtOnce)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    // The steps are those of the test above, except that makeScreens is not set. There is then no
    // player to show the trailer, and the first request ends the program although the trailer was
    // asked for.
    app->showDemoTrailerOnExit = true;
    app->Initialize();
    FinishLoading(*app);
    app->Update(0.01f);
    app->Quit();
    EXPECT_TRUE(app->quitting);
    app->Uninitialize();
}

TEST(MyGameApp, LetterboxBars)
{
    // The viewport is in client pixels; the bars are in logical units. The scale turns one into
    // the other, being the logical size divided by the viewport size.
    struct Case
    {
        int clientWidth, clientHeight;
        IntRect viewport;
        Vector2 scale;
        IntRect left, right, top, bottom;
    };
    // In the first case 240 * 1024 / 1440 = 170.67 gives a left bar of 171, so the right one
    // starts at 171 + 1024 = 1195. The full width is 1920 * 1024 / 1440 = 1365.33, cut to 1365,
    // which leaves 170. In the second, 32 * 0.8 = 25.6 gives 26 above, the lower bar starts at 26
    // + 768 = 794, and 819 - 794 leaves 25.
    const Case cases[] = {
        // A 16:9 desktop: bars left and right; the right bar takes what the
        // two roundings leave (170).
        {1920, 1080, IntRect(240, 0, 1440, 1080), Vector2(1024.0f / 1440.0f, 768.0f / 1080.0f),
         IntRect(0, 0, 171, 768), IntRect(1195, 0, 170, 768), IntRect(0, 0, 1024, 0),
         IntRect(0, 768, 1024, 0)},
        // A 5:4 desktop: bars above and below only (viewport x 0).
        {1280, 1024, IntRect(0, 32, 1280, 960), Vector2(0.8f, 0.8f), IntRect(0, 0, 0, 768),
         IntRect(1024, 0, 0, 768), IntRect(0, 0, 1024, 26), IntRect(0, 794, 1024, 25)},
        // Same size: no bars.
        {1024, 768, IntRect(0, 0, 1024, 768), Vector2(1.0f, 1.0f), IntRect(0, 0, 0, 768),
         IntRect(1024, 0, 0, 768), IntRect(0, 0, 1024, 0), IntRect(0, 768, 1024, 0)},
    };
    for (const Case& c : cases)
    {
        // A pure calculation on its arguments, called without an application object.
        const LetterboxBars bars = MyGameApp::ComputeLetterboxBars(c.clientWidth, c.clientHeight,
                                                                   c.viewport, c.scale, 1024, 768);
        EXPECT_EQ(bars.left, c.left) << c.clientWidth;
        EXPECT_EQ(bars.right, c.right) << c.clientWidth;
        EXPECT_EQ(bars.top, c.top) << c.clientWidth;
        EXPECT_EQ(bars.bottom, c.bottom) << c.clientWidth;
    }
}

namespace
{

// Keeps the rectangles it is handed, two per call with the left one first, and draws nothing. An
// empty list therefore means that it was not called at all.
class RecordingBorderDrawer : public BorderDrawer
{
public:
    void DrawBorders(Canvas*, const IntRect& leftBar, const IntRect& rightBar) override
    {
        calls.push_back(leftBar);
        calls.push_back(rightBar);
    }
    std::vector<IntRect> calls;
};

// Draws the bars on a fresh canvas and returns only the fills and images that reached the
// graphics, in order. The colour is cut off, so the callers compare the kind of drawing and its
// corners.
std::vector<std::string> DrawBordersOf(GameTestMachine& test, TestGameApp& app, const IntRect& left,
                                       const IntRect& right, const IntRect& top,
                                       const IntRect& bottom)
{
    test.graphicsCalls.clear();
    Canvas canvas(app.GetGraphics(), 1024, 768);
    app.DrawBorders(&canvas, left, right, top, bottom);
    // Finished before the list is read, so that anything the canvas sends on only at the end is
    // included.
    canvas.Finish();
    std::vector<std::string> draws;
    for (const std::string& call : test.graphicsCalls)
    {
        // rfind with position 0 is a "starts with" test. When a call carries no colour, find
        // returns npos and substr keeps the whole text.
        if (call.rfind("fill", 0) == 0 || call.rfind("image", 0) == 0)
            draws.push_back(call.substr(0, call.find(" argb")));
    }
    return draws;
}

} // namespace

TEST(MyGameApp, DrawBordersPlacesTheFillersAndFillsTheRestBlack)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    FinishLoading(*app);
    Bitmap leftImage;
    leftImage.width = 100;
    leftImage.height = 768;
    Bitmap rightImage;
    // Wider than the 100-unit bar used further down, where the filler is still drawn whole: it
    // ends at 1124 + 120 = 1244 although the bar ends at 1224.
    rightImage.width = 120;
    rightImage.height = 768;
    RecordingBorderDrawer drawer;
    // The list holds a plain pointer to this local object. The object is destroyed before app, so
    // it has to be removed from the list before the test ends.
    app->borderDrawers.Add(&drawer);
    const IntRect left(0, 0, 171, 768), right(1195, 0, 171, 768);
    const IntRect noTop(0, 0, 1024, 0), noBottom(0, 768, 1024, 0);

    // Both fillers: drawn touching the logical screen, the drawer told where,
    // black in what they leave free.
    test.steps->leftFiller = &leftImage;
    test.steps->rightFiller = &rightImage;
    // The left filler is set against the logical screen: 171 - 100 = 71, so it covers 71 to 171
    // and black covers 0 to 71. The right one starts at 1195 and ends at 1195 + 120 = 1315,
    // leaving black up to 1366.
    EXPECT_EQ(DrawBordersOf(test, *app, left, right, noTop, noBottom),
              (std::vector<std::string>{"image 71,0 to 171,768", "image 1195,0 to 1315,768",
                                        "fill 0,0 to 71,768", "fill 1315,0 to 1366,768"}));
    // These rectangles are position and size, whereas the recorded drawing texts give two corners.
    // 71 with width 100 is the same area as "71,0 to 171,768".
    EXPECT_EQ(drawer.calls,
              (std::vector<IntRect>{IntRect(71, 0, 100, 768), IntRect(1195, 0, 120, 768)}));

    // Bars no wider than the fillers: nothing black.
    EXPECT_EQ(DrawBordersOf(test, *app, IntRect(0, 0, 100, 768), IntRect(1124, 0, 100, 768), noTop,
                            noBottom),
              (std::vector<std::string>{"image 0,0 to 100,768", "image 1124,0 to 1244,768"}));

    // A filler missing: both side bars black whole.
    test.steps->rightFiller = nullptr;
    // Emptied so that the check below shows the drawer is not told anything when a filler is
    // missing.
    drawer.calls.clear();
    // The left filler is still set here and yet is not drawn: the fillers are used as a pair or
    // not at all.
    EXPECT_EQ(DrawBordersOf(test, *app, left, right, noTop, noBottom),
              (std::vector<std::string>{"fill 0,0 to 171,768", "fill 1195,0 to 1366,768"}));
    EXPECT_TRUE(drawer.calls.empty());

    // Bars above and below only; bars of size 0 are not filled.
    EXPECT_EQ(DrawBordersOf(test, *app, IntRect(0, 0, 0, 768), IntRect(1024, 0, 0, 768),
                            IntRect(0, 0, 1024, 26), IntRect(0, 794, 1024, 25)),
              (std::vector<std::string>{"fill 0,0 to 1024,26", "fill 0,794 to 1024,819"}));
    EXPECT_TRUE(
        DrawBordersOf(test, *app, IntRect(0, 0, 0, 768), IntRect(1024, 0, 0, 768), noTop, noBottom)
            .empty());
    app->borderDrawers.Remove(&drawer);
    app->Uninitialize();
}

TEST(MyGameApp, DrawShowsTheLevelProgressWhileAStartWaits)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    FinishLoading(*app);
    test.calls.Clear();
    app->Draw();
    EXPECT_TRUE(test.calls.Get().empty());
    // Set by hand instead of through StartLevel, so that Draw's choice is tested alone. It is put
    // back to false before shut-down so that no start is left waiting.
    app->pendingStart = true;
    app->Draw();
    EXPECT_EQ(test.calls.Get(), std::vector<std::string>{"draw level progress"});
    app->pendingStart = false;
    app->Uninitialize();
}

TEST(MyGameApp, WindowedModeNeedsADesktopThatHoldsTheWindow)
{
    struct Case
    {
        // Initialised in the order bits per pixel, width, height.
        platform::DisplayMode desktop;
        bool windowed;
        const char* message;
    };
    // The desktop has to hold the whole window and not just the 1024x768 picture: a frame on both
    // sides, plus the caption and the frame height.
    const int w = 1024 + 2 * MyGameApp::DialogFrameWidth;
    const int h = 768 + MyGameApp::CaptionHeight + MyGameApp::DialogFrameHeight;
    // Both limits are inclusive. A desktop of exactly w by h is enough and one pixel less either
    // way is refused; 16 bits are enough and 15 are not.
    const Case cases[] = {
        {{32, w, h}, true, nullptr},
        {{16, 1920, 1080}, true, nullptr},
        {{32, w - 1, h},
         false,
         "box Can not switch to the windowed mode because your current desktop resolution is "
         "smaller than the window size."},
        {{32, w, h - 1},
         false,
         "box Can not switch to the windowed mode because your current desktop resolution is "
         "smaller than the window size."},
        {{15, 1920, 1080},
         false,
         "box Can not switch to the windowed mode because your current desktop color depth is set "
         "to less than 16 bits per pixel."},
    };
    for (const Case& c : cases)
    {
        GameTestMachine test;
        test.desktop = c.desktop;
        auto app = test.MakeApp();
        app->Initialize();
        // Initialize has already set a mode of its own, so both lists are emptied to leave only
        // what this request causes.
        test.calls.Clear();
        test.graphicsCalls.clear();
        app->SetWindowed(true);
        EXPECT_EQ(app->windowed, c.windowed) << c.desktop.width << " " << c.desktop.bitsPerPixel;
        // A refused request also ends in one graphics call: the application falls back instead of
        // leaving the display untouched.
        EXPECT_EQ(test.graphicsCalls.size(), 1u);
        const auto boxes = WithPrefix(test.calls.Get(), "box");
        if (c.message == nullptr)
            EXPECT_TRUE(boxes.empty());
        else
            EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        FinishLoading(*app);
        app->Uninitialize();
    }
}

TEST(MyGameApp, WindowedFallBackIsSilentBeforeStartUpEnds)
{
    GameTestMachine test;
    // Too small for the window, so after start-up the same request would bring up the resolution
    // message.
    test.desktop = {32, 800, 600};
    auto app = test.MakeApp();
    app->Initialize();
    // Initialize's own switch (no profile: full screen) said nothing; a
    // windowed request made before `initialized` falls back silently too.
    app->initialized = false;
    app->SetWindowed(true);
    EXPECT_FALSE(app->windowed);
    EXPECT_TRUE(WithPrefix(test.calls.Get(), "box").empty());
    // Put back so that shut-down runs on an application that counts as initialised.
    app->initialized = true;
    FinishLoading(*app);
    app->Uninitialize();
}

TEST(MyGameApp, FullScreenIsNotSwitchedToWhileInactive)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    app->SetWindowed(true);
    ASSERT_TRUE(app->windowed);
    app->inactive = true;
    test.graphicsCalls.clear();
    // While inactive the request is dropped: no graphics call is made and windowed keeps its
    // value. It has to be made again after activation, and only then is the mode set.
    app->SetWindowed(false);
    EXPECT_TRUE(test.graphicsCalls.empty());
    EXPECT_TRUE(app->windowed);
    app->inactive = false;
    app->SetWindowed(false);
    EXPECT_EQ(test.graphicsCalls, std::vector<std::string>{"SetMode 1024x768 full screen"});
    FinishLoading(*app);
    app->Uninitialize();
}

TEST(MyGameApp, ShutDownRunsInItsOrder)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->makeScreens = true;
    app->withDialog = true;
    // This and the next three settings switch on parts of shut-down that are otherwise left out,
    // so that the expected list covers the statistics and the shell command too.
    app->gameSettings.SetCheatsEnabled(true);
    app->statsActive = true;
    app->submitStats = true;
    app->shellCommandOnExit = "https://example.org/thanks";
    app->Initialize();
    FinishLoading(*app);
    app->Update(0.01f);
    // A NamedWidget records its own deletion under the name it is given, which is how "delete
    // waiting screen" and "delete level" get into the list below.
    app->waitingScreen = std::make_unique<NamedWidget>(test.calls, "waiting screen");
    app->levelScreen = std::make_unique<NamedWidget>(test.calls, "level");
    app->ShowMessage(u"Hello", false);
    ASSERT_NE(app->messageDialog, nullptr);
    // The cast brings the widget manager to its container base, so that both sides are compared as
    // the same pointer type.
    EXPECT_EQ(app->messageDialog->GetParent(), static_cast<WidgetContainer*>(app->GetWidgets()));
    test.calls.Clear();
    app->Uninitialize();
    // The order matters: the level is finished and the profiles are saved while the screens still
    // exist, then the screens go, and the shell command runs only after that.
    EXPECT_EQ(test.calls.Get(),
              (std::vector<std::string>{"uninitialize", "finish level", "delete message dialog",
                                        "end stats", "save profiles", "delete loading screen",
                                        "delete waiting screen", "delete main menu",
                                        "delete world map", "delete hotkeys", "delete level",
                                        "delete video player", "shell https://example.org/thanks",
                                        "stats report", "uninitialized"}));
    // The framework's own shut-down came between the screens and the command.
    EXPECT_EQ(test.graphicsCalls.back(), "delete graphics");
    EXPECT_EQ(app->loadingScreen, nullptr);
    EXPECT_EQ(app->levelScreen, nullptr);
    EXPECT_EQ(GetGameApp(), nullptr);
}

TEST(MyGameApp, MessagesBeforeTheWidgetManagerGoToASystemBox)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    // No Initialize has run, so there are no widgets to hold a dialog. The second argument marks
    // the text as an error and selects the error kind of box.
    app->ShowMessage(u"Early", true);
    EXPECT_EQ(test.calls.Get(), std::vector<std::string>{"error box Early"});
}

TEST(MyGameApp, MessageDialogButtons)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    FinishLoading(*app);
    test.calls.Clear();
    // An id that belongs to no button is ignored. The list compared further down holds only the
    // call made for button 1, so this click left no trace either.
    app->OnButtonClicked(3);
    EXPECT_FALSE(app->quitting);
    app->OnButtonClicked(1);
    EXPECT_EQ(test.calls.Get(), std::vector<std::string>{"close dialog"});
    EXPECT_FALSE(app->quitting);
    // A value other than 0, so that the check below shows button 2 sets the exit code instead of
    // leaving it alone.
    app->exitCode = 7;
    app->OnButtonClicked(2);
    EXPECT_TRUE(app->quitting);
    EXPECT_EQ(app->exitCode, 0);
    app->Uninitialize();
}

TEST(MyGameApp, DeactivationPausesAGameLevelAndBlocksTheMenuLevel)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->OnDeactivate();
    app->OnActivate();
    EXPECT_TRUE(test.calls.Get().empty()) << "no level, nothing to do";
    // A played level (the closing one needs no levels list), then the menu's,
    // each started through the career flow.
    app->levelsStart = true;
    app->careerFlow->StartLevel({.kind = LevelKind::GameEnd});
    // A played level answers deactivation by opening the game menu, and activation adds nothing,
    // since the player closes that menu. The menu level has no such menu, so it is blocked and
    // then unblocked.
    app->OnDeactivate();
    app->OnActivate();
    // Removed by hand so that the next start begins with no level screen in place.
    app->levelScreen.reset();
    app->careerFlow->StartLevel({.kind = LevelKind::Menu});
    app->OnDeactivate();
    app->OnActivate();
    app->levelScreen.reset();
    std::vector<std::string> answers;
    // Starting the levels records calls as well; only the three answers of interest are kept, in
    // their order.
    for (const std::string& call : test.calls.Get())
        if (call == "game menu" || call == "block level" || call == "unblock level")
            answers.push_back(call);
    EXPECT_EQ(answers, (std::vector<std::string>{"game menu", "block level", "unblock level"}));
}

TEST(MyGameApp, VolumesAreClampedAndReachTheAudio)
{
    struct Case
    {
        int asked;
        int kept;
    };
    // The range is 0 to 100 with both ends allowed: 150 becomes 100, -3 becomes 0, and values
    // inside it are kept.
    const Case cases[] = {{150, 100}, {-3, 0}, {0, 0}, {100, 100}, {37, 37}};
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    FinishLoading(*app);
    for (const Case& c : cases)
    {
        app->SetSoundVolume(c.asked);
        app->SetMusicVolume(c.asked);
        EXPECT_EQ(app->soundVolume, c.kept) << c.asked;
        EXPECT_EQ(app->GetMusicVolume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(test.audio->sound, static_cast<float>(c.kept) / 100.0f);
        EXPECT_FLOAT_EQ(test.audio->music, static_cast<float>(c.kept) / 100.0f);
    }
    // The sound volume is read back from the device, rounded half away from 0.
    test.audio->sound = 0.455f;
    // 0.455 is 45.5 percent and goes up to 46; 0.454 below is 45.4 and goes down to 45.
    EXPECT_EQ(app->GetSoundVolume(), 46);
    test.audio->sound = 0.454f;
    EXPECT_EQ(app->GetSoundVolume(), 45);
    test.calls.Clear();
    // Without a second argument the fade is 1.0. A null piece of music is still passed on to the
    // audio as a request.
    app->PlayMusic(nullptr);
    app->PlayMusic(nullptr, 0.0f);
    app->PlaySound(nullptr);
    EXPECT_EQ(test.calls.Get(),
              (std::vector<std::string>{"play no music fade 1.000000",
                                        "play no music fade 0.000000", "play no sound"}));
    app->Uninitialize();
}

// The developer's game-speed keys click a HUD button; with no level running
// there is none, and the log says so in the game's own terms.
TEST(MyGameApp, AHudButtonClickedWithoutALevelIsLoggedAndChangesNothing)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    FinishLoading(*app);
    // Made after loading has finished, so that it holds what the click logs and not the start-up
    // messages.
    LogCapture log;
    app->ClickHudButton(3);
    EXPECT_EQ(app->GetRunningLevel(), nullptr);
    EXPECT_NE(log.All().find("warning: HUD button 3 not clicked: no level with a heads-up "
                             "display runs"),
              std::string::npos)
        << log.All();
    EXPECT_EQ(log.All().find("this build"), std::string::npos) << log.All();
    app->Uninitialize();
}

TEST(MyGameApp, WithoutAudioNothingPlaysAndTheSoundVolumeReadsZero)
{
    GameTestMachine test;
    test.withAudio = false;
    auto app = test.MakeApp();
    app->Initialize();
    // The application keeps the clamped 100 even with no device to send it to. GetSoundVolume asks
    // the device instead, which is why it reads 0 while the field says 100.
    app->SetSoundVolume(150);
    EXPECT_EQ(app->soundVolume, 100);
    EXPECT_EQ(app->GetSoundVolume(), 0);
    app->PlaySound(nullptr);
    app->PlayMusic(nullptr);
    FinishLoading(*app);
    app->Uninitialize();
}

namespace
{

// A cursor loader that works from a list of names instead of the disk. It notes each path asked
// for, to count the loads, and each cursor made, so that the tests can compare pointers and tell
// which file is showing.
struct CursorFiles
{
    std::vector<std::string> present;
    std::vector<std::string> asked;
    // Not owned: the loader's caller gets the cursor, so these pointers are good only while the
    // application keeps it.
    std::map<std::string, const platform::Cursor*> made;

    // The returned function refers to this object, which therefore has to outlive the application
    // using it. The tests declare it first for that reason.
    std::function<std::unique_ptr<platform::Cursor>(const String&, String&)> Loader()
    {
        return [this](const String& path, String& error) -> std::unique_ptr<platform::Cursor>
        {
            const std::string name = path.c_str();
            asked.push_back(name);
            // A path that is not listed fails as a real loader would: a null cursor, and the
            // reason in error, which the application puts in its warning.
            if (std::find(present.begin(), present.end(), name) == present.end())
            {
                error = "cannot open the file";
                return nullptr;
            }
            platform::CursorImage image;
            image.width = 1;
            image.height = 1;
            image.rgba = {0, 0, 0, 255};
            auto cursor = platform::Cursor::FromImage(image);
            made[name] = cursor.get();
            return cursor;
        };
    }
};

// Paths are compared as whole strings, so the leading "./" has to be there just as the application
// writes it.
const std::string CursorFolder = "./Data/Images/Interface/Cursors/";

} // namespace

TEST(MyGameApp, CursorKindsTakeTheirFiles)
{
    CursorFiles files;
    for (const char* name : {"Standard", "Drag", "Over", "Disable", "Talk", "Wait"})
        files.present.push_back(CursorFolder + name + ".cur");
    GameTestMachine test;
    // The loader has to be replaced before the application is constructed, so the services are
    // taken out, changed and handed over here instead of calling MakeApp. The link from steps to
    // app is then also made by hand.
    GameMachine services = test.Services();
    services.loadCursor = files.Loader();
    TestGameApp app(std::move(services), test.calls);
    test.steps->app = &app;
    // The kind the application remembers as its last request: asking for it
    // again leaves the window's pointer alone, even when the window changed
    // it meanwhile.
    const auto remembers = [&](int kind)
    {
        // Saved here and restored at the end, so that the probe leaves the pointer as it found it.
        const platform::Cursor* shown = app.cursorHandle;
        app.SetCursorHandle(nullptr);
        app.SetCursor(kind);
        // Had the application acted on the request, it would have put a cursor back, so a handle
        // that is still null means that the kind was already the remembered one.
        const bool untouched = app.cursorHandle == nullptr;
        app.SetCursorHandle(shown);
        return untouched;
    };
    app.Initialize();
    EXPECT_TRUE(remembers(kCursorStandard));
    EXPECT_EQ(files.asked.size(), 6u) << "all six are loaded on first use";
    EXPECT_EQ(app.cursorHandle, files.made[CursorFolder + "Standard.cur"]);

    // Kinds 2 to 6 have a file each. Everything else tried, below the range (0, -1) and above it
    // (7), shows the standard pointer, as kind 1 does.
    const struct
    {
        int kind;
        const char* file;
    } cases[] = {{2, "Drag"},     {3, "Over"},     {4, "Disable"},   {5, "Talk"},    {6, "Wait"},
                 {7, "Standard"}, {0, "Standard"}, {-1, "Standard"}, {1, "Standard"}};
    for (const auto& c : cases)
    {
        app.SetCursor(c.kind);
        EXPECT_EQ(app.cursorHandle, files.made[CursorFolder + c.file + ".cur"]) << c.kind;
        EXPECT_TRUE(remembers(c.kind)) << c.kind;
    }
    EXPECT_EQ(files.asked.size(), 6u) << "loaded once";

    // The same kind again does nothing, even when the window changed the
    // pointer meanwhile.
    app.SetCursor(4);
    app.SetCursorHandle(nullptr);
    app.SetCursor(4);
    EXPECT_EQ(app.cursorHandle, nullptr);
    FinishLoading(app);
    app.Uninitialize();
}

TEST(MyGameApp, MissingStandardCursorDisablesCursorChanges)
{
    CursorFiles files;
    // Two cursors could be loaded, but not the standard one. Kinds 2 and 3 are asked for below and
    // still show nothing, so the standard file decides for the whole set.
    files.present = {CursorFolder + "Drag.cur", CursorFolder + "Over.cur"};
    GameTestMachine test;
    GameMachine services = test.Services();
    services.loadCursor = files.Loader();
    TestGameApp app(std::move(services), test.calls);
    test.steps->app = &app;
    // Attached before Initialize, so that a warning given during start-up is caught too.
    app.logSinks.Add(&test.log);
    app.Initialize();
    for (int kind : {2, 3, 1, 5})
    {
        app.SetCursor(kind);
        EXPECT_EQ(app.cursorHandle, nullptr) << kind;
    }
    EXPECT_NE(test.log.Text().find("warning: cursor \"./Data/Images/Interface/Cursors/"
                                   "Standard.cur\" not loaded: cannot open the file\n"),
              std::string::npos);
    FinishLoading(app);
    app.Uninitialize();
}

TEST(MyGameApp, VideoScenesFindCommonResourcesWithoutMakingThem)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    FinishLoading(*app);
    Sound* made = app->GetResources()->GetSound("Sounds/HOShowBuilding", 1, 1.0f);
    // Needed for the comparison below: with a null here, a lookup that finds nothing would count
    // as a match.
    ASSERT_NE(made, nullptr);
    const int count = app->GetResources()->loadedCount;
    GameServices& host = *app;
    EXPECT_EQ(host.GetSound("Sounds/HOShowBuilding"), made);
    // The name is loaded, but as a sound. A lookup has to match the type as well as the name.
    EXPECT_EQ(host.GetMusic("Sounds/HOShowBuilding"), nullptr) << "a sound is no music";
    EXPECT_EQ(host.GetMusic("Sounds/Music0"), nullptr);
    EXPECT_EQ(host.GetFont("Fonts/Video"), nullptr);
    EXPECT_EQ(host.GetImage("Images/Interface/Video_Dialog"), nullptr);
    // The names not found above were not loaded as a side effect: the count is the one taken
    // before the lookups.
    EXPECT_EQ(app->GetResources()->loadedCount, count);
    test.calls.Clear();
    host.PlayMusic(nullptr);
    CareerFlow& career = *app->careerFlow;
    career.StartLevel({.index = 2, .kind = LevelKind::Career});
    // With fromSave the same entry point takes the other route, recorded as "start from save" in
    // place of "start level".
    career.StartLevel({.index = 1, .kind = LevelKind::Sandbox, .fromSave = true});
    EXPECT_EQ(test.calls.Get(),
              (std::vector<std::string>{"play no music fade 1.000000", "start level 2 career",
                                        "start from save 1 sandbox"}));
    app->Uninitialize();
}

namespace
{

// A game in a folder with a three-level career and, when `uid` is not empty,
// a current player of that uid whose career stands at `current`.
struct LevelFlowGame
{
    // current counts from 0, so the default of 1 stands at "River", the second of the three
    // levels.
    explicit LevelFlowGame(const std::string& commandLine = "game.exe",
                           const std::string& uid = "00001A2B", int current = 1)
    {
        here.Write("Data/Levels.xml", R"(<Levels><Level name="Camp"/><Level name="River"/>)"
                                      R"(<Level name="Hills"/></Levels>)");
        // The current folder is already the temporary one, because here is built before this body
        // runs. The player's files thus go away with it.
        appData = std::filesystem::current_path() / "appdata";
        // With an empty uid no profiles file is written, and the game starts without a current
        // player.
        if (!uid.empty())
        {
            const auto user = appData / "ZorerarIviri" / "Product";
            std::filesystem::create_directories(user);
            // The stream is a temporary, destroyed at the end of this statement, so the file is
            // complete and closed before Initialize reads it.
            std::ofstream(user / "profiles.xml")
                << "<Profiles currentID=\"" << uid << "\"><Player name=\"Ann\" uid=\"" << uid
                << "\" numCareerLevelsCompleted=\"2\" currentCareerLevel=\"" << current
                << "\" profileVersion=\"2\"/></Profiles>";
        }
        test.machine.appData = appData.string();
        test.machine.commandLine = commandLine;
        app = test.MakeApp();
        // Both switches have to be set before Initialize, which reads the profiles.
        app->realProfiles = true;
        app->realLevelFlow = true;
        app->Initialize();
        FinishLoading(*app);
    }
    // Runs while all members still exist. Afterwards they go in reverse order, the application
    // first and the temporary folder last, so the order of the declarations below has to be kept.
    ~LevelFlowGame() { app->Uninitialize(); }

    std::string User() const { return (appData / "ZorerarIviri" / "Product").string() + "/"; }

    InFolder here;
    std::filesystem::path appData;
    GameTestMachine test;
    std::unique_ptr<TestGameApp> app;
};

} // namespace

TEST(MyGameAppLevelFlow, SavesLiveInThePlayersFolderUnderTheLevelsName)
{
    struct Case
    {
        const char* what;
        bool sandbox;
        int index;
        bool isMenu;
        const char* file; // under the user folder; null: no path
    };
    // An index of -1 stands for the current level, which is 1 and so "River". The menu level goes
    // by its own name and not by the index. Index 3 is past the three levels, and in the empty
    // sandbox list even 0 is out of range; both give an empty path.
    const Case cases[] = {
        {"a career level", false, 2, false, "00001A2B/Hills.sav"},
        {"the current career level", false, -1, false, "00001A2B/River.sav"},
        {"the menu level", false, 0, true, "00001A2B/menu.sav"},
        {"past the career", false, 3, false, nullptr},
        {"an empty sandbox list", true, 0, false, nullptr},
    };
    LevelFlowGame game;
    for (const Case& c : cases)
    {
        const std::string expected = c.file != nullptr ? game.User() + c.file : std::string();
        EXPECT_EQ(
            std::string(game.app->careerFlow->GetSavePath(c.sandbox, c.index, c.isMenu).c_str()),
            expected)
            << c.what;
    }
}

TEST(MyGameAppLevelFlow, WithoutAPlayerThereIsNoSavePath)
{
    LevelFlowGame game("game.exe", "");
    EXPECT_TRUE(game.app->careerFlow->GetSavePath(false, 0, false).IsEmpty());
}

TEST(MyGameAppLevelFlow, ALevelPastTheListIsRefusedWithItsTrace)
{
    LevelFlowGame game;
    // The list has indexes 0 to 2, so 3 is the first one refused. A new start and a start from a
    // save have to fail alike, with the same message and the same trace.
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"    at CareerFlow::StartLevel\n",
         [&] { game.app->careerFlow->StartLevel({.index = 3, .kind = LevelKind::Career}); }},
        {"    at CareerFlow::StartLevel\n",
         [&] {
             game.app->careerFlow->StartLevel(
                 {.index = 3, .kind = LevelKind::Career, .fromSave = true});
         }},
    };
    for (const auto& [trace, start] : starts)
    {
        try
        {
            start();
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the second start is still tried.
            ADD_FAILURE() << "no exception for " << trace;
        }
        catch (const ArgumentException& e)
        {
            EXPECT_STREQ(e.GetMessage().c_str(), "Level number out of range.");
            EXPECT_STREQ(e.GetTrace().c_str(), trace);
        }
    }
    // The player's place in the career is left as it was.
    EXPECT_EQ(game.app->GetCurrentProfile()->currentCareerLevel, 1);
}

TEST(MyGameAppLevelFlow, AStartMovesThePlayerToItsLevel)
{
    LevelFlowGame game;
    CareerFlow& career = *game.app->careerFlow;
    career.StartLevel({.index = 2, .kind = LevelKind::Career});
    // The profile moves from 1 to 2 even though the level's own file cannot be found afterwards:
    // the place is set before the file is read.
    EXPECT_EQ(game.app->GetCurrentProfile()->currentCareerLevel, 2);
    EXPECT_TRUE(career.IsCareerLevel());
    EXPECT_FALSE(career.IsMenuLevel());
    // The start asked for that level's file (this folder has none).
    EXPECT_NE(game.test.log.Text().find("Level 'Hills' not started"), std::string::npos);
    career.StartLevel({.index = 0, .kind = LevelKind::Menu});
    EXPECT_TRUE(career.IsMenuLevel());
    EXPECT_NE(game.test.log.Text().find("Level 'menu' not started"), std::string::npos);
    // The menu start was given index 0, but only career starts move the player, so the place is
    // still 2.
    EXPECT_EQ(game.app->GetCurrentProfile()->currentCareerLevel, 2);
}

TEST(MyGameAppLevelFlow, LevelOptionNamesALevelOnlyWithCheats)
{
    struct Case
    {
        const char* commandLine;
        bool cheats;
        int expected;
        const char* firstLevel; // the career's first level afterwards
    };
    // A known name gives its index. An unknown one is put at the front of the career and gives 0,
    // so "Secret" becomes the first level and "Camp" the second. Names containing a slash or a
    // backslash are refused with -1, as is any name without cheats, and the list is then left
    // alone.
    const Case cases[] = {
        {"game.exe -level River", true, 1, "Camp"},
        {"game.exe -level Secret", true, 0, "Secret"},
        {"game.exe -level river", true, 0, "river"}, // names compare exactly
        {"game.exe -level River", false, -1, "Camp"},
        {"game.exe", true, -1, "Camp"},
        {"game.exe -level ../River", true, -1, "Camp"},
        {"game.exe -level a\\b", true, -1, "Camp"},
    };
    for (const Case& c : cases)
    {
        // A new game for each case, because an unknown name changes the levels list, which would
        // otherwise carry over to the next case.
        LevelFlowGame game(c.commandLine);
        game.app->gameSettings.SetCheatsEnabled(c.cheats);
        EXPECT_EQ(game.app->GetLevelOption(), c.expected) << c.commandLine;
        EXPECT_STREQ(GetLevelsDescription().careerLevels[0].name.c_str(), c.firstLevel)
            << c.commandLine;
    }
}

TEST(MyGameAppLevelFlow, AStartWaitsForTheInGameResourcesButTheMenuLevelNever)
{
    LevelFlowGame game;
    // The fixture has waited for the loader, so the resources are there and have to be dropped for
    // the start to have something to wait for.
    game.app->UnloadInGameResources();
    ASSERT_FALSE(game.app->IsInGameResourcesLoaded());
    game.app->careerFlow->StartLevel({.index = 2, .kind = LevelKind::Career, .fromSave = true});
    // The request is kept whole, fromSave included, so that it can be carried out later. Until
    // then the player's place does not move.
    EXPECT_TRUE(game.app->pendingStart);
    EXPECT_TRUE(game.app->pendingRequest.fromSave);
    EXPECT_EQ(game.app->pendingRequest.index, 2);
    EXPECT_EQ(game.app->GetCurrentProfile()->currentCareerLevel, 1) << "not started yet";
    // Reset by hand, so that finding it false after the menu start shows that this start did not
    // wait.
    game.app->pendingStart = false;

    // The in-game resources are still unloaded here, and the menu level becomes the running one
    // all the same.
    game.app->careerFlow->StartLevel({.index = 0, .kind = LevelKind::Menu});
    EXPECT_FALSE(game.app->pendingStart);
    EXPECT_TRUE(game.app->careerFlow->IsMenuLevel());
}
