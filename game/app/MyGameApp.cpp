#include "game/app/MyGameApp.h"

#include "framework/audio/AudioInterface.h"
#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"
#include "framework/core/Exception.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/gui/Widget.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/LevelDialogHost.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/common/Balance.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/app/video/VideoScenePlayer.h"

#include <string>

namespace
{

MyGameApp* gameApp = nullptr;

// Kinds 1 to 6, in kind order.
const char* const CursorFiles[MyGameApp::CursorKindCount] = {
    "./Data/Images/Interface/Cursors/Standard.cur", "./Data/Images/Interface/Cursors/Drag.cur",
    "./Data/Images/Interface/Cursors/Over.cur",     "./Data/Images/Interface/Cursors/Disable.cur",
    "./Data/Images/Interface/Cursors/Talk.cur",     "./Data/Images/Interface/Cursors/Wait.cur",
};

constexpr uint32_t LoaderPollMs = 100;

GameMachine CompleteServices(GameMachine services)
{
    if (!services.loadingSteps)
        services.loadingSteps = std::make_unique<ResourceLoadingSteps>();
    if (!services.loadCursor)
    {
        services.loadCursor = [](const String& path, String& error)
        {
            std::string reason;
            auto cursor = platform::Cursor::LoadFile(path.c_str(), reason);
            error = reason.c_str();
            return cursor;
        };
    }
    if (!services.messageBox)
    {
        services.messageBox = [](const WString& text, const WString& caption, bool error)
        { ShowMessageBox(text, caption, error); };
    }
    if (!services.shellOpen)
        services.shellOpen = [](const String& command) { return ShellOpen(command); };
    return services;
}

// The build's date and time as the compiler writes them ("Dec 21 2010",
// "19:22:06"), each byte widened to one character.
WString WidenBytes(const String& text)
{
    WString wide;
    for (int i = 0; i < text.GetLength(); ++i)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    return wide;
}

int32_t RoundToInt(float value)
{
    return static_cast<int32_t>(Round(value));
}

} // namespace

MyGameApp* GetGameApp()
{
    return gameApp;
}

MyGameApp::MyGameApp(GameMachine given)
    : GameAppBase(std::move(given.app)), services(CompleteServices(std::move(given)))
{
    loadingSteps = std::move(services.loadingSteps);
    careerFlow = std::make_unique<CareerFlow>(*this, loadingProgress, profileLevelNames);
    gameSettings.SetReadouts(
        {.fps = [this] { return fps; }, .textureBytes = [this] { return GetTextureBytes(); }});
    ReadVersionXml();
    if (windowTitle.empty())
        windowTitle = WidenBytes(Format("%s [ %s %s ]", productName, __DATE__, __TIME__));
    width = 1024;
    height = 768;
    windowed = false;
    iconId = 101;
}

MyGameApp::~MyGameApp()
{
    // Run ends with Uninitialize, which waits for the loader; after an
    // unhandled error it did not run, and the thread must still end before
    // the objects it uses go.
    if (loaderStarted && !loaderAbandoned)
    {
        while (!IsLoaderFinished())
            SleepMilliseconds(10);
        JoinThread(loaderThread);
    }
    if (loaderAbandoned && !abandonedResources)
        abandonedResources = TakeResources(); // Uninitialize did not run to its end
    if (loaderAbandoned && IsLoaderFinished())
    {
        // Left running at shut-down, it has ended since: what it kept can go.
        JoinThread(loaderThread);
        abandonedResources.reset();
        loaderAbandoned = false;
    }
    loaderResources = nullptr;
    if (loaderAbandoned)
    {
        // Still in use by the thread; the process is ending.
        [[maybe_unused]] ResourceManager* leftToTheThread = abandonedResources.release();
    }
    DeleteScreens();
    if (gameApp == this)
        gameApp = nullptr;
}

