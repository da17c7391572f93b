// The villager's tasks: the plan each task code leaves on the stack in a
// small village, and what a task does when it cannot be carried out.
#include "StovikTaskFixture.h"

#include "CreatureFixture.h"
#include "framework/core/Random.h"
#include "game/app/common/ItemType.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "tests/game/support/CauldronBowls.h"

#include <array>
#include <functional>

namespace
{
// The village: the main building, a hut to live in, a forester's hut and a
// pig farm that want workers, a windmill that wants nobody, a house site
// being built and the leisure buildings. The villager stands on open
// ground between them.
struct Village
{
    explicit Village(VillageFixture& f)
        : main(f.Place(BuildingType::MainBuilding, 4, 4)), hut(f.Place(BuildingType::Hut, 4, 12)),
          forester(f.Place(BuildingType::ForesterHut, 9, 4)),
          pigFarm(f.Place(BuildingType::PigFarm, 18, 4)),
          mill(f.Place(BuildingType::Windmill, 14, 4)), site(f.Site(BuildingType::House, 9, 18)),
          cauldron(f.Place(BuildingType::Cauldron, 14, 12)),
          theatre(f.Place(BuildingType::Theatre, 18, 12)),
          bath(f.Place(BuildingType::BathHouse, 14, 18)),
          lounge(f.Place(BuildingType::CocktailLounge, 18, 18))
    {
    }
    Building* main;
    Building* hut;
    Building* forester;
    Building* pigFarm;
    Building* mill;
    Building* site;
    Building* cauldron;
    Building* theatre;
    Building* bath;
    Building* lounge;
};

struct TaskRow
{
    const char* name;
    int32_t task;
    // The target the task is given (null for none), made on the village.
    std::function<LevelEntity*(VillageFixture&, Village&)> target;
    const char* plan;
};

LevelEntity* None(VillageFixture&, Village&)
{
    return nullptr;
}

// The idle plan: the wander command twice, a walk to a quiet square and the
// wait before it on top.
constexpr const char* kIdlePlan = "0:9 0:9 0:4* 0:0";

const TaskRow kTaskRows[] = {
    {"idle", StovikTask::Idle, None, kIdlePlan},
    {"refresh pushes nothing", StovikTask::Refresh, None, "0:0"},
    {"go home to the given dwelling", StovikTask::GoHome,
     [](VillageFixture&, Village& v) { return v.hut; }, "0:9 3:1@ 3:4*"},
    {"go home finds the nearest dwelling", StovikTask::GoHome, None, "0:9 3:1@ 3:4*"},
    {"work hidden inside", StovikTask::Work, [](VillageFixture&, Village& v) { return v.forester; },
     "0:9 4:1@ 4:5*"},
    {"work at the pig farm outside", StovikTask::Work,
     [](VillageFixture&, Village& v) { return v.pigFarm; }, "0:9 4:11@ 4:5*"},
    {"work where nobody is wanted is idle", StovikTask::Work,
     [](VillageFixture&, Village& v) { return v.mill; }, kIdlePlan},
    {"eat at the Cauldron", StovikTask::Visit,
     [](VillageFixture&, Village& v) { return v.cauldron; }, "0:9 5:30 5:5*"},
    {"bathe", StovikTask::Visit, [](VillageFixture&, Village& v) { return v.bath; },
     "0:9 5:42@ 5:5*"},
    {"drink at the bar", StovikTask::Visit, [](VillageFixture&, Village& v) { return v.lounge; },
     "0:9 5:43@ 5:5*"},
    {"watch the play", StovikTask::Visit, [](VillageFixture&, Village& v) { return v.theatre; },
     "0:9 5:44@ 5:5*"},
    {"next job finds the site", StovikTask::NextJob, None, "0:9 7:11@ 7:0@ 7:21@ 7:5*"},
    {"build", StovikTask::Build, [](VillageFixture&, Village& v) { return v.site; },
     "0:9 7:11@ 7:0@ 7:21@ 7:5*"},
    {"build where no builder is wanted is idle", StovikTask::Build,
     [](VillageFixture&, Village& v) { return v.mill; }, kIdlePlan},
    {"talk", StovikTask::Talk,
     [](VillageFixture& f, Village&) { return f.Villager(12.5f, 13.5f, 1); }, "0:9 8:25 8:22 8:4*"},
    {"deliver goods a building gave", StovikTask::Fetch, None, "0:9 9:26 9:20 9:24*"},
    {"queue runs to the first waiting spot and faces the building", StovikTask::Queue,
     [](VillageFixture&, Village& v) { return v.theatre; }, "0:9 10:0 10:23 10:5*"},
    {"queue where there are no waiting spots is idle", StovikTask::Queue,
     [](VillageFixture&, Village& v) { return v.mill; }, kIdlePlan},
    {"leave and redo", StovikTask::LeaveAndRedo, [](VillageFixture&, Village& v) { return v.mill; },
     "0:0 0:10 0:5*"},
    {"leave the level", StovikTask::LeaveLevel, None, "0:0 12:8 12:24*"},
    {"protest homeless", StovikTask::HomelessProtest, None, "0:9 13:7"},
    {"fire panic without a building stands frightened", StovikTask::FirePanic, None,
     "0:0 14:12 14:0"},
    {"strike", StovikTask::Strike, None, "0:9 15:7"},
    {"smile, then look for work", StovikTask::Smile, None, "0:9 7:11@ 7:0@ 7:21@ 7:5*"},
    {"ride the dragon hidden", StovikTask::RideDragon, None, "0:0 18:1"},
    {"flee from an enemy", StovikTask::Flee,
     [](VillageFixture& f, Village&)
     {
         auto* enemy = new TestCreature();
         f.level.AddEntity(enemy);
         const Vector2 at = f.level.GetGrid().GridToScreen(12.0f, 12.0f);
         enemy->SetMapPosition(at.x, at.y);
         return enemy;
     },
     "0:0 20:26 20:0 20:5*"},
    {"admire a new home from afar", StovikTask::AdmireHome,
     [](VillageFixture&, Village& v) { return v.lounge; }, "0:9 0:38 0:4*"},
    {"celebrate", StovikTask::Celebrate, None, "0:0 22:15"},
    {"short celebration", StovikTask::ShortCelebration, None, "0:0 24:15"},
    {"hold while idle", StovikTask::Hold, None, "0:0 25:0"},
    {"scripted move pushes nothing", StovikTask::ScriptedMove, None, "0:0"},
};

struct StovikTasks : VillageFixture, testing::WithParamInterface<TaskRow>
{
};
} // namespace

