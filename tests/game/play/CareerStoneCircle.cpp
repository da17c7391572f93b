// The career's stone circle as a player wins it, on a snowy night at the
// highest speed: the burnt hut is repaired (its people, beside the statue,
// are happy), the old leader's men are driven from his house, and the two
// villagers who ask for a bath are called to the bath house by its floating
// icon.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/buildings/HutBuilding.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace play;

namespace
{

constexpr int kWinFrameLimit = 3000;

} // namespace

testing::AssertionResult career::WinStoneCircle(PlayDriver& game, LevelScreen& level)
{
    if (!ChooseTheHighestSpeed(game, level))
        return testing::AssertionFailure() << "the HUD's fastest speed was not taken";
    Building* hut = NamedBuilding(level, "burntHut");
    auto* leader = dynamic_cast<HutBuilding*>(NamedBuilding(level, "leaderHouse"));
    Building* bath = NamedBuilding(level, "bath");
    if (hut == nullptr || leader == nullptr || bath == nullptr)
        return testing::AssertionFailure() << "the circle lacks its hut, house or bath";

    ClickBuilding(game, *hut);
    if (hut->GetState() != BuildingAction::Repair)
        return testing::AssertionFailure() << "the burnt hut's repair was not ordered";
    // The leader's men leave at once and the house is the village's.
    ClickBuilding(game, *leader);
    if (!leader->IsAcquired())
        return testing::AssertionFailure() << "the leader's men were not driven away";
    // The bathers' wish brings up the bath house's icon; a click calls them.
    if (!ClickIconButton(game, *bath, kWinFrameLimit))
        return testing::AssertionFailure() << "the bath house never called for its bathers";
    if (!game.RunUntil([&] { return level.IsLevelCompleted(); }, kWinFrameLimit))
        return testing::AssertionFailure()
               << "the circle's goals were not met: " << GoalsState(level);
    return testing::AssertionSuccess();
}

TEST(CareerLevelPlay, StoneCircleIsWonByThePlayer)
{
    PlayDriver game("-level StoneCircle");
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(8));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    const float start = level->GetLevelTime();
    ASSERT_TRUE(career::WinStoneCircle(game, *level));
    std::printf("StoneCircle won in %.1f s of game time\n", level->GetLevelTime() - start);
    // The statue beside the repaired hut cheers the people who moved in:
    // the hut shows the happy sign and its residents carry the mood.
    const Building* hut = NamedBuilding(*level, "burntHut");
    ASSERT_NE(hut, nullptr);
    EXPECT_EQ(hut->GetHappinessLevel(), 1);
    ASSERT_GT(hut->GetResidentCount(), 0);
    for (int i = 0; i < hut->GetResidentCount(); ++i)
    {
        const auto* resident = dynamic_cast<const Stovik*>(hut->GetResident(i));
        ASSERT_NE(resident, nullptr);
        EXPECT_TRUE(resident->HasTimedEffect(EffectDecorHappy)) << i;
    }
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("career_stonecircle_won"));
    EXPECT_TRUE(LogIsClean(game));

    ASSERT_TRUE(ClickTheLevelEndsNext(game, *level));
    ASSERT_TRUE(game.RunUntil([&] { return MapShown(game); }, 500));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find(CompletedLevelsRecord(9)), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("levelName=\"StoneCircle\""), std::string::npos) << profiles;
    EXPECT_TRUE(LogIsClean(game));
}
