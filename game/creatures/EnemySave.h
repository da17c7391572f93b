#pragma once
// The creation records of the raiders, their emitters and the buildings'
// creatures in a level save: what must be known to make one again before its
// own save block is read. A record follows the creature's kind tag in the
// level's list of creatures; the entity's identity block follows the record.
#include <cstdint>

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
