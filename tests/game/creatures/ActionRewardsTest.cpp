// What finished building work gives the village, carried by real villagers:
// the crop of a harvest and the fee of a new or upgraded building reach the
// stock, idle neighbours come over to admire a new home, and the builders'
// voice and the building's own sound are heard.
#include "framework/core/Random.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/LevelCreatures.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHudLink.h"
#include "tests/game/creatures/StovikTaskFixture.h"
#include "tests/game/support/CarriedGoodsIcon.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <vector>

namespace
{

const char* const kRewardBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance><Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" maxTenants=\"4\"/>\n"
    "  <Hut squaresOccupied=\"2 2\" maxConstructors=\"1\" cost=\"Wood:5\" costTime=\"4\" "
    "feeBonus=\"Gold:11\"><Upgrade cost=\"Wood:5\" costTime=\"4\" feeBonus=\"Food:7\"/></Hut>\n"
    "  <GoldField squaresOccupied=\"2 2\" resourceDeposit=\"30\" maxConstructors=\"1\" "
    "incomeTime=\"4\"/>\n"
    "  <TreeForest2 squaresOccupied=\"1 1\" resourceDeposit=\"10\" maxConstructors=\"1\" "
    "incomeTime=\"2\"/>\n"
    "  <BerryBush squaresOccupied=\"1 1\" resourceDeposit=\"20\" maxConstructors=\"1\" "
    "incomeTime=\"2\"/>\n"
    "</Constructions></Balance>\n";

bool HoldsOnly(const AmountList& list, int id, int amount)
{
    return list.GetCount() == 1 && list[0].id == id && list[0].amount == amount;
}

struct ActionRewards : VillageFixture
{
    ActionRewards()
    {
        // Where idle villagers stroll depends on the random numbers: every
        // test starts from the same ones, whatever ran before it.
        SeedRandom(1);
        balance.Load(kRewardBalance);
        Balance::JoblessIdle2Chance = 0.0f;
        Balance::JoblessIdle3Chance = 0.0f;
        Place(BuildingType::MainBuilding, 4, 4);
        level.GetEconomy().ChangeResources(AmountList(ItemType::Wood, 20), nullptr, false);
    }

    ActionRewards(const ActionRewards&) = delete;
    ActionRewards& operator=(const ActionRewards&) = delete;

    // Runs the frames of the building and of the villagers it called until
    // its action is over.
    void WorkUntilDone(Building& building, int action)
    {
        for (int frame = 0; frame < 2000 && building.GetState() == action; ++frame)
        {
            for (Stovik* villager : level.GetCreatures().GetVillagers())
                villager->MoveStep(0.05f);
            building.OnUpdate(0.05f);
        }
        ASSERT_NE(building.GetState(), action);
    }
    // A villager on the building's anchor square given the building's work
    // there: a builder that has arrived.
    TestVillager* BuilderAt(Building& building)
    {
        const LevelSquare* anchor = building.GetAnchorSquare();
        TestVillager* builder = Villager(float(anchor->column) + 0.5f, float(anchor->row) + 0.5f);
        builder->SetTask(StovikTask::Build, &building);
        return builder;
    }
    TestVillager* IdleVillager(float column, float row)
    {
        TestVillager* villager = Villager(column, row);
        villager->SetTask(StovikTask::Idle, nullptr);
        return villager;
    }
    // The player marks the pile; the nearest free villager takes it home.
    static void FetchPile(Collectable& pile)
    {
        pile.Update(0.01f);
        pile.OnClick(0.0f, 0.0f, 1);
        auto* carrier = dynamic_cast<TestVillager*>(pile.GetCarrier());
        ASSERT_NE(carrier, nullptr);
        DeliverAll(*carrier);
    }
    // A pile lying on the square, not yet marked.
    Collectable* PileAt(int column, int row, int type, int amount)
    {
        auto* pile = new Collectable(level.GetGrid().GetSquare(column, row), nullptr);
        pile->SetContents(AmountList(type, amount));
        pile->SetMapPosition(level.GetGrid().GridToScreen(float(column) + 0.5f, float(row) + 0.5f));
        level.AddEntity(pile);
        return pile;
    }
    // The goods shown over the villager's head once its icon has grown.
    static int SettledIcon(CarriedGoodsIcon& icon, Stovik& villager)
    {
        villager.OnUpdate(0.02f);
        for (int step = 0; step < 30; ++step)
            villager.Tick(0.05f);
        return icon.Shown(villager);
    }
    static bool Admires(const Stovik& villager)
    {
        for (const CreatureCommand& command : villager.GetCommands())
            if (command.action == StovikAction::Admire)
                return true;
        return false;
    }
    static void DeliverAll(TestVillager& villager)
    {
        for (int frame = 0; frame < 4000 && villager.GetCurrentTask() == StovikTask::Fetch; ++frame)
            villager.MoveStep(0.05f);
        EXPECT_NE(villager.GetCurrentTask(), StovikTask::Fetch);
    }
    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(services.log.begin(), services.log.end(), line));
    }
    int CountVoices() const
    {
        int voices = 0;
        for (const std::string& line : services.log)
            voices += line.rfind("sound Sounds/WorkFinish", 0) == 0 ? 1 : 0;
        return voices;
    }
};

