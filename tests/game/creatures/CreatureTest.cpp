/*
 * Places test creatures on the fixture's level, gives them commands and calls OnUpdate with fixed
 * frame times to see what they do. Commands form a stack: the last one pushed runs, and when it
 * ends or is popped the one beneath takes over, down to the endless Wait a new creature starts
 * with. The same updates drive the timed effects and the animation clock, and the level's script
 * pause holds back part of this. The later tests open and close grid squares by hand to steer the
 * search for a free point and the dropping of goods.
 */
#include "CreatureFixture.h"

#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/GameStateDump.h"
#include "game/ui/LevelFlow.h"

#include <cmath>

TEST(CreatureDirection, IndexFollowsTheFourSectors)
{
    // A sector owns its upper edge: 30 still gives 0 while 31 gives 1, and 120 still gives 1.
    // Sector 0 lies across the zero point, so 301 and 359 share it with 0 and 30.
    const std::pair<float, int> cases[] = {{0.0f, 0},   {30.0f, 0},  {31.0f, 1},  {120.0f, 1},
                                           {180.0f, 2}, {270.0f, 3}, {301.0f, 0}, {359.0f, 0}};
    for (const auto& [angle, index] : cases)
        EXPECT_EQ(Creature::DirectionIndexOf(angle), index) << angle;
}

TEST(CreatureDirection, AnyAngleGivesOneOfFourPictures)
{
    // Scripts set any number of degrees; the index must stay a table index.
    for (float angle : {-1000.0f, -90.0f, 450.0f, 1e9f, NAN, INFINITY})
    {
        // NaN and infinity have no defined conversion to int, so they must be caught before the
        // cast. Which picture they get is left open; that it is one of the four is not.
        const int index = Creature::DirectionIndexOf(angle);
        EXPECT_GE(index, 0) << angle;
        EXPECT_LT(index, 4) << angle;
    }
    // Whole turns make no difference: -90 is the direction of 270 and 450 that of 90, so they land
    // in sectors 3 and 1.
    EXPECT_EQ(Creature::DirectionIndexOf(-90.0f), 3);
    EXPECT_EQ(Creature::DirectionIndexOf(450.0f), 1);
}

TEST_F(CreatureLevelFixture, FaceTowardsTurnsToThePoint)
{
    TestCreature* creature = Add(500.0f, 400.0f);
    // Map y grows downwards, so the point at y 300 lies above the creature at 400 and means 90
    // degrees. Angles run anticlockwise from 0 at the right.
    const std::pair<Vector2, float> cases[] = {{Vector2(500.0f, 300.0f), 90.0f},
                                               {Vector2(500.0f, 500.0f), 270.0f},
                                               {Vector2(400.0f, 400.0f), 180.0f},
                                               {Vector2(600.0f, 400.0f), 0.0f}};
    for (const auto& [point, angle] : cases)
    {
        creature->FaceTowards(point);
        EXPECT_NEAR(creature->GetFacingAngle(), angle, 0.01f);
    }
    // The creature's own position gives no direction to turn to; the angle reads 0, which is also
    // where the last case left it.
    creature->FaceTowards(creature->GetMapPosition());
    EXPECT_NEAR(creature->GetFacingAngle(), 0.0f, 0.01f);
}

TEST_F(CreatureLevelFixture, NewCreatureWaitsWithoutLimit)
{
    TestCreature* creature = Add(500.0f, 400.0f);
    ASSERT_EQ(creature->GetCommands().GetCount(), 1);
    EXPECT_EQ(creature->GetTopCommand().action, CreatureAction::Wait);
    EXPECT_EQ(creature->GetTopCommand().time, -1.0f);
    // A hundred frames of 0.1 make 10 seconds, but a time of -1 means no limit. This Wait is the
    // bottom of the stack, the command a creature falls back to when the others are done.
    for (int i = 0; i < 100; ++i)
        creature->OnUpdate(0.1f);
    EXPECT_EQ(creature->GetCommands().GetCount(), 1);
    const CreatureCommand blank;
    EXPECT_EQ(blank.action, CreatureAction::Blank);
    EXPECT_EQ(blank.time, -1.0f);
}

