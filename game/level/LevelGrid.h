#pragma once
// The level's isometric grid: the squares, one navigation node per square,
// the geometry that converts between screen points and grid coordinates, the
// road bits, the walkable areas and the ground marks. Every level has the same
// grid of 25 x 29 squares, fitted round the 1024 x 768 logical screen; an open
// grid of another size (every square on screen) serves tools and benchmarks.
//
// The squares and nodes are made once and never move: nodes and callers keep
// pointers to squares, so the grid can be neither copied nor moved.
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/Vector2.h"
#include "game/level/LevelSquare.h"

#include <cstdint>
#include <span>

// Float grid coordinates to int without undefined behaviour: truncated toward
// zero, NaN gives 0 and values beyond +-GridCoordinateLimit give the limit.
// Points come from entities and scripts, so nothing guarantees they are near
// the grid; the limit leaves room for sums and differences of two coordinates
// in an int.
constexpr int GridCoordinateLimit = 1 << 29;
int TruncateGridCoordinate(float value);
// The same, rounded down.
int FloorGridCoordinate(float value);

class LevelGrid
{
public:
    static constexpr int LevelWidth = 25;
    static constexpr int LevelHeight = 29;
    // Largest side of an open grid; keeps the square and node arrays (and the
    // path search queue sized from them) within a few tens of megabytes.
    static constexpr int MaxSide = 512;

    // The level's grid, fitted round the screen: squares outside the screen
    // are forbidden, squares in its margins are not for construction.
    LevelGrid();
    // An open grid: every square and node on screen, walkable and buildable,
    // with the level's geometry. Sides outside 1..MaxSide are clamped (logged).
    LevelGrid(int width, int height);

    LevelGrid(const LevelGrid&) = delete;
    LevelGrid& operator=(const LevelGrid&) = delete;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetSquareCount() const { return width * height; }

    Vector2 GetSquareBox() const { return squareBox; }

    // Fractional coordinates are allowed.
    Vector2 GridToScreen(float column, float row) const;
    // The exact inverse of GridToScreen.
    Vector2 ScreenToGrid(float x, float y) const;
    // ScreenToGrid truncated toward zero (grid x -0.5 gives column 0).
    IntPoint ScreenToSquare(float x, float y) const;
    // ScreenToGrid rounded down (grid x -0.5 gives column -1).
    IntPoint ScreenToSquareFloor(float x, float y) const;
    // The navigation grid has one node per square, so these equal
    // ScreenToGrid and GridToScreen.
    Vector2 ScreenToNavPoint(float x, float y) const { return ScreenToGrid(x, y); }
    Vector2 NavToScreen(float column, float row) const { return GridToScreen(column, row); }

    bool IsInside(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < width && row < height;
    }
    // Never fails: outside the grid it gives square 0, which is forbidden.
    LevelSquare* GetSquare(int column, int row);
    const LevelSquare* GetSquare(int column, int row) const;
    // Null outside the grid: for coordinates read from level files and
    // saves, which must not fall back on square 0 and change it.
    LevelSquare* FindSquare(int column, int row);
    LevelSquare* GetSquareAt(float x, float y);
    LevelSquare* GetSquareAtPoint(const Vector2& point) { return GetSquareAt(point.x, point.y); }
    // Both coordinates clamped into the grid (never fails).
    NavNode* GetNavNode(int column, int row);

    Array<LevelSquare>& GetSquares() { return squares; }
    const Array<LevelSquare>& GetSquares() const { return squares; }
    Array<NavNode>& GetNavNodes() { return navNodes; }

    // Lays or removes the road on a square of this grid and keeps the side
    // neighbours' road bits in step. Laying a road under a building whose
    // square is still buildable takes the building off the map.
    void SetRoad(LevelSquare* square, bool lay);
    // Squares as a level file gives them: coordinates outside the grid are
    // ignored (false), never folded onto square 0. A road laid where one
    // already is changes nothing (false), so a file's repeated road counts once.
    bool SetRoadAt(int column, int row, bool lay);
    bool SetSquareForbidden(int column, int row);
    bool SetSquareNotForConstruction(int column, int row);
    bool SetSquareBonusCorn(int column, int row);
    // Chooses the two-square road pieces of straight runs (random).
    void PickRoadTiles();

    // Relabels every square's walkable area from the main building's front
    // and refills the touching areas of every building. Does nothing and
    // returns false without a main building or its anchor square; on true
    // the level goes on to compute the buildings' service spots.
    bool UpdateReachableAreas(const GridBuilding* mainBuilding,
                              std::span<GridBuilding* const> buildings);
    // Gives area to the square and to every square joined to it by sides
    // whose area is still -2 (unlabelled).
    void FloodFillArea(int column, int row, int area);

    // Whether a building's picture hides at least the fraction of the
    // rectangle (width x height) placed with its (offsetX, offsetY) point on
    // the grid point (column, row).
    bool IsRectCoveredByBuilding(float column, float row, float offsetX, float offsetY,
                                 float rectWidth, float rectHeight, float fraction) const;

    GroundTrace* AddGroundTrace(float x, float y, float direction, uint8_t kind, int variant);
    Array<GroundTrace>& GetGroundTraces() { return groundTraces; }

private:
    void SetGeometry();
    void MakeSquares(bool fitToScreen);
    void MakeNavNodes(bool fitToScreen);
    void PickRunTiles(bool alongRows, int line);
    int IndexOf(int column, int row) const { return column + row * width; }

    Vector2 axisU;
    Vector2 axisV;
    Vector2 squareBox;
    IntPoint gridOrigin;
    int width = 0;
    int height = 0;

    Array<LevelSquare> squares;
    Array<NavNode> navNodes;
    Array<GroundTrace> groundTraces;
    Array<int> fillStack;
};
