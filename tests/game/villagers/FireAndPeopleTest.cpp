// What a fire does to the people of a building: the start of the fire sends
// the people of a home out and frightens or stops the workers of a
// workplace; the burning out leaves the residents homeless and ends the
// fright. And whom the guarded and the worked buildings expose.
#include "VillagerWorkFixture.h"
#include "game/creatures/LevelCreatures.h"

#include <vector>

namespace
{

struct FirePeopleTest : VillagerWorkFixture
{
    // Runs the level until the building has burnt out (at most a minute).
    void BurnOut(Building* building)
    {
        for (int i = 0; i < 1200 && building->IsBurning(); ++i)
            level.Update(0.05f);
        ASSERT_TRUE(building->IsBurnOut());
    }
    // A resident at home in the house.
    RecordingVillager* Resident(Building* house, int column, int row)
    {
        RecordingVillager* villager = AddVillagerAt(column, row);
        villager->SetHome(house);
        house->AddResident(villager);
        villager->Put(StovikTask::GoHome, house);
        villager->tasks.clear();
        return villager;
    }
    RecordingVillager* Worker(Building* workplace, int column, int row)
    {
        RecordingVillager* villager = AddVillagerAt(column, row);
        villager->Put(StovikTask::Work, workplace);
        return villager;
    }
};

TEST_F(FirePeopleTest, ABurningHouseSendsEverybodyInsideOutAtOnce)
{
    Building* house = Place(BuildingType::House, 8, 9);
    RecordingVillager* first = Resident(house, 8, 12);
    RecordingVillager* second = Resident(house, 9, 12);
    RecordingVillager* passerBy = AddVillagerAt(14, 12);
    house->SetOnFire();
    for (RecordingVillager* inside : {first, second})
    {
        ASSERT_EQ(inside->tasks.size(), 1u);
        EXPECT_EQ(inside->LastTask(), StovikTask::NextJob);
        EXPECT_EQ(inside->LastTarget(), house);
        EXPECT_FALSE(inside->HasTimedEffect(EffectFirePanic));
    }
    EXPECT_TRUE(passerBy->tasks.empty());
}

TEST_F(FirePeopleTest, AWorkplaceOnFireFrightensItsPeopleButKeepsOneFreeHand)
{
    struct Case
    {
        const char* what;
        bool bystander;        // one more villager on the level
        bool bystanderBlocked; // who is on strike
        // Per person, workers first, then the queue from its last to its
        // first: frightened (true) or merely stopped (false).
        std::vector<bool> frightened;
    };
    // The village's free villagers are counted down by each fright; the
    // fire stops the others where they are once fewer than two are left.
    const Case cases[] = {
        {"nobody else", false, false, {true, true, true, false}},
        {"a free bystander", true, false, {true, true, true, true}},
        {"a striker is no free hand", true, true, {true, true, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Building* theatre = Place(BuildingType::Theatre, 6, 9);
        std::vector<RecordingVillager*> people = {Worker(theatre, 6, 12), Worker(theatre, 7, 12)};
        RecordingVillager* firstInQueue = AddVillagerAt(8, 12);
        RecordingVillager* lastInQueue = AddVillagerAt(9, 12);
        firstInQueue->SetTask(StovikTask::Queue, theatre);
        lastInQueue->SetTask(StovikTask::Queue, theatre);
        ASSERT_EQ(theatre->GetVisitorQueue().GetCount(), 2);
        people.push_back(lastInQueue);
        people.push_back(firstInQueue);
        RecordingVillager* bystander = c.bystander ? AddVillagerAt(14, 13) : nullptr;
        if (c.bystanderBlocked)
            bystander->AddEffect(EffectStrike, 30.0f);
        for (RecordingVillager* person : people)
            person->tasks.clear();

        theatre->SetOnFire();
        for (size_t i = 0; i < people.size(); ++i)
        {
            SCOPED_TRACE(i);
            ASSERT_EQ(people[i]->tasks.size(), 1u);
            EXPECT_EQ(people[i]->HasTimedEffect(EffectFirePanic), c.frightened[i]);
            EXPECT_EQ(people[i]->LastTask(),
                      c.frightened[i] ? StovikTask::FirePanic : StovikTask::Idle);
        }
        if (bystander != nullptr)
        {
            EXPECT_TRUE(bystander->tasks.empty());
        }

        // The next case starts on an empty level again.
        const std::vector<Stovik*> everybody = level.GetCreatures().GetVillagers();
        for (Stovik* villager : everybody)
            level.RemoveEntity(villager, true);
        theatre->RemoveFromMap(true);
        services.widgets.FlushDeletes();
    }
}

TEST_F(FirePeopleTest, ABurntOutHouseLeavesItsResidentsHomelessAndOutside)
{
    Building* house = Place(BuildingType::House, 8, 9);
    RecordingVillager* resident = Resident(house, 8, 12);
    house->SetOnFire();
    resident->Put(StovikTask::GoHome, house); // back in before the end
    resident->tasks.clear();
    BurnOut(house);
    EXPECT_EQ(resident->GetHome(), nullptr);
    EXPECT_EQ(house->GetResidentCount(), 0);
    EXPECT_TRUE(resident->HasTimedEffect(EffectHomeless));
    ASSERT_FALSE(resident->tasks.empty());
    EXPECT_EQ(resident->tasks.front().first, StovikTask::NextJob);
    // A burnt-out home asks for nobody: it gets no new residents.
    house->SpawnResidents(false);
    EXPECT_EQ(house->GetResidentCount(), 0);
}

TEST_F(FirePeopleTest, ABurntOutWorkshopEndsItsWorkersFrightAndLetsThemGo)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 9);
    RecordingVillager* first = Worker(hut, 5, 12);
    RecordingVillager* second = Worker(hut, 6, 12);
    for (int i = 0; i < 2; ++i)
        AddVillagerAt(14 + i, 13);
    hut->SetOnFire();
    ASSERT_TRUE(first->HasTimedEffect(EffectFirePanic));
    ASSERT_TRUE(second->HasTimedEffect(EffectFirePanic));
    BurnOut(hut);
    for (RecordingVillager* worker : {first, second})
    {
        EXPECT_FALSE(worker->HasTimedEffect(EffectFirePanic));
        EXPECT_EQ(worker->LastTask(), StovikTask::Idle);
    }
    EXPECT_EQ(hut->CountWorkers(false), 0);
    EXPECT_TRUE(hut->GetMembers().IsEmpty());
}

TEST_F(FirePeopleTest, ActiveWorkersGiveRobbersSomethingToTakeAndBusyOnesKeepFireAway)
{
    Building* farm = Place(BuildingType::PigFarm, 5, 9);
    Building* hut = Place(BuildingType::ForesterHut, 9, 9);
    for (Building* workplace : {farm, hut})
    {
        SCOPED_TRACE(BuildingTypeName(workplace->GetBuildingType()));
        EXPECT_TRUE(workplace->CanCatchFire());
        EXPECT_FALSE(workplace->CanBeRobbed());
    }
    Worker(farm, 5, 12);
    EXPECT_TRUE(farm->CanBeRobbed());
    RecordingVillager* woodcutter = AddVillagerAt(9, 12);
    woodcutter->Put(StovikTask::Work, hut, false); // on its way: not active yet
    EXPECT_FALSE(hut->CanBeRobbed());
    woodcutter->Put(StovikTask::Work, hut);
    EXPECT_TRUE(hut->CanBeRobbed());

    // Workers busy in an action other than the plain work guard the hut.
    hut->SetDrawState(BuildingAction::UpgradeByOwnWorkers, 0, 0.1f, 10.0f);
    EXPECT_FALSE(hut->CanCatchFire());
    woodcutter->Put(StovikTask::Idle, nullptr);
    EXPECT_TRUE(hut->CanCatchFire());
}

} // namespace