TEST_F(CreatureLevelFixture, PathOfThreePointsIsWalkedFirstPointFirst)
{
    TestCreature* creature = Add(500.0f, 400.0f);
    Array<Vector2> path;
    path.Add(Vector2(100.0f, 100.0f)); // the goal
    path.Add(Vector2(200.0f, 200.0f));
    path.Add(Vector2(300.0f, 300.0f)); // the first point to reach
    // The step serves as a template: its task and move flag go into each pushed command, while its
    // point (0, 0) gives way to the points of the path.
    CreatureCommand step = WalkTo(0.0f, 0.0f);
    step.task = 7;
    EXPECT_TRUE(creature->PushPathCommands(path, step));
    ASSERT_EQ(creature->GetCommands().GetCount(), 4);
    for (int i = 0; i < 3; ++i)
    {
        // Index 0 is the initial Wait, so path[i] stands at i + 1. Pushing in array order leaves
        // the last element on top, which is why a path lists its goal first.
        const CreatureCommand& command = creature->GetCommands()[i + 1];
        EXPECT_TRUE(command.isMove);
        EXPECT_EQ(command.task, 7);
        EXPECT_EQ(command.point, path[i]);
    }
    EXPECT_EQ(creature->GetTopCommand().point, Vector2(300.0f, 300.0f));

    // An empty path pushes nothing and returns false, so the caller can tell that no walk was
    // added.
    EXPECT_FALSE(creature->PushPathCommands(Array<Vector2>(), step));
    EXPECT_EQ(creature->GetCommands().GetCount(), 4);
}

TEST_F(CreatureLevelFixture, WalkLandsOnThePointAndEndsTheFrameAfter)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    // At 100 a second a frame of 0.02 covers 2, so the distance of 150 takes 75 frames. The 76th
    // finds the creature at its goal and ends the command.
    creature->SetMoveSpeed(100.0f);
    creature->PushCommand(WalkTo(450.0f, 400.0f));
    creature->ProcessCommand();
    int frame = 0;
    // The limit of 200 frames keeps the test from hanging if the walk does not end.
    while (creature->GetCommands().GetCount() > 1 && frame < 200)
    {
        ++frame;
        creature->OnUpdate(0.02f);
        if (frame == 1)
        {
            EXPECT_NEAR(creature->GetMapPosition().x, 302.0f, 1e-3f);
        }
        if (frame == 75)
        {
            // The comparison is exact on purpose: arrival has to put the creature on the goal
            // itself, not on the rounded sum of 75 steps.
            EXPECT_EQ(creature->GetMapPosition(), Vector2(450.0f, 400.0f));
        }
    }
    EXPECT_EQ(frame, 76);
}

TEST_F(CreatureLevelFixture, WalkWithinAPixelEndsAtOnceWithoutAMove)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->SetMoveSpeed(100.0f);
    // The goal is 0.5 away while one frame would cover 2. The walk counts as done and the creature
    // keeps its x of 300 instead of being pulled to 300.5.
    creature->PushCommand(WalkTo(300.5f, 400.0f));
    creature->OnUpdate(0.02f);
    EXPECT_EQ(creature->GetCommands().GetCount(), 1);
    EXPECT_EQ(creature->GetMapPosition(), Vector2(300.0f, 400.0f));
}

TEST_F(CreatureLevelFixture, StandingWalkerWithoutSpeedArrivesInsteadOfGoingNowhere)
{
    // A zero distance at zero speed must not divide 0 by 0.
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->PushCommand(WalkTo(300.0f, 400.0f));
    // The frame time is zero too, so nothing but the distance can end the walk.
    creature->OnUpdate(0.0f);
    EXPECT_EQ(creature->GetCommands().GetCount(), 1);
    EXPECT_TRUE(std::isfinite(creature->GetMapPosition().x));
}

