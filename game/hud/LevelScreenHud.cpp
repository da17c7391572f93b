// The level's side of its heads-up display.
#include "game/decor/ParticleEmitter.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/hud/ResourceFlyListener.h"
#include "game/level/LevelScreen.h"

// The HUD is made first because the listener's constructor takes a reference to it. Ownership of
// both goes out through the setters.
void LevelScreen::SetUpHud()
{
    auto made = std::make_unique<Hud>(*this);
    // Taken before the move, which leaves `made` null.
    Hud* shown = made.get();
    SetHud(std::move(made));
    headsUpDisplay = shown;
    auto listener = std::make_unique<ResourceFlyListener>(*this, *shown);
    flyListener = listener.get();
    SetResourceFlyListener(std::move(listener));
}

bool LevelScreen::HasFlyingIcons(const Goal* goal) const
{
    return headsUpDisplay != nullptr && headsUpDisplay->HasFlyingIcons(goal);
}

void LevelScreen::PulseGoalBadge(const Goal* goal) const
{
    if (headsUpDisplay == nullptr)
        return;
    // A goal without a badge in the panel is passed over.
    if (GoalIndicator* badge = headsUpDisplay->GetGoalsPanel()->FindIndicator(goal))
        badge->GetCheckedEmitter()->Start();
}

void LevelScreen::RemoveFlyingIcon(SparkleBurst* icon)
{
    // The icon has already left the tree and queued itself for deletion.
    if (headsUpDisplay != nullptr)
        headsUpDisplay->RemoveFlyingIcon(icon);
}

// The plain pointers are cleared before the HUD is released, so a RemoveFlyingIcon call arriving
// during its destruction finds null and does nothing.
LevelScreen::HudRelease::~HudRelease()
{
    level.headsUpDisplay = nullptr;
    level.flyListener = nullptr;
    level.hud.reset();
}
