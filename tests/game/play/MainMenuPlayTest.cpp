// The first minutes of a new player: the loading screen, the main menu after
// its fade, the name question on a fresh user folder, and the player's name
// kept in the profiles file.
#include "PlayDriver.h"

#include "framework/gui/WidgetManager.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kLoadingFrameLimit = 20000;

bool MainMenuShown(PlayDriver& game)
{
    Widget* menu = game.App().mainMenuScreen;
    return menu != nullptr && menu->GetParent() != nullptr;
}

TEST(MainMenuPlay, ANewPlayerSeesTheLoadingScreenTheMenuAndGivesTheirName)
{
    PlayDriver game;
    game.HoldLoadingBeforeMainMenu();
    game.Start();
    ASSERT_TRUE(game.RunUntil([&] { return game.LoadingHeld(); }, kLoadingFrameLimit));
    game.Frames(100);
    EXPECT_TRUE(game.MatchesPicture("loading_screen"));

    game.ReleaseLoading();
    ASSERT_TRUE(game.RunUntil([&] { return MainMenuShown(game); }, kLoadingFrameLimit));
    game.Frames(150);
    EXPECT_TRUE(game.MatchesPicture("name_question"));

    game.Type("Ann");
    game.PressKey(platform::Key::Return);
    game.Frames(100);
    EXPECT_TRUE(game.MatchesPicture("main_menu"));

    game.Close();
    EXPECT_EQ(0, game.RunToEnd(1000));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find("Ann"), std::string::npos) << profiles;
}

} // namespace