TEST_F(CreatureLevelFixture, TimedWaitEndsWhenItsTimeHasPassed)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->PushCommand(WaitFor(0.5f));
    // Four frames use up 0.4 of the 0.5 seconds, so the wait still lies on top of the initial one.
    for (int i = 0; i < 4; ++i)
        creature->OnUpdate(0.1f);
    EXPECT_EQ(creature->GetCommands().GetCount(), 2);
    // The surplus of 1e-4 brings the sum to 0.5001, so float rounding in the added frames cannot
    // leave it just short of the limit.
    creature->OnUpdate(0.1f + 1e-4f);
    EXPECT_EQ(creature->GetCommands().GetCount(), 1);
    EXPECT_EQ(creature->done, std::vector<int32_t>{CreatureAction::Wait});
}

TEST_F(CreatureLevelFixture, PausedScriptHoldsPausableWalksOnly)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->SetMoveSpeed(10.0f);
    creature->PushCommand(WalkTo(450.0f, 400.0f, CreatureAction::PausableWalk));
    level.GetFlow().SetScriptPaused(true);
    creature->OnUpdate(0.02f);
    // The walk is not dropped: a Wait goes on top of it, giving initial Wait, walk and pause. When
    // the pause ends, the walk is on top again.
    ASSERT_EQ(creature->GetCommands().GetCount(), 3);
    const CreatureCommand& pause = creature->GetTopCommand();
    EXPECT_EQ(pause.action, CreatureAction::Wait);
    // The length of the pause is not fixed, so the test accepts a range from 1 up to, but not
    // including, 4 seconds.
    EXPECT_GE(pause.time, 1.0f);
    EXPECT_LT(pause.time, 4.0f);

    // The script is still paused here. This walk has WalkTo's default action, so it goes on: speed
    // 10 for 0.1 seconds moves it from 300 to 301.
    TestCreature* other = Add(300.0f, 400.0f);
    other->SetMoveSpeed(10.0f);
    other->PushCommand(WalkTo(450.0f, 400.0f));
    other->OnUpdate(0.1f);
    EXPECT_EQ(other->GetCommands().GetCount(), 2);
    EXPECT_NEAR(other->GetMapPosition().x, 301.0f, 1e-3f);
}

TEST_F(CreatureLevelFixture, PoppingOntoAWalkKeepsTheStrideOntoAWaitRestartsIt)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->PushCommand(WalkTo(450.0f, 400.0f));
    creature->PushCommand(WaitFor(-1.0f));
    // A creature starts somewhere into its animation.
    const float stride = creature->GetAnimationClock();
    // Both checks below depend on a clock above zero; from zero, a kept clock and a restarted one
    // would look the same.
    ASSERT_GT(stride, 0.0f);
    creature->PopCommand();
    EXPECT_EQ(creature->GetAnimationClock(), stride);
    // This pops the walk itself and uncovers the initial Wait, so the clock goes back to 0.
    creature->PopCommand();
    EXPECT_EQ(creature->GetAnimationClock(), 0.0f);
}

TEST_F(CreatureLevelFixture, HiddenCommandHidesUntilItIsPopped)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->PushCommand(
        CreatureCommand(0, nullptr, false, CreatureAction::Hidden, -1.0f, 0, false, 0.0f, 0.0f));
    // ProcessCommand carries out the top command without a frame passing. With a time of -1 the
    // hiding has no end of its own, so the pop has to bring the creature back.
    creature->ProcessCommand();
    EXPECT_FALSE(creature->IsVisible());
    creature->PopCommand();
    EXPECT_TRUE(creature->IsVisible());
}

