// A level in the program a player starts: a returning player goes from the
// main menu over the world map into the next career level, sees it, and
// leaves it through the game menu for the map again; a developer's "-level" starts a
// level straight after loading.
#include "PlayScript.h"

#include "framework/gui/Widget.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

} // namespace

TEST(LevelPlay, AReturningPlayerPlaysTheNextLevelAndTheGameMenuLeavesItForTheMap)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) != nullptr; },
                              kLoadingFrameLimit));
    game.Frames(100);
    // The main menu runs its own level behind it.
    ASSERT_NE(game.App().GetRunningLevel(), nullptr);
    EXPECT_TRUE(game.App().GetRunningLevel()->IsMenuLevel());

    game.Click(kMenuPlay.x, kMenuPlay.y);
    ASSERT_TRUE(
        game.RunUntil([&] { return ScreenInWindow<GlobalMapScreen>(game) != nullptr; }, 500));
    game.Frames(150);
    game.Click(kMapPlay.x, kMapPlay.y);
    ASSERT_TRUE(game.RunUntil([&] { return MapGaveWayToTheLevel(game); }, 1000));
    const LevelScreen* level = game.App().GetRunningLevel();
    EXPECT_STREQ(level->GetProperties().GetLevelName().c_str(), "RiverBend");
    EXPECT_TRUE(game.RunUntil([&] { return !level->GetFlow().IsFadeRunning(); }, 500));
    game.Frames(20);
    EXPECT_TRUE(game.MatchesPicture("level_shown"));

    // Escape opens the game menu; its Back to map, answered Yes, leaves.
    ASSERT_TRUE(LeaveThroughTheGameMenu(game, level));
    EXPECT_TRUE(game.RunUntil([&] { return OnMap(game); }, 500));
}

TEST(LevelPlay, TheLevelOptionStartsThatLevelAfterLoading)
{
    PlayDriver game("-level PigValley");
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            const LevelScreen* level = game.App().GetRunningLevel();
            return level != nullptr && !level->IsMenuLevel();
        },
        kLoadingFrameLimit));
    EXPECT_STREQ(game.App().GetRunningLevel()->GetProperties().GetLevelName().c_str(), "PigValley");
    EXPECT_FALSE(ScreenInWindow<MainMenuScreen>(game) != nullptr);
}
