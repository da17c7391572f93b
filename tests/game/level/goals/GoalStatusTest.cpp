// The goal base: how a goal's status moves from frame to frame, how goals
// start one another, and what the level does with its goals every frame.
#include "GoalsTestSupport.h"

#include "game/decor/ScreenFade.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"

namespace
{

// Gives each status as text, so that a failed comparison prints "JustMet" instead of a bare
// number. The switch has no default; a value outside the four falls through to "?".
const char* Name(GoalStatus status)
{
    switch (status)
    {
    case GoalStatus::Unmet:
        return "Unmet";
    case GoalStatus::Met:
        return "Met";
    case GoalStatus::JustMet:
        return "JustMet";
    case GoalStatus::JustUnmet:
        return "JustUnmet";
    }
    return "?";
}

// Records the goal events of the level.
struct GoalEventRecorder : GameEventListener
{
    // Joins code and id into one string, such as "0:one", so that comparing the whole vector
    // checks which goals were announced, in what order and how often.
    void OnGoalEvent(int32_t code, Goal* goal) override
    {
        events.push_back(std::to_string(code) + ":" + goal->GetId().c_str());
    }
    std::vector<std::string> events;
};

} // namespace

TEST_F(GoalsFixture, AGoalsStatusFollowsWhatItCountsFrameByFrame)
{
    // A Population goal for one villager: the villager comes and goes.
    struct Case
    {
        const char* what;
        bool triggerStyle;
        std::vector<int> villagers;
        // Read at the same index as villagers, which sets the number of frames, so both lists need
        // the same length.
        std::vector<GoalStatus> expected;
        bool lockedAtEnd;
    };
    using S = GoalStatus;
    // JustMet and JustUnmet last one frame each. In the first case the counts 0, 1, 1, 0 give
    // Unmet, JustMet, Met, JustUnmet. In the trigger style case the villager is gone again in the
    // third frame, yet the goal moves on to Met and stays there.
    const Case cases[] = {
        {"met then unmet",
         false,
         {0, 1, 1, 0, 0, 1},
         {S::Unmet, S::JustMet, S::Met, S::JustUnmet, S::Unmet, S::JustMet},
         false},
        {"trigger style locks when first met",
         true,
         {0, 1, 0, 0},
         {S::Unmet, S::JustMet, S::Met, S::Met},
         true},
        {"met from the first frame", false, {1, 1}, {S::JustMet, S::Met}, false},
    };
    for (const Case& c : cases)
    {
        // A new level for each case, so that no goal or villager is left over from the case
        // before.
        LevelScreen own(services.Links());
        std::unique_ptr<Goal> goal = CreateGoalFromXml(
            Element("Population",
                    {{"count", "1"}, {"triggerStyle", c.triggerStyle ? "TRUE" : "false"}}),
            own);
        ASSERT_NE(goal, nullptr);
        // Taken before the move below, which leaves the unique_ptr empty; the goal is still read
        // through this pointer in every frame.
        Goal* g = goal.get();
        own.GetGoals().Add(std::move(goal));
        for (size_t frame = 0; frame < c.villagers.size(); ++frame)
        {
            // The parentheses matter: they build a vector of that many ones, so 0 gives an empty
            // list. Braces would make a list of two numbers instead.
            SetVillagers(own, std::vector<int>(static_cast<size_t>(c.villagers[frame]), 1));
            own.GetGoals().Update();
            EXPECT_STREQ(Name(g->GetStatus()), Name(c.expected[frame]))
                << c.what << ", frame " << frame;
        }
        EXPECT_EQ(g->IsLocked(), c.lockedAtEnd) << c.what;
    }
}

TEST_F(GoalsFixture, TheUncheckedSoundPlaysOnlyForVisibleGoalsAfterTheFirstSecond)
{
    struct Case
    {
        const char* what;
        bool invisible;
        float secondsBeforeUnmet; // level run time when the goal turns unmet
        bool sound;
    };
    // The two times lie on either side of one second, and the last case repeats the later time
    // with an invisible goal, so that visibility alone accounts for its silence.
    const Case cases[] = {
        {"visible, early", false, 0.5f, false},
        {"visible, later", false, 1.5f, true},
        {"invisible, later", true, 1.5f, false},
    };
    for (const Case& c : cases)
    {
        // Own services for each case, so that the count of "goalUnchecked" below starts from
        // nothing.
        FakeGameServices own;
        LevelScreen ownLevel(own.Links());
        ownLevel.GetGoals().Add(CreateGoalFromXml(
            Element("Population", {{"count", "1"}, {"invisible", c.invisible ? "true" : "false"}}),
            ownLevel));
        // The level's run time includes the frame being updated.
        SetVillagers(ownLevel, {1});
        // This update meets the goal and brings the run time to the case's value. The next one
        // adds 0.0f, so the goal turns unmet at exactly that time.
        ownLevel.OnUpdate(c.secondsBeforeUnmet);
        SetVillagers(ownLevel, {});
        ownLevel.OnUpdate(0.0f);
        // Checked in the silent cases too: without it, a goal that never turned unmet would pass
        // as one that rightly made no sound.
        ASSERT_EQ(ownLevel.GetGoals().GetAll()[0]->GetStatus(), GoalStatus::JustUnmet) << c.what;
        EXPECT_EQ(own.Only("goalUnchecked").size(), c.sound ? 1u : 0u) << c.what;
    }
}

