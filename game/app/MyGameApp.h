#pragma once
// The game's application object: the one subclass of GameAppBase. It fixes the
// game's window (a 1024 x 768 logical screen, full screen by default), reads
// the version settings, starts the background loading thread, owns the screens
// that live outside a running level, and drives the one-shot transitions of
// start-up: normal timing once the loader is done, the main screens once the
// main-menu resources are in, a deferred level start once the in-game
// resources are in. It is also the service object through which the rest of
// the game plays sounds, sets volumes and chooses the mouse cursor.
#include "framework/app/GameAppBase.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/SystemHelpers.h"
#include "framework/gui/ButtonListener.h"
#include "game/app/PlayStatistics.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ResourceLoading.h"
#include "game/app/VersionSettings.h"
#include "game/app/VideoSceneHost.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Canvas;
class Music;
class ResourceBase;
struct TypeDescriptor;
class Sound;
class VideoScenePlayer;
class Widget;

// What the game asks of the machine beyond the application base's services.
struct GameServices
{
    AppServices app = AppServices::Default();
    // Null: the game's own readers and group loaders.
    std::unique_ptr<ResourceLoadingSteps> loadingSteps;
    // Reads a ".cur" file; null (with the reason in `error`) when it cannot.
    std::function<std::unique_ptr<platform::Cursor>(const String& path, String& error)> loadCursor;
    // A system message box (with the error icon when `error`).
    std::function<void(const WString& text, const WString& caption, bool error)> messageBox;
    // Opens a document or runs the configured command, never through a
    // command interpreter.
    std::function<bool(const String& command)> shellOpen;
};

// The four rectangles of the letterbox around the logical screen, in logical
// units (x, y, width, height).
struct LetterboxBars
{
    IntRect left;
    IntRect right;
    IntRect top;
    IntRect bottom;
};

class MyGameApp : public GameAppBase, public ButtonListener
{
public:
    // The cursor kinds of SetCursor.
    static constexpr int CursorStandard = 1;
    static constexpr int CursorDrag = 2;
    static constexpr int CursorOver = 3;
    static constexpr int CursorDisable = 4;
    static constexpr int CursorTalk = 5;
    static constexpr int CursorWait = 6;
    static constexpr int CursorKindCount = 6;

    // A window with its frame must fit on the desktop: the frame of a dialog
    // window on each side and a caption above. Windows asks the system for
    // these sizes; we take the sizes of a common desktop theme.
    static constexpr int DialogFrameWidth = 3;
    static constexpr int DialogFrameHeight = 3;
    static constexpr int CaptionHeight = 22;

    // How long shut-down waits for a loading thread that does not finish.
    static constexpr uint32_t LoaderShutdownWaitMs = 30000;

    explicit MyGameApp(GameServices services = GameServices());
    ~MyGameApp() override;

    // GameAppBase.
    void Quit() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawBorders(Canvas* canvas, const IntRect& left, const IntRect& right, const IntRect& top,
                     const IntRect& bottom) override;
    void SetWindowed(bool windowed) override;
    void Initialize() override;
    void Uninitialize() override;
    void OnDeactivate() override;
    void OnActivate() override;

    // ButtonListener: the application listens to its own message dialog.
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;

    // A message to the player: a system message box until the widget manager
    // exists, the application's message dialog afterwards.
    void ShowMessage(const WString& text, bool error);

    // Background loading.
    void StartResourceLoading();
    void LoadMainMenuResources();
    void UnloadMainMenuResources();
    void LoadGlobalMapResources();
    void UnloadGlobalMapResources();
    void LoadInGameResources();
    void UnloadInGameResources();
    // Sleeps 100 ms at a time until the world-map phase is in. When the loader
    // has ended without it (memory-efficient mode, or a failed loader), the
    // phase is loaded here instead of waiting for ever.
    void WaitForGlobalMapResources();

    // The flags the loading thread publishes: each is set once, after
    // everything it announces is in place (release), and read with acquire.
    bool IsLoaderFinished() const { return loaderFinished.load(std::memory_order_acquire); }
    bool IsLoaderFailed() const { return loaderFailed.load(std::memory_order_acquire); }
    bool IsMainMenuResourcesLoaded() const
    {
        return mainMenuResourcesLoaded.load(std::memory_order_acquire);
    }
    bool IsGlobalMapResourcesLoaded() const
    {
        return globalMapResourcesLoaded.load(std::memory_order_acquire);
    }
    bool IsInGameResourcesLoaded() const
    {
        return inGameResourcesLoaded.load(std::memory_order_acquire);
    }
    ResourceLoadingSteps& GetLoadingSteps() { return *loadingSteps; }

