/*
 * A test makes a GameTestMachine and calls MakeApp, which builds the services, hands the recording
 * steps to the application and then points those steps back at it. The application, the loading
 * steps, the audio device and the named widgets append to one shared CallLog, so the order of
 * events across objects and threads can be compared as a single list. The graphics device writes
 * to its own list and log text goes to a separate sink. The lambdas, sink and log references all
 * point into the machine, so it must outlive the application and stay at the same address.
 */
#pragma once
// A machine, loading steps and an application for the tests of the game's
// application object: a fake clock and event source with the real window on
// SDL's dummy driver, a graphics device and an audio device that record, the
// loading thread's steps recorded in order, and every seam of the application
// recorded as it is called.
#include "framework/audio/AudioInterface.h"
#include "framework/core/Exception.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/gui/Widget.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/MyGameApp.h"
#include "game/app/career/LevelStart.h"
#include "game/app/video/VideoScenePlayer.h"
#include "tests/framework/app/FakeMachine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the application and its pieces did, in order; shared by the threads.
class CallLog
{
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back(entry);
    }
    // Returns a copy taken under the lock, so a test can walk the entries while the loading thread
    // is still adding more.
    std::vector<std::string> Get() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        entries.clear();
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> entries;
};

// Collects log text in memory behind its own lock, because writes may come from the loading thread
// while the test reads. Open does nothing, so no file is made.
class MemoryLogSink : public LogSink
{
public:
    void Write(const String& text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The parameter hides the member of the same name, hence the explicit this.
        this->text += text.c_str();
    }
    void Open(const String&, bool) override {}
    std::string Text() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return text;
    }
    // The lines of the log, each with its newline.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        // Splits one snapshot taken through Text. The lock must not be held here as well, since
        // Text takes it and std::mutex is not recursive.
        const std::string all = Text();
        size_t start = 0;
        while (start < all.size())
        {
            size_t end = all.find('\n', start);
            // With "a\nb" the first pass finds the newline at 1 and cuts [0, 2) as "a\n"; the
            // second finds none and cuts "b" up to the end. A last line without a newline is
            // therefore kept as it is, and empty text gives no lines.
            end = end == std::string::npos ? all.size() : end + 1;
            lines.push_back(all.substr(start, end - start));
            start = end;
        }
        return lines;
    }

private:
    mutable std::mutex lock;
    std::string text;
};

// The loading thread's readers and group loaders, recorded. Each group load
// counts `perGroup` resources as made; a step can throw, or block until the
// test releases it.
class RecordingSteps : public ResourceLoadingSteps
{
public:
    explicit RecordingSteps(CallLog& calls) : calls(calls) {}

    void LoadTextTable(const String& path, const String& language) override
    {
        // Group adds to this manager, so the text table has to be loaded before any group; until
        // then the pointer is null.
        manager = app->GetResources();
        // Records how many resources were already counted when loading began, before any group
        // here has added to the count.
        Step(std::string("count ") + std::to_string(app->GetLoadedCount()));
        Step(std::string("text ") + path.c_str() + " " + language.c_str());
    }
    void LoadCommonTexts() override { Step("common texts"); }
    void LoadHiddenObjectCatalogue(const String& path) override
    {
        Step(std::string("hidden objects ") + path.c_str());
    }
    void LoadBalance(const String& path) override { Step(std::string("balance ") + path.c_str()); }
    void LoadProps(const String& path) override { Step(std::string("props ") + path.c_str()); }
    void LoadDistortionPresets(const String& path) override
    {
        Step(std::string("distortion ") + path.c_str());
    }
    void LoadCommonResources(ResourceManager* given) override
    {
        // Puts a wrong manager into the entry's name, so a plain comparison of the log shows it.
        // The count still goes to the application's own manager in either case.
        Group(given == app->GetResources() ? "COMMON" : "COMMON with another manager");
    }
    void LoadLoadingScreenResources() override { Group("LOADING_SCREEN"); }
    void LoadAllBuildingKindResources(bool mainMenu) override
    {
        Group(mainMenu ? "BUILDINGS main menu" : "BUILDINGS other");
    }
    void LoadHumanResources(bool villagers, bool memoryEfficient) override
    {
        Group(std::string(villagers ? "HUMANS villagers" : "HUMANS others") +
              (memoryEfficient ? " one by one" : ""));
    }
    void LoadIngameResources() override { Group("INGAME"); }
    void LoadMainMenuScreenResources() override { Group("MAIN_MENU_SCREEN"); }
    void LoadGlobalMapScreenResources() override { Group("GLOBALMAPSCREEN"); }
    void LoadHudResources() override { Group("HUD"); }
    void LoadHiddenObjectScreenResources() override { Group("HIDDENOBJECTSCREEN"); }
    void LoadLevelEndScreenResources() override { Group("LEVELENDSCREEN"); }
    void ReleaseMainMenuScreenResources() override { Step("release MAIN_MENU_SCREEN"); }
    void ReleaseGlobalMapScreenResources() override { Step("release GLOBALMAPSCREEN"); }
    void ReleaseHumanResources() override { Step("release HUMANS"); }
    void ReleaseBuildingResources() override { Step("release BUILDINGS"); }
    void ReleaseIngameResources() override { Step("release INGAME"); }
    void ReleaseHudResources() override { Step("release HUD"); }
    void ReleaseHiddenObjectScreenResources() override { Step("release HIDDENOBJECTSCREEN"); }
    void ReleaseLevelEndScreenResources() override { Step("release LEVELENDSCREEN"); }
    void GetWidescreenFillers(Bitmap*& left, Bitmap*& right) override
    {
        left = leftFiller;
        right = rightFiller;
    }

