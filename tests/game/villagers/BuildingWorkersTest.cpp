// The buildings' side of the villagers' work: what a building asks for, how
// it calls builders and workers, and how a home gets its residents.
#include "VillagerWorkFixture.h"

#include "game/buildings/BuildingRequest.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelPointer.h"
#include "game/ui/LevelFlow.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using WorkersTest = VillagerWorkFixture;

// ---- the request: one row per rule, first rule that applies decides

struct RequestCase
{
    // Shown when a case fails. The leading number is the rule's place in the order of decision, so
    // rows with the same number test one rule from several sides.
    const char* rule;
    int type;
    // Prepares the building (and the level); returns the candidate, or null.
    std::function<Stovik*(WorkersTest&, Building*)> setUp;
    // The request is compared even when the answer is false, because the building still names what
    // it would want: a cauldron without a guest reports Food together with false.
    int request;
    bool result;
};

// Every row gets a fresh building at 10, 9, is prepared by its setUp and asked once. The cases
// share one level, so whatever a row changes has to be put back at the top or cleaned away at the
// bottom of the loop.
TEST_F(WorkersTest, TheNeededTaskFollowsTheFirstRuleThatApplies)
{
    auto none = [](WorkersTest&, Building*) -> Stovik* { return nullptr; };
    auto candidate = [](WorkersTest& t, Building*) -> Stovik* { return t.AddVillagerAt(10, 13); };
    auto withEffect = [](int kind)
    {
        // The kind is captured by value, since this inner function runs long after withEffect has
        // returned; a reference would point at a dead parameter. The same goes for inState.
        return [kind](WorkersTest& t, Building*) -> Stovik*
        {
            RecordingVillager* v = t.AddVillagerAt(10, 13);
            v->AddEffect(kind, 20.0f);
            return v;
        };
    };
    auto inState = [](int state, bool withCandidate)
    {
        return [state, withCandidate](WorkersTest& t, Building* b) -> Stovik*
        {
            // The state is set directly and not through StartAction, so the row depends neither on
            // the cost of the action nor on builders being called for it.
            b->SetDrawState(state, 0, 0.1f, 10.0f);
            return withCandidate ? t.AddVillagerAt(10, 13) : nullptr;
        };
    };
    const RequestCase cases[] = {
        {"1 inactive", BuildingType::House,
         [](WorkersTest&, Building* b) -> Stovik*
         {
             b->SetActive(false);
             return nullptr;
         },
         BuildingRequest::None, false},
        {"1 hidden", BuildingType::House,
         [](WorkersTest&, Building* b) -> Stovik*
         {
             b->SetHidden(true);
             return nullptr;
         },
         BuildingRequest::None, false},
        {"2 blocked candidate at a house", BuildingType::House, withEffect(EffectFirePanic),
         BuildingRequest::None, false},
        {"2 striker at the cauldron", BuildingType::Cauldron,
         [](WorkersTest& t, Building*) -> Stovik*
         {
             // Resource 0 is what the cauldron serves. With 5 in stock the answer turns on the
             // villager alone: a striker is let in here, while in the row above panic keeps a
             // candidate out of a house.
             t.level.GetEconomy().SetResourceAmount(0, 5);
             RecordingVillager* v = t.AddVillagerAt(10, 13);
             v->AddEffect(EffectStrike, -1.0f);
             return v;
         },
         BuildingRequest::Food, true},
        {"3 dropped on a site", BuildingType::House, inState(BuildingAction::Construct, true),
         BuildingRequest::Workers, true},
        {"3 icon of a site", BuildingType::House, inState(BuildingAction::Construct, false),
         BuildingRequest::RollBack, true},
        {"3 icon of an upgrade", BuildingType::House, inState(BuildingAction::Upgrade, false),
         BuildingRequest::RollBack, true},
        {"3 icon of a demolition", BuildingType::House, inState(BuildingAction::Demolish, false),
         BuildingRequest::Cancel, true},
        {"3 icon of a wheat field's site", BuildingType::WheatFieldBase,
         inState(BuildingAction::Construct, false), BuildingRequest::Cancel, true},
        {"3 a bridge keeps its work", BuildingType::Bridge,
         inState(BuildingAction::Construct, false), BuildingRequest::None, true},
        {"3 no cancelling allowed", BuildingType::House,
         [](WorkersTest& t, Building* b) -> Stovik*
         {
             // This permission belongs to the level and not to the building, so it would outlast
             // the row; the loop sets it back to true before each case.
             t.level.GetPointer().SetCanCancelConstruction(false);
             b->SetDrawState(BuildingAction::Construct, 0, 0.1f, 10.0f);
             return nullptr;
         },
         BuildingRequest::None, false},
        {"4 burnt out and burning", BuildingType::House,
         [](WorkersTest&, Building* b) -> Stovik*
         {
             // As a level file may give it.
             ReadLevelAttributes(*b, {{u"isBurnOut", u"true"}, {u"isBurning", u"true"}});
             // Both flags are set at once to show which rule comes first: being burnt out wins, so
             // the answer is Repair and not PutOutFire as in the next row.
             return nullptr;
         },
         BuildingRequest::Repair, true},
        {"5 burning", BuildingType::House,
         [](WorkersTest&, Building* b) -> Stovik*
         {
             b->SetOnFire();
             return nullptr;
         },
         BuildingRequest::PutOutFire, true},
        {"9 cauldron nobody wants", BuildingType::Cauldron, none, BuildingRequest::Food, false},
        {"9 cauldron and a hungry villager", BuildingType::Cauldron,
         [](WorkersTest& t, Building*) -> Stovik*
         {
             t.level.GetEconomy().SetResourceAmount(0, 5);
             RecordingVillager* v = t.AddVillagerAt(10, 13);
             v->AddEffect(EffectFoodWish, 20.0f);
             return v;
         },
         BuildingRequest::Food, true},
        {"10 theatre", BuildingType::Theatre, withEffect(EffectTheatreWish),
         BuildingRequest::Theatre, true},
        {"10 bath", BuildingType::BathHouse, withEffect(EffectBathWish), BuildingRequest::Bath,
         true},
        {"10 cocktail", BuildingType::CocktailLounge, withEffect(EffectCocktailWish),
         BuildingRequest::Cocktail, true},
        {"10 dragon ride", BuildingType::DragonNest, withEffect(EffectDinoWish),
         BuildingRequest::DinoRide, true},
        {"11 forester hut with an idle villager", BuildingType::ForesterHut,
         [](WorkersTest& t, Building*) -> Stovik*
         {
             // The hut does not look at the villagers itself but at flags the level keeps about
             // them. No level update runs here, so the flags are refreshed by hand after the
             // villager is made idle.
             t.AddVillagerAt(10, 13)->Put(StovikTask::Idle, nullptr);
             t.level.GetCreatures().UpdateVillagerFlags();
             return nullptr;
         },
         BuildingRequest::Workers, true},
        {"11 forester hut and nobody free", BuildingType::ForesterHut, none,
         BuildingRequest::Workers, false},
        {"12 a house has room", BuildingType::House, candidate, BuildingRequest::MoveIn, true},
        {"13 a ruin", BuildingType::Stonehenge, none, BuildingRequest::Restore, true},
        {"14 an upgrade", BuildingType::House, none, BuildingRequest::Upgrade, true},
        {"15 an emptied apple tree", BuildingType::AppleTree,
         [](WorkersTest& t, Building* b) -> Stovik*
         {
             // Starting the harvest and reporting its end at once empties the tree without running
             // any frames. The tree then names Harvest but answers false.
             b->StartAction(BuildingAction::Harvest, false);
             b->OnEvent(BuildingAction::Harvest);
             (void)t;
             return nullptr;
         },
         BuildingRequest::Harvest, false},
        {"16 a deposit", BuildingType::GoldField, none, BuildingRequest::Harvest, true},
        {"17 nothing", BuildingType::Statue, none, BuildingRequest::None, false},
    };
    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(c.rule);
        // Resource 2 is filled up as well, so rows such as the upgrade and the ruin are not
        // refused for want of it.
        level.GetPointer().SetCanCancelConstruction(true);
        level.GetEconomy().SetResourceAmount(2, 100);
        Building* building = Place(c.type, 10, 9);
        Stovik* who = c.setUp(*this, building);
        // The value is reset for each case, so an answer left by an earlier row cannot pass for
        // this one's.
        int request = -1;
        EXPECT_EQ(building->GetNeededTask(request, who), c.result);
        EXPECT_EQ(request, c.request);
        // The next case stands in the same place.
        const std::vector<Stovik*> villagers = level.GetCreatures().GetVillagers();
        // The loop runs over a copy of the level's list, because RemoveEntity takes villagers out
        // of the original while they are being visited.
        for (Stovik* villager : villagers)
            level.RemoveEntity(villager, true);
        building->RemoveFromMap(true);
        // What was removed is deleted here, before the next building takes the place. Then the
        // reachable areas and the flags are worked out anew; with old flags the row with nobody
        // free would still see the idle villager of the row before it.
        services.widgets.FlushDeletes();
        level.UpdateReachableAreas();
        level.GetCreatures().UpdateVillagerFlags();
    }
}

