// The resident buttons in the program a player starts: the forester hut of
// the grown demo village, once the player has called a forester to it,
// shows a button over it for each forester inside, and a click on one
// sends that forester away; resting on one brings its tip.
#include "PlayScript.h"

#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingActionButton.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace

TEST(ResidentButtonsPlay, AForesterHutShowsItsForestersAndAClickSendsOneAway)
{
    PlayDriver game("-level RiverBend");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    Building* hut = FirstOfType(level, BuildingType::ForesterHut);
    ASSERT_NE(hut, nullptr);
    // The level's hint layer lets the pointer go after its first second;
    // then a click on the hut calls a forester, who walks over and goes in.
    game.Frames(120);
    const Rect r = hut->GetScreenInterfaceRect();
    game.Click(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    ASSERT_TRUE(game.RunUntil([&] { return hut->GetResidentButtonCount() > 0; }, 3000));
    game.MoveMouse(1000, 740);
    game.Frames(30);
    const int count = hut->GetResidentButtonCount();
    ASSERT_EQ(count, hut->GetMembers().GetCount());
    EXPECT_TRUE(game.MatchesPicture("resident_buttons"));

    BuildingActionButton* button = hut->GetResidentButton(0);
    Stovik& forester = button->GetCreature();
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
    EXPECT_EQ(hut->GetResidentButtonCount(), count - 1);
    const std::vector<std::string> sounds = game.SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Sounds/ForesterHutOut"), sounds.end());
}