struct HarvestCase
{
    const char* what;
    int type;
    int resource;
    int amount;
};

const HarvestCase kHarvests[] = {
    {"gold field", BuildingType::GoldField, ItemType::Gold, 30},
    {"felled oak", BuildingType::TreeForest2, ItemType::Wood, 10},
};

TEST_F(ActionRewards, AHarvestLeavesItsCropBesideTheBuildingForAVillagerToFetch)
{
    int column = 12;
    for (const HarvestCase& c : kHarvests)
    {
        SCOPED_TRACE(c.what);
        Building* deposit = Place(c.type, column, 12);
        column += 4;
        ASSERT_TRUE(deposit->StartAction(BuildingAction::Harvest, false));
        BuilderAt(*deposit);
        WorkUntilDone(*deposit, BuildingAction::Harvest);
        EXPECT_EQ(deposit->GetResourceDeposit(), 0);

        Collectable* pile = deposit->GetDroppedPile();
        ASSERT_NE(pile, nullptr);
        EXPECT_TRUE(HoldsOnly(pile->GetContents(), c.resource, c.amount));
        EXPECT_TRUE(pile->IsVisible());
        const int before = level.GetEconomy().GetResourceAmount(c.resource);
        IdleVillager(static_cast<float>(column) - 2.5f, 16.5f);
        FetchPile(*pile);
        EXPECT_EQ(level.GetEconomy().GetResourceAmount(c.resource), before + c.amount);
    }
}

TEST_F(ActionRewards, WithTakeAtOnceTheHarvesterCarriesTheCropToTheStoreHimself)
{
    Balance::humanTakeProductAtOnce = true;
    Building* field = Place(BuildingType::GoldField, 12, 12);
    // The building calls the nearest idle villager to its harvest.
    TestVillager* miner = IdleVillager(13.0f, 15.5f);
    ASSERT_TRUE(field->StartAction(BuildingAction::Harvest, true));
    ASSERT_EQ(miner->GetCurrentTask(), StovikTask::Build);
    WorkUntilDone(*field, BuildingAction::Harvest);

    EXPECT_EQ(field->GetDroppedPile(), nullptr) << "nothing is dropped";
    EXPECT_EQ(miner->GetCurrentTask(), StovikTask::Fetch);
    // He sets off with the gold over his head; it reaches the stock at the
    // store, all of it and nothing else.
    CarriedGoodsIcon icon;
    EXPECT_EQ(SettledIcon(icon, *miner), ItemType::Gold);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0);
    DeliverAll(*miner);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 30);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 20);
    // His hands are empty after it: the next pile he brings adds its own
    // amount alone.
    Collectable* wood = PileAt(14, 16, ItemType::Wood, 4);
    FetchPile(*wood);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 30);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 24);
}

