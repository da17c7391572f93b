/*
 * Answers the name questions of event conditions: each getter returns the object's own name or,
 * for null, one shared empty string, so the callers need no null test.
 */
#include "game/creatures/EventObjectNames.h"

#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelScreen.h"

template class LevelPartOf<EventObjectNames>;
template struct LevelPartFace<EventObjectNames, EventConditionObjectNames>;

namespace
{

const String& EmptyName()
{
    // The getters return references, so the empty name has to outlive the call; a static does,
    // where a temporary would leave the reference dangling.
    static const String empty;
    return empty;
}

} // namespace

const String& EventObjectNames::GetEntityName(const LevelEntity* entity) const
{
    return entity != nullptr ? entity->GetName() : EmptyName();
}

const String& EventObjectNames::GetBuildingName(const Building* building) const
{
    return building != nullptr ? building->GetName() : EmptyName();
}

const String& EventObjectNames::GetVillagerName(const Stovik* villager) const
{
    return villager != nullptr ? villager->GetName() : EmptyName();
}

const String& EventObjectNames::GetEnemyName(const Enemy* enemy) const
{
    return enemy != nullptr ? enemy->GetName() : EmptyName();
}

const String& EventObjectNames::GetItemName(const Collectable* item) const
{
    return item != nullptr ? item->GetName() : EmptyName();
}

const String& EventObjectNames::GetGoalId(const Goal* goal) const
{
    // The id is asked of the level's goals, not of the goal itself.
    return goal != nullptr ? LinkOf(level.GetGoals()).GetIdOf(*goal) : EmptyName();
}
