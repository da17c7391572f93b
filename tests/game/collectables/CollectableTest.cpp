/*
 * Checks the life of piles and chests: their picture, the square they take, clicks, spilling,
 * fetching and saving. The fixture puts an item on a square, and the tests watch the state it
 * shares with the level from several sides: the list of collectables, the pick-up list, and the
 * square's occupant, buildable flag and path weight. Reachability and the chest's opening move on
 * with the level's frames, so the click tests run some before they click. A click marks an
 * ordinary pile for a villager, sets a chest shuddering until it spills, or takes the egg on the
 * spot.
 */
#include "CollectablesFixture.h"

#include "framework/core/Exception.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Stovik.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/StovikCodes.h"
#include "tests/game/support/PilePictures.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using CollectableTest = CollectablesFixture;

// The index is the number of thresholds reached, held at the last picture. Food 49 passes only 10
// and gives 1; food 100 passes all three and gives 3. Gold 6 passes six thresholds but stays at 4,
// and wood, without thresholds, stays at 0.
TEST_F(CollectableTest, APileShowsThePictureOfTheHighestThresholdItsAmountReaches)
{
    struct Case
    {
        int type;
        int amount;
        int index;
    };
    // Food: 10,50,100; gold: six thresholds, more than there are pictures;
    // wood: no list at all.
    const Case cases[] = {
        {ItemType::Food, 9, 0},  {ItemType::Food, 10, 1},   {ItemType::Food, 49, 1},
        {ItemType::Food, 99, 2}, {ItemType::Food, 100, 3},  {ItemType::Food, 5000, 3},
        {ItemType::Gold, 3, 3},  {ItemType::Gold, 4, 4},    {ItemType::Gold, 6, 4},
        {ItemType::Wood, 1, 0},  {ItemType::Wood, 1000, 0},
    };
    PilePictures::AddTo(services);
    PilePictures pictures;
    int column = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " x " + std::to_string(c.amount));
        // Each case gets a column of its own, so no pile shares a square with another.
        Collectable* pile = Pile(column++, 5, c.type, c.amount);
        EXPECT_EQ(pictures.Shown(*pile), c.index);
        EXPECT_FALSE(pile->IsChest());
        EXPECT_EQ(pile->GetRect().w, 50.0f);
        EXPECT_EQ(pile->GetHotspot(), Vector2(25.0f, 37.0f));
    }
    EXPECT_EQ(Collectable::PileImageIndex(Array<int>(), 1000), 0);
}

TEST_F(CollectableTest, AddingAnotherResourceToAPileGivesItTheChestLookAndTakesItsSquare)
{
    // Set by hand, so that the false found further down must come from the item on the square and
    // not from the level's defaults.
    level.GetGrid().GetSquare(6, 6)->buildable = true;
    PilePictures::AddTo(services);
    Collectable* pile = Pile(6, 6, ItemType::Wood, 10);
    // SetContents adds to what the pile holds and does not replace it. Wood and gold together make
    // two kinds, which is what turns the pile into a chest.
    pile->SetContents(AmountList(ItemType::Gold, 10));
    EXPECT_TRUE(pile->IsChest());
    EXPECT_EQ(pile->GetRect().w, 50.0f);
    EXPECT_EQ(pile->GetRect().h, 50.0f);
    EXPECT_EQ(pile->GetHotspot(), Vector2(25.0f, 40.0f));
    EXPECT_FALSE(level.GetGrid().GetSquare(6, 6)->buildable);
    // The same resource again only adds up.
    Collectable* food = Pile(7, 7, ItemType::Food, 10);
    food->SetContents(AmountList(ItemType::Food, 45));
    EXPECT_FALSE(food->IsChest());
    EXPECT_EQ(food->GetContents().GetAmount(ItemType::Food), 55);
    // 45 joins the first 10 to make 55, which passes the thresholds 10 and 50 but not 100, hence
    // picture 2.
    EXPECT_EQ(PilePictures().Shown(*food), 2);
}

