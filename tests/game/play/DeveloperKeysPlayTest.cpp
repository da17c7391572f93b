// The developer keys in a running level of the program, with the demo's
// version settings, which enable them: villagers and stock are added, the
// grid marks come and go, and the level is won or left at once.
#include "CareerLevels.h"

#include "game/creatures/LevelCreatures.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelEndScreen.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

constexpr int kFood = 0, kGold = 1, kWood = 2;

struct Stock
{
    int food, gold, wood;
};

Stock StockOf(const LevelScreen& level)
{
    return {level.GetEconomy().GetResourceAmount(kFood),
            level.GetEconomy().GetResourceAmount(kGold),
            level.GetEconomy().GetResourceAmount(kWood)};
}

// A demo level, ready for the pointer, with its clocks running.
LevelScreen* StartMillstream(PlayDriver& game)
{
    LevelScreen* level = StartLevel(game);
    if (level == nullptr || !game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300))
        return nullptr;
    return level;
}

} // namespace

// '1' brings two more villagers, who live in the main building; '2', '3'
// and '4' add 100 food, gold and wood; '6' 5000 of each at once.
TEST(DeveloperKeysPlay, VillagerAndStockKeysAddToTheVillage)
{
    PlayDriver game("-level Millstream");
    LevelScreen* level = StartMillstream(game);
    ASSERT_NE(level, nullptr);

    const size_t villagers = level->GetCreatures().GetVillagers().size();
    const int capacity = level->GetEconomy().GetExtraMainBuildingCapacity();
    game.PressKey('1');
    ASSERT_TRUE(game.RunUntil(
        [&] { return level->GetCreatures().GetVillagers().size() == villagers + 2; }, 50));
    EXPECT_EQ(level->GetEconomy().GetExtraMainBuildingCapacity(), capacity + 2);

    struct Case
    {
        int key;
        Stock gain;
    };
    const Case cases[] = {
        {'2', {100, 0, 0}},
        {'3', {0, 100, 0}},
        {'4', {0, 0, 100}},
        {'6', {5000, 5000, 5000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<char>(c.key));
        const Stock before = StockOf(*level);
        game.PressKey(c.key);
        game.Frames(3);
        const Stock after = StockOf(*level);
        EXPECT_EQ(after.food - before.food, c.gain.food);
        EXPECT_EQ(after.gold - before.gold, c.gain.gold);
        EXPECT_EQ(after.wood - before.wood, c.gain.wood);
    }
    EXPECT_TRUE(career::LogIsClean(game));
}

// 'G' marks the squares new buildings may take, 'Z' the walkable areas;
// each key again takes its marks away.
TEST(DeveloperKeysPlay, GridKeysShowAndHideTheGridMarks)
{
    PlayDriver game("-level Millstream");
    LevelScreen* level = StartMillstream(game);
    ASSERT_NE(level, nullptr);
    game.MoveMouse(1000, 400);
    game.PressKey('G');
    game.Frames(3);
    EXPECT_TRUE(game.MatchesPicture("developer_keys_construction_marks"));
    game.PressKey('G');
    game.PressKey('Z');
    game.Frames(3);
    EXPECT_TRUE(game.MatchesPicture("developer_keys_area_marks"));
    game.PressKey('Z');
    game.Frames(3);
    EXPECT_TRUE(game.MatchesPicture("developer_keys_no_marks"));
}

// 'W' wins the level: its level-end screen comes up as when the last goal
// is met. '\' wins it without that screen: the level is left for the map.
TEST(DeveloperKeysPlay, WinKeysWinTheLevelWithOrWithoutItsEndScreen)
{
    {
        PlayDriver game("-level Millstream");
        game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
        LevelScreen* level = StartMillstream(game);
        ASSERT_NE(level, nullptr);
        ASSERT_FALSE(level->GetFlow().IsLevelCompleted());
        game.PressKey('W');
        ASSERT_TRUE(
            game.RunUntil([&] { return ShownOnScreen<LevelEndScreen>(game) != nullptr; }, 100));
        EXPECT_TRUE(level->GetFlow().IsLevelCompleted());
        EXPECT_TRUE(game.LogHas("is won by the developer key"));
    }
    {
        PlayDriver game("-level Millstream");
        game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
        LevelScreen* level = StartMillstream(game);
        ASSERT_NE(level, nullptr);
        game.PressKey(platform::Key::Backslash);
        ASSERT_TRUE(game.RunUntil([&] { return career::MapShown(game); }, 1000));
        // Never shown on the way out.
        EXPECT_FALSE(game.LogHas("is won by the developer key"));
        EXPECT_TRUE(career::LogIsClean(game));
    }
}
