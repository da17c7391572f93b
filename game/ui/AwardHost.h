#pragma once
// What the award popup needs of the game around it: the running level's
// update block (and the pause of an open hidden-object screen), the item
// bonuses and the current profile's items. The trophy pictures come from the
// TrophyHost. Without a level (the world map, the application itself) the
// defaults apply: there is nothing to pause and no bonus to apply, so a popup
// with the bare host shows texts and pictures only.
class AwardHost
{
public:
    virtual ~AwardHost() = default;

    // LevelScreen::BlockUpdates of the running level and
    // HiddenObjectScreen::Pause of an active hidden-object screen; the popup
    // pairs every call with one ReleaseGame.
    virtual void PauseGame() {}
    virtual void ReleaseGame() {}
    // LevelEconomy::ApplyItemBonuses of the running level.
    virtual void ApplyItemBonuses() {}
    // PlayerProfile::SetItem(item, true) on the current profile.
    virtual void SetItemAcquired(int item) { (void)item; }
};