    // The flag is set under the same lock that the blocked step waits with, so a release that
    // comes before the wait is not lost. It is never lowered again, so later blocking steps pass
    // straight through.
    void Release()
    {
        std::lock_guard<std::mutex> guard(blockLock);
        released = true;
        blockChanged.notify_all();
    }

    // Filled in by MakeApp, because the steps are made before the application they belong to. It
    // must be set before any loading step runs.
    MyGameApp* app = nullptr;
    int perGroup = 10;
    // This and the two names below match by prefix: "HUMANS" catches both "HUMANS villagers" and
    // "HUMANS others one by one". Step reads them without a lock, so set them before the loading
    // thread starts.
    std::string throwAt;    // the step that throws an Exception
    std::string throwStdAt; // the step that throws a std::exception
    std::string blockAt;    // the step that waits for Release
    Bitmap* leftFiller = nullptr;
    Bitmap* rightFiller = nullptr;

private:
    // Logs first and only then throws or blocks, so a step that fails or hangs is still seen in
    // the log as reached.
    void Step(const std::string& name)
    {
        // On the loading thread the finished flag must not be up yet: it is
        // the thread's last act.
        const bool late = std::this_thread::get_id() != mainThread && app->IsLoaderFinished();
        calls.Add(late ? name + " AFTER FINISH" : name);
        // rfind with position 0 can only match at the start, which makes it a prefix test. An
        // empty name would match every step, so it is ruled out and means that nothing throws.
        if (name.rfind(throwAt, 0) == 0 && !throwAt.empty())
            throw Exception("the test's step failed");
        if (name.rfind(throwStdAt, 0) == 0 && !throwStdAt.empty())
            throw std::runtime_error("the test's step ran out");
        if (name.rfind(blockAt, 0) == 0 && !blockAt.empty())
        {
            std::unique_lock<std::mutex> guard(blockLock);
            // The predicate covers both spurious wake-ups and a Release that has already happened.
            blockChanged.wait(guard, [this] { return released; });
        }
    }
    void Group(const std::string& name)
    {
        // A step that throws leaves before the count is raised, so a failed group adds nothing.
        // With the default of 10, three groups that succeed add 30.
        Step(name);
        manager->loadedCount += perGroup;
    }

    CallLog& calls;
    // Taken when the object is constructed, so the steps must be made on the test's own thread.
    // Steps that run on that thread are never marked as late.
    std::thread::id mainThread = std::this_thread::get_id();
    ResourceManager* manager = nullptr;
    std::mutex blockLock;
    std::condition_variable blockChanged;
    bool released = false;
};