TEST_F(GoalsFixture, GoalsWaitingForAnotherStartInTheFrameItIsFirstMet)
{
    // The id is spelled "First", "first" and "FIRST" in this test, so the chain also has to match
    // ids without regard to case.
    Goal* first = Add("Population", {{"id", "First"}, {"count", "1"}});
    Goal* second = Add("Population", {{"startsAfterGoalId", "first"}});
    Goal* scriptOnly =
        Add("Population", {{"startsAfterGoalId", "FIRST"}, {"dontAutoStart", "true"}});
    // No goal has this id, so this one never starts. It also keeps the level from completing at
    // the end, although the other three goals are met.
    Goal* waitsForNone = Add("Population", {{"startsAfterGoalId", "nobody"}});
    EXPECT_TRUE(first->IsStarted());
    EXPECT_FALSE(second->IsStarted());
    EXPECT_FALSE(scriptOnly->IsStarted());

    Frame();
    EXPECT_FALSE(second->IsStarted());
    SetVillagers(level, {1});
    Frame();
    EXPECT_EQ(first->GetStatus(), GoalStatus::JustMet);
    EXPECT_TRUE(second->IsStarted());
    EXPECT_TRUE(scriptOnly->IsStarted());
    // Later in the list, they are evaluated in that same frame.
    EXPECT_EQ(second->GetStatus(), GoalStatus::JustMet);
    EXPECT_FALSE(waitsForNone->IsStarted());
    EXPECT_FALSE(level.GetFlow().IsLevelCompleted());
}

TEST_F(GoalsFixture, AGoalStartedTwiceListensOnce)
{
    // Kinds that listen only while started join the listeners when started,
    // once, and leave when they complete.
    const int before = level.GetEventListeners().GetCount();
    Goal* wishes = Add("MeetWishes", {{"dontAutoStart", "true"}, {"count", "1"}});
    EXPECT_EQ(level.GetEventListeners().GetCount(), before);
    wishes->Start();
    wishes->Start();
    EXPECT_EQ(level.GetEventListeners().GetCount(), before + 1);
    wishes->Complete();
    EXPECT_EQ(level.GetEventListeners().GetCount(), before);

    // Joins although it is not started. The sum is before + 1 only because the wishes goal has
    // already left the list.
    Add("SolvePuzzle", {{"dontAutoStart", "true"}});
    EXPECT_EQ(level.GetEventListeners().GetCount(), before + 1) << "listens from the start";
}

TEST_F(GoalsFixture, AGoalNotYetStartedKeepsCountingItsEvents)
{
    auto* puzzle = Add<SolvePuzzleGoal>("SolvePuzzle", {{"dontAutoStart", "true"}});
    // No goal is called "later", so only the Start() call below can start this one.
    auto* fire = Add<PutOutFireGoal>(
        "PutOutFire", {{"startsAfterGoalId", "later"}, {"kind", "House"}, {"count", "2"}});
    // One more fire wanted: its "n left" shows the exact count.
    auto* threeFires = Add<PutOutFireGoal>(
        "PutOutFire", {{"startsAfterGoalId", "later"}, {"kind", "House"}, {"count", "3"}});
    Building* house = Place(BuildingType::House, 5, 5);
    // All three events come before any of the goals has started. Two fires put out leave "1 left"
    // of three, and are just enough for the goal that wants two.
    level.GetEventListeners().FireLevelEvent(LevelEvent::PuzzleSolved);
    level.GetEventListeners().FireConstructionEvent(ConstructionEvent::Extinguished, house);
    level.GetEventListeners().FireConstructionEvent(ConstructionEvent::Extinguished, house);
    Frame();
    EXPECT_EQ(puzzle->GetStatus(), GoalStatus::Unmet) << "not evaluated before it starts";
    EXPECT_EQ(puzzle->GetSolved(), 1);
    EXPECT_EQ(ProgressOf(*threeFires), "1 left");

    puzzle->Start();
    fire->Start();
    Frame();
    EXPECT_EQ(puzzle->GetStatus(), GoalStatus::JustMet);
    EXPECT_EQ(fire->GetStatus(), GoalStatus::JustMet);
}

