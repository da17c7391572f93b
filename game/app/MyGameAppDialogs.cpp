// The application as the dialogs' host: the profiles dialog's view of the
// player profiles, the trophy pictures and grades, and the current profile's
// items. What needs a running level or the main menu's own screen is not made
// by the application yet and is reported as such.
#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Animation.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/MyGameApp.h"
#include "game/app/resources/ResourceGroups.h"

std::vector<PlayerProfile*> MyGameApp::GetProfiles()
{
    std::vector<PlayerProfile*> list;
    if (playerProfiles)
        for (int i = 0; i < playerProfiles->GetCount(); ++i)
            list.push_back(playerProfiles->Get(i));
    return list;
}

PlayerProfile* MyGameApp::FindOrCreateProfile(const WString& name, bool& created)
{
    created = false;
    return playerProfiles ? playerProfiles->FindOrCreateProfile(name, created) : nullptr;
}

void MyGameApp::DeleteProfile(PlayerProfile* profile)
{
    if (playerProfiles)
        playerProfiles->DeleteProfile(profile);
}

void MyGameApp::SetActiveProfile(PlayerProfile* profile)
{
    // The profiles apply the new player's volumes and window mode through
    // the application as they switch.
    if (playerProfiles)
        playerProfiles->SetCurrentProfile(profile);
}

void MyGameApp::ReloadMenuLevel(bool releaseOnly)
{
    if (releaseOnly)
    {
        LogPrintf("Saving and releasing the main menu's level is not part of this build yet.\n");
        return;
    }
    StartLevelFromSave(-1, false, true);
    // The menu stays in front of the level it runs over.
    if (mainMenuScreen != nullptr && widgets != nullptr && mainMenuScreen->GetParent() == widgets)
        widgets->BringToFront(mainMenuScreen);
}

void MyGameApp::UpdateWelcomeText()
{
    LogPrintf("The main menu's welcome text is not part of this build yet.\n");
}

void MyGameApp::StartLevelTransition(int32_t kind, int32_t argument)
{
    LogPrintf("Level transition %d (%d): levels are not part of this build yet.\n", kind, argument);
}

void MyGameApp::SetItemAcquired(int item)
{
    if (PlayerProfile* profile = GetCurrentProfile())
        profile->SetItem(item, true);
}

Animation* MyGameApp::GetTrophiesAnimation()
{
    // The pictures belong to the world map's group: there only while it is
    // loaded.
    if (resources == nullptr)
        return nullptr;
    return static_cast<Animation*>(resources->Find(&Animation::typeDescriptor,
                                                   "Animation/Interface/Trophies",
                                                   ResourceGroupName::GlobalMapScreen, false));
}

int MyGameApp::GetTrophyGrade(int type)
{
    PlayerProfile* profile = GetCurrentProfile();
    if (profile == nullptr || type < 0 || type >= profile->trophyGrades.GetCount())
        return 0;
    return profile->trophyGrades[type];
}

void MyGameApp::SetMapHitTestable(bool on)
{
    if (globalMapScreen != nullptr)
        globalMapScreen->SetHitTestable(on);
}
