// The goal factory and what each goal kind counts.
#include "GoalsTestSupport.h"

#include "game/app/common/BuildingType.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/BuildingAction.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelEnemies.h"
#include "game/level/LevelEconomy.h"
#include "game/level/goals/LevelGoals.h"

#include <cctype>

namespace
{

// Turns "OwnBuilding" into "OwNbUiLdInG": even positions go up, odd ones down. The casts to
// unsigned char are needed because toupper and tolower are undefined for negative char values. The
// name must not be null; an empty one comes back empty.
std::string Mixed(const char* name)
{
    // Every other letter upper case: element names are matched ignoring case.
    std::string text = name;
    for (size_t i = 0; i < text.size(); i += 2)
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    for (size_t i = 1; i < text.size(); i += 2)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

} // namespace

TEST_F(GoalsFixture, EveryKindNameMakesItsGoalAndNoOtherNameMakesOne)
{
    // The position in this table is the kind's number, and the save stores that number, so
    // reordering the kinds would change what an existing save means. A new kind needs its name
    // here, or its entry stays null.
    const char* const names[GoalKind::Count] = {
        "OwnBuilding",    "Income",         "CollectResources", "Population",
        "PutOutFire",     "RepairBuilding", "UpgradeBuilding",  "SolvePuzzle",
        "RemoveGarbage",  "MeetWishes",     "KillEnemies",      "GetWorkers",
        "ExhaustSources", "PickupItems",    "GroupOfGoals",     "KickAway"};
    for (int kind = 0; kind < GoalKind::Count; ++kind)
    {
        // The element name is given in mixed case, yet GoalKindName must return the spelling of
        // the table. The ASSERT stops the test before a null goal is dereferenced.
        std::unique_ptr<Goal> goal = CreateGoalFromXml(Element(Mixed(names[kind])), level);
        ASSERT_NE(goal, nullptr) << names[kind];
        EXPECT_EQ(goal->GetKind(), kind) << names[kind];
        EXPECT_STREQ(GoalKindName(kind), names[kind]);
        EXPECT_TRUE(goal->IsStarted()) << names[kind] << " starts at once by default";
    }
    // The whole name has to match. The list has a piece of a real name ("Group"), a plural
    // ("OwnBuildings") and one with something appended ("KickAway2"), which a comparison of
    // beginnings would let through.
    for (const char* other : {"", "Goal", "OwnBuildings", "Group", "Goals", "KickAway2"})
        EXPECT_EQ(CreateGoalFromXml(Element(other), level), nullptr) << other;
    // The two numbers just outside the range give null instead of reading past the table.
    EXPECT_EQ(GoalKindName(-1), nullptr);
    EXPECT_EQ(GoalKindName(GoalKind::Count), nullptr);
    EXPECT_EQ(CreateGoalOfKind(GoalKind::Count, level), nullptr);
}

TEST_F(GoalsFixture, TheBaseAttributesAreReadWhateverTheirCase)
{
    // Case is ignored in the attribute names and also in the value, as "True" and "TRUE" both
    // count as true. An attribute no goal knows is skipped and does not make the goal fail.
    Goal* goal = Add("Population", {{"ID", "people"},
                                    {"TriggerStyle", "True"},
                                    {"hidewhencompleted", "true"},
                                    {"INVISIBLE", "yes"},
                                    {"dontAutoStart", "TRUE"},
                                    {"startsAfterGoalId", "earlier"},
                                    {"unknownAttribute", "1"}});
    EXPECT_EQ(goal->GetId(), String("people"));
    EXPECT_TRUE(goal->HidesWhenCompleted());
    EXPECT_FALSE(goal->IsInvisible()) << "only \"true\" is true";
    EXPECT_TRUE(goal->IsDontAutoStart());
    EXPECT_EQ(goal->GetStartsAfterGoalId(), String("earlier"));
    // With dontAutoStart the goal waits, so the test starts it by hand before the frame that is to
    // meet and lock it.
    EXPECT_FALSE(goal->IsStarted());
    // Trigger style: met once (no count asked, so met at once), it locks.
    goal->Start();
    Frame();
    EXPECT_TRUE(goal->IsMetNow());
    EXPECT_TRUE(goal->IsLocked()) << "trigger style";
}

TEST_F(GoalsFixture, ABuildingGoalReadsItsFilterAndFoldsGroupKinds)
{
    struct Case
    {
        const char* kind;
        int expected;
    };
    // The numbered and sized variants end up at one base type, so a goal for "TreeForest1" and one
    // for "TreeJungle2" ask for the same kind. An unknown name gives None, which differs from Any:
    // a misspelt kind does not turn into a goal for every building.
    const Case cases[] = {
        {"Hut", BuildingType::Hut},
        {"any", BuildingType::Any},
        {"WheatField", BuildingType::WheatFieldBase},
        {"BigWheatField", BuildingType::WheatFieldBase},
        {"TreeForest1", BuildingType::TreeBase},
        {"TreeJungle2", BuildingType::TreeBase},
        {"TreeBase", BuildingType::TreeBase},
        {"NoSuchKind", BuildingType::None},
    };
    for (const Case& c : cases)
    {
        // This goal is not added to the level; it belongs to the local pointer and is gone at the
        // end of each turn.
        auto goal = CreateGoalFromXml(Element("OwnBuilding", {{"kind", c.kind}}), level);
        EXPECT_EQ(static_cast<BuildingGoal&>(*goal).GetBuildingKind(), c.expected) << c.kind;
    }
    auto* goal = Add<BuildingGoal>("RepairBuilding", {{"count", "3"},
                                                      {"upgrades", "2"},
                                                      {"incomeBonus", "15"},
                                                      {"happinessLevel", "veryhappy"},
                                                      {"services", "Hut,Well,Nothing,hut,Well"},
                                                      {"noRemainsText", "true"},
                                                      {"buildingId", "Mill1"}});
    EXPECT_EQ(goal->GetCount(), 3);
    EXPECT_EQ(goal->GetUpgrades(), 2);
    EXPECT_EQ(goal->GetHappinessLevel(), 2);
    // Of the five names, "Nothing" is unknown, and "hut" and the second "Well" repeat earlier
    // entries, again ignoring case. What is left keeps the order of first appearance: Hut, then
    // Well.
    ASSERT_EQ(goal->GetServices().GetCount(), 2) << "unknown names and repeats are skipped";
    EXPECT_EQ(goal->GetServices()[0], BuildingType::Hut);
    EXPECT_EQ(goal->GetServices()[1], BuildingType::Well);
    // The name and the income bonus filter the buildings that match: a hut on
    // a bonus square earns 30 percent more.
    level.GetGrid().SetSquareBonusCorn(2, 20);
    level.GetGrid().SetSquareBonusCorn(6, 20);
    auto* named =
        Add<BuildingGoal>("OwnBuilding", {{"incomeBonus", "30"}, {"buildingId", "Mill1"}});
    auto* richer = Add<BuildingGoal>("OwnBuilding", {{"incomeBonus", "31"}});
    // The 30 percent of this hut meets a wanted 30 but not 31, so the bonus is a minimum that
    // includes its own value. The two huts after it fail one filter each: Mill2 has the bonus but
    // the wrong name, and the second Mill1 has the name but stands on a square without a bonus.
    Building* mill = Place(BuildingType::Hut, 2, 20, {{"id", "Mill1"}});
    EXPECT_TRUE(named->MatchesBuilding(*mill, false));
    EXPECT_FALSE(richer->MatchesBuilding(*mill, false));
    EXPECT_FALSE(
        named->MatchesBuilding(*Place(BuildingType::Hut, 6, 20, {{"id", "Mill2"}}), false));
    EXPECT_FALSE(
        named->MatchesBuilding(*Place(BuildingType::Hut, 10, 20, {{"id", "Mill1"}}), false));
    // Without the remains text the HUD shows no "n left" under the entry.
    auto* quiet =
        Add("OwnBuilding", {{"kind", "House"}, {"count", "3"}, {"noRemainsText", "true"}});
    // The two goals differ only in noRemainsText. No house stands on this level, so the count is 0
    // of 3 and the text "3 left"; the quiet goal gives an empty text for the same state.
    auto* counting =
        Add("OwnBuilding", {{"kind", "House"}, {"count", "3"}, {"noRemainsText", "false"}});
    Frame();
    EXPECT_EQ(ProgressOf(*quiet), "");
    EXPECT_EQ(ProgressOf(*counting), "3 left");
    auto* happy = Add<BuildingGoal>("UpgradeBuilding", {{"happinessLevel", "Happy"}});
    EXPECT_EQ(happy->GetHappinessLevel(), 1);
}

TEST_F(GoalsFixture, ABuildingMatchesWhenItStandsFinishedAndPassesEveryFilter)
{
    // Three filters are set at once. Each failing case below breaks just one condition, so a
    // failure points to the check that went wrong.
    auto* goal = Add<BuildingGoal>("OwnBuilding",
                                   {{"kind", "House"}, {"buildingId", "home"}, {"upgrades", "1"}});
    struct Case
    {
        const char* what;
        int type;
        Attributes attributes;
        bool placed;
        bool matches;
        bool matchesWithBurntOut;
    };
    // The wanted upgrade is a minimum: 2 passes where 1 is asked, and a house without the
    // attribute does not. The id is compared ignoring case. The second argument of MatchesBuilding
    // admits burnt-out buildings and nothing else, so a site and a house off the map fail with
    // either value.
    const Case cases[] = {
        {"all filters pass",
         BuildingType::House,
         {{"id", "HOME"}, {"upgrade", "1"}},
         true,
         true,
         true},
        {"higher upgrade",
         BuildingType::House,
         {{"id", "home"}, {"upgrade", "2"}},
         true,
         true,
         true},
        {"upgrade too low", BuildingType::House, {{"id", "home"}}, true, false, false},
        {"other name", BuildingType::House, {{"id", "away"}, {"upgrade", "1"}}, true, false, false},
        {"other kind", BuildingType::Hut, {{"id", "home"}, {"upgrade", "1"}}, true, false, false},
        {"burnt out",
         BuildingType::House,
         {{"id", "home"}, {"upgrade", "1"}, {"isBurnOut", "true"}},
         true,
         false,
         true},
        {"a site",
         BuildingType::House,
         {{"id", "home"}, {"upgrade", "1"}, {"isConstructionRequired", ""}},
         true,
         false,
         false},
        {"off the map",
         BuildingType::House,
         {{"id", "home"}, {"upgrade", "1"}},
         false,
         false,
         false},
    };
    int column = 2;
    for (const Case& c : cases)
    {
        Building* building = nullptr;
        if (c.placed)
            building = Place(c.type, column, 3, c.attributes);
        else
        {
            // release() is needed because AddEntity takes a raw pointer. The building is in the
            // level's entities but was not placed on any square, which is the one thing that sets
            // this case apart from the first.
            building = CreateBuilding(c.type).release();
            building->ReadXml(Element("Building", c.attributes));
            level.AddEntity(building);
        }
        // Moves on three columns per case, so the placed houses stand side by side at 2, 5, 8 and
        // so on, and no case builds on the squares of another.
        column += 3;
        EXPECT_EQ(goal->MatchesBuilding(*building, false), c.matches) << c.what;
        EXPECT_EQ(goal->MatchesBuilding(*building, true), c.matchesWithBurntOut) << c.what;
    }
    // A ruin waiting to be restored does not match either.
    auto* any = Add<BuildingGoal>("OwnBuilding");
    EXPECT_FALSE(any->MatchesBuilding(*Place(BuildingType::Stonehenge, 2, 12), false));
}

TEST_F(GoalsFixture, OwnBuildingRecountsOnlyAfterAConstructionEvent)
{
    auto* huts = Add<OwnBuildingGoal>("OwnBuilding", {{"kind", "Hut"}, {"count", "2"}});
    auto* built = Add<OwnBuildingGoal>("OwnBuilding", {{"kind", "Hut"}, {"how", "Construct"}});
    Place(BuildingType::Hut, 2, 2);
    Place(BuildingType::House, 6, 2);
    // The first frame counts what already stands, although no event was fired. From then on the
    // goal keeps its result until an event tells it that something changed.
    Frame();
    EXPECT_EQ(huts->GetStatus(), GoalStatus::Unmet);
    EXPECT_EQ(huts->GetProgress(), 1);
    EXPECT_EQ(ProgressOf(*huts), "1 left") << "no flying icons hold the shown count back";
    EXPECT_EQ(built->GetStatus(), GoalStatus::Unmet) << "the hut was not built by the player";
    // The hut is placed directly, without an event. Progress therefore stays at 1 until the event
    // below is fired by hand, and the frame after it finds 2 of 2.
    Building* second = Place(BuildingType::Hut, 10, 2);
    Frame();
    EXPECT_EQ(huts->GetStatus(), GoalStatus::Unmet) << "no event: no recount";
    level.GetEventListeners().FireConstructionEvent(ConstructionEvent::Constructed, second);
    Frame();
    EXPECT_EQ(huts->GetStatus(), GoalStatus::JustMet);
    EXPECT_EQ(huts->GetProgress(), 2);
    // Huts that stood on the map from the start were not built by the player.
    EXPECT_EQ(built->GetStatus(), GoalStatus::Unmet);
    // CountsBuilding can be asked about an event directly. A null building is answered with false
    // and is not dereferenced.
    EXPECT_TRUE(huts->CountsBuilding(ConstructionEvent::Constructed, second));
    EXPECT_FALSE(huts->CountsBuilding(ConstructionEvent::Constructed, nullptr));
    // A hut the player's builders finish is one.
    PlaceSiteOnLevel(level, BuildingType::Hut, 14, 2)->OnEvent(BuildingAction::Construct);
    Frame();
    EXPECT_EQ(built->GetStatus(), GoalStatus::JustMet);
}

TEST_F(GoalsFixture, ABuyGoalCountsAHutForSaleOnlyOnceItIsBought)
{
    // Both goals watch the same two huts. The plain goal is satisfied by their standing there,
    // while the buy goal needs the purchase, which shows that "how" decides what is counted.
    auto* bought = Add<OwnBuildingGoal>("OwnBuilding", {{"kind", "SavageHut"}, {"how", "buy"}});
    auto* any = Add<OwnBuildingGoal>("OwnBuilding", {{"kind", "SavageHut"}, {"count", "2"}});
    Building* forSale = Place(BuildingType::SavageHut, 2, 2);
    Place(BuildingType::SavageHut, 6, 2);
    Frame();
    EXPECT_EQ(bought->GetStatus(), GoalStatus::Unmet) << "standing is not bought";
    EXPECT_EQ(any->GetStatus(), GoalStatus::JustMet);
    // Only this hut goes through the purchase, and progress ends at 1: the other hut, still for
    // sale, is not counted along with it.
    forSale->OnEvent(BuildingAction::BuySavageHut);
    Frame();
    EXPECT_EQ(bought->GetStatus(), GoalStatus::JustMet);
    EXPECT_EQ(bought->GetProgress(), 1);
}

TEST_F(GoalsFixture, BuildingEventsCountForTheKindsThatListenForThem)
{
    // Each building passes some filters and fails others. The first house is intact but only at
    // level 1, the burnt one has level 2 but is burnt out, and the remaining three are there for
    // the garbage, kick and source goals.
    Building* house = Place(BuildingType::House, 2, 2, {{"id", "Home"}, {"upgrade", "1"}});
    Building* burnt = Place(BuildingType::House, 6, 2, {{"upgrade", "2"}, {"isBurnOut", "true"}});
    Building* garbage = Place(BuildingType::GarbageBase, 10, 2, {{"id", "heap"}});
    Building* leader = Place(BuildingType::LeaderHouse, 14, 2);
    Building* hut = Place(BuildingType::Hut, 2, 8);

    auto* fire = Add<PutOutFireGoal>("PutOutFire", {{"kind", "House"}, {"count", "5"}});
    auto* repair = Add<RepairBuildingGoal>("RepairBuilding", {{"kind", "House"}, {"count", "5"}});
    auto* upgrade = Add<UpgradeBuildingGoal>(
        "UpgradeBuilding", {{"kind", "House"}, {"upgrades", "2"}, {"count", "5"}});
    auto* anyGarbage = Add<RemoveGarbageGoal>("RemoveGarbage", {{"count", "5"}});
    auto* namedGarbage =
        Add<RemoveGarbageGoal>("RemoveGarbage", {{"count", "5"}, {"garbageId", "HEAP"}});
    auto* anySource = Add<ExhaustSourcesGoal>("ExhaustSources", {{"count", "5"}});
    auto* namedSource =
        Add<ExhaustSourcesGoal>("ExhaustSources", {{"count", "5"}, {"sourcesId", "home"}});
    auto* kick = Add<KickAwayGoal>("KickAway");
    // One more wanted than the events give, so that the HUD's "n left"
    // shows the exact count.
    auto* sixSources = Add<ExhaustSourcesGoal>("ExhaustSources", {{"count", "6"}});
    auto* twoKicks = Add<KickAwayGoal>("KickAway", {{"count", "2"}});

    GameEventListenerList& events = level.GetEventListeners();
    // Every code is fired for every building, so a goal that reacted to the wrong event or
    // building would count too much and its text would change. The loop relies on the codes
    // starting at 0 and on HOExplored being the highest; a code above it would not be fired.
    for (Building* building : {house, burnt, garbage, leader, hut})
        for (int32_t code = 0; code <= ConstructionEvent::HOExplored; ++code)
            events.FireConstructionEvent(code, building);

    // These texts are read before the frame, so the counts have to change in the event call
    // itself. Both houses count for the fire goal, 5 - 2 = 3. All five buildings count as sources,
    // 6 - 5 = 1, but only the house named "Home" passes the sourcesId, 5 - 1 = 4.
    EXPECT_EQ(ProgressOf(*fire), "3 left") << "burnt-out buildings count when put out";
    EXPECT_EQ(ProgressOf(*upgrade), "5 left") << "level 1 is below the wanted level 2";
    EXPECT_EQ(ProgressOf(*sixSources), "1 left") << "no type test";
    EXPECT_EQ(ProgressOf(*namedSource), "4 left");
    EXPECT_EQ(ProgressOf(*twoKicks), "1 left") << "the leader's house only";
    Frame();
    // The repairs and the garbage show their counts from the next frame on.
    EXPECT_EQ(ProgressOf(*repair), "4 left") << "not the burnt-out one";
    EXPECT_EQ(ProgressOf(*anyGarbage), "4 left") << "only garbage";
    EXPECT_EQ(ProgressOf(*namedGarbage), "4 left");
    EXPECT_EQ(kick->GetStatus(), GoalStatus::JustMet) << "count 0: the first kick does it";
    EXPECT_TRUE(anySource->IsMetNow()) << "five exhausted, five wanted";
    EXPECT_FALSE(namedSource->IsMetNow());
    // The same Restored event is judged by the building's state: the intact house counts, the
    // burnt one does not, although both are of the wanted kind.
    EXPECT_TRUE(repair->CountsBuilding(ConstructionEvent::Restored, house));
    EXPECT_FALSE(repair->CountsBuilding(ConstructionEvent::Restored, burnt));
}

TEST_F(GoalsFixture, GoalsTakeTheirKindsFromTheLevelWhenItIsShown)
{
    auto* puzzle = Add<SolvePuzzleGoal>("SolvePuzzle");
    auto* sources = Add<ExhaustSourcesGoal>("ExhaustSources", {{"sourcesId", "BIGTREE"}});
    // The kinds are looked up when the level is shown and not when the goal is created, because
    // the buildings may come later. With none on the map both goals report -2.
    level.OnShow();
    EXPECT_EQ(puzzle->GetPuzzleKind(), -2) << "no hidden-object building";
    EXPECT_TRUE(puzzle->GetDescription().empty());
    EXPECT_EQ(sources->GetSourceKind(), -2);

    Place(BuildingType::Hut, 2, 2, {{"id", "bigtree"}});
    Place(BuildingType::Cave, 8, 2);
    Place(BuildingType::Ship, 14, 2);
    // Showing the level again repeats the lookup, so the earlier -2 does not stick. The Cave was
    // placed before the Ship and wins. The source goal finds its hut by id, ignoring case, and
    // takes over that building's kind.
    level.OnShow();
    EXPECT_EQ(puzzle->GetPuzzleKind(), BuildingType::Cave) << "the first one";
    EXPECT_EQ(sources->GetSourceKind(), BuildingType::Hut);
}

TEST_F(GoalsFixture, WishesEnemiesAndItemsCountByTheirFilters)
{
    // One more wanted than the wishes give, so that the HUD's "n left" shows
    // the exact count.
    auto* anyWish = Add<MeetWishesGoal>("MeetWishes", {{"count", "3"}});
    auto* food = Add<MeetWishesGoal>("MeetWishes", {{"wish", "food"}, {"count", "2"}});
    constexpr int kBath = 0, kDino = 3, kFood = 4;
    // Both goals get the same three wishes. The one without a filter counts Bath and Dino, 3 - 2 =
    // 1, and the one that names Food counts only that, 2 - 1 = 1. Food thus has to be asked for by
    // name.
    for (int wish : {kFood, kBath, kDino})
    {
        anyWish->OnWishMet(wish);
        food->OnWishMet(wish);
    }
    Frame();
    EXPECT_EQ(ProgressOf(*anyWish), "1 left") << "any wish but Food";
    EXPECT_EQ(ProgressOf(*food), "1 left");
    EXPECT_TRUE(anyWish->CountsWish(0, nullptr));

    // One goal filters by class and the other by type; the filter that is not given lets
    // everything through. A count of 0 is raised to 1, otherwise the goal would be met before any
    // kill.
    auto* robbers = Add<KillEnemiesGoal>("KillEnemies", {{"enemyClass", "robber"}, {"count", "0"}});
    auto* ogres = Add<KillEnemiesGoal>("KillEnemies", {{"enemyType", "Ogre"}, {"count", "3"}});
    EXPECT_EQ(robbers->GetCount(), 1) << "at least one kill";
    constexpr int kRobber = 0, kWizard = 2, kBear = 0, kOgre = 1;
    // The wizard ogre counts for the type filter and not for the class filter, and the robber bear
    // the other way round. That leaves the ogre goal at 3 - 1 = 2.
    robbers->OnEnemyKilled(kWizard, kOgre);
    ogres->OnEnemyKilled(kWizard, kOgre);
    Frame();
    EXPECT_FALSE(robbers->IsMetNow()) << "a wizard is no robber";
    robbers->OnEnemyKilled(kRobber, kBear);
    ogres->OnEnemyKilled(kRobber, kBear);
    Frame();
    EXPECT_TRUE(robbers->IsMetNow());
    EXPECT_EQ(ProgressOf(*ogres), "2 left");

    // A beaten enemy tells the level (event 0), and only the started goals
    // whose filters it passes count it; any other event code is no kill.
    auto* bears = Add<KillEnemiesGoal>("KillEnemies", {{"enemyType", "Bear"}, {"count", "2"}});
    auto* later = Add<KillEnemiesGoal>("KillEnemies", {{"dontAutoStart", "true"}, {"count", "2"}});
    // The enemies live on the stack and are not added to the level; the events only get their
    // addresses. The bear is sent with code 0 and code 1, so a goal that ignored the code would
    // reach 2 of 2 instead of showing "1 left". The ogre goal goes from 2 to 1 through the wizard.
    Enemy bear(kRobber, kBear, false);
    Enemy wizard(kWizard, kOgre, false);
    level.GetEnemies().FireEvent(0, &bear);
    level.GetEnemies().FireEvent(0, &wizard);
    level.GetEnemies().FireEvent(1, &bear);
    EXPECT_EQ(ProgressOf(*bears), "1 left");
    EXPECT_EQ(ProgressOf(*ogres), "1 left");
    EXPECT_EQ(ProgressOf(*later), "2 left") << "not started: not listening";

    auto* chests = Add<PickupItemsGoal>("PickupItems", {{"itemsId", "Chest1"}, {"count", "2"}});
    auto* anything = Add<PickupItemsGoal>("PickupItems", {{"count", "2"}});
    // The id is compared ignoring case but in full, so "chest1" counts for "Chest1" and "chest2"
    // does not. Without an itemsId any picked-up item counts. The texts change at once, with no
    // frame in between.
    chests->OnItemPickedUp("chest1");
    chests->OnItemPickedUp("chest2");
    anything->OnItemPickedUp("whatever");
    EXPECT_EQ(ProgressOf(*chests), "1 left");
    EXPECT_EQ(ProgressOf(*anything), "1 left");
}

TEST_F(GoalsFixture, WorkersArePickedByTheirProfession)
{
    struct Case
    {
        const char* workerType;
        const char* count;
        std::vector<int> professions;
        bool met;
        int current;
    };
    // Professions are given as numbers: 2 counts as Builder, 3 as Woodcutter and 7 as Farmer.
    // Anybody takes every profession but 0, so {1, 0, 5, 6} gives 3 and {0, 0} gives none. The
    // second case falls one short, 1 of 2.
    const Case cases[] = {
        {"Builder", "2", {2, 3, 2}, true, 2},    {"builder", "2", {2, 3, 0}, false, 1},
        {"Woodcutter", "1", {2, 3}, true, 1},    {"Farmer", "1", {7}, true, 1},
        {"Anybody", "3", {1, 0, 5, 6}, true, 3}, {"Anybody", "3", {0, 0}, false, 0},
        {"Fireman", "0", {}, false, 0}, // no villagers: not met
    };
    for (const Case& c : cases)
    {
        // Each case has a level of its own, so the villagers of one case are not counted in the
        // next.
        LevelScreen own(services.Links());
        auto goal = CreateGoalFromXml(
            Element("GetWorkers", {{"workerType", c.workerType}, {"count", c.count}}), own);
        // The typed pointer is taken before the move, which empties the unique_ptr. The level's
        // list owns the goal from then on and keeps it alive until the end of the turn.
        auto* workers = static_cast<GetWorkersGoal*>(goal.get());
        own.GetGoals().Add(std::move(goal));
        // The same workers wanted nine times over: its "n left" shows how
        // many are counted.
        auto more = CreateGoalFromXml(
            Element("GetWorkers", {{"workerType", c.workerType}, {"count", "9"}}), own);
        const Goal& nine = *more;
        own.GetGoals().Add(std::move(more));
        SetVillagers(own, c.professions);
        own.GetGoals().Update();
        EXPECT_EQ(workers->IsMetNow(), c.met) << c.workerType << " " << c.count;
        // No case has more than four villagers, so the goal for nine stays unmet and keeps showing
        // a number. With two builders counted it reads "7 left".
        EXPECT_EQ(ProgressOf(nine), std::to_string(9 - c.current) + " left")
            << c.workerType << " " << c.count;
    }
}

TEST_F(GoalsFixture, ResourceGoalsNeedEveryAmount)
{
    auto* income = Add<IncomeGoal>("Income", {{"count", "Gold:10,Food:5"}});
    auto* stock = Add<CollectResourcesGoal>("CollectResources", {{"count", "Wood:20"}});
    auto* item = Add<CollectResourcesGoal>("CollectResources", {{"count", "ItemBoots:1"}});
    auto* none = Add<IncomeGoal>("Income");
    ASSERT_EQ(income->GetAmounts().GetCount(), 2);
    // The pairs are resource and amount, with 1 for Gold, 0 for Food and 2 for Wood. Gold alone is
    // enough for its own part, yet the goal stays unmet, because every amount in the list has to
    // be reached.
    SetIncome(level, {{1, 10}});
    level.GetEconomy().SetResourceAmount(2, 19);
    Frame();
    EXPECT_FALSE(income->IsMetNow()) << "Food is missing";
    EXPECT_FALSE(stock->IsMetNow());
    EXPECT_TRUE(none->IsMetNow()) << "nothing asked";
    // The amounts are minimums that include the exact value: 12 covers Gold:10, 5 covers Food:5,
    // and 20 of Wood is enough where 19 was not.
    SetIncome(level, {{1, 12}, {0, 5}});
    level.GetEconomy().SetResourceAmount(2, 20);
    Frame();
    EXPECT_TRUE(income->IsMetNow());
    EXPECT_TRUE(stock->IsMetNow());
    EXPECT_FALSE(item->IsMetNow()) << "items are not in the stock";
}

// ---- Highlighting: the piles a stock goal asks for blink; all together
// while the pointer is over the goal's entry; a marked one and all of them
// once the goal is met stop.
TEST_F(GoalsFixture, AStockGoalMakesTheReachablePilesItAsksForBlink)
{
    struct Pile
    {
        const char* name;
        int resource;
        int area;
        bool marked;
        bool asked; // qualifies: one asked-for resource in the main area
    };
    // Area 0 is the main area, so the wood pile in area 1 is out of reach although its resource is
    // asked for. The food pile is the opposite case: reachable, but not asked for.
    const Pile piles[] = {
        {"wood", ItemType::Wood, 0, false, true},     {"gold", ItemType::Gold, 0, false, true},
        {"marked", ItemType::Wood, 0, true, true},    {"food", ItemType::Food, 0, false, false},
        {"cut off", ItemType::Wood, 1, false, false},
    };
    auto* stock = Add<CollectResourcesGoal>("CollectResources", {{"count", "Wood:50,Gold:10"}});
    std::vector<Collectable*> made;
    int column = 3;
    for (const Pile& p : piles)
    {
        LevelSquare* square = level.GetGrid().GetSquare(column, 20);
        column += 3;
        // The area belongs to the square and not to the pile, so it is set on the square the pile
        // is created with. Each pile stands on a square of its own, three columns apart.
        square->area = p.area;
        auto* pile = new Collectable(square, nullptr);
        pile->SetName(p.name);
        pile->SetContents(AmountList(p.resource, 5));
        level.AddEntity(pile);
        if (p.marked)
            pile->SetMarked(true);
        made.push_back(pile);
    }
    // Lists the piles that blink either in step (true) or on their own (false), in the order of
    // the table. It uses one index for both lists, so made has to be filled in the order of piles.
    // A pile that does not blink is in neither text, which is how the marked one is checked
    // throughout.
    auto blinking = [&](bool synced)
    {
        std::string out;
        for (size_t i = 0; i < made.size(); ++i)
            if (made[i]->IsBlinking() && made[i]->IsBlinkSynced() == synced)
                out += std::string(piles[i].name) + ";";
        return out;
    };
    // Every pile shines on its own, until the goal takes the ones it asks for.
    Frame();
    EXPECT_EQ(blinking(false), "wood;gold;food;cut off;");
    // Pointing at the entry moves the two piles from one group to the other; the food and the
    // cut-off pile keep blinking on their own. Taking the pointer away brings back the first state
    // exactly.
    stock->SetHovered(true);
    Frame();
    EXPECT_EQ(blinking(true), "wood;gold;");
    EXPECT_EQ(blinking(false), "food;cut off;");
    stock->SetHovered(false);
    Frame();
    EXPECT_EQ(blinking(false), "wood;gold;food;cut off;");
    // Both stocks are raised to just what is asked. The goal then stops its own piles only, and
    // those it did not ask for go on blinking.
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 50);
    level.GetEconomy().SetResourceAmount(ItemType::Gold, 10);
    Frame();
    ASSERT_TRUE(stock->IsMetNow());
    EXPECT_EQ(blinking(false), "food;cut off;");
}

