// What some buildings do to their neighbours, in the program a player
// starts: a windmill, once it stands, makes the pig farms within its reach
// produce more than the farms beyond it.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/BuildingOverlayView.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

// The building of that name, or a failure of the test.
Building* Required(const LevelScreen& level, const char* name)
{
    Building* building = career::NamedBuilding(level, name);
    EXPECT_NE(building, nullptr) << name;
    return building;
}

// What the village's stock of the resource gains on the next pay day, when
// every building pays what it produced; -1 when no pay day came.
int GainOfTheNextPayDay(PlayDriver& game, const LevelScreen& level, int resource)
{
    const int day = level.GetEconomy().GetDayCount();
    int before = level.GetEconomy().GetResourceAmount(resource);
    int gain = -1;
    game.RunUntil(
        [&]
        {
            const int now = level.GetEconomy().GetResourceAmount(resource);
            if (level.GetEconomy().GetDayCount() == day)
            {
                before = now;
                return false;
            }
            gain = now - before;
            return true;
        },
        1000);
    return gain;
}

} // namespace

// Both farms are worked by a swineherd and produce alike while the
// windmill is a site; the player has it built, and from then on the farm in
// its reach produces half as much again, the far one as before, however
// often the village's links are made anew: the village's stock grows by
// that much more on every pay day. The pointer
// resting on the standing windmill shows its reach over the near farm.
TEST(BuildingEffectsPlay, AStandingWindmillMakesTheFarmInItsReachProduceMore)
{
    PlayDriver game("-level Millstream");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));
    Building* mill = Required(*level, "mill");
    Building* nearFarm = Required(*level, "nearFarm");
    Building* farFarm = Required(*level, "farFarm");
    ASSERT_TRUE(mill != nullptr && nearFarm != nullptr && farFarm != nullptr);
    ASSERT_TRUE(mill->IsConstructionRequired());

    // A click on each farm calls a swineherd to it.
    for (Building* farm : {nearFarm, farFarm})
        ASSERT_TRUE(career::ClickUntil(game, *farm, [&] { return farm->CountWorkers(false) >= 1; }))
            << (farm == nearFarm ? "near" : "far") << " farm";
    ASSERT_TRUE(game.RunUntil(
        [&] { return nearFarm->CountWorkers(true) >= 1 && farFarm->CountWorkers(true) >= 1; },
        2000));
    const int plain = farFarm->GetProductionAmount();
    EXPECT_GT(plain, 0);
    EXPECT_EQ(nearFarm->GetProductionAmount(), plain) << "no bonus while the mill is a site";
    EXPECT_EQ(nearFarm->GetProductionBonus(), 0.0f);
    const int pork = farFarm->GetProducedResource();
    const int gainWithoutMill = GainOfTheNextPayDay(game, *level, pork);
    EXPECT_GE(gainWithoutMill, 2 * plain);

    // The player has the windmill built.
    ASSERT_TRUE(career::ClickUntil(game, *mill,
                                   [&] { return mill->GetState() == BuildingAction::Construct; }));
    ASSERT_TRUE(game.RunUntil([&] { return !mill->IsConstructionRequired(); }, 3000))
        << "mill state " << mill->GetState();
    game.Frames(5);
    EXPECT_FLOAT_EQ(nearFarm->GetProductionBonus(), 0.5f);
    EXPECT_EQ(farFarm->GetProductionBonus(), 0.0f);
    ASSERT_EQ(mill->GetLinkedBuildings().GetCount(), 1);
    EXPECT_EQ(mill->GetLinkedBuildings()[0], nearFarm);
    // The village goes on changing: the hut's upgrade, once done, links the
    // buildings anew, and the farm keeps the one bonus it had.
    Building* hut = Required(*level, "firstHut");
    ASSERT_NE(hut, nullptr);
    ASSERT_TRUE(career::ClickAroundUntil(
        game, *hut, [&] { return hut->GetState() == BuildingAction::Upgrade; }));
    ASSERT_TRUE(game.RunUntil([&] { return hut->GetUpgradeLevel() == 1; }, 3000))
        << "hut state " << hut->GetState();
    game.Frames(5);
    EXPECT_FLOAT_EQ(nearFarm->GetProductionBonus(), 0.5f);
    EXPECT_EQ(farFarm->GetProductionBonus(), 0.0f);
    // Still worked by the same swineherds, the near farm now yields half as
    // much again, and each pay day brings that much more.
    ASSERT_EQ(nearFarm->CountWorkers(true), 1);
    ASSERT_EQ(farFarm->CountWorkers(true), 1);
    EXPECT_EQ(farFarm->GetProductionAmount(), plain);
    EXPECT_EQ(nearFarm->GetProductionAmount(), plain * 3 / 2);
    EXPECT_EQ(GainOfTheNextPayDay(game, *level, pork), gainWithoutMill + plain / 2);

    // The pointer resting on the windmill shows its reach, the near farm
    // marked in it and the far one left out.
    const Rect box = mill->GetScreenInterfaceRect();
    game.MoveMouse(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h * 0.6f));
    ASSERT_TRUE(game.RunUntil(
        [&] { return BuildingOverlayView().ShowsRange(*mill) && mill->GetInfoTime() >= 0.75f; },
        300));
    EXPECT_TRUE(nearFarm->highlighted);
    EXPECT_FALSE(farFarm->highlighted);
    EXPECT_TRUE(game.MatchesPicture("millstream_windmill_reach"));
}
