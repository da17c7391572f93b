// A villager riding the nest's dragon: the villager and the dragon name each
// other for as long as the ride lasts, both let go when the ride ends or the
// villager is called away, and the villager's save names the dragon.
#include "EnemyFixture.h"

#include "game/creatures/Dragon.h"
#include "game/creatures/Stovik.h"
#include "game/level/GameStateDump.h"
#include "game/level/StovikCodes.h"

#include <cstring>

namespace
{

struct RideFixture : RaidFixture
{
    RideFixture()
    {
        nest = Place(BuildingType::DragonNest, 4, 4);
        nest->SpawnResidents(true);
        dragon = DragonOf(nest);
        Run(dragon, 2.0f);
    }

    // A villager standing where the dragon is: the dragon takes it up at once.
    Stovik* Rider()
    {
        auto* villager = new Stovik(WString(u"Rider"), 1, nullptr);
        level.AddEntity(villager);
        villager->SetMapPosition(dragon->GetMapPosition());
        villager->SetTask(StovikTask::Idle, nullptr);
        return villager;
    }

    void StartRide(Stovik* villager)
    {
        dragon->SetTask(DragonTask::Ride, villager);
        ASSERT_EQ(dragon->GetRider(), villager);
        ASSERT_EQ(villager->GetRidingDragon(), dragon);
    }

    Building* nest = nullptr;
    Dragon* dragon = nullptr;
};

int TopTask(const Creature* creature)
{
    return creature->GetCommands().IsEmpty() ? -1 : creature->GetTopCommand().task;
}

} // namespace

TEST_F(RideFixture, TheRiderAndTheDragonNameEachOtherUntilTheRideEnds)
{
    ASSERT_NE(dragon, nullptr);
    Stovik* villager = Rider();
    // Waiting in the nest's queue before the ride.
    villager->GetCommands().Add(CreatureCommand(StovikTask::Queue, nest, false,
                                                CreatureAction::Wait, -1.0f, 0, false, 0.0f, 0.0f));
    nest->AddToQueue(villager);
    StartRide(villager);
    // Hidden on the dragon's back, out of the queue.
    EXPECT_EQ(TopTask(villager), StovikTask::RideDragon);
    EXPECT_EQ(villager->GetTopCommand().action, StovikAction::Hidden);
    EXPECT_FALSE(nest->GetVisitorQueue().Contains(villager));

    // The ride ends: the villager is set down where the dragon is.
    Run(dragon, 0.5f);
    dragon->SetTask(DragonTask::Roam, nullptr);
    EXPECT_EQ(dragon->GetRider(), nullptr);
    EXPECT_EQ(villager->GetRidingDragon(), nullptr);
    EXPECT_TRUE(villager->IsVisible());
    EXPECT_NE(TopTask(villager), StovikTask::RideDragon);
}

TEST_F(RideFixture, ARiderCalledAwayLeavesTheDragonFreeToRoam)
{
    ASSERT_NE(dragon, nullptr);
    Stovik* villager = Rider();
    StartRide(villager);
    villager->SetTask(StovikTask::Idle, nullptr);
    EXPECT_EQ(villager->GetRidingDragon(), nullptr);
    EXPECT_EQ(dragon->GetRider(), nullptr);
    EXPECT_EQ(TopTask(dragon), DragonTask::Roam);
    EXPECT_TRUE(villager->IsVisible());
    // A second ride is possible afterwards.
    StartRide(villager);
}

TEST_F(RideFixture, TheRidersSaveNamesItsDragon)
{
    ASSERT_NE(dragon, nullptr);
    Stovik* villager = Rider();
    auto lastInt = [&]
    {
        GameStateDump dump;
        villager->WriteDump(dump, false);
        const Array<uint8_t>& bytes = dump.GetBytes();
        int32_t value = 0;
        std::memcpy(&value, bytes.GetData() + bytes.GetCount() - 4, 4);
        return value;
    };
    EXPECT_EQ(lastInt(), -1);
    StartRide(villager);
    EXPECT_EQ(lastInt(), dragon->GetId());
    villager->SetTask(StovikTask::Idle, nullptr);
    EXPECT_EQ(lastInt(), -1);
}
