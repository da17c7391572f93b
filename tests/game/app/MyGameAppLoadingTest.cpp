/*
 * Runs the application on a test machine that records each loading step as text, and compares this
 * record, the log and the phase flags with the expected order. A test first sets options or names
 * a step that shall block or throw, then calls Initialize, which starts the loading thread. Update
 * plays one frame of the main thread, which reacts to the flags the loader has set. Both threads
 * write to the same record, so tests wait for the loader's end or hold it at a step before they
 * clear or compare it. A blocked loader has to be released before the test ends.
 */
#include "tests/game/app/MyGameAppTestSupport.h"

#include "game/app/ResourceLoading.h"

#include <algorithm>

// The background loading: the thread's steps and log lines in order, the
// phases' flags, loaders and unloaders, memory-efficient mode, failures of a
// step and the bounded waits.
namespace
{

// The order is the contract, and positions count. The first nine entries come before any phase,
// the next four are the main menu phase, one is the world map, and the last seven are the in-game
// phase. "HUMANS villagers" and "INGAME" appear twice because both the main menu and the in-game
// phase ask for them.
const std::vector<std::string> ThreadSteps = {
    "count 0",
    "text Data/Local/Text.csv english",
    "common texts",
    "hidden objects Data/HiddenObjects/Objects.xml",
    "balance Data/BalanceSettings.xml",
    "props Data/Props.xml",
    "distortion Data/DistortionPresets.xml",
    "COMMON",
    "LOADING_SCREEN",
    "BUILDINGS main menu",
    "HUMANS villagers",
    "INGAME",
    "MAIN_MENU_SCREEN",
    "GLOBALMAPSCREEN",
    "HUMANS villagers",
    "INGAME",
    "BUILDINGS other",
    "HUMANS others",
    "HUD",
    "HIDDENOBJECTSCREEN",
    "LEVELENDSCREEN",
};

// Drops the calls about making objects, loading profiles and setting volumes, which are not
// loading steps. A search from position 0 that returns 0 is a test for the prefix, so a step with
// such words further inside is kept.
std::vector<std::string> LoaderSteps(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
    {
        if (c.rfind("make ", 0) == 0 || c.rfind("load profiles", 0) == 0 ||
            c.rfind("sound volume", 0) == 0 || c.rfind("music volume", 0) == 0)
            continue;
        out.push_back(c);
    }
    return out;
}

// Keeps the lines about resources in their order, so other messages in the log cannot break the
// comparison.
std::vector<std::string> LoadingLines(const MemoryLogSink& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log.Lines())
    {
        if (line.find("resources") != std::string::npos)
            out.push_back(line);
    }
    return out;
}

} // namespace

TEST(MyGameAppLoading, ThreadRunsItsStepsInOrderAndSetsFinishedLast)
{
    GameTestMachine test;
    // Were the count not reset by the "count 0" step, these 500 would be part of both totals
    // logged below.
    auto app = test.MakeApp();
    // What the loading screen makes before the thread starts is not progress.
    app->resourcesMadeByLoadingScreen = 500;
    app->Initialize();
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
    // The count was reset before the first step.
    EXPECT_EQ(LoaderSteps(test.calls.Get()), ThreadSteps);
    EXPECT_TRUE(app->IsMainMenuResourcesLoaded());
    EXPECT_TRUE(app->IsGlobalMapResourcesLoaded());
    EXPECT_TRUE(app->IsInGameResourcesLoaded());
    EXPECT_FALSE(app->IsLoaderFailed());
    // The totals fit ten resources for each group step: six groups up to the main menu give 60,
    // and all fourteen give 140.
    EXPECT_EQ(LoadingLines(test.log),
              (std::vector<std::string>{
                  "Loading main menu resources...\n", "  60 common resources loaded.\n",
                  "Loading Global Map Screen resources...\n", "Loading in-game resources...\n",
                  "140 all resources loaded.\n"}));
    app->Uninitialize();
}

