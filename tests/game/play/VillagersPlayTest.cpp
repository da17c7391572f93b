// The villagers of a career level in the program a player starts: the people
// the level file names stand at their places in front of the main building,
// a man and a woman, each showing the idle picture of its outfit once the
// cheering for a goal met at the start is over.
#include "PlayScript.h"

#include "framework/graphics/Animation.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

using namespace play;

TEST(VillagersPlay, TheNamedVillagersStandInFrontOfTheMainBuilding)
{
    PlayDriver game("-level RiverBend");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    const std::vector<Stovik*>& villagers = level->GetVillagers();
    ASSERT_EQ(villagers.size(), 2u);
    EXPECT_EQ(level->GetCreatures().size(), 2u);
    EXPECT_EQ(villagers[0]->GetName(), String("chief"));
    EXPECT_EQ(villagers[0]->GetGender(), 0);
    EXPECT_EQ(villagers[1]->GetGender(), 1);
    // A goal met at the start may make them cheer a moment first.
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            for (const Stovik* villager : villagers)
                if (villager->GetCurrentAction() != CreatureAction::Wait)
                    return false;
            return true;
        },
        500));
    game.Frames(20);
    for (Stovik* villager : villagers)
    {
        AnimationSequence* shown = villager->GetCurrentAnimation();
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->name.c_str(), "Idle_01/0");
        EXPECT_TRUE(villager->IsVisible());
        EXPECT_TRUE(villager->IsInDrawLayer());
        // Each stands on the square it was placed on.
        EXPECT_EQ(villager->GetSquare(),
                  level->GetGrid().GetSquareAt(villager->GetMapPosition().x,
                                               villager->GetMapPosition().y));
    }
    EXPECT_TRUE(game.MatchesPicture("level_villagers"));
}