// Whether someone is free for a forester hut is the level's reading of its
// villagers, taken only while the level script lets the game run: while it
// pauses, the hut asks as it did before the pause.
TEST_F(WorkersTest, WhileAScriptPausesTheGameAForesterHutAsksAsBeforeThePause)
{
    struct Case
    {
        const char* what;
        // The task the villager holds when the pause begins, and the one he is given during it. In
        // both cases exactly one of the two is Idle, so the right answer changes once the pause is
        // over.
        int32_t before;
        int32_t during;
    };
    const Case cases[] = {{"freed during the pause", StovikTask::GoHome, StovikTask::Idle},
                          {"taken up during the pause", StovikTask::Idle, StovikTask::GoHome}};
    Building* hut = Place(BuildingType::ForesterHut, 10, 9);
    RecordingVillager* villager = AddVillagerAt(10, 13);
    auto asks = [&]
    {
        int request = -1;
        return hut->GetNeededTask(request, nullptr) && request == BuildingRequest::Workers;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Going home needs a building to go to, so the main building serves as the target; an idle
        // villager has none.
        auto put = [&](int32_t task)
        { villager->Put(task, task == StovikTask::GoHome ? main : nullptr); };
        put(c.before);
        level.OnUpdate(0.1f);
        // For the villager freed during the pause this is false, stays false through the paused
        // update and turns true after it. The other case runs the opposite way: true, true, false.
        const bool asked = asks();
        EXPECT_EQ(asked, c.before == StovikTask::Idle);

        level.GetFlow().SetScriptPaused(true);
        put(c.during);
        // The level is updated although the script holds the game. Without this step the test
        // would only show that nobody had refreshed the flags, not that the pause prevents it.
        level.OnUpdate(0.1f);
        EXPECT_EQ(asks(), asked);

        level.GetFlow().SetScriptPaused(false);
        level.OnUpdate(0.1f);
        EXPECT_EQ(asks(), !asked);
    }
}

