// The HUD in the program a player starts: a played level shows it with its
// goals, and its speed buttons set how fast the level runs.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/app/widgets/ImageButton.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"
#include "game/decor/SparkleBurst.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/hud/LevelHud.h"
#include "game/hud/ResourceFlyListener.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/ButtonHitArea.h"
#include "tests/game/support/HudSlide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    Hud* hud = level->GetLevelHud().GetDisplay();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Shown(hud));
    // With its HUD the level listens for what sends icons to the goals.
    const GameEventListenerList& listeners = level->GetEventListeners();
    int flyListeners = 0;
    for (int i = 0; i < listeners.GetCount(); ++i)
        flyListeners += dynamic_cast<ResourceFlyListener*>(listeners[i]) != nullptr ? 1 : 0;
    EXPECT_EQ(flyListeners, 1);
    // The HUD slides in over the level's first second; the mouse rests on
    // the field, away from the tooltips.
    game.MoveMouse(300, 560);
    ASSERT_TRUE(game.Frames(120));
    EXPECT_FLOAT_EQ(HudHiddenShare(*hud), 0.0f);
    EXPECT_EQ(hud->GetGoalsPanel()->GetChildren().size(), level->GetGoals().GetAll().size());
    EXPECT_TRUE(game.MatchesPicture("hud_shown"));

    EXPECT_FLOAT_EQ(level->GetFlow().GetGameSpeed(), 1.0f);
    const struct
    {
        int button;
        float speed;
    } clicks[] = {{3, 4.0f}, {0, 0.25f}, {2, 2.0f}, {1, 1.0f}};
    for (const auto& click : clicks)
    {
        game.Click(SpeedButton(click.button).x, SpeedButton(click.button).y);
        ASSERT_TRUE(game.Frames(2));
        EXPECT_FLOAT_EQ(level->GetFlow().GetGameSpeed(), click.speed) << click.button;
        EXPECT_TRUE(HeldDown(*hud->GetSpeedButton(click.button))) << click.button;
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
    EXPECT_EQ(game.App().GetRunningLevel()->GetLevelHud().GetDisplay(), nullptr);
}

// ---- Wish icons: a villager served at the lounge sends the drink goal's
// icon from the lounge to that goal's badge in the panel.
namespace
{

SparkleBurst* IconFor(LevelScreen& level, const Goal* goal)
{
    for (Widget* child : level.GetLevelHud().GetDisplay()->GetChildren())
        if (auto* icon = dynamic_cast<SparkleBurst*>(child);
            icon != nullptr && icon->target == goal)
            return icon;
    return nullptr;
}

} // namespace

TEST(HudPlay, ADrinkServedAtTheLoungeFliesItsIconToTheDrinkGoal)
{
    PlayDriver game("-level DragonCoast");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    Goal* drink = level->GetGoals().FindById("drink");
    auto* lounge = dynamic_cast<Building*>(level->FindEntityByName("lounge"));
    ASSERT_NE(drink, nullptr);
    ASSERT_NE(lounge, nullptr);
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));
    ASSERT_TRUE(ClickIconButton(game, *lounge, 3000)) << "the lounge never called its drinker";
    const auto* drinker = dynamic_cast<const Stovik*>(level->FindEntityByName("drinker"));
    ASSERT_NE(drinker, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return level->GetLevelHud().HasFlyingIcons(drink); }, 3000))
        << "no icon flew for the drink; the drinker's last met wish is "
        << drinker->GetLastWishMet() << ", the goal's status "
        << static_cast<int>(drink->GetStatus());
    // The glints set out from the lounge, not from where the drinker stands.
    const SparkleBurst* icon = IconFor(*level, drink);
    ASSERT_NE(icon, nullptr);
    for (const BurstParticle& p : icon->GetParticles())
    {
        EXPECT_NEAR(p.startX, lounge->GetMapPosition().x, 20.0f);
        EXPECT_NEAR(p.startY, lounge->GetMapPosition().y, 20.0f);
    }
    // Until it lands, the glints still flying close in on the goal's badge.
    const GoalIndicator* badge =
        level->GetLevelHud().GetDisplay()->GetGoalsPanel()->FindIndicator(drink);
    ASSERT_NE(badge, nullptr);
    std::vector<Vector2> last;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            if (const SparkleBurst* flying = IconFor(*level, drink))
            {
                last.clear();
                for (const BurstParticle& p : flying->GetParticles())
                    if (p.age < p.life)
                        last.push_back(Vector2(p.x, p.y));
            }
            return !level->GetLevelHud().HasFlyingIcons(drink);
        },
        600));
    ASSERT_FALSE(last.empty());
    for (const Vector2& p : last)
    {
        EXPECT_NEAR(p.x, ResourceFlyListener::FlyTargetX(badge->slot), 60.0f);
        EXPECT_NEAR(p.y, ResourceFlyListener::FlyTargetY, 60.0f);
    }
}