// A deposit of an asked-for resource that has nothing to gather yet blinks
// only while the pointer is over the goal's entry, and not once it is met.
TEST_F(GoalsFixture, AStockGoalShowsItsDepositsUnderThePointer)
{
    auto* stock = Add<CollectResourcesGoal>("CollectResources", {{"count", "Food:50"}});
    Building* field = Place(BuildingType::WheatField, 10, 10);
    // These two checks secure the premise: if the field were no deposit or gave another resource,
    // "dark" below would be true for the wrong reason.
    ASSERT_TRUE(field->IsDeposit());
    ASSERT_EQ(field->GetProducedResource(), ItemType::Food);
    // Puts the two flags into one word: "step" for blinking in step with the others, "own" for
    // blinking alone, "dark" for neither. "own" is not expected anywhere here, so a field that
    // began to shine by itself would fail the test.
    auto state = [&] {
        return std::string(field->IsBlinking() ? (field->IsBlinkSynced() ? "step" : "own")
                                               : "dark");
    };
    Frame();
    EXPECT_EQ(state(), "dark") << "nothing to harvest yet";
    stock->SetHovered(true);
    Frame();
    EXPECT_EQ(state(), "step");
    stock->SetHovered(false);
    Frame();
    EXPECT_EQ(state(), "dark");
    // The pointer stays over the entry while the stock is filled, so being met has to win over
    // being pointed at. Without the hover the field would be dark anyway and the check would prove
    // nothing.
    stock->SetHovered(true);
    level.GetEconomy().SetResourceAmount(ItemType::Food, 50);
    Frame();
    ASSERT_TRUE(stock->IsMetNow());
    EXPECT_EQ(state(), "dark");
}
