// A scripted character running its script on a level: the commands in
// order, the waits and what ends them, patrol with its parked wait, the
// popup, the squares a script locks, and the character's save block.
#include "framework/graphics/Animation.h"
#include "game/app/resources/IngameResources.h"
#include "game/collectables/Collectable.h"
#include "game/level/EventCondition.h"
#include "game/level/LevelDialogs.h"
#include "game/level/goals/LevelGoals.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/LevelScriptServices.h"
#include "game/scripts/Npc.h"
#include "game/ui/DialogManager.h"
#include "tests/game/level/goals/GoalsTestSupport.h"
#include "tests/game/support/NpcPopupPictures.h"

namespace
{

struct NpcFixture : GoalsFixture
{
    Npc* Make(const char16_t* script, int npcClass = NpcClass::Farmer)
    {
        auto* npc = new Npc(npcClass);
        npc->SetName(String("Elder"));
        npc->SetMapPosition(level.GetGrid().GridToScreen(5.0f, 5.0f));
        level.AddEntity(npc);
        npc->ParseScript(WString(script));
        return npc;
    }

    void Run(Npc* npc, float seconds, float dt = 0.1f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            npc->OnUpdate(dt);
    }

    static int32_t Top(const Npc* npc) { return npc->GetTopCommand().action; }

    static bool Walking(const Npc* npc)
    {
        const int32_t a = Top(npc);
        return a == CreatureAction::Walk || a == CreatureAction::Run || a == CreatureAction::Wait ||
               a == ScriptAction::PatrolStep || a == ScriptAction::PanicStep;
    }
};

} // namespace

TEST_F(NpcFixture, AScriptRunsInOrder)
{
    Goal* goal = Add("Population", {{"id", "g1"}, {"dontAutoStart", "true"}, {"count", "50"}});
    LevelSquare* square = level.GetGrid().FindSquare(9, 9);
    auto* chest = new Collectable(square, nullptr);
    chest->SetName(String("chest1"));
    chest->SetContents(AmountList(1, 5));
    chest->SetMapPosition(level.GetGrid().GridToScreen(9.5f, 9.5f));
    level.AddEntity(chest);
    chest->SetInactive(true);

    Npc* npc = Make(u"activategoal g1\n"
                    u"showDialogLeft Elder 300\n"
                    u"addDialogText Elder Tutorial.Line1\n"
                    u"waitclick\n"
                    u"patrol 2 2 3 3\n"
                    u"waitFlag stop\n"
                    u"activateItem chest1\n");
    ASSERT_FALSE(goal->IsStarted());
    npc->OnLevelStart();
    // Everything up to the wait for the click runs at once.
    EXPECT_TRUE(goal->IsStarted());
    DialogManager* dialogs = level.GetDialogs().GetManager();
    ASSERT_NE(dialogs, nullptr);
    EXPECT_TRUE(dialogs->IsCharacterShown("Elder"));
    EXPECT_TRUE(dialogs->HasQueuedLines() || dialogs->IsActive());
    EXPECT_EQ(Top(npc), ScriptAction::WaitClick);
    Run(npc, 2.0f);
    EXPECT_EQ(Top(npc), ScriptAction::WaitClick);

    // The click goes on to the patrol; the flag wait is parked aside.
    npc->OnClick(0.0f, 0.0f, 1);
    ASSERT_NE(npc->GetPendingWait(), nullptr);
    EXPECT_EQ(npc->GetPendingWait()->action, ScriptAction::WaitFlag);
    Run(npc, 5.0f);
    EXPECT_TRUE(Walking(npc));
    EXPECT_NE(npc->GetPendingWait(), nullptr);
    EXPECT_TRUE(chest->IsInactive());

    // The flag stops the patrol where it is, and the script goes on.
    level.GetScriptServices().SetFlag("STOP");
    npc->OnUpdate(0.1f);
    EXPECT_EQ(npc->GetPendingWait(), nullptr);
    EXPECT_FALSE(chest->IsInactive());
    EXPECT_EQ(Top(npc), CreatureAction::Wait);
    EXPECT_EQ(npc->GetTopCommand().time, -1.0f);
    EXPECT_EQ(npc->GetCommands().GetCount(), 1);
}

