// The career as a player plays it. Each career level on its own: started as
// the current level of a player who has won the ones before, won by the
// player's clicks, left by the level end's Next, and recorded with its
// score in the profile. And the whole career in one game: from a fresh user
// folder through the name, the intro and each level started from the map's
// Play (the first one left half-way for the map and continued), to the
// ending, its credits and the map with every level completed.
#include "CareerLevels.h"

#include "game/app/career/PlayerProfile.h"
#include "game/app/common/ItemType.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

using namespace play;
using career::kCareerLevels;

namespace
{

constexpr int kChestTrophy = 10;
constexpr int kExpertTrophy = 11;

// The credits' Ok button, in the middle of its caption.
constexpr Spot kCreditsOk{440 + 72, 602 + 20};

// The reviewed picture of a won level: "career_<name in lower case>_won".
std::string WonPicture(const char* level)
{
    std::string name = "career_";
    for (const char* c = level; *c != '\0'; ++c)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name + "_won";
}

// The pin of the career level of that index is the map's next one.
bool MapShowsNext(PlayDriver& game, int index)
{
    auto* map = play::ScreenInWindow<GlobalMapScreen>(game);
    return map != nullptr && index < map->pins.GetCount() &&
           map->pins[index].kind == GlobalMapMarkerNext;
}

class CareerLevelPlay : public testing::TestWithParam<int>
{
};

// Frames the continued camp gives the villager who was on his way to the
// berries to bring them: his walk takes a few seconds of the camp's time.
constexpr int kBerriesOnTheirWay = 150;

// What the player left on the first camp, looked for when it is continued.
struct LeftCamp
{
    float progress = 0.0f;
    float played = 0.0f;
    size_t villagers = 0;
};

LeftCamp WhatTheCampHolds(const LevelScreen& level, const Building& site)
{
    return LeftCamp{site.GetProgress(), level.GetClocks().GetPlayedTime(),
                    level.GetCreatures().GetVillagers().size()};
}

// The first camp played half-way: a villager sent for the berries and the
// hut ordered, then left for the map through the game menu, which saves it;
// `continued` is then the level the map's Play continues. The camp must come
// back as it was left, not afresh: its clock, its hut, its villagers and the
// one on his way to the berries, who still brings them.
testing::AssertionResult PlayTheCampHalfWayAndContinueIt(PlayDriver& game, LevelScreen& level,
                                                         LevelScreen*& continued, int* mapAwards)
{
    continued = nullptr;
    Collectable* berries = career::NamedItem(level, "berries");
    Building* site = career::NamedBuilding(level, "hutSite");
    if (!career::ChooseHighestSpeed(game, level) || berries == nullptr || site == nullptr)
        return testing::AssertionFailure() << "no top speed, berries or hut site";
    for (int attempt = 0; attempt < 5 && berries->GetCarrier() == nullptr; ++attempt)
    {
        career::ClickOn(game, *berries);
        game.RunUntil([&] { return berries->GetCarrier() != nullptr; }, 40);
    }
    if (berries->GetCarrier() == nullptr)
        return testing::AssertionFailure() << "nobody went for the berries";
    if (!career::ClickUntil(game, *site,
                            [&] { return site->GetState() == BuildingAction::Construct; }))
        return testing::AssertionFailure() << "the hut site was not started";
    // The hut is paid for and its builders are on their way, and so is the
    // villager sent for the berries. (Left much later, the camp would be won
    // while the map zooms back into it.)
    game.Frames(40);
    EXPECT_FALSE(level.GetFlow().IsLevelCompleted());
    // The game menu pauses the camp: what it holds then is what is saved.
    LeftCamp left;
    bool berriesOnTheirWay = false;
    if (!LeaveThroughTheGameMenu(game, &level,
                                 [&]
                                 {
                                     left = WhatTheCampHolds(level, *site);
                                     berriesOnTheirWay = berries->GetCarrier() != nullptr &&
                                                         !berries->IsCollected();
                                 }))
        return testing::AssertionFailure() << "the game menu did not come";
    if (!game.RunUntil([&] { return career::MapShown(game); }, 500))
        return testing::AssertionFailure() << "the map did not come after the game menu";

    continued = career::PlayNextLevelFromMap(game, mapAwards);
    if (continued == nullptr)
        return testing::AssertionFailure() << "the map's Play did not continue the camp";
    EXPECT_STREQ(continued->GetProperties().GetLevelName().c_str(), "FirstCamp");
    Building* hut = career::NamedBuilding(*continued, "hutSite");
    if (hut == nullptr)
        return testing::AssertionFailure() << "the continued camp has no hut site";
    // The camp runs on at the speed it was left at while the map zooms into
    // it, so the builders may have finished the hut by now; a camp started
    // afresh would have its clock at 0, its hut unstarted and its four.
    const LeftCamp found = WhatTheCampHolds(*continued, *hut);
    EXPECT_GE(found.played, left.played);
    EXPECT_TRUE(hut->WasConstructed() || hut->GetState() == BuildingAction::Construct)
        << hut->GetState();
    if (!hut->WasConstructed())
    {
        EXPECT_GE(found.progress, left.progress - 0.01f);
    }
    EXPECT_GE(found.villagers, left.villagers);
    // The villager on his way to the berries when the camp was left picks
    // them up on his arrival, which meets their goal.
    EXPECT_TRUE(berriesOnTheirWay);
    const Goal* fetched = continued->GetGoals().FindById("berries");
    if (fetched == nullptr)
        return testing::AssertionFailure() << "the continued camp has no berries goal";
    EXPECT_TRUE(game.RunUntil([&] { return fetched->IsMetNow(); }, kBerriesOnTheirWay))
        << career::GoalsReport(*continued);
    EXPECT_FALSE(game.LogHas("could not be restored"));
    // The player takes the speed up again and the builders finish the hut.
    if (continued->GetFlow().IsLevelCompleted())
        return testing::AssertionSuccess();
    return career::ChooseHighestSpeed(game, *continued);
}

} // namespace

