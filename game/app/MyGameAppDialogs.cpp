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

void MyGameApp::SetItemAcquired(int item)
{
    if (PlayerProfile* profile = GetCurrentProfile())
        profile->SetItem(item, true);
}

Animation* MyGameApp::GetTrophiesAnimation()
{
    // The pictures belong to the world map's group: there only while it is
    // loaded.
    if (GetResources() == nullptr)
        return nullptr;
    return static_cast<Animation*>(GetResources()->Find(&Animation::typeDescriptor,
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
