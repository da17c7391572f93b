#pragma once
// The levels list: the career's levels in playing order, each with its
// world-map position, its music and the game features it allows.
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"

// One level of the list. Copied whole (lists included) when a developer start
// replaces career level 0.
struct LevelDescription
{
    String name; // its file is "Data/Levels/" + name + ".xml", its save name + ".sav"
    Array<WString> unlock{32};
    bool roadAvailable = true;
    bool fireAvailable = true;
    bool hungerAvailable = true;
    bool wishesAvailable = true;
    bool foodBoostAvailable = true;
    IntPoint mapPos;
    String nameMusic;
};

class LevelsDescription
{
public:
    // Appends one record per "Level" element (any depth, name ignoring case)
    // in file order and sets levelsLoaded. A missing or damaged file is
    // logged by the XML reader and leaves what was read.
    void Load(const String& path);
    // The main-menu level's record: every feature allowed, named "menu".
    void NameMenuLevel() { menuLevel.name = "menu"; }

    // Index i is career level i everywhere: profiles, saves, the world map.
    Array<LevelDescription> careerLevels{32};
    // Nothing fills it; kept for the users that look at it.
    Array<LevelDescription> sandboxLevels{32};
    LevelDescription menuLevel;
    // The profile reader rebuilds its record indexes only once this is set.
    bool levelsLoaded = false;
};

// The process-wide lists, read once at start-up (before the profiles, whose
// progress is clamped to the career list) and kept for the whole run.
LevelsDescription& GetLevelsDescription();

// A level name becomes part of the save paths that are written and deleted
// below the profile's folder: it must stay one file name there. Empty names
// are allowed (their save is ".sav"); "." and "..", separators, ':' and
// control characters are not.
bool IsSafeLevelName(const String& name);
