#include "game/hud/LevelHud.h"

#include "game/decor/ParticleEmitter.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/hud/ResourceFlyListener.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelScreen.h"

template class LevelPartOf<LevelHud>;
template struct LevelPartFace<LevelHud, LevelHudLink>;

LevelHud::LevelHud(LevelScreen& level) : level(level) {}

LevelHud::~LevelHud()
{
    flyListener.reset();
    display.reset();
}

void LevelHud::SetUp()
{
    display = std::make_unique<Hud>(level);
    // The new listener joins the level's listeners before the old one leaves.
    flyListener = std::make_unique<ResourceFlyListener>(level, *display);
}

Widget* LevelHud::GetWidget() const
{
    return display.get();
}

bool LevelHud::HasFlyingIcons(const Goal* goal) const
{
    return display != nullptr && display->HasFlyingIcons(goal);
}

void LevelHud::PulseGoalBadge(const Goal* goal) const
{
    if (display == nullptr)
        return;
    if (GoalIndicator* badge = display->GetGoalsPanel()->FindIndicator(goal))
        badge->GetCheckedEmitter()->Start();
}

void LevelHud::RemoveFlyingIcon(SparkleBurst* icon)
{
    // The icon has already left the tree and queued itself for deletion.
    if (display != nullptr)
        display->RemoveFlyingIcon(icon);
}