TEST_F(NpcFixture, AClickEndsTheWaitAndTheNextLinesRunInTheSameFrame)
{
    NpcPopupPictures pictures;
    // The farmer's standing poses: towards each direction, and the turn to
    // the front that greets.
    auto poses = std::make_unique<Animation>();
    for (const char* name : {"Idle_01/0", "Idle_01/1", "Idle_01/2", "Idle_01/3", "Idle_02/4"})
    {
        auto pose = std::make_unique<AnimationSequence>();
        pose->name = String(name);
        poses->sequences.Add(pose.release());
    }
    humanResources.slots[HumanResources::Npcs + NpcClass::Farmer] = poses.get();
    const AnimationSequence* greeting = poses->FindSequence(String("Idle_02/4"), true);

    Npc* npc = Make(u"popup !\nwaitclick\npopup shout\nhide");
    npc->OnLevelStart();
    // The "!" asks to be talked to: the pointer over the character is the
    // talk cursor, and the popup's sound comes with its first frame.
    npc->OnMouseEnter();
    EXPECT_EQ(services.Only("cursor").back(), "cursor " + std::to_string(kCursorTalk));
    EXPECT_TRUE(services.Only("NPCShowIcon").empty());
    Run(npc, 1.0f);
    EXPECT_EQ(services.Only("sound Sounds/NPCShowIcon").size(), 1u);
    EXPECT_GT(pictures.WantTalkShown(*npc), 0);
    npc->OnClick(0.0f, 0.0f, 1);
    // The "!" is gone as a popup (the pointer no longer offers to talk) and
    // shrinks away where it stood.
    npc->OnMouseEnter();
    EXPECT_EQ(services.Only("cursor").back(), "cursor " + std::to_string(kCursorOver));
    EXPECT_GT(pictures.WantTalkShown(*npc), 0);
    Run(npc, 1.0f);
    EXPECT_TRUE(pictures.DrawOverlay(*npc).empty());
    EXPECT_FALSE(npc->IsVisible());
    // Any later click is a greeting: the pose for 2 seconds. (Standing, the
    // character may also turn to the front now and then; here it does not.)
    npc->SetIdleVariant(0);
    EXPECT_NE(npc->GetCurrentAnimation(), greeting);
    npc->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(npc->GetCurrentAnimation(), greeting);
    Run(npc, 1.85f); // 19 steps of 0.1 s
    EXPECT_EQ(npc->GetCurrentAnimation(), greeting);
    Run(npc, 0.15f); // 2 more: 2.1 s in all
    EXPECT_NE(npc->GetCurrentAnimation(), greeting);
}

TEST_F(NpcFixture, PatrolWithATimedWaitEndsAfterThatTime)
{
    Npc* npc = Make(u"patrol 2 2 4 4\nwait 10\nsetFlag done");
    npc->OnLevelStart();
    ASSERT_NE(npc->GetPendingWait(), nullptr);
    Run(npc, 9.5f);
    EXPECT_FALSE(level.GetScriptServices().HasFlag("done"));
    Run(npc, 1.0f);
    EXPECT_TRUE(level.GetScriptServices().HasFlag("done"));
    EXPECT_EQ(npc->GetPendingWait(), nullptr);
}

TEST_F(NpcFixture, UnreachableWalkGoesOnAtOnce)
{
    // Every square round the target is forbidden: no path leads there.
    for (int c = 12; c < 18; ++c)
        for (int r = 12; r < 18; ++r)
            level.GetGrid().FindSquare(c, r)->forbidden = true;
    level.GetGrid().FindSquare(15, 15)->forbidden = false;
    Npc* npc = Make(u"walkto 15 15\nsetFlag arrived");
    npc->OnLevelStart();
    EXPECT_TRUE(level.GetScriptServices().HasFlag("arrived"));
}

TEST_F(NpcFixture, LockedSquaresStayOnTheGridAndSquareZeroStaysForbidden)
{
    Npc* npc = Make(u"setSquaresVar lock 2 3 2 3\nsetSquaresVar unlock -4 -4 6 6");
    LevelGrid& grid = level.GetGrid();
    const int before =
        static_cast<int>(std::count_if(grid.GetSquares().begin(), grid.GetSquares().end(),
                                       [](const LevelSquare& s) { return s.forbidden; }));
    ASSERT_TRUE(grid.FindSquare(0, 0)->forbidden);
    npc->OnLevelStart();
    int locked = 0;
    for (int c = 2; c < 4; ++c)
        for (int r = 3; r < 6; ++r)
            locked += grid.FindSquare(c, r)->forbidden && !grid.FindSquare(c, r)->buildable;
    EXPECT_EQ(locked, 6);
    EXPECT_TRUE(grid.FindSquare(0, 0)->forbidden);
    EXPECT_FALSE(grid.FindSquare(1, 1)->forbidden);
    (void)before;
}

