// The application's level flow: which level a start means, waiting for the
// in-game resources with the loading band, where saves live, saving and
// releasing the running level, and what completing a career level does to
// the player's career.
#include "framework/audio/AudioInterface.h"
#include "framework/core/Exception.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/LevelDialogHost.h"
#include "game/app/MyGameApp.h"
#include "game/app/career/CareerProgress.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/common/Balance.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/screens/LoadingScreen.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/buildings/LevelBuildings.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelEnemies.h"
#include "game/decor/LevelDecor.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "game/level/LevelScreen.h"
#include "game/scripts/LevelNpcs.h"

namespace
{

const char* const kOutOfRange = "Level number out of range.";

// A level name from the command line becomes a file name under the data
// folder: it may name a file there, never a path.
bool IsPlainLevelName(const String& name)
{
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    for (const char* p = name.c_str(); *p != '\0'; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            return false;
    return true;
}

// What a level started by name is told of its place in the career; the main
// menu's level has no music or fire setting of its own.
LevelStart MakeLevelStart(const String& name, bool menu, const LevelDescription& description)
{
    LevelStart start;
    start.name = name;
    start.menu = menu;
    if (!menu)
    {
        start.music = description.nameMusic;
        start.fireAvailable = description.fireAvailable;
    }
    return start;
}

} // namespace

bool MyGameApp::PrepareLevelStart(const LevelRequest& request)
{
    if (loadingProgress.IsMemoryEfficientLoading())
    {
        LoadInGameResources();
    }
    else if (!IsInGameResourcesLoaded() && !request.menu)
    {
        levelStartTime = GetMilliseconds();
        levelStartTimeTaken = true;
        pendingStart = true;
        pendingFromSave = request.fromSave;
        pendingCareer = request.career;
        pendingIndex = request.index;
        pendingResourceBase = GetLoadedCount();
        return true;
    }
    if (!levelStartTimeTaken)
        levelStartTime = GetMilliseconds();
    levelStartTimeTaken = false;
    loadingProgress.FlushCaches();
    return false;
}

// The list a level index refers to, and the profile's place in it.
int32_t& MyGameApp::CurrentLevelOfList(PlayerProfile& profile, bool career)
{
    return career ? profile.currentCareerLevel : profile.currentSandboxLevel;
}

const Array<LevelDescription>& MyGameApp::LevelList(bool career)
{
    LevelsDescription& levels = GetLevelsDescription();
    return career ? levels.careerLevels : levels.sandboxLevels;
}

int32_t MyGameApp::ResolveLevelIndex(int32_t index, bool career)
{
    PlayerProfile* profile = GetCurrentProfile();
    if (index < 0)
        index = profile != nullptr ? CurrentLevelOfList(*profile, career) : 0;
    if (index < 0 || index >= LevelList(career).GetCount())
        throw ArgumentException(kOutOfRange);
    if (profile != nullptr)
        CurrentLevelOfList(*profile, career) = index;
    return index;
}

void MyGameApp::StartLevel(const LevelRequest& request)
{
    if (request.fromSave)
    {
        StartLevelFromSave(request);
        return;
    }
    TRACE_BEGIN
    if (PrepareLevelStart(request))
        return;
    const bool career = request.career;
    int32_t index = request.index;
    if (levelScreen != nullptr)
    {
        // One level runs at a time: the one still running (the main menu's,
        // or one a developer key replaces) goes first.
        ReleaseLevel();
    }
    isGameEnd = false;
    String name;
    if (request.menu)
    {
        isCareerLevel = false;
        isMenuLevel = true;
        name = GetLevelsDescription().menuLevel.name;
    }
    else if (request.gameEnd)
    {
        isCareerLevel = false;
        isMenuLevel = false;
        isGameEnd = true;
        name = "game_end";
    }
    else
    {
        isCareerLevel = career;
        isMenuLevel = false;
        index = ResolveLevelIndex(index, career);
        name = LevelList(career)[index].name;
    }
    levelScreen = MakeLevelFromFile(name);
    // ---- Credits: the ending level makes its credits dialog when it is won
    // and ends itself through the application's host.
    LevelScreen* level = GetRunningLevel();
    if (isGameEnd && level != nullptr)
    {
        if (levelDialogHost == nullptr)
            levelDialogHost = std::make_unique<LevelDialogHost>(*this);
        level->SetCreditsHost(levelDialogHost.get());
    }
    SetLevelLoadTime();
    TRACE_END("MyGameApp::StartLevel")
}

void MyGameApp::StartLevelFromSave(const LevelRequest& request)
{
    TRACE_BEGIN
    if (PrepareLevelStart(request))
        return;
    const bool career = request.career;
    int32_t index = request.index;
    isGameEnd = false;
    String path;
    if (request.menu)
    {
        isCareerLevel = false;
        isMenuLevel = true;
        path = GetSavePath(true, 0, true);
    }
    else
    {
        isCareerLevel = career;
        isMenuLevel = false;
        index = ResolveLevelIndex(index, career);
        path = GetSavePath(!career, index, false);
    }
    if (!path.IsEmpty() && FileExists(path))
    {
        // The running level stays until a restored one replaces it; a save
        // that cannot be restored is deleted and leaves it to StartLevel
        // below, as when there is no save.
        if (std::unique_ptr<Widget> restored = RestoreLevelFromSave(path))
        {
            ReleaseLevel();
            levelScreen = std::move(restored);
            SetLevelLoadTime();
            return;
        }
    }
    levelStartTimeTaken = true;
    StartLevel({.index = index, .career = career, .menu = request.menu});
    TRACE_END("MyGameApp::StartLevelFromSave")
}

String MyGameApp::GetSavePath(bool sandbox, int32_t index, bool isMenu)
{
    PlayerProfile* profile = GetCurrentProfile();
    if (profile == nullptr || isGameEnd)
        return String();
    String name;
    if (isMenu)
    {
        name = GetLevelsDescription().menuLevel.name;
    }
    else
    {
        if (index < 0)
            index = sandbox ? profile->currentSandboxLevel : profile->currentCareerLevel;
        const Array<LevelDescription>& list = LevelList(!sandbox);
        // The callers keep the index inside the list; one outside names no save.
        if (index < 0 || index >= list.GetCount())
            return String();
        name = list[index].name;
    }
    return playerProfiles->GetSaveFolder(*profile) + "/" + name + ".sav";
}

void MyGameApp::EnsureProfileFolder(const PlayerProfile& profile)
{
    const String folder = playerProfiles->GetSaveFolder(profile);
    if (!DirectoryExists(folder))
        MakePath(folder);
}

void MyGameApp::SaveCurrentLevel()
{
    PlayerProfile* profile = GetCurrentProfile();
    if (isGameEnd || profile == nullptr || levelScreen == nullptr)
        return;
    EnsureProfileFolder(*profile);
    const int32_t index = isMenuLevel ? -1 : CurrentLevelOfList(*profile, isCareerLevel);
    const String path = GetSavePath(!isCareerLevel, index, isMenuLevel);
    if (!path.IsEmpty())
        WriteLevelSave(path);
}

void MyGameApp::SaveAndReleaseLevel()
{
    if (GetCurrentProfile() != nullptr && !isGameEnd)
        SaveCurrentLevel();
    SavePlayerProfiles();
    ReleaseLevel();
}

void MyGameApp::ReleaseLevel()
{
    if (levelScreen == nullptr)
        return;
    // A popup still up goes with its level and releases nothing later.
    awardBlockedLevel = nullptr;
    if (globalMapScreen == nullptr || globalMapScreen->GetParent() == nullptr)
        loadingProgress.FlushCaches();
    const bool wasMenuLevel = isMenuLevel;
    if (GetWidgets() != nullptr)
    {
        // The level may be what is calling (a transition ending, a developer
        // key): it leaves the tree now and goes at the start of the next
        // update, where nothing of it is running.
        if (levelScreen->GetParent() != nullptr)
            levelScreen->GetParent()->RemoveChild(levelScreen.get());
        GetWidgets()->DeleteLater(levelScreen.release());
    }
    levelScreen.reset();
    if (loadingProgress.IsMemoryEfficientLoading())
        UnloadInGameResources();
    if (GetWidgets() != nullptr)
        GetWidgets()->SetInputFilter(false, true, true, true, 0);
    if (!wasMenuLevel)
        PlayMusic(GetMusic("Sounds/MusicMainMenu"));
}

void MyGameApp::FlushDeviceCaches()
{
    if (GetGraphics() != nullptr)
        GetGraphics()->FlushTextures();
    if (GetAudio() != nullptr)
        GetAudio()->UnloadAll();
}

void MyGameApp::OnLevelCompleted(bool quitting, bool keepLevel)
{
    WriteLevelStats("VICTORY");
    PlayerProfile* profile = GetCurrentProfile();
    const bool wasGameEnd = isGameEnd;
    const String save = GetSavePath(!isCareerLevel, -1, isMenuLevel);
    if (!save.IsEmpty() && FileExists(save) && !RemoveFile(save))
        LogPrintf("warning: can't delete '%s'.\n", save);
    CareerStep step;
    const bool careerLevel = isCareerLevel && profile != nullptr;
    if (careerLevel)
        step = RecordCareerCompletion(*profile, GetCompletedLevel(),
                                      GetLevelsDescription().careerLevels.GetCount(),
                                      profileLevelNames);
    SavePlayerProfiles();
    if (!keepLevel)
        ReleaseLevel();
    if (quitting)
        return;
    if (careerLevel && step.finished)
        StartLevel({.gameEnd = true});
    else if (careerLevel)
        ShowGlobalMap(true, step.unlocked);
    else if (wasGameEnd)
        ShowGlobalMap(true, false);
}

const LevelDescription& MyGameApp::GetCurrentLevelDescription()
{
    LevelsDescription& levels = GetLevelsDescription();
    if (isMenuLevel || isGameEnd)
        return levels.menuLevel;
    const PlayerProfile* profile = GetCurrentProfile();
    if (profile != nullptr)
    {
        const int32_t index =
            isCareerLevel ? profile->currentCareerLevel : profile->currentSandboxLevel;
        const Array<LevelDescription>& list = LevelList(isCareerLevel);
        if (index >= 0 && index < list.GetCount())
            return list[index];
    }
    if (levels.careerLevels.IsEmpty())
        return levels.menuLevel;
    return levels.careerLevels[0];
}

int32_t MyGameApp::GetLevelOption()
{
    if (!gameSettings.IsCheatsEnabled())
        return -1;
    const String name = FindOptionValue(arguments, "-level", String());
    if (name.IsEmpty())
        return -1;
    if (!IsPlainLevelName(name))
    {
        LogPrintf("warning: \"-level %s\" is not a level's name; ignored\n", name);
        return -1;
    }
    Array<LevelDescription>& career = GetLevelsDescription().careerLevels;
    for (int i = 0; i < career.GetCount(); ++i)
        if (career[i].name == name)
            return i;
    // A level file outside the career plays in the first level's place.
    LevelDescription level;
    level.name = name;
    if (career.IsEmpty())
        career.Add(level);
    else
        career[0] = level;
    return 0;
}

void MyGameApp::DrawLevelLoadingProgress()
{
    if (GetImage("Images/Interface/LoadingScreen/ProgressBar") == nullptr)
        return;
    if (progressCanvas == nullptr)
        progressCanvas = std::make_unique<Canvas>(this);
    progressCanvas->ResetTransform();
    progressCanvas->ResetViewRect();
    if (viewport.x > 0 || viewport.y > 0)
        progressCanvas->Translate(std::round(viewport.x * scale.x),
                                  std::round(viewport.y * scale.y));
    ProgressPage page;
    page.width = width;
    page.height = height;
    page.loadedCount = GetLoadedCount();
    page.resourceBase = pendingResourceBase;
    page.handSetCount = loadingProgress.GetNumTotalResources();
    page.showTime = gameSettings.IsCheatsEnabled();
    page.elapsed = pendingWaitTime;
    DrawProgressPage(*this, *this, screenPainter, progressCanvas.get(), page, nullptr);
    progressCanvas->Finish();
}

void MyGameApp::SetLevelLoadTime()
{
    if (levelScreen != nullptr)
        SetLevelLoadSeconds((GetMilliseconds() - levelStartTime) / 1000.0f);
}

LevelScreen* MyGameApp::GetRunningLevel() const
{
    return dynamic_cast<LevelScreen*>(levelScreen.get());
}

namespace
{

// What a played level shows over itself: the HUD with its goals panel, the
// game menu and the level-end screen; the same for a fresh and a restored
// level.
void AddLevelInterface(LevelScreen& level)
{
    if (!level.IsMenuLevel())
        level.GetLevelHud().SetUp();
    level.MakeGameMenuAndLevelEnd();
}

} // namespace

void MyGameApp::StartLevelTrophies()
{
    PlayerProfile* profile = GetCurrentProfile();
    if (profile != nullptr && !isMenuLevel)
        profile->StartLevelTrophies(TrophyNeedTable);
}

LevelLinks MyGameApp::GetLevelLinks()
{
    return {.services = *this,
            .career = *this,
            .profiles = *playerProfiles,
            .loading = loadingProgress,
            .settings = gameSettings,
            .panelCover = [this] { return GetLevelPanelCoverAlpha(); },
            .awards = this,
            .trophies = this};
}

std::unique_ptr<Widget> MyGameApp::MakeLevelFromFile(const String& name)
{
    const LevelStart start = MakeLevelStart(name, isMenuLevel, GetCurrentLevelDescription());
    StartLevelTrophies();
    std::unique_ptr<LevelScreen> level;
    try
    {
        level = CreateLevelFromXml(GetLevelLinks(), start,
                                   [](const LevelFileData& data, LevelScreen& made)
                                   {
                                       AddBuildingsFromRecords(made, data);
                                       PrepareBuildingsAtStart(made);
                                       // ---- collectables
                                       AddCollectablesFromRecords(made, data);
                                       // ---- decor
                                       AddDecorFromRecords(
                                           made, data, GetPropsLibrary(),
                                           MakeLevelFilePath(made.GetProperties().GetLevelName()));
                                       // ---- scripts
                                       AddNpcsFromRecords(made, data);
                                       // ---- Enemies and animals
                                       AddEnemyEmittersFromRecords(made, data);
                                       AddLevelInterface(made);
                                   });
    }
    catch (const Exception& e)
    {
        e.Print();
        level.reset();
    }
    if (level == nullptr)
    {
        LogPrintf("Level '%s' not started: its file could not be read\n", name);
        return nullptr;
    }
    return level;
}

std::unique_ptr<Widget> MyGameApp::RestoreLevelFromSave(const String& path)
{
    const LevelStart start = MakeLevelStart(isMenuLevel ? GetLevelsDescription().menuLevel.name
                                                        : GetCurrentLevelDescription().name,
                                            isMenuLevel, GetCurrentLevelDescription());
    StartLevelTrophies();
    std::unique_ptr<LevelScreen> level;
    try
    {
        level = CreateLevelFromDump(GetLevelLinks(), start, path, AddLevelInterface);
    }
    catch (const Exception& e)
    {
        e.Print();
        level.reset();
    }
    if (level != nullptr)
        return level;
    // A save that cannot be restored would fail the same way every time:
    // it goes, and the level starts afresh from its file.
    if (RemoveFile(path))
        LogPrintf("The save '%s' could not be restored and was deleted; level '%s' starts "
                  "afresh\n",
                  path, start.name);
    else
        LogPrintf("warning: the save '%s' could not be restored, nor deleted; level '%s' starts "
                  "afresh\n",
                  path, start.name);
    return nullptr;
}

void MyGameApp::WriteLevelSave(const String& path)
{
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr)
        return;
    level->SaveLevelToDump();
    // A failed write (a full disk, a folder that cannot be written) keeps the
    // previous save and says so in the log; the player is told as well, for
    // the level will not continue from here.
    if (!level->GetDump().WriteToFile(path))
        ShowMessage(TextTable::GetOrAdd("Error.LevelNotSaved",
                                        u"This level could not be saved. The log file tells why."),
                    true);
}

