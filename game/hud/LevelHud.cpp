#include "game/hud/LevelHud.h"

#include "game/decor/ParticleEmitter.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/hud/ResourceFlyListener.h"
#include "game/level/LevelScreen.h"

void LevelPartDeleter::operator()(LevelHud* part) const
{
    delete part;
}

LevelPart<LevelHud> MakeLevelHud(LevelScreen& level)
{
    return LevelPart<LevelHud>(new LevelHud(level));
}

LevelHudLink& LinkOf(LevelHud& part)
{
    return part;
}

LevelHud::~LevelHud()
{
    display = nullptr;
    flyListener = nullptr;
    level.SetHud(nullptr);
}

void LevelHud::SetUp()
{
    auto made = std::make_unique<Hud>(level);
    Hud* shown = made.get();
    level.SetHud(std::move(made));
    display = shown;
    auto listener = std::make_unique<ResourceFlyListener>(level, *shown);
    flyListener = listener.get();
    level.SetResourceFlyListener(std::move(listener));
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
