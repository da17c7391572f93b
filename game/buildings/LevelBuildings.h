#pragma once
// The buildings a level file places: made, added to the level and put on its
// grid from the file's building records; and the level's part that keeps the
// buildings' block of the level save (LevelBuildings).
#include "game/level/BuildingPartLinks.h"
#include "game/level/LevelSaveBlock.h"

#include <memory>

class LevelScreen;
struct LevelBuildingRecord;
struct LevelFileData;

// What the level's core asks of its buildings (BuildingsLink), and the first
// list of the level save: per building of the level's building list (in its
// order) the building's type and identity block, and then each one's state.
// The level owns this part.
class LevelBuildings final : public BuildingsLink, public LevelSaveBlock
{
public:
    explicit LevelBuildings(LevelScreen& level) : level(level) {}
    LevelBuildings(const LevelBuildings&) = delete;
    LevelBuildings& operator=(const LevelBuildings&) = delete;

    // BuildingsLink.
    const String& GetName(const Building& building) const override;
    int GetType(const Building& building) const override;
    void ComputeServiceSpots() override;

    void WriteRecords(GameStateDump& out) const override;
    void WriteStates(GameStateDump& out) const override;
    // A type that names no building is the dump's read error.
    std::unique_ptr<Restore> StartRestore() override;

private:
    LevelScreen& level;
};

// Makes the building of one record, adds it to the level, reads the rest of
// its element and puts it on the grid at the record's square. A record whose
// type is not a building type, or whose footprint does not fit inside the
// grid at its square, makes nothing (logged) and returns false.
bool AddBuildingFromRecord(LevelScreen& level, const LevelBuildingRecord& record);

// Every building record of the file, in file order; run after the file's
// squares and roads are applied to the level's grid. Returns how many
// buildings now stand on the level.
int AddBuildingsFromRecords(LevelScreen& level, const LevelFileData& data);

// The buildings' part of a fresh level's start, once every building stands:
// happiness levels shown at once, decor without a neighbour hidden, and the
// links of the whole level.
void PrepareBuildingsAtStart(LevelScreen& level);
