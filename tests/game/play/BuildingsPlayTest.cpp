// The buildings of a career level in the program a player starts: the
// village of many kinds stands on its squares with its sites waiting to be
// built; a site being built shows its progress pie and build icon over it;
// a click on a building that wants nothing is refused with its sound and
// bounce.
#include "PlayScript.h"

#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/BuildingOverlayView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace play;

namespace
{

Building* Named(const LevelScreen* level, const char* name)
{
    return dynamic_cast<Building*>(level->FindEntityByName(name));
}

} // namespace

TEST(BuildingsPlay, TheVillageStandsAndASiteBeingBuiltShowsItsPieAndAClickIsAnswered)
{
    PlayDriver game("-level RiverBend");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    int standing = 0;
    for (const LevelEntity* entity : level->GetEntities())
        standing += entity->GetKind() == EntityBuilding ? 1 : 0;
    EXPECT_EQ(standing, 20);

    Building* site = Named(level, "houseSite");
    Building* mill = Named(level, "mill");
    ASSERT_NE(site, nullptr);
    ASSERT_NE(mill, nullptr);
    EXPECT_TRUE(site->IsConstructionRequired());
    ASSERT_NE(mill->GetPicture(), nullptr);

    // The builders' work comes with the villagers; here the site is set part way.
    site->SetDrawState(BuildingAction::Construct, BuildingAction::Idle, 0.4f, 20.0f);
    game.Frames(40);
    EXPECT_TRUE(BuildingOverlayView().ShowsProgress(*site));
    const std::vector<std::string> sounds = game.SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Sounds/ShowProgressBar"), sounds.end());

    const Rect hit = mill->GetScreenInterfaceRect();
    game.Click(static_cast<int>(hit.x + hit.w / 2), static_cast<int>(hit.y + hit.h * 0.6f));
    game.Frames(2);
    EXPECT_TRUE(mill->IsBouncing());
    const std::vector<std::string> after = game.SoundsPlayed();
    EXPECT_NE(std::find(after.begin(), after.end(), "Sounds/invalidAction"), after.end());
    EXPECT_TRUE(game.MatchesPicture("level_buildings"));

    // The click started the level's clock: the huts pay on the first pay
    // day, within the level's first 30 s.
    const int gold = level->GetEconomy().GetResourceAmount(ItemType::Gold);
    EXPECT_TRUE(game.RunUntil(
        [&] { return level->GetEconomy().GetResourceAmount(ItemType::Gold) > gold; }, 3000));
}
