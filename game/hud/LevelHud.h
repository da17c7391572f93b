#pragma once
// The level's side of its heads-up display: the HUD of a level the player
// plays, with its goals panel, and the listener that flies icons to the
// goals. The level attaches and draws the HUD's widget and keeps the
// listener among its event listeners; this part makes and owns both and
// answers what the level and its goals ask of them.
#include "game/level/LevelHudLink.h"

#include <memory>

class Hud;
class LevelScreen;
class ResourceFlyListener;

class LevelHud final : public LevelHudLink
{
public:
    explicit LevelHud(LevelScreen& level);
    // The HUD's flying icons and particles leave the level's tick list,
    // which is still there: the level lets this part go before its lists.
    ~LevelHud();
    LevelHud(const LevelHud&) = delete;
    LevelHud& operator=(const LevelHud&) = delete;

    // Gives a level the player plays its HUD, with the goals panel, and the
    // listener that flies icons to the goals.
    void SetUp();
    // Null before SetUp and on the menu level.
    Hud* GetDisplay() const { return display.get(); }

    // LevelHudLink.
    bool HasFlyingIcons(const Goal* goal) const override;
    void PulseGoalBadge(const Goal* goal) const override;
    void RemoveFlyingIcon(SparkleBurst* icon) override;
    Widget* GetWidget() const override;

private:
    LevelScreen& level;
    std::unique_ptr<Hud> display;
    // Leaves the level's event listeners as it goes, before the HUD it flies
    // icons to.
    std::unique_ptr<ResourceFlyListener> flyListener;
};
