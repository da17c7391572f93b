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
#include "framework/core/Vector2.h"
#include "framework/gui/ButtonListener.h"
#include "game/app/DeveloperHotkeys.h"
#include "game/app/ResourceLoading.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/CareerProgress.h"
#include "game/app/career/CareerStage.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/career/PlayStatistics.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/career/VersionSettings.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/screens/ScreensHost.h"
#include "game/app/worldmap/GlobalMapHost.h"
#include "game/ui/AwardHost.h"
#include "game/ui/TrophyHost.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Canvas;
class HiddenObjectScreen;
class LevelDialogHost;
class LevelScreen;
struct LevelLinks;
struct LevelStart;
class Music;
class ResourceBase;
struct TypeDescriptor;
class Sound;
class VideoScenePlayer;
class Widget;

// What the game asks of the machine beyond the application base's services.
struct GameMachine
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

class MyGameApp : public GameAppBase,
                  public ButtonListener,
                  public GameServices,
                  public CareerStage,
                  public ScreensHost,
                  public DeveloperHotkeysHost,
                  public ProfileHost,
                  public GlobalMapHost,
                  public AwardHost,
                  public TrophyHost
{
public:
    // The cursor kinds of SetCursor.
    static constexpr int CursorKindCount = kCursorWait;

    // A window with its frame must fit on the desktop: the frame of a dialog
    // window on each side and a caption above. Windows asks the system for
    // these sizes; we take the sizes of a common desktop theme.
    static constexpr int DialogFrameWidth = 3;
    static constexpr int DialogFrameHeight = 3;
    static constexpr int CaptionHeight = 22;

    // How long shut-down waits for a loading thread that does not finish.
    static constexpr uint32_t LoaderShutdownWaitMs = 30000;

    explicit MyGameApp(GameMachine services = GameMachine());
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
    bool IsLoaderFinished() const { return loadingProgress.HasLoadingThreadEnded(); }
    bool IsLoaderFailed() const { return loaderFailed.load(std::memory_order_acquire); }
    bool IsMainMenuResourcesLoaded() const
    {
        return mainMenuResourcesLoaded.load(std::memory_order_acquire);
    }
    bool IsGlobalMapResourcesLoaded() const
    {
        return globalMapResourcesLoaded.load(std::memory_order_acquire);
    }
    bool IsInGameResourcesLoaded() const { return loadingProgress.HasInGameResources(); }
    ResourceLoadingSteps& GetLoadingSteps() { return *loadingSteps; }

    // The players of this computer (made by Initialize) and the statistics.
    PlayerProfiles* GetPlayerProfiles() const { return playerProfiles.get(); }
    PlayerProfile* GetCurrentProfile() const
    {
        return playerProfiles ? playerProfiles->GetCurrentProfile() : nullptr;
    }
    // The resource manager's count of loaded resources: the progress measure.
    uint32_t GetLoadedCount() const;

    // GameServices: what the screens, dialogs and widgets ask of the game.
    WidgetManager* GetWidgets() override { return GameAppBase::GetWidgets(); }
    int32_t GetScreenWidth() override { return width; }
    int32_t GetScreenHeight() override { return height; }
    IntPoint GetCursorPosition(bool clamp) override
    {
        return GameAppBase::GetCursorPosition(clamp);
    }
    // The mouse cursor of a kind 1 to 6; the same kind again does nothing.
    void SetCursor(int kind) override;
    bool IsAppInactive() override { return inactive; }
    // ---- Enemies
    void SetCustomCursor(const Rect& part, const Vector2& hotspot, Material* image) override
    {
        GameAppBase::SetCustomCursor(part, hotspot, image);
    }
    uint32_t GetMilliseconds() override;
    using GameAppBase::AddInputListener;
    void AddInputListener(InputListener* listener, bool first) override;
    void RemoveInputListener(InputListener* listener) override
    {
        GameAppBase::RemoveInputListener(listener);
    }
    void AddBorderDrawer(BorderDrawer* drawer) override;
    void RemoveBorderDrawer(BorderDrawer* drawer) override;
    Bitmap* GetImage(const String& name) override;
    Font* GetFont(const String& name) override;
    Animation* GetAnimation(const String& name) override;
    Sound* GetSound(const String& name) override;
    Music* GetMusic(const String& name) override;
    Bitmap* LoadImage(const String& name, const String& group, bool optional) override;
    void ReleaseImage(Bitmap* image) override;
    // Sound and music (each does nothing without an audio device).
    void PlaySound(const String& name) override { PlaySound(GetSound(name)); }
    void PlaySound(Sound* sound) override;
    void PlayMusic(Music* music) override { PlayMusic(music, 1.0f); }
    void PlayMusic(Music* music, float fadeSeconds);
    void FadeOutMusic(float seconds) override { PlayMusic(nullptr, seconds); }
    SoundChannel* CreateSoundChannel(const String& name) override;
    Animation* GetDecorAnimation(const String& name) override;
    // CareerStage: the running level as the career flow makes, restores,
    // saves and releases it, and the screens between levels
    // (MyGameAppLevels.cpp). A start waits, with the loading band drawn,
    // while the in-game resources are still loading.
    PlayerProfiles* GetLoadedProfiles() override { return playerProfiles.get(); }
    bool DeferLevelStart(const LevelRequest& request) override;
    bool HasRunningLevel() override { return levelScreen != nullptr; }
    bool IsLevelWon() override;
    void MakeLevel(const LevelStart& start, bool gameEnd) override;
    bool RestoreLevel(const LevelStart& start, const String& path) override;
    void WriteLevelSave(const String& path) override;
    void ReleaseLevel() override;
    CompletedLevel GetCompletedLevel() override;
    void WriteLevelStats(const char* event) override;
    void SavePlayerProfiles() override;
    void ShowGlobalMap(bool enterAtCurrentLevel, bool newLevelUnlocked) override;
    void ShowMainMenu() override;
    void QuitWithCode(int code) override { GameAppBase::QuitWithCode(code); }
    // The running level as a level screen (null when none runs).
    LevelScreen* GetRunningLevel() const;

    // The loading, waiting and main-menu screens, the developer hotkeys and
    // the profiles ask these of the application (MyGameAppScreens.cpp).
    // ScreensHost.
    Array<SplashImage>& GetSplashImages() override { return splashImages; }
    int32_t GetNumCommonResources() override { return numCommonResoures; }
    bool IsCheatsEnabled() override { return gameSettings.IsCheatsEnabled(); }
    bool IsExitButtonShown() override { return showExitButton; }
    bool IsLatinLettersOnlyInProfileName() override { return latinLettersOnlyInProfileName; }
    void LoadInGamePhase() override { LoadInGameResources(); }
    void LoadMainMenuPhase() override { LoadMainMenuResources(); }
    void ReleaseMainMenuPhase() override { UnloadMainMenuResources(); }
    Bitmap* GetLoadingLogo() override;
    Bitmap* GetMainMenuImage(int slot) override;
    int32_t GetLevelOption() override;
    void PlayVideoScene(int32_t scene) override;
    MainMenuScreen* GetMainMenuScreen() override;
    WaitingScreen* GetWaitingScreen() override;
    void AdoptWaitingScreen(WaitingScreen* screen) override;
    // DeveloperHotkeysHost.
    bool IsMenuLevel() override;
    bool AreLevelUpdatesBlocked() override;
    bool IsLevelFadeRunning() override;
    bool IsCareerLevel() override;
    int32_t GetCurrentSandboxLevel() override;
    int32_t GetCareerLevelCount() override;
    void ClickHudButton(int index) override;
    void AddVillagers(int count) override;
    void ChangeResources(const AmountList& amounts) override;
    void SetLevelWon() override;
    void SkipToLevelEnd() override;
    bool IsGlobalMapShown() override;
    void ReshowGlobalMap() override;
    void DeleteMenuLevelSave() override;
    // ProfileHost and its TrophyAwardListener: the volumes (each applied at
    // once, and only with an audio device) and the window mode.
    int GetMusicVolume() override { return musicVolume; }
    void SetMusicVolume(int volume) override;
    int GetSoundVolume() override;
    void SetSoundVolume(int volume) override;
    bool IsWindowed() override { return windowed; }
    void SetWindowMode(bool windowed) override { SetWindowed(windowed); }
    bool IsInitialized() override { return initialized; }
    void ResetShownScore() override;
    void ResetMapProgress() override;
    void ShowTrophyAward(int type, bool gold) override;
    void ShowExpertTrophyOnMap() override;
    // GlobalMapHost: the world map's view of the application
    // (MyGameAppWorldMap.cpp).
    int32_t GetCurrentCareerLevel() override;
    bool IsExpertResult(int level) override;
    Array<int32_t>* GetTrophyCounters() override;
    GlobalMapImages GetGlobalMapImages() override;
    Material* GetDecorImage(const String& name) override;
    String GetGlobalMapFilePath() override;
    GraphicsInterface* GetSnapshotGraphics() override;
    IntRect GetSnapshotViewport() override;
    void LoadGlobalMapGroup() override;
    void UnloadGlobalMapGroup() override;
    bool IsGlobalMapGroupLoaded() override;
    void SleepWhileLoading(uint32_t milliseconds) override;
    void StartLevelZoomTransition() override;
    Widget* GetLevelBackgroundLayer() override;
    uint64_t GetTotalScore() override;
    Bitmap* GetRankTipImage() override;
    int32_t GetPercentTextX() override;
    // The award popup's and the trophies dialog's view of the application
    // (MyGameAppDialogs.cpp): the trophy pictures and grades and the current
    // profile's items. The item bonuses are the running level's, and so is
    // the pause an award holds while it is up (a hidden-object screen pauses
    // itself while its level's popup is shown).
    void PauseGame() override;
    void ReleaseGame() override;
    void SetItemAcquired(int item) override;
    void ApplyItemBonuses() override;
    Animation* GetTrophiesAnimation() override;
    int GetTrophyGrade(int type) override;
    void SetMapHitTestable(bool on) override;

    void LoadCursors();

    // ---- Hidden objects (MyGameAppHiddenObjects.cpp)
    // Opens the running level's hidden-object scene "Data/HiddenObjects/
    // <sceneName>.xml" as if the level had zoomed in on `zoomCentre`; its
    // visit ends with the level zooming back out. False (logged) without a
    // played level, with a visit already running, or with a name that is
    // not a plain file name.
    bool EnterHiddenObjectScene(const String& sceneName, const Vector2& zoomCentre);
    // The screen whose visit runs over the running level (null while none
    // does).
    HiddenObjectScreen* GetActiveHiddenObjectScreen() const;
    // ---- Side pictures (game/app/MyGameAppSidePictures.cpp): how far the
    // world map's level panel covers the running level, -1 while the panel
    // is not on the screen.
    int GetLevelPanelCoverAlpha() const;

    // The four bars around the logical screen (width x height) for a client
    // area of clientWidth x clientHeight whose picture lies at `viewport`
    // with `scale` logical units per pixel.
    static LetterboxBars ComputeLetterboxBars(int clientWidth, int clientHeight,
                                              const IntRect& viewport, const Vector2& scale,
                                              int width, int height);

    // For the headless run: a close request is posted to the window once this
    // many frames have run after the loading thread has finished and the
    // loading screen has gone (0: never), so that a run always loads
    // everything and reaches the same screen however slow the machine. Not a
    // game feature; only the entry point sets it, from its developer
    // environment.
    void CloseAfterFrames(int frames) { closeAfterFrames = frames; }
    // The game proper stops at the start, with a message naming the folder
    // searched, when "Data/Version.xml" is missing or damaged.
    void RequireGameData();

protected:
    friend void ResourceLoadingThread(MyGameApp* app);

    // The screens this object makes and owns (MyGameAppScreens.cpp). Tests of
    // the application's own timing replace them with recording stand-ins.
    // The loading screen (made in Initialize and added to the widget tree).
    virtual std::unique_ptr<Widget> MakeLoadingScreen();
    virtual void AllowLoadingScreenToContinue();
    virtual void TellWaitingScreenLoadingFinished();
    // The main menu, the world map, the video player and (with cheats) the
    // developer hotkeys, made once the main-menu phase is in.
    virtual std::unique_ptr<Widget> MakeMainMenuScreen();
    virtual std::unique_ptr<Widget> MakeGlobalMapScreen();
    virtual std::unique_ptr<VideoScenePlayer> MakeVideoScenePlayer();
    virtual std::unique_ptr<InputListener> MakeDeveloperHotkeys();
    // Plays the trailer (scene 8); quitting is left to the end of the scene.
    virtual void PlayTrailer();
    // The message dialog: made on first use with this object as listener and
    // button id 1; shown modally with the text; closed by its button.
    virtual std::unique_ptr<Widget> MakeMessageDialog();
    virtual void ShowMessageDialog(const WString& text);
    virtual void CloseMessageDialog();
    // The running level: saving or completing it, its game menu, its update
    // block, its loading progress and the deferred starts.
    virtual void FinishRunningLevel();
    virtual void OpenLevelGameMenu();
    virtual void BlockMenuLevelUpdate(bool block);
    virtual void DrawLevelLoadingProgress();
    // Profiles and statistics: "profiles.xml" and "stats.xml" in the per-user
    // data folder.
    virtual void LoadPlayerProfiles();
    virtual bool HasCurrentProfile() const;
    virtual void StartStatsSession();
    virtual void EndStatsSession();
    virtual void WriteStatsHtml();

    void CreateMainScreens();

    // The state below is what the application's test doubles set up and look
    // at. The screens this application owns (null while absent). Each screen's
    // own code makes it through the seams above. Each is out of the widget
    // tree before it goes; a level may be dropped from its own callback, so
    // a running widget manager deletes it later.
    // Which level runs, where saves live and what follows a level; made with
    // this object and handed to the screens and levels, it outlives them.
    std::unique_ptr<CareerFlow> careerFlow;
    // ---- Credits: what the dialogs over a running level (the credits of the
    // career's ending level) ask of the application; made with that level.
    std::unique_ptr<LevelDialogHost> levelDialogHost;
    std::unique_ptr<Widget> loadingScreen;
    std::unique_ptr<Widget> waitingScreen;
    std::unique_ptr<Widget> levelScreen;
    std::unique_ptr<Widget> globalMapScreen;
    std::unique_ptr<Widget> mainMenuScreen;
    std::unique_ptr<VideoScenePlayer> videoScenePlayer;
    std::unique_ptr<Widget> messageDialog;
    Array<BorderDrawer*> borderDrawers;
    bool initialized = false;
    // The game speed, the developer switches and readouts, kept across
    // levels; the readers of the readouts are this object's.
    GameSettings gameSettings;
    // The loading thread's progress and the version settings' way of
    // loading, handed to the screens and the level.
    LoadingProgress loadingProgress{
        LoadingProgress::Machine{.loadedCount = [this] { return GetLoadedCount(); },
                                 .flushCaches = [this] { FlushDeviceCaches(); }}};
    bool showDemoTrailerOnExit = false;
    bool showExitButton = true;
    String shellCommandOnExit;
    String userDataFolder;
    uint32_t initializeTime = 0;
    int32_t currentCursor = 0;
    bool statsActive = false;
    bool submitStats = false;
    int32_t musicVolume = 100;
    int32_t soundVolume = 100;
    bool afterLoaderDone = false;
    bool mainScreensCreated = false;
    // A level start waiting for the in-game resources.
    bool pendingStart = false;
    LevelRequest pendingRequest;
    float pendingWaitTime = 0.0f;

private:
    // What the screens draw with.
    CanvasScreenPainter screenPainter;
    std::unique_ptr<InputListener> developerHotkeys;
    // The loading band drawn while a level start waits; made on first use.
    std::unique_ptr<Canvas> progressCanvas;
    int32_t numCommonResoures = 0;
    bool latinLettersOnlyInProfileName = false;
    String demoTrailerPath;
    Array<SplashImage> splashImages;
    String statsPath;
    uint32_t levelStartTime = 0;
    bool levelStartTimeTaken = false;
    // The seconds the running level took to start, for the play statistics.
    float levelLoadSeconds = 0.0f;
    uint32_t pendingResourceBase = 0;

    // The level flow's steps (MyGameAppLevels.cpp).
    void SetLevelLoadTime();
    // The application in each of the roles a level knows it in.
    LevelLinks GetLevelLinks();
    // The running level itself: made from its file (null, logged, when the
    // file holds no level), restored from a save (null when it cannot be:
    // the save is then deleted), saved and its figures.
    std::unique_ptr<Widget> MakeLevelFromFile(const LevelStart& start);
    // A game level is about to be made: the current profile's trophies are
    // re-graded and the level's own trophy progress starts from 0.
    void StartLevelTrophies();
    std::unique_ptr<Widget> RestoreLevelFromSave(const LevelStart& start, const String& path);

    // The level an award popup blocked: only that one is given its updates
    // back, never a level started while the popup was up.
    LevelScreen* awardBlockedLevel = nullptr;
    String gameDataProblem; // what was wrong with the version settings
    bool gameDataRequired = false;
    void ReadVersionXml();
    // Lets the graphics device's cached textures and the audio device's
    // cached sounds and music go (each only when the device exists).
    void FlushDeviceCaches();
    // The graphics device's bytes of textures (0 without a device).
    uint32_t GetTextureBytes();
    ResourceBase* FindCommon(const TypeDescriptor* type, const String& name) const;
    void HandleLoaderFinished();
    void WaitForLoader();
    void DeleteScreens();

    GameMachine services;
    std::unique_ptr<ResourceLoadingSteps> loadingSteps;

    std::atomic<bool> loaderFailed{false};
    std::atomic<bool> mainMenuResourcesLoaded{false};
    std::atomic<bool> globalMapResourcesLoaded{false};
    ThreadHandle loaderThread = nullptr;
    // The resource manager the loader works with: the base's own while it
    // lives, then the abandoned one below.
    ResourceManager* loaderResources = nullptr;
    // Taken over from the base when the loader has to be left running at
    // shut-down: it still uses it, so it goes only once the thread has ended
    // (and with the process otherwise).
    std::unique_ptr<ResourceManager> abandonedResources;
    bool loaderStarted = false;
    // A loader that did not end in time keeps using the resource manager and
    // the text table; they are then left to the process's end.
    bool loaderAbandoned = false;

    ProfileLevelNames profileLevelNames;
    std::unique_ptr<PlayerProfiles> playerProfiles;
    std::unique_ptr<PlayStatistics> statistics;

    std::unique_ptr<platform::Cursor> cursors[CursorKindCount];
    bool cursorsLoaded = false;

    int closeAfterFrames = 0;
    int framesRun = 0;

    // ---- Data safety
    // Set once the game closes: a message (a save that failed on the way
    // out) then goes to the system's box, for a dialog of the game would be
    // taken down before anyone saw it.
    bool closingDown = false;

    // ---- Hidden objects: the developer's "-scene <name>" opens that scene once
    // the level of "-level" is shown.
    void EnterSceneOfOption();
    bool sceneOptionDone = false;
};

// The one application object, or null outside Initialize..Uninitialize.
MyGameApp* GetGameApp();
