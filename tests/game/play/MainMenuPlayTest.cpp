// The first minutes of a new player: the loading screen, the main menu after
// its fade, the name question on a fresh user folder, and the player's name
// kept in the profiles file.
#include "PlayScript.h"

#include "framework/gui/WidgetManager.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace play;

namespace
{

bool MainMenuShown(PlayDriver& game)
{
    Widget* menu = game.App().GetMainMenuScreenWidget();
    return menu != nullptr && menu->GetParent() != nullptr;
}

TEST(MainMenuPlay, ANewPlayerSeesTheLoadingScreenTheMenuAndGivesTheirName)
{
    PlayDriver game;
    game.HoldLoadingBeforeMainMenu();
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoadingHeld(kLoadingSeconds));
    game.Frames(100);
    EXPECT_TRUE(game.MatchesPicture("loading_screen"));

    game.ReleaseLoading();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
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

// The menu's picture after each of `frames` frames, one letter a frame: 'N'
// a new picture, '=' the one before it again.
std::string PicturesOfFrames(PlayDriver& game, int frames)
{
    std::string shown;
    ImageData last = game.Capture();
    for (int i = 0; i < frames; ++i)
    {
        game.Frames(1);
        ImageData now = game.Capture();
        const bool same = now.pixels.GetCount() == last.pixels.GetCount() &&
                          std::equal(now.pixels.begin(), now.pixels.end(), last.pixels.begin());
        shown += same ? '=' : 'N';
        last = std::move(now);
    }
    return shown;
}

TEST(MainMenuPlay, AnUntouchedMenuShowsANewPictureOnlyEveryThirdFrame)
{
    // The palms sway and the villagers walk under the name question: every
    // frame differs a little. Two seconds after the last input the game goes
    // on at its full rate but shows (and draws) only every third frame's
    // picture; a move of the mouse shows every frame again.
    PlayDriver game;
    game.ShowCalmScreensAsTheGameDoes();
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return MainMenuShown(game); }, kLoadingFrameLimit));
    game.MoveMouse(500, 80);
    game.Frames(2);
    const std::string touched = PicturesOfFrames(game, 12);
    EXPECT_EQ(touched, std::string(12, 'N')) << "every frame shown while the player is there";

    game.Frames(200);
    const std::string calm = PicturesOfFrames(game, 30);
    EXPECT_EQ(calm.find("NN"), std::string::npos) << calm;
    EXPECT_GE(std::count(calm.begin(), calm.end(), 'N'), 9) << calm;
    const int framesBefore = game.FramesRun();

    game.MoveMouse(510, 90);
    game.Frames(2);
    EXPECT_EQ(PicturesOfFrames(game, 12), std::string(12, 'N'));
    EXPECT_GT(game.FramesRun(), framesBefore) << "the game ran on all along";
}

} // namespace

namespace
{

// Places on the menu and its dialogs, in logical pixels.
constexpr Spot kPlay = kMenuPlay;
constexpr Spot kOptions{873, 635};
constexpr Spot kPlayers{826, 706};
constexpr Spot kExit{970, 737};
constexpr Spot kMusicDown{534, 244};
constexpr Spot kSoundDown{534, 295};
constexpr Spot kFullScreen{637, 345};
constexpr Spot kOptionsOk{508, 399};
constexpr Spot kProfilesNew{370, 451};
constexpr Spot kProfilesDelete{507, 451};
constexpr Spot kProfilesOk{643, 451};
constexpr Spot kQuestionYes{427, 390};
// The first row of the profiles list; rows are 30 pixels apart.
constexpr Spot kFirstProfile{419, 249};

// Starts the game for a player named Ann and waits until the menu is shown
// with its fade over.
void StartAsAnn(PlayDriver& game)
{
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return MainMenuShown(game); }, kLoadingFrameLimit));
    game.Frames(100);
    game.Type("Ann");
    game.PressKey(platform::Key::Return);
    game.Frames(100);
}

// Dialogs take clicks once they have popped in (about 65 frames).
constexpr int kPopIn = 70;

void Click(PlayDriver& game, Spot spot, int framesAfter = 5)
{
    game.Click(spot.x, spot.y);
    game.Frames(framesAfter);
}

int Count(const std::vector<std::string>& names, const std::string& name)
{
    return int(std::count(names.begin(), names.end(), name));
}

TEST(MainMenuPlay, OptionsProfilesHoverAndExit)
{
    PlayDriver game;
    StartAsAnn(game);

    // Hovering Play: one hover sound and the pointing cursor.
    const int hoversBefore = Count(game.SoundsPlayed(), "Sounds/MouseEnter");
    game.MoveMouse(kPlay.x, kPlay.y);
    game.Frames(10);
    EXPECT_EQ(Count(game.SoundsPlayed(), "Sounds/MouseEnter"), hoversBefore + 1);
    EXPECT_EQ(game.App().GetCurrentCursor(), MyGameApp::CursorOver);

    // Options: both volumes one step down and full screen off, kept in the
    // profile.
    const int music = game.App().GetMusicVolume();
    const int sound = game.App().GetSoundVolume();
    Click(game, kOptions, kPopIn);
    EXPECT_TRUE(game.MatchesPicture("options"));
    Click(game, kMusicDown);
    Click(game, kSoundDown);
    Click(game, kFullScreen);
    EXPECT_EQ(game.App().GetMusicVolume(), music - 5);
    EXPECT_EQ(game.App().GetSoundVolume(), sound - 5);
    EXPECT_TRUE(game.App().IsWindowed());
    Click(game, kOptionsOk);

    // Players: a second player, made current as the dialog closes; then,
    // in the dialog again, the first one deleted after the question.
    Click(game, kPlayers, kPopIn);
    Click(game, kProfilesNew, kPopIn);
    game.Type("Bob");
    game.PressKey(platform::Key::Return);
    game.Frames(kPopIn);
    ASSERT_NE(game.App().GetCurrentProfile(), nullptr);
    EXPECT_EQ(game.App().GetCurrentProfile()->name, u"Bob");
    Click(game, kPlayers, kPopIn);
    EXPECT_TRUE(game.MatchesPicture("profiles"));
    Click(game, kFirstProfile);
    Click(game, kProfilesDelete, kPopIn);
    Click(game, kQuestionYes);
    EXPECT_EQ(game.App().GetPlayerProfiles()->GetCount(), 1);
    Click(game, kProfilesOk);

    // Exit and Yes end the game.
    Click(game, kExit, kPopIn);
    EXPECT_TRUE(game.MatchesPicture("quit_question"));
    game.Click(kQuestionYes.x, kQuestionYes.y);
    EXPECT_EQ(0, game.RunToEnd(1000));

    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_EQ(profiles.find("Ann"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("Bob"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("musicVolume=\"" + std::to_string(music - 5) + "\""), std::string::npos)
        << profiles;
}

} // namespace
