// The villager's command processing: the idle poses, the hungry stand, the
// talk, the scripted move's event, the way out of a building, and the
// player's pick-up and drop.
#include "StovikTaskFixture.h"

#include "CreatureFixture.h"
#include "framework/core/Random.h"
#include "game/app/common/ItemType.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "tests/game/support/CauldronBowls.h"
#include "tests/game/support/VillagerOverlayPictures.h"

namespace
{
// Advances one villager through MoveStep alone; neither the level nor OnUpdate runs, so whatever
// hangs on those stands still meanwhile. The time goes in slices of 0.05 s, so 10 s is about 200
// steps.
void RunFor(Stovik& villager, float seconds)
{
    for (float t = 0.0f; t < seconds; t += 0.05f)
        villager.MoveStep(0.05f);
}

// Keeps every code in the order it came but only the latest villager, so a repeated event shows in
// codes and not in who.
struct HumanEvents : GameEventListener
{
    void OnHumanEvent(int32_t code, Stovik* villager) override
    {
        codes.push_back(code);
        who = villager;
    }
    std::vector<int32_t> codes;
    Stovik* who = nullptr;
};
} // namespace

TEST_F(VillageFixture, AHungryIdleVillagerStandsAndShowsItsHunger)
{
    // Made before the villager; its animations are later compared by pointer with the sequences of
    // these files.
    VillagerFiles files;
    TestVillager* villager = Villager(12.5f, 12.5f);
    // Hunger has to come before the task, because SetTask lays out the plan that is checked next.
    villager->SetHungry();
    villager->SetTask(StovikTask::Idle, nullptr);
    // Unlike the usual idle plan, "0:9 0:9 0:4* 0:0", there is no walk under the stand, which is
    // why the position must not change below.
    EXPECT_EQ(Plan(*villager), "0:9 0:9 0:0");
    EXPECT_EQ(villager->GetTopCommand().time, -1.0f);
    // It stands in the hunger stance: facing the player for two or three
    // seconds, then the idle that grumbles, by turns.
    const AnimationSequence* front = Named(*files.idler, "Idle_01/4");
    const AnimationSequence* grumble = Named(*files.idler, "Idle_04/4");
    EXPECT_EQ(villager->GetCurrentAnimation(), front);
    const Vector2 at = villager->GetMapPosition();
    RunFor(*villager, 20.0f);
    EXPECT_EQ(villager->GetMapPosition(), at);
    bool grumbled = false;
    // MoveStep left the pose alone for this test's purpose; OnUpdate plays the animation on. 80
    // frames of 0.05 s make 4 s, longer than the three seconds the front stance may last.
    for (int frame = 0; frame < 80 && !grumbled; ++frame)
    {
        villager->OnUpdate(0.05f);
        grumbled = villager->GetCurrentAnimation() == grumble;
    }
    EXPECT_TRUE(grumbled);
    EXPECT_EQ(villager->GetMapPosition(), at);
}