TEST(MyGameAppLoading, MemoryEfficientLoadingStopsAfterTheMainMenuPhase)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    // Has to be set before Initialize, because the thread starts there and chooses its steps by
    // it.
    app->loadingProgress.SetMemoryEfficientLoading(true);
    app->Initialize();
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
    // The nine steps before the phases are the same in both modes. After them the main menu's
    // buildings are left out and the villagers are loaded one by one, so the list is completed by
    // hand.
    const std::vector<std::string> expected(ThreadSteps.begin(), ThreadSteps.begin() + 9);
    std::vector<std::string> withMenu = expected;
    withMenu.insert(withMenu.end(), {"HUMANS villagers one by one", "INGAME", "MAIN_MENU_SCREEN"});
    EXPECT_EQ(LoaderSteps(test.calls.Get()), withMenu);
    EXPECT_TRUE(app->IsMainMenuResourcesLoaded());
    EXPECT_FALSE(app->IsGlobalMapResourcesLoaded());
    EXPECT_FALSE(app->IsInGameResourcesLoaded());
    // One group fewer than in the normal mode, the buildings, makes 50 instead of 60. As no later
    // phase runs, the final total is the same 50.
    EXPECT_EQ(LoadingLines(test.log), (std::vector<std::string>{"Loading main menu resources...\n",
                                                                "  50 common resources loaded.\n",
                                                                "50 all resources loaded.\n"}));

    // The world map is loaded when it is first shown, on the main thread, and
    // leaving it releases it again; the in-game phase skips the buildings.
    test.calls.Clear();
    app->WaitForGlobalMapResources();
    EXPECT_TRUE(app->IsGlobalMapResourcesLoaded());
    app->UnloadGlobalMapResources();
    EXPECT_FALSE(app->IsGlobalMapResourcesLoaded());
    app->LoadInGameResources();
    EXPECT_EQ(test.calls.Get(),
              (std::vector<std::string>{"GLOBALMAPSCREEN", "release GLOBALMAPSCREEN",
                                        "HUMANS villagers one by one", "INGAME",
                                        "HUMANS others one by one", "HUD", "HIDDENOBJECTSCREEN",
                                        "LEVELENDSCREEN"}));
    app->Uninitialize();
}

TEST(MyGameAppLoading, PhaseAlreadyLoadedLogsAndLoadsNothingAndUnloadersReleaseInOrder)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->Initialize();
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
    test.calls.Clear();
    // The log is compared by its length, because a phase that is already loaded must not even
    // write its "Loading" line.
    const size_t linesBefore = test.log.Lines().size();
    app->LoadMainMenuResources();
    app->LoadGlobalMapResources();
    app->LoadInGameResources();
    EXPECT_TRUE(test.calls.Get().empty());
    EXPECT_EQ(test.log.Lines().size(), linesBefore);

    // Unloads in the reverse order of loading. The in-game phase releases the people and the
    // INGAME group that the main menu phase had also asked for, so the main menu's own unloading
    // has just its screen left to release.
    app->UnloadInGameResources();
    app->UnloadGlobalMapResources();
    app->UnloadMainMenuResources();
    EXPECT_EQ(test.calls.Get(),
              (std::vector<std::string>{"release HUMANS", "release BUILDINGS", "release INGAME",
                                        "release HUD", "release HIDDENOBJECTSCREEN",
                                        "release LEVELENDSCREEN", "release GLOBALMAPSCREEN",
                                        "release MAIN_MENU_SCREEN"}));
    EXPECT_FALSE(app->IsInGameResourcesLoaded());
    EXPECT_FALSE(app->IsGlobalMapResourcesLoaded());
    EXPECT_FALSE(app->IsMainMenuResourcesLoaded());
    const auto lines = test.log.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"Unloading in-game resources...\n",
                                        "Unloading Global Map Screen resources...\n",
                                        "Unloading main menu resources...\n"}));

    // Loaded again on the next demand.
    test.calls.Clear();
    // Unloading cleared the flag, so the same call that did nothing above now runs all seven steps
    // of the phase again.
    app->LoadInGameResources();
    EXPECT_TRUE(app->IsInGameResourcesLoaded());
    EXPECT_EQ(test.log.Lines().back(), "Loading in-game resources...\n");
    EXPECT_EQ(test.calls.Get().size(), 7u);
    app->Uninitialize();
}

TEST(MyGameAppLoading, OptionValuesNeedASuccessor)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* expected;
    };
    // The option's name is compared without regard to case but must match as a whole, so
    // "--balance" does not count. The first occurrence wins, giving "Easy" before "Hard". As the
    // last argument the option has no value after it, and the default is returned.
    const Case cases[] = {
        {{"game.exe"}, "BalanceSettings"},
        {{"game.exe", "-balance", "Hard"}, "Hard"},
        {{"game.exe", "-BALANCE", "Hard"}, "Hard"},
        {{"game.exe", "-balance"}, "BalanceSettings"},
        {{"game.exe", "-level", "x", "-balance", "Easy", "-balance", "Hard"}, "Easy"},
        {{"game.exe", "--balance", "Hard"}, "BalanceSettings"},
    };
    for (const Case& c : cases)
    {
        Array<String> arguments;
        for (const char* a : c.arguments)
            arguments.Add(a);
        EXPECT_STREQ(FindOptionValue(arguments, "-balance", "BalanceSettings").c_str(), c.expected)
            << c.arguments.size();
    }
}

