// The demo's other settings, each started from its own game folder as a
// tester starts it.
#include "PlayScript.h"

#include "framework/gui/WidgetManager.h"
#include "game/app/video/VideoScenePlayer.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ScreenFade.h"
#include "game/level/LevelProperties.h"
#include "tests/support/XmlSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

using namespace play;

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Matches(const std::string& text, const char* pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

// Frames the player spends in the level before the window is closed: 8 s of
// game time at the driver's 10 ms a frame.
constexpr int kPlayedFrames = 800;
// How long RiverBend has run when LevelPlay takes its picture "level_shown".
constexpr float kLevelShownAge = 1.865f;

} // namespace

// "statistics": the level played is recorded with its timings, and the
// report is made at exit.
TEST(DemoSettingsPlay, StatisticsRecordThePlayedLevelAndTheirReportIsWrittenAtExit)
{
    PlayDriver game;
    game.UseSettingsVariant("statistics");
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    LevelScreen* level = PlayTheNextLevel(game);
    ASSERT_NE(level, nullptr);
    // The level's clock starts with the player's first click on something
    // of it: here a villager.
    ASSERT_TRUE(game.RunUntil(
        [&] { return MapGaveWayToTheLevel(game) && LevelTakesThePointer(*level); }, 500));
    for (Stovik* villager : level->GetCreatures().GetVillagers())
    {
        const Vector2 at = villager->GetMapPosition();
        game.Click(static_cast<int>(at.x), static_cast<int>(at.y) - 25);
        if (game.RunUntil([&] { return !level->GetEventListeners().IsBeforeFirstEntityEvent(); },
                          2))
            break;
    }
    ASSERT_FALSE(level->GetEventListeners().IsBeforeFirstEntityEvent());
    game.Frames(kPlayedFrames);
    // The level's own clock, which the record takes when the level is left.
    const float played = level->GetClocks().GetPlayedTime();
    EXPECT_GT(played, kPlayedFrames / 200.0f);
    game.Close();
    ASSERT_EQ(game.RunToEnd(500), 0);

    const std::string stats = game.ReadUserFile("stats.xml");
    // One session for the run, with the machine it ran on, closed at exit.
    EXPECT_TRUE(Matches(FirstAttribute(stats, "session", "id"), "[0-9A-F]{16}")) << stats;
    EXPECT_EQ(FirstAttribute(stats, "session", "videoAdapter"), "Software rasteriser") << stats;
    EXPECT_GT(std::atoi(FirstAttribute(stats, "session", "memMb").c_str()), 0) << stats;
    EXPECT_TRUE(Matches(FirstAttribute(stats, "session", "loadingTime"), "[0-9]+\\.[0-9]"))
        << stats;
    EXPECT_NE(stats.find("</session>"), std::string::npos) << stats;
    // The level left by closing the window, by its player, with its timings.
    EXPECT_EQ(FirstAttribute(stats, "level", "player"), "Ann") << stats;
    EXPECT_EQ(FirstAttribute(stats, "level", "exitReason"), "QUITGAME") << stats;
    EXPECT_EQ(FirstAttribute(stats, "level", "levelName"), "RiverBend") << stats;
    EXPECT_TRUE(Matches(FirstAttribute(stats, "level", "loadingTime"), "[0-9]+\\.[0-9]")) << stats;
    EXPECT_NEAR(std::atof(FirstAttribute(stats, "level", "gameplayTime").c_str()), played, 0.1)
        << stats;
    EXPECT_GT(std::atof(FirstAttribute(stats, "level", "avarageFps").c_str()), 1.0) << stats;
    EXPECT_EQ(FirstAttribute(stats, "level", "numberOfStrikes"), "0") << stats;

    // The report: the template beside the game copied into the player's
    // folder, the log beside it as a script, and the page handed to the
    // machine to open (the driver only notes it).
    EXPECT_EQ(game.ReadUserFile("html/index.html"),
              ReadFile(std::filesystem::path(game.GameFolder()) / "html" / "index.html"));
    EXPECT_NE(game.ReadUserFile("html/index.html").find("stats.js"), std::string::npos);
    const std::string script = game.ReadUserFile("html/stats.js");
    EXPECT_EQ(script.rfind("var xml=\"", 0), 0u) << script;
    EXPECT_NE(script.find("<session id=\\\""), std::string::npos) << script;
    EXPECT_NE(script.find("var playerName=\"Ann\";\n"), std::string::npos) << script;
    EXPECT_TRUE(game.LogHas("shell: " + game.UserDataFolder() + "html/index.html"));
}

