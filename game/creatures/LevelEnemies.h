#pragma once
// The level's enemies and animals: the raiders, their emitters, the farms'
// animals, the nests' dragons and the theatres' actors. The level owns this
// part; the lists do not own the entities (they are entities of the level),
// and each joins and leaves its list itself.
#include "framework/core/String.h"
// Whoever reads the raiders' list aims at them: the class comes with it.
#include "game/creatures/Enemy.h"
#include "game/level/LevelEnemiesLink.h"
#include "game/level/LevelSaveBlock.h"

#include <cstdint>
#include <vector>

class Dragon;
class EnemyEmitter;
class GameStateDump;
class LevelScreen;
class Livestock;
class TheatreActor;
struct LevelFileData;

class LevelEnemies final : public LevelSaveBlock, public LevelEnemiesLink
{
public:
    explicit LevelEnemies(LevelScreen& level) : level(level) {}
    LevelEnemies(const LevelEnemies&) = delete;
    LevelEnemies& operator=(const LevelEnemies&) = delete;

    void Add(Enemy* enemy);
    void Remove(Enemy* enemy);
    const std::vector<Enemy*>& GetRaiders() const { return raiders; }
    void Add(EnemyEmitter* emitter);
    void Remove(EnemyEmitter* emitter);
    const std::vector<EnemyEmitter*>& GetEmitters() const { return emitters; }
    void Add(Livestock* animal);
    void Remove(Livestock* animal);
    const std::vector<Livestock*>& GetLivestock() const { return livestock; }
    void Add(Dragon* dragon);
    void Remove(Dragon* dragon);
    const std::vector<Dragon*>& GetDragons() const { return dragons; }
    void Add(TheatreActor* actor);
    void Remove(TheatreActor* actor);
    const std::vector<TheatreActor*>& GetTheatreActors() const { return theatreActors; }
    // Announces an enemy event (0: Killed) to the level's listeners.
    void FireEvent(int32_t code, Enemy* enemy);
    // The script's activateItem and deactivateItem for enemy emitters.
    void SetEmittersActive(const String& name, bool active);
    // The script's panicAllEnemy: every enemy not yet fleeing flees.
    void PanicAll();

    // ---- the creatures buildings keep and the raiders towers shoot at
    // (LevelEnemiesAnimals.cpp)
    void SpawnAnimals(Building& keeper, Array<Creature*>& animals, bool startIdle) override;
    void TellAnimalsOnFire(Building& keeper, const Array<Creature*>& animals) override;
    void TellAnimalsBurntOut(Building& keeper, const Array<Creature*>& animals) override;
    void TellAnimalsRepaired(Building& keeper, const Array<Creature*>& animals) override;
    void ReleaseAnimals(Array<Creature*>& animals) override;
    void UpdateAnimals(Building& keeper, const Array<Creature*>& animals) override;
    void SetAnimalTask(Creature& animal, int32_t task, LevelEntity* target) override;
    LevelEntity* FindRaider(const std::function<bool(const LevelEntity&)>& inReach) const override;
    bool IsRaider(const LevelEntity* entity) const override;
    void DamageRaider(LevelEntity& raider, float damage) override;

    // Lists 5 to 9 of the level save (EnemySave.h).
    void WriteRecords(GameStateDump& out) const override;
    void WriteStates(GameStateDump& out) const override;
    std::unique_ptr<Restore> StartRestore() override;

private:
    LevelScreen& level;
    std::vector<Enemy*> raiders;
    std::vector<EnemyEmitter*> emitters;
    std::vector<Livestock*> livestock;
    std::vector<Dragon*> dragons;
    std::vector<TheatreActor*> theatreActors;
};

// One EnemyEmitter per "EnemyEmitter" element of the level file, in file
// order; returns how many joined the level.
int AddEnemyEmittersFromRecords(LevelScreen& level, const LevelFileData& data);
