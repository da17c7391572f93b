// The resident buttons in the program a player starts: the forester hut of
// the grown demo village, once the player has called a forester to it,
// shows a button over it for each forester inside, and a click on one
// sends that forester away; resting on one brings its tip. A right click on
// the hut itself lets one of its foresters go as well.
#include "PlayScript.h"

#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingActionButton.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace play;

namespace
{

Building* FirstOfType(const LevelScreen* level, int type)
{
    for (LevelEntity* entity : level->GetEntities())
        if (auto* building = dynamic_cast<Building*>(entity))
            if (building->GetBuildingType() == type)
                return building;
    return nullptr;
}

// The river bend's forester hut once a click on it has called a forester,
// who has walked over and gone in, with a button for each forester inside;
// null when that did not happen.
Building* HutWithAForester(PlayDriver& game)
{
    LevelScreen* level = StartLevel(game);
    if (level == nullptr)
        return nullptr;
    Building* hut = FirstOfType(level, BuildingType::ForesterHut);
    if (hut == nullptr)
        return nullptr;
    // The level's hint layer lets the pointer go after its first second.
    game.Frames(120);
    const Rect r = hut->GetScreenInterfaceRect();
    game.Click(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    if (!game.RunUntil([&] { return CountChildren<BuildingActionButton>(hut) > 0; }, 3000))
        return nullptr;
    game.MoveMouse(1000, 740);
    game.Frames(30);
    return CountChildren<BuildingActionButton>(hut) == hut->GetMembers().GetCount() ? hut : nullptr;
}

bool Played(const PlayDriver& game, const char* sound)
{
    const std::vector<std::string> sounds = game.SoundsPlayed();
    return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
}

} // namespace

TEST(ResidentButtonsPlay, AForesterHutShowsItsForestersAndAClickSendsOneAway)
{
    PlayDriver game("-level RiverBend");
    Building* hut = HutWithAForester(game);
    ASSERT_NE(hut, nullptr) << "no forester went into the hut";
    const int count = CountChildren<BuildingActionButton>(hut);
    EXPECT_TRUE(game.MatchesPicture("resident_buttons"));

    BuildingActionButton* button = FindChild<BuildingActionButton>(hut, 0);
    Stovik& forester = *VillagerOf(&button->GetCreature());
    // The middle of the figure, where it takes the mouse.
    const Vector2 corner = button->ScreenToLocal(0.0f, 0.0f);
    const int x = static_cast<int>(-corner.x) + 17;
    const int y = static_cast<int>(-corner.y) + 20;
    game.MoveMouse(x, y);
    ASSERT_TRUE(game.RunUntil([&] { return forester.marked; }, 20));
    // Resting on the button, the pointer brings its tip: a click sends the
    // villager away.
    ASSERT_TRUE(game.RunUntil(
        [&] { return button->GetHoverTime() >= Balance::InfoAppearTime + 0.25f; }, 200));
    game.Frames(2);
    EXPECT_TRUE(game.MatchesPicture("resident_button_tip"));
    game.Click(x, y);
    game.Frames(2);
    EXPECT_FALSE(hut->GetMembers().Contains(&forester));
    EXPECT_FALSE(forester.marked);
    EXPECT_EQ(CountChildren<BuildingActionButton>(hut), count - 1);
    EXPECT_TRUE(Played(game, "Sounds/ForesterHutOut"));
}

// The right click on the hut: one forester comes out and takes the next
// job, and the hut's buttons show one fewer.
TEST(ResidentButtonsPlay, ARightClickOnTheHutLetsOneForesterGo)
{
    PlayDriver game("-level RiverBend");
    Building* hut = HutWithAForester(game);
    ASSERT_NE(hut, nullptr) << "no forester went into the hut";
    const int count = CountChildren<BuildingActionButton>(hut);
    const std::vector<Worker*> inside(hut->GetMembers().begin(), hut->GetMembers().end());
    const int clicks = hut->GetLevel()->GetCreatures().GetBuildingClickCount();

    // Below the row of buttons over the hut's top.
    const Rect r = hut->GetScreenInterfaceRect();
    game.RightClick(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h * 0.6f));
    game.Frames(2);
    EXPECT_EQ(hut->GetMembers().GetCount(), count - 1);
    EXPECT_EQ(CountChildren<BuildingActionButton>(hut), count - 1);
    const auto gone =
        std::find_if(inside.begin(), inside.end(),
                     [&](Worker* forester) { return !hut->GetMembers().Contains(forester); });
    ASSERT_NE(gone, inside.end());
    EXPECT_NE((*gone)->GetCurrentTask(), StovikTask::Work);
    EXPECT_EQ(hut->GetLevel()->GetCreatures().GetBuildingClickCount(), clicks + 1);
    EXPECT_TRUE(Played(game, "Sounds/ForesterHutOut"));
}