TEST_F(WorkersTest, ASiteTheLevelGaveAsksToBeBuiltAndAnUnreachableOneCannotBe)
{
    Building* site = PlaceSite(BuildingType::House, 6, 6);
    int request = -1;
    level.GetEconomy().SetResourceAmount(2, 100);
    EXPECT_TRUE(site->GetNeededTask(request, nullptr));
    EXPECT_EQ(request, BuildingRequest::Construct);
    // With resource 2 used up the answer becomes false, but the request still says Construct, so a
    // caller can tell what is lacking its means.
    level.GetEconomy().SetResourceAmount(2, 0);
    EXPECT_FALSE(site->GetNeededTask(request, nullptr));
    EXPECT_EQ(request, BuildingRequest::Construct);
}

// ---- calling builders and workers

TEST_F(WorkersTest, WithoutVillagersNothingIsCalledAndTheRatesAreOne)
{
    Building* hut = Place(BuildingType::ForesterHut, 8, 9);
    Building* house = Place(BuildingType::House, 12, 9);
    // The action is started with a call for builders although there is nobody to call; this and
    // the two requests after it must cope with an empty village.
    house->StartAction(BuildingAction::Upgrade, true);
    hut->RequestWorker(true, false);
    house->AssignWorkers();
    EXPECT_EQ(hut->CountWorkers(false), 0);
    EXPECT_EQ(house->CountCreaturesInside(false), 0);
    // With nobody present both rates are 1 and not 0. As soon as a builder is there his own
    // productivity counts, as the 0.5 in the next test shows.
    EXPECT_FLOAT_EQ(house->GetConstructionRate(), 1.0f);
    EXPECT_FLOAT_EQ(hut->GetWorkRate(), 1.0f);
}

