// The village behind the main menu: the career stage its profile has reached,
// and a village with nothing to do leaves its villagers idle.
#include "game/app/common/ItemType.h"
#include "game/buildings/LevelMenuVillage.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Writes completed-level counts into a fake profile and checks what the village makes of them:
// first the career stage, then the resources and work target after SetUp.
TEST(MenuVillage, TheCareerStageFollowsTheCompletedLevels)
{
    LogCapture logs;
    FakeGameServices services;
    LevelScreen level(services.Links());
    // Pairs of completed count and expected stage, taken from both sides of each step: 2 still
    // gives stage 0 and 3 gives 1, 19 gives 6 and 20 gives 7, and 45 goes no higher.
    const std::pair<int, int> rows[] = {{0, 0},  {2, 0},  {3, 1},  {4, 1},  {5, 2},  {6, 2},
                                        {7, 3},  {8, 3},  {9, 4},  {11, 4}, {12, 5}, {14, 5},
                                        {15, 6}, {19, 6}, {20, 7}, {45, 7}};
    for (const auto& [completed, stage] : rows)
    {
        // The level is built once, before the loop, so the stage must follow the profile at the
        // time of the call.
        services.Profile().numCareerLevelsCompleted = completed;
        EXPECT_EQ(level.GetMenuVillage().GetCareerStage(), stage) << completed << " levels";
    }
}

TEST(MenuVillage, AVillageWithoutItsNamedBuildingsHasPlentyAndNoWork)
{
    LogCapture logs;
    FakeGameServices services;
    services.Profile().numCareerLevelsCompleted = 20;
    LevelScreen level(services.Links());
    level.GetMenuVillage().SetUp(false);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 100000);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 100000);
    EXPECT_EQ(level.GetMenuVillage().PickNamedWorkTarget(), nullptr);
}
