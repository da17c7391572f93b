// The buildings explain themselves in the program a player starts: the
// pointer resting on a building shows its info label, and once the main
// building's fireworks are ready its icon button pops up over it; a click on
// the button sets the fireworks off. A click for what the village cannot have
// now is refused, and the building explains itself.
#include "PlayScript.h"

#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingIconButton.h"
#include "game/buildings/BuildingRequest.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/VillageFireworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace play;

namespace
{

// Ann has finished the first career level and owns the fireworks.
const char* const kAnnWithFireworks =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Profiles currentID=\"0000A001\">\n"
    "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"1\" "
    "currentCareerLevel=\"1\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
    "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\" "
    "itemsAcquired=\"4294965247\">\n" // every bit but the fireworks' is clear (stored inverted)
    "  </Player>\n"
    "</Profiles>\n";

Building* FirstOfType(const LevelScreen* level, int type)
{
    for (LevelEntity* entity : level->GetEntities())
        if (auto* building = dynamic_cast<Building*>(entity))
            if (building->GetBuildingType() == type)
                return building;
    return nullptr;
}

} // namespace

TEST(BuildingHoverPlay,
     ABuildingUnderThePointerShowsItsLabelAndTheMainBuildingsButtonSetsOffItsFireworks)
{
    PlayDriver game("-level FirstCamp");
    game.PlaceUserFile("profiles.xml", kAnnWithFireworks);
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    auto* main = dynamic_cast<Building*>(level->GetMainBuilding());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(level->GetEconomy().GetItemBonuses().fireworksOwned);

    // The pointer rests on the hut: after the appear time its labels tell
    // what a click would do (an upgrade), its name and its income.
    Building* hut = FirstOfType(level, BuildingType::Hut);
    ASSERT_NE(hut, nullptr);
    const Rect r = hut->GetScreenInterfaceRect();
    game.MoveMouse(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h * 0.6f));
    // The level's hint layer takes the pointer in its first second, and the
    // hut's residents stand in front of it until they wander off.
    // the upgrade
    EXPECT_TRUE(game.RunUntil([&] { return BuildingOverlayView().ShowsIcon(*hut, 15); }, 3000));
    EXPECT_TRUE(
        game.RunUntil([&] { return BuildingOverlayView().InfoCloudAlpha(*hut) == 255; }, 200));
    game.Frames(2);
    EXPECT_TRUE(game.MatchesPicture("building_hover_label"));

    // The fireworks reload from the level's start; then the button pops up
    // (by now it may already be up: the hover waited for the residents).
    game.MoveMouse(1000, 740);
    BuildingIconButton* button = FindFirst<BuildingIconButton>(main);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return button->GetAppear() >= 1.2f; }, 2000));
    EXPECT_TRUE(button->IsShown());
    // The fireworks call (no pile calls the player).
    EXPECT_FALSE(BuildingOverlayView().ShowsPileMark(*main));
    game.Frames(2);
    EXPECT_TRUE(game.MatchesPicture("building_icon_button"));

    const Vector2 corner = button->ScreenToLocal(0.0f, 0.0f);
    game.Click(static_cast<int>(-corner.x) + 25, static_cast<int>(-corner.y) + 25);
    game.Frames(2);
    EXPECT_EQ(main->GetState(), BuildingAction::Fireworks);
    EXPECT_TRUE(level->GetEconomy().IsFireworksOn());
    // Five rockets go up over the village, one after the other, and every
    // villager is glad of them.
    const std::vector<ParticleEmitter*> rockets = VillageFireworks(*level);
    ASSERT_EQ(rockets.size(), size_t{Building::FireworkCount});
    for (int i = 0; i < Building::FireworkCount; ++i)
        EXPECT_TRUE(rockets[static_cast<size_t>(i)]->IsActive()) << i;
    ASSERT_FALSE(level->GetCreatures().GetVillagers().empty());
    for (const Stovik* villager : level->GetCreatures().GetVillagers())
        EXPECT_TRUE(villager->HasTimedEffect(EffectHappy));
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("building_fireworks"));
}

TEST(BuildingHoverPlay, AClickForWhatTheVillageCannotHaveNowIsRefusedAndTheBuildingExplainsItself)
{
    PlayDriver game("-level RiverBend");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    // Nobody in the village wishes for the theatre yet: its show is no
    // request the village can have.
    Building* theatre = FirstOfType(level, BuildingType::Theatre);
    ASSERT_NE(theatre, nullptr);
    int request = 0;
    ASSERT_FALSE(theatre->GetNeededTask(request, nullptr));
    ASSERT_EQ(request, BuildingRequest::Theatre);

    const Rect r = theatre->GetScreenInterfaceRect();
    const int x = static_cast<int>(r.x + r.w / 2);
    const int y = static_cast<int>(r.y + r.h * 0.6f);
    game.MoveMouse(x, y);
    EXPECT_TRUE(game.RunUntil(
        [&] { return BuildingOverlayView().ShowsGreyed(*theatre, BuildingRequest::Theatre); },
        3000));
    game.Click(x, y);
    game.Frames(2);
    // Refused: its sound, the bounce, and the label that explains it.
    const std::vector<std::string> sounds = game.SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Sounds/invalidAction"), sounds.end());
    EXPECT_TRUE(theatre->IsBouncing());
    EXPECT_GE(theatre->GetInfoTime(), Balance::InfoAppearTime);
    game.Frames(20);
    EXPECT_TRUE(game.MatchesPicture("building_refused_click"));
}