TEST_P(CareerLevelPlay, IsWonByThePlayer)
{
    const int index = GetParam();
    const career::CareerLevel& step = kCareerLevels[index];
    PlayDriver game(std::string("-level ") + step.name);
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(index));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));

    const int start = game.FramesRun();
    ASSERT_TRUE(step.win(game, *level));
    const int frames = game.FramesRun() - start;
    std::printf("%s won in %d frames, %.1f s of game time\n", step.name, frames,
                level->GetClocks().GetLevelTime());
    RecordProperty("WinFrames", frames);
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture(WonPicture(step.name)));

    // Next leads to the map, or after the last level to the ending.
    ASSERT_TRUE(career::LeaveLevelEnd(game, *level));
    if (index + 1 < career::kCareerLevelCount)
        EXPECT_TRUE(career::MapShown(game));
    else
        EXPECT_TRUE(game.App().GetRunningLevel() != nullptr &&
                    game.App().GetRunningLevel()->GetFlow().IsGameEndLevel());
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find(career::CompletedLevelsRecord(index + 1)), std::string::npos)
        << profiles;
    EXPECT_GT(career::RecordedScore(profiles, step.name), 0) << profiles;
    EXPECT_TRUE(career::LogIsClean(game));
}

INSTANTIATE_TEST_SUITE_P(Career, CareerLevelPlay, testing::Range(0, career::kCareerLevelCount),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::string(kCareerLevels[info.param].name); });

TEST(CareerPlay, TheWholeCareerIsWonFromTheFirstScreenToTheEnding)
{
    PlayDriver game;
    ASSERT_TRUE(career::StartNewCareer(game));

    int mapAwards = 0;
    for (const career::CareerLevel& step : kCareerLevels)
    {
        SCOPED_TRACE(step.name);
        LevelScreen* level = career::PlayNextLevelFromMap(game, &mapAwards);
        ASSERT_NE(level, nullptr) << "the map did not start " << step.name;
        ASSERT_STREQ(level->GetProperties().GetLevelName().c_str(), step.name);
        if (&step == &kCareerLevels[0])
        {
            // The first camp is left half-way for the map and continued
            // from there before it is won.
            LevelScreen* continued = nullptr;
            ASSERT_TRUE(PlayTheCampHalfWayAndContinueIt(game, *level, continued, &mapAwards));
            level = continued;
            ASSERT_TRUE(career::PlayUntilWon(game, *level, 1500));
        }
        else
        {
            ASSERT_TRUE(step.win(game, *level));
        }
        std::printf("%s won in %.1f s of game time\n", step.name,
                    level->GetClocks().GetLevelTime());
        ASSERT_TRUE(career::LeaveLevelEnd(game, *level));
        if (&step == &kCareerLevels[0])
        {
            // The first level won: the map opens the second one's pin.
            ASSERT_TRUE(career::MapShown(game));
            ASSERT_TRUE(career::WaitForTheMap(game));
            EXPECT_TRUE(MapShowsNext(game, 1));
            EXPECT_TRUE(game.MatchesPicture("career_map_after_the_first_level"));
        }
    }

    // The last level's Next has led to the ending, met at once; its credits'
    // Ok goes on to the map.
    LevelScreen* ending = game.App().GetRunningLevel();
    ASSERT_TRUE(ending != nullptr && ending->GetFlow().IsGameEndLevel());
    ASSERT_TRUE(game.RunUntil([&] { return ending->GetFlow().IsLevelCompleted(); }, 300));
    ASSERT_NE(WaitForTheCredits(game, 2000), nullptr);
    EXPECT_TRUE(game.MatchesPicture("career_credits"));
    game.Click(kCreditsOk.x, kCreditsOk.y);
    ASSERT_TRUE(game.RunUntil([&] { return career::MapShown(game); }, 500));
    ASSERT_TRUE(career::WaitForTheMap(game));
    EXPECT_TRUE(game.MatchesPicture("career_map_at_the_end"));

    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find(career::CompletedLevelsRecord(career::kCareerLevelCount)),
              std::string::npos)
        << profiles;
    for (const career::CareerLevel& step : kCareerLevels)
        EXPECT_GT(career::RecordedScore(profiles, step.name), 0) << step.name << "\n" << profiles;
    // Every level was won within its expert time: the map awarded the
    // expert trophy in silver, then in gold, each fully shown (the rank it
    // announced on the way is no trophy). The one chest opened on the way
    // earned the chest trophy's silver; the boots from the fields' heap are
    // the player's, and the map's item bar shows them.
    EXPECT_EQ(mapAwards, 2);
    const PlayerProfile* ann = game.App().GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
    EXPECT_GE(ann->trophies[kExpertTrophy], career::kCareerLevelCount);
    EXPECT_EQ(ann->trophyGrades[kExpertTrophy], 2);
    EXPECT_EQ(ann->trophies[kChestTrophy], 1);
    EXPECT_EQ(ann->trophyGrades[kChestTrophy], 1);
    EXPECT_TRUE(ann->HasItem(ItemType::ItemBoots));
    EXPECT_TRUE(career::LogIsClean(game));
}