void MyGameApp::ReadVersionXml()
{
    VersionSettings settings;
    settings.productName = productName;
    settings.windowTitle = windowTitle;
    settings.language = language;
    settings.writeLogToGameFolder = writeLogToGameFolder;
    const String problem = ::ReadVersionXml(settings);
    if (!problem.IsEmpty())
    {
        // Said before the log has a file: the log keeps it until it has one.
        LogPrintf("error: %s\n", problem);
        const String folder = GetCurrentFolder() + "Data/";
        gameDataProblem =
            DirectoryExists("Data")
                ? Format("The game data in the folder '%s' cannot be used: %s", folder, problem)
                : Format("The game data folder '%s' is missing.", folder);
    }
    productName = settings.productName;
    windowTitle = settings.windowTitle;
    language = settings.language;
    writeLogToGameFolder = settings.writeLogToGameFolder;
    submitStats = settings.submitStats;
    statsActive = settings.statsActive;
    numCommonResoures = settings.numCommonResoures;
    loadingProgress.SetNumTotalResources(settings.numTotalResources);
    gameSettings.SetCheatsEnabled(settings.cheatsEnabled);
    loadingProgress.SetMemoryEfficientLoading(settings.memoryEfficientLoading);
    latinLettersOnlyInProfileName = settings.latinLettersOnlyInProfileName;
    showDemoTrailerOnExit = settings.showDemoTrailerOnExit;
    demoTrailerPath = settings.demoTrailerPath;
    showExitButton = settings.showExitButton;
    shellCommandOnExit = settings.shellCommandOnExit;
    splashImages = settings.splashImages;
}

void MyGameApp::RequireGameData()
{
    gameDataRequired = true;
}

void MyGameApp::Initialize()
{
    TRACE_BEGIN
    // Without its settings the game would run under another product name,
    // in another user folder, where the player's profiles are not: it stops
    // before anything is written there.
    if (gameDataRequired && !gameDataProblem.IsEmpty())
        throw Exception(gameDataProblem);
    GameAppBase::Initialize();
    gameApp = this;
    initializeTime = GetServices().clock();
    GetResources()->rootFolder = "Data/";
    SetCursor(kCursorStandard);

    const String levelsName = FindOptionValue(arguments, "-levelspack", "Levels");
    LevelsDescription& levels = GetLevelsDescription();
    levels = LevelsDescription();
    levels.Load("Data/" + levelsName + ".xml");
    levels.NameMenuLevel();

    loadingScreen = MakeLoadingScreen();
    if (loadingScreen != nullptr)
        GetWidgets()->AddChild(loadingScreen.get());
    StartResourceLoading();

    userDataFolder = ::GetUserDataFolder();
    PlayStatistics::Services statsServices;
    // The report page is opened through the machine the application was
    // given, as the exit command is: a headless run decides what opening means.
    statsServices.openDocument = [this](const String& page) { return services.shellOpen(page); };
    // Asked when the session starts, once the device exists.
    statsServices.deviceInfo = [this]
    {
        StatsDeviceInfo info;
        if (GraphicsInterface* device = GetGraphics())
        {
            GraphicsDeviceDescription description;
            device->GetDeviceDescription(description);
            info.adapterName = NarrowToWide(description.adapterName);
            info.textureMemoryMb = description.textureMemoryMB;
        }
        return info;
    };
    statistics =
        std::make_unique<PlayStatistics>(submitStats, userDataFolder, std::move(statsServices));
    LoadPlayerProfiles();
    if (!HasCurrentProfile())
    {
        // The first mode switch also creates the window.
        SetWindowed(windowed);
        soundVolume = 100;
        musicVolume = 90;
    }
    SetSoundVolume(soundVolume);
    SetMusicVolume(musicVolume);
    initialized = true;
    TRACE_END("MyGameApp::Initialize")
}

void MyGameApp::Update(float dt)
{
    TRACE_BEGIN
    GameAppBase::Update(dt);
    if (!afterLoaderDone && IsLoaderFinished())
        HandleLoaderFinished();
    if (!mainScreensCreated && IsMainMenuResourcesLoaded())
    {
        mainScreensCreated = true;
        StartStatsSession();
        CreateMainScreens();
    }
    if (pendingStart)
    {
        pendingWaitTime += dt;
        // A loader that ended without the in-game phase (it failed) would
        // keep the start waiting for ever; the phase is loaded here instead.
        if (!IsInGameResourcesLoaded() && IsLoaderFinished())
            LoadInGameResources();
        if (IsInGameResourcesLoaded())
        {
            pendingStart = false;
            careerFlow->StartLevel(pendingRequest);
        }
    }
    // ---- Hidden objects
    EnterSceneOfOption();
    // The count starts when the loading screen has gone, that is when the
    // screen after it (the main menu with its village, or the level the
    // command line names) has come up: what the run leaves behind then does
    // not depend on how fast the machine got there.
    const bool pastLoading =
        IsLoaderFinished() && (loadingScreen == nullptr || loadingScreen->GetParent() == nullptr);
    if (closeAfterFrames > 0 && pastLoading && ++framesRun == closeAfterFrames)
    {
        if (GetWindow() != nullptr)
            GetWindow()->PostCloseRequest();
        else
            Quit();
    }
    TRACE_END("MyGameApp::Update")
}

