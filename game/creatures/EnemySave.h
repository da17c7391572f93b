#pragma once
// The creation records of the raiders, their emitters and the buildings'
// creatures in a level save: what must be known to make one again before its
// own save block is read. A record follows the creature's kind tag in the
// level's list of creatures; the entity's identity block follows the record.
#include "game/level/LevelSaveBlock.h"
#include <cstdint>

#include <memory>
#include <vector>

class GameStateDump;
class LevelEntity;
class LevelScreen;

// Writes the record of an enemy, emitter, animal, dragon or theatre actor
// (nothing else); false, nothing written, for an entity of another kind.
//   dragon:        int32 id of its nest
//   theatre actor: int32 id of its theatre
//   livestock:     int32 id of its farm, int32 kind (0 pig, 1 chicken)
//   enemy:         int32 class, int32 type, byte may steal livestock
//   enemy emitter: nothing
bool WriteEnemyOrAnimalRecord(const LevelEntity& entity, GameStateDump& out);
// Makes the creature of that entity kind from its record, not yet on the
// level, with its building link; null for a kind that is none of these. A
// class, type or animal kind out of range is a damaged save (the dump's
// read error).
LevelEntity* ReadEnemyOrAnimalRecord(int kind, GameStateDump& in, LevelScreen& level);
// After the creature joined the level and read its state: it rejoins the
// building that keeps it.
void RejoinKeeper(LevelEntity& entity);

// The five lists of the level save these creatures travel in: dragons,
// theatre actors, livestock, enemies and enemy emitters, in that order.
namespace enemysave
{

inline constexpr int FirstList = 5;
inline constexpr int ListCount = 5;

// Per list its count and, per creature, its record and identity block.
void WriteRecords(const LevelScreen& level, GameStateDump& out);
// The state of each creature, in the order of the records (no counts).
void WriteStates(const LevelScreen& level, GameStateDump& out);

// Makes the saved creatures again. They are owned here until they join the
// level, so that a damaged save leaves none behind.
class Restore final : public LevelSaveBlock::Restore
{
public:
    explicit Restore(LevelScreen& level);
    ~Restore() override;
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

    // Reads the five lists' records; every creature made is appended to
    // `made` (the restore's list of entities that links may name).
    void ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made) override;
    // Adds them to the level, lets each read its state, and gives the
    // animals back to the buildings that keep them.
    void ReadStates(GameStateDump& in) override;

private:
    LevelScreen& level;
    std::vector<std::unique_ptr<LevelEntity>> lists[ListCount];
};

} // namespace enemysave
