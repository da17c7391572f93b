// The application's side of the loading, waiting and main-menu screens, of the
// developer hotkeys and of the player profiles.
#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "game/app/DeveloperHotkeys.h"
#include "game/app/MyGameApp.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/app/screens/LoadingScreen.h"
#include "game/app/screens/MainMenuScreen.h"
#include "game/app/screens/WaitingScreen.h"
#include "game/app/video/VideoScenePlayer.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/hiddenobjects/LevelHiddenObjects.h"
#include "game/hud/Hud.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/LevelFlow.h"
#include "game/ui/MessageDialog.h"

#include <cerrno>
#include <cstdlib>

namespace
{

// Both callers are entry points that need the map's own class. The action comes first in the
// message, so the log tells which request was dropped.
void LogNoWorldMap(const char* action)
{
    LogPrintf("warning: %s: the world map has not been made\n", action);
}

} // namespace

Bitmap* MyGameApp::GetLoadingLogo()
{
    return loadingScreenResources.Image(LoadingScreenResources::LoadingLogo);
}

Bitmap* MyGameApp::GetMainMenuImage(int slot)
{
    return mainMenuScreenResources.Image(slot);
}

// Without a player the call returns at once after logging the scene's number; nothing is queued
// for later.
void MyGameApp::PlayVideoScene(int32_t scene)
{
    if (videoScenePlayer == nullptr)
    {
        LogPrintf("warning: video scene %i not played: there is no video player\n", scene);
        return;
    }
    videoScenePlayer->PlayScene(scene);
}

void MyGameApp::ShowGlobalMap(bool enterAtCurrentLevel, bool newLevelUnlocked)
{
    // The cast gives null both when no map is held and when the widget held is of another class,
    // so the one test below covers both.
    auto* map = dynamic_cast<GlobalMapScreen*>(globalMapScreen.get());
    if (map == nullptr)
    {
        LogNoWorldMap("the world map is not shown");
        return;
    }
    map->Show(enterAtCurrentLevel, newLevelUnlocked);
}

// The screen is held as a plain Widget, so callers get it through a cast: null until it is made.
// The pointer is only lent; the application keeps ownership.
MainMenuScreen* MyGameApp::GetMainMenuScreen()
{
    return dynamic_cast<MainMenuScreen*>(mainMenuScreen.get());
}

WaitingScreen* MyGameApp::GetWaitingScreen()
{
    return dynamic_cast<WaitingScreen*>(waitingScreen.get());
}

void MyGameApp::AdoptWaitingScreen(WaitingScreen* screen)
{
    // Adopting the screen already held must do nothing: reset() with the same pointer would delete
    // the screen and leave the member pointing at freed memory.
    if (screen == waitingScreen.get())
        return;
    // Ownership passes to the application here and the screen held before is deleted, so no caller
    // may go on using the old one. A null argument just drops it.
    waitingScreen.reset(screen);
}

bool MyGameApp::IsMenuLevel()
{
    // The career flow is asked only while a level screen is held. Between levels the answer is
    // false, whatever the flow would say.
    return levelScreen != nullptr && careerFlow->IsMenuLevel();
}

bool MyGameApp::AreLevelUpdatesBlocked()
{
    const LevelScreen* level = GetRunningLevel();
    return level != nullptr && level->AreUpdatesBlocked();
}

bool MyGameApp::IsLevelFadeRunning()
{
    const LevelScreen* level = GetRunningLevel();
    return level != nullptr && level->GetFlow().IsFadeRunning();
}

bool MyGameApp::IsCareerLevel()
{
    return levelScreen != nullptr && careerFlow->IsCareerLevel();
}

int32_t MyGameApp::GetCurrentSandboxLevel()
{
    const PlayerProfile* profile = GetCurrentProfile();
    // Without a current profile the answer is 0, which a caller cannot tell from a stored 0.
    return profile != nullptr ? profile->currentSandboxLevel : 0;
}

int32_t MyGameApp::GetCareerLevelCount()
{
    // Counted afresh at each call, because GetLevelOption can add to the list: with an empty
    // career, a level named on the command line turns 0 into 1.
    return GetLevelsDescription().careerLevels.GetCount();
}