TEST(MyGameAppLoading, BalanceOptionNamesTheBalanceFile)
{
    struct Case
    {
        const char* commandLine;
        const char* step;
    };
    // The value is placed between "Data/" and ".xml", so "Tuning" becomes "Data/Tuning.xml". An
    // option without a value leaves the default file in use.
    const Case cases[] = {
        {"game.exe -balance Tuning", "balance Data/Tuning.xml"},
        {"game.exe -Balance Tuning", "balance Data/Tuning.xml"},
        {"game.exe -balance", "balance Data/BalanceSettings.xml"},
    };
    for (const Case& c : cases)
    {
        GameTestMachine test;
        test.machine.commandLine = c.commandLine;
        auto app = test.MakeApp();
        app->Initialize();
        ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
        EXPECT_EQ(WithPrefix(test.calls.Get(), "balance"), std::vector<std::string>{c.step})
            << c.commandLine;
        app->Uninitialize();
    }
}

TEST(MyGameAppLoading, AStepThatThrowsIsLoggedAndTheThreadStillFinishes)
{
    // Runs once with the game's own exception type and once with a standard one. Both must be
    // caught inside the thread, since an exception that leaves a thread's function ends the whole
    // process.
    for (const bool ours : {true, false})
    {
        GameTestMachine test;
        auto app = test.MakeApp();
        (ours ? test.steps->throwAt : test.steps->throwStdAt) = "props";
        app->Initialize();
        ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
        EXPECT_TRUE(app->IsLoaderFailed());
        // The failing step comes before the main menu phase, so its flag must stay false even
        // though the loader reports that it has finished. Finished alone does not mean loaded.
        EXPECT_FALSE(app->IsMainMenuResourcesLoaded());
        const std::string log = test.log.Text();
        EXPECT_NE(log.find(ours ? "error: the test's step failed\n    at ResourceLoadingThread\n"
                                : "error: the test's step ran out\n    at ResourceLoadingThread\n"),
                  std::string::npos)
            << log;
        // Nothing after the failed step ran.
        EXPECT_EQ(LoaderSteps(test.calls.Get()).back(), "props Data/Props.xml");

        // The next frame tells the player and ends the game instead of leaving
        // the loading screen waiting for ever.
        app->Update(0.01f);
        EXPECT_TRUE(app->quitting);
        EXPECT_EQ(app->exitCode, 1);
        // Exactly one message box is expected for the failure, shown by the frame on the main
        // thread and not by the loader.
        EXPECT_EQ(WithPrefix(test.calls.Get(), "error box").size(), 1u);
        app->Uninitialize();
    }
}

TEST(MyGameAppLoading, MainThreadIsFasterAndSleepsWhileLoadingThenBackToNormal)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    // Holds the loader inside the main menu phase, so the frame below is certain to run while
    // loading is still going on.
    test.steps->blockAt = "MAIN_MENU_SCREEN";
    app->Initialize();
    EXPECT_TRUE(app->lowCpuMode);
    // Reads the priority of the calling thread, which is the test's own and plays the main thread
    // here.
    EXPECT_EQ(GetThreadPriorityLevel(), 1);
    app->Update(0.01f);
    EXPECT_TRUE(app->lowCpuMode);
    EXPECT_FALSE(app->afterLoaderDone);
    test.steps->Release();
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
    // The end of the loader changes nothing by itself. It takes a frame that notices it to leave
    // the low CPU mode and put the priority back to 0.
    app->Update(0.01f);
    EXPECT_FALSE(app->lowCpuMode);
    EXPECT_TRUE(app->afterLoaderDone);
    EXPECT_EQ(GetThreadPriorityLevel(), 0);
    app->Uninitialize();
}

TEST(MyGameAppLoading, MainScreensAreMadeOnTheFrameThatSeesTheMainMenuPhase)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    app->makeScreens = true;
    // Cheats are needed for "make hotkeys" to appear in the expected calls.
    app->gameSettings.SetCheatsEnabled(true);
    // Stops the loader just after the main menu phase: its flag is set, but the loader has not
    // finished. This shows that the screens do not wait for the remaining phases.
    test.steps->blockAt = "GLOBALMAPSCREEN";
    app->Initialize();
    // Waiting for the blocked step to be recorded makes the clearing safe to compare against,
    // because the held thread adds no further entries until it is released.
    ASSERT_TRUE(WaitFor([&] { return !WithPrefix(test.calls.Get(), "GLOBALMAPSCREEN").empty(); }));
    test.calls.Clear();
    app->Update(0.01f);
    // Everything the main-menu phase loaded is visible once its flag is.
    EXPECT_TRUE(app->mainScreensCreated);
    EXPECT_EQ(test.calls.Get(),
              (std::vector<std::string>{"start stats", "make main menu", "make world map",
                                        "make video player", "make hotkeys", "allow continue"}));
    EXPECT_NE(app->mainMenuScreen, nullptr);
    EXPECT_EQ(app->mainMenuScreen->GetParent(), nullptr) << "not added to the widget tree";
    test.calls.Clear();
    // A second frame sees the same flag and must not make the screens again.
    app->Update(0.01f);
    EXPECT_TRUE(test.calls.Get().empty()) << "once only";
    test.steps->Release();
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
    app->Uninitialize();
}

