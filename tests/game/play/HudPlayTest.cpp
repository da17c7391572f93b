// The HUD in the program a player starts: a played level shows it with its
// goals, and its speed buttons set how fast the level runs.
#include "PlayScript.h"

#include "game/app/widgets/ImageButton.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

// The middle of speed button 0..3 once the HUD has slid in.
Spot SpeedButton(int index)
{
    return Spot{345 + 40 * index, 745};
}

} // namespace

TEST(HudPlay, ADemoLevelShowsItsHudAndItsSpeedButtonsSetTheGameSpeed)
{
    PlayDriver game("-level PigValley");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    Hud* hud = level->GetHeadsUpDisplay();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Shown(hud));
    EXPECT_NE(level->GetFlyListener(), nullptr);
    // The HUD slides in over the level's first second; the mouse rests on
    // the field, away from the tooltips.
    game.MoveMouse(300, 560);
    ASSERT_TRUE(game.Frames(120));
    EXPECT_FLOAT_EQ(hud->GetHideFactor(), 0.0f);
    EXPECT_EQ(hud->GetGoalsPanel()->GetChildren().size(), level->GetGoals().size());
    EXPECT_TRUE(game.MatchesPicture("hud_shown"));

    EXPECT_FLOAT_EQ(level->GetGameSpeed(), 1.0f);
    const struct
    {
        int button;
        float speed;
    } clicks[] = {{3, 4.0f}, {0, 0.25f}, {2, 2.0f}, {1, 1.0f}};
    for (const auto& click : clicks)
    {
        game.Click(SpeedButton(click.button).x, SpeedButton(click.button).y);
        ASSERT_TRUE(game.Frames(2));
        EXPECT_FLOAT_EQ(level->GetGameSpeed(), click.speed) << click.button;
        EXPECT_TRUE(hud->GetSpeedButton(click.button)->IsChecked()) << click.button;
    }
    EXPECT_FALSE(game.LogHas("Failed opening"));
    for (const std::string& line : game.LogLines())
        EXPECT_EQ(line.find("unknown localized string"), std::string::npos) << line;
}

TEST(HudPlay, TheMenuLevelHasNoHud)
{
    PlayDriver game;
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            const LevelScreen* level = game.App().GetRunningLevel();
            return level != nullptr && level->IsMenuLevel();
        },
        kLoadingFrameLimit));
    EXPECT_EQ(game.App().GetRunningLevel()->GetHeadsUpDisplay(), nullptr);
}
