#pragma once
// The level file's enemy emitters made into entities of the level.
class LevelScreen;
struct LevelFileData;

// One EnemyEmitter per "EnemyEmitter" element, in file order; returns how
// many joined the level.
int AddEnemyEmittersFromRecords(LevelScreen& level, const LevelFileData& data);