TEST_F(ActionRewards, BerriesArePickedAndEatenOnTheSpot)
{
    CarriedGoodsIcon icon;
    for (bool atOnce : {false, true})
    {
        Balance::humanTakeProductAtOnce = atOnce;
        Building* bush = Place(BuildingType::BerryBush, atOnce ? 16 : 12, 12);
        TestVillager* picker = IdleVillager(atOnce ? 16.5f : 12.5f, 14.5f);
        ASSERT_TRUE(bush->StartAction(BuildingAction::Harvest, true));
        WorkUntilDone(*bush, BuildingAction::Harvest);
        EXPECT_EQ(bush->GetDroppedPile(), nullptr) << atOnce;
        // Nothing is carried off to the store.
        EXPECT_NE(picker->GetCurrentTask(), StovikTask::Fetch) << atOnce;
        EXPECT_EQ(SettledIcon(icon, *picker), ItemType::None) << atOnce;
        EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 0) << atOnce;
    }
}

TEST_F(ActionRewards, ABuildingsFeeBonusLiesBesideItAfterItsConstructionAndEachUpgrade)
{
    Building* hut = Site(BuildingType::Hut, 12, 12);
    BuilderAt(*hut);
    WorkUntilDone(*hut, BuildingAction::Construct);
    ASSERT_TRUE(hut->WasConstructed());
    Collectable* fee = hut->GetDroppedPile();
    ASSERT_NE(fee, nullptr);
    EXPECT_TRUE(HoldsOnly(fee->GetContents(), ItemType::Gold, 11));
    IdleVillager(16.5f, 16.5f);
    FetchPile(*fee);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 11);

    // The level has only just started: no flash, but the fee all the same.
    IdleVillager(16.5f, 17.5f);
    ASSERT_TRUE(hut->StartAction(BuildingAction::Upgrade, false));
    BuilderAt(*hut);
    WorkUntilDone(*hut, BuildingAction::Upgrade);
    EXPECT_EQ(hut->GetUpgradeLevel(), 1);
    fee = hut->GetDroppedPile();
    ASSERT_NE(fee, nullptr);
    EXPECT_TRUE(HoldsOnly(fee->GetContents(), ItemType::Food, 7));
    const std::vector<ParticleEmitter*> sparkles = FindInTree<ParticleEmitter>(
        LinkOf(level.GetLevelHud()).GetWidget(),
        [](const ParticleEmitter& emitter) { return emitter.GetKind() == PlacementSparkle; });
    EXPECT_EQ(sparkles.size(), 2u) << "the main building's and the hut's, ready";
    for (const ParticleEmitter* sparkle : sparkles)
        EXPECT_FALSE(sparkle->IsActive());
    FetchPile(*fee);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 7);
}

TEST_F(ActionRewards, AFeeDroppedOnTheBuildingIsHiddenThere)
{
    Balance::bonusDropWay = 0;
    Building* hut = Site(BuildingType::Hut, 12, 12);
    BuilderAt(*hut);
    WorkUntilDone(*hut, BuildingAction::Construct);
    ASSERT_NE(hut->GetDroppedPile(), nullptr);
    EXPECT_FALSE(hut->GetDroppedPile()->IsVisible());
}

TEST_F(ActionRewards, IdleNeighboursComeToAdmireAFinishedHomeAndTheBuildersCheer)
{
    Building* hut = Site(BuildingType::Hut, 12, 12);
    // Three squares off the footprint, well outside the reach of 4, and busy.
    TestVillager* near = IdleVillager(17.5f, 12.5f);
    TestVillager* far = IdleVillager(22.5f, 12.5f);
    TestVillager* builder = Villager(11.5f, 12.5f, 1);
    builder->SetTask(StovikTask::Idle, nullptr);
    hut->AssignWorkers();
    ASSERT_EQ(builder->GetCurrentTask(), StovikTask::Build);
    services.log.clear();
    WorkUntilDone(*hut, BuildingAction::Construct);

    // The neighbour walks over to a spot on the ring round the home and
    // admires it.
    EXPECT_TRUE(Admires(*near)) << Plan(*near);
    EXPECT_FALSE(Admires(*far)) << Plan(*far);
    EXPECT_FALSE(Admires(*builder)) << Plan(*builder);
    EXPECT_EQ(Count("sound Sounds/ConstructionFinish"), 1);
    // The builder is a woman: one of the two women's voices.
    EXPECT_EQ(CountVoices(), 1);
    EXPECT_EQ(Count("sound Sounds/WorkFinishWoman01") + Count("sound Sounds/WorkFinishWoman02"), 1);
    EXPECT_EQ(Count("channel Sounds/BLD_House"), 1) << "the new home's own sound starts";
}

} // namespace