TEST_F(WorkersTest, AStartedActionCallsTheNearestFreeVillagersAsBuilders)
{
    level.GetEconomy().SetResourceAmount(2, 100);
    Building* house = Place(BuildingType::House, 8, 8);
    RecordingVillager* far = AddVillagerAt(17, 12);
    RecordingVillager* nearer = AddVillagerAt(8, 11);
    // The talking villager stands as close as the chosen one, so only his task can be the reason
    // why he is passed over.
    RecordingVillager* talking = AddVillagerAt(9, 11);
    far->Put(StovikTask::Idle, nullptr);
    nearer->Put(StovikTask::Idle, nullptr);
    talking->Put(StovikTask::Talk, nullptr);
    // The upgrade wants one builder.
    ASSERT_TRUE(house->StartAction(BuildingAction::Upgrade, true));
    EXPECT_EQ(nearer->LastTask(), StovikTask::Build);
    EXPECT_EQ(nearer->LastTarget(), house);
    // Put does not add to the recorded tasks, so an empty list means that the building gave this
    // villager nothing.
    EXPECT_TRUE(far->tasks.empty());
    EXPECT_TRUE(talking->tasks.empty());
    EXPECT_EQ(house->CountCreaturesInside(false), 1);
    // With the builder there the site works at its productivity.
    nearer->SetProductivityForTest(0.5f);
    EXPECT_FLOAT_EQ(house->GetConstructionRate(), 0.5f);
}

TEST_F(WorkersTest, AWishingVillagerCountsHalfWhenBuildersAreChosen)
{
    level.GetEconomy().SetResourceAmount(2, 100);
    Building* house = Place(BuildingType::House, 8, 8);
    // The wishing villager is three rows from the house's place and the other one four. If
    // distance alone decided he would be taken; the wish makes him count half, and one row of
    // advantage cannot make up for that.
    RecordingVillager* wishing = AddVillagerAt(8, 11);
    RecordingVillager* fartherFree = AddVillagerAt(8, 12);
    wishing->Put(StovikTask::Idle, nullptr);
    fartherFree->Put(StovikTask::Idle, nullptr);
    wishing->AddEffect(EffectBathWish, 30.0f);
    ASSERT_TRUE(house->StartAction(BuildingAction::Upgrade, true));
    EXPECT_EQ(fartherFree->LastTask(), StovikTask::Build);
    EXPECT_TRUE(wishing->tasks.empty());
}

// One site has a single builder and the other has two. The single one is nearer to the hut, at
// column 10 against 14, so it is the rule and not the distance that protects him.
TEST_F(WorkersTest, StealingNeverRobsASiteOfItsOnlyVillagerAndTiesGoToTheFirst)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    Building* lonely = PlaceSite(BuildingType::House, 10, 7);
    Building* busy = PlaceSite(BuildingType::Hut, 14, 7);
    lonely->SetDrawState(BuildingAction::Construct, 0, 0.1f, 10.0f);
    busy->SetDrawState(BuildingAction::Construct, 0, 0.1f, 10.0f);
    RecordingVillager* alone = AddVillagerAt(10, 10);
    RecordingVillager* first = AddVillagerAt(14, 10);
    RecordingVillager* second = AddVillagerAt(15, 10);
    alone->Put(StovikTask::Build, lonely);
    first->Put(StovikTask::Build, busy);
    second->Put(StovikTask::Build, busy);
    // A worker already there keeps the idle rule from taking anyone.
    RecordingVillager* worker = AddVillagerAt(5, 14);
    worker->Put(StovikTask::Work, hut);
    ASSERT_EQ(hut->CountWorkers(false), 1);

    hut->RequestWorker(true, false);
    EXPECT_TRUE(alone->tasks.empty());
    // The two builders of the busy site are equal in work and state, and the one put there first
    // goes. That leaves one on each site, so the second request finds nobody it may take.
    EXPECT_EQ(first->LastTask(), StovikTask::Work);
    EXPECT_EQ(first->LastTarget(), hut);
    EXPECT_TRUE(second->tasks.empty());

    // Now each site has one villager: nobody is taken.
    hut->RequestWorker(true, false);
    EXPECT_TRUE(alone->tasks.empty());
    EXPECT_TRUE(second->tasks.empty());
}

// Two sites with two builders each; a workshop that steals takes a builder
// from the site whose work matters least, by its state, and a builder still
// on its way weighs half a step more.
struct StealCase
{
    // Also used as the name of the generated test, so it must be unique and made of letters,
    // digits or underscores; spaces would be refused by gtest.
    const char* what;
    int firstState;
    // False for builders that are still walking to the site, which makes them slightly easier to
    // take than those already working.
    bool firstArrived;
    int secondState;
    bool secondArrived;
    // Selects the expected builder: the first of the first site if true, the first of the second
    // site if false.
    bool fromFirst;
};

