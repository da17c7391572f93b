/*
 * Forwards what dialogs ask for to the application's profiles, main menu screen or running level.
 * These targets are looked up anew on each call, as they come and go while the application lives.
 * Where one is missing, the request does nothing or returns an empty list or null.
 */
#include "game/app/LevelDialogHost.h"

#include "framework/core/Log.h"
#include "game/app/MyGameApp.h"
#include "game/app/screens/MainMenuScreen.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"

// The list is a snapshot: profiles added or deleted later do not change it.
std::vector<PlayerProfile*> LevelDialogHost::GetProfiles()
{
    std::vector<PlayerProfile*> list;
    if (PlayerProfiles* profiles = app.GetPlayerProfiles())
        for (int i = 0; i < profiles->GetCount(); ++i)
            list.push_back(profiles->Get(i));
    return list;
}

PlayerProfile* LevelDialogHost::GetActiveProfile()
{
    return app.GetCurrentProfile();
}

PlayerProfile* LevelDialogHost::FindOrCreateProfile(const WString& name, bool& created)
{
    // Set first, so that the caller reads a defined value even when there are no profiles to
    // search.
    created = false;
    PlayerProfiles* profiles = app.GetPlayerProfiles();
    return profiles != nullptr ? profiles->FindOrCreateProfile(name, created) : nullptr;
}

void LevelDialogHost::DeleteProfile(PlayerProfile* profile)
{
    if (PlayerProfiles* profiles = app.GetPlayerProfiles())
        profiles->DeleteProfile(profile);
}

void LevelDialogHost::SaveProfiles()
{
    if (PlayerProfiles* profiles = app.GetPlayerProfiles())
        profiles->SavePlayerProfiles();
}

void LevelDialogHost::SetActiveProfile(PlayerProfile* profile)
{
    if (PlayerProfiles* profiles = app.GetPlayerProfiles())
        profiles->SetCurrentProfile(profile);
}

void LevelDialogHost::ReloadMenuLevel(bool releaseOnly)
{
    if (MainMenuScreen* menu = app.GetMainMenuScreen())
        menu->ReloadMenuLevel(releaseOnly);
}

void LevelDialogHost::UpdateWelcomeText()
{
    if (MainMenuScreen* menu = app.GetMainMenuScreen())
        menu->UpdateWelcomeText();
}

// Only the kind reaches the level's flow; the argument appears just in the warning.
void LevelDialogHost::StartLevelTransition(int32_t kind, int32_t argument)
{
    LevelScreen* level = app.GetRunningLevel();
    if (level == nullptr)
    {
        LogPrintf("warning: level transition %i (%i) asked while no level runs\n", kind, argument);
        return;
    }
    level->GetFlow().StartTransition(kind);
}
