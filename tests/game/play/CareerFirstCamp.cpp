// The career's first level as a new player meets it: from a fresh user
// folder through the name, the intro and the first camp, where a click on
// the berries sends a villager for them and a click on the hut site sends
// builders; the new hut's family makes the camp six, and the level end leads
// on to the map with the next level open, whose Play starts it.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace career
{

testing::AssertionResult WinFirstCamp(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Collectable* berries = NamedItem(level, "berries");
    Building* site = NamedBuilding(level, "hutSite");
    if (berries == nullptr || site == nullptr)
        return testing::AssertionFailure() << "the camp has no berries or no hut site";

    // The berries: a villager is sent for them.
    for (int attempt = 0; attempt < 5 && berries->GetCarrier() == nullptr; ++attempt)
    {
        ClickOn(game, *berries);
        WaitFor(
            game, [&] { return berries->GetCarrier() != nullptr; }, 40);
    }
    if (berries->GetCarrier() == nullptr)
        return testing::AssertionFailure() << "nobody went for the berries";

    // The hut site: its builders come.
    if (!ClickUntil(game, *site, [&] { return site->GetState() == BuildingAction::Construct; }))
        return testing::AssertionFailure() << "the hut site was not started";
    return PlayUntilWon(game, level, 1500);
}

} // namespace career

namespace
{

using namespace play;

// The pin of the career level of that index is the map's next one.
bool MapShowsNext(PlayDriver& game, int index)
{
    auto* map = dynamic_cast<GlobalMapScreen*>(game.App().GetGlobalMapScreenWidget());
    if (map == nullptr || index >= map->pins.GetCount())
        return false;
    return map->pins[index].kind == GlobalMapMarkerNext;
}

} // namespace

TEST(CareerLevelPlay, FirstCampIsWonByThePlayer)
{
    PlayDriver game;
    ASSERT_TRUE(career::StartNewCareer(game));
    LevelScreen* level = career::PlayNextLevelFromMap(game);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetLevelName().c_str(), "FirstCamp");

    const long before = career::FramesPlayed();
    ASSERT_TRUE(career::WinFirstCamp(game, *level));
    const long frames = career::FramesPlayed() - before;
    std::printf("FirstCamp won in %ld frames (%.1f s of the level)\n", frames,
                level->GetLevelTime());
    RecordProperty("frames", static_cast<int>(frames));
    EXPECT_LE(frames, 1500);
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("career_firstcamp_won"));

    ASSERT_TRUE(career::LeaveLevelEnd(game, *level));
    ASSERT_TRUE(Shown(game.App().GetGlobalMapScreenWidget()));
    EXPECT_EQ(game.App().GetRunningLevel(), nullptr);
    ASSERT_NE(game.App().GetCurrentProfile(), nullptr);
    EXPECT_EQ(game.App().GetCurrentProfile()->currentCareerLevel, 1);
    EXPECT_TRUE(MapShowsNext(game, 1));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find("numCareerLevelsCompleted=\"1\""), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("levelName=\"FirstCamp\""), std::string::npos) << profiles;

    // The map's Play goes on to the second level.
    LevelScreen* next = career::PlayNextLevelFromMap(game);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->GetLevelName().c_str(), "RiverBend");
    for (const std::string& line : career::ErrorLines(game))
        ADD_FAILURE() << line;
}