TEST_P(StovikTasks, LeaveTheirPlanOnTheStack)
{
    SeedRandom(7);
    Village village(*this);
    level.GetProperties().AddArrivalPoint(IntPoint(120, 600));
    level.GetEconomy().SetResourceAmount(ItemType::Food, 10);
    TestVillager* villager = Villager(12.5f, 12.5f);
    const TaskRow& row = GetParam();
    LevelEntity* target = row.target(*this, village);
    villager->SetTask(row.task, target);
    EXPECT_EQ(Plan(*villager), row.plan) << row.name;
}

INSTANTIATE_TEST_SUITE_P(EveryTask, StovikTasks, testing::ValuesIn(kTaskRows),
                         [](const testing::TestParamInfo<TaskRow>& info)
                         { return "Task" + std::to_string(info.index); });

TEST_F(VillageFixture, TaskTargetsAreTheBuildingsGiven)
{
    Village village(*this);
    TestVillager* villager = Villager(12.5f, 12.5f);
    villager->SetTask(StovikTask::GoHome, nullptr);
    EXPECT_EQ(villager->GetCommands()[1].target, village.hut);
    villager->SetTask(StovikTask::Build, village.site);
    EXPECT_EQ(villager->GetCommands()[1].other, village.site);
    // The goods a building gave go to the main building, the nearest depot.
    villager->SetTask(StovikTask::Fetch, nullptr);
    EXPECT_EQ(villager->GetCommands()[2].action, StovikAction::Deliver);
    EXPECT_EQ(villager->GetCommands()[2].target, village.main);
}