void MyGameApp::HandleLoaderFinished()
{
    afterLoaderDone = true;
    SetThreadPriorityLevel(0);
    lowCpuMode = false;
    if (waitingScreen != nullptr && waitingScreen->GetParent() != nullptr)
        TellWaitingScreenLoadingFinished();
    if (IsLoaderFailed() && !IsMainMenuResourcesLoaded())
    {
        // Without the main-menu resources the loading screen would wait for
        // ever; the player is told and the game ends.
        services.messageBox(u"The game data could not be loaded. The log file tells why.",
                            NarrowToWide(productName), true);
        QuitWithCode(1);
    }
}

void MyGameApp::CreateMainScreens()
{
    LoadMoneyTexts();
    mainMenuScreen = MakeMainMenuScreen();
    globalMapScreen = MakeGlobalMapScreen();
    videoScenePlayer = MakeVideoScenePlayer();
    if (gameSettings.IsCheatsEnabled())
        developerHotkeys = MakeDeveloperHotkeys();
    AllowLoadingScreenToContinue();
}

void MyGameApp::Draw()
{
    TRACE_BEGIN
    if (GetGraphics() == nullptr || minimized || modeChanging)
        return;
    drawing = true;
    GetGraphics()->BeginFrame();
    // A running level covers the whole screen every frame; without one the
    // screens leave parts of it to the background, which must not keep what
    // earlier frames drew there.
    if (levelScreen == nullptr)
        GetGraphics()->Clear(Color(0, 0, 0, 255));
    if (pendingStart)
        DrawLevelLoadingProgress();
    else if (GetWidgets() != nullptr)
        GetWidgets()->Draw();
    if (viewport.x > 0 || viewport.y > 0)
    {
        const LetterboxBars bars =
            ComputeLetterboxBars(clientRect.w, clientRect.h, viewport, scale, width, height);
        Canvas canvas(this);
        DrawBorders(&canvas, bars.left, bars.right, bars.top, bars.bottom);
        canvas.Finish();
    }
    GetGraphics()->EndFrame();
    drawing = false;
    TRACE_END("MyGameApp::Draw")
}

LetterboxBars MyGameApp::ComputeLetterboxBars(int clientWidth, int clientHeight,
                                              const IntRect& viewport, const Vector2& scale,
                                              int width, int height)
{
    const int32_t left = RoundToInt(scale.x * static_cast<float>(viewport.x));
    const int32_t right = RoundToInt(scale.x * static_cast<float>(clientWidth)) - width - left;
    const int32_t top = RoundToInt(scale.y * static_cast<float>(viewport.y));
    const int32_t bottom = RoundToInt(scale.y * static_cast<float>(clientHeight)) - height - top;
    LetterboxBars bars;
    bars.left = IntRect(0, 0, left, height);
    bars.right = IntRect(width + left, 0, right, height);
    bars.top = IntRect(0, 0, width, top);
    bars.bottom = IntRect(0, height + top, width, bottom);
    return bars;
}

