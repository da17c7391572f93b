#pragma once
// The piles, chests and pile emitters a level file places, made from its
// records once the file's squares and buildings are on the level.
class LevelScreen;
struct LevelFileData;

// Every "CollectableResources", "ItemsChest" and "CollectableResourcesEmitter"
// record of the file, in that order; returns how many entities were added.
int AddCollectablesFromRecords(LevelScreen& level, const LevelFileData& data);
