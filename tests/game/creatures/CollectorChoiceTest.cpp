// Which villager a pile the player marks sends for, and the fetch itself:
// the nearest free villager first, a worker only when nobody is free, and the
// goods reach the stock.
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/LevelEconomy.h"
#include "tests/game/creatures/StovikTaskFixture.h"

namespace
{

struct CollectorChoice : VillageFixture
{
    CollectorChoice()
    {
        Place(BuildingType::MainBuilding, 4, 4);
        forester = Place(BuildingType::ForesterHut, 9, 4);
    }

    // A pile on the square, marked by the player's click.
    Collectable* MarkedPile(int column, int row, int type, int amount)
    {
        auto* pile = new Collectable(level.GetGrid().GetSquare(column, row), nullptr);
        pile->SetContents(AmountList(type, amount));
        const LevelSquare* square = level.GetGrid().GetSquare(column, row);
        const Vector2 box = level.GetGrid().GetSquareBox();
        pile->SetMapPosition(Vector2(square->x + box.x / 2.0f, square->y + box.y / 2.0f));
        level.AddEntity(pile);
        // Its reachability is known from its first frame.
        pile->Update(0.01f);
        pile->OnClick(0.0f, 0.0f, 1);
        return pile;
    }
    TestVillager* IdleVillager(float column, float row)
    {
        TestVillager* villager = Villager(column, row);
        villager->SetTask(StovikTask::Idle, nullptr);
        return villager;
    }
    static bool Fetches(const Stovik& villager, const Collectable* pile)
    {
        return villager.GetCurrentTask() == StovikTask::Fetch && villager.GetFetchTarget() == pile;
    }

    Building* forester = nullptr;
};

} // namespace

TEST_F(CollectorChoice, TheNearestIdleVillagerFetchesThePileAndTheStockRisesByItsAmount)
{
    TestVillager* far = IdleVillager(20.5f, 20.5f);
    TestVillager* near = IdleVillager(13.5f, 13.5f);
    Collectable* pile = MarkedPile(14, 14, ItemType::Wood, 7);
    EXPECT_TRUE(Fetches(*near, pile));
    EXPECT_FALSE(Fetches(*far, pile));
    EXPECT_EQ(pile->GetCarrier(), near);

    const int before = level.GetEconomy().GetResourceAmount(ItemType::Wood);
    for (int frame = 0; frame < 4000 && near->GetCurrentTask() == StovikTask::Fetch; ++frame)
        near->MoveStep(0.05f);
    EXPECT_TRUE(pile->IsCollected());
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), before + 7);
}

TEST_F(CollectorChoice, AWorkerIsTakenOnlyWhenNobodyIsFreeAndRemembersItsWorkplace)
{
    TestVillager* worker = Villager(12.5f, 12.5f);
    worker->SetTask(StovikTask::Work, forester);
    ASSERT_EQ(worker->GetCurrentTask(), StovikTask::Work);
    TestVillager* idle = IdleVillager(20.5f, 20.5f);
    Collectable* first = MarkedPile(13, 13, ItemType::Gold, 5);
    EXPECT_TRUE(Fetches(*idle, first));
    EXPECT_EQ(worker->GetCurrentTask(), StovikTask::Work);
    // A villager on a fetch still counts as free: the worker stays.
    Collectable* second = MarkedPile(14, 14, ItemType::Gold, 5);
    EXPECT_EQ(worker->GetCurrentTask(), StovikTask::Work);
    EXPECT_EQ(second->GetCarrier(), nullptr);

    // Once that villager is busy elsewhere, the next pile takes the worker.
    idle->SetTask(StovikTask::Work, forester);
    EXPECT_EQ(first->GetCarrier(), nullptr);
    Collectable* third = MarkedPile(15, 15, ItemType::Gold, 5);
    EXPECT_TRUE(Fetches(*worker, third) || Fetches(*idle, third));
    Stovik* taken = Fetches(*worker, third) ? static_cast<Stovik*>(worker) : idle;
    // With the pile in the stock it goes back to work there.
    for (int frame = 0; frame < 4000 && taken->GetCurrentTask() == StovikTask::Fetch; ++frame)
        taken->MoveStep(0.05f);
    ASSERT_TRUE(third->IsCollected());
    for (int frame = 0; frame < 4000 && !taken->IsWorkingAt(forester); ++frame)
        taken->MoveStep(0.05f);
    EXPECT_TRUE(taken->IsWorkingAt(forester));
}