void MyGameApp::DrawBorders(Canvas* canvas, const IntRect& left, const IntRect& right,
                            const IntRect& top, const IntRect& bottom)
{
    if (canvas == nullptr)
        return;
    const Color black(0, 0, 0, 255);
    auto fill = [canvas, &black](int x, int y, int w, int h)
    {
        canvas->DrawImageStretched(nullptr, black, static_cast<float>(x), static_cast<float>(y),
                                   static_cast<float>(w), static_cast<float>(h));
    };

    Bitmap* leftImage = nullptr;
    Bitmap* rightImage = nullptr;
    loadingSteps->GetWidescreenFillers(leftImage, rightImage);
    const bool sideBars = left.w > 0 && right.w > 0;
    if (sideBars && leftImage != nullptr && rightImage != nullptr)
    {
        const int leftWidth = leftImage->GetWidth();
        const int rightWidth = rightImage->GetWidth();
        // The fillers touch the logical screen; black takes what is left.
        const IntRect leftRect(left.x + left.w - leftWidth, left.y, leftWidth, left.h);
        const IntRect rightRect(right.x, right.y, rightWidth, right.h);
        canvas->DrawImage(leftImage, static_cast<float>(leftRect.x),
                          static_cast<float>(leftRect.y));
        canvas->DrawImage(rightImage, static_cast<float>(rightRect.x),
                          static_cast<float>(rightRect.y));
        for (BorderDrawer* drawer : borderDrawers)
            drawer->DrawBorders(canvas, leftRect, rightRect);
        if (left.w > leftWidth && right.w > rightWidth)
        {
            fill(left.x, left.y, left.w - leftWidth, left.h);
            fill(right.x + rightWidth, right.y, right.w - rightWidth, right.h);
        }
    }
    else if (sideBars)
    {
        fill(left.x, left.y, left.w, left.h);
        fill(right.x, right.y, right.w, right.h);
    }
    if (top.h > 0)
        fill(top.x, top.y, top.w, top.h);
    if (bottom.h >= 1)
        fill(bottom.x, bottom.y, bottom.w, bottom.h);
}

void MyGameApp::Quit()
{
    // Until the main screens exist no level or video player can run, so the
    // game ends at once. (The loader's flag alone is not enough: it can be
    // seen in the frame's message pump before the screens are made.)
    if (!mainScreensCreated)
    {
        QuitWithCode(0);
        return;
    }
    if (showDemoTrailerOnExit && videoScenePlayer != nullptr &&
        videoScenePlayer->GetParent() == nullptr)
    {
        closingDown = true;
        FinishRunningLevel();
        GetWidgets()->RemoveAllChildren(false, true);
        PlayTrailer();
        return;
    }
    QuitWithCode(0);
}

void MyGameApp::Uninitialize()
{
    TRACE_BEGIN
    closingDown = true;
    WaitForLoader();
    FinishRunningLevel();
    if (messageDialog != nullptr)
    {
        if (WidgetContainer* parent = messageDialog->GetParent())
            parent->RemoveChild(messageDialog.get());
        messageDialog.reset();
    }
    if (statsActive)
        EndStatsSession();
    SavePlayerProfiles();
    if (GetWidgets() != nullptr)
        GetWidgets()->RemoveAllChildren(false, false);
    DeleteScreens();
    if (loaderAbandoned)
        abandonedResources = TakeResources(); // still in use by the thread
    else
        ForgetAllResourceRecords();
    GameAppBase::Uninitialize();
    if (!loaderAbandoned)
        loaderResources = nullptr;
    initialized = false;
    gameApp = nullptr;
    if (!shellCommandOnExit.IsEmpty())
        services.shellOpen(shellCommandOnExit);
    if (submitStats)
        WriteStatsHtml();
    TRACE_END("MyGameApp::Uninitialize")
}

void MyGameApp::WaitForLoader()
{
    if (!loaderStarted)
        return;
    // The application is quitting by now, so the resource manager hands the
    // loader nothing more and it runs through its remaining steps quickly;
    // the bound only guards against a step that never returns.
    const uint32_t start = GetServices().clock();
    while (!IsLoaderFinished())
    {
        if (GetServices().clock() - start >= LoaderShutdownWaitMs)
        {
            LogPrintf("error: the loading thread has not finished after %u seconds; shutting "
                      "down without it\n",
                      LoaderShutdownWaitMs / 1000);
            loaderAbandoned = true;
            return;
        }
        GetServices().sleep(LoaderPollMs);
    }
    JoinThread(loaderThread);
    loaderThread = nullptr;
    loaderStarted = false;
}

void MyGameApp::DeleteScreens()
{
    // Always in this order, which the shut-down tests pin. Each runs while the
    // widget manager still exists: a screen still in the tree takes itself
    // out of it as it goes.
    loadingScreen.reset();
    waitingScreen.reset();
    mainMenuScreen.reset();
    globalMapScreen.reset();
    developerHotkeys.reset();
    levelScreen.reset();
    progressCanvas.reset();
    videoScenePlayer.reset();
}

