// The goals panel: where each goal's badge stands, when a met goal is marked
// and where it moves, and when the panel is silent.
#include "HudTestSupport.h"

#include "framework/text/TextTable.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/goals/LevelGoals.h"
#include "tests/support/ReadableFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct GoalsPanelTest : HudFixture
{
    // The goals' slots, in the order given.
    std::vector<int> Slots(const std::vector<const Goal*>& goals)
    {
        std::vector<int> slots;
        for (const Goal* goal : goals)
            slots.push_back(Badge(goal).IsInRow() ? Badge(goal).slot : -1);
        return slots;
    }
    // The badges in the row that show an open goal: without their tick.
    int OpenBadges(const std::vector<const Goal*>& goals)
    {
        int open = 0;
        for (const Goal* goal : goals)
            open += Badge(goal).IsInRow() && !Badge(goal).done ? 1 : 0;
        return open;
    }
    // The tooltip the panel draws over its row, as the player sees it: the
    // title it shows and its plate's opacity byte; "" and -1 while none.
    struct ShownTip
    {
        std::string title;
        int alpha = -1;
    };
    ShownTip Tip(Bitmap* plate)
    {
        RecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        Panel().OnDraw(&canvas);
        canvas.Finish();
        ShownTip tip;
        const std::vector<RecordingDevice::Quad> plates = device.With(plate);
        if (!plates.empty())
            tip.alpha = plates[0].GetColor().alpha;
        std::vector<CanvasQuad> glyphs;
        for (const RecordingDevice::Quad& q : device.With(font.image.get()))
            glyphs.push_back(q.quad);
        tip.title = ReadableFont::Read(glyphs);
        return tip;
    }
    // Long enough for every blink, check mark and slide to end.
    void Settle() { Run(4.0f); }

    // A font whose text can be read back, for the tests that give it to
    // the services.
    ReadableFont font;
    void Meet(ScriptedGoal* goal, bool met)
    {
        goal->met = met;
        level.GetGoals().Update();
    }
};

TEST_F(GoalsPanelTest, AShownLevelStandsSettledWithItsMetGoalsBehindTheOpenOnes)
{
    ScriptedGoal* a = AddGoal("a");
    ScriptedGoal* b = AddGoal("b");
    ScriptedGoal* c = AddGoal("c");
    a->met = true;
    level.GetGoals().Update();
    Show();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(Badge(a).done);
    EXPECT_FLOAT_EQ(Badge(a).checkMark, 1.0f);
    EXPECT_GE(Badge(b).appear, GoalIndicator::AppearEnd);
    EXPECT_EQ(OpenBadges({a, b, c}), 2);
    // The badges that took another place fade in there.
    EXPECT_EQ(Panel().GetState(), GoalsPanelState::Arranging);
    Run(0.6f);
    EXPECT_EQ(Panel().GetState(), GoalsPanelState::Idle);
    EXPECT_FLOAT_EQ(Badge(a).slideAlpha, 1.0f);
    EXPECT_EQ(Sounds("Sounds/goalChecked"), 0);
    EXPECT_EQ(Sounds("Sounds/goalNew"), 0);
}