TEST_F(GoalsFixture, CountsBelowOneBecomeOneWhereTheKindsSaySo)
{
    // Each goal sees one event (or one villager) that counts; the count it
    // needs decides whether that is enough.
    struct Case
    {
        const char* kind;
        const char* count;
        bool metByOne;
        bool metByNone;
    };
    // A count of 0 or -3 acts as 1 for the kinds that raise it, so nothing happening is not
    // enough. RemoveGarbage, SolvePuzzle and Population keep their 0 and are met with nothing
    // done. The rows with count 2 show that one event does not meet every goal.
    const Case cases[] = {
        {"PutOutFire", "0", true, false},   {"PutOutFire", "-3", true, false},
        {"PutOutFire", "2", false, false},  {"ExhaustSources", "0", true, false},
        {"PickupItems", "-1", true, false}, {"RemoveGarbage", "0", true, true},
        {"SolvePuzzle", "0", true, true},   {"Population", "0", true, true},
        {"Population", "2", false, false},
    };
    for (const Case& c : cases)
    {
        for (bool one : {false, true})
        {
            LevelScreen own(services.Links());
            std::unique_ptr<Goal> goal =
                CreateGoalFromXml(Element(c.kind, {{"count", c.count}}), own);
            ASSERT_NE(goal, nullptr);
            Goal* g = goal.get();
            own.GetGoals().Add(std::move(goal));
            if (one)
            {
                // release() ends the unique_ptr's ownership and leaves a raw pointer, which is
                // handed to the level and used again for the placing and the events.
                Building* building = CreateBuilding(BuildingType::House).release();
                own.AddEntity(building);
                ASSERT_TRUE(building->PlaceAt(5, 5));
                building->FinishPlacement();
                GameEventListenerList& events = own.GetEventListeners();
                // The same events go out whatever the kind, and each goal has to pick out its own.
                // No puzzle event is among them, so the SolvePuzzle row rests on its count of 0 in
                // both runs.
                events.FireConstructionEvent(ConstructionEvent::Extinguished, building);
                events.FireConstructionEvent(ConstructionEvent::Exhausted, building);
                events.FireItemEvent(ItemEvent::PickingUp, nullptr);
                SetVillagers(own, {1});
            }
            own.GetGoals().Update();
            EXPECT_EQ(g->IsMetNow(), one ? c.metByOne : c.metByNone)
                << c.kind << " count " << c.count << (one ? " with one" : " with none");
        }
    }
}

TEST_F(GoalsFixture, TheLevelIsCompleteWhenEveryGoalIsMetAndAnnouncesEachGoalJustMet)
{
    // Lives on the stack while the level belongs to the fixture and outlasts the test body, so it
    // must be removed before the end. An ASSERT in between would return early and leave the level
    // with a dangling pointer.
    GoalEventRecorder recorder;
    level.GetEventListeners().Add(&recorder);
    Add("Population", {{"id", "one"}, {"count", "1"}});
    // Needs one villager more than the first goal, so the two are met in different frames and the
    // level can be seen with only one of them met.
    Add("Population", {{"id", "two"}, {"count", "2"}});
    Frame();
    EXPECT_FALSE(level.GetFlow().IsLevelCompleted());
    SetVillagers(level, {1});
    Frame();
    Frame();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"0:one"}) << "once, in the JustMet frame";
    EXPECT_FALSE(level.GetFlow().IsLevelCompleted());
    SetVillagers(level, {1, 2});
    Frame();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"0:one", "0:two"}));
    EXPECT_TRUE(level.GetFlow().IsLevelCompleted());
    // Completion stays, whatever the goals do afterwards.
    SetVillagers(level, {});
    Frame();
    EXPECT_TRUE(level.GetFlow().IsLevelCompleted());
    EXPECT_NE(logs.All().find("every goal is met"), std::string::npos);
    level.GetEventListeners().Remove(&recorder);
}

TEST_F(GoalsFixture, ALevelWithoutGoalsCompletesAtOnceButNotWhileAFadeIsShownNorTheMenuLevel)
{
    level.GetFlow().StartTransition(LevelFlow::TransitionShow);
    ASSERT_NE(level.GetFlow().GetScreenFade()->GetParent(), nullptr);
    Frame();
    EXPECT_FALSE(level.GetFlow().IsLevelCompleted()) << "waits for the fade";
    // Taking the fade out of the widget tree stands for its end; the next update then finds no
    // goal outstanding and completes the level.
    services.widgets.RemoveChild(level.GetFlow().GetScreenFade());
    Frame();
    EXPECT_TRUE(level.GetFlow().IsLevelCompleted());

    LevelScreen menu(services.Links());
    menu.SetMenuLevel(true);
    menu.GetGoals().Update();
    EXPECT_FALSE(menu.GetFlow().IsLevelCompleted());
}

