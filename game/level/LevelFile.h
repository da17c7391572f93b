#pragma once
// The level file ("Data/Levels/<name>.xml", root element "Map") read into
// plain records. The file is read once, from start to end: the root's
// attributes become the level's settings, every other start element is
// dispatched by its name wherever it stands. What the grid needs (squares,
// roads) is applied to a LevelGrid by ApplyLevelGrid; the records of the
// entities (buildings, piles, decor, characters, goals) are kept for the
// level, which makes its entities from them in file order.
//
// Refusals follow one rule: an element that lacks a required attribute or
// holds a value that is not accepted makes no record and is not reported;
// an unknown element is skipped with everything inside it. What would
// silently lose a whole part of a level (a square list whose count does not
// match its numbers, a picture name that leaves the data folder) is logged.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRange.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "framework/text/XmlReader.h"

#include <vector>

class LevelGrid;

// One element as it stood in the file, for the classes that read their own
// attributes later (a building's placement, an enemy spawner, a goal).
// Attributes keep their order and spelling; children are kept only where the
// element's handler reads its own children (goals).
struct LevelElement
{
    // The value of the first attribute of that name, matched ignoring case
    // or exactly; null when absent.
    const WString* FindAttribute(const char16_t* attributeName) const;
    const WString* FindAttributeExact(const char16_t* attributeName) const;

    WString name;
    std::vector<XmlAttribute> attributes;
    std::vector<LevelElement> children;
};

// The settings of the root element. Every field holds the level's default
// until an attribute sets it; attributes apply in file order.
struct LevelSettings
{
    static constexpr int StockSlots = 7; // resource ids 0..6 (4 names nothing)

    bool rootFound = false; // false: the settings below are all defaults
    // The file holds an element at all (a root of another name is read on,
    // without its settings).
    bool anyElement = false;
    String backgroundImage; // a resource name; empty: no background
    int decorSetting = 1;   // Fall 0, Forest 1, Snow 2, Spring 3, Tropic 4
    int roadsSetting = 1;
    // How often each ambient loop was asked for (an attribute given twice
    // raises its loop twice).
    int soundSea = 0;
    int soundRiver = 0;
    int soundWaterfall = 0;
    bool seagullSound = false;
    bool forestSound = false;
    bool birdSound = false;
    Color ambientColor{255, 255, 255, 255};
    bool ambientColorSet = false;
    float waterAlpha = 1.0f;
    bool nightMode = false;
    float expertTime = 300.0f; // the balance's default expert time at read time
    bool doChangeDayTime = true;
    int rainProbability = 0;
    int initialResources[StockSlots] = {};
};

struct LevelBuildingRecord
{
    int type = -1;        // 0..67
    IntPoint square;      // inside the grid
    LevelElement element; // the building reads the rest itself
};

// CollectableResources: one pile of a basic resource.
struct LevelCollectableRecord
{
    int resource = 0; // Food 0, Gold 1, Wood 2
    int amount = 0;   // 0 or more (0 gives a pile with empty contents)
    IntPoint position;
    String id; // the entity's name; empty: none
    bool needActivate = false;
};

// ItemsChest: a chest with resources, a quest item or both.
struct LevelChestRecord
{
    IntPoint position;
    AmountList contents;
    int questItem = -1; // an item code; -1 none
    String id;
    bool needActivate = false;
};

// CollectableResourcesEmitter: a spawner of piles.
struct LevelPileEmitterRecord
{
    int resource = 0;
    IntRange amount;
    bool periodGiven = false;
    IntRange period;
    bool delayGiven = false;
    int delay = 0;
    IntPoint position;
    String id;
    bool needActivate = false;
};

// SeaWave (kind 0) and CoastWave (kind 1).
struct LevelWaveRecord
{
    int kind = 0;
    float rotation = 0.0f;
    bool positionGiven = false;
    IntPoint position;
};

// Decor: the prop name (exact attribute case) and every attribute; what the
// prop makes (still, moving or flying decor, a swarm) is decided from the
// props library when the level makes its entities.
struct LevelDecorRecord
{
    String propName;
    LevelElement element;
};

// Npc: a scripted character.
struct LevelNpcRecord
{
    int characterClass = 0; // 0..14
    String classText;       // the class as written
    String id;              // "Unknown" when the file gives none
    IntPoint position;
    WString script; // the last "script" child's text; empty without one
};

// A named point: way points and the villagers' start records.
struct LevelNamedPoint
{
    String name;
    IntPoint point;
};

struct LevelFileData
{
    LevelSettings settings;

    // Square lists, with the squares outside the grid already left out.
    std::vector<IntPoint> roads;
    std::vector<IntPoint> forbiddenSquares;
    std::vector<IntPoint> notForConstructionSquares;
    std::vector<IntPoint> bonusCornSquares;

    std::vector<LevelNamedPoint> wayPoints;
    std::vector<LevelNamedPoint> humanRecords;
    std::vector<IntPoint> arrivalPoints; // StoviksEmitter positions

    std::vector<LevelBuildingRecord> buildings;
    std::vector<LevelCollectableRecord> collectables;
    std::vector<LevelChestRecord> chests;
    std::vector<LevelPileEmitterRecord> pileEmitters;
    std::vector<LevelWaveRecord> waves;
    std::vector<LevelDecorRecord> decor;
    std::vector<LevelNpcRecord> npcs;
    std::vector<LevelElement> enemyEmitters;
    // Every start element inside Goals, in file order (a goal's own children
    // kept with it); the goal factory decides which are goals.
    std::vector<LevelElement> goals;
};

// Reads the level file at path. A missing or empty file gives the defaults
// (the XML reader logs a missing file); a root not spelt exactly "Map" is
// logged, its attributes are not applied and the elements after it are still
// read; malformed XML keeps what was read before the fault.
LevelFileData ReadLevelFile(const String& path);
// The same from a reader already made (bytes in memory); path names the file
// in log lines.
LevelFileData ReadLevelFile(XmlReader& reader, const String& path);

// "Data/Levels/" + name + ".xml", or an empty path (logged) when the name
// could leave that folder: a separator, a drive, "." or "..".
String MakeLevelFilePath(const String& levelName);

// Whether a resource or file name read from a level or save file stays
// inside the data folder: relative, '/' separators only, no drive, no ".."
// part and no control characters.
bool IsSafeDataName(const String& name);

// Puts the file's grid part on a fresh grid: roads on the listed squares
// (squares that already carry one are left alone), forbidden and
// not-for-construction marks (both make the square unbuildable) and bonus
// corn. Returns how many roads were laid.
int ApplyLevelGrid(const LevelFileData& data, LevelGrid& grid);
