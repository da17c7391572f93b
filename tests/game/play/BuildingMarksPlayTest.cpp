// The marks over the buildings in the program a player starts: the valley's
// pig farm, with nobody at work in it, shows that its work has stopped; a
// home whose resident went to sleep in it shows the sleep icon; a site that
// rocks wall in warns under the pointer that villagers cannot get there.
#include "PlayScript.h"

#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "tests/game/support/BuildingOverlayView.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

Building* FirstOfType(const LevelScreen* level, int type)
{
    for (LevelEntity* entity : level->GetEntities())
        if (auto* building = dynamic_cast<Building*>(entity))
            if (building->GetBuildingType() == type)
                return building;
    return nullptr;
}

// A building one of whose people sleeps inside it; null for none.
Building* HomeWithASleeper(const LevelScreen* level)
{
    for (LevelEntity* entity : level->GetEntities())
        if (auto* building = dynamic_cast<Building*>(entity))
            for (const Worker* member : building->GetMembers())
                if (member->GetCurrentTask() == StovikTask::GoHome &&
                    member->GetCurrentAction() == StovikAction::Hidden)
                    return building;
    return nullptr;
}

} // namespace

TEST(BuildingMarksPlay, AFarmWithNobodyAtWorkShowsItHasStoppedAndASleeperShowsAtHome)
{
    PlayDriver game("-level PigValley");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    Building* farm = FirstOfType(level, BuildingType::PigFarm);
    ASSERT_NE(farm, nullptr);
    game.Frames(120);
    ASSERT_TRUE(farm->GetMembers().IsEmpty());
    EXPECT_TRUE(farm->IsProductionStopped());
    EXPECT_GT(farm->GetWorkersNeeded(), 0);

    // The idle villagers, more than the village has work for, go home to
    // sleep.
    Building* home = nullptr;
    ASSERT_TRUE(game.RunUntil([&] { return (home = HomeWithASleeper(level)) != nullptr; }, 3500));
    EXPECT_TRUE(home->IsOperational());
    EXPECT_GT(home->GetCapacity(), 0);
    // A few seconds on, while the sleeper still sleeps.
    game.Frames(400);
    ASSERT_EQ(HomeWithASleeper(level), home);
    EXPECT_EQ(home->GetBuildingType(), BuildingType::House);
    EXPECT_TRUE(game.MatchesPicture("building_marks_stopped_and_asleep"));
}

TEST(BuildingMarksPlay, ASiteNoVillagerCanReachWarnsOfItUnderThePointer)
{
    PlayDriver game("-level Islet");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    auto* site = dynamic_cast<Building*>(level->FindEntityByName("walledSite"));
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(site->IsConstructionRequired());
    EXPECT_FALSE(site->BordersArea(0));
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 3000));

    const Rect r = site->GetScreenInterfaceRect();
    game.MoveMouse(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h * 0.7f));
    // Its build cannot be had: the reason shows at once, and the warning
    // fades in over a quarter second.
    ASSERT_TRUE(game.RunUntil(
        [&] { return BuildingOverlayView().ShowsGreyed(*site, BuildingRequest::Construct); }, 200));
    ASSERT_TRUE(
        game.RunUntil([&] { return site->GetInfoTime() >= Balance::InfoAppearTime + 0.25f; }, 100));
    game.Frames(2);
    EXPECT_TRUE(game.MatchesPicture("building_unreachable_site"));
}
