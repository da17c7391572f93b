#pragma once
// The collectables' part of the level save: the creation records of the
// piles and chests and of the pile emitters, then their states, each list in
// the same order.
//   collectable: int32 column, int32 row of its square, int32 id of the
//                building that dropped it (-1 for none)
//   emitter:     nothing
// The identity block of the entity follows each record.
#include "game/level/LevelSaveBlock.h"

#include <memory>
#include <vector>

class Collectable;
class CollectableEmitter;
class GameStateDump;
class LevelEntity;
class LevelScreen;

namespace collectablesave
{

// The first entity list of the save that holds collectables, and the number
// of them.
inline constexpr int FirstList = 10;
inline constexpr int ListCount = 2;

void WriteRecords(const LevelScreen& level, GameStateDump& out);
void WriteStates(const LevelScreen& level, GameStateDump& out);

// Makes the saved piles, chests and emitters again. They are owned here
// until they join the level, so that a damaged save leaves none behind.
class Restore final : public LevelSaveBlock::Restore
{
public:
    explicit Restore(LevelScreen& level);
    ~Restore() override;
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

    // Reads both lists' records; every entity made is appended to `made`
    // (the restore's list of entities that links may name). A count the
    // rest of the save cannot hold is the dump's read error.
    void ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made) override;
    // Adds them to the level, which owns them from then on. They join
    // before the villagers read their states: a villager on its way to a
    // pile names it in its plan, and a link to an entity that is not on the
    // level yet would be lost.
    void Join() override;
    // Lets each read its state, in the order of the save; joins them first
    // when Join has not.
    void ReadStates(GameStateDump& in) override;

private:
    LevelScreen& level;
    std::vector<std::unique_ptr<Collectable>> collectables;
    std::vector<std::unique_ptr<CollectableEmitter>> emitters;
    std::vector<Collectable*> joinedCollectables;
    std::vector<CollectableEmitter*> joinedEmitters;
};

} // namespace collectablesave
