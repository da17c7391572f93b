// Every demo level, run for a while as it plays by itself (villagers walk to
// their work and about, animals roam): each draw layer the level sorts in
// stretches, on every frame, leaves exactly the order, depth indexes and
// guards that the passes over the whole list leave.
#include "PlayScript.h"

#include "game/level/LevelScreen.h"
#include "tests/game/support/DemoLevels.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

TEST(DepthSortPlay, EveryLayerOfTheLevelSortsAsTheReferenceDoes)
{
    const std::vector<std::string> levels = DemoLevels();
    ASSERT_FALSE(levels.empty());
    int moved = 0;
    for (const std::string& name : levels)
    {
        PlayDriver game("-level " + name);
        LevelScreen* level = StartLevel(game);
        ASSERT_NE(level, nullptr) << name;
        level->SetSortChecked(true);
        ASSERT_TRUE(game.Frames(400)) << name;
        const LevelScreen::SortCheck& check = level->GetSortCheck();
        EXPECT_EQ(check.differing, 0) << name << ": of " << check.sorts << " sorts";
        // Every frame sorts the level's layers.
        EXPECT_GE(check.sorts, 400) << name;
        moved += check.moved;
        game.Close();
    }
    // Things that move make some sorts move entities (the demo levels left to
    // themselves move 37 times in all).
    EXPECT_GT(moved, 0);
}
