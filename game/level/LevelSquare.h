#pragma once
// The records of the level's isometric grid: one LevelSquare per cell, one
// NavNode per cell for the path search, the search queue entry and the ground
// mark left by walkers.
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/Rect.h"

#include <cstdint>

class LevelEntity;

// What the grid and the path search ask of a building that stands on squares.
// The building entity implements it; a square keeps its building through this
// interface, and code that needs the whole building casts down to it.
class GridBuilding
{
public:
    // Walkers may cross the building's squares.
    virtual bool IsWalkable() const = 0;
    // The anchor square (column, row) and the footprint size in squares;
    // false while the building has no anchor square.
    virtual bool GetFootprint(IntPoint& anchor, IntPoint& size) const = 0;
    // The walkable areas next to the footprint, refilled by the grid.
    virtual Array<int>& GetTouchingAreas() = 0;
    // The building's interface rectangle moved by its widget position.
    virtual Rect GetScreenInterfaceRect() const = 0;
    // Takes the building off the grid (a road was laid under it).
    virtual void RemoveFromMap() = 0;

    // What the level's economy asks of it; the defaults are those of a
    // building that produces nothing and pleases nobody.
    // A BuildingType code; -1 for none.
    virtual int GetBuildingType() const { return -1; }
    // An ItemType code; -1 for a building that produces nothing.
    virtual int GetProducedResource() const { return -1; }
    // The amount of one pay day.
    virtual int GetProductionAmount() const { return 0; }
    // Produces once into the level's stock; a deposit is drawn down.
    virtual void TickProduction(float /*factor*/) {}
    // What the building adds to the village's happiness.
    virtual int GetHappinessLevel() const { return 0; }

protected:
    ~GridBuilding() = default;
};

// Road bits of a square: each square knows which of its four side neighbours
// carries a road, so that the road picture can be chosen from one word.
enum RoadBits : int
{
    RoadHere = 1,
    RoadNextColumn = 2,
    RoadPreviousRow = 4,
    RoadPreviousColumn = 8,
    RoadNextRow = 16,
    RoadAllBits = 31,
};

// One cell of the grid. Adding a saved field here means adding it to the save
// dump too (bonusCorn, buildable, roadTile, forbidden, notForConstruction and
// roadBits are saved; the rest is rebuilt).
struct LevelSquare
{
    bool HasRoad() const { return (roadBits & RoadHere) != 0; }

    float x = 0.0f; // top-left corner of the square's bounding box on screen
    float y = 0.0f;
    int column = 0;
    int row = 0;
    bool buildable = true;
    bool forbidden = false;
    bool notForConstruction = false;
    bool onScreen = true;
    bool margin = false;
    bool placementMark = false;
    bool rangeMark = false;
    bool rangeTargetMark = false;
    int roadBits = 0;
    int roadTile = -1; // -1 plain road tile; 0..7 half of a two-square road piece
    GridBuilding* building = nullptr;
    int bonusCorn = 0;
    LevelEntity* occupant = nullptr;
    // -1 blocked, 0 the area at the main building's front, 1, 2, ... cut off.
    int area = 0;
};

// The application layer calls the grid's cells plain squares.
using Square = LevelSquare;

struct NavNode
{
    LevelSquare* square = nullptr;
    float x = 0.0f; // screen point of the square's grid corner
    float y = 0.0f;
    int column = 0;
    int row = 0;
    bool visited = false;
    float cost = 0.0f;
    int queueIndex = -1;
    bool onScreen = true;
    float weight = 1.0f;
};

struct SearchQueueEntry
{
    int parent = -1;
    NavNode* node = nullptr;
    int depth = 0;
};

// A footprint left on the ground by a walker.
struct GroundTrace
{
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f; // degrees; the picture is drawn turned by direction - 90
    float alpha = 255.0f;
    uint8_t kind = 0; // set: the right-hand print of the picture, clear: the left-hand one
    float age = 0.0f;
    int variant = 0; // 0 human, 1 enemy, 2 dino, 3 pig, 4 chicken
};