TEST_F(VillageFixture, TheSitPoseSitsDownOnlyOnceTheLevelRunsAndHoldsWithoutLimit)
{
    // With the fixture's zero for the second pose, these two leave the third as the sole choice,
    // so no seed is needed.
    Balance::JoblessIdle1Chance = 0.0f;
    Balance::JoblessIdle3Chance = 1.0f;
    TestVillager* villager = Villager(12.5f, 12.5f);
    // Facing away from the viewer, the pose is the chances' alone.
    villager->SetFacingAngle(0.0f);
    villager->PushCommand(CreatureCommand(StovikTask::Idle, nullptr, false, StovikAction::Wait,
                                          3.0f, 0, false, 0, 0));
    // Called directly, so the wait is turned into its pose at once and no time passes. The pushed
    // 0:0 is replaced by 0:33 and 0:32; the 0:0 still at the bottom was there before.
    villager->ProcessCommand();
    // The level has only just started: the villager is seated already.
    EXPECT_EQ(Plan(*villager), "0:0 0:33 0:32");
    level.OnUpdate(0.3f);
    villager->PushCommand(CreatureCommand(StovikTask::Idle, nullptr, false, StovikAction::Wait,
                                          3.0f, 0, false, 0, 0));
    villager->ProcessCommand();
    // The first pair was never played out, so the second lies on top of it. The only new word is
    // 0:31, the sitting down, which is on top and therefore comes first.
    EXPECT_EQ(Plan(*villager), "0:0 0:33 0:32 0:33 0:32 0:31");

    TestVillager* holder = Villager(13.5f, 12.5f);
    holder->SetFacingAngle(0.0f);
    holder->SetTask(StovikTask::Hold, nullptr);
    // The same pose under task 25, without the 31 even though the level has been running. With the
    // fixture's own chances Hold leaves a plain stand, "0:0 25:0".
    EXPECT_EQ(Plan(*holder), "0:0 25:33 25:32");
    EXPECT_EQ(holder->GetTopCommand().time, -1.0f);
    EXPECT_EQ(holder->GetTopCommand().tag, StovikTag::Hold);
}

TEST_F(VillageFixture, TwoVillagersMeetTalkAndGoBackToIdle)
{
    TestVillager* a = Villager(12.5f, 12.5f);
    TestVillager* b = Villager(12.5f, 14.5f, 1);
    // Only one of the two is given the task; the partner must be drawn in by the same call.
    a->SetTask(StovikTask::Talk, b);
    EXPECT_EQ(b->GetCurrentTask(), StovikTask::Talk);
    bool talked = false;
    // The cap is 600 steps of 0.05 s, or 30 s, so a talk that never ends fails the checks below
    // instead of hanging the test.
    for (int frame = 0; frame < 600 && a->GetCurrentTask() == StovikTask::Talk; ++frame)
    {
        a->MoveStep(0.05f);
        b->MoveStep(0.05f);
        // Looked at after both have moved, and true only if both are talking in the same frame;
        // one talking to a partner still walking does not count.
        talked = talked || (a->GetCurrentAction() == StovikAction::Talk &&
                            b->GetCurrentAction() == StovikAction::Talk);
    }
    EXPECT_TRUE(talked);
    EXPECT_EQ(a->GetCurrentTask(), StovikTask::Idle);
    // No step is run after the first villager stops, so the partner has to be idle by that very
    // frame.
    EXPECT_EQ(b->GetCurrentTask(), StovikTask::Idle);
}

TEST_F(VillageFixture, AScriptedMoveTellsTheScriptWhenItHasArrived)
{
    HumanEvents events;
    level.GetEventListeners().Add(&events);
    TestVillager* villager = Villager(12.5f, 12.5f);
    // Started through its own call, since SetTask with ScriptedMove pushes nothing.
    villager->StartScriptedMove(level.GetGrid().GridToScreen(14.5f, 12.5f), false);
    EXPECT_EQ(villager->GetCurrentTask(), StovikTask::ScriptedMove);
    EXPECT_FALSE(villager->CanBeDragged());
    RunFor(*villager, 10.0f);
    // Comparing the whole list also proves that the event comes once, although the villager is
    // stepped on after the two squares are walked.
    EXPECT_EQ(events.codes, std::vector<int32_t>{1});
    EXPECT_EQ(events.who, villager);
    // The listener lives on this test's stack and the level in the fixture, which outlives it. The
    // checks above are EXPECTs, so a failed one does not skip this.
    level.GetEventListeners().Remove(&events);
}