// An audio device that keeps the volumes and records what is played.
class VolumeAudio : public AudioInterface
{
public:
    explicit VolumeAudio(CallLog& calls) : calls(calls) {}
    float GetSoundVolume() const override { return sound; }
    void SetSoundVolume(float v) override
    {
        sound = v;
        // std::to_string prints six decimals, so a volume of 0.5 is logged as "sound volume
        // 0.500000".
        calls.Add("sound volume " + std::to_string(v));
    }
    float GetMusicVolume() const override { return music; }
    void SetMusicVolume(float v) override
    {
        music = v;
        calls.Add("music volume " + std::to_string(v));
    }
    void PlaySound(Sound* s) override { calls.Add(s != nullptr ? "play sound" : "play no sound"); }
    // Logs whether there was music and the fade, but not the last argument, so a test cannot tell
    // calls apart by it.
    void PlayMusic(Music* m, float fade, int) override
    {
        calls.Add(std::string(m != nullptr ? "play music" : "play no music") + " fade " +
                  std::to_string(fade));
    }

    CallLog& calls;
    float sound = 0.0f;
    float music = 0.0f;
};

// A widget that says when it goes.
class NamedWidget : public Widget
{
public:
    NamedWidget(CallLog& calls, std::string name) : calls(calls), name(std::move(name)) {}
    // The entry is written on destruction, so the log shows the order in which screens are torn
    // down. The log must outlive the widget.
    ~NamedWidget() override { calls.Add("delete " + name); }
    CallLog& calls;
    std::string name;
};

// A real player built with null pointers and an empty string for its last four arguments; the only
// thing it adds is the entry when it is deleted.
class NamedVideoPlayer : public VideoScenePlayer
{
public:
    NamedVideoPlayer(CallLog& calls, MyGameApp& app, CareerFlow& career)
        : VideoScenePlayer(app, career, nullptr, nullptr, nullptr, String()), calls(calls)
    {
    }
    ~NamedVideoPlayer() override { calls.Add("delete video player"); }
    CallLog& calls;
};

class NamedListener : public InputListener
{
public:
    NamedListener(CallLog& calls, std::string name) : calls(calls), name(std::move(name)) {}
    ~NamedListener() override { calls.Add("delete " + name); }
    CallLog& calls;
    std::string name;
};

// The application with every seam recorded; screens are named widgets when
// the test asks for them.
class TestGameApp : public MyGameApp
{
public:
    TestGameApp(GameMachine services, CallLog& calls) : MyGameApp(std::move(services)), calls(calls)
    {
    }

    using MyGameApp::CreateMainScreens;
    // What the tests set up and look at.
    using MyGameApp::afterLoaderDone;
    using MyGameApp::borderDrawers;
    using MyGameApp::careerFlow;
    using MyGameApp::gameSettings;
    using MyGameApp::initialized;
    using MyGameApp::initializeTime;
    using MyGameApp::levelScreen;
    using MyGameApp::loadingProgress;
    using MyGameApp::loadingScreen;
    using MyGameApp::mainMenuScreen;
    using MyGameApp::mainScreensCreated;
    using MyGameApp::messageDialog;
    using MyGameApp::musicVolume;
    using MyGameApp::pendingRequest;
    using MyGameApp::pendingStart;
    using MyGameApp::pendingWaitTime;
    using MyGameApp::shellCommandOnExit;
    using MyGameApp::showDemoTrailerOnExit;
    using MyGameApp::showExitButton;
    using MyGameApp::soundVolume;
    using MyGameApp::statsActive;
    using MyGameApp::submitStats;
    using MyGameApp::userDataFolder;
    using MyGameApp::videoScenePlayer;
    using MyGameApp::waitingScreen;

