/*
 * Answers construction and villager events by flying icons to the badges of the goals they count
 * towards. Both handlers pick a source entity, walk the level's goals, skip those that are not
 * open and let the goal decide whether the event counts. Both paths end in Fly, which turns the
 * source's map position and the badge's slot into a flight on the HUD.
 */
#include "game/hud/ResourceFlyListener.h"

#include "game/app/common/BuildingType.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"

namespace
{

constexpr int kDinoWish = 3;
constexpr int kFoodWish = 4;

bool IsDecoration(int type)
{
    // Both ends are included, so this relies on the decor types standing together in
    // BuildingType's order.
    return type >= BuildingType::Well && type <= BuildingType::Bush;
}

} // namespace

ResourceFlyListener::ResourceFlyListener(LevelScreen& level, Hud& hud) : level(level), hud(hud)
{
    level.GetEventListeners().Add(this);
}

ResourceFlyListener::~ResourceFlyListener()
{
    level.GetEventListeners().Remove(this);
}

bool ResourceFlyListener::IsOpen(const Goal& goal) const
{
    return !goal.IsInvisible() && goal.IsStarted() && goal.GetStatus() == GoalStatus::Unmet;
}

void ResourceFlyListener::Fly(const LevelEntity& from, Goal& goal)
{
    // Slot 0 also serves a goal without a badge. Slot 2 gives a target x of 722 + 127 * 2 = 976.
    int slot = 0;
    if (GoalIndicator* indicator = hud.GetGoalsPanel()->FindIndicator(&goal))
        slot = indicator->slot;
    const Vector2& start = from.GetMapPosition();
    hud.FlyIcon(static_cast<int>(start.x), static_cast<int>(start.y), FlyTargetX(slot), FlyTargetY,
                &goal);
}

void ResourceFlyListener::FlyFromBuilding(int32_t code, Building& building, Goal& goal)
{
    // Only the latest goal is remembered: if goals A and B both count, B is kept, and the next
    // event may send to A again.
    if (building.GetLastIconGoal() == &goal || !goal.CountsBuilding(code, &building))
        return;
    Fly(building, goal);
    building.SetLastIconGoal(&goal);
}

void ResourceFlyListener::OnConstructionEvent(int32_t code, Building* building)
{
    if (building == nullptr)
        return;
    for (const std::unique_ptr<Goal>& goal : level.GetGoals().GetAll())
    {
        if (!IsOpen(*goal))
            continue;
        if (!IsDecoration(building->GetBuildingType()))
            FlyFromBuilding(code, *building, *goal);
        else
            // Decor counts through the homes it makes happier.
            for (Building* linked : building->GetLinkedBuildings())
                if (linked != nullptr)
                    FlyFromBuilding(code, *linked, *goal);
    }
}

void ResourceFlyListener::OnHumanEvent(int32_t code, Stovik* villager)
{
    // Only a met wish is a reward; a finished walk sends nothing.
    if (code != HumanEvent::WishWasMet || villager == nullptr)
        return;
    // The villager is still at the place that served it: the target of its
    // current command.
    const Array<CreatureCommand>& commands = villager->GetCommands();
    // Last() is asked only when there is a command; an idle villager gives a null source.
    LevelEntity* serving = commands.GetCount() > 0 ? commands.Last().target : nullptr;
    OnWishMet(code, villager, villager->GetLastWishMet(), serving);
}

void ResourceFlyListener::OnWishMet(int32_t code, Stovik* villager, int wish, LevelEntity* serving)
{
    LevelEntity* source = serving;
    if (wish == kDinoWish)
    {
        // The ride starts at the nest, wherever the villager stands.
        source = nullptr;
        // The loop runs on after a match, so the last nest in the list is the source; without one
        // nothing flies.
        for (GridBuilding* building : level.GetBuildings())
            if (auto* nest = dynamic_cast<Building*>(building);
                nest != nullptr && nest->GetBuildingType() == BuildingType::DragonNest)
                source = nest;
    }
    // A food wish sends no icon, whatever served it.
    if (source == nullptr || wish == kFoodWish)
        return;
    for (const std::unique_ptr<Goal>& goal : level.GetGoals().GetAll())
        if (IsOpen(*goal) && goal->CountsWish(code, villager))
            Fly(*source, *goal);
}