// ---- Hidden objects: the level's record for the play statistics, with its
// hidden-object visits (a visit still running is recorded as quit).
void MyGameApp::WriteLevelStats(const char* event)
{
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr)
        return;
    // A missing event becomes "UNKNOWN", which also counts as not won in the test below.
    const String reason = event != nullptr ? String(event) : String("UNKNOWN");
    // This comes before the statistics check, so a running visit is closed as quit even when no
    // statistics are written. It must also precede GetSessions below, or the record would miss
    // that visit's ending.
    if (HiddenObjectScreen* screen = GetActiveHiddenObjectScreen())
        if (reason != "VICTORY")
            screen->RecordQuitStats();
    if (statistics == nullptr || !statistics->IsActive())
        return;
    LevelStats stats;
    if (const PlayerProfile* profile = GetCurrentProfile())
        stats.playerName = profile->name;
    stats.levelName = level->GetProperties().GetLevelName();
    // Seconds, as SetLevelLoadTime left them when this level was made or restored: 3500 ms of
    // loading is 3.5 here.
    stats.loadingTime = levelLoadSeconds;
    stats.averageFps = level->GetClocks().GetAverageFps();
    stats.gameplayTime = level->GetClocks().GetPlayedTime();
    stats.villagersDragged = level->GetCreatures().GetVillagerDropCount();
    stats.buildingClicks = level->GetCreatures().GetBuildingClickCount();
    stats.strikes = level->GetCreatures().GetStrikerCount();
    stats.totalStrikeTime = level->GetCreatures().GetTotalStrikeTime();
    stats.hiddenObjectSessions = level->GetHiddenObjects().GetSessions();
    statistics->WriteLevelStats(NarrowToWide(reason), stats);
}

void MyGameApp::ClickHudButton(int index)
{
    // ---- HUD
    LevelScreen* level = GetRunningLevel();
    // A running level is not enough: AddLevelInterface sets up the HUD only for levels other than
    // the menu level, so the display is tested as well.
    if (level == nullptr || level->GetLevelHud().GetDisplay() == nullptr)
    {
        LogPrintf("warning: HUD button %i not clicked: no level with a heads-up display runs\n",
                  index);
        return;
    }
    level->GetLevelHud().GetDisplay()->ClickButton(index);
}

void MyGameApp::AddVillagers(int count)
{
    // The room is added to what earlier calls gave, not set anew: with 2 extra places and a count
    // of 3, the main building gets 5.
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr)
        return;
    // Room for them first, so that they live in the main building.
    level->GetEconomy().SetExtraMainBuildingCapacity(
        level->GetEconomy().GetExtraMainBuildingCapacity() + count);
    // The cast passes null when the level's main building is missing or is not a Building.
    level->GetCreatures().AddStoviks(count, dynamic_cast<Building*>(level->GetMainBuilding()),
                                     false);
}

void MyGameApp::ChangeResources(const AmountList& amounts)
{
    if (LevelScreen* level = GetRunningLevel())
        level->GetEconomy().ChangeResources(amounts);
}

void MyGameApp::SetLevelWon()
{
    LevelScreen* level = GetRunningLevel();
    // A level already won is left alone, so pressing the key again neither logs nor sets the flag
    // a second time.
    if (level == nullptr || level->GetFlow().IsLevelCompleted())
        return;
    LogPrintf("Level '%s' is won by the developer key\n", level->GetProperties().GetLevelName());
    // Won as when its last goal is met: the level's next update runs the
    // won-level show and its end screen.
    level->GetFlow().SetLevelCompleted(true);
}

void MyGameApp::SkipToLevelEnd()
{
    LevelScreen* level = GetRunningLevel();
    // Unlike SetLevelWon, this does not stop at a level already won, so it can also leave one
    // whose win is already set.
    if (level == nullptr)
        return;
    // Won without the level-end screen: the way back to the map at once.
    level->GetFlow().SetLevelCompleted(true);
    // The level is marked as won before the transition starts, so whatever the fade leads to finds
    // it completed. FinishRunningLevel, for one, takes a different path for a completed level.
    level->GetFlow().StartTransition(LevelFlowLink::TransitionBackToMap);
}

bool MyGameApp::IsGlobalMapShown()
{
    // Being made is not being shown: the map object stays with the application while it is off the
    // screen, and only a parent puts it in the widget tree.
    return globalMapScreen != nullptr && globalMapScreen->GetParent() != nullptr;
}

void MyGameApp::ReshowGlobalMap()
{
    // The map is only taken out of the tree, not deleted, so the same object, with the state it
    // has gathered, is shown again below.
    if (globalMapScreen != nullptr && globalMapScreen->GetParent() != nullptr)
        globalMapScreen->GetParent()->RemoveChild(globalMapScreen.get());
    ShowGlobalMap(false, false);
}