    // The players of this computer (made by Initialize) and the statistics.
    PlayerProfiles* GetPlayerProfiles() const { return playerProfiles.get(); }
    PlayerProfile* GetCurrentProfile() const
    {
        return playerProfiles ? playerProfiles->GetCurrentProfile() : nullptr;
    }
    PlayStatistics* GetStatistics() const { return statistics.get(); }
    // What the video scenes ask of the application.
    VideoSceneHost& GetVideoSceneHost() { return videoHost; }
    // The resource manager's count of loaded resources: the progress measure.
    uint32_t GetLoadedCount() const;

    // Sound, music and volumes (each does nothing without an audio device).
    void PlaySound(Sound* sound);
    void PlayMusic(Music* music, float fadeSeconds = 1.0f);
    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    int GetMusicVolume() const { return musicVolume; }
    int GetSoundVolume() const;

    // The mouse cursor of a kind 1 to 6; the same kind again does nothing.
    void SetCursor(int kind);
    void LoadCursors();

    // The four bars around the logical screen (width x height) for a client
    // area of clientWidth x clientHeight whose picture lies at `viewport`
    // with `scale` logical units per pixel.
    static LetterboxBars ComputeLetterboxBars(int clientWidth, int clientHeight,
                                              const IntRect& viewport, const Vector2& scale,
                                              int width, int height);

    // For the headless run: a close request is posted to the window once this
    // many frames have run (0: never). Not a game feature; only the entry
    // point sets it, from its developer environment.
    void CloseAfterFrames(int frames) { closeAfterFrames = frames; }
    // The game proper stops at the start, with a message naming the folder
    // searched, when "Data/Version.xml" is missing or damaged.
    void RequireGameData();

    // The screens this application owns (null while absent). Each screen's
    // own code makes it through the seams below.
    Widget* loadingScreen = nullptr;
    Widget* waitingScreen = nullptr;
    Widget* levelScreen = nullptr;
    Widget* hiddenObjectScreen = nullptr; // not owned
    Widget* globalMapScreen = nullptr;
    Widget* mainMenuScreen = nullptr;
    InputListener* developerHotkeys = nullptr;
    VideoScenePlayer* videoScenePlayer = nullptr;
    int32_t gameSpeed = 2;
    bool developerSwitches[10] = {};
    Array<BorderDrawer*> borderDrawers;
    bool initialized = false;
    bool isCareerLevel = false;
    bool isMenuLevel = false;
    bool isGameEnd = false;
    int32_t numCommonResoures = 0;
    int32_t numTotalResources = 0;
    bool cheatsEnabled = false;
    bool latinLettersOnlyInProfileName = false;
    bool showDemoTrailerOnExit = false;
    String demoTrailerPath;
    bool showExitButton = true;
    String shellCommandOnExit;
    bool memoryEfficientLoading = false;
    Array<SplashImage> splashImages;
    String userDataFolder;
    uint32_t initializeTime = 0;
    int32_t currentCursor = 0;
    bool statsActive = false;
    bool submitStats = false;
    String statsPath;
    uint32_t levelStartTime = 0;
    bool levelStartTimeTaken = false;
    int32_t musicVolume = 100;
    int32_t soundVolume = 100;
    Widget* messageDialog = nullptr;
    bool afterLoaderDone = false;
    bool mainScreensCreated = false;
    bool pendingStart = false;
    Canvas* progressCanvas = nullptr;
    bool pendingFromSave = false;
    bool pendingCareer = true;
    int32_t pendingIndex = -1;
    uint32_t pendingResourceBase = 0;
    float pendingWaitTime = 0.0f;

protected:
    friend void ResourceLoadingThread(MyGameApp* app);