void MyGameApp::FinishRunningLevel()
{
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr)
        return;
    if (level->IsMenuLevel())
    {
        SaveAndReleaseLevel();
        return;
    }
    if (level->IsLevelCompleted())
    {
        OnLevelCompleted(true, false);
        return;
    }
    WriteLevelStats("QUITGAME");
    SaveAndReleaseLevel();
}

void MyGameApp::PauseGame()
{
    // A second award while one is up keeps the one block.
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr || level == awardBlockedLevel)
        return;
    awardBlockedLevel = level;
    level->BlockUpdates();
}

void MyGameApp::ReleaseGame()
{
    LevelScreen* level = awardBlockedLevel;
    awardBlockedLevel = nullptr;
    if (level == nullptr || level != GetRunningLevel())
        return;
    level->UnblockUpdates();
    // The popup took the keys while it was up; the level's game-menu keys
    // must work again once it goes.
    if (!level->IsMenuLevel() && !level->IsGameMenuShown())
        level->SetFocus();
}

void MyGameApp::ApplyItemBonuses()
{
    if (LevelScreen* level = GetRunningLevel())
        level->GetEconomy().ApplyItemBonuses();
}

void MyGameApp::SetLevelLoadSeconds(float seconds)
{
    if (LevelScreen* level = GetRunningLevel())
        level->SetLoadSeconds(seconds);
}