struct StealFromSites : VillagerWorkFixture, testing::WithParamInterface<StealCase>
{
};

TEST_P(StealFromSites, TheBuilderOfTheHighestPriorityIsTaken)
{
    const StealCase& c = GetParam();
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    Building* first = Place(BuildingType::House, 8, 6);
    Building* second = Place(BuildingType::House, 14, 6);
    first->SetDrawState(c.firstState, BuildingAction::Idle, 0.1f, 10.0f);
    second->SetDrawState(c.secondState, BuildingAction::Idle, 0.1f, 10.0f);
    std::vector<RecordingVillager*> builders;
    // The list of builders is filled site by site: 0 and 1 belong to the first site, 2 and 3 to
    // the second. The check below relies on this order. Each site has two, since a single builder
    // could not be stolen.
    for (auto [site, arrived, column] :
         {std::tuple{first, c.firstArrived, 8}, std::tuple{second, c.secondArrived, 14}})
        for (int i = 0; i < 2; ++i)
        {
            RecordingVillager* builder = AddVillagerAt(column + i, 9);
            builder->Put(StovikTask::Build, site, arrived);
            builders.push_back(builder);
        }
    hut->RequestWorker(true, false);
    RecordingVillager* taken = builders[c.fromFirst ? 0 : 2];
    EXPECT_EQ(taken->LastTask(), StovikTask::Work);
    EXPECT_EQ(taken->LastTarget(), hut);
    for (RecordingVillager* builder : builders)
    {
        // The other three must have received nothing, so one request moves one builder and no
        // more.
        if (builder != taken)
        {
            EXPECT_TRUE(builder->tasks.empty());
        }
    }
}

// The rows give the order from last to first taken: fire, construction, repair, upgrade,
// demolition, opening a cave. Counting construction as 1 and repair as 2, a builder walking to a
// construction has 1.5, which beats 1 but not 2. Where the second site is expected, the tie rule,
// which favours the first, cannot produce the right result by accident.
INSTANTIATE_TEST_SUITE_P(
    Priorities, StealFromSites,
    testing::Values(StealCase{"RepairBeforeConstruction", BuildingAction::Construct, true,
                              BuildingAction::Repair, true, false},
                    StealCase{"ConstructionBeforeFire", BuildingAction::PutOutFire, true,
                              BuildingAction::Construct, true, false},
                    StealCase{"UpgradeBeforeRepair", BuildingAction::Repair, true,
                              BuildingAction::Upgrade, true, false},
                    StealCase{"DemolitionBeforeUpgrade", BuildingAction::Upgrade, true,
                              BuildingAction::Demolish, true, false},
                    StealCase{"OpeningACaveBeforeDemolition", BuildingAction::Demolish, true,
                              BuildingAction::OpenCave, true, false},
                    StealCase{"OnTheWayHalfAStepMore", BuildingAction::Construct, true,
                              BuildingAction::Construct, false, false},
                    StealCase{"OnTheWayNotAWholeStep", BuildingAction::Repair, true,
                              BuildingAction::Construct, false, true},
                    StealCase{"TiesGoToTheFirst", BuildingAction::Repair, true,
                              BuildingAction::Repair, true, true}),
    [](const testing::TestParamInfo<StealCase>& info) { return std::string(info.param.what); });

TEST_F(WorkersTest, AnIdleVillagerJoinsAnEmptyWorkshopButTheLastIdleOneStaysFree)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    RecordingVillager* idle = AddVillagerAt(8, 14);
    idle->Put(StovikTask::Idle, nullptr);
    // With this switch on, the only idle villager is kept free, and the hut stays empty. The same
    // request succeeds once the switch is off, so nothing else stood in the way.
    Balance::oneHumanShouldNotWork = true;
    hut->RequestWorker(false, false);
    EXPECT_TRUE(idle->tasks.empty());
    Balance::oneHumanShouldNotWork = false;
    hut->RequestWorker(false, false);
    EXPECT_EQ(idle->LastTask(), StovikTask::Work);
    EXPECT_EQ(hut->CountWorkers(false), 1);
}