    std::unique_ptr<Widget> MakeLoadingScreen() override
    {
        // Raises the count as if building the screen had made resources, so a test can check how
        // progress treats resources that no loading step made.
        GetResources()->loadedCount += resourcesMadeByLoadingScreen;
        return Screen("loading screen");
    }
    void AllowLoadingScreenToContinue() override { calls.Add("allow continue"); }
    void TellWaitingScreenLoadingFinished() override { calls.Add("waiting screen told"); }
    std::unique_ptr<Widget> MakeMainMenuScreen() override { return Screen("main menu"); }
    std::unique_ptr<Widget> MakeGlobalMapScreen() override { return Screen("world map"); }
    std::unique_ptr<VideoScenePlayer> MakeVideoScenePlayer() override
    {
        calls.Add("make video player");
        // Dereferences careerFlow only when screens are wanted, so with makeScreens set the career
        // flow must exist before this is called.
        return makeScreens ? std::make_unique<NamedVideoPlayer>(calls, *this, *careerFlow)
                           : nullptr;
    }
    std::unique_ptr<InputListener> MakeDeveloperHotkeys() override
    {
        calls.Add("make hotkeys");
        return makeScreens ? std::make_unique<NamedListener>(calls, "hotkeys") : nullptr;
    }
    void PlayTrailer() override
    {
        calls.Add("play trailer");
        // The player is null when makeScreens is off; then only the log entry remains. Otherwise
        // the widget tree gets a plain pointer and videoScenePlayer keeps the ownership.
        if (videoScenePlayer != nullptr)
            GetWidgets()->AddChild(videoScenePlayer.get());
    }
    std::unique_ptr<Widget> MakeMessageDialog() override
    {
        // A dialog needs both withDialog and makeScreens. With withDialog alone the making is
        // logged but the result is null; without it nothing is logged.
        return withDialog ? Screen("message dialog") : nullptr;
    }
    void ShowMessageDialog(const WString& text) override
    {
        // Narrows the text one character at a time, so only ASCII text comes through unchanged.
        calls.Add("dialog " + std::string(text.begin(), text.end()));
        GetWidgets()->AddChild(messageDialog.get());
    }
    void CloseMessageDialog() override { calls.Add("close dialog"); }
    void FinishRunningLevel() override { calls.Add("finish level"); }
    void OpenLevelGameMenu() override { calls.Add("game menu"); }
    void BlockMenuLevelUpdate(bool block) override
    {
        calls.Add(block ? "block level" : "unblock level");
    }
    void DrawLevelLoadingProgress() override { calls.Add("draw level progress"); }
    // The career flow's starts are logged; without the real level flow they
    // stop there, unless `levelsStart`, when a stand-in level runs.
    bool DeferLevelStart(const LevelRequest& request) override
    {
        // A career request with index 3 that is not from a save is logged as "start level 3
        // career". Any kind other than Career is logged as sandbox.
        calls.Add((request.fromSave ? "start from save " : "start level ") +
                  std::to_string(request.index) +
                  (request.kind == LevelKind::Career ? " career" : " sandbox"));
        if (realLevelFlow)
            return MyGameApp::DeferLevelStart(request);
        // True holds the start back, so by default nothing follows the entry. With levelsStart it
        // returns false and the start goes on to MakeLevel. realLevelFlow is tested first, so
        // levelsStart has no effect when both are set.
        return !levelsStart;
    }
    void MakeLevel(const LevelStart& start, bool gameEnd) override
    {
        if (realLevelFlow)
            MyGameApp::MakeLevel(start, gameEnd);
        else
            levelScreen = std::make_unique<NamedWidget>(calls, start.name.c_str());
    }
    void LoadPlayerProfiles() override
    {
        calls.Add("load profiles");
        if (realProfiles)
            MyGameApp::LoadPlayerProfiles();
    }
    void SavePlayerProfiles() override
    {
        calls.Add("save profiles");
        if (realProfiles)
            MyGameApp::SavePlayerProfiles();
    }
    void StartStatsSession() override { calls.Add("start stats"); }
    void EndStatsSession() override { calls.Add("end stats"); }
    void WriteStatsHtml() override { calls.Add("stats report"); }
    void Uninitialize() override
    {
        // The two entries bracket the real shutdown, so a test can tell what was deleted or saved
        // during it from what came before or after.
        calls.Add("uninitialize");
        MyGameApp::Uninitialize();
        calls.Add("uninitialized");
    }

    CallLog& calls;
    // While this is off the factories still log their calls but return null, which lets a test
    // check the order of calls without any screens.
    bool makeScreens = false;
    bool withDialog = false;
    bool realProfiles = false;
    bool realLevelFlow = false; // the starts above also run the application's own
    bool levelsStart = false;
    int resourcesMadeByLoadingScreen = 0;

private:
    std::unique_ptr<Widget> Screen(const char* name)
    {
        calls.Add(std::string("make ") + name);
        return makeScreens ? std::make_unique<NamedWidget>(calls, name) : nullptr;
    }
};

