#pragma once
// A level's save: the markers between the sections of its dump, and making a
// level again from a save file.
#include "framework/core/String.h"
#include "game/level/LevelLinks.h"

#include <functional>
#include <memory>

class LevelScreen;
struct LevelStart;

namespace levelsave
{

// The markers that close the level's own sections, the squares and points,
// the creation records and the entity states.
constexpr int kStateMarker = 72365;
constexpr int kSquaresMarker = 87983;
constexpr int kRecordsMarker = 14820;
constexpr int kStatesMarker = 62935;

// The entity lists of the dump, in their order: buildings, spare buildings,
// then the creatures, collectables, emitters and decor (LevelSave.cpp names
// each).
constexpr int kListCount = 17;

} // namespace levelsave

// Makes the level of a save file: a fresh level named as the start says,
// filled from the file's dump, attached to the services' widget manager and
// set up. Null, with a log line saying why, when the file is not a save, is
// of another layout, or is damaged; nothing of that level is left behind.
// `finish` runs on the restored level before it is attached (the widgets a
// played level shows over itself).
std::unique_ptr<LevelScreen>
CreateLevelFromDump(const LevelLinks& links, const LevelStart& start, const String& path,
                    const std::function<void(LevelScreen&)>& finish = {});