TEST_F(WorkersTest, DismissingSendsTheBusyMembersAwayAndLeavesTheBuildersAlone)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    RecordingVillager* worker = AddVillagerAt(5, 14);
    RecordingVillager* builder = AddVillagerAt(6, 14);
    worker->Put(StovikTask::Work, hut);
    // The builder belongs to the same hut as the worker, so it is his task and not his building
    // that spares him when the workers are dismissed.
    builder->Put(StovikTask::Build, hut);
    hut->DismissWorkers(true, false);
    EXPECT_EQ(worker->LastTask(), StovikTask::NextJob);
    EXPECT_TRUE(builder->tasks.empty());
    EXPECT_EQ(hut->CountWorkers(false), 0);
}

TEST_F(WorkersTest, AHarvestThatEmptiesADepositSendsItsWorkersAway)
{
    Building* field = Place(BuildingType::GoldField, 5, 12);
    RecordingVillager* worker = AddVillagerAt(5, 15);
    worker->Put(StovikTask::Work, field);
    ASSERT_TRUE(field->StartAction(BuildingAction::Harvest, false));
    RecordingVillager* builder = AddVillagerAt(6, 15);
    builder->Put(StovikTask::Build, field);
    // Earlier tasks are dropped so that the first entry in the list is the one the emptied deposit
    // gives.
    worker->tasks.clear();
    // Here the whole level runs, for at most 200 s of game time, and the loop ends as soon as the
    // deposit is empty.
    for (int i = 0; i < 4000 && field->GetResourceDeposit() > 0; ++i)
        level.Update(0.05f);
    ASSERT_EQ(field->GetResourceDeposit(), 0);
    // The list must be known to hold something before front is called on it. The first entry is
    // checked and not the last, because the villager may be given further tasks after being sent
    // away.
    ASSERT_FALSE(worker->tasks.empty());
    EXPECT_EQ(worker->tasks.front().first, StovikTask::NextJob);
    EXPECT_EQ(worker->tasks.front().second, field);
    EXPECT_EQ(field->CountWorkers(false), 0);
}

TEST_F(WorkersTest, AVillagerLeavingTheLevelLeavesEveryList)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    RecordingVillager* worker = AddVillagerAt(5, 14);
    worker->Put(StovikTask::Work, hut);
    ASSERT_EQ(hut->GetMembers().GetCount(), 1);
    // The villager is removed without being dismissed first, so the hut has to lose him from its
    // lists through the removal itself. He is not used again after this line.
    level.RemoveEntity(worker, true);
    EXPECT_EQ(hut->GetMembers().GetCount(), 0);
    EXPECT_EQ(hut->CountWorkers(false), 0);
}

TEST_F(WorkersTest, ABuildingLeavingTheMapLeavesNoVillagerNamingIt)
{
    Building* house = Place(BuildingType::House, 8, 9);
    RecordingVillager* resident = AddVillagerAt(8, 12);
    // The bond has two sides, the villager's home and the house's list of residents, and the test
    // has to set both.
    resident->SetHome(house);
    house->AddResident(resident);
    RecordingVillager* builder = AddVillagerAt(9, 12);
    // The builder is kept on his way, so he still holds commands that name the house when it
    // disappears.
    builder->arrive = false;
    builder->Put(StovikTask::Build, house, false);
    house->RemoveFromMap(true);
    // Nothing of the villagers points at the building the level deletes.
    for (RecordingVillager* v : {resident, builder})
    {
        for (const CreatureCommand& command : v->GetCommands())
        {
            // A command can name a building in either of two places, and both must be clear; one
            // forgotten pointer would lead to a deleted house.
            EXPECT_NE(command.target, house);
            EXPECT_NE(command.other, house);
        }
        EXPECT_EQ(v->GetHome(), nullptr);
    }
    EXPECT_TRUE(resident->HasTimedEffect(EffectHomeless));
    // The house is really deleted here, and the update then runs over villagers that once knew it.
    // There is no expectation after it: the step itself would touch freed memory if a pointer had
    // been left behind.
    services.widgets.FlushDeletes();
    level.Update(0.05f);
}

// ---- residents

TEST_F(WorkersTest, AHouseForTwoWithOneResidentAsksForExactlyOneMore)
{
    Building* house = Place(BuildingType::House, 8, 8);
    RecordingVillager* resident = AddVillagerAt(8, 11);
    resident->SetHome(house);
    house->AddResident(resident);
    const size_t before = level.GetCreatures().GetVillagers().size();
    house->SpawnResidents(false);
    EXPECT_EQ(level.GetCreatures().GetVillagers().size(), before + 1);
    EXPECT_EQ(house->GetResidentCount(), 2);
    // Resource 6 matches the one villager who was made, not the two who live in the house.
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(6), 1);
    // Full now: nobody more.
    house->SpawnResidents(false);
    EXPECT_EQ(level.GetCreatures().GetVillagers().size(), before + 1);
}

