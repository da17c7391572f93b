#include "tests/game/buildings/PlacedBuildingsFixture.h"

#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Stovik.h"

namespace
{

using BuildingDroppedPilesTest = PlacedBuildingsFixture;

const Collectable* PileOn(LevelScreen& level, int column, int row)
{
    return Collectable::FirstOnSquare(level.GetGrid().GetSquare(column, row));
}

TEST_F(BuildingDroppedPilesTest, APileGoesBelowTheFootprintAndTheNextDropFillsIt)
{
    Building* house = Place(BuildingType::House, 10, 10);
    house->SpawnCollectables(AmountList(ItemType::Gold, 5), false);
    // The ring starts on the row below the footprint, from its far column.
    const Collectable* pile = PileOn(level, 11, 12);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->GetOwner(), house);
    EXPECT_EQ(house->GetDroppedPile(), pile);
    house->SpawnCollectables(AmountList(ItemType::Gold, 7), false);
    EXPECT_EQ(pile->GetContents().GetAmount(ItemType::Gold), 12);
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 1u);
}

TEST_F(BuildingDroppedPilesTest, TakenSquaresPushThePileAlongTheRingAndHiddenPilesStayHidden)
{
    Building* house = Place(BuildingType::House, 10, 10);
    level.GetGrid().SetSquareForbidden(11, 12);
    level.GetGrid().GetSquare(10, 12)->area = 3;
    house->SpawnCollectables(AmountList(ItemType::Food, 5), true);
    // (10, 12) is cut off; the right column comes next.
    const Collectable* pile = PileOn(level, 12, 11);
    ASSERT_NE(pile, nullptr);
    EXPECT_FALSE(pile->IsVisible());
    EXPECT_EQ(PileOn(level, 10, 12), nullptr);
}

TEST_F(BuildingDroppedPilesTest, APileDoesNotLandWhereAVillagerStands)
{
    Building* house = Place(BuildingType::House, 10, 10);
    auto* villager = new Stovik(WString(u"Ann"), 0, nullptr);
    level.AddEntity(villager);
    const LevelSquare* first = level.GetGrid().GetSquare(11, 12);
    const Vector2 box = level.GetGrid().GetSquareBox();
    villager->SetMapPosition(first->x + box.x / 2.0f, first->y + box.y / 2.0f);
    ASSERT_EQ(villager->GetSquare(), first);
    house->SpawnCollectables(AmountList(ItemType::Wood, 5), false);
    EXPECT_EQ(PileOn(level, 11, 12), nullptr);
    // The next square of the lower side takes it.
    EXPECT_NE(PileOn(level, 10, 12), nullptr);
}

TEST_F(BuildingDroppedPilesTest, ABuildingThatLeavesTheMapOrTheLevelLetsGoOfItsPiles)
{
    // Taken off the map (a demolished building fading out stays on the
    // level a while) or out of the level, the building lets go at once.
    for (const bool leavesTheLevel : {false, true})
    {
        Building* house = Place(BuildingType::House, 10, 10);
        house->SpawnCollectables(AmountList(ItemType::Gold, 5), false);
        Collectable* pile = house->GetDroppedPile();
        ASSERT_NE(pile, nullptr);
        if (leavesTheLevel)
            level.RemoveEntity(house, true);
        else
            house->RemoveFromMap(false);
        EXPECT_EQ(pile->GetOwner(), nullptr) << leavesTheLevel;
        if (!leavesTheLevel)
        {
            EXPECT_EQ(house->GetDroppedPile(), nullptr);
        }
        // Taking the pile later, as a villager does, touches no building.
        EXPECT_FALSE(pile->IsCollected()) << leavesTheLevel;
        pile->Collect();
        level.RemoveEntity(pile, true);
    }
}

} // namespace
