// The game menu and the level-end screen in the program a player starts:
// Escape opens the menu over the paused level and Continue closes it; a level
// whose goals are met shows the level-end screen, and its Next goes on to the
// world map with the level recorded in the player's career.
#include "PlayScript.h"

#include "game/app/widgets/ImageButton.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/StovikCodes.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelEndScreen.h"
#include "game/ui/LevelFlow.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/LevelEndShow.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace play;

namespace
{

GameMenuDialog* MenuOf(LevelScreen* level)
{
    return level->GetFlow().GetGameMenu();
}

// The level's stock of every resource.
std::vector<int> Stock(const LevelScreen& level)
{
    std::vector<int> stock;
    for (int id = 0; id < LevelEconomy::SlotCount; ++id)
        stock.push_back(level.GetEconomy().GetResourceAmount(id));
    return stock;
}

} // namespace

TEST(GameMenuPlay, EscapeOpensTheMenuOverThePausedLevelAndContinueClosesIt)
{
    PlayDriver game("-level FirstCamp");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    GameMenuDialog* menu = MenuOf(level);
    ASSERT_NE(menu, nullptr);
    game.Frames(20);

    game.PressKey(platform::Key::Escape);
    ASSERT_TRUE(game.RunUntil(
        [&] { return menu->IsShown() && menu->GetFade() == GameMenuDialog::kRestingFade; }, 300));
    EXPECT_TRUE(level->AreUpdatesBlocked());
    const float clock = level->GetClocks().GetLevelTime();
    game.Frames(30);
    EXPECT_EQ(level->GetClocks().GetLevelTime(), clock);
    EXPECT_TRUE(game.MatchesPicture("game_menu"));

    game.Click(kGameMenuContinue.x, kGameMenuContinue.y);
    game.Frames(1);
    EXPECT_FALSE(menu->IsShown());
    ASSERT_TRUE(game.RunUntil([&] { return menu->GetParent() == nullptr; }, 300));
    EXPECT_FALSE(level->AreUpdatesBlocked());
    // The level has its keys again: Escape opens the menu once more.
    game.PressKey(platform::Key::Escape);
    EXPECT_TRUE(game.RunUntil([&] { return menu->IsShown(); }, 10));
}

TEST(GameMenuPlay, AWonLevelShowsTheLevelEndScreenAndNextGoesOnToTheMap)
{
    PlayDriver game("-level Harvest");
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    // The level's one goal is met from the start: once the level is shown it
    // is complete and the caption spells itself out.
    LevelEndScreen* screen = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&] { return (screen = ShownOnScreen<LevelEndScreen>(game)) != nullptr; }, 200));
    EXPECT_TRUE(level->GetFlow().IsLevelCompleted());
    EXPECT_EQ(level->GetSound().GetAmbientRefCount(LevelSound::LevelCompleteLoop), 1);
    EXPECT_EQ(screen->GetPlacedLetters().size(), std::string("Level complete!").size());
    // The play stops behind the box: the villagers celebrate, and neither
    // the clocks nor the pay days nor the stock move any more.
    EXPECT_TRUE(level->GetFlow().IsGamePaused());
    ASSERT_FALSE(level->GetCreatures().GetVillagers().empty());
    for (const Stovik* villager : level->GetCreatures().GetVillagers())
        EXPECT_EQ(villager->GetTopCommand().task, StovikTask::Celebrate);
    const float played = level->GetClocks().GetPlayedTime();
    const int days = level->GetEconomy().GetDayCount();
    const std::vector<int> stock = Stock(*level);
    ASSERT_TRUE(game.RunUntil([&] { return NextButtonReady(*screen); }, 1500));
    // The score lines count up and the expert star lands; the flowers fall
    // and the fireworks burst over the level.
    game.Frames(450);
    EXPECT_EQ(level->GetClocks().GetPlayedTime(), played);
    EXPECT_EQ(level->GetEconomy().GetDayCount(), days);
    EXPECT_EQ(Stock(*level), stock);
    const std::vector<ParticleEmitter*> fireworks = ShownLevelEndFireworks(*level);
    EXPECT_EQ(static_cast<int>(fireworks.size()), LevelFlow::LevelEndFireworkCount);
    for (const ParticleEmitter* firework : fireworks)
        EXPECT_TRUE(firework->IsActive());
    EXPECT_EQ(ShownFallingSprites(*level).size(), 1u);
    EXPECT_TRUE(game.MatchesPicture("level_end"));
    const int shownScore = screen->GetScore(LevelEndScreen::PartTotal);

    game.Click(kLevelEndNext.x, kLevelEndNext.y);
    game.Frames(1);
    EXPECT_FALSE(screen->IsShown());
    EXPECT_TRUE(game.RunUntil(
        [&]
        {
            return game.App().GetRunningLevel() == nullptr &&
                   ScreenInWindow<GlobalMapScreen>(game) != nullptr;
        },
        500));
    // Completed in its expert time, in the first career level's place: its
    // record is Ann's first level's now, with the new score.
    // The score recorded is the one the box showed.
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(
        profiles.find("scores=\"" + std::to_string(shownScore) + "\" isExpertResult=\"true\""),
        std::string::npos)
        << profiles;
    EXPECT_NE(profiles.find("scores=\"6070\" isExpertResult=\"true\""), std::string::npos)
        << profiles;
    for (const std::string& line : game.LogLines())
    {
        EXPECT_EQ(line.find("Letters.xml"), std::string::npos) << line;
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    }
}
