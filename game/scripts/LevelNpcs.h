#pragma once
// The scripted characters of a level file: each "Npc" record becomes a
// character on the level with its script read.
class LevelScreen;
struct LevelFileData;

// Returns the number of characters made.
int AddNpcsFromRecords(LevelScreen& level, const LevelFileData& data);
