#pragma once
// What the buildings ask of the level's enemies and animals, a part that
// stands above them (LevelParts.h): the creatures a building keeps (the
// PigFarm's pigs and chickens, the Theatre's actor, the DragonNest's dragon),
// which the building lists but the part makes, tells and lets go, and the
// raiders a defensive tower shoots at.
#include "framework/core/Array.h"
#include "game/level/LevelParts.h"

#include <cstdint>
#include <functional>

class Building;
class Creature;
class LevelEnemies;
class LevelEntity;

class LevelEnemiesLink
{
public:
    // ---- the creatures a building keeps, in its list `animals`
    // Fills the farm, the nest or the theatre with the creatures it lacks.
    virtual void SpawnAnimals(Building& keeper, Array<Creature*>& animals, bool startIdle) = 0;
    virtual void TellAnimalsOnFire(Building& keeper, const Array<Creature*>& animals) = 0;
    virtual void TellAnimalsBurntOut(Building& keeper, const Array<Creature*>& animals) = 0;
    virtual void TellAnimalsRepaired(Building& keeper, const Array<Creature*>& animals) = 0;
    // The keeper leaves the map: its creatures go with it and the list
    // empties.
    virtual void ReleaseAnimals(Array<Creature*>& animals) = 0;
    // Every frame while the level runs: the actor dances for an audience,
    // the farm's animals follow its swineherd.
    virtual void UpdateAnimals(Building& keeper, const Array<Creature*>& animals) = 0;
    // A task of the creature's own kind, aimed at the target or none.
    virtual void SetAnimalTask(Creature& animal, int32_t task, LevelEntity* target) = 0;

    // ---- the raiders
    // The first raider, in the order they came, that is not fleeing and
    // that `inReach` takes; null for none.
    virtual LevelEntity*
    FindRaider(const std::function<bool(const LevelEntity&)>& inReach) const = 0;
    // Whether the entity is a raider the level still lists.
    virtual bool IsRaider(const LevelEntity* entity) const = 0;
    // A hit: the raider's health drops by `damage`.
    virtual void DamageRaider(LevelEntity& raider, float damage) = 0;

protected:
    ~LevelEnemiesLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelEnemies>
{
    using Type = LevelEnemiesLink;
};
extern template struct LevelPartFace<LevelEnemies, LevelEnemiesLink>;
