#pragma once
// The buildings a level file places: made, added to the level and put on its
// grid from the file's building records.
class LevelScreen;
struct LevelBuildingRecord;
struct LevelFileData;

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
