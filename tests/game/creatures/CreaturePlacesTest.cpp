// Where creatures may stand, walk to and be put down, on a level with placed
// buildings.
#include "CreatureFixture.h"

#include "game/app/common/BuildingType.h"
#include "game/creatures/LevelCreatures.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

namespace
{
// Puts test creatures on a level that can also hold buildings. It derives from the buildings'
// fixture and not from CreatureLevelFixture, so it needs an Add of its own.
struct CreaturePlaces : PlacedBuildingsFixture
{
    TestCreature* Add(float x, float y)
    {
        auto* creature = new TestCreature();
        level.AddEntity(creature);
        creature->SetMapPosition(x, y);
        return creature;
    }
    // Takes a screen point back to grid units, so that a path's goal can be checked in squares.
    Vector2 Grid(const Vector2& point) const
    {
        return level.GetGrid().ScreenToGrid(point.x, point.y);
    }
};
} // namespace

// With radius 1 round (12, 14) the columns run from 11 to 13, and each goes from row 15 up to row
// 13. The forbidden middle drops out, which leaves eight. Comparing whole vectors pins the order
// as well as the set.
TEST_F(CreaturePlaces, FreeSquaresAroundASquareGoColumnByColumnFromTheBottom)
{
    TestCreature* creature = Add(500.0f, 400.0f);
    LevelGrid& grid = level.GetGrid();
    grid.GetSquare(12, 14)->forbidden = true;
    std::vector<LevelSquare*> squares;
    creature->CollectFreeSquaresAround(squares, *grid.GetSquare(12, 14), 1);
    const std::vector<LevelSquare*> expected = {grid.GetSquare(11, 15), grid.GetSquare(11, 14),
                                                grid.GetSquare(11, 13), grid.GetSquare(12, 15),
                                                grid.GetSquare(12, 13), grid.GetSquare(13, 15),
                                                grid.GetSquare(13, 14), grid.GetSquare(13, 13)};
    EXPECT_EQ(squares, expected);
}

TEST_F(CreaturePlaces, FreeSquaresAroundABuildingSurroundItsFootprint)
{
    Building* house = Place(BuildingType::House, 10, 10);
    TestCreature* creature = Add(500.0f, 400.0f);
    std::vector<LevelSquare*> squares;
    // The anchor square stands for the whole building: the footprint takes columns and rows 10 and
    // 11, so the ring spans 9 to 12, 16 squares less the 4 built on.
    creature->CollectFreeSquaresAround(squares, *house->GetAnchorSquare(), 1);
    // The 4 x 4 ring round the 2 x 2 footprint, whose own squares are taken.
    EXPECT_EQ(squares.size(), 12u);
    for (const LevelSquare* square : squares)
        EXPECT_EQ(square->building, nullptr);
}

TEST_F(CreaturePlaces, PathToABuildingEndsInFrontOfIt)
{
    Building* house = Place(BuildingType::House, 10, 10);
    const Vector2 start = level.GetGrid().GridToScreen(16.5f, 16.5f);
    TestCreature* creature = Add(start.x, start.y);
    Array<Vector2> path;
    ASSERT_TRUE(creature->FindPathToBuilding(path, *house, false));
    ASSERT_FALSE(path.IsEmpty());
    // The last point walked is the middle of the footprint's front edge.
    EXPECT_EQ(path[0], level.GetGrid().GridToScreen(11.0f, 11.8f));

    // With the flag set the goal is held to a strip in the row below the footprint, not to one
    // point, hence the ranges. The 1e-3 allows for rounding on the way to the screen and back.
    Array<Vector2> inside;
    ASSERT_TRUE(creature->FindPathToBuilding(inside, *house, true));
    const Vector2 goal = Grid(inside[0]);
    EXPECT_GE(goal.x, 10.1f - 1e-3f);
    EXPECT_LT(goal.x, 11.9f + 1e-3f);
    EXPECT_GE(goal.y, 12.3f - 1e-3f);
    EXPECT_LT(goal.y, 12.7f + 1e-3f);
}

TEST_F(CreaturePlaces, DropOnAForbiddenSquareFliesBackToTheNearestFreePoint)
{
    const Vector2 at = level.GetGrid().GridToScreen(12.5f, 14.5f);
    TestCreature* creature = Add(at.x, at.y);
    EXPECT_TRUE(creature->CanDropHere());
    // The creature stands in the middle of this square, so forbidding it changes the answer
    // without any move.
    level.GetGrid().GetSquare(12, 14)->forbidden = true;
    EXPECT_FALSE(creature->CanDropHere());
    EXPECT_EQ(creature->GetReturnPosition(), creature->FindNearestFreePoint(at.x, at.y));
    // The comparison above would also hold if both calls gave one fixed point, so this rules out
    // (512, 384).
    EXPECT_NE(creature->GetReturnPosition(), Vector2(512.0f, 384.0f));
}

TEST_F(CreaturePlaces, DropBuildingIsTheShownBuildingUnderThePoint)
{
    Building* house = Place(BuildingType::House, 10, 10);
    TestCreature* creature = Add(500.0f, 400.0f);
    const Vector2 onIt = level.GetGrid().GridToScreen(11.0f, 11.0f);
    EXPECT_EQ(creature->FindDropBuilding(onIt.x, onIt.y), house);
    const Vector2 away = level.GetGrid().GridToScreen(20.0f, 20.0f);
    EXPECT_EQ(creature->FindDropBuilding(away.x, away.y), nullptr);
    // The level may allow drops on one type only.
    level.GetCreatures().SetCreatureDropFilter(String("Hut"));
    EXPECT_EQ(creature->FindDropBuilding(onIt.x, onIt.y), nullptr);
    level.GetCreatures().SetCreatureDropFilter(String("House"));
    EXPECT_EQ(creature->FindDropBuilding(onIt.x, onIt.y), house);
}