// "trailer": closing the window saves the level and plays the trailer first.
TEST(DemoSettingsPlay, TheTrailerPlaysWhenTheWindowIsClosedAndASecondCloseEndsTheGame)
{
    PlayDriver game;
    game.UseSettingsVariant("trailer");
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    ASSERT_NE(PlayTheNextLevel(game), nullptr);
    game.Frames(100);
    game.Close();
    ASSERT_TRUE(game.RunUntil([&] { return ShownVideoPlayer(game) != nullptr; }, 10));
    // The level was saved and let go, and the video player alone is left on
    // the screen, playing the trailer.
    EXPECT_EQ(game.App().GetRunningLevel(), nullptr);
    EXPECT_GE(game.ReadUserFile("0000A001/RiverBend.sav").size(), 100u);
    // The tree holds the player and the fade it plays the trailer behind.
    for (Widget* child : game.App().GetWidgets()->GetChildren())
        EXPECT_TRUE(dynamic_cast<VideoScenePlayer*>(child) != nullptr ||
                    dynamic_cast<ScreenFade*>(child) != nullptr);
    EXPECT_EQ(ShownVideoPlayer(game)->GetSceneIndex(), VideoScenePlayer::kTrailerScene);
    game.Frames(100);
    EXPECT_FALSE(game.Ended());
    EXPECT_TRUE(game.MatchesPicture("trailer_on_exit"));

    game.Close();
    EXPECT_EQ(game.RunToEnd(3), 0);
}

// "memory-saving": the map's and the level's pictures come in when their
// screens open and go when they close, and the level looks as it does with
// everything loaded ahead.
TEST(DemoSettingsPlay, MemorySavingLoadsTheLevelsPicturesForTheLevelAndShowsItAsUsual)
{
    PlayDriver game;
    game.UseSettingsVariant("memory-saving");
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) != nullptr; },
                              kLoadingFrameLimit));
    // Loading ended without the map's pictures; the level's pictures are in
    // for the main menu's village alone.
    EXPECT_FALSE(game.App().IsGlobalMapResourcesLoaded());
    EXPECT_TRUE(game.App().IsInGameResourcesLoaded());
    game.Frames(100);

    game.Click(kMenuPlay.x, kMenuPlay.y);
    ASSERT_TRUE(
        game.RunUntil([&] { return ScreenInWindow<GlobalMapScreen>(game) != nullptr; }, 500));
    EXPECT_TRUE(game.App().IsGlobalMapResourcesLoaded());
    game.Frames(150);
    game.Click(kMapPlay.x, kMapPlay.y);
    // The same steps and frames as the normal loading's LevelPlay, so the
    // same picture.
    ASSERT_TRUE(game.RunUntil([&] { return MapGaveWayToTheLevel(game); }, 1000));
    const LevelScreen* level = game.App().GetRunningLevel();
    EXPECT_STREQ(level->GetProperties().GetLevelName().c_str(), "RiverBend");
    EXPECT_TRUE(game.App().IsInGameResourcesLoaded());
    // The map's fade to black before the level starts leaves the level less
    // time behind the map than the normal loading's zoom does: the picture
    // is taken at the level's age of the normal one.
    EXPECT_TRUE(
        game.RunUntil([&] { return level->GetClocks().GetLevelTime() >= kLevelShownAge; }, 500));
    // The same level as the normal loading shows, the heads-up display, the
    // buildings, the windmill's sails and the day's light alike, but for the
    // middle of the village: memory-saving gives the women the men's
    // pictures (one animation a role), and the burning hut's sparks fly
    // differently.
    EXPECT_TRUE(game.MatchesPictureOutside("level_shown", {IntRect(192, 32, 480, 512)}));

    // Back on the map the level's pictures are let go again.
    ASSERT_TRUE(LeaveThroughTheGameMenu(game, level));
    EXPECT_TRUE(game.RunUntil([&] { return OnMap(game); }, 500));
    EXPECT_FALSE(game.App().IsInGameResourcesLoaded());
    EXPECT_TRUE(game.App().IsGlobalMapResourcesLoaded());
}
