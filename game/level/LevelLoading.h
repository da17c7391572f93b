#pragma once
// Making a level from its file: the file's settings, squares, points and
// sounds put on a fresh level, which is then attached to the widget manager
// and set up.
#include "framework/core/String.h"
#include "game/app/career/LevelStart.h"
#include "game/level/LevelLinks.h"

#include <functional>
#include <memory>

class LevelScreen;
struct LevelFileData;

// A fresh level named and set as the start says, not yet attached.
std::unique_ptr<LevelScreen> MakeLevelForStart(const LevelLinks& links, const LevelStart& start);

// Puts a level file's records on a freshly made level.
void ApplyLevelFile(const LevelFileData& data, LevelScreen& level);

// The entities a level file places, made from its records once the file's
// squares and roads are on the level (the entity classes live above the
// level: the application hands in what makes them).
using LevelEntityMaker = std::function<void(const LevelFileData& data, LevelScreen& level)>;

// Reads "Data/Levels/<name>.xml", fills a new level from it, makes its
// entities, attaches it to the services' widget manager and sets it up. A name that is not a plain
// file name, a missing file or one without its "Map" root gives a log line
// and null; the caller reports the level as not started.
std::unique_ptr<LevelScreen> CreateLevelFromXml(const LevelLinks& links, const LevelStart& start,
                                                const LevelEntityMaker& makeEntities = {});
