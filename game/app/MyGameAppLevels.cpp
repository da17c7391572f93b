// The application as the career flow's stage: waiting for the in-game
// resources with the loading band, making, restoring, saving and releasing
// the running level, and the developer's "-level" option.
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
#include "game/creatures/LevelDecor.h"
#include "game/creatures/LevelEnemies.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "game/level/LevelScreen.h"
#include "game/scripts/LevelNpcs.h"
#include "game/ui/LevelFlow.h"

// The level hands itself over by the kind of its closing fade.
static_assert(CareerFlow::RestartTransition == LevelFlowLink::TransitionRestart);
static_assert(CareerFlow::MainMenuTransition == LevelFlowLink::TransitionMainMenu);
static_assert(CareerFlow::BackToMapTransition == LevelFlowLink::TransitionBackToMap);
static_assert(CareerFlow::LastLevelTransition == LevelFlowLink::TransitionLastLevel);

namespace
{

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

} // namespace

bool MyGameApp::DeferLevelStart(const LevelRequest& request)
{
    if (loadingProgress.IsMemoryEfficientLoading())
    {
        LoadInGameResources();
    }
    else if (!IsInGameResourcesLoaded() && request.kind != LevelKind::Menu)
    {
        levelStartTime = GetMilliseconds();
        levelStartTimeTaken = true;
        pendingStart = true;
        pendingRequest = request;
        pendingResourceBase = GetLoadedCount();
        return true;
    }
    if (!levelStartTimeTaken)
        levelStartTime = GetMilliseconds();
    levelStartTimeTaken = false;
    loadingProgress.FlushCaches();
    return false;
}

void MyGameApp::MakeLevel(const LevelStart& start, bool gameEnd)
{
    levelScreen = MakeLevelFromFile(start);
    // ---- Credits: the ending level makes its credits dialog when it is won
    // and ends itself through the application's host.
    LevelScreen* level = GetRunningLevel();
    if (gameEnd && level != nullptr)
    {
        if (levelDialogHost == nullptr)
            levelDialogHost = std::make_unique<LevelDialogHost>(*this);
        level->GetFlow().SetCreditsHost(levelDialogHost.get());
    }
    SetLevelLoadTime();
}

bool MyGameApp::RestoreLevel(const LevelStart& start, const String& path)
{
    std::unique_ptr<Widget> restored = RestoreLevelFromSave(start, path);
    if (restored == nullptr)
        return false;
    ReleaseLevel();
    levelScreen = std::move(restored);
    SetLevelLoadTime();
    return true;
}

void MyGameApp::ReleaseLevel()
{
    if (levelScreen == nullptr)
        return;
    // A popup still up goes with its level and releases nothing later.
    awardBlockedLevel = nullptr;
    if (globalMapScreen == nullptr || globalMapScreen->GetParent() == nullptr)
        loadingProgress.FlushCaches();
    const bool wasMenuLevel = careerFlow->IsMenuLevel();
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
    // Taken as each level is made or restored, so the play statistics never
    // read the time of the level before.
    levelLoadSeconds =
        levelScreen != nullptr ? (GetMilliseconds() - levelStartTime) / 1000.0f : 0.0f;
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
    level.GetFlow().MakeGameMenuAndLevelEnd();
}

} // namespace

void MyGameApp::StartLevelTrophies()
{
    PlayerProfile* profile = GetCurrentProfile();
    if (profile != nullptr && !careerFlow->IsMenuLevel())
        profile->StartLevelTrophies(TrophyNeedTable);
}

LevelLinks MyGameApp::GetLevelLinks()
{
    return {.services = *this,
            .career = *careerFlow,
            .profiles = *playerProfiles,
            .loading = loadingProgress,
            .settings = gameSettings,
            .panelCover = [this] { return GetLevelPanelCoverAlpha(); },
            .awards = this,
            .trophies = this};
}

std::unique_ptr<Widget> MyGameApp::MakeLevelFromFile(const LevelStart& start)
{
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
        LogPrintf("Level '%s' not started: its file could not be read\n", start.name);
        return nullptr;
    }
    return level;
}

std::unique_ptr<Widget> MyGameApp::RestoreLevelFromSave(const LevelStart& start, const String& path)
{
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
        careerFlow->SaveAndReleaseLevel();
        return;
    }
    if (level->GetFlow().IsLevelCompleted())
    {
        careerFlow->OnLevelCompleted(true, false);
        return;
    }
    WriteLevelStats("QUITGAME");
    careerFlow->SaveAndReleaseLevel();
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
    if (!level->IsMenuLevel() && !level->GetFlow().IsGameMenuShown())
        level->SetFocus();
}

void MyGameApp::ApplyItemBonuses()
{
    if (LevelScreen* level = GetRunningLevel())
        level->GetEconomy().ApplyItemBonuses();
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

void MyGameApp::OpenLevelGameMenu()
{
    if (LevelScreen* level = GetRunningLevel())
        level->GetFlow().ShowGameMenu();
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
