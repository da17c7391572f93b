// Play before the loading thread has the in-game pictures: a returning
// player's map keeps the player behind its waiting bar, and a new player
// waits on the waiting screen before the intro; either way the level shows
// once the pictures are in.
#include "PlayScript.h"

#include "framework/gui/Widget.h"
#include "game/app/screens/WaitingScreen.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

constexpr int kLevelFrameLimit = 1000;

bool PlayedLevelRuns(PlayDriver& game)
{
    const LevelScreen* level = game.App().GetRunningLevel();
    return level != nullptr && !level->IsMenuLevel() && Shown(level);
}

} // namespace

void StartHeldOnTheMenu(PlayDriver& game)
{
    game.HoldLoadingBeforeInGame();
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoadingHeld(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) != nullptr; },
                              kLoadingFrameLimit));
    game.Frames(100);
}

TEST(LevelLoadingPlay, TheMapWaitsBehindItsBarUntilTheLevelsPicturesAreIn)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    StartHeldOnTheMenu(game);
    game.Click(kMenuPlay.x, kMenuPlay.y);
    ASSERT_TRUE(
        game.RunUntil([&] { return ScreenInWindow<GlobalMapScreen>(game) != nullptr; }, 500));
    game.Frames(150);
    game.Click(kMapPlay.x, kMapPlay.y);

    game.Frames(120);
    EXPECT_TRUE(game.LoadingHeld());
    EXPECT_TRUE(ScreenInWindow<GlobalMapScreen>(game) != nullptr);
    EXPECT_FALSE(PlayedLevelRuns(game));
    EXPECT_TRUE(game.MatchesPicture("map_waiting"));

    game.ReleaseLoading();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return PlayedLevelRuns(game); }, kLevelFrameLimit));
    EXPECT_STREQ(game.App().GetRunningLevel()->GetProperties().GetLevelName().c_str(), "RiverBend");
}

TEST(LevelLoadingPlay, ANewPlayerWaitsBehindTheWaitingScreenThenTheIntroLeadsToTheFirstLevel)
{
    PlayDriver game;
    StartHeldOnTheMenu(game);
    game.Type("Ann");
    game.PressKey(platform::Key::Return);
    game.Frames(100);
    game.Click(kMenuPlay.x, kMenuPlay.y);
    ASSERT_TRUE(game.RunUntil([&] { return Shown(game.App().GetWaitingScreen()); }, 500));
    game.Frames(60);
    EXPECT_TRUE(game.LoadingHeld());
    EXPECT_TRUE(Shown(game.App().GetWaitingScreen()));
    EXPECT_TRUE(game.MatchesPicture("waiting_screen"));

    // Once everything is in, the waiting screen fades into the intro, and
    // skipping the intro starts the first career level.
    game.ReleaseLoading();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return !Shown(game.App().GetWaitingScreen()); }, 500));
    game.Frames(50);
    game.PressKey(platform::Key::Escape);
    ASSERT_TRUE(game.RunUntil([&] { return PlayedLevelRuns(game); }, kLevelFrameLimit));
    EXPECT_STREQ(game.App().GetRunningLevel()->GetProperties().GetLevelName().c_str(), "FirstCamp");
}