    // Seams of the pieces other modules add. Each default does what the Part
    // asks of this object when the piece is absent: no screen is made, no
    // level runs, no profile exists. The code of each piece fills its seam.
    // The loading screen (made in Initialize and added to the widget tree).
    virtual Widget* MakeLoadingScreen() { return nullptr; }
    virtual void AllowLoadingScreenToContinue() {}
    virtual void TellWaitingScreenLoadingFinished() {}
    // The main menu, the world map, the video player and (with cheats) the
    // developer hotkeys, made once the main-menu phase is in.
    virtual Widget* MakeMainMenuScreen() { return nullptr; }
    virtual Widget* MakeGlobalMapScreen() { return nullptr; }
    virtual VideoScenePlayer* MakeVideoScenePlayer();
    virtual InputListener* MakeDeveloperHotkeys() { return nullptr; }
    // Plays the trailer (scene 8); quitting is left to the end of the scene.
    virtual void PlayTrailer();
    // The message dialog: made on first use with this object as listener and
    // button id 1; shown modally with the text; closed by its button.
    virtual Widget* MakeMessageDialog() { return nullptr; }
    virtual void ShowMessageDialog(const WString& text) { (void)text; }
    virtual void CloseMessageDialog() {}
    // The running level: saving or completing it, its game menu, its update
    // block, its loading progress and the deferred starts.
    virtual void FinishRunningLevel() {}
    virtual void OpenLevelGameMenu() {}
    virtual void BlockMenuLevelUpdate(bool block) { (void)block; }
    virtual void DrawLevelLoadingProgress() {}
    virtual void StartLevel(int index, bool career, bool isMenu, bool isEnd)
    {
        (void)index, (void)career, (void)isMenu, (void)isEnd;
    }
    virtual void StartLevelFromSave(int index, bool career, bool isMenu)
    {
        (void)index, (void)career, (void)isMenu;
    }
    // The save file of a level; empty while saves are not part of the build.
    virtual String GetSavePath(bool sandbox, int index, bool isMenu)
    {
        (void)sandbox, (void)index, (void)isMenu;
        return String();
    }
    // Profiles and statistics: "profiles.xml" and "stats.xml" in the per-user
    // data folder.
    virtual void LoadPlayerProfiles();
    virtual bool HasCurrentProfile() const;
    virtual void SavePlayerProfiles();
    virtual void StartStatsSession();
    virtual void EndStatsSession();
    virtual void WriteStatsHtml();

    void CreateMainScreens();

private:
    String gameDataProblem; // what was wrong with the version settings
    bool gameDataRequired = false;
    void ReadVersionXml();
    void HandleLoaderFinished();
    void WaitForLoader();
    void DeleteScreens();

    GameServices services;
    std::unique_ptr<ResourceLoadingSteps> loadingSteps;

    std::atomic<bool> loaderFinished{false};
    std::atomic<bool> loaderFailed{false};
    std::atomic<bool> mainMenuResourcesLoaded{false};
    std::atomic<bool> globalMapResourcesLoaded{false};
    std::atomic<bool> inGameResourcesLoaded{false};
    ThreadHandle loaderThread = nullptr;
    // The resource manager the loader works with. It outlives the base's own
    // pointer when the loader has to be left running at shut-down.
    ResourceManager* loaderResources = nullptr;
    bool loaderStarted = false;
    // A loader that did not end in time keeps using the resource manager and
    // the text table; they are then left to the process's end.
    bool loaderAbandoned = false;

    // The profiles' view of the application: window mode and volumes.
    class ProfileHostAdapter : public ProfileHost
    {
    public:
        explicit ProfileHostAdapter(MyGameApp& app) : app(app) {}
        bool IsWindowed() const override { return app.windowed; }
        int GetMusicVolume() const override { return app.musicVolume; }
        int GetSoundVolume() const override { return app.soundVolume; }
        void SetMusicVolume(int volume) override { app.SetMusicVolume(volume); }
        void SetSoundVolume(int volume) override { app.SetSoundVolume(volume); }
        bool IsInitialized() const override { return app.initialized; }
        void SetWindowed(bool windowed) override { app.SetWindowed(windowed); }

    private:
        MyGameApp& app;
    };
    ProfileHostAdapter profileHost{*this};

    // The video scenes' view of the application.
    class VideoHostAdapter : public VideoSceneHost
    {
    public:
        explicit VideoHostAdapter(MyGameApp& app) : app(app) {}
        Music* GetCommonMusic(const String& name) override;
        Sound* GetCommonSound(const String& name) override;
        Font* GetCommonFont(const String& name) override;
        Bitmap* GetCommonImage(const String& name) override;
        void PlaySound(Sound* sound) override { app.PlaySound(sound); }
        void PlayMusic(Music* music) override { app.PlayMusic(music); }
        String GetDemoTrailerPath() override { return app.demoTrailerPath; }
        String GetSavePath(bool sandbox, int32_t index, bool isMenu) override
        {
            return app.GetSavePath(sandbox, index, isMenu);
        }
        void StartLevel(int32_t index, bool career, bool isMenu, bool isEnd) override
        {
            app.StartLevel(index, career, isMenu, isEnd);
        }
        void StartLevelFromSave(int32_t index, bool career, bool isMenu) override
        {
            app.StartLevelFromSave(index, career, isMenu);
        }

    private:
        ResourceBase* FindCommon(const TypeDescriptor* type, const String& name) const;
        MyGameApp& app;
    };
    VideoHostAdapter videoHost{*this};
    ProfileLevelNames profileLevelNames;
    std::unique_ptr<PlayerProfiles> playerProfiles;
    std::unique_ptr<PlayStatistics> statistics;

    std::unique_ptr<platform::Cursor> cursors[CursorKindCount];
    bool cursorsLoaded = false;

    int closeAfterFrames = 0;
    int framesRun = 0;
};

// The one application object, or null outside Initialize..Uninitialize.
MyGameApp* GetGameApp();