void MyGameApp::SetWindowed(bool wantWindowed)
{
    if (wantWindowed)
    {
        platform::DisplayMode desktop;
        if (GetServices().desktopMode(desktop))
        {
            if (desktop.width < width + 2 * DialogFrameWidth ||
                desktop.height < height + CaptionHeight + DialogFrameHeight)
            {
                wantWindowed = false;
                if (initialized)
                {
                    ShowMessage(TextTable::GetOrAdd("Error.WindowedFailedResolution",
                                                    u"Can not switch to the windowed mode because "
                                                    u"your current desktop resolution is smaller "
                                                    u"than the window size."),
                                false);
                }
            }
            else if (desktop.bitsPerPixel <= 15)
            {
                wantWindowed = false;
                if (initialized)
                {
                    ShowMessage(TextTable::GetOrAdd("Error.WindowedFailedColorDepth",
                                                    u"Can not switch to the windowed mode because "
                                                    u"your current desktop color depth is set to "
                                                    u"less than 16 bits per pixel."),
                                false);
                }
            }
        }
    }
    if (GetWindow() == nullptr)
    {
        windowed = wantWindowed;
        CreateGameWindow();
    }
    // Switching to full screen while another program has the focus would
    // take the display from it.
    if (!wantWindowed && inactive)
        return;
    GameAppBase::SetWindowed(wantWindowed);
}

void MyGameApp::OnDeactivate()
{
    if (levelScreen == nullptr)
        return;
    if (careerFlow->IsMenuLevel())
        BlockMenuLevelUpdate(true);
    else
        OpenLevelGameMenu();
}

void MyGameApp::OnActivate()
{
    if (levelScreen != nullptr && careerFlow->IsMenuLevel())
        BlockMenuLevelUpdate(false);
}

void MyGameApp::OnButtonClicked(int32_t id)
{
    if (id == 1)
        CloseMessageDialog();
    else if (id == 2)
        QuitWithCode(0);
}

void MyGameApp::ShowMessage(const WString& text, bool error)
{
    if (GetWidgets() == nullptr || closingDown)
    {
        services.messageBox(text, NarrowToWide(productName), error);
        return;
    }
    if (messageDialog == nullptr)
        messageDialog = MakeMessageDialog();
    if (messageDialog == nullptr)
    {
        // No dialog could be made: the player still gets the text.
        services.messageBox(text, NarrowToWide(productName), error);
        return;
    }
    ShowMessageDialog(text);
    if (messageDialog->GetParent() == GetWidgets())
        GetWidgets()->BringToFront(messageDialog.get());
}

// Video scenes.

std::unique_ptr<VideoScenePlayer> MyGameApp::MakeVideoScenePlayer()
{
    return std::make_unique<VideoScenePlayer>(*this, *careerFlow, GetResources(), GetAudio(),
                                              GetGraphics(), demoTrailerPath);
}

void MyGameApp::PlayTrailer()
{
    if (videoScenePlayer != nullptr)
        videoScenePlayer->PlayScene(VideoScenePlayer::kTrailerScene);
}

// Services of the screens.

uint32_t MyGameApp::GetMilliseconds()
{
    return GetServices().clock();
}

void MyGameApp::AddInputListener(InputListener* listener, bool first)
{
    if (!first)
    {
        GameAppBase::AddInputListener(listener);
        return;
    }
    GameAppBase::RemoveInputListener(listener);
    inputListeners.InsertAt(0, listener);
}

void MyGameApp::AddBorderDrawer(BorderDrawer* drawer)
{
    if (drawer != nullptr)
        borderDrawers.Add(drawer);
}

void MyGameApp::RemoveBorderDrawer(BorderDrawer* drawer)
{
    for (int i = borderDrawers.GetCount() - 1; i >= 0; --i)
    {
        if (borderDrawers[i] == drawer)
            borderDrawers.RemoveAt(i);
    }
}

ResourceBase* MyGameApp::FindCommon(const TypeDescriptor* type, const String& name) const
{
    // Only looked up, never made: the screens take what the common resources
    // loaded at start-up.
    return GetResources() != nullptr ? GetResources()->Find(type, name, String(), false) : nullptr;
}

Bitmap* MyGameApp::GetImage(const String& name)
{
    if (auto* image = static_cast<Bitmap*>(FindCommon(&Bitmap::typeDescriptor, name)))
        return image;
    // The dialogs over the main menu and the world map draw pictures of those
    // screens' groups (the profiles dialog's box and row marks), and the
    // level's buildings their shared construction pictures: they are found
    // there while the group is loaded.
    if (GetResources() == nullptr)
        return nullptr;
    for (const char* group : {ResourceGroupName::MainMenuScreen, ResourceGroupName::GlobalMapScreen,
                              ResourceGroupName::Ingame, ResourceGroupName::Hud})
    {
        if (ResourceBase* found = GetResources()->Find(&Bitmap::typeDescriptor, name, group, false))
            return static_cast<Bitmap*>(found);
    }
    return nullptr;
}