TEST_F(VillageFixture, IdleWithATargetDuringAVisitDropsOnlyWorkAndBuildCommands)
{
    Village village(*this);
    TestVillager* villager = Villager(12.5f, 12.5f);
    villager->SetTask(StovikTask::Visit, village.bath);
    ASSERT_EQ(Plan(*villager), "0:9 5:42@ 5:5*");
    // The work and the building site it had lie under the visit.
    Array<CreatureCommand>& commands = villager->GetCommands();
    commands.InsertAt(1, CreatureCommand(StovikTask::Work, village.forester, true,
                                         StovikAction::Hidden, -1.0f, 0, false, 0, 0));
    commands.InsertAt(1, CreatureCommand(StovikTask::Build, village.site, true, StovikAction::Work,
                                         -1.0f, 0, false, 0, 0));
    ASSERT_EQ(Plan(*villager), "0:9 7:11@ 4:1@ 5:42@ 5:5*");
    villager->SetTask(StovikTask::Idle, village.mill);
    EXPECT_EQ(Plan(*villager), "0:9 5:42@ 5:5*");
    // Given the building it visits, it is idle at once.
    villager->SetTask(StovikTask::Idle, village.bath);
    EXPECT_EQ(Plan(*villager), kIdlePlan);
}

TEST_F(VillageFixture, QueuedVillagersTakeTheSpotsInOrderAndFaceTheOneAhead)
{
    Village village(*this);
    const Array<Vector2>& spots = village.theatre->GetServiceSpots();
    ASSERT_GE(spots.GetCount(), 2);
    TestVillager* first = Villager(12.5f, 12.5f);
    TestVillager* second = Villager(11.5f, 12.5f);
    first->SetTask(StovikTask::Queue, village.theatre);
    second->SetTask(StovikTask::Queue, village.theatre);
    ASSERT_EQ(village.theatre->GetVisitorQueue().GetCount(), 2);
    EXPECT_EQ(village.theatre->GetVisitorQueue()[1], second);

    const CreatureCommand& face = second->GetCommands()[2];
    EXPECT_EQ(face.action, StovikAction::FacePoint);
    EXPECT_NEAR(face.point.x, spots[0].x, 0.01f);
    EXPECT_NEAR(face.point.y, spots[0].y, 0.01f);
    // The walk ends at the second spot.
    const CreatureCommand& arrival = second->GetCommands()[3];
    EXPECT_TRUE(arrival.isMove);
    EXPECT_LT((arrival.point - spots[1]).Length(), 1.0f);

    // Asked again, it keeps its place; once the first goes, it moves up.
    second->SetTask(StovikTask::Queue, village.theatre);
    EXPECT_EQ(village.theatre->GetVisitorQueue().IndexOf(second), 1);
    first->ClearCommands();
    second->SetTask(StovikTask::Queue, village.theatre);
    EXPECT_EQ(village.theatre->GetVisitorQueue().IndexOf(second), 0);
    EXPECT_LT((second->GetCommands()[3].point - spots[0]).Length(), 1.0f);
}

TEST_F(VillageFixture, ACarrierCalledToLeisureDeliversFirstAndGoesThereAfter)
{
    Village village(*this);
    TestVillager* villager = Villager(12.5f, 12.5f);
    villager->SetTask(StovikTask::Fetch, nullptr);
    villager->Carried().Add(ItemType::Wood, 5);
    for (int32_t task : {StovikTask::Visit, StovikTask::Queue})
    {
        villager->SetTask(task, village.theatre);
        EXPECT_EQ(villager->GetCurrentTask(), StovikTask::Fetch);
        EXPECT_EQ(villager->GetCommands()[1].action, StovikAction::ToLeisure);
        EXPECT_EQ(villager->GetCommands()[1].target, village.theatre);
        EXPECT_EQ(villager->GetLeisureBuilding(), village.theatre);
    }
    // The wood it kept through both calls reaches the stock; delivered,
    // without the wish it goes looking for work (the site).
    for (int frame = 0; frame < 4000 && villager->GetCurrentTask() == StovikTask::Fetch; ++frame)
        villager->MoveStep(0.05f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 5);
    EXPECT_EQ(villager->GetCurrentTask(), StovikTask::Build);
}

