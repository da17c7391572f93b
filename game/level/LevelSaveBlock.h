#pragma once
// A level part's block of the level save: the creation records of its
// entity lists and, once every part has written its records, their states.
// A restore of the block makes the entities from their records and keeps
// them until it reads their states, when they join the level; the entities
// of a restore that stops on the way go with it, so that a damaged save
// leaves none behind. The level reaches the blocks of its parts through
// SaveBlockOf (LevelParts.h) and writes and reads them in the order of its
// lists.
#include "game/level/LevelParts.h"

#include <memory>
#include <vector>

class GameStateDump;
class LevelEntity;

class LevelSaveBlock
{
public:
    class Restore
    {
    public:
        virtual ~Restore() = default;
        // Every entity made is appended to `made` (the restore's list of
        // entities that links may name). A count the rest of the save cannot
        // hold is the dump's read error.
        virtual void ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made) = 0;
        // Adds them to the level ahead of the states, for a block whose
        // entities other blocks' states name; a block that has no such
        // entities joins them in ReadStates.
        virtual void Join() {}
        // Adds them to the level and lets each read its state.
        virtual void ReadStates(GameStateDump& in) = 0;
    };

    // Per list its count and, per entity, its record and identity block.
    virtual void WriteRecords(GameStateDump& out) const = 0;
    // The state of each entity, in the order of the records (no counts).
    virtual void WriteStates(GameStateDump& out) const = 0;
    virtual std::unique_ptr<Restore> StartRestore() = 0;

protected:
    ~LevelSaveBlock() = default;
};

// The blocks of the parts that keep entities in the level's save, made
// beside the parts' classes.
extern template struct LevelPartFace<LevelBuildings, LevelSaveBlock>;
extern template struct LevelPartFace<LevelCollectables, LevelSaveBlock>;
extern template struct LevelPartFace<LevelCreatures, LevelSaveBlock>;
extern template struct LevelPartFace<LevelDecor, LevelSaveBlock>;
extern template struct LevelPartFace<LevelEnemies, LevelSaveBlock>;
extern template struct LevelPartFace<LevelNpcs, LevelSaveBlock>;
