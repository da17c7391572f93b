#pragma once
// A level's save: the markers between the sections of its dump, and making a
// level again from a save file.
#include "framework/core/String.h"

#include <memory>

class AwardHost;
class GameServices;
class LevelScreen;
struct LevelStart;
class TrophyHost;

namespace levelsave
{

// The markers that close the level's own sections, the squares and points,
// the creation records and the entity states.
constexpr int kStateMarker = 72365;
constexpr int kSquaresMarker = 87983;
constexpr int kRecordsMarker = 14820;
constexpr int kStatesMarker = 62935;

// The 17 entity lists of the dump, by their place in it (1 buildings, 2 spare
// buildings).
constexpr int kListCount = 17;
constexpr int kFirstCreatureList = 3; // villagers
constexpr int kLastCreatureList = 9;  // enemy emitters
constexpr int kFirstCollectableList = 10;
constexpr int kLastCollectableList = 11;
constexpr int kFirstDecorList = 12;
constexpr int kLastDecorList = 17; // waves

} // namespace levelsave

// Makes the level of a save file: a fresh level named as the start says,
// filled from the file's dump, attached to the services' widget manager and
// set up. Null, with a log line saying why, when the file is not a save, is
// of another layout, or is damaged; nothing of that level is left behind.
std::unique_ptr<LevelScreen> CreateLevelFromDump(GameServices& services, AwardHost* awards,
                                                 TrophyHost* trophies, const LevelStart& start,
                                                 const String& path);
