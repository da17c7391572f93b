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
    return play::ScreenInWindow<MainMenuScreen>(game) != nullptr;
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

// The game time that `frames` frames take.
uint32_t TimeOfFrames(PlayDriver& game, int frames)
{
    const uint32_t before = game.GameTimeMs();
    game.Frames(frames);
    return game.GameTimeMs() - before;
}

// The mouse moves to x, y: 10 ms frames; then, once the screen has been left
// alone for a while, its calm frames come a thirtieth of a second apart.
void ExpectCalmFramesAThirtiethApart(PlayDriver& game, int x, int y)
{
    game.MoveMouse(x, y);
    game.Frames(2);
    EXPECT_EQ(TimeOfFrames(game, 10), 100u) << "10 ms frames while the player is there";
    game.Frames(300);
    const uint32_t calm = TimeOfFrames(game, 30);
    EXPECT_GE(calm, 30u * 33u) << "left alone";
    EXPECT_LE(calm, 30u * 34u) << "left alone";
}

TEST(MainMenuPlay, AnUntouchedMenuKeepsThirtyPicturesASecond)
{
    // The palm sways and the villagers walk under the name question: every
    // frame is a new picture. Two seconds after the last input the pictures
    // come a thirtieth of a second apart, each shown once (the game time
    // between them passing in 10 ms updates), so that nothing on the menu
    // moves in jerks; a move of the mouse brings the 10 ms frames back.
    PlayDriver game;
    game.ShowCalmScreensAsTheGameDoes();
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return MainMenuShown(game); }, kLoadingFrameLimit));
    game.MoveMouse(500, 80);
    game.Frames(2);
    EXPECT_EQ(TimeOfFrames(game, 10), 100u) << "10 ms frames while the player is there";
    EXPECT_EQ(PicturesOfFrames(game, 12), std::string(12, 'N'));

    game.Frames(200);
    const uint32_t calm = TimeOfFrames(game, 30);
    EXPECT_GE(calm, 30u * 33u) << "an untouched menu";
    EXPECT_LE(calm, 30u * 34u) << "an untouched menu";
    EXPECT_EQ(PicturesOfFrames(game, 12), std::string(12, 'N')) << "every frame shown";

    game.MoveMouse(510, 90);
    game.Frames(2);
    EXPECT_EQ(TimeOfFrames(game, 10), 100u);
    EXPECT_EQ(PicturesOfFrames(game, 12), std::string(12, 'N'));
}

TEST(MainMenuPlay, AnUntouchedLevelKeepsThirtyPicturesASecond)
{
    // The player watches the village work without touching the mouse: the
    // level's calm frames stay a thirtieth of a second apart, on a dry level
    // and on one whose rain changes most of the picture every frame.
    for (const char* level : {"FirstCamp", "BerryHills"})
    {
        SCOPED_TRACE(level);
        PlayDriver game(std::string("-level ") + level);
        game.ShowCalmScreensAsTheGameDoes();
        ASSERT_NE(StartLevel(game), nullptr);
        ExpectCalmFramesAThirtiethApart(game, 500, 400);
    }
}

TEST(MainMenuPlay, AReturningPlayersMenuUnderTheRestingMouseKeepsThirtyPicturesASecond)
{
    // A returning player's menu (no name question) with the mouse resting on
    // Play: part of it is drawn through a pixel shader (a picture through its
    // mask). Such frames are compared like any other, so the menu is drawn
    // again only where it moves, and its calm frames come a thirtieth of a
    // second apart rather than every 10 ms as for a picture redrawn whole.
    PlayDriver game;
    game.ShowCalmScreensAsTheGameDoes();
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(4));
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return MainMenuShown(game); }, kLoadingFrameLimit));
    game.Frames(100);
    ExpectCalmFramesAThirtiethApart(game, kMenuPlay.x, kMenuPlay.y);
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
    EXPECT_TRUE(game.ShowsCursor("Over"));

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