CompletedLevel MyGameApp::GetCompletedLevel()
{
    CompletedLevel completed;
    const LevelScreen* level = GetRunningLevel();
    if (level == nullptr)
        return completed;
    completed.days = level->GetEconomy().GetDayCount();
    completed.playTime = level->GetClocks().GetPlayedTime();
    completed.expertTime = level->GetProperties().GetExpertTime();
    int parts[LevelEconomy::ScorePartCount] = {};
    level->GetEconomy().GetScoreComponents(parts);
    for (int i = 0; i < LevelEconomy::ScorePartCount; ++i)
        completed.scoreParts[i] = parts[i];
    return completed;
}

bool MyGameApp::IsLastCareerLevelCurrent()
{
    const PlayerProfile* profile = GetCurrentProfile();
    const int32_t count = GetLevelsDescription().careerLevels.GetCount();
    return profile != nullptr && count > 0 && profile->currentCareerLevel == count - 1;
}

void MyGameApp::OnLevelLeaving(bool completed)
{
    bool unlocked = false;
    if (completed)
    {
        OnLevelCompleted(true, true);
        const PlayerProfile* profile = GetCurrentProfile();
        unlocked =
            profile != nullptr && profile->numCareerLevelsCompleted >= profile->currentCareerLevel;
    }
    if (!loadingProgress.IsMemoryEfficientLoading())
        ShowGlobalMap(true, unlocked);
}