TEST_F(CollectableTest, PilesOnOneSquareFormAChainAndRaiseItsPathCostUntilTheyGo)
{
    // Taken before the piles arrive, so the end of the test can show that each one gave back
    // exactly the penalty it added.
    const float plain = level.GetGrid().GetNavNode(8, 8)->weight;
    Collectable* first = Pile(8, 8, ItemType::Food, 5);
    Collectable* second = Pile(8, 8, ItemType::Wood, 5);
    // The chain is now first, third, second, because a newcomer is put behind the head and not at
    // the end.
    Collectable* third = Pile(8, 8, ItemType::Gold, 5);
    EXPECT_EQ(Collectable::FirstOnSquare(level.GetGrid().GetSquare(8, 8)), first);
    EXPECT_FLOAT_EQ(level.GetGrid().GetNavNode(8, 8)->weight, plain + 3 * Collectable::PathPenalty);
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 3u);

    // A newcomer goes right after the head: as the head goes, the newest
    // comes up, and after it the one before.
    level.RemoveEntity(first, true);
    EXPECT_EQ(Collectable::FirstOnSquare(level.GetGrid().GetSquare(8, 8)), third);
    level.RemoveEntity(third, true);
    EXPECT_EQ(Collectable::FirstOnSquare(level.GetGrid().GetSquare(8, 8)), second);
    level.RemoveEntity(second, true);
    EXPECT_EQ(level.GetGrid().GetSquare(8, 8)->occupant, nullptr);
    EXPECT_FLOAT_EQ(level.GetGrid().GetNavNode(8, 8)->weight, plain);
    EXPECT_TRUE(level.GetCollectables().GetItems().empty());
}

TEST_F(CollectableTest, AnInactivePileIsHiddenAndOffThePathCostUntilActivatedByName)
{
    const float plain = level.GetGrid().GetNavNode(9, 9)->weight;
    Collectable* pile = Pile(9, 9, ItemType::Food, 5);
    pile->SetName("berries");
    // An inactive pile must also give up its path penalty, or villagers would steer around
    // something that cannot be seen.
    pile->SetInactive(true);
    EXPECT_FALSE(pile->IsVisible());
    EXPECT_FLOAT_EQ(level.GetGrid().GetNavNode(9, 9)->weight, plain);
    level.GetCollectables().SetActive("BERRIES", true);
    EXPECT_TRUE(pile->IsVisible());
    EXPECT_FLOAT_EQ(level.GetGrid().GetNavNode(9, 9)->weight, plain + Collectable::PathPenalty);
}

// The chest at (10, 10) spills on its neighbours; the squares that cannot
// take a pile are set up per case.
TEST_F(CollectableTest, AChestSpillsOnItsNeighboursInOrderAndLosesWhatFindsNoSquare)
{
    // The chest itself is empty: SpillContents works on the amounts it is given, so no click or
    // opening is needed.
    Collectable* chest = Chest(10, 10, AmountList());
    AmountList spill;
    spill.Add(ItemType::Food, 5);
    spill.Add(ItemType::Gold, 6);
    spill.Add(ItemType::Wood, 7);
    chest->SpillContents(spill);
    // Gives -1 for a square without a pile, to tell it from a pile that holds none of the type,
    // which gives 0.
    auto amountOn = [&](int column, int row, int type)
    {
        const Collectable* pile =
            Collectable::FirstOnSquare(level.GetGrid().GetSquare(column, row));
        return pile != nullptr ? pile->GetContents().GetAmount(type) : -1;
    };
    // The order starts below the chest, goes on to the lower right and then to the right, one
    // resource to a square.
    EXPECT_EQ(amountOn(10, 11, ItemType::Food), 5);
    EXPECT_EQ(amountOn(11, 11, ItemType::Gold), 6);
    EXPECT_EQ(amountOn(11, 10, ItemType::Wood), 7);
    // The chest and its three new piles; a direct spill does not take the chest off the list.
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 4u);
}

TEST_F(CollectableTest, ASpillTakesFreeSquaresFirstThenSquaresWithAPileAndDropsTheRest)
{
    Collectable* chest = Chest(10, 10, AmountList());
    Collectable* old = Pile(10, 11, ItemType::Wood, 1);
    level.GetGrid().SetSquareForbidden(11, 11);
    level.GetGrid().GetSquare(11, 10)->area = 1; // cut off from the village
    // An area of -1 does not rule a square out: the food lands here, while (11, 10) with area 1 is
    // passed over.
    level.GetGrid().GetSquare(9, 11)->area = -1;
    // With these four, all eight neighbours are settled: five forbidden, one cut off, one holding
    // a pile, and (9, 11) left free.
    for (const auto& [c, r] : {std::pair{11, 9}, {9, 9}, {9, 10}, {10, 9}})
        level.GetGrid().SetSquareForbidden(c, r);
    AmountList spill;
    spill.Add(ItemType::Food, 5);
    spill.Add(ItemType::Gold, 6);
    spill.Add(ItemType::Wood, 7);
    chest->SpillContents(spill);

    const Collectable* free = Collectable::FirstOnSquare(level.GetGrid().GetSquare(9, 11));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetContents().GetAmount(ItemType::Food), 5);
    // The square that held a pile takes a second one.
    const std::vector<Collectable*>& items = level.GetCollectables().GetItems();
    // Searched for by content, because FirstOnSquare would return the old wood pile, which stays
    // at the head of the chain.
    const auto gold = std::find_if(items.begin(), items.end(),
                                   [](const Collectable* item)
                                   { return item->GetContents().GetAmount(ItemType::Gold) > 0; });
    ASSERT_NE(gold, items.end());
    EXPECT_EQ((*gold)->GetSquare(), old->GetSquare());
    EXPECT_EQ((*gold)->GetContents().GetAmount(ItemType::Gold), 6);
    // The wood found no square.
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 4u);
}