TEST(MyGameAppLoading, AWaitingLevelStartRunsOnceTheInGamePhaseIsIn)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    // Blocks in the middle of the in-game phase, so the main menu is ready while a level cannot
    // start yet.
    test.steps->blockAt = "HUD";
    app->Initialize();
    ASSERT_TRUE(WaitFor([&] { return app->IsMainMenuResourcesLoaded(); }));
    app->pendingStart = true;
    app->pendingRequest = {.index = 3, .kind = LevelKind::Career, .fromSave = true};
    // Two frames of 0.25 seconds add up to the waiting time of 0.5 checked below, and the request
    // stays in place meanwhile.
    app->Update(0.25f);
    app->Update(0.25f);
    EXPECT_TRUE(app->pendingStart);
    EXPECT_FLOAT_EQ(app->pendingWaitTime, 0.5f);
    test.steps->Release();
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
    app->Update(0.25f);
    EXPECT_FALSE(app->pendingStart);
    // The prefix also matches "start stats", which is recorded before the level start. The single
    // other entry shows that the request was used once and kept its index, kind and save flag.
    EXPECT_EQ(WithPrefix(test.calls.Get(), "start"),
              (std::vector<std::string>{"start stats", "start from save 3 career"}));
    app->Uninitialize();
}

TEST(MyGameAppLoading, WaitsOnTheLoaderEndWhenItHasEnded)
{
    // A loader that failed before the world map: the world map's wait loads
    // the phase itself; a waiting level start loads the in-game phase.
    GameTestMachine test;
    auto app = test.MakeApp();
    test.steps->throwAt = "GLOBALMAPSCREEN";
    app->Initialize();
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
    EXPECT_TRUE(app->IsMainMenuResourcesLoaded());
    // Done after the loader has ended, so the thread no longer uses the setting. Without it the
    // load on the main thread would throw at the same step.
    test.steps->throwAt.clear();
    app->WaitForGlobalMapResources();
    EXPECT_TRUE(app->IsGlobalMapResourcesLoaded());
    app->pendingStart = true;
    app->pendingRequest = {.index = 0, .kind = LevelKind::Career};
    // No thread is left that could bring the in-game phase in, so this frame loads it itself and
    // then starts the level. Waiting for the flag would never end.
    app->Update(0.01f);
    EXPECT_FALSE(app->quitting) << "the main menu was in: the game goes on";
    EXPECT_TRUE(app->IsInGameResourcesLoaded());
    EXPECT_EQ(WithPrefix(test.calls.Get(), "start level"),
              std::vector<std::string>{"start level 0 career"});
    app->Uninitialize();
}

TEST(MyGameAppLoading, ShutDownWaitsForTheLoaderInPollsAndGivesUpAfterItsBound)
{
    GameTestMachine test;
    auto app = test.MakeApp();
    // Keeps the loader from finishing during the whole shut-down, which forces the wait to run to
    // its bound.
    test.steps->blockAt = "props";
    app->Initialize();
    ASSERT_TRUE(WaitFor([&] { return test.calls.Get().size() >= 6; }));
    // Sleeps made before the shut-down would otherwise be counted among its polls.
    test.machine.sleeps.clear();
    app->quitting = true;
    app->Uninitialize();
    // 100 ms polls on the application's clock up to the bound.
    ASSERT_FALSE(test.machine.sleeps.empty());
    EXPECT_TRUE(std::all_of(test.machine.sleeps.begin(), test.machine.sleeps.end(),
                            [](uint32_t ms) { return ms == 100; }));
    // One sleep of 100 ms for each 100 ms of the bound: the 30 seconds named in the message make
    // 300 polls. They are recorded by the test machine.
    EXPECT_EQ(test.machine.sleeps.size(), MyGameApp::LoaderShutdownWaitMs / 100);
    EXPECT_NE(test.log.Text().find("error: the loading thread has not finished after 30 seconds"),
              std::string::npos);
    // Shut-down went on: profiles were saved.
    EXPECT_EQ(WithPrefix(test.calls.Get(), "save profiles").size(), 1u);
    // The loader, released, runs to its end on what was left for it.
    test.steps->Release();
    // The released thread still uses the application and the test's record, so both must stay
    // alive until it has finished. Leaving the test earlier would destroy them under it.
    ASSERT_TRUE(WaitFor([&] { return app->IsLoaderFinished(); }));
}