TEST_F(VillageFixture, TheThreeEatersWalkToTheirOwnPlacesRoundTheCauldron)
{
    Village village(*this);
    level.GetEconomy().SetResourceAmount(ItemType::Food, 10);
    const LevelSquare* anchor = village.cauldron->GetAnchorSquare();
    ASSERT_NE(anchor, nullptr);
    const float c = static_cast<float>(anchor->column);
    const float r = static_cast<float>(anchor->row);
    // Left of the pot, right of it, and in front on the left.
    const Vector2 places[3] = {level.GetGrid().GridToScreen(c - 0.7f, r - 0.85f),
                               level.GetGrid().GridToScreen(c + 0.7f, r - 0.9f),
                               level.GetGrid().GridToScreen(c - 0.7f, r + 0.5f)};
    std::array<bool, 3> taken{};
    for (const Vector2& from :
         {Vector2(11.5f, 12.5f), Vector2(12.5f, 11.5f), Vector2(11.5f, 11.5f)})
    {
        TestVillager* eater = Villager(from.x, from.y);
        eater->SetTask(StovikTask::Visit, village.cauldron);
        const int place = EatingPlaceOf(level, eater);
        ASSERT_GE(place, 0);
        ASSERT_LT(place, 3);
        EXPECT_FALSE(taken[static_cast<size_t>(place)]);
        taken[static_cast<size_t>(place)] = true;
        // The walk's goal, just above the meal, is the place.
        const Array<CreatureCommand>& plan = eater->GetCommands();
        ASSERT_GE(plan.GetCount(), 3);
        ASSERT_TRUE(plan[2].isMove);
        EXPECT_NEAR(plan[2].point.x, places[place].x, 0.5f) << place;
        EXPECT_NEAR(plan[2].point.y, places[place].y, 0.5f) << place;
    }
    EXPECT_EQ(taken, (std::array<bool, 3>{true, true, true}));
}

TEST_F(VillageFixture, EatingTakesAtMostTheFoodThereIsAndTheThirdEaterTakesPlaceZero)
{
    Village village(*this);
    level.GetEconomy().SetResourceAmount(ItemType::Food, 0);
    TestVillager* hungry = Villager(12.5f, 12.5f);
    hungry->SetTask(StovikTask::Visit, village.cauldron);
    EXPECT_EQ(Plan(*hungry), "0:9 5:30 5:5*");
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 0);
    EXPECT_GE(EatingPlaceOf(level, hungry), 0);

    level.GetEconomy().SetResourceAmount(ItemType::Food, 10);
    TestVillager* others[3] = {Villager(11.5f, 12.5f), Villager(12.5f, 11.5f),
                               Villager(11.5f, 11.5f)};
    for (TestVillager* v : {others[0], others[1]})
        v->SetTask(StovikTask::Visit, village.cauldron);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food),
              10 - 2 * Balance::HumanGluttony);
    // All three places are held: place 0 passes to the newcomer.
    for (int i = 0; i < LevelCreatures::VillagerPlaceCount; ++i)
        ASSERT_NE(level.GetCreatures().GetEatingPlace(i), nullptr);
    others[2]->SetTask(StovikTask::Visit, village.cauldron);
    EXPECT_EQ(level.GetCreatures().GetEatingPlace(0), others[2]);

    // The same for the theatre's seats.
    for (TestVillager* v : {hungry, others[0], others[1]})
        v->SetTask(StovikTask::Visit, village.theatre);
    others[2]->SetTask(StovikTask::Visit, village.theatre);
    EXPECT_EQ(level.GetCreatures().GetTheatreSeat(0), others[2]);
    // A new task gives the places back.
    others[2]->SetTask(StovikTask::Idle, nullptr);
    EXPECT_EQ(level.GetCreatures().GetTheatreSeat(0), nullptr);
}