void MyGameApp::DeleteMenuLevelSave()
{
    const String path = careerFlow->GetSavePath(false, -1, true);
    // An empty path or an absent file is a normal case and stays silent; only a file that exists
    // and cannot be deleted is logged.
    if (!path.IsEmpty() && FileExists(path) && !RemoveFile(path))
        LogPrintf("warning: can't delete '%s'.\n", path);
}

void MyGameApp::ResetShownScore()
{
    // A new player: the map's next showing starts at that player's total
    // score without counting up from the last player's.
    if (auto* map = dynamic_cast<GlobalMapScreen*>(globalMapScreen.get()))
        map->GetPanel().ResetShownScore();
}

void MyGameApp::ResetMapProgress()
{
    // A new player's first level is not a newly opened one.
    if (auto* map = dynamic_cast<GlobalMapScreen*>(globalMapScreen.get()))
        map->ResetProgress();
}

bool MyGameApp::IsLevelWon()
{
    const LevelScreen* level = GetRunningLevel();
    return level != nullptr && level->GetFlow().IsLevelCompleted();
}

void MyGameApp::ShowTrophyAward(int type, bool gold)
{
    LevelScreen* level = GetRunningLevel();
    // The popup belongs to the level's flow, so both must exist. Otherwise the award is only
    // logged and not kept for a later level.
    if (level == nullptr || level->GetFlow().GetAwardPopup() == nullptr)
    {
        LogPrintf("warning: trophy %i (%s) not shown: no level runs\n", type,
                  gold ? "gold" : "silver");
        return;
    }
    level->GetFlow().GetAwardPopup()->ShowTrophy(type, gold);
}

void MyGameApp::ShowExpertTrophyOnMap()
{
    // Only a mark is left on the map; this call itself does not bring the map up.
    if (auto* map = dynamic_cast<GlobalMapScreen*>(globalMapScreen.get()))
        map->SetExpertAwardPending();
    else
        LogNoWorldMap("the expert trophy is not shown");
}

// The screens.

std::unique_ptr<Widget> MyGameApp::MakeLoadingScreen()
{
    // The career flow is dereferenced here, so it must exist before this screen is made.
    return std::make_unique<LoadingScreen>(*this, *careerFlow, *this, loadingProgress,
                                           screenPainter);
}

void MyGameApp::AllowLoadingScreenToContinue()
{
    if (auto* screen = dynamic_cast<LoadingScreen*>(loadingScreen.get()))
        screen->AllowContinue();
}

void MyGameApp::TellWaitingScreenLoadingFinished()
{
    if (WaitingScreen* screen = GetWaitingScreen())
        screen->OnLoadingFinished();
}

std::unique_ptr<Widget> MyGameApp::MakeMainMenuScreen()
{
    // The profiles are read in Initialize, long before the main-menu phase
    // of the loader is in.
    return std::make_unique<MainMenuScreen>(*this, *careerFlow, *this, *playerProfiles,
                                            loadingProgress, screenPainter);
}

std::unique_ptr<Widget> MyGameApp::MakeGlobalMapScreen()
{
    // Both the career flow and the profiles are dereferenced, so they must be made before the map.
    return std::make_unique<GlobalMapScreen>(*this, *careerFlow, *playerProfiles, gameSettings,
                                             loadingProgress, *this, this, this);
}

std::unique_ptr<InputListener> MyGameApp::MakeDeveloperHotkeys()
{
    // The cheats setting is read at this call, so it must be loaded before the hotkeys are made.
    return DeveloperHotkeys::CreateIfEnabled(gameSettings.IsCheatsEnabled(), *this, *careerFlow,
                                             gameSettings, *this, *playerProfiles);
}

std::unique_ptr<Widget> MyGameApp::MakeMessageDialog()
{
    return std::make_unique<MessageDialog>(*this, this, 1);
}

void MyGameApp::ShowMessageDialog(const WString& text)
{
    if (auto* dialog = dynamic_cast<MessageDialog*>(messageDialog.get()))
    {
        // The text goes in before the dialog opens, so it never appears with the previous message.
        // If no dialog has been made, the text is dropped silently.
        dialog->SetText(text);
        dialog->ShowModal();
    }
}

void MyGameApp::CloseMessageDialog()
{
    if (auto* dialog = dynamic_cast<MessageDialog*>(messageDialog.get()))
        dialog->Close();
}