TEST_F(VillageFixture, AVillagerLeavesABuildingThroughTheRowInFrontOfIt)
{
    // The hut covers columns 10 and 11 and rows 10 and 11, so the villager at 10.5, 10.5 starts
    // inside it.
    Building* hut = Place(BuildingType::Hut, 10, 10);
    TestVillager* villager = Villager(10.5f, 10.5f);
    Array<Vector2> path;
    const Vector2 goal = level.GetGrid().GridToScreen(16.5f, 16.5f);
    // The path is filled from the goal backwards: its last element is the first point to walk to.
    EXPECT_TRUE(villager->FindPath(path, goal.x, goal.y, nullptr));
    ASSERT_FALSE(path.IsEmpty());
    // The first point walked lies in the row below the footprint.
    const Vector2 first = Grid(path.Last());
    EXPECT_NEAR(first.y, 12.3f, 0.01f);
    EXPECT_GE(first.x, 10.0f);
    EXPECT_LT(first.x, 12.0f);
    (void)hut;
}

// CanBeDragged is more than a question: on a yes it also undoes the meal the villager had planned.
// The food count is followed through the whole test, so the order of the blocks matters.
TEST_F(VillageFixture, PickUpIsRefusedWhileLeavingAndGivesTheMealBack)
{
    Building* cauldron = Place(BuildingType::Cauldron, 14, 12);
    level.GetEconomy().SetResourceAmount(ItemType::Food, 10);
    TestVillager* eater = Villager(12.5f, 12.5f);
    eater->SetTask(StovikTask::Visit, cauldron);
    // The food is taken when the task is given, not when the villager eats.
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 9);
    // On its way to eat: the food comes back.
    EXPECT_TRUE(eater->CanBeDragged());
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 10);
    EXPECT_EQ(EatingPlaceOf(level, eater), -1);

    // Eating already, or working at the Cauldron, it has nothing to give.
    eater->SetTask(StovikTask::Visit, cauldron);
    // Takes the walk off the top of the stack until the meal itself is the current command, as if
    // the villager had arrived.
    while (eater->GetTopCommand().isMove)
        eater->GetCommands().RemoveAt(eater->GetCommands().GetCount() - 1);
    EXPECT_TRUE(eater->CanBeDragged());
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 9);
    TestVillager* cook = Villager(13.5f, 12.5f);
    cook->SetTask(StovikTask::Work, cauldron);
    EXPECT_TRUE(cook->CanBeDragged());
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 9);

    // Under a fire panic the meal stays planned: its food comes back once.
    TestVillager* frightened = Villager(12.5f, 13.5f);
    frightened->SetTask(StovikTask::Visit, cauldron);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 8);
    // Pushed by hand rather than given with SetTask, so the visit's commands stay under the panic.
    frightened->PushCommand(CreatureCommand(StovikTask::FirePanic, nullptr, false,
                                            StovikAction::Panic, -1.0f, StovikTag::FirePanic, false,
                                            0, 0));
    EXPECT_TRUE(frightened->CanBeDragged());
    // The second call must add nothing: the food goes from 8 to 9 and stays there.
    EXPECT_TRUE(frightened->CanBeDragged());
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 9);

    TestVillager* leaving = Villager(11.5f, 12.5f);
    leaving->SetTask(StovikTask::LeaveLevel, nullptr);
    EXPECT_FALSE(leaving->CanBeDragged());
}