TEST_F(VillageFixture, TasksThatCannotBeCarriedOutKeepOrClearThePlan)
{
    Village village(*this);
    TestVillager* villager = Villager(12.5f, 12.5f);
    // Hold only while idle.
    villager->SetTask(StovikTask::Work, village.forester);
    const std::string working = Plan(*villager);
    villager->SetTask(StovikTask::Hold, nullptr);
    EXPECT_EQ(Plan(*villager), working);
    // A villager standing on the enemy does not flee.
    auto* enemy = new TestCreature();
    level.AddEntity(enemy);
    enemy->SetMapPosition(villager->GetMapPosition());
    villager->SetTask(StovikTask::Flee, enemy);
    EXPECT_EQ(Plan(*villager), working);
    // Celebrating on a building it may not stand on, it steps off first.
    const Vector2 onMill = level.GetGrid().GridToScreen(15.0f, 5.0f);
    villager->SetMapPosition(onMill.x, onMill.y);
    villager->SetTask(StovikTask::Celebrate, nullptr);
    ASSERT_NE(villager->GetSquare(), nullptr);
    EXPECT_NE(villager->GetSquare()->building, village.mill);
    // Stop celebrating removes the celebration; the bottom command stays.
    villager->SetTask(StovikTask::StopCelebrating, nullptr);
    villager->SetTask(StovikTask::StopCelebrating, nullptr);
    villager->SetTask(StovikTask::StopCelebrating, nullptr);
    EXPECT_GE(villager->GetCommands().GetCount(), 1);
    // Without any dwelling with room, going home is idle.
    TestVillager* homeless = Villager(13.5f, 13.5f);
    village.hut->SetOnFire();
    homeless->SetTask(StovikTask::GoHome, nullptr);
    EXPECT_EQ(Plan(*homeless), kIdlePlan);
}

TEST_F(VillageFixture, AFleeingVillagerRunsOutOfTheEnemysReachOrStays)
{
    Village village(*this);
    TestVillager* villager = Villager(12.5f, 12.5f);
    auto* enemy = new TestCreature();
    level.AddEntity(enemy);
    const Vector2 near = level.GetGrid().GridToScreen(12.0f, 12.0f);
    enemy->SetMapPosition(near.x, near.y);
    villager->SetTask(StovikTask::Flee, enemy);
    ASSERT_EQ(villager->GetCurrentTask(), StovikTask::Flee);
    const Vector2 goal = villager->GetCommands()[3].point;
    EXPECT_GE((goal - near).Length(), Balance::GetEnemyKind(0).panicRadius);
    EXPECT_EQ(villager->GetCommands()[2].time, 1.5f);
}

TEST_F(VillageFixture, LeavingTheScriptRectangleRunsToTheNearestSquareOutside)
{
    Village village(*this);
    TestVillager* villager = Villager(12.5f, 12.5f);
    level.GetCreatures().SetKickAwayRect(Rect(11.0f, 11.0f, 3.0f, 3.0f));
    villager->SetTask(StovikTask::LeaveScriptRect, nullptr);
    EXPECT_EQ(Plan(*villager), "0:9 0:9 0:26 0:5*");
    const Vector2 goal = Grid(villager->GetCommands()[3].point);
    const bool outside = goal.x < 11.0f || goal.x >= 14.0f || goal.y < 11.0f || goal.y >= 14.0f;
    EXPECT_TRUE(outside);
    // A rectangle with no free square round it does nothing.
    level.GetCreatures().SetKickAwayRect(Rect(-5.0f, -5.0f, 1.0f, 1.0f));
    const std::string before = Plan(*villager);
    villager->SetTask(StovikTask::LeaveScriptRect, nullptr);
    EXPECT_EQ(Plan(*villager), before);
}

// A pig farm has one keeper's place, in the pen. The keeper who takes it
// walks his rounds there while the farm leaves him be (a farm without a
// keeper calls its first worker anew, which held a keeper who never took
// the place at the pen's gate for good); called away, he frees the place.
TEST_F(VillageFixture, APigFarmsKeeperTakesThePlaceAndWorksHisRoundsInThePen)
{
    SeedRandom(7);
    Building* farm = Place(BuildingType::PigFarm, 18, 4);
    TestVillager* keeper = Villager(12.5f, 12.5f);
    keeper->SetTask(StovikTask::Work, farm);
    EXPECT_EQ(farm->GetKeeper(), keeper);

    bool tended = false;
    for (int frame = 0; frame < 1200 && !tended; ++frame)
    {
        level.Update(0.05f);
        tended = keeper->GetTopCommand().action == StovikAction::WorkA;
    }
    EXPECT_TRUE(tended) << Plan(*keeper);
    EXPECT_EQ(farm->GetKeeper(), keeper);

    keeper->SetTask(StovikTask::Idle, nullptr);
    EXPECT_EQ(farm->GetKeeper(), nullptr);
}