// The machine of one test: a fake clock whose sleeps also pass a little real
// time (so that waits on the real loading thread make progress), the real
// window on the dummy driver, recording devices.
struct GameTestMachine
{
    FakeMachine machine;
    CallLog calls;
    std::vector<std::string> graphicsCalls;
    MemoryLogSink log;
    // A plain pointer for the test to configure the steps through. The services own the object, so
    // it is valid only as long as they or the application keep it, and a further call of Services
    // replaces it.
    RecordingSteps* steps = nullptr;
    // Null until the application creates its audio device, and it stays null when withAudio is
    // off.
    VolumeAudio* audio = nullptr;
    platform::DisplayMode desktop{32, 1920, 1080};
    bool withAudio = true;

    // The lambdas capture this machine and read desktop and withAudio when they are called, so a
    // test may still change both after the services are made.
    GameMachine Services()
    {
        GameMachine services;
        services.app = machine.Services();
        services.app.sleep = [this](uint32_t ms)
        {
            machine.sleeps.push_back(ms);
            // A sleep of 500 moves the fake clock by 500 ms but takes only about 1 ms of real
            // time, so long waits stay quick and the loading thread still gets to run.
            machine.now += ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        services.app.registerWindowClass = [](const String& name)
        { return platform::Window::RegisterClass(name.c_str()); };
        services.app.unregisterWindowClass = [] { platform::Window::UnregisterClass(); };
        services.app.createWindow = [](const platform::WindowDesc& desc)
        { return platform::Window::Create(desc); };
        services.app.setUserDataFolder = [this](const String& folder)
        {
            machine.userFolder = folder.c_str();
            // Besides recording the folder this really sets it, so code that looks up the user
            // data folder gets the same one.
            SetUserDataFolder(folder);
        };
        services.app.desktopMode = [this](platform::DisplayMode& mode)
        {
            mode = desktop;
            return true;
        };
        services.app.createGraphics = [this](GameAppBase&) -> GraphicsInterface*
        { return new RecordingGraphics(graphicsCalls); };
        services.app.createAudio = [this](GameAppBase&) -> AudioInterface*
        {
            if (!withAudio)
                return nullptr;
            audio = new VolumeAudio(calls);
            return audio;
        };
        auto recording = std::make_unique<RecordingSteps>(calls);
        // The pointer must be taken before the move below, which leaves the local one empty.
        steps = recording.get();
        services.loadingSteps = std::move(recording);
        services.loadCursor = [](const String&, String& error)
        {
            // Every cursor load fails with an error text, so the application runs the path where
            // it has no cursor.
            error = "no cursors in this test";
            return std::unique_ptr<platform::Cursor>();
        };
        services.messageBox = [this](const WString& text, const WString&, bool error) {
            calls.Add(std::string(error ? "error box " : "box ") +
                      std::string(text.begin(), text.end()));
        };
        // Nothing is launched: the command is logged and reported as a success.
        services.shellOpen = [this](const String& command)
        {
            calls.Add(std::string("shell ") + command.c_str());
            return true;
        };
        return services;
    }

    // An application on this machine whose log comes here too.
    std::unique_ptr<TestGameApp> MakeApp()
    {
        auto app = std::make_unique<TestGameApp>(Services(), calls);
        // Services has just replaced steps, so this links the new steps to the new application. It
        // must come before any loading, because the steps reach the resource manager through it.
        steps->app = app.get();
        app->logSinks.Add(&log);
        return app;
    }
};

// Waits (in real time, bounded) until the condition holds. The bound is generous:
// on a loaded machine the sanitised loading thread can take seconds to run.
template <class Condition>
bool WaitFor(Condition condition, int milliseconds = 60000)
{
    // The bound counts polls, not measured time, and each sleep may last longer than 1 ms, so the
    // real wait can exceed the number given.
    for (int i = 0; i < milliseconds; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more check after the last sleep; with a bound of 0 it is the only one.
    return condition();
}

// Picks the entries of one kind out of a log, such as those starting with "release ". Order and
// duplicates are kept, and an empty prefix returns everything.
inline std::vector<std::string> WithPrefix(const std::vector<std::string>& all,
                                           const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& entry : all)
    {
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry);
    }
    return out;
}
