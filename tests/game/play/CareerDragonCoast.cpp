// The career's dragon coast as a player wins it, at the highest speed: the
// two villagers who ask for a show are called to the theatre by its floating
// icon, the one who asks for a flight is called to the dragon's nest by its
// icon and rides the dragon, and the raider who comes in along the road is
// beaten with the hammer. The coast is the career's last level: the ending and its credits
// follow, and their Ok goes on to the world map.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/ui/CreditsDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace play;

namespace
{

constexpr int kWinFrameLimit = 3000;
// The credits' Ok button, in the middle of its caption.
constexpr Spot kCreditsOk{440 + 72, 602 + 20};

// A raider on the level not yet beaten; null when none is.
Enemy* RaiderToBeat(const LevelScreen& level)
{
    for (Enemy* enemy : level.GetEnemies())
        if (!enemy->IsBeaten())
            return enemy;
    return nullptr;
}

} // namespace

testing::AssertionResult career::WinDragonCoast(PlayDriver& game, LevelScreen& level)
{
    if (!ChooseTheHighestSpeed(game, level))
        return testing::AssertionFailure() << "the HUD's fastest speed was not taken";
    Building* theatre = NamedBuilding(level, "theatre");
    if (theatre == nullptr)
        return testing::AssertionFailure() << "the coast has no theatre";
    // The show's fans bring up the theatre's icon; a click calls them.
    if (!ClickIconButton(game, *theatre, kWinFrameLimit))
        return testing::AssertionFailure() << "the theatre never called for its audience";
    // The rider's wish brings up the nest's icon; a click sends him to wait
    // for the dragon, which takes him up for a flight.
    Building* nest = NamedBuilding(level, "nest");
    if (nest == nullptr)
        return testing::AssertionFailure() << "the coast has no dragon's nest";
    if (!ClickIconButton(game, *nest, kWinFrameLimit))
        return testing::AssertionFailure() << "the nest never called for its rider";

    // The hammer strikes each raider on its body, a little above its feet,
    // until it is beaten and flees.
    if (!game.RunUntil(
            [&]
            {
                if (Enemy* raider = RaiderToBeat(level))
                {
                    const Vector2 feet = raider->GetMapPosition();
                    const int x = static_cast<int>(feet.x), y = static_cast<int>(feet.y) - 30;
                    if (x > 0 && x < 1024 && y > 60 && y < 690)
                    {
                        game.MoveMouse(x, y);
                        game.Frames(1);
                        game.Click(x, y);
                    }
                }
                return level.IsLevelCompleted();
            },
            kWinFrameLimit))
        return testing::AssertionFailure()
               << "the coast's goals were not met: " << GoalsState(level);
    return testing::AssertionSuccess();
}

TEST(CareerLevelPlay, DragonCoastIsWonByThePlayer)
{
    PlayDriver game("-level DragonCoast");
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(9));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    const float start = level->GetLevelTime();
    ASSERT_TRUE(career::WinDragonCoast(game, *level));
    std::printf("DragonCoast won in %.1f s of game time\n", level->GetLevelTime() - start);
    // The rider's flight was his wish met at the nest.
    const auto* rider = dynamic_cast<const Stovik*>(level->FindEntityByName("rider"));
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->GetLastWishMet(), WishDino);
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("career_dragoncoast_won"));
    EXPECT_TRUE(LogIsClean(game));

    // Next leads to the ending, which is won at once; its credits' Ok goes
    // on to the map.
    ASSERT_TRUE(ClickTheLevelEndsNext(game, *level));
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            const LevelScreen* running = game.App().GetRunningLevel();
            return running != nullptr && running->IsGameEndLevel();
        },
        500));
    LevelScreen* ending = game.App().GetRunningLevel();
    // The ending's one goal is met from the start; its credits follow.
    ASSERT_TRUE(game.RunUntil(
        [&] { return ending->IsLevelCompleted() && ending->GetCreditsDialog() != nullptr; }, 300));
    auto* credits = dynamic_cast<CreditsDialog*>(ending->GetCreditsDialog());
    ASSERT_NE(credits, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return credits->AreButtonsReady(); }, 2000));
    game.Click(kCreditsOk.x, kCreditsOk.y);
    ASSERT_TRUE(game.RunUntil([&] { return MapShown(game); }, 500));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find(CompletedLevelsRecord(10)), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("levelName=\"DragonCoast\""), std::string::npos) << profiles;
    EXPECT_TRUE(LogIsClean(game));
}
