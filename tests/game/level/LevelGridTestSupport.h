#pragma once
// Small grids drawn as text, and a building double that records what the grid
// asks of it.
//
// Map characters: '.' free, '#' forbidden, 'R' road, 'A'..'H' squares of the
// non-walkable buildings A..H, 'w' a walkable building. Row 0 is the first
// string; square 0 (the top-left character) must be '#', as in every grid.
#include "game/app/common/Balance.h"
#include "game/level/LevelGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeBuilding : public GridBuilding
{
public:
    explicit FakeBuilding(bool walkable = false) : walkable(walkable) {}
    virtual ~FakeBuilding() = default;

    bool IsWalkable() const override { return walkable; }
    bool GetFootprint(IntPoint& at, IntPoint& extent) const override
    {
        if (!hasAnchor)
            return false;
        at = anchor;
        extent = size;
        return true;
    }
    Array<int>& GetTouchingAreas() override { return touchingAreas; }
    Rect GetScreenInterfaceRect() const override { return screenRect; }
    void RemoveFromMap() override { ++removeFromMapCalls; }

    bool walkable = false;
    bool hasAnchor = false;
    IntPoint anchor;
    IntPoint size;
    Array<int> touchingAreas;
    Rect screenRect;
    int removeFromMapCalls = 0;
};

// Sets the balance value the path search reads and puts the old one back.
class RoadPriorityGuard
{
public:
    explicit RoadPriorityGuard(float value) : old(Balance::MoveToRoadPriority)
    {
        Balance::MoveToRoadPriority = value;
    }
    ~RoadPriorityGuard() { Balance::MoveToRoadPriority = old; }

private:
    float old;
};

struct MapGrid
{
    explicit MapGrid(const std::vector<std::string>& rows)
        : grid(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()))
    {
        for (int row = 0; row < grid.GetHeight(); ++row)
        {
            for (int column = 0; column < grid.GetWidth(); ++column)
            {
                char c = rows[row][column];
                LevelSquare* square = grid.GetSquare(column, row);
                square->forbidden = c == '#';
                if (c == 'R')
                    grid.SetRoad(square, true);
                if (c >= 'A' && c <= 'H')
                    Place(BuildingOf(c), column, row);
                if (c == 'w')
                {
                    if (!walkable)
                        walkable = std::make_unique<FakeBuilding>(true);
                    Place(*walkable, column, row);
                }
            }
        }
        EXPECT_TRUE(grid.GetSquare(0, 0)->forbidden) << "square 0 is always forbidden";
    }

    FakeBuilding& BuildingOf(char name)
    {
        auto& slot = buildings[name];
        if (!slot)
            slot = std::make_unique<FakeBuilding>(false);
        return *slot;
    }

    // The building's footprint grows to take in every square given to it.
    void Place(FakeBuilding& building, int column, int row)
    {
        grid.GetSquare(column, row)->building = &building;
        grid.GetSquare(column, row)->buildable = false;
        if (!building.hasAnchor)
        {
            building.hasAnchor = true;
            building.anchor = IntPoint(column, row);
            building.size = IntPoint(1, 1);
            return;
        }
        int right = std::max(building.anchor.x + building.size.x, column + 1);
        int bottom = std::max(building.anchor.y + building.size.y, row + 1);
        building.anchor =
            IntPoint(std::min(building.anchor.x, column), std::min(building.anchor.y, row));
        building.size = IntPoint(right - building.anchor.x, bottom - building.anchor.y);
    }

    LevelGrid grid;
    std::map<char, std::unique_ptr<FakeBuilding>> buildings;
    std::unique_ptr<FakeBuilding> walkable;
};

// The screen point of a fractional grid position.
inline Vector2 ScreenAt(const LevelGrid& grid, float column, float row)
{
    return grid.GridToScreen(column, row);
}

// The screen point of a square's centre.
inline Vector2 CentreOf(const LevelGrid& grid, int column, int row)
{
    return grid.GridToScreen(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f);
}