TEST_F(GoalsFixture, GoalsAreFoundByIdIgnoringCaseAndScriptOnlyGoalsNoScriptNamesAreDropped)
{
    Goal* a = Add("Population", {{"id", "Alpha"}});
    // Neither starts by itself nor waits for another goal, which is what makes it an orphan. The
    // chained goal below does name one and is kept.
    Add("Population", {{"id", "orphan"}, {"dontAutoStart", "true"}});
    Goal* chained = Add("Population", {{"id", "chained"}, {"startsAfterGoalId", "alpha"}});
    EXPECT_EQ(level.GetGoals().FindById("ALPHA"), a);
    EXPECT_EQ(level.GetGoals().FindById("nothing"), nullptr);
    EXPECT_EQ(level.GetGoals().GetIdOf(*a), String("Alpha"));

    level.GetGoals().RemoveOrphans();
    ASSERT_EQ(level.GetGoals().GetAll().size(), 2u);
    EXPECT_EQ(level.GetGoals().FindById("orphan"), nullptr);
    EXPECT_EQ(level.GetGoals().FindById("chained"), chained)
        << "not script-only: the chain starts it";
}

TEST_F(GoalsFixture, AGroupIsMetTheFrameAfterItsMembers)
{
    Add("Population", {{"id", "a"}, {"count", "1"}});
    Add("Population", {{"id", "b"}, {"count", "1"}});
    auto* group = Add<GoalGroup>("GroupOfGoals", {{"goals", "a B"}});
    // One name has no goal behind it, so the group stays unmet even when "a" is met.
    auto* broken = Add<GoalGroup>("GroupOfGoals", {{"goals", "a missing"}});
    // Has no "goals" attribute, so there is no member to wait for and it is met on the first
    // update.
    auto* empty = Add<GoalGroup>("GroupOfGoals", {{"id", "empty"}});
    // A group naming itself must not call itself round for ever.
    Add<GoalGroup>("GroupOfGoals", {{"id", "self"}, {"goals", "self a"}});

    Frame();
    EXPECT_EQ(empty->GetStatus(), GoalStatus::JustMet);
    EXPECT_EQ(group->GetStatus(), GoalStatus::Unmet);
    // In the next frame both members are JustMet, which the group does not count yet, hence "2
    // left". One frame later they are Met, and the group turns JustMet.
    SetVillagers(level, {1});
    Frame();
    EXPECT_EQ(group->GetStatus(), GoalStatus::Unmet) << "members only just met";
    EXPECT_EQ(ProgressOf(*group), "2 left");
    Frame();
    EXPECT_EQ(group->GetStatus(), GoalStatus::JustMet);
    EXPECT_EQ(ProgressOf(*group), "") << "both members count";
    EXPECT_EQ(broken->GetStatus(), GoalStatus::Unmet);
}

TEST_F(GoalsFixture, AFileLevelBuildsItsGoalsAndSkipsUnknownOnesWithALogLine)
{
    LevelFileData data;
    data.goals.push_back(Element("population", {{"id", "people"}, {"count", "4"}}));
    // Placed between two valid elements, so the test also shows that an unknown one does not stop
    // those after it. Three elements give two goals, in file order.
    data.goals.push_back(Element("Treasure", {{"id", "x"}}));
    data.goals.push_back(Element("OwnBuilding", {{"id", "huts"}, {"kind", "Hut"}}));
    LevelScreen own(services.Links());
    own.GetProperties().SetLevelName("camp");
    ApplyLevelFile(data, own);
    ASSERT_EQ(own.GetGoals().GetAll().size(), 2u);
    EXPECT_EQ(own.GetGoals().GetAll()[0]->GetKind(), GoalKind::Population);
    EXPECT_EQ(own.GetGoals().GetAll()[1]->GetKind(), GoalKind::OwnBuilding);
    EXPECT_NE(logs.All().find("<Treasure> in Goals is no kind of goal"), std::string::npos);
}

TEST_F(GoalsFixture, TheLevelUpdatesItsGoalsInItsFrame)
{
    Goal* goal = Add("Population", {{"count", "1"}});
    SetVillagers(level, {1});
    level.Update(0.1f);
    EXPECT_EQ(goal->GetStatus(), GoalStatus::JustMet);
    // A blocked level updates nothing.
    SetVillagers(level, {});
    // The villager is already gone, but the goal keeps its JustMet until updates run again. It
    // then goes straight to JustUnmet, without a frame of Met between.
    level.BlockUpdates();
    level.Update(0.1f);
    EXPECT_EQ(goal->GetStatus(), GoalStatus::JustMet);
    level.UnblockUpdates();
    level.Update(0.1f);
    EXPECT_EQ(goal->GetStatus(), GoalStatus::JustUnmet);
}