Font* MyGameApp::GetFont(const String& name)
{
    return static_cast<Font*>(FindCommon(&Font::typeDescriptor, name));
}

Animation* MyGameApp::GetAnimation(const String& name)
{
    return static_cast<Animation*>(FindCommon(&Animation::typeDescriptor, name));
}

Sound* MyGameApp::GetSound(const String& name)
{
    return static_cast<Sound*>(FindCommon(&Sound::typeDescriptor, name));
}

Music* MyGameApp::GetMusic(const String& name)
{
    return static_cast<Music*>(FindCommon(&Music::typeDescriptor, name));
}

Bitmap* MyGameApp::LoadImage(const String& name, const String& group, bool optional)
{
    return GetResources() != nullptr ? GetResources()->GetBitmap(name, group, optional) : nullptr;
}

void MyGameApp::ReleaseImage(Bitmap* image)
{
    if (GetResources() != nullptr && image != nullptr)
        GetResources()->Release(image);
}

SoundChannel* MyGameApp::CreateSoundChannel(const String& name)
{
    Sound* sound = GetSound(name);
    return GetAudio() != nullptr && sound != nullptr ? GetAudio()->CreateChannel(sound) : nullptr;
}

// Profiles and statistics.

void MyGameApp::LoadPlayerProfiles()
{
    profileLevelNames = MakeProfileLevelNames(GetLevelsDescription());
    playerProfiles = std::make_unique<PlayerProfiles>(userDataFolder, profileLevelNames,
                                                      TrophyNeedTable, *careerFlow, *this);
    playerProfiles->LoadPlayerProfiles();
}

bool MyGameApp::HasCurrentProfile() const
{
    return GetCurrentProfile() != nullptr;
}

void MyGameApp::SavePlayerProfiles()
{
    // The old file is kept when the new one cannot be written (a full disk,
    // a read-only folder); the player is told that the progress is not saved.
    if (playerProfiles && !playerProfiles->SavePlayerProfiles())
        ShowMessage(TextTable::GetOrAdd("Error.ProfilesNotSaved",
                                        u"Your progress could not be saved. The log file tells "
                                        u"why."),
                    true);
}

void MyGameApp::StartStatsSession()
{
    if (!statistics)
        return;
    const uint32_t elapsed = GetServices().clock() - initializeTime;
    statistics->StartStatsSession(static_cast<float>(elapsed) / 1000.0f);
}

void MyGameApp::EndStatsSession()
{
    if (statistics)
        statistics->EndStatsSession();
}

void MyGameApp::WriteStatsHtml()
{
    if (!statistics)
        return;
    const PlayerProfile* profile = GetCurrentProfile();
    statistics->WriteStatsHtml(profile != nullptr ? profile->name : WString());
}

// Loading.

uint32_t MyGameApp::GetLoadedCount() const
{
    return loaderResources != nullptr ? static_cast<uint32_t>(loaderResources->loadedCount.load())
                                      : 0;
}

void MyGameApp::StartResourceLoading()
{
    loaderResources = GetResources();
    lowCpuMode = true;
    SetThreadPriorityLevel(1);
    loaderThread = StartThread([this] { ResourceLoadingThread(this); });
    loaderStarted = loaderThread != nullptr;
    if (!loaderStarted)
    {
        LogPrintf("warning: the loading thread could not be started; loading now\n");
        ResourceLoadingThread(this);
    }
}

void MyGameApp::LoadMainMenuResources()
{
    if (IsMainMenuResourcesLoaded())
        return;
    LogPrintf("Loading main menu resources...\n");
    if (!loadingProgress.IsMemoryEfficientLoading())
        loadingSteps->LoadAllBuildingKindResources(true);
    loadingSteps->LoadHumanResources(true, loadingProgress.IsMemoryEfficientLoading());
    loadingSteps->LoadIngameResources();
    loadingSteps->LoadMainMenuScreenResources();
    LogPrintf("  %u common resources loaded.\n", GetLoadedCount());
    mainMenuResourcesLoaded.store(true, std::memory_order_release);
}