TEST_F(CreatureLevelFixture, TimedEffectEndsOnceAndNotWhilePaused)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->GetTimedEffects().Add(TimedEffect(4, 2.0f, 1));
    // A time of -1 marks an effect without end, the same convention as for commands.
    creature->GetTimedEffects().Add(TimedEffect(5, -1.0f, 1));
    level.GetFlow().SetScriptPaused(true);
    // Three seconds pass, more than the 2 the effect has, and its time is still exactly 2.0
    // because a paused script stops the countdown.
    for (int i = 0; i < 30; ++i)
        creature->OnUpdate(0.1f);
    EXPECT_TRUE(creature->stopped.empty());
    EXPECT_EQ(creature->FindTimedEffect(4)->time, 2.0f);
    level.GetFlow().SetScriptPaused(false);
    // Nineteen frames make 1.9 of the 2 seconds. The single frame after them, with its small
    // surplus, brings the sum to 2.0001 and ends the effect.
    for (int i = 0; i < 19; ++i)
        creature->OnUpdate(0.1f);
    EXPECT_TRUE(creature->stopped.empty());
    creature->OnUpdate(0.1f + 1e-4f);
    // Three more seconds show that the ended effect is not reported again: the pair of its kind 4
    // and its value 1 appears once.
    for (int i = 0; i < 30; ++i)
        creature->OnUpdate(0.1f);
    EXPECT_EQ(creature->stopped, (std::vector<std::pair<int32_t, int32_t>>{{4, 1}}));
    EXPECT_TRUE(creature->HasTimedEffect(5));
    EXPECT_FALSE(creature->HasTimedEffect(6));
}

TEST_F(CreatureLevelFixture, StoppingAnEffectMayChangeTheListDuringTheTick)
{
    // The kinds' StopTimer removes entries, ends others and starts new ones
    // while the tick walks the list: each expired effect still stops once,
    // and one removed before its turn is not stopped at all.
    TestCreature* creature = Add(300.0f, 400.0f);
    Array<TimedEffect>& effects = creature->GetTimedEffects();
    effects.Add(TimedEffect(1, 0.05f, 1));
    effects.Add(TimedEffect(2, 0.05f, 1));
    effects.Add(TimedEffect(3, 0.05f, 1));
    // Stopping kind 1 empties the list and adds forty entries, so an index or reference held
    // across the callback may no longer fit. The new kinds start at 10 and last 5 seconds, so none
    // of them expires in this tick or sets off the callback's refill.
    creature->onStop = [&effects](int32_t kind)
    {
        if (kind != 1)
            return;
        effects.RemoveAll();
        for (int i = 0; i < 40; ++i)
            effects.Add(TimedEffect(10 + i, 5.0f, 1));
    };
    creature->TickTimers(0.1f);
    EXPECT_EQ(creature->stopped, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    EXPECT_EQ(effects.GetCount(), 40);
}

TEST_F(CreatureLevelFixture, FullyBlockedGridHasNoFreePoint)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    // With each square closed the search has nothing to find and returns the fixed point (512,
    // 384) instead of failing.
    for (LevelSquare& square : level.GetGrid().GetSquares())
        square.forbidden = true;
    EXPECT_EQ(creature->FindNearestFreePoint(300.0f, 400.0f), Vector2(512.0f, 384.0f));
}

TEST_F(CreatureLevelFixture, NearestFreePointIsTheCentreOfAFreeSquare)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    LevelGrid& grid = level.GetGrid();
    const IntPoint at = grid.ScreenToSquare(512.0f, 384.0f);
    LevelSquare* target = grid.GetSquare(at.x, at.y);
    ASSERT_FALSE(target->forbidden);
    for (LevelSquare& square : grid.GetSquares())
        square.forbidden = &square != target;
    // Adding 0.5 to the column and row moves from the square's corner to its centre. The search
    // returns that centre in whole pixels, hence the rounding in the comparison.
    const Vector2 centre =
        grid.GridToScreen(static_cast<float>(at.x) + 0.5f, static_cast<float>(at.y) + 0.5f);
    EXPECT_EQ(creature->FindNearestFreePoint(300.0f, 400.0f), centre.Rounded());
    // The search wants the main area itself.
    target->area = -1;
    // The one open square now has area -1 and no longer counts, so the search falls back as it
    // does on a fully blocked grid.
    EXPECT_EQ(creature->FindNearestFreePoint(300.0f, 400.0f), Vector2(512.0f, 384.0f));
}