void MyGameApp::OnLevelTransitionEnded(int32_t kind, bool completed)
{
    switch (kind)
    {
    case LevelScreen::TransitionRestart:
    {
        if (PlayerProfile* profile = GetCurrentProfile())
            profile->UndoLevelTrophyProgress();
        WriteLevelStats("RESTART");
        if (completed)
            OnLevelCompleted(true, false);
        else
            ReleaseLevel();
        const PlayerProfile* profile = GetCurrentProfile();
        int32_t index = 0;
        if (profile != nullptr)
            index = isCareerLevel ? profile->currentCareerLevel : profile->currentSandboxLevel;
        StartLevel({.index = index, .career = true});
        break;
    }
    case LevelScreen::TransitionMainMenu:
        if (completed)
        {
            OnLevelCompleted(true, false);
        }
        else
        {
            WriteLevelStats("QUITGAME");
            SaveAndReleaseLevel();
        }
        ShowMainMenu();
        break;
    case LevelScreen::TransitionBackToMap:
        if (completed)
        {
            ReleaseLevel();
        }
        else
        {
            WriteLevelStats("QUITGAME");
            SaveAndReleaseLevel();
        }
        if (loadingProgress.IsMemoryEfficientLoading())
            ShowGlobalMap(true, false);
        break;
    case LevelScreen::TransitionLastLevel:
        OnLevelCompleted(false, false);
        break;
    default:
        break;
    }
}

void MyGameApp::OpenLevelGameMenu()
{
    if (LevelScreen* level = GetRunningLevel())
        level->ShowGameMenu();
}

void MyGameApp::BlockMenuLevelUpdate(bool block)
{
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr)
        return;
    if (block)
        level->BlockUpdates();
    else
        level->UnblockUpdates();
}