TEST_F(WorkersTest, AHomelessVillagerIsTakenInBeforeANewOneIsMade)
{
    Building* house = Place(BuildingType::House, 8, 8);
    RecordingVillager* homeless = AddVillagerAt(12, 12);
    homeless->AddEffect(EffectHomeless, 30.0f);
    house->SpawnResidents(false);
    EXPECT_EQ(homeless->GetHome(), house);
    EXPECT_FALSE(homeless->HasTimedEffect(EffectHomeless));
    EXPECT_EQ(house->GetResidentCount(), 2);
    // The homeless one fills the first of two places and a single new villager the other, which
    // makes two. Had new ones been made first, there would be three.
    EXPECT_EQ(level.GetCreatures().GetVillagers().size(), 2u);
}

TEST_F(WorkersTest, AFinishedSiteFillsTheHomeAndSendsItsBuildersOn)
{
    level.GetEconomy().SetResourceAmount(2, 100);
    Building* site = PlaceSite(BuildingType::House, 8, 8);
    RecordingVillager* builder = AddVillagerAt(8, 11);
    builder->Put(StovikTask::Idle, nullptr);
    int request = -1;
    // The request the site names is handed straight back to it as an event, so the construction
    // starts by the same request that was offered and not by one the test chose.
    ASSERT_TRUE(site->GetNeededTask(request, nullptr));
    site->OnCreatureEvent(request, nullptr);
    ASSERT_EQ(builder->LastTask(), StovikTask::Build);
    // The limit is 400 steps of 0.05 s, or 20 s. Finishing must then do two things at once: send
    // the builder to his next job and fill the house's two places.
    for (int i = 0; i < 400 && site->IsConstructionRequired(); ++i)
        level.Update(0.05f);
    EXPECT_FALSE(site->IsConstructionRequired());
    EXPECT_EQ(builder->LastTask(), StovikTask::NextJob);
    EXPECT_EQ(site->GetResidentCount(), 2);
}

TEST_F(WorkersTest, TheRightClickRequestDependsOnTheMembers)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    Building* house = Place(BuildingType::House, 10, 12);
    int request = -1;
    // With no members there is nobody to send out, so the answer is false for a hut that would
    // otherwise offer it.
    EXPECT_FALSE(hut->GetResidentTask(request));
    AddVillagerAt(5, 14)->Put(StovikTask::Work, hut);
    AddVillagerAt(10, 14)->Put(StovikTask::GoHome, house);
    EXPECT_TRUE(hut->GetResidentTask(request));
    EXPECT_EQ(request, BuildingRequest::DismissOne);
    EXPECT_TRUE(house->GetResidentTask(request));
    EXPECT_EQ(request, BuildingRequest::EvictAll);
}

TEST_F(WorkersTest, ARightClickSendsThePeopleOutAndARefusedClickRipplesWhereItFell)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    Building* house = Place(BuildingType::House, 10, 12);
    Building* statue = Place(BuildingType::Statue, 14, 12);
    RecordingVillager* first = AddVillagerAt(5, 14);
    RecordingVillager* second = AddVillagerAt(6, 14);
    first->Put(StovikTask::Work, hut);
    second->Put(StovikTask::Work, hut);
    RecordingVillager* resident = AddVillagerAt(10, 14);
    resident->Put(StovikTask::GoHome, house);
    // Button 2 is the right one and 1 the left. Press and release fall on the same point to make a
    // complete click.
    auto rightClick = [](Building* building)
    {
        building->OnMouseDown(5, 5, 2);
        building->OnMouseUp(5, 5, 2);
    };

    rightClick(house);
    EXPECT_EQ(resident->LastTask(), StovikTask::NextJob);
    EXPECT_EQ(level.GetCreatures().GetBuildingClickCount(), 1);
    // A workshop lets one worker go at a time.
    rightClick(hut);
    // The first of the two workers goes and the other stays, whereas a house is emptied by one
    // click. Each successful click counts once, however many people it sends out.
    EXPECT_EQ(first->LastTask(), StovikTask::NextJob);
    EXPECT_TRUE(second->tasks.empty());
    EXPECT_EQ(hut->CountWorkers(false), 1);
    EXPECT_EQ(level.GetCreatures().GetBuildingClickCount(), 2);
    // Nobody inside: the click does nothing and counts nothing.
    rightClick(statue);
    EXPECT_EQ(level.GetCreatures().GetBuildingClickCount(), 2);

    // A left click on a building that wants nothing is refused: a ripple
    // where it fell, no click counted.
    const size_t ripples = level.GetHintOverlay()->GetRipples().size();
    // The click is given relative to the building and the ripple in the level's coordinates, so
    // the building's position is added: a statue at 700, 400 clicked at 3, 4 ripples at 703, 404.
    const Vector2 at = statue->GetPosition();
    statue->OnMouseDown(3, 4, 1);
    statue->OnMouseUp(3, 4, 1);
    ASSERT_EQ(level.GetHintOverlay()->GetRipples().size(), ripples + 1);
    EXPECT_FLOAT_EQ(level.GetHintOverlay()->GetRipples().back().x, at.x + 3.0f);
    EXPECT_FLOAT_EQ(level.GetHintOverlay()->GetRipples().back().y, at.y + 4.0f);
    EXPECT_EQ(level.GetCreatures().GetBuildingClickCount(), 2);
}

