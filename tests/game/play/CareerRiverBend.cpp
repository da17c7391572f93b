// The career's second level: the village by the river wants two woodcutters
// in its forester hut, the big house built for the families coming down the
// river, and its wood stock back at 40 once the house has been paid for.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/buildings/BuildingType.h"
#include "game/collectables/Collectable.h"
#include "game/decor/ItemType.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace career
{

namespace
{

Building* FirstOfType(const LevelScreen& level, int type)
{
    for (GridBuilding* listed : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(listed))
            if (building->GetBuildingType() == type)
                return building;
    return nullptr;
}

} // namespace

testing::AssertionResult WinRiverBend(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Building* foresters = FirstOfType(level, BuildingType::ForesterHut);
    Building* site = NamedBuilding(level, "houseSite");
    if (foresters == nullptr || site == nullptr)
        return testing::AssertionFailure() << "the village has no forester hut or no house site";

    // Each click on the forester hut calls one more woodcutter.
    for (int wanted = 1; wanted <= 2; ++wanted)
        if (!ClickUntil(game, *foresters, [&] { return foresters->CountWorkers(false) >= wanted; }))
            return testing::AssertionFailure() << "woodcutter " << wanted << " did not come";
    if (!ClickUntil(game, *site, [&] { return site->GetState() == BuildingAction::Construct; }))
        return testing::AssertionFailure() << "the house site was not started";
    // The wood by the road goes to the stock while the house goes up.
    if (Collectable* wood = PileOf(level, ItemType::Wood))
        ClickOn(game, *wood);
    return PlayUntilWon(game, level, 1500);
}

} // namespace career

using namespace play;

TEST(CareerLevelPlay, RiverBendIsWonByThePlayer)
{
    PlayDriver game("-level RiverBend");
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));

    const long before = career::FramesPlayed();
    ASSERT_TRUE(career::WinRiverBend(game, *level));
    const long frames = career::FramesPlayed() - before;
    std::printf("RiverBend won in %ld frames (%.1f s of the level)\n", frames,
                level->GetLevelTime());
    RecordProperty("frames", static_cast<int>(frames));
    EXPECT_LE(frames, 1500);
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("career_riverbend_won"));

    ASSERT_TRUE(career::LeaveLevelEnd(game, *level));
    EXPECT_TRUE(Shown(game.App().GetGlobalMapScreenWidget()));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find("numCareerLevelsCompleted=\"2\""), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("levelName=\"RiverBend\""), std::string::npos) << profiles;
    for (const std::string& line : career::ErrorLines(game))
        ADD_FAILURE() << line;
}