TEST_F(CreatureLevelFixture, TheFreePointSearchGoesOutInRingsFourTenthsOfASquareApart)
{
    // From near the top edge of a closed square, the first ring (0.4 out,
    // six samples from straight down clockwise) leaves it through the edge
    // above; rings half a square apart would leave it to the side first.
    TestCreature* creature = Add(300.0f, 400.0f);
    LevelGrid& grid = level.GetGrid();
    grid.GetSquare(10, 10)->forbidden = true;
    // Row 10.05 is a mere 0.05 inside the closed square, so a sample that rises further than that
    // is in row 9. The result is that square's centre, (10.5, 9.5), not the sample point.
    const Vector2 from = grid.GridToScreen(10.5f, 10.05f);
    const Vector2 above = grid.GridToScreen(10.5f, 9.5f);
    EXPECT_EQ(creature->FindNearestFreePoint(from.x, from.y), above.Rounded());
}

TEST_F(CreatureLevelFixture, DroppedGoodsTakeTheFreeNeighboursInTurn)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    LevelGrid& grid = level.GetGrid();
    LevelSquare* centre = grid.GetSquare(12, 14);
    // Only (12, 15) and (11, 15), the first two of the neighbour order, take
    // goods.
    for (int c = 11; c <= 13; ++c)
        for (int r = 13; r <= 15; ++r)
            grid.GetSquare(c, r)->forbidden = true;
    grid.GetSquare(12, 15)->forbidden = false;
    grid.GetSquare(11, 15)->forbidden = false;
    AmountList items;
    items.Add(0, 5);
    items.Add(1, 3);
    items.Add(2, 7);
    // Three entries meet two open squares, so the third starts the round again at (12, 15). An
    // entry stays whole: its amount of 7 makes one drop. The centre is closed as well and gets
    // nothing.
    const std::vector<ItemDrop> drops = creature->PlanItemDrops(items, *centre);
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(drops[0].square, grid.GetSquare(12, 15));
    EXPECT_EQ(drops[1].square, grid.GetSquare(11, 15));
    EXPECT_EQ(drops[2].square, grid.GetSquare(12, 15));
    EXPECT_EQ(drops[2].entry.amount, 7);
    // Same column as the centre, a row below: moved back towards it.
    EXPECT_EQ(drops[0].point, grid.GridToScreen(12.5f - 0.2f, 15.5f - 0.2f));
    // Column 11 is left of the centre's 12, so the shift is +0.2; row 15 is below 14, so it is
    // -0.2. An equal column, as in the drop before, also takes -0.2.
    EXPECT_EQ(drops[1].point, grid.GridToScreen(11.5f + 0.2f, 15.5f - 0.2f));

    AmountList nothing;
    // An entry with amount 0 is in the list but yields no drop.
    nothing.Add(0, 0);
    EXPECT_TRUE(creature->PlanItemDrops(nothing, *centre).empty());
}

