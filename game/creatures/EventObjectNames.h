#pragma once
// The names event conditions compare with their filters: the names of the
// level's entities, buildings, villagers, enemies and items, and the ids of
// its goals. A part the level owns (LevelParts.h); the level's event
// conditions ask it through EventConditionObjectNames.
#include "game/level/EventConditionObjectNames.h"

class LevelScreen;

class EventObjectNames final : public EventConditionObjectNames
{
public:
    explicit EventObjectNames(LevelScreen& level) : level(level) {}
    EventObjectNames(const EventObjectNames&) = delete;
    EventObjectNames& operator=(const EventObjectNames&) = delete;

    // Each names nothing (an empty name) for null.
    const String& GetEntityName(const LevelEntity* entity) const override;
    const String& GetBuildingName(const Building* building) const override;
    const String& GetVillagerName(const Stovik* villager) const override;
    const String& GetEnemyName(const Enemy* enemy) const override;
    const String& GetItemName(const Collectable* item) const override;
    const String& GetGoalId(const Goal* goal) const override;

private:
    LevelScreen& level;
};
