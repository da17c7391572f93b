// The road from the main menu into the career: a new player's Play runs the
// intro scenes, which a click or Escape skips, and then asks for the first
// career level.
#include "PlayScript.h"

#include "framework/gui/Widget.h"
#include "game/app/worldmap/GlobalMapObject.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/decor/WaveWidget.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

// The map's Trophy button and the trophies dialog's Ok.
constexpr int kTrophyX = 836;
constexpr int kTrophyY = 32;
constexpr int kTrophiesOkX = 509;
constexpr int kTrophiesOkY = 570;
// Dialogs take clicks once they have popped in.
constexpr int kPopIn = 70;

// Starts the game on its main menu, past the name question for a new player.
void StartOnTheMenu(PlayDriver& game, bool newPlayer)
{
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) != nullptr; },
                              kLoadingFrameLimit));
    game.Frames(100);
    if (newPlayer)
    {
        game.Type("Ann");
        game.PressKey(platform::Key::Return);
        game.Frames(100);
    }
}

TEST(WorldMapPlay, ANewPlayersPlayRunsTheIntroThatEscapeSkips)
{
    PlayDriver game;
    StartOnTheMenu(game, true);

    game.Click(kMenuPlay.x, kMenuPlay.y);
    ASSERT_TRUE(
        game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) == nullptr; }, 500));
    game.Frames(150);
    EXPECT_TRUE(game.MatchesPicture("intro_scene"));

    // Skipping the intro starts the first career level.
    game.PressKey(platform::Key::Escape);
    EXPECT_TRUE(game.RunUntil([&] { return Shown(game.App().GetRunningLevel()); }, 500));
}

// Ann as in the shared scripts, with two items (stored complemented: boots
// and the recipes book).
const char* const kAnnWithTwoItems =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Profiles currentID=\"0000A001\">\n"
    "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"1\" "
    "currentCareerLevel=\"1\" itemsAcquired=\"4294967292\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" "
    "isWindowed=\"false\" "
    "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\">\n"
    "    <CareerRecord levelName=\"FirstCamp\" days=\"12\" scores=\"4200\" "
    "isExpertResult=\"false\"/>\n"
    "  </Player>\n"
    "</Profiles>\n";

TEST(WorldMapPlay, AReturningPlayersPlayShowsTheMapAtTheNextLevel)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnWithTwoItems);
    StartOnTheMenu(game, false);

    game.Click(kMenuPlay.x, kMenuPlay.y);
    ASSERT_TRUE(
        game.RunUntil([&] { return ScreenInWindow<GlobalMapScreen>(game) != nullptr; }, 500));
    game.Frames(150);
    EXPECT_TRUE(game.MatchesPicture("world_map"));
    for (const std::string& line : game.LogLines())
        EXPECT_EQ(line.find("warning"), std::string::npos) << line;
    // The fog of war is laid at the first showing, from the map file.
    auto* shownMap = ScreenInWindow<GlobalMapScreen>(game);
    ASSERT_NE(shownMap, nullptr);
    int fog = 0;
    int waves = 0;
    for (const GlobalMapObject* object : shownMap->GetObjects())
    {
        fog += object->kind == GlobalMapFogWar ? 1 : 0;
        // Each coast wave rolls onto the shore as a wave sprite of its own.
        if (object->kind == GlobalMapCoastWave)
            waves += object->wave != nullptr && object->wave->GetParent() == object &&
                             object->wave->IsAttached()
                         ? 1
                         : 0;
    }
    EXPECT_GT(fog, 0);
    EXPECT_EQ(waves, 7);

    // The pin of the next level (map x 700, scrolled by 188) shows its tip.
    game.MoveMouse(512, 440);
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("world_map_pin_tip"));

    // The trophies open over the map, which takes no clicks meanwhile, and
    // Ok gives the map its clicks back.
    Widget* map = ScreenInWindow<GlobalMapScreen>(game);
    ASSERT_NE(map, nullptr);
    game.Click(kTrophyX, kTrophyY);
    game.Frames(kPopIn);
    EXPECT_FALSE(map->IsHitTestable());
    EXPECT_TRUE(game.MatchesPicture("trophies"));
    game.Click(kTrophiesOkX, kTrophiesOkY);
    game.Frames(kPopIn);
    EXPECT_TRUE(map->IsHitTestable());

    game.PressKey(platform::Key::Escape);
    EXPECT_TRUE(
        game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) != nullptr; }, 200));
    EXPECT_EQ(ScreenInWindow<GlobalMapScreen>(game), nullptr);
}

} // namespace