void MyGameApp::UnloadMainMenuResources()
{
    LogPrintf("Unloading main menu resources...\n");
    loadingSteps->ReleaseMainMenuScreenResources();
    mainMenuResourcesLoaded.store(false, std::memory_order_release);
}

void MyGameApp::LoadGlobalMapResources()
{
    if (IsGlobalMapResourcesLoaded())
        return;
    LogPrintf("Loading Global Map Screen resources...\n");
    loadingSteps->LoadGlobalMapScreenResources();
    globalMapResourcesLoaded.store(true, std::memory_order_release);
}

void MyGameApp::UnloadGlobalMapResources()
{
    LogPrintf("Unloading Global Map Screen resources...\n");
    loadingSteps->ReleaseGlobalMapScreenResources();
    globalMapResourcesLoaded.store(false, std::memory_order_release);
}

void MyGameApp::LoadInGameResources()
{
    if (IsInGameResourcesLoaded())
        return;
    LogPrintf("Loading in-game resources...\n");
    loadingSteps->LoadHumanResources(true, loadingProgress.IsMemoryEfficientLoading());
    loadingSteps->LoadIngameResources();
    if (!loadingProgress.IsMemoryEfficientLoading())
        loadingSteps->LoadAllBuildingKindResources(false);
    loadingSteps->LoadHumanResources(false, loadingProgress.IsMemoryEfficientLoading());
    loadingSteps->LoadHudResources();
    loadingSteps->LoadHiddenObjectScreenResources();
    loadingSteps->LoadLevelEndScreenResources();
    loadingProgress.SetInGameResources(true);
}

void MyGameApp::UnloadInGameResources()
{
    LogPrintf("Unloading in-game resources...\n");
    loadingSteps->ReleaseHumanResources();
    loadingSteps->ReleaseBuildingResources();
    loadingSteps->ReleaseIngameResources();
    loadingSteps->ReleaseHudResources();
    loadingSteps->ReleaseHiddenObjectScreenResources();
    loadingSteps->ReleaseLevelEndScreenResources();
    loadingProgress.SetInGameResources(false);
}

void MyGameApp::WaitForGlobalMapResources()
{
    while (!IsGlobalMapResourcesLoaded())
    {
        if (IsLoaderFinished())
        {
            LoadGlobalMapResources();
            return;
        }
        GetServices().sleep(LoaderPollMs);
    }
}

// Sound, music, volumes.

void MyGameApp::PlaySound(Sound* sound)
{
    if (GetAudio() != nullptr)
        GetAudio()->PlaySound(sound);
}

void MyGameApp::PlayMusic(Music* music, float fadeSeconds)
{
    if (GetAudio() != nullptr)
        GetAudio()->PlayMusic(music, fadeSeconds);
}

void MyGameApp::SetSoundVolume(int volume)
{
    soundVolume = Clamp(volume, 0, 100);
    if (GetAudio() != nullptr)
        GetAudio()->SetSoundVolume(static_cast<float>(soundVolume) / 100.0f);
}

void MyGameApp::SetMusicVolume(int volume)
{
    musicVolume = Clamp(volume, 0, 100);
    if (GetAudio() != nullptr)
        GetAudio()->SetMusicVolume(static_cast<float>(musicVolume) / 100.0f);
}

int MyGameApp::GetSoundVolume()
{
    if (GetAudio() == nullptr)
        return 0;
    return RoundToInt(GetAudio()->GetSoundVolume() * 100.0f);
}

// Cursors.

void MyGameApp::LoadCursors()
{
    cursorsLoaded = true;
    for (int i = 0; i < CursorKindCount; ++i)
    {
        String error;
        cursors[i] = services.loadCursor(CursorFiles[i], error);
        if (!cursors[i])
            LogPrintf("warning: cursor \"%s\" not loaded: %s\n", CursorFiles[i], error);
    }
}

void MyGameApp::SetCursor(int kind)
{
    // Compared with the kind last asked for, not with what the window shows:
    // the window may have changed its pointer meanwhile.
    if (kind == currentCursor)
        return;
    currentCursor = kind;
    if (!cursorsLoaded)
        LoadCursors();
    if (!cursors[0])
        return;
    const int index = kind >= kCursorDrag && kind <= kCursorWait ? kind - 1 : 0;
    SetCursorHandle(cursors[index].get());
}