TEST_F(VillageFixture, DropsGiveTheTaskOfWhatTheVillagerLandsOn)
{
    Building* main = Place(BuildingType::MainBuilding, 4, 4);
    level.SetMainBuilding(main);
    Building* mill = Place(BuildingType::Windmill, 14, 4);
    Building* site = Site(BuildingType::House, 9, 18);
    level.UpdateReachableAreas();
    TestVillager* villager = Villager(12.5f, 12.5f);

    // On a building that wants nothing: refused, it flies to free ground
    // and resumes what it did.
    const Vector2 onMill = level.GetGrid().GridToScreen(15.0f, 5.0f);
    // A drop is played by setting the position and then asking CanDropHere, which itself gives the
    // task, sets the return flight and counts the drop.
    villager->SetMapPosition(onMill.x, onMill.y);
    EXPECT_FALSE(villager->CanDropHere());
    EXPECT_EQ(villager->GetCurrentAction(), StovikAction::Resume);
    // The return position is in screen units, and the lookup may find no square, hence the ASSERT
    // before it is used.
    const LevelSquare* back = level.GetGrid().GetSquareAt(villager->GetReturnPosition().x,
                                                          villager->GetReturnPosition().y);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->building, nullptr);
    EXPECT_EQ(level.GetCreatures().GetVillagerDropCount(), 0);

    // On a site: it builds, and falls straight to its work point.
    const Vector2 onSite = level.GetGrid().GridToScreen(10.0f, 19.0f);
    villager->SetMapPosition(onSite.x, onSite.y);
    EXPECT_TRUE(villager->CanDropHere());
    EXPECT_EQ(level.GetCreatures().GetVillagerDropCount(), 1);
    EXPECT_EQ(villager->GetCurrentTask(), StovikTask::Build);
    EXPECT_EQ(villager->GetCurrentAction(), StovikAction::Landing);
    EXPECT_TRUE(villager->IsFlyingBack());
    EXPECT_EQ(villager->GetReturnPosition(), villager->GetTopCommand().point);

    // On another idle villager: they talk.
    TestVillager* partner = Villager(12.5f, 12.5f, 1);
    TestVillager* talker = Villager(12.5f, 12.5f);
    EXPECT_TRUE(talker->CanDropHere());
    EXPECT_EQ(talker->GetCurrentTask(), StovikTask::Talk);
    EXPECT_EQ(partner->GetCurrentTask(), StovikTask::Talk);
    EXPECT_EQ(level.GetCreatures().GetVillagerDropCount(), 2);

    // On open ground an idle villager reacts for 2 s.
    TestVillager* idler = Villager(16.5f, 14.5f);
    EXPECT_TRUE(idler->CanDropHere());
    EXPECT_EQ(idler->GetCurrentAction(), StovikAction::Reaction);
    EXPECT_EQ(idler->GetTopCommand().time, 2.0f);
    // The count rises only for drops that gave a task: none for the windmill, one for the site,
    // two with the talk, and still two after open ground.
    EXPECT_EQ(level.GetCreatures().GetVillagerDropCount(), 2);
    (void)mill;
    (void)site;
}

TEST_F(VillageFixture, VillagersWishForLeisureNotYetBuiltExceptOnTheFourthLevel)
{
    // A certain wish and no chance of talk leave the level's name as the one thing that differs
    // between the two passes.
    Balance::HumanWantWishBuildingChance = 1.0f;
    Balance::HumanTalkChance = 0.0f;
    VillagerOverlayPictures pictures;
    Building* theatre = CreateBuilding(BuildingType::Theatre).release();
    level.AddEntity(theatre);
    LevelElement element;
    // Read before the placement, so that the theatre stands on the level as a building still to be
    // constructed.
    element.attributes.push_back({u"isConstructionRequired", u"true"});
    theatre->ReadXml(element);
    ASSERT_TRUE(theatre->PlaceAt(16, 16));
    theatre->FinishPlacement();
    for (const char* name : {"4", "5"})
    {
        level.GetProperties().SetLevelName(String(name));
        TestVillager* villager = Villager(12.5f, 12.5f);
        villager->SetTask(StovikTask::Idle, nullptr);
        // One tiny step is enough for the idle plan to show whether it turned into a wish.
        villager->MoveStep(0.01f);
        const bool wishes = villager->GetCurrentAction() == StovikAction::WishBuilding;
        EXPECT_EQ(wishes, String(name) != String("4")) << name;
        // The thought bubble grows in with the theatre's icon in it.
        villager->OnUpdate(0.02f);
        // 40 ticks of 0.05 s give the bubble 2 s to grow. On level "4" the same wait must leave
        // the icon unseen.
        for (int i = 0; i < 40; ++i)
            villager->Tick(0.05f);
        EXPECT_EQ(pictures.WantTheatreShown(*villager) > 0.0f, wishes) << name;
    }
}
