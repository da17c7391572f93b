// The career's pig valley as a player wins it: at the highest speed, two
// villagers are sent to the pig farm as swineherds (its pork is the
// valley's income), the windmill's site is built, and the farm is made
// bigger once its swineherds work it.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace play;

namespace
{

// Frames the level may take at the highest speed.
constexpr int kWinFrameLimit = 3000;

} // namespace

testing::AssertionResult career::WinPigValley(PlayDriver& game, LevelScreen& level)
{
    if (!ChooseTheHighestSpeed(game, level))
        return testing::AssertionFailure() << "the HUD's fastest speed was not taken";
    Building* farm = NamedBuilding(level, "farm");
    Building* mill = NamedBuilding(level, "mill");
    Building* hut = NamedBuilding(level, "firstHut");
    if (farm == nullptr || mill == nullptr || hut == nullptr)
        return testing::AssertionFailure() << "the valley lacks its farm, windmill site or hut";

    // A click on the farm calls a free villager as its swineherd, one on the
    // windmill's site calls its builders, and one on the hut orders its
    // upgrade.
    ClickBuilding(game, *farm);
    if (farm->CountWorkers(false) < 1)
        return testing::AssertionFailure() << "the farm called no swineherd";
    ClickBuilding(game, *mill);
    if (mill->GetState() != BuildingAction::Construct)
        return testing::AssertionFailure() << "the windmill's site was not ordered";
    if (!ClickBuildingUntil(game, *hut, [&] { return hut->GetState() == BuildingAction::Upgrade; }))
    {
        int request = 0;
        hut->GetNeededTask(request, nullptr);
        return testing::AssertionFailure() << "the hut's upgrade was not ordered: state "
                                           << hut->GetState() << ", request " << request;
    }
    if (!game.RunUntil([&] { return level.IsLevelCompleted(); }, kWinFrameLimit))
        return testing::AssertionFailure()
               << "the valley's goals were not met: swineherds at work " << farm->CountWorkers(true)
               << ", windmill state " << mill->GetState() << ", hut level "
               << hut->GetUpgradeLevel();
    return testing::AssertionSuccess();
}

TEST(CareerLevelPlay, PigValleyIsWonByThePlayer)
{
    PlayDriver game("-level PigValley");
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(6));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    const float start = level->GetLevelTime();
    ASSERT_TRUE(career::WinPigValley(game, *level));
    std::printf("PigValley won in %.1f s of game time\n", level->GetLevelTime() - start);
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("career_pigvalley_won"));
    EXPECT_TRUE(LogIsClean(game));

    // The level-end screen's Next leads to the map; the valley is recorded.
    ASSERT_TRUE(ClickTheLevelEndsNext(game, *level));
    ASSERT_TRUE(game.RunUntil([&] { return MapShown(game); }, 500));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find(CompletedLevelsRecord(7)), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("levelName=\"PigValley\""), std::string::npos) << profiles;
    EXPECT_TRUE(LogIsClean(game));
}