TEST_F(CollectorChoice, WithOneVillagerKeptAtWorkThePileWaitsInTheList)
{
    Balance::oneHumanShouldNotWork = true;
    TestVillager* worker = Villager(12.5f, 12.5f);
    worker->SetTask(StovikTask::Work, forester);
    Collectable* pile = MarkedPile(13, 13, ItemType::Gold, 5);
    EXPECT_EQ(worker->GetCurrentTask(), StovikTask::Work);
    EXPECT_EQ(pile->GetCarrier(), nullptr);
    EXPECT_EQ(level.GetCollectables().GetPickUpList().size(), 1u);
    Balance::oneHumanShouldNotWork = false;
}

TEST_F(CollectorChoice, APileNobodyWasFreeForIsFetchedByTheNextVillagerLookingForWork)
{
    Balance::oneHumanShouldNotWork = true;
    TestVillager* worker = Villager(12.5f, 12.5f);
    worker->SetTask(StovikTask::Work, forester);
    Collectable* pile = MarkedPile(13, 13, ItemType::Gold, 5);
    ASSERT_EQ(pile->GetCarrier(), nullptr);
    Balance::oneHumanShouldNotWork = false;

    // Its work done, the villager looks for the next job: the pile.
    worker->SetTask(StovikTask::NextJob, nullptr);
    EXPECT_TRUE(Fetches(*worker, pile));
    EXPECT_EQ(pile->GetCarrier(), worker);
    const int before = level.GetEconomy().GetResourceAmount(ItemType::Gold);
    for (int frame = 0; frame < 4000 && worker->GetCurrentTask() == StovikTask::Fetch; ++frame)
        worker->MoveStep(0.05f);
    EXPECT_TRUE(pile->IsCollected());
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), before + 5);
}

TEST_F(CollectorChoice, AFetchedChestSpillsItsResourcesAsPilesAndNothingIsCarriedToTheStore)
{
    auto* chest = new Collectable(level.GetGrid().GetSquare(14, 14), nullptr);
    AmountList contents;
    contents.Add(ItemType::Gold, 15);
    contents.Add(ItemType::Wood, 5);
    contents.Add(ItemType::ItemBoots, 1);
    chest->SetContents(contents);
    ASSERT_TRUE(chest->IsChest());
    chest->SetMapPosition(level.GetGrid().GridToScreen(14.5f, 14.5f));
    level.AddEntity(chest);
    chest->Update(0.01f);
    TestVillager* villager = IdleVillager(12.5f, 12.5f);
    villager->SetTask(StovikTask::Fetch, chest);
    ASSERT_TRUE(Fetches(*villager, chest));
    const int gold = level.GetEconomy().GetResourceAmount(ItemType::Gold);
    const int wood = level.GetEconomy().GetResourceAmount(ItemType::Wood);

    for (int frame = 0; frame < 4000 && villager->GetCurrentTask() == StovikTask::Fetch; ++frame)
        villager->MoveStep(0.05f);
    EXPECT_TRUE(chest->IsCollected());
    EXPECT_EQ(chest->GetChestState(), ChestState::Emptied);
    // Nobody walks to a store with it: the fetch ends beside the chest, and
    // nothing reached the stock.
    EXPECT_NE(villager->GetCurrentTask(), StovikTask::Fetch);
    EXPECT_LT((villager->GetMapPosition() - chest->GetMapPosition()).Length(),
              level.GetGrid().GetSquareBox().x);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), gold);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), wood);
    // The resources lie as one pile each on the squares round the chest,
    // the first below it, the next below and to its left.
    const LevelGrid& grid = level.GetGrid();
    const Collectable* goldPile = Collectable::FirstOnSquare(grid.GetSquare(14, 15));
    const Collectable* woodPile = Collectable::FirstOnSquare(grid.GetSquare(13, 15));
    ASSERT_NE(goldPile, nullptr);
    ASSERT_NE(woodPile, nullptr);
    EXPECT_FALSE(goldPile->IsChest());
    EXPECT_EQ(goldPile->GetContents().GetAmount(ItemType::Gold), 15);
    EXPECT_EQ(woodPile->GetContents().GetAmount(ItemType::Wood), 5);
    EXPECT_EQ(woodPile->GetContents().GetCount(), 1);
}
