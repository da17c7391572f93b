// The career's farmers' valley as a player wins it: the fastest game speed
// from the HUD, a click on the cauldron's icon (the villager who asks for
// food comes to eat), clicks on the two heaps of rubbish (a cleaner clears
// each), a click on the field site (a farmer sows it), and the tower beats
// the raider who comes for the village square. Nothing else is touched: the
// game's state is read to know where things stand.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/app/widgets/ImageButton.h"
#include "game/buildings/Building.h"
#include "game/buildings/DefensiveTowerBuilding.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/Stovik.h"
#include "game/hud/Hud.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/ui/LevelEndScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace play;

namespace
{

// The HUD's fourth speed button, the fastest.
constexpr Spot kTopSpeed{465, 745};
// The frames the whole play may take: goals met in well under a minute of
// game time at the top speed.
constexpr int kWinFrameLimit = 2500;

Spot Middle(const Building& building)
{
    const Rect r = building.GetScreenInterfaceRect();
    return Spot{static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2)};
}

// What the player clicks, and the work the click sets going.
struct Job
{
    const char* building;
    int action;
};
constexpr Job kJobs[] = {
    {"garbage", BuildingAction::Demolish},
    {"bigGarbage", BuildingAction::Demolish},
    {"fieldSite", BuildingAction::Construct},
};

// The job still waits for the player's click: the building stands and its
// work has not begun (a refused click, with nobody free to come, is tried
// again later).
bool Waiting(const LevelScreen& level, const Job& job)
{
    const Building* building = NamedBuilding(level, job.building);
    if (building == nullptr || building->GetState() == job.action)
        return false;
    return job.action != BuildingAction::Construct || building->IsConstructionRequired();
}

} // namespace

testing::AssertionResult career::WinWheatlands(PlayDriver& game, LevelScreen& level)
{
    // The speed buttons answer once the HUD has slid in.
    const Hud* hud = level.GetHeadsUpDisplay();
    if (hud == nullptr || !game.RunUntil([&] { return hud->GetHideFactor() == 0.0f; }, 300))
        return testing::AssertionFailure() << "the HUD never came in";
    game.Click(kTopSpeed.x, kTopSpeed.y);
    game.Frames(2);
    if (level.GetGameSpeed() != 4.0f)
        return testing::AssertionFailure()
               << "the top speed button left the speed at " << level.GetGameSpeed();
    for (const Job& job : kJobs)
        if (NamedBuilding(level, job.building) == nullptr)
            return testing::AssertionFailure() << "no " << job.building << " on the level";
    // The villager who asks for food brings up the cauldron's icon.
    const Building* cauldron = NamedBuilding(level, "cauldron");
    if (cauldron == nullptr)
        return testing::AssertionFailure() << "no cauldron on the level";
    if (!ClickIconButton(game, *cauldron, 300))
        return testing::AssertionFailure() << "the cauldron never called the hungry";
    int frames = 0;
    while (!level.IsLevelCompleted())
    {
        if (frames >= kWinFrameLimit)
            return testing::AssertionFailure()
                   << "the goals were not met in " << frames << " frames";
        for (const Job& job : kJobs)
            if (Waiting(level, job))
            {
                const Spot at = Middle(*NamedBuilding(level, job.building));
                game.Click(at.x, at.y);
                if (!game.Frames(2))
                    return testing::AssertionFailure() << "the game ended";
                frames += 3;
            }
        if (!game.Frames(20))
            return testing::AssertionFailure() << "the game ended";
        frames += 20;
    }
    return testing::AssertionSuccess() << frames << " frames";
}

namespace
{

} // namespace

TEST(CareerLevelPlay, WheatlandsIsWonByThePlayer)
{
    PlayDriver game("-level Wheatlands");
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(7));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    auto* tower = dynamic_cast<DefensiveTowerBuilding*>(level->FindEntityByName("tower"));
    ASSERT_NE(tower, nullptr);

    const testing::AssertionResult won = career::WinWheatlands(game, *level);
    ASSERT_TRUE(won);
    std::printf("Wheatlands won in %s\n", won.message());
    EXPECT_TRUE(game.MatchesPicture("career_wheatlands_won"));
    // Both heaps are cleared (their pictures may still be fading), the field
    // is being sown or sown (the goal asks for a farmer at work, not for the
    // whole field), the hungry villager has eaten, and the raider met the
    // tower.
    for (const char* heap : {"garbage", "bigGarbage"})
    {
        const Building* left = NamedBuilding(*level, heap);
        EXPECT_TRUE(left == nullptr || left->GetState() == BuildingAction::BeingRemoved) << heap;
    }
    const Building* field = NamedBuilding(*level, "fieldSite");
    EXPECT_TRUE(!field->IsConstructionRequired() || field->GetState() == BuildingAction::Construct);
    const auto* hungry = dynamic_cast<const Stovik*>(level->FindEntityByName("hungry"));
    ASSERT_NE(hungry, nullptr);
    EXPECT_EQ(hungry->GetLastWishMet(), WishFood);
    EXPECT_EQ(tower->GetTarget() == nullptr || tower->GetTarget()->IsBeaten(), true);

    auto* screen = dynamic_cast<LevelEndScreen*>(level->GetLevelEndScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return screen->GetNextButton()->IsHitTestable(); }, 2000));
    game.Click(kLevelEndNext.x, kLevelEndNext.y);
    EXPECT_TRUE(game.RunUntil(
        [&] {
            return game.App().GetRunningLevel() == nullptr &&
                   Shown(game.App().GetGlobalMapScreenWidget());
        },
        500));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find("numCareerLevelsCompleted=\"8\""), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("levelName=\"Wheatlands\""), std::string::npos) << profiles;
    for (const std::string& line : game.LogLines())
        for (const char* fault : {"error", "missing", "not found", "Failed opening"})
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
}