TEST_F(GoalsPanelTest, InvisibleAndUnstartedGoalsGetNoPlace)
{
    ScriptedGoal* shown = AddGoal("shown");
    ScriptedGoal* later = AddGoal("later", false);
    ScriptedGoal* hidden = AddGoal("hidden");
    hidden->ParseAttribute(u"invisible", u"true");
    Show();
    Settle();
    EXPECT_EQ(Slots({shown, later, hidden}), (std::vector<int>{0, -1, -1}));
    // A goal started later pops in after the open ones, with its sound once
    // the level has settled.
    Run(5.0f);
    later->Start();
    Settle();
    EXPECT_EQ(Slots({shown, later, hidden}), (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(Sounds("Sounds/goalNew"), 1);
}

TEST_F(GoalsPanelTest, AGoalMetWhileAnIconFliesIsMarkedWhenTheLastIconLands)
{
    ScriptedGoal* a = AddGoal("a");
    ScriptedGoal* b = AddGoal("b");
    Hud& hud = Show();
    Run(1.5f);
    hud.FlyIcon(100, 100, 722, 713, b); // to another goal
    Meet(a, true);
    Run(1.0f);
    EXPECT_FALSE(Badge(a).done);
    Run(1.6f); // the icon's 2.5 s are over
    EXPECT_FALSE(hud.HasFlyingIcons(nullptr));
    EXPECT_TRUE(Badge(a).done);
    EXPECT_EQ(Sounds("Sounds/goalChecked"), 1);
}

TEST_F(GoalsPanelTest, GoalsMetInTheFirstSecondAreMarkedSilently)
{
    ScriptedGoal* early = AddGoal("early");
    ScriptedGoal* late = AddGoal("late");
    Show();
    Run(0.5f);
    Meet(early, true);
    Run(0.1f);
    EXPECT_TRUE(Badge(early).done);
    EXPECT_EQ(Sounds("Sounds/goalChecked"), 0);
    EXPECT_FALSE(Badge(early).GetCompleteEmitter()->IsActive());
    Settle();
    Meet(late, true);
    Run(0.1f);
    EXPECT_TRUE(Badge(late).done);
    EXPECT_EQ(Sounds("Sounds/goalChecked"), 1);
}

TEST_F(GoalsPanelTest, MetGoalsMoveBehindTheOpenOnesAndALostOneMovesToTheFront)
{
    ScriptedGoal* a = AddGoal("a");
    ScriptedGoal* b = AddGoal("b");
    ScriptedGoal* c = AddGoal("c");
    Show();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{0, 1, 2}));
    Run(1.5f);
    Meet(a, true);
    Settle();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{2, 0, 1}));
    Meet(b, true);
    Settle();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(OpenBadges({a, b, c}), 1);

    // Lost at the last place: it goes to the front and the others make room.
    Meet(a, false);
    Settle();
    EXPECT_FALSE(Badge(a).done);
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(Panel().GetState(), GoalsPanelState::Idle);
}

TEST_F(GoalsPanelTest, AGoalLostAtTheFirstPlaceAfterTheOpenOnesStaysThere)
{
    ScriptedGoal* a = AddGoal("a");
    ScriptedGoal* b = AddGoal("b");
    ScriptedGoal* c = AddGoal("c");
    Show();
    Run(1.5f);
    Meet(a, true);
    Settle();
    Meet(b, true);
    Settle();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{2, 1, 0}));
    Meet(b, false);
    Settle();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{2, 1, 0}));
    EXPECT_FLOAT_EQ(Badge(b).checkMark, 0.0f);
    EXPECT_EQ(OpenBadges({a, b, c}), 2);
}

TEST_F(GoalsPanelTest, ANewGoalWaitsUntilAMetGoalInItsPlaceHasMovedOn)
{
    ScriptedGoal* a = AddGoal("a");
    ScriptedGoal* b = AddGoal("b");
    ScriptedGoal* c = AddGoal("c", false);
    Show();
    Run(1.5f);
    Meet(b, true);
    Settle();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{0, 1, -1}));
    c->Start();
    Run(0.1f);
    EXPECT_FALSE(Badge(c).IsInRow());
    EXPECT_EQ(Panel().GetState(), GoalsPanelState::Arranging);
    Settle();
    EXPECT_EQ(Slots({a, b, c}), (std::vector<int>{0, 2, 1}));
}

TEST_F(GoalsPanelTest, AHoveredBadgeShowsItsTitleAndTheFirstStaysUntilItHasFaded)
{
    services.font = &font.font;
    Bitmap* plate = services.AddImage("Images/Hud/GoalTip", 340, 70);
    TextTable::Add("Goals.First", u"First goal");
    TextTable::Add("Goals.Second", u"Second goal");
    AddGoal("a")->ParseAttribute(u"title", u"Goals.First");
    AddGoal("b")->ParseAttribute(u"title", u"Goals.Second");
    Show();
    Run(1.1f); // the HUD has slid in: the row starts at (667, 670)
    services.MoveMouse(700, 700);
    Run(0.2f);
    EXPECT_EQ(Tip(plate).title, "First goal");
    EXPECT_EQ(Tip(plate).alpha, 255);
    services.MoveMouse(820, 700);
    EXPECT_EQ(Tip(plate).title, "First goal");
    EXPECT_LT(Tip(plate).alpha, 255);
    Run(0.2f);
    EXPECT_EQ(Tip(plate).title, "Second goal");
}

TEST_F(GoalsPanelTest, AFlashNeedsAnOpenGoalInTheRow)
{
    ScriptedGoal* open = AddGoal("open");
    ScriptedGoal* met = AddGoal("met");
    met->met = true;
    level.GetGoals().Update();
    Show();
    Badge(open).Flash();
    Badge(met).Flash();
    EXPECT_FLOAT_EQ(Badge(open).flash, 2.0f);
    EXPECT_FLOAT_EQ(Badge(met).flash, 0.0f);
}

} // namespace
