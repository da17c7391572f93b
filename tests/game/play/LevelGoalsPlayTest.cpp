// A level's goals in the program a player starts: the demo level comes with
// its goals from its file, evaluates them every frame and stays open while
// they are not met.
#include "PlayScript.h"

#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"

#include <gtest/gtest.h>

using namespace play;

TEST(LevelGoalsPlay, TheDemoLevelRunsWithTheGoalsOfItsFile)
{
    PlayDriver game("-level PigValley");
    ASSERT_NE(StartLevel(game), nullptr);
    ASSERT_TRUE(game.Frames(30));
    const LevelScreen* level = game.App().GetRunningLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetGoals().size(), 2u);
    const Goal* people = level->FindGoalById("people");
    const Goal* huts = level->FindGoalById("huts");
    ASSERT_NE(people, nullptr);
    ASSERT_NE(huts, nullptr);
    EXPECT_EQ(people->GetKind(), GoalKind::Population);
    EXPECT_EQ(huts->GetKind(), GoalKind::OwnBuilding);
    EXPECT_TRUE(people->IsStarted());
    EXPECT_TRUE(huts->IsStarted());
    // The homes hold fewer people than the level wants, and the level has
    // one hut of the two wanted.
    EXPECT_EQ(people->GetStatus(), GoalStatus::Unmet);
    EXPECT_EQ(huts->GetStatus(), GoalStatus::Unmet);
    EXPECT_EQ(static_cast<const BuildingGoal*>(huts)->GetProgress(), 1);
    EXPECT_FALSE(level->IsLevelCompleted());
    EXPECT_FALSE(game.LogHas("no kind of goal"));
    EXPECT_FALSE(game.LogHas("only a script could start"));
}