TEST_F(CollectableTest, AClickedChestOpensSpillsAfterItsShudderAndIsGoneAfterShowAndHide)
{
    AmountList contents;
    contents.Add(ItemType::Food, 5);
    contents.Add(ItemType::Wood, 7);
    // Made buildable first, so the test can see the chest take the square and hand it back once it
    // is emptied.
    level.GetGrid().GetSquare(10, 10)->buildable = true;
    Collectable* chest = Chest(10, 10, contents);
    EXPECT_FALSE(level.GetGrid().GetSquare(10, 10)->buildable);
    Run(0.02f);
    EXPECT_EQ(chest->GetChestState(), ChestState::Opening);
    EXPECT_EQ(Sounds("Sounds/OpenChest"), 1);

    chest->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(Sounds("Sounds/ResourcePickup"), 1);
    EXPECT_TRUE(chest->IsMarked());
    // Together with the 0.1 s below this brackets the shudder: it is still going after 0.35 s and
    // over by 0.45 s.
    Run(0.35f);
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 1u); // still shuddering
    Run(0.1f);
    EXPECT_TRUE(chest->IsCollected());
    EXPECT_EQ(chest->GetChestState(), ChestState::Emptied);
    // The emptied chest has left the list of collectables but is still an entity on the level,
    // where it remains for its show and hide.
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 2u); // the two spilled piles
    EXPECT_TRUE(level.GetGrid().GetSquare(10, 10)->buildable);
    EXPECT_TRUE(OnLevel(chest));
    Run(2.1f);
    EXPECT_FALSE(OnLevel(chest));
}

TEST_F(CollectableTest, AClickOnAPileNotYetReachableIsRefusedAndMarksNothing)
{
    // The village is area 0, so a square of area 2 cannot be reached from it.
    level.GetGrid().GetSquare(12, 12)->area = 2;
    Collectable* pile = Pile(12, 12, ItemType::Gold, 20);
    Run(0.02f);
    pile->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(Sounds("Sounds/invalidAction"), 1);
    EXPECT_FALSE(pile->IsReachable());
    EXPECT_TRUE(level.GetCollectables().GetPickUpList().empty());
    EXPECT_EQ(pile->GetChestState(), ChestState::Closed);
    // Once its square joins the village it is fetchable.
    level.GetGrid().GetSquare(12, 12)->area = 0;
    // Reachability is brought up to date by the frames, so the new area needs a run before the
    // click can count.
    Run(0.02f);
    pile->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(level.GetCollectables().GetPickUpList().size(), 1u);
    // A second click on a marked pile takes the mark off again.
    pile->OnClick(0.0f, 0.0f, 1);
    EXPECT_TRUE(level.GetCollectables().GetPickUpList().empty());
}

TEST_F(CollectableTest, TheEggItemIsTakenAtTheClickWithoutAVillager)
{
    // The picture is registered before the egg is made, and the quad drawn below is matched
    // against this very bitmap.
    Bitmap* picture = services.AddImage("Images/Constructions/Cave/Egg", 40, 30);
    Collectable* egg = Pile(13, 13, ItemType::ItemEgg, 1);
    EXPECT_FALSE(egg->IsChest());
    // What the egg draws, picture or not.
    const auto drawn = [&]
    {
        RecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        egg->DrawEntity(&canvas);
        canvas.Finish();
        return device.quads;
    };
    Run(0.5f);
    const std::vector<RecordingDevice::Quad> lying = drawn();
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0].texture, picture);
    egg->OnClick(0.0f, 0.0f, 1);
    EXPECT_TRUE(egg->IsCollected());
    // Taken, it is gone from sight at once: nothing fades out in its place.
    EXPECT_TRUE(drawn().empty());
    // The egg never goes on the pick-up list, so no villager is sent for it.
    EXPECT_TRUE(level.GetCollectables().GetPickUpList().empty());
    EXPECT_EQ(level.GetGrid().GetSquare(13, 13)->occupant, nullptr);
}

