// The career's third level, in the rainy hills: a hut is on fire and its
// firemen must come before it burns down, two gatherers pick the berry
// bushes, and the chest is opened and the wood by the road fetched.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/decor/ItemType.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace career
{

testing::AssertionResult WinBerryHills(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Building* fire = NamedBuilding(level, "burningHut");
    Building* bushes[] = {NamedBuilding(level, "berryBush1"), NamedBuilding(level, "berryBush2")};
    Collectable* chest = Chest(level);
    Collectable* wood = PileOf(level, ItemType::Wood);
    if (fire == nullptr || bushes[0] == nullptr || bushes[1] == nullptr || chest == nullptr ||
        wood == nullptr)
        return testing::AssertionFailure() << "the hills lack the fire, a bush, the chest or wood";

    // The fire first: it burns the hut down if the firemen are late.
    if (!ClickUntil(game, *fire, [&] { return fire->GetState() == BuildingAction::PutOutFire; }))
        return testing::AssertionFailure() << "nobody came to put the fire out";
    for (Building* bush : bushes)
        if (!ClickUntil(game, *bush, [&] { return bush->GetState() == BuildingAction::Harvest; }))
            return testing::AssertionFailure() << "a berry bush was not picked";
    ClickOn(game, *chest);
    WaitFor(
        game, [&] { return chest->GetChestState() != ChestState::Idle; }, 40);
    ClickOn(game, *wood);
    return PlayUntilWon(game, level, 1500);
}

} // namespace career

namespace
{

using namespace play;

// Ann has won the first two career levels and stands before the third.
const char* const kAnnAfterTheSecondLevel =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Profiles currentID=\"0000A001\">\n"
    "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"2\" "
    "currentCareerLevel=\"2\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
    "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\">\n"
    "    <CareerRecord levelName=\"FirstCamp\" days=\"12\" scores=\"4200\" "
    "isExpertResult=\"false\"/>\n"
    "    <CareerRecord levelName=\"RiverBend\" days=\"14\" scores=\"5100\" "
    "isExpertResult=\"false\"/>\n"
    "  </Player>\n"
    "</Profiles>\n";

} // namespace

TEST(CareerLevelPlay, BerryHillsIsWonByThePlayer)
{
    PlayDriver game("-level BerryHills");
    game.PlaceUserFile("profiles.xml", kAnnAfterTheSecondLevel);
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    Building* hut = career::NamedBuilding(*level, "burningHut");
    ASSERT_NE(hut, nullptr);
    EXPECT_TRUE(hut->IsBurning());

    const long before = career::FramesPlayed();
    ASSERT_TRUE(career::WinBerryHills(game, *level));
    const long frames = career::FramesPlayed() - before;
    std::printf("BerryHills won in %ld frames (%.1f s of the level)\n", frames,
                level->GetLevelTime());
    RecordProperty("frames", static_cast<int>(frames));
    EXPECT_LE(frames, 1500);
    // The hut was saved, not burnt down.
    EXPECT_FALSE(hut->IsBurning());
    EXPECT_FALSE(hut->IsBurnOut());
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("career_berryhills_won"));

    ASSERT_TRUE(career::LeaveLevelEnd(game, *level));
    EXPECT_TRUE(Shown(game.App().GetGlobalMapScreenWidget()));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find("numCareerLevelsCompleted=\"3\""), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("levelName=\"BerryHills\""), std::string::npos) << profiles;
    for (const std::string& line : career::ErrorLines(game))
        ADD_FAILURE() << line;
}