TEST_F(CreatureLevelFixture, DroppedGoodsBecomePilesOnTheLevel)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    LevelGrid& grid = level.GetGrid();
    LevelSquare* centre = grid.GetSquare(12, 14);
    for (int c = 11; c <= 13; ++c)
        for (int r = 13; r <= 15; ++r)
            grid.GetSquare(c, r)->forbidden = true;
    grid.GetSquare(12, 15)->forbidden = false;
    grid.GetSquare(11, 15)->forbidden = false;
    AmountList items;
    items.Add(ItemType::Food, 5);
    items.Add(ItemType::Gold, 3);
    items.Add(ItemType::Wood, 7);
    // The return value is the number of piles made, not the sum of the goods, which would be 15.
    EXPECT_EQ(creature->DropItems(items, *centre), 3);
    ASSERT_EQ(level.GetCollectables().GetItems().size(), 3u);
    // One pile per entry; the first and the third share the first square.
    const Collectable* first = Collectable::FirstOnSquare(grid.GetSquare(12, 15));
    const Collectable* second = Collectable::FirstOnSquare(grid.GetSquare(11, 15));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetContents().GetAmount(ItemType::Gold), 3);
    EXPECT_EQ(second->GetMapPosition(), grid.GridToScreen(11.5f + 0.2f, 15.5f - 0.2f).Rounded());
    // Two piles share this square, and which of them FirstOnSquare returns is not relied on. The
    // loop counts them all and accepts either content.
    int onFirst = 0;
    for (const Collectable* pile : level.GetCollectables().GetItems())
        if (pile->GetSquare() == grid.GetSquare(12, 15))
        {
            ++onFirst;
            EXPECT_EQ(pile->GetContents().GetCount(), 1);
            EXPECT_TRUE(pile->GetContents().GetAmount(ItemType::Food) == 5 ||
                        pile->GetContents().GetAmount(ItemType::Wood) == 7);
        }
    EXPECT_EQ(onFirst, 2);

    // Nothing to drop, or nowhere to drop it: no pile.
    AmountList nothing;
    nothing.Add(ItemType::Food, 0);
    EXPECT_EQ(creature->DropItems(nothing, *centre), 0);
    grid.GetSquare(12, 15)->forbidden = true;
    grid.GetSquare(11, 15)->forbidden = true;
    // With both squares closed again the goods find no place: no pile is made and the three from
    // before stay.
    EXPECT_EQ(creature->DropItems(items, *centre), 0);
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 3u);
}

TEST_F(CreatureLevelFixture, CreatureListFollowsTheLevel)
{
    TestCreature* creature = Add(300.0f, 400.0f);
    TestCreature* other = Add(320.0f, 400.0f);
    // The level's start reaches each of its creatures once.
    level.GetCreatures().StartCreatures();
    EXPECT_EQ(creature->starts, 1);
    EXPECT_EQ(other->starts, 1);
    // After the start the creature knows the square under its position.
    EXPECT_EQ(creature->GetSquare(), level.GetGrid().GetSquareAt(300.0f, 400.0f));
    // Passing false takes the creature off the level without destroying it, so its counter can
    // still be read below and the test has to delete it.
    level.RemoveEntity(creature, false);
    level.GetCreatures().StartCreatures();
    EXPECT_EQ(creature->starts, 1);
    EXPECT_EQ(other->starts, 2);
    delete creature;
}

TEST_F(CreatureLevelFixture, AnimationSizesTheWidgetToItsFrame)
{
    auto stand = MakeSequence("Stand", 4, 10);
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->animation = stand.get();
    creature->OnUpdate(0.01f);
    EXPECT_EQ(creature->GetWidth(), 10.0f);
    EXPECT_EQ(creature->GetHeight(), 20.0f);
    // The hotspot is the middle of the bottom edge of the 10 by 20 frame: half the width, full
    // height.
    EXPECT_EQ(creature->GetHotspot(), Vector2(5.0f, 20.0f));
    // The clock wraps within the animation's 0.4 s.
    EXPECT_GE(creature->GetAnimationClock(), 0.0f);
    EXPECT_LT(creature->GetAnimationClock(), 0.4f);
}

TEST_F(CreatureLevelFixture, AnimationWithoutLengthHoldsItsClock)
{
    // A rate of 0 gives the frames no duration, so there is no length to wrap the clock by. It has
    // to read 0 after half a second rather than run on or turn into NaN.
    auto still = MakeSequence("Still", 3, 0);
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->animation = still.get();
    creature->OnUpdate(0.5f);
    EXPECT_EQ(creature->GetAnimationClock(), 0.0f);
}