TEST_F(CollectableTest, APileBroughtHomeAddsToTheStockAndLeavesTheLevel)
{
    const float plain = level.GetGrid().GetNavNode(14, 14)->weight;
    Collectable* pile = Pile(14, 14, ItemType::Wood, 25);
    Run(0.02f);
    pile->SetMarked(true);
    ASSERT_EQ(level.GetCollectables().GetPickUpList().size(), 1u);
    const int wood = level.GetEconomy().GetResourceAmount(ItemType::Wood);
    // The villager sent for it takes it to the store.
    PlaceOnLevel(level, BuildingType::MainBuilding, 4, 4);
    // Run after the building is placed, so that the areas take in the store the villager has to
    // walk to.
    level.UpdateReachableAreas();
    auto* villager = new Stovik(WString(u"Carrier"), 0, nullptr);
    level.AddEntity(villager);
    villager->StartAt(Centre(16, 14));
    villager->SetTask(StovikTask::Fetch, pile);
    // Stops as soon as the stock changes, and after 6000 steps of 0.01 s, a minute of game time,
    // at the latest; a villager who gets stuck then fails the check below instead of hanging the
    // test.
    for (int i = 0; i < 6000 && level.GetEconomy().GetResourceAmount(ItemType::Wood) == wood; ++i)
        level.Update(0.01f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), wood + 25);
    EXPECT_FALSE(OnLevel(pile));
    EXPECT_TRUE(level.GetCollectables().GetPickUpList().empty());
    EXPECT_TRUE(level.GetCollectables().GetItems().empty());
    EXPECT_EQ(level.GetGrid().GetSquare(14, 14)->occupant, nullptr);
    EXPECT_FLOAT_EQ(level.GetGrid().GetNavNode(14, 14)->weight, plain);
}

// Writes both parts in the order in which restore reads them: the true part before the item joins
// the level, the false part after.
std::string SaveOf(const Collectable& item)
{
    GameStateDump dump;
    item.WriteDump(dump, true);
    item.WriteDump(dump, false);
    return std::string(dump.GetBytes().begin(), dump.GetBytes().end());
}

TEST_F(CollectableTest, TheSaveBlockComesBackAndADamagedOneIsRefused)
{
    PilePictures::AddTo(services);
    Collectable* pile = Pile(15, 15, ItemType::Food, 60);
    pile->SetName("harvest");
    Run(0.02f);
    // Marked before saving, so that the restored pile must also find its way back onto the pick-up
    // list.
    pile->SetMarked(true);
    const std::string saved = SaveOf(*pile);
    // The original has to go first. Left in place, it would stay at the head of the square's chain
    // and be counted on the pick-up list next to the restored pile.
    level.RemoveEntity(pile, true);

    auto restore = [&](const std::string& bytes)
    {
        GameStateDump dump;
        dump.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        dump.Rewind();
        // Made without a square, so the one checked further down can only come from the save
        // block.
        auto* item = new Collectable(nullptr, nullptr);
        item->ReadDump(dump, true);
        level.AddEntity(item);
        item->ReadDump(dump, false);
        return item;
    };
    Collectable* back = restore(saved);
    EXPECT_EQ(back->GetName(), String("harvest"));
    EXPECT_EQ(back->GetContents().GetAmount(ItemType::Food), 60);
    EXPECT_TRUE(back->IsMarked());
    // 60 passes the thresholds 10 and 50 but not 100, hence picture 2; the look is worked out
    // again for the restored pile.
    EXPECT_EQ(PilePictures().Shown(*back), 2);
    EXPECT_EQ(back->GetSquare(), level.GetGrid().GetSquare(15, 15));
    EXPECT_EQ(Collectable::FirstOnSquare(level.GetGrid().GetSquare(15, 15)), back);
    EXPECT_EQ(level.GetCollectables().GetPickUpList().size(), 1u);
    // Saving the restored pile must give the same bytes, which also covers values that have no
    // check of their own here.
    EXPECT_EQ(SaveOf(*back), saved);
    level.RemoveEntity(back, true);

    // Cut short anywhere in the state part, or with a state out of range.
    for (size_t cut : {saved.size() - 1, saved.size() - 13, saved.size() - 40})
    {
        SCOPED_TRACE(cut);
        EXPECT_THROW(restore(saved.substr(0, cut)), Exception);
    }
    std::string badState = saved;
    // Counted from the end of the block, like the cuts above, so these offsets depend on the order
    // and size of the last saved fields.
    badState[saved.size() - 16] = 9; // the chest state
    EXPECT_THROW(restore(badState), Exception);
}

} // namespace