TEST_F(NpcFixture, WaitsOnGoalsFlagsAndDialogs)
{
    Goal* goal = Add("Population", {{"id", "g2"}, {"count", "0"}});
    Npc* npc = Make(u"waitgoal g2\nwaitDialog All\nsetFlag after");
    npc->OnLevelStart();
    EXPECT_EQ(Top(npc), ScriptAction::WaitGoal);
    level.GetGoals().Update(); // just met
    level.GetGoals().Update(); // met
    ASSERT_EQ(goal->GetStatus(), GoalStatus::Met);
    npc->OnUpdate(0.1f);
    EXPECT_EQ(Top(npc), ScriptAction::WaitDialog);
    // The dialog wait ends only after a line has begun and ended.
    Run(npc, 1.0f);
    EXPECT_EQ(Top(npc), ScriptAction::WaitDialog);
    DialogManager* dialogs = level.GetDialogs().GetManager();
    dialogs->ShowCharacter("Elder", 300, false);
    dialogs->QueueClickDialog("Elder", u"Hello");
    dialogs->OnUpdate(0.1f);
    ASSERT_TRUE(dialogs->IsActive());
    npc->OnUpdate(0.1f);
    dialogs->EndWait();
    dialogs->OnUpdate(0.1f);
    ASSERT_FALSE(dialogs->IsActive());
    npc->OnUpdate(0.1f);
    EXPECT_TRUE(level.GetScriptServices().HasFlag("after"));
}

TEST_F(NpcFixture, SaveBlockRoundTripsWhileWaitingOnATrigger)
{
    NpcPopupPictures pictures;
    Goal* goal = Add("Population", {{"id", "g3"}, {"count", "50"}});
    Npc* npc = Make(u"linknpctogoal g3\npopup text Tutorial.Hello\npatrol 2 2 3 3\n"
                    u"WaitTrigger Goal.Completed.g3\nsetFlag fired");
    npc->SetClassName(String("farmer"));
    npc->OnLevelStart();
    npc->OnUpdate(0.1f);
    ASSERT_NE(npc->GetPendingWait(), nullptr);
    EXPECT_NE(npc->GetPendingWait()->condition, nullptr) << "the trigger's condition is made";

    GameStateDump first;
    npc->WriteDump(first, true);
    npc->WriteDump(first, false);

    auto* copy = new Npc(NpcClass::Farmer);
    first.Rewind();
    copy->ReadDump(first, true);
    level.AddEntity(copy);
    copy->ReadDump(first, false);
    EXPECT_EQ(first.GetRemaining(), 0);
    EXPECT_EQ(copy->GetClassName(), String("farmer"));
    ASSERT_EQ(copy->GetLinkedGoals().size(), 1u);
    EXPECT_EQ(copy->GetLinkedGoals()[0], goal);
    ASSERT_NE(copy->GetPendingWait(), nullptr);
    EXPECT_EQ(copy->GetPendingWait()->action, ScriptAction::WaitTrigger);
    EXPECT_EQ(copy->GetPendingWait()->condition, npc->GetPendingWait()->condition);

    GameStateDump second;
    copy->WriteDump(second, true);
    copy->WriteDump(second, false);
    // The identity blocks differ only by the id; the states are the same.
    GameStateDump firstState, secondState;
    npc->WriteDump(firstState, false);
    copy->WriteDump(secondState, false);
    EXPECT_EQ(firstState.GetSize(), secondState.GetSize());

    // The restored character goes on when its trigger fires.
    level.RemoveEntity(npc, true);
    level.GetEventListeners().FireGoalEvent(GoalEvent::Completed, goal);
    copy->OnUpdate(0.1f);
    EXPECT_TRUE(level.GetScriptServices().HasFlag("fired"));
    // The copy shows the text bubble the character showed, grown in from
    // nothing as a popup does.
    copy->OnUpdate(0.5f);
    EXPECT_GT(pictures.BubbleShown(*copy), 0);
}

TEST_F(NpcFixture, ARestoredDialogWaitStartsOver)
{
    Npc* npc = Make(u"waitDialog Elder");
    npc->OnLevelStart();
    npc->GetTopCommand().number = 1;
    GameStateDump dump;
    npc->WriteDump(dump, false);
    dump.Rewind();
    npc->ReadDump(dump, false);
    EXPECT_EQ(npc->GetTopCommand().number, 0);
}

TEST_F(NpcFixture, AScriptOfOnlyAGoalStartLeavesTheCharacterStanding)
{
    Goal* goal = Add("Population", {{"id", "solo"}, {"dontAutoStart", "true"}});
    Npc* npc = Make(u"activategoal solo");
    npc->OnLevelStart();
    EXPECT_TRUE(goal->IsStarted());
    ASSERT_EQ(npc->GetCommands().GetCount(), 1);
    EXPECT_EQ(Top(npc), CreatureAction::Wait);
    EXPECT_EQ(npc->GetTopCommand().time, -1.0f);
}
