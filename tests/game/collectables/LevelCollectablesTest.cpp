/*
 * Loads hand-made level records into the fixture's level and looks up by grid square what came of
 * them. Piles, a chest and a pile emitter are each given the centre of a different square as their
 * point, so a wrong conversion from point to square shows as a missing object. The test checks the
 * returned count, then the objects, then the two lists that hold them.
 */
#include "CollectablesFixture.h"

#include "game/app/common/ItemType.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/LevelFile.h"
#include "tests/game/support/PilePictures.h"

namespace
{

using LevelCollectablesTest = CollectablesFixture;

// Records hold whole-number points, so the fraction of the square's centre is cut off.
IntPoint At(const CollectablesFixture& f, int column, int row)
{
    const Vector2 centre = f.Centre(column, row);
    return IntPoint(static_cast<int>(centre.x), static_cast<int>(centre.y));
}

TEST_F(LevelCollectablesTest, TheFilesPilesChestsAndEmittersLieOnTheSquaresUnderTheirPoints)
{
    LevelFileData data;
    LevelCollectableRecord pile;
    pile.resource = ItemType::Food;
    pile.amount = 49;
    pile.position = At(*this, 5, 6);
    pile.id = "berries";
    data.collectables.push_back(pile);
    LevelCollectableRecord hidden = pile;
    hidden.position = At(*this, 6, 6);
    hidden.needActivate = true;
    data.collectables.push_back(hidden);
    LevelCollectableRecord offGrid = pile;
    offGrid.position = IntPoint(-5000, -5000);
    data.collectables.push_back(offGrid);

    LevelChestRecord chest;
    chest.position = At(*this, 8, 8);
    chest.contents.Add(ItemType::Gold, 15);
    chest.questItem = ItemType::ItemAxe;
    data.chests.push_back(chest);

    LevelPileEmitterRecord emitter;
    emitter.resource = ItemType::Wood;
    emitter.amount = IntRange(7, 7);
    emitter.position = At(*this, 10, 10);
    emitter.id = "forest";
    data.pileEmitters.push_back(emitter);

    PilePictures::AddTo(services);
    // Five records go in and 4 are counted: two piles, the chest and the emitter. The pile at
    // -5000, -5000 has no square under it and is left out.
    EXPECT_EQ(AddCollectablesFromRecords(level, data), 4);
    Collectable* first = Collectable::FirstOnSquare(level.GetGrid().GetSquare(5, 6));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), String("berries"));
    EXPECT_EQ(PilePictures().Shown(*first), 1);
    EXPECT_TRUE(Collectable::FirstOnSquare(level.GetGrid().GetSquare(6, 6))->IsInactive());
    const Collectable* box = Collectable::FirstOnSquare(level.GetGrid().GetSquare(8, 8));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChest());
    // Only gold was added to the contents; the axe came from the record's quest item and counts as
    // one piece.
    EXPECT_EQ(box->GetContents().GetAmount(ItemType::ItemAxe), 1);
    EXPECT_EQ(box->GetHotspot(), Vector2(25.0f, 40.0f));
    ASSERT_EQ(level.GetCollectables().GetEmitters().size(), 1u);
    EXPECT_EQ(level.GetCollectables().GetEmitters()[0]->GetSquare(),
              level.GetGrid().GetSquare(10, 10));
    // Two piles and the chest make 3; the emitter is kept in its own list.
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 3u);
}

} // namespace