// ---- leisure

TEST_F(WorkersTest, CallingWishersPushesTheWishDelaysBackInTheirCascade)
{
    Building* theatre = Place(BuildingType::Theatre, 6, 6);
    Building* cauldron = Place(BuildingType::Cauldron, 12, 6);
    // A call by the theatre sets all five delays to 5. The cauldron's call then moves only the
    // food wish, to 10, and leaves the bath wish where it was. No villagers are needed, as the
    // delays belong to the level.
    theatre->AttractWishers();
    for (int wish = 0; wish < 5; ++wish)
        EXPECT_FLOAT_EQ(level.GetCreatures().GetWishCooldown(wish), 5.0f) << wish;
    cauldron->AttractWishers();
    EXPECT_FLOAT_EQ(level.GetCreatures().GetWishCooldown(WishFood), 10.0f);
    EXPECT_FLOAT_EQ(level.GetCreatures().GetWishCooldown(WishBath), 5.0f);
}

TEST_F(WorkersTest, WhenMealsAreShortTheStarvingAreCalledFirstAndNoFoodCallsNobody)
{
    // At a gluttony of 1 a stock of 2 is two meals, one fewer than there are guests, so the
    // cauldron has to choose.
    Balance::HumanGluttony = 1;
    level.GetEconomy().SetResourceAmount(0, 2);
    Building* cauldron = Place(BuildingType::Cauldron, 6, 6);
    // The positions run against the expected order: the wisher is nearest and the striker
    // farthest. Choosing by distance would turn the result around.
    RecordingVillager* nearWish = AddVillagerAt(6, 9);
    RecordingVillager* hungry = AddVillagerAt(14, 13);
    RecordingVillager* striker = AddVillagerAt(16, 14);
    nearWish->AddEffect(EffectFoodWish, 30.0f);
    hungry->AddEffect(EffectHunger, 20.0f);
    striker->AddEffect(EffectStrike, -1.0f);
    cauldron->AttractWishers();
    // Two meals for three: the farthest, starving, comes first, then the
    // hungry one, then the nearest wisher.
    ASSERT_EQ(cauldron->GetMembers().GetCount(), 2);
    EXPECT_EQ(cauldron->GetMembers()[0], striker);
    EXPECT_EQ(cauldron->GetMembers()[1], hungry);
    // The one who gets no meal is not ignored but sent to queue. With no food at all, as below,
    // even a close villager with the right wish is not called.
    EXPECT_EQ(nearWish->LastTask(), StovikTask::Queue);

    level.GetEconomy().SetResourceAmount(0, 0);
    RecordingVillager* late = AddVillagerAt(7, 10);
    late->AddEffect(EffectFoodWish, 30.0f);
    cauldron->AttractWishers();
    EXPECT_TRUE(late->tasks.empty());
}

TEST_F(WorkersTest, ADragonNestAlwaysQueuesItsWishers)
{
    Building* nest = Place(BuildingType::DragonNest, 6, 6);
    RecordingVillager* rider = AddVillagerAt(6, 9);
    rider->AddEffect(EffectDinoWish, 30.0f);
    // The nest has no other visitor, yet the rider is queued and not taken in at once.
    nest->OnCreatureEvent(BuildingRequest::DinoRide, rider);
    EXPECT_EQ(rider->LastTask(), StovikTask::Queue);
    EXPECT_EQ(nest->GetVisitorQueue().GetCount(), 1);
}

} // namespace
