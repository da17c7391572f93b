#include "game/level/LevelProperties.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/game/support/BuildingOverlayView.h"

#include <cmath>
#include <string>

namespace
{

using BuildingPlacementTest = PlacedBuildingsFixture;

// Every type as placed on two bonus squares: the kinds that take a bonus get
// it once, however many bonus squares lie under them.
TEST_F(BuildingPlacementTest, ABonusSquareGivesItsBonusOnceAndOnlyToTheKindsThatTakeIt)
{
    level.GetGrid().SetSquareBonusCorn(10, 10);
    level.GetGrid().SetSquareBonusCorn(10, 11);
    for (int type = 0; type < BuildingKindCount; ++type)
    {
        SCOPED_TRACE(BuildingTypeName(type));
        Building* building = Make(type);
        ASSERT_TRUE(building->PlaceAt(10, 10));
        const int rules = building->GetBuildingType();
        const bool takes =
            (rules >= BuildingType::Hut && rules <= BuildingType::SavageHut) ||
            rules == BuildingType::PigFarm || rules == BuildingType::WheatFieldBase ||
            (rules >= BuildingType::Theatre && rules <= BuildingType::CocktailLounge);
        EXPECT_FLOAT_EQ(building->GetProductionBonus(), takes ? Balance::BonusCorn : 0.0f);
        level.RemoveEntity(building, true);
    }
}

TEST_F(BuildingPlacementTest, PlacingOverAPileRemovesThePile)
{
    auto* pile = new LevelEntity(EntityCollectable);
    level.AddEntity(pile);
    level.GetGrid().GetSquare(11, 11)->occupant = pile;
    Building* house = Place(BuildingType::House, 10, 10);
    EXPECT_FALSE(OnLevel(pile));
    EXPECT_EQ(level.GetGrid().GetSquare(11, 11)->occupant, nullptr);
    EXPECT_EQ(level.GetGrid().GetSquare(11, 11)->building, house);
}

TEST_F(BuildingPlacementTest, RemovalGivesTheSquaresBackExceptThoseNotForConstruction)
{
    level.GetGrid().SetSquareNotForConstruction(10, 10);
    level.GetGrid().SetSquareForbidden(11, 11);
    ASSERT_FALSE(level.GetGrid().GetSquare(10, 10)->buildable);
    ASSERT_FALSE(level.GetGrid().GetSquare(11, 11)->buildable);
    services.AddImage("Images/Constructions/IconCannotConstruct", 40, 40);
    BuildingOverlayView overlay;
    Building* house = Make(BuildingType::House);
    ASSERT_TRUE(house->PlaceAt(10, 10));
    EXPECT_TRUE(overlay.ShowsCannotConstruct(*house));
    house->FinishPlacement();
    // Taken, the forbidden mark goes with the building on it.
    EXPECT_FALSE(level.GetGrid().GetSquare(11, 11)->forbidden);

    house->RemoveFromMap(true);
    EXPECT_FALSE(level.GetGrid().GetSquare(10, 10)->buildable);
    EXPECT_TRUE(level.GetGrid().GetSquare(11, 11)->buildable);
    EXPECT_TRUE(level.GetGrid().GetSquare(10, 11)->buildable);
    EXPECT_TRUE(level.GetGrid().GetSquare(11, 10)->buildable);
    EXPECT_EQ(level.GetGrid().GetSquare(10, 10)->building, nullptr);
}

TEST_F(BuildingPlacementTest, OutsideTheConstructionAreaAPlacementIsBlocked)
{
    level.GetProperties().SetConstructionArea(IntRect(5, 5, 6, 6)); // columns and rows 5 to 10
    services.AddImage("Images/Constructions/IconCannotConstruct", 40, 40);
    BuildingOverlayView overlay;
    Building* house = Make(BuildingType::House);
    ASSERT_TRUE(house->PlaceAt(8, 8));
    EXPECT_FALSE(overlay.ShowsCannotConstruct(*house));
    ASSERT_TRUE(house->PlaceAt(9, 9)); // its last column and row are 10
    EXPECT_FALSE(overlay.ShowsCannotConstruct(*house));
    ASSERT_TRUE(house->PlaceAt(10, 9));
    EXPECT_TRUE(overlay.ShowsCannotConstruct(*house));
    level.GetProperties().SetConstructionArea(IntRect(5, 5, 0, 6)); // width 0: the whole grid
    ASSERT_TRUE(house->PlaceAt(10, 9));
    EXPECT_FALSE(overlay.ShowsCannotConstruct(*house));
}

TEST_F(BuildingPlacementTest, NothingIsDemolishedWhileTheLevelForbidsIt)
{
    Building* house = Place(BuildingType::House, 10, 10);
    EXPECT_TRUE(house->IsDemolishable());
    level.GetProperties().SetCanDemolishBuildings(false);
    EXPECT_FALSE(house->IsDemolishable());
}

// While a decor building is being placed, the homes it would make happier
// are shown; the display goes once it stands.
TEST_F(BuildingPlacementTest, TheRangeDisplayFollowsADecorBuildingWhileItIsPlaced)
{
    for (int i = 1; i <= 9; ++i)
        services.AddImage("Images/Grid/DecorRadius" + std::to_string(i), 40, 20);
    BuildingOverlayView overlay;
    Building* house = Place(BuildingType::House, 10, 10);
    Building* statue = Make(BuildingType::Statue); // 1 x 1, range 2
    ASSERT_TRUE(statue->PlaceAt(13, 10));
    EXPECT_TRUE(overlay.ShowsRange(*statue));
    EXPECT_TRUE(house->highlighted);
    EXPECT_TRUE(level.GetGrid().GetSquare(11, 10)->rangeMark);
    EXPECT_TRUE(level.GetGrid().GetSquare(11, 10)->rangeTargetMark);
    EXPECT_TRUE(level.GetGrid().GetSquare(15, 12)->rangeMark);
    EXPECT_FALSE(level.GetGrid().GetSquare(15, 12)->rangeTargetMark);
    EXPECT_FALSE(level.GetGrid().GetSquare(13, 10)->rangeMark); // its own square
    EXPECT_FALSE(level.GetGrid().GetSquare(16, 10)->rangeMark);

    // Moved away, the old marks go.
    ASSERT_TRUE(statue->PlaceAt(20, 20));
    EXPECT_FALSE(house->highlighted);
    EXPECT_FALSE(level.GetGrid().GetSquare(11, 10)->rangeMark);
    EXPECT_TRUE(level.GetGrid().GetSquare(18, 18)->rangeMark);

    statue->FinishPlacement();
    EXPECT_FALSE(overlay.ShowsRange(*statue));
    for (const LevelSquare& square : level.GetGrid().GetSquares())
    {
        ASSERT_FALSE(square.rangeMark);
        ASSERT_FALSE(square.rangeTargetMark);
    }
}

// A standing building moved by the level (the menu village swaps its beds
// and bushes) leaves no square naming it where it stood, and later gives
// back the squares it moved to: a range scan after it is gone finds nothing
// of it. Moved onto a neighbour's squares, it does not push the neighbour
// off the level, and the neighbour's own move then leaves them alone.
TEST_F(BuildingPlacementTest, AMovedBuildingTakesItsNewSquaresAndLeavesNoneBehind)
{
    for (int i = 1; i <= 9; ++i)
        services.AddImage("Images/Grid/DecorRadius" + std::to_string(i), 40, 20);
    BuildingOverlayView overlay;
    Building* house = Place(BuildingType::House, 10, 10);
    Building* bed = Place(BuildingType::Flowerbed, 14, 14);
    Building* other = Place(BuildingType::Flowerbed, 12, 10); // in range of the house
    ASSERT_EQ(house->GetHappinessPoints(), 1);

    ASSERT_TRUE(bed->MoveOnGrid(12, 10));
    EXPECT_EQ(level.GetGrid().GetSquare(14, 14)->building, nullptr);
    EXPECT_TRUE(level.GetGrid().GetSquare(14, 14)->buildable);
    EXPECT_EQ(level.GetGrid().GetSquare(12, 10)->building, bed);
    EXPECT_FALSE(level.GetGrid().GetSquare(12, 10)->buildable);
    EXPECT_TRUE(OnLevel(other));
    // The links follow, and no range is left on show.
    EXPECT_EQ(house->GetHappinessPoints(), 2);
    EXPECT_FALSE(overlay.ShowsRange(*bed));
    for (const LevelSquare& square : level.GetGrid().GetSquares())
    {
        ASSERT_FALSE(square.rangeMark);
        ASSERT_FALSE(square.placementMark);
    }

    // The neighbour steps aside one row: the squares it stood on stay the
    // bed's.
    ASSERT_TRUE(other->MoveOnGrid(12, 9));
    EXPECT_EQ(level.GetGrid().GetSquare(12, 10)->building, bed);
    EXPECT_EQ(level.GetGrid().GetSquare(12, 9)->building, other);

    bed->RemoveFromMap(true);
    other->RemoveFromMap(true);
    for (const LevelSquare& square : level.GetGrid().GetSquares())
        ASSERT_TRUE(square.building == nullptr || square.building == house);
    EXPECT_EQ(house->GetHappinessPoints(), 0);

    // A place outside the grid is refused, and the building stays.
    Building* statue = Place(BuildingType::Statue, 5, 5);
    EXPECT_FALSE(statue->MoveOnGrid(-1, 5));
    EXPECT_EQ(level.GetGrid().GetSquare(5, 5)->building, statue);
}

// Wherever a building stands, its floating icon stays clear of the HUD's
// corners and inside the screen.
TEST_F(BuildingPlacementTest, TheFloatingIconKeepsOutOfTheHudCorners)
{
    services.AddImage("Images/Constructions/ActionIcons", 960, 240);
    BuildingOverlayView overlay;
    const int width = level.GetGrid().GetWidth();
    const int height = level.GetGrid().GetHeight();
    int moved = 0;
    for (int column = 0; column + 1 < width; column += 2)
        for (int row = 0; row + 1 < height; row += 2)
        {
            Building* house = Place(BuildingType::House, column, row);
            // Under construction, it shows its build icon over its progress
            // bar, shifted by one pixel.
            house->SetDrawState(BuildingAction::Construct, BuildingAction::Idle, 0.5f, 10.0f);
            house->UpdatePresentation(0.05f);
            const BuildingOverlayView::Shown icon = overlay.Of(*house);
            ASSERT_TRUE(icon.drawn) << column << ", " << row;
            const Vector2 at = house->GetPosition();
            const Rect& box = house->GetInterfaceRect();
            const float barX = box.x + Balance::ConstrProgressBarPixelOffset.x +
                               box.w * Balance::ConstrProgressBarPercentOffset.x;
            const float barY = box.y + Balance::ConstrProgressBarPixelOffset.y +
                               box.h * Balance::ConstrProgressBarPercentOffset.y;
            // How far the icon was moved from above its bar.
            const Vector2 offset(std::round(icon.centre.x - 1.0f - barX),
                                 std::round(icon.centre.y - 1.0f - barY));
            const float x0 = std::trunc(at.x + barX);
            const float y0 = std::trunc(at.y + barY);
            const float px = x0 + offset.x;
            const float py = y0 + offset.y;
            SCOPED_TRACE(testing::Message() << column << ", " << row << ": " << px << ", " << py);
            EXPECT_GE(py - 45, 9.0f);
            EXPECT_LE(px + 25, 1024.0f);
            EXPECT_FALSE(px - 25 < 71 && py - 45 < 128);
            EXPECT_FALSE(px - 25 < 33 && py - 45 < 377);
            moved += std::fabs(offset.x) > 0.01f || std::fabs(offset.y) > 0.01f;
            house->RemoveFromMap(true);
        }
    EXPECT_GT(moved, 0); // some squares do lie under the HUD
}

} // namespace
