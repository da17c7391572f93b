#pragma once
// What the award popup needs of the screen it is shown over: the trophy
// pictures of the world-map group, the running level's update block (and the
// pause of an open hidden-object screen), the profile's items and the item
// bonuses, and the application's millisecond clock. The level and the world
// map each implement it for their own popup; every operation has a harmless
// default, so a popup with the bare host shows texts and pictures only.
#include <cstdint>

class Animation;

class AwardHost
{
public:
    virtual ~AwardHost() = default;

    // "Animation/Interface/Trophies" while the world-map group is loaded, else
    // null (a trophy then shows nothing).
    virtual Animation* GetTrophiesAnimation() { return nullptr; }
    // LevelScreen::BlockUpdates of the running level and
    // HiddenObjectScreen::Pause of an active hidden-object screen; the popup
    // pairs every call with one ReleaseGame.
    virtual void PauseGame() {}
    virtual void ReleaseGame() {}
    // LevelScreen::ApplyItemBonuses of the running level.
    virtual void ApplyItemBonuses() {}
    // PlayerProfile::SetItem(item, true) on the current profile.
    virtual void SetItemAcquired(int item) { (void)item; }
};
