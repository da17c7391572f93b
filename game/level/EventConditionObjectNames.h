#pragma once
// How an event condition learns the name of the object an event concerns, to
// compare it with its filter: the entity's name (from the level file or the
// script) for entity, construction, villager, enemy and item events, and the
// goal's id for goal events. The level's part of them answers these
// (game/creatures/EventObjectNames.h); the objects passed are never null.
#include "game/level/GameEventListener.h"
#include "game/level/LevelParts.h"

#include "framework/core/String.h"

class EventObjectNames;

class EventConditionObjectNames
{
public:
    virtual ~EventConditionObjectNames() = default;
    virtual const String& GetEntityName(const LevelEntity* entity) const = 0;
    virtual const String& GetBuildingName(const Building* building) const = 0;
    virtual const String& GetVillagerName(const Stovik* villager) const = 0;
    virtual const String& GetEnemyName(const Enemy* enemy) const = 0;
    virtual const String& GetItemName(const Collectable* item) const = 0;
    virtual const String& GetGoalId(const Goal* goal) const = 0;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<EventObjectNames>
{
    using Type = EventConditionObjectNames;
};
extern template struct LevelPartFace<EventObjectNames, EventConditionObjectNames>;
