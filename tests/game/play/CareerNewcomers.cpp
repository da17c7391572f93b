// The career's level "Newcomers" as a player wins it: a stranger and his
// homeless companion wait on the square for a home. The player buys the hut
// for sale across the road, which brings them and one more newcomer into the
// village, and has the two oaks beside the road felled.
#include "CareerLevels.h"
#include "CareerPlayerInput.h"

#include "game/buildings/HutBuilding.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace play;
using namespace careerplay;

namespace
{

constexpr int kNewcomersIndex = 3;
constexpr int kWinFrameLimit = 3000;

} // namespace

testing::AssertionResult career::WinNewcomers(PlayDriver& game, LevelScreen& level)
{
    auto* hut = dynamic_cast<HutBuilding*>(NamedBuilding(level, "savageHut"));
    Building* oaks[] = {NamedBuilding(level, "oak1"), NamedBuilding(level, "oak2")};
    if (hut == nullptr || oaks[0] == nullptr || oaks[1] == nullptr)
        return testing::AssertionFailure() << "the hut for sale or an oak is missing";
    ClickFastestSpeed(game);
    game.Frames(2);
    // The hut first: its price is in the stock from the start.
    careerplay::ClickBuilding(game, *hut);
    if (!game.RunUntil([&] { return hut->GetState() == BuildingAction::BuySavageHut; }, 50))
        return testing::AssertionFailure() << "the click on the hut for sale bought nothing";
    // Each oak calls its woodcutters when it is clicked.
    for (Building* oak : oaks)
    {
        careerplay::ClickBuilding(game, *oak);
        if (!game.RunUntil([&] { return oak->GetState() == BuildingAction::Harvest; }, 50))
            return testing::AssertionFailure()
                   << "the click on " << oak->GetName().c_str() << " called nobody";
    }
    return PlayUntilWon(game, level, kWinFrameLimit);
}

TEST(CareerLevelPlay, NewcomersIsWonByThePlayer)
{
    PlayDriver game("-level Newcomers");
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(kNewcomersIndex));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    const int start = game.FramesRun();
    ASSERT_TRUE(career::WinNewcomers(game, *level));
    std::printf("Newcomers was won in %d frames\n", game.FramesRun() - start);
    RecordProperty("WinFrames", game.FramesRun() - start);
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("career_newcomers_won"));
    ASSERT_TRUE(NextLeadsToTheMap(game, *level));
    EXPECT_TRUE(ProfileRecordsCompleted(game.ReadUserFile("profiles.xml"), kNewcomersIndex + 1))
        << game.ReadUserFile("profiles.xml");
    for (const std::string& line : TroubleLines(game.LogLines()))
        ADD_FAILURE() << line;
}
