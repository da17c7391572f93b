// The HUD of a played level: the speed buttons, the layout as it slides in,
// the tooltips and the icons flying to the goals.
#include "HudTestSupport.h"

#include "game/app/widgets/ImageButton.h"
#include "game/decor/SparkleBurst.h"
#include "game/level/LevelProperties.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/ButtonHitArea.h"
#include "tests/game/support/HudSlide.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

namespace
{

// The menu button where the player finds it: among the HUD's children.
ImageButton* MenuButton(const Hud& hud)
{
    return FindButton<ImageButton>(&hud, Hud::MenuButtonId);
}

struct SpeedCase
{
    int button; // 0..3
    float multiplier;
};

class HudSpeed : public HudFixture, public testing::WithParamInterface<SpeedCase>
{
};

TEST_P(HudSpeed, AClickedSpeedButtonSetsTheLevelSpeedAndIsTheOnlyOneChecked)
{
    Hud& hud = Show();
    Run(1.1f); // the HUD has slid in
    const SpeedCase c = GetParam();
    ImageButton* button = hud.GetSpeedButton(c.button);
    const Rect r = button->GetRect();
    services.MoveMouse(int(r.x + r.w / 2), int(r.y + r.h / 2));
    services.Click(int(r.x + r.w / 2), int(r.y + r.h / 2));
    EXPECT_FLOAT_EQ(level.GetFlow().GetGameSpeed(), c.multiplier);
    EXPECT_EQ(services.settings.GetGameSpeedIndex(), c.button + 1);
    for (int i = 0; i < Hud::SpeedButtonCount; ++i)
        EXPECT_EQ(HeldDown(*hud.GetSpeedButton(i)), i == c.button) << i;
}

INSTANTIATE_TEST_SUITE_P(EverySpeed, HudSpeed,
                         testing::Values(SpeedCase{0, 0.25f}, SpeedCase{1, 1.0f},
                                         SpeedCase{2, 2.0f}, SpeedCase{3, 4.0f}));

TEST_F(HudFixture, TheStoredSpeedComesBackWhenTheHudIsShownAndAClickOnItChangesNothing)
{
    services.settings.SetGameSpeedIndex(4);
    Hud& hud = Show();
    EXPECT_FLOAT_EQ(level.GetFlow().GetGameSpeed(), 4.0f);
    EXPECT_TRUE(HeldDown(*hud.GetSpeedButton(3)));
    hud.ClickButton(3);
    EXPECT_FLOAT_EQ(level.GetFlow().GetGameSpeed(), 4.0f);
    EXPECT_TRUE(HeldDown(*hud.GetSpeedButton(3)));
    // Scripts that restrict the player's clicks never stop the clock.
    EXPECT_TRUE(hud.GetSpeedButton(0)->IsFilterExempt());
}

TEST_F(HudFixture, AStoredSpeedOutsideTheFourLeavesTheLevelSpeedAlone)
{
    services.settings.SetGameSpeedIndex(9);
    level.GetFlow().SetGameSpeed(3.0f);
    Hud& hud = Show();
    EXPECT_FLOAT_EQ(level.GetFlow().GetGameSpeed(), 3.0f);
    for (int i = 0; i < Hud::SpeedButtonCount; ++i)
        EXPECT_FALSE(HeldDown(*hud.GetSpeedButton(i)));
}

TEST_F(HudFixture, TheBottomPanelSlidesInFromItsHiddenPlaceWithinASecond)
{
    Hud& hud = Show();
    const auto expectLayout = [&](float offset)
    {
        for (int i = 0; i < Hud::SpeedButtonCount; ++i)
        {
            EXPECT_FLOAT_EQ(hud.GetSpeedButton(i)->GetX(), 325.0f + 40.0f * float(i));
            EXPECT_FLOAT_EQ(hud.GetSpeedButton(i)->GetY(), 735.0f + offset);
        }
        ASSERT_NE(MenuButton(hud), nullptr);
        EXPECT_FLOAT_EQ(MenuButton(hud)->GetX(), 6.0f);
        EXPECT_FLOAT_EQ(MenuButton(hud)->GetY(), 713.0f + offset);
        EXPECT_FLOAT_EQ(hud.GetGoalsPanel()->GetX(), 667.0f);
        EXPECT_FLOAT_EQ(hud.GetGoalsPanel()->GetY(), 670.0f + offset);
    };
    EXPECT_FLOAT_EQ(HudHiddenShare(hud), 1.0f);
    expectLayout(170.0f);
    Run(0.5f);
    const float half = HudHiddenShare(hud);
    expectLayout(170.0f * half);
    EXPECT_NEAR(half, 0.5f, 1e-3f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(HudHiddenShare(hud), 0.0f);
    expectLayout(0.0f);

    // The script's pause slides it out again.
    level.GetFlow().SetScriptPaused(true);
    Run(1.0f);
    EXPECT_FLOAT_EQ(HudHiddenShare(hud), 1.0f);
    expectLayout(170.0f);
}

TEST_F(HudFixture, ATooltipFadesInAndOutAtSixPerSecond)
{
    Show();
    services.MoveMouse(500, 20); // the money counter; the move runs 0.01 s
    // The plate's opacity byte, to the byte.
    EXPECT_EQ(Tooltip().tip, HudTooltip::Money);
    EXPECT_NEAR(Tooltip().alpha, 0.06f * 255, 1.0f);
    services.widgets.Update(0.1f);
    EXPECT_NEAR(Tooltip().alpha, 0.66f * 255, 1.0f);
    services.widgets.Update(0.1f);
    EXPECT_EQ(Tooltip().alpha, 255);

    // To the wood counter: nothing new shows until the first has faded.
    services.MoveMouse(750, 20);
    EXPECT_EQ(Tooltip().tip, HudTooltip::Money);
    EXPECT_NEAR(Tooltip().alpha, 0.94f * 255, 1.0f);
    services.widgets.Update(0.1f);
    EXPECT_NEAR(Tooltip().alpha, 0.34f * 255, 1.0f);
    EXPECT_EQ(Tooltip().tip, HudTooltip::Money);
    services.widgets.Update(0.1f);
    // Faded out to nothing: no tooltip is drawn.
    EXPECT_EQ(Tooltip().tip, -1);
    services.widgets.Update(0.01f);
    EXPECT_EQ(Tooltip().tip, HudTooltip::Wood);
}

TEST_F(HudFixture, WhileTheScriptPausesTheGameATooltipFadesOutAndNoneFadesIn)
{
    Show();
    services.MoveMouse(500, 20);
    services.widgets.Update(0.2f);
    level.GetFlow().SetScriptPaused(true);
    services.widgets.Update(0.1f);
    EXPECT_NEAR(Tooltip().alpha, 0.4f * 255, 1.0f);
    services.widgets.Update(0.1f);
    EXPECT_EQ(Tooltip().tip, -1);
    services.widgets.Update(0.1f);
    EXPECT_EQ(Tooltip().tip, -1) << "none fades in";
}

TEST_F(HudFixture, ALevelWithoutExpertTimeShowsNoExpertTooltips)
{
    level.GetProperties().SetExpertTime(0.0f);
    Show();
    // Nowhere over the expert bar's region (0, 90, 32, 266) or the star's
    // (0, 0, 84, 85), corners included, does a tooltip come.
    const IntPoint points[] = {{0, 90}, {31, 90}, {0, 355}, {31, 355}, {16, 200},
                               {0, 0},  {83, 0},  {0, 84},  {83, 84},  {40, 40}};
    for (const IntPoint& p : points)
    {
        services.MoveMouse(p.x, p.y);
        services.widgets.Update(0.2f);
        EXPECT_EQ(Tooltip().tip, -1) << p.x << ", " << p.y;
    }
    services.MoveMouse(10, 10);
    services.MoveMouse(10, 200);
    EXPECT_EQ(Tooltip().tip, -1);
}

TEST_F(HudFixture, ALevelWithExpertTimeShowsTheStarsTooltip)
{
    level.GetProperties().SetExpertTime(300.0f);
    Show();
    services.MoveMouse(10, 10);
    EXPECT_EQ(Tooltip().tip, HudTooltip::ExpertStar);
}

TEST_F(HudFixture, TheIncomeTooltipSignsOnlyAnIncomeOfOneOrMore)
{
    Hud& hud = Show();
    // No buildings: the income is 0, written without a sign.
    const WString tip = hud.GetTipText(HudTooltip::Money);
    const std::string text(tip.begin(), tip.end());
    EXPECT_NE(text.find(" 0 "), std::string::npos) << text;
    EXPECT_EQ(text.find('+'), std::string::npos) << text;
}

TEST_F(HudFixture, AFlyingIconBelongsToItsGoalUntilItArrives)
{
    ScriptedGoal* huts = AddGoal("huts");
    ScriptedGoal* people = AddGoal("people");
    Hud& hud = Show();
    hud.FlyIcon(100, 100, 722, 713, huts);
    EXPECT_TRUE(hud.HasFlyingIcons(nullptr));
    EXPECT_TRUE(hud.HasFlyingIcons(huts));
    EXPECT_FALSE(hud.HasFlyingIcons(people));
    // The icon runs on the level's clock: faster at a higher game speed.
    hud.ClickButton(3);
    Run(0.5f);
    EXPECT_TRUE(hud.HasFlyingIcons(huts));
    Run(0.3f);
    EXPECT_FALSE(hud.HasFlyingIcons(nullptr));
    Run(0.1f); // the arrived icon is deleted at the next update
    EXPECT_TRUE(FindChildren<SparkleBurst>(&hud).empty());
}

TEST_F(HudFixture, IconsInFlightWhenTheHudIsTakenAwayDoNotHoldItsGoalsBackLater)
{
    ScriptedGoal* huts = AddGoal("huts");
    Hud& hud = Show();
    hud.FlyIcon(100, 100, 722, 713, huts);
    services.widgets.RemoveChild(&level);
    EXPECT_FALSE(hud.HasFlyingIcons(nullptr));
    // Nothing of the icon is left to tick: the level's next frames run
    // without it (a listener left behind would be used after its icon).
    EXPECT_TRUE(FindChildren<SparkleBurst>(&hud).empty());
    services.widgets.AddChild(&level);
    Run(0.1f);
    huts->met = true;
    level.GetGoals().Update();
    Run(0.1f);
    EXPECT_TRUE(Badge(huts).done);
}

TEST_F(HudFixture, TheMenuButtonOpensTheLevelsGameMenu)
{
    level.GetFlow().MakeGameMenuAndLevelEnd();
    Hud& hud = Show();
    Run(1.1f);
    ASSERT_NE(MenuButton(hud), nullptr);
    const Rect r = MenuButton(hud)->GetRect();
    EXPECT_FALSE(level.GetFlow().IsGameMenuShown());
    EXPECT_EQ(FindShown<GameMenuDialog>(&services.widgets), nullptr);
    services.MoveMouse(int(r.x + 40), int(r.y + 20));
    services.Click(int(r.x + 40), int(r.y + 20));
    EXPECT_TRUE(level.GetFlow().IsGameMenuShown());
    EXPECT_NE(FindShown<GameMenuDialog>(&services.widgets), nullptr);
}

} // namespace
