// A level's goals in the program a player starts: the demo level comes with
// its goals from its file, evaluates them every frame and stays open while
// they are not met.
#include "PlayScript.h"

#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

using namespace play;

TEST(LevelGoalsPlay, TheDemoLevelRunsWithTheGoalsOfItsFile)
{
    PlayDriver game("-level PigValley");
    ASSERT_NE(StartLevel(game), nullptr);
    ASSERT_TRUE(game.Frames(30));
    const LevelScreen* level = game.App().GetRunningLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetGoals().GetAll().size(), 3u);
    const Goal* pork = level->GetGoals().FindById("pork");
    const Goal* hut = level->GetGoals().FindById("biggerHut");
    const Goal* mill = level->GetGoals().FindById("mill");
    ASSERT_NE(pork, nullptr);
    ASSERT_NE(hut, nullptr);
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(pork->GetKind(), GoalKind::Income);
    EXPECT_EQ(hut->GetKind(), GoalKind::UpgradeBuilding);
    EXPECT_EQ(mill->GetKind(), GoalKind::OwnBuilding);
    for (const Goal* goal : {pork, hut, mill})
    {
        EXPECT_TRUE(goal->IsStarted()) << goal->GetId().c_str();
        EXPECT_EQ(goal->GetStatus(), GoalStatus::Unmet) << goal->GetId().c_str();
    }
    // The farm has no swineherd yet, no hut is upgraded, and the windmill
    // is only a site, which does not count as owned.
    EXPECT_EQ(static_cast<const BuildingGoal*>(mill)->GetProgress(), 0);
    EXPECT_FALSE(level->GetFlow().IsLevelCompleted());
    EXPECT_FALSE(game.LogHas("no kind of goal"));
    EXPECT_FALSE(game.LogHas("only a script could start"));
}
