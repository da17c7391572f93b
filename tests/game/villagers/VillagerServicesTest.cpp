// The villager's services to the buildings, its work search, and its timed
// effects and wishes.
#include "VillagerWorkFixture.h"

#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelCreatures.h"
#include "game/decor/ParticleEmitter.h"
#include "game/hud/LevelHud.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelLoading.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/WishStars.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace
{

using ServicesTest = VillagerWorkFixture;

// Builds a command that a test can push straight onto a villager's stack, without going through
// the task logic. A tag other than 0 marks the command as belonging to the effect of that number,
// which is what the idle check looks at.
CreatureCommand Command(int32_t task, LevelEntity* target, int32_t tag = 0,
                        int32_t action = CreatureAction::Wait)
{
    return CreatureCommand(task, target, true, action, -1.0f, tag, false, 0.0f, 0.0f);
}

// The happy periods the level counted, as the level-end score reads them:
// nothing on these levels makes a building's residents happier.
int HappyPeriods(const LevelScreen& level)
{
    // GetScoreComponents fills one entry per score part. Part 1 is the count of happy periods
    // times the happiness factor, so dividing by the factor gives the count back.
    int parts[LevelEconomy::ScorePartCount] = {};
    level.GetEconomy().GetScoreComponents(parts);
    return static_cast<int>(static_cast<float>(parts[1]) / Balance::ScoresHappinessFactor);
}

// ---- free, blocked, at work

TEST_F(ServicesTest, IdleSkipsTheTaggedCommandsOfTheEffects)
{
    // The stack is emptied first so that it holds exactly the commands pushed here. The strike
    // command on top is skipped for its tag, and the untagged Idle below it decides.
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->GetCommands().RemoveAll();
    v->PushCommand(Command(StovikTask::Idle, nullptr));
    v->PushCommand(Command(StovikTask::Strike, nullptr, EffectStrike));
    EXPECT_TRUE(v->IsIdle());
    v->GetCommands().RemoveAll();
    // The same strike command over Work: the first untagged command is now Work, so the villager
    // is busy.
    v->PushCommand(Command(StovikTask::Work, nullptr));
    v->PushCommand(Command(StovikTask::Strike, nullptr, EffectStrike));
    EXPECT_FALSE(v->IsIdle());
    v->GetCommands().RemoveAll();
    // With nothing but a tagged command there is no untagged one to find, and the answer is not
    // idle.
    v->PushCommand(Command(StovikTask::Strike, nullptr, EffectStrike));
    EXPECT_FALSE(v->IsIdle());

    EXPECT_FALSE(v->HasBlockingEffect());
    // Hunger alone leaves the villager free to be used; the strike added beside it is what blocks.
    v->AddEffect(EffectHunger, 20.0f);
    EXPECT_FALSE(v->HasBlockingEffect());
    v->AddEffect(EffectStrike, -1.0f);
    EXPECT_TRUE(v->HasBlockingEffect());
}

TEST_F(ServicesTest, ClearingCommandsTakesTheVillagerOutOfQueuesAndCounts)
{
    Building* bath = Place(BuildingType::BathHouse, 8, 9);
    RecordingVillager* v = AddVillagerAt(8, 11);
    v->SetTask(StovikTask::Queue, bath);
    ASSERT_EQ(bath->GetVisitorQueue().GetCount(), 1);
    // Clearing has to undo what the task registered elsewhere too. If just the stack were emptied,
    // the bath house would keep a visitor in its queue who is no longer coming.
    v->ClearCommands();
    EXPECT_EQ(bath->GetVisitorQueue().GetCount(), 0);
    // The stack does not end up empty: one fresh Idle command remains, so there is still a top
    // command to read.
    ASSERT_EQ(v->GetCommands().GetCount(), 1);
    EXPECT_EQ(v->GetTopCommand().task, StovikTask::Idle);
    EXPECT_EQ(v->GetTopCommand().action, 9);
}

TEST_F(ServicesTest, DroppingTheHoldTaskStandsASeatedVillagerUp)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->GetCommands().RemoveAll();
    v->PushCommand(Command(StovikTask::Idle, nullptr));
    v->PushCommand(Command(StovikTask::Hold, nullptr, 0, CreatureAction::Sit));
    v->DropTaskCommands(StovikTask::Hold, true);
    // Hold is gone but the count is still 2, because a StandUp command took its place over the
    // bottom Idle. Without it the villager would go from sitting to the next task with no
    // animation between.
    ASSERT_EQ(v->GetCommands().GetCount(), 2);
    EXPECT_EQ(v->GetTopCommand().action, CreatureAction::StandUp);
    EXPECT_EQ(v->GetTopCommand().task, StovikTask::Idle);
    // The bottom command always stays.
    v->DropTaskCommands(StovikTask::Idle, true);
    // Both commands carry the Idle task by now, yet just the StandUp one is dropped, so the count
    // goes from 2 to 1.
    EXPECT_EQ(v->GetCommands().GetCount(), 1);
}

TEST_F(ServicesTest, TheAnimationSlowsHalfAsMuchAsTheVillager)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->Put(StovikTask::Work, main);
    // Below 1 the factor loses half of what productivity loses: 1 - (1 - 0.3) / 2 = 0.65. Above 1
    // it follows productivity unchanged, so 1.25 stays 1.25.
    v->SetProductivityForTest(0.3f);
    EXPECT_FLOAT_EQ(v->GetSpeedFactor(), 0.65f);
    v->SetProductivityForTest(1.25f);
    EXPECT_FLOAT_EQ(v->GetSpeedFactor(), 1.25f);
}

TEST_F(ServicesTest, RunningIsCappedAndPanicRunsSlower)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    // A speed far over the limit, kept for all three checks. Running is cut to 80, and panic takes
    // 0.6 of that, 48. Walking ignores the raised speed and comes to 40 * 0.33 = 13.2.
    v->SetMoveSpeed(500.0f);
    v->Put(StovikTask::Idle, nullptr, false, CreatureAction::Run);
    EXPECT_FLOAT_EQ(v->GetMoveSpeed(), 80.0f);
    v->Put(StovikTask::FirePanic, nullptr, false, CreatureAction::Run);
    EXPECT_FLOAT_EQ(v->GetMoveSpeed(), 48.0f);
    v->Put(StovikTask::Idle, nullptr, false, CreatureAction::Walk);
    EXPECT_NEAR(v->GetMoveSpeed(), 40.0f * 0.33f, 1e-4);
}

TEST_F(ServicesTest, TheWorkSearchPutsOutAFireBeforeItRepairs)
{
    level.GetEconomy().SetResourceAmount(2, 100);
    Building* burnt = PlaceBurntOut(BuildingType::House, 8, 9);
    Building* burning = Place(BuildingType::Hut, 14, 9);
    // The repair is started first and its house at (8, 9) is nearer to the villager at (8, 12)
    // than the hut at (14, 9). Neither order nor distance favours the fire, so its urgency must
    // decide.
    burnt->StartAction(BuildingAction::Repair, false);
    burning->SetOnFire();
    burning->StartAction(BuildingAction::PutOutFire, false);
    RecordingVillager* v = AddVillagerAt(8, 12);
    v->Put(StovikTask::Idle, nullptr);
    ASSERT_TRUE(v->FindWork());
    // Repairing and putting out a fire are both Build tasks, so it is the target that tells which
    // job was chosen.
    EXPECT_EQ(v->LastTask(), StovikTask::Build);
    EXPECT_EQ(v->LastTarget(), burning);
}

// ---- the work search among the piles the player marked

struct PileWorkCase
{
    // Also becomes the test's name, so it must differ from the other cases even after its
    // punctuation is replaced.
    const char* what;
    bool fire;          // a burning hut being put out
    bool repair;        // a burnt-out house being repaired
    bool construction;  // a hut being built
    int carrier;        // the pile's carrier: 0 none, 1 farther, 2 nearer
    bool secondPile;    // a farther loose pile besides
    int expectedTask;   // -1: no job
    // Key into the map of targets that the test fills; empty when no job is expected.
    const char* target; // "pile", "fire", "repair", "site"
};

// Runs one work search per case, with the jobs the case switches on. The marked pile is always
// there, and its carrier decides whether it is loose.
struct WorkSearch : VillagerWorkFixture, testing::WithParamInterface<PileWorkCase>
{
    // A pile on the square the player marked for fetching.
    Collectable* MarkedPile(int column, int row, Stovik* carrier)
    {
        // The pile is handed to the level with AddEntity; the test does not delete it.
        auto* pile = new Collectable(level.GetGrid().GetSquare(column, row), nullptr);
        pile->SetContents(AmountList(ItemType::Wood, 5));
        pile->SetMapPosition(level.GetGrid().GridToScreen(static_cast<float>(column) + 0.5f,
                                                          static_cast<float>(row) + 0.5f));
        level.AddEntity(pile);
        pile->Update(0.01f);
        level.GetCollectables().AddToPickUpList(pile);
        // Null leaves the pile loose; a villager here makes it one that is already being fetched.
        pile->SetCarrier(carrier);
        return pile;
    }
};

// Together the cases fix an order: a fire, then a loose pile, then a repair or a site, and last a
// pile somebody farther off is fetching. A pile whose carrier is nearer than the seeker is no job
// at all.
TEST_P(WorkSearch, LoosePilesComeAfterAFireAndBeforeAnyRepair)
{
    const PileWorkCase& c = GetParam();
    level.GetEconomy().SetResourceAmount(2, 100);
    // Holds the jobs that exist in this case under the names the table uses, so that the expected
    // target can be looked up after the search.
    std::map<std::string, LevelEntity*> targets;
    if (c.fire)
    {
        Building* burning = Place(BuildingType::Hut, 14, 6);
        burning->SetOnFire();
        burning->StartAction(BuildingAction::PutOutFire, false);
        targets["fire"] = burning;
    }
    if (c.repair)
    {
        Building* burnt = PlaceBurntOut(BuildingType::House, 4, 6);
        burnt->StartAction(BuildingAction::Repair, false);
        targets["repair"] = burnt;
    }
    if (c.construction)
    {
        Building* site = PlaceSite(BuildingType::Hut, 4, 9);
        site->StartAction(BuildingAction::Construct, false);
        targets["site"] = site;
    }
    RecordingVillager* seeker = AddVillagerAt(8, 12);
    seeker->Put(StovikTask::Idle, nullptr);
    RecordingVillager* carrier = nullptr;
    if (c.carrier != 0)
    {
        // The pile lies at (10, 13) and the seeker stands at (8, 12), about 2.2 squares away. A
        // carrier at (16, 14) is about 6.1 squares from the pile and one at (9, 13) is 1, which
        // puts them on either side of the seeker.
        carrier = c.carrier == 1 ? AddVillagerAt(16, 14) : AddVillagerAt(9, 13);
        carrier->Put(StovikTask::Fetch, nullptr, false, CreatureAction::Run);
    }
    targets["pile"] = MarkedPile(10, 13, carrier);
    if (c.secondPile)
        MarkedPile(14, 14, nullptr);
    // Forgets whatever the set-up recorded, so that the checks below see just what FindWork
    // assigns.
    seeker->tasks.clear();

    // An expected task of -1 means that the search must return false, and then it must not have
    // given the villager any task either.
    EXPECT_EQ(seeker->FindWork(), c.expectedTask >= 0);
    if (c.expectedTask < 0)
    {
        EXPECT_TRUE(seeker->tasks.empty());
        return;
    }
    EXPECT_EQ(seeker->LastTask(), c.expectedTask);
    // A key missing from the map would yield a null target here, so the names in the table must
    // match the ones used above.
    EXPECT_EQ(seeker->LastTarget(), targets[c.target]);
}

INSTANTIATE_TEST_SUITE_P(
    Weights, WorkSearch,
    testing::Values(PileWorkCase{"a loose pile before a repair", false, true, false, 0, false,
                                 StovikTask::Fetch, "pile"},
                    PileWorkCase{"a fire before a loose pile", true, false, false, 0, false,
                                 StovikTask::Build, "fire"},
                    PileWorkCase{"the nearer of two loose piles", false, false, false, 0, true,
                                 StovikTask::Fetch, "pile"},
                    PileWorkCase{"a site before a pile a farther villager fetches", false, false,
                                 true, 1, false, StovikTask::Build, "site"},
                    PileWorkCase{"with nothing else, a pile a farther villager fetches", false,
                                 false, false, 1, false, StovikTask::Fetch, "pile"},
                    PileWorkCase{"a pile a nearer villager fetches is left to it", false, false,
                                 false, 2, false, -1, ""}),
    [](const testing::TestParamInfo<PileWorkCase>& info)
    {
        // Test names may hold letters, digits and underscores, so every other character becomes an
        // underscore: "a fire before a loose pile" turns into a_fire_before_a_loose_pile.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

TEST_F(ServicesTest, TheWorkSearchWithNothingToDoChangesNothing)
{
    RecordingVillager* v = AddVillagerAt(8, 12);
    // Reporting failure is not enough: a search that finds nothing must leave the villager's task
    // alone as well.
    EXPECT_FALSE(v->FindWork());
    EXPECT_TRUE(v->tasks.empty());
}

TEST_F(ServicesTest, AWorkCycleEndsFacingTheBuilding)
{
    Building* hut = Place(BuildingType::ForesterHut, 8, 9);
    RecordingVillager* v = AddVillagerAt(8, 11);
    v->Put(StovikTask::Work, hut);
    // Counted after Put, so that the check covers just the commands PlanWorkAt adds.
    const int before = v->GetCommands().GetCount();
    v->PlanWorkAt(hut);
    ASSERT_EQ(v->GetCommands().GetCount(), before + 2);
    EXPECT_EQ(v->GetTopCommand().action, 21);
    // The command names the building in its other field and still belongs to Work, so the villager
    // counts as working while it turns.
    EXPECT_EQ(v->GetTopCommand().other, hut);
    EXPECT_EQ(v->GetTopCommand().task, StovikTask::Work);
}

// ---- timed effects

TEST_F(ServicesTest, EffectsAndTheWishPeriodStandStillWhileTheScriptPauses)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->StartTimer(EffectBathWish);
    const float wish = v->FindTimedEffect(EffectBathWish)->time;
    // A villager without a wish whose wish period lasts 1.5 s: its first
    // check finds no wish and starts the period; the next brings one.
    Balance::HumanWishAppearDelay = FloatRange(1.5f, 1.5f);
    // The chance is 0 for the first check, so that it surely starts the period, and 1 afterwards,
    // so that the next check surely brings a wish.
    Balance::JoblessHumanWishAppearChance = 0.0f;
    RecordingVillager* w = AddVillagerAt(9, 8);
    w->TickTimers(0.0f);
    Balance::JoblessHumanWishAppearChance = 1.0f;
    Balance::wishesRequireBuilding = false;
    Balance::HumanWishPriority.RemoveAll();
    for (float weight : {1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        Balance::HumanWishPriority.Add(weight);
    auto wishes = [w]
    {
        // Relies on the wish kinds being numbered in one run, from the theatre wish up to the
        // delayed food wish.
        for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWishDelay; ++kind)
            if (w->HasTimedEffect(kind))
                return true;
        return false;
    };
    level.GetEventListeners().FireEntityEvent(0, main);
    level.GetFlow().SetScriptPaused(true);
    v->TickTimers(1.0f);
    // Two seconds go by under the pause, more than the whole 1.5 s period, so a wish would show up
    // here if the period were still running.
    w->TickTimers(1.0f);
    w->TickTimers(1.0f);
    EXPECT_FLOAT_EQ(v->FindTimedEffect(EffectBathWish)->time, wish);
    EXPECT_FALSE(wishes());
    level.GetFlow().SetScriptPaused(false);
    v->TickTimers(1.0f);
    // One second of the 1.5 is used up now and 0.5 is left, so there is no wish yet; the next tick
    // passes the end.
    w->TickTimers(1.0f);
    EXPECT_FLOAT_EQ(v->FindTimedEffect(EffectBathWish)->time, wish - 1.0f);
    EXPECT_FALSE(wishes());
    w->TickTimers(1.0f);
    EXPECT_TRUE(wishes());
}

TEST_F(ServicesTest, EffectsHoldEachOtherBack)
{
    struct Case
    {
        const char* what;
        // 0 means that no effect runs beforehand.
        int32_t running;
        int32_t started;
        // The two flags give three outcomes: started at once, refused for good, or deferred until
        // the running effect ends.
        bool startedRuns; // the started effect is in the list afterwards
        bool deferred;    // it waits in the pending list
    };
    const Case cases[] = {
        {"fire panic waits for nothing", 0, EffectFirePanic, true, false},
        {"no fire panic during a strike", EffectStrike, EffectFirePanic, false, false},
        {"no fire panic while homeless", EffectHomeless, EffectFirePanic, false, false},
        {"no hunger while homeless", EffectHomeless, EffectHunger, false, false},
        {"happy waits while hungry", EffectHunger, EffectHappy, false, true},
        {"happy waits during a strike", EffectStrike, EffectHappy, false, true},
        {"decor happiness waits during fire panic", EffectFirePanic, EffectDecorHappy, false, true},
        {"happy starts when nothing holds it", EffectBathWish, EffectHappy, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new villager for each case, so that no effect or pending entry carries over from the
        // one before.
        RecordingVillager* v = AddVillagerAt(8, 8);
        if (c.running != 0)
            v->StartTimer(c.running);
        v->StartTimer(c.started);
        EXPECT_EQ(v->HasTimedEffect(c.started), c.startedRuns);
        // A deferred effect starts when what held it back ends; a refused
        // one is gone.
        if (!c.startedRuns)
        {
            // Ending the running effect tells the last two outcomes apart: happiness held back by
            // hunger now starts, while hunger refused during homelessness does not.
            v->StopTimer(c.running, 0, true);
            EXPECT_EQ(v->HasTimedEffect(c.started), c.deferred);
        }
    }
}

// A wish comes with a burst of stars over the head, among the level's
// effects over the HUD; a villager carrying a pile or fleeing gets its wish
// without them. The burst stays where it began while the villager walks on
// and is over long before the wish is met; the next wish bursts again.
TEST_F(ServicesTest, AWishBurstsInStarsOverTheHeadAmongTheLevelsEffects)
{
    // The level as the game shows it, with its HUD in the widget tree.
    services.widgets.RemoveChild(&level);
    // The HUD is set up while the level is out of the widget tree, and the level is added again
    // afterwards so that the HUD's widgets join the tree with it. The asserts below check that the
    // effects widget has its manager.
    level.GetLevelHud().SetUp();
    services.widgets.AddChild(&level);
    Widget* effects = LinkOf(level.GetLevelHud()).GetWidget();
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(effects->GetManager(), nullptr);
    Building* theatre = Place(BuildingType::Theatre, 4, 4);
    // Height of the burst above the villager's hotspot: 50 units scaled like the villager, plus a
    // fixed 12.
    const float raise = Balance::HumanScale * 50.0f + 12.0f;

    struct Case
    {
        const char* what;
        int32_t task;
        bool stars;
    };
    const Case cases[] = {
        {"idle", StovikTask::Idle, true},
        {"fetching a pile", StovikTask::Fetch, false},
        {"fleeing", StovikTask::Flee, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingVillager* v = AddVillagerAt(8, 8);
        // The action is the same in all three cases, so the task is what decides whether stars
        // appear.
        v->Put(c.task, nullptr, false, CreatureAction::Run);
        v->StartTimer(EffectTheatreWish);
        ASSERT_TRUE(v->HasTimedEffect(EffectTheatreWish));
        const std::vector<ParticleEmitter*> burst = WishStars(level);
        // The search covers the whole level, so the zero expected of the later cases depends on
        // the idle case having taken its villager and stars away at its end.
        ASSERT_EQ(burst.size(), c.stars ? 1u : 0u);
        if (burst.empty())
            continue;
        ParticleEmitter* stars = burst[0];
        EXPECT_TRUE(stars->IsActive());
        EXPECT_EQ(stars->GetParent(), effects);
        EXPECT_TRUE(stars->IsRegistered()) << "the level's clock drives it";
        // Kept as a value before the villager moves, so that later checks can tell a burst that
        // stayed from one that followed. Screen y grows downwards, hence the subtraction.
        const Vector2 head = v->GetPosition() + v->GetHotspot() - Vector2(0.0f, raise);
        EXPECT_EQ(stars->GetPosition(), head);
        EXPECT_EQ(stars->GetParticles().GetCount(), 30);

        // The villager walks to the theatre; the stars stay where they burst
        // and are over after half a second of level time.
        v->SetTask(StovikTask::Visit, theatre);
        v->SetMapPosition(v->GetMapPosition().x + 40.0f, v->GetMapPosition().y);
        // Four steps of 0.1 s end at 0.4 s, before the half second is over, and the six after them
        // at 1 s, well past it.
        for (int frame = 0; frame < 4; ++frame)
            level.Update(0.1f);
        EXPECT_EQ(stars->GetPosition(), head);
        EXPECT_TRUE(stars->IsActive()) << "0.4 s";
        for (int frame = 0; frame < 6; ++frame)
            level.Update(0.1f);
        EXPECT_FALSE(stars->IsActive()) << "1 s";

        // The show meets the wish: no stars come back with it.
        theatre->OnEvent(BuildingAction::ServeVisitors);
        ASSERT_FALSE(v->HasTimedEffect(EffectTheatreWish));
        EXPECT_EQ(v->GetLastWishMet(), WishTheatre);
        EXPECT_FALSE(stars->IsActive());

        // The next wish bursts from the same emitter over the head where it
        // now is.
        v->Put(StovikTask::Idle, nullptr);
        v->StartTimer(EffectBathWish);
        // Comparing the pointers shows that the emitter is used again and that no second one was
        // added.
        EXPECT_EQ(WishStars(level), burst);
        EXPECT_TRUE(stars->IsActive());
        EXPECT_EQ(stars->GetPosition(), WishPoint(*v));

        // A villager that leaves the level takes its stars along.
        level.RemoveEntity(v, false);
        EXPECT_TRUE(WishStars(level).empty());
        EXPECT_EQ(stars->GetParent(), nullptr);
        EXPECT_FALSE(stars->IsRegistered());
        // Removal with false leaves the villager to the caller, who has to delete it. The delete
        // comes last because the stars are still read above.
        delete v;
    }
}

TEST_F(ServicesTest, AWishIsDroppedSilentlyByABlockingEffect)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->StartTimer(EffectTheatreWish);
    v->StartTimer(EffectStrike);
    // The strike ends the wish without meeting it, so the last wish met is still -1 and no
    // happiness follows.
    EXPECT_FALSE(v->HasTimedEffect(EffectTheatreWish));
    EXPECT_EQ(level.GetCreatures().GetStrikerCount(), 1);
    EXPECT_EQ(v->LastTask(), StovikTask::Strike);
    EXPECT_EQ(v->GetLastWishMet(), -1);
}

TEST_F(ServicesTest, HappinessDeferredByHungerComesBackWithItsTimeLeftWhenTheVillagerEats)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->StartTimer(EffectHappy);
    EXPECT_FLOAT_EQ(v->GetProductivity(), 1.25f);
    EXPECT_EQ(HappyPeriods(level), 1);
    v->TickTimers(10.0f);
    v->StartTimer(EffectHunger);
    EXPECT_FALSE(v->HasTimedEffect(EffectHappy));
    // Deferring takes the period back out of the count. Hunger's productivity of 0.3 applies in
    // the meantime, not a mix with happiness.
    EXPECT_EQ(HappyPeriods(level), 0);
    EXPECT_NEAR(v->GetProductivity(), 0.3f, 1e-5);
    v->TickTimers(5.0f);
    // Eaten: hunger stops, not run out.
    v->StopTimer(EffectHunger, 0, false);
    ASSERT_TRUE(v->HasTimedEffect(EffectHappy));
    // The time runs on while happiness waits: of 30 s, 10 pass before the hunger and 5 during it,
    // which leaves 15.
    EXPECT_NEAR(v->FindTimedEffect(EffectHappy)->time, 15.0f, 1e-4);
    EXPECT_NEAR(v->GetProductivity(), 1.25f, 1e-5);
    // Nothing waits any more: no second period is counted when it would
    // have run out.
    EXPECT_EQ(HappyPeriods(level), 1);
    // Longer than the 15 s that are left, so the period ends here, and its end must not count it
    // again.
    v->TickTimers(31.0f);
    EXPECT_EQ(HappyPeriods(level), 1);
}

TEST_F(ServicesTest, EveryMetWishMakesAHappyPeriodThatCountsOnce)
{
    RecordingVillager* bather = AddVillagerAt(8, 8);
    RecordingVillager* dancer = AddVillagerAt(9, 8);
    // What a leisure building does at the end of a visit.
    bather->StartTimer(EffectBathWish);
    // Reason 0 means that the wish was met and starts the happiness; the lapsed wish further down
    // is stopped with 1.
    bather->StopTimer(EffectBathWish, 0, false);
    ASSERT_TRUE(bather->HasTimedEffect(EffectHappy));
    EXPECT_EQ(HappyPeriods(level), 1);
    dancer->StartTimer(EffectTheatreWish);
    dancer->StopTimer(EffectTheatreWish, 0, false);
    EXPECT_EQ(HappyPeriods(level), 2);
    // A lapsed wish makes nobody happy.
    dancer->TickTimers(31.0f);
    dancer->StartTimer(EffectCocktailWish);
    dancer->StopTimer(EffectCocktailWish, 1, false);
    EXPECT_FALSE(dancer->HasTimedEffect(EffectHappy));
    // Periods that ended stay counted, as do those of a villager who left.
    bather->TickTimers(31.0f);
    EXPECT_FALSE(bather->HasTimedEffect(EffectHappy));
    level.RemoveEntity(bather, false);
    // The level no longer owns the villager after RemoveEntity with false. The count has to
    // outlive it, since the level keeps it.
    delete bather;
    EXPECT_EQ(HappyPeriods(level), 2);
}

TEST_F(ServicesTest, ADeferredHappinessThatRunsOutCountsOnce)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->StartTimer(EffectStrike);
    v->StartTimer(EffectHappy);
    // It waits for the strike's end, not counted yet.
    ASSERT_FALSE(v->HasTimedEffect(EffectHappy));
    EXPECT_EQ(HappyPeriods(level), 0);
    // Longer than the 30 s of happiness, all of it spent waiting behind the strike. The period is
    // counted when it runs out, even though it never took effect.
    v->TickTimers(31.0f);
    EXPECT_EQ(HappyPeriods(level), 1);
    // Run out while it waited: the strike's end brings nothing back.
    v->StopTimer(EffectStrike, 0, true);
    EXPECT_FALSE(v->HasTimedEffect(EffectHappy));
    EXPECT_EQ(HappyPeriods(level), 1);
}

TEST_F(ServicesTest, AnUnmetFoodWishTurnsIntoHungerAndHungerIntoAStrike)
{
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->StartTimer(EffectFoodWish);
    ASSERT_GT(v->FindTimedEffect(EffectFoodWish)->time, 0.0f);
    // One long step ends the wish, yet the hunger it turns into is still running afterwards.
    v->TickTimers(60.0f);
    EXPECT_FALSE(v->HasTimedEffect(EffectFoodWish));
    ASSERT_TRUE(v->HasTimedEffect(EffectHunger));
    v->TickTimers(21.0f);
    EXPECT_FALSE(v->HasTimedEffect(EffectHunger));
    EXPECT_TRUE(v->HasTimedEffect(EffectStrike));
    // Productivity is back at 1, so the 0.3 of the hunger does not stay on into the strike.
    EXPECT_NEAR(v->GetProductivity(), 1.0f, 1e-5);
}

TEST_F(ServicesTest, AMainBuildingResidentsFoodWishNeverLapses)
{
    RecordingVillager* v = AddVillagerAt(8, 12);
    // The home is set before the wish starts, because the wish gets its running time at the start:
    // -1 here, a time that never runs out.
    v->SetHome(main);
    v->StartTimer(EffectFoodWish);
    EXPECT_FLOAT_EQ(v->FindTimedEffect(EffectFoodWish)->time, -1.0f);
    v->TickTimers(500.0f);
    EXPECT_TRUE(v->HasTimedEffect(EffectFoodWish));
    EXPECT_FALSE(v->HasTimedEffect(EffectHunger));
}

// Counts the announcements of met wishes, which arrive with code 0; other codes are ignored.
class WishLog : public GameEventListener
{
public:
    void OnHumanEvent(int32_t code, Stovik* villager) override
    {
        (void)villager;
        if (code == 0)
            ++met;
    }
    int met = 0;
};

TEST_F(ServicesTest, AMetWishMakesHappyAndIsAnnouncedAndNoneDropsWishesSilently)
{
    WishLog log;
    level.GetEventListeners().Add(&log);
    services.Profile();
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->StartTimer(EffectCocktailWish);
    v->StopTimer(EffectCocktailWish, 0, false);
    EXPECT_EQ(v->GetLastWishMet(), WishCocktail);
    EXPECT_EQ(log.met, 1);
    EXPECT_TRUE(v->HasTimedEffect(EffectHappy));
    EXPECT_EQ(services.Profile().trophies[TrophyType::Bar], 1);

    v->SetWish(WishBath);
    ASSERT_TRUE(v->HasTimedEffect(EffectBathWish));
    // A wish set directly has no end, so it goes away just by being met or dropped.
    EXPECT_FLOAT_EQ(v->FindTimedEffect(EffectBathWish)->time, -1.0f);
    v->SetWish(WishNone);
    EXPECT_FALSE(v->HasTimedEffect(EffectBathWish));
    // Dropping the wish is not meeting it: no further announcement, and the cocktail wish is still
    // the last one met.
    EXPECT_EQ(log.met, 1);
    EXPECT_EQ(v->GetLastWishMet(), WishCocktail);
    // The log is a local of this test while the level belongs to the fixture, so it must be taken
    // off the list before it goes out of scope.
    level.GetEventListeners().Remove(&log);
}

TEST_F(ServicesTest, TheWishCheckNeedsABuildingWhenTheBalanceSaysSoAndAWeight)
{
    // With a chance of 1 the check cannot fail by luck, which leaves the building and the weights
    // as the things that can prevent a wish.
    Balance::JoblessHumanWishAppearChance = 1.0f;
    Balance::HumanWishPriority.RemoveAll();
    for (float weight : {1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        Balance::HumanWishPriority.Add(weight);
    RecordingVillager* v = AddVillagerAt(8, 8);
    auto anyWish = [v]()
    {
        for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWishDelay; ++kind)
            if (v->HasTimedEffect(kind))
                return true;
        return false;
    };
    Balance::wishesRequireBuilding = true;
    // Which wish a check picks is random, so one check without a result would prove little; twenty
    // cover the different kinds.
    for (int i = 0; i < 20; ++i)
        v->RunWishCheck();
    EXPECT_FALSE(anyWish());

    Building* bath = Place(BuildingType::BathHouse, 8, 12);
    (void)bath;
    // One check is enough now: all weights are equal, but the bath is the one wish with a building
    // for it.
    v->RunWishCheck();
    EXPECT_TRUE(v->HasTimedEffect(EffectBathWish));
    // Takes the bath wish away again, or the final check would find it and fail.
    v->SetWish(WishNone);

    // Without weights no wish starts, whatever stands on the level.
    Balance::wishesRequireBuilding = false;
    Balance::HumanWishPriority.RemoveAll();
    for (int i = 0; i < 20; ++i)
        v->RunWishCheck();
    EXPECT_FALSE(anyWish());
}

TEST_F(ServicesTest, OnALevelTheLevelsListKeepsFromWishingTheWishPeriodStartsNoWish)
{
    Balance::JoblessHumanWishAppearChance = 1.0f;
    Balance::wishesRequireBuilding = false;
    Balance::HumanWishPriority.RemoveAll();
    for (float weight : {1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        Balance::HumanWishPriority.Add(weight);
    // The second pass is the control: the same steps do bring a wish when the level allows it, so
    // the first pass cannot succeed through a faulty set-up.
    for (bool available : {false, true})
    {
        SCOPED_TRACE(available);
        LevelStart start;
        start.name = "Camp";
        start.wishesAvailable = available;
        const std::unique_ptr<LevelScreen> own = MakeLevelForStart(services.Links(), start);
        // Handed over to the level by AddEntity, so it is not deleted here.
        auto* v = new Stovik(WString(u"Ada"), 1, nullptr);
        own->AddEntity(v);
        // The player's first click starts the wish period.
        own->GetEventListeners().FireEntityEvent(EntityEvent::Clicked, v);
        // One second past the longest delay that can be drawn, so the period is over whatever its
        // random length.
        v->TickTimers(Balance::HumanWishAppearDelay.max + 1.0f);
        bool wished = false;
        for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWishDelay; ++kind)
            wished = wished || v->HasTimedEffect(kind);
        EXPECT_EQ(wished, available);
    }
}

TEST_F(ServicesTest, AWishWhoseDelayRunsComesFiveSecondsLater)
{
    Balance::JoblessHumanWishAppearChance = 1.0f;
    Balance::HumanWishPriority.RemoveAll();
    // Food, the last weight, is the one kind that can be picked, which makes the outcome certain.
    for (float weight : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        Balance::HumanWishPriority.Add(weight);
    Building* cauldron = Place(BuildingType::Cauldron, 8, 12);
    // Done before the check, so that the food wish takes the way through its delay.
    cauldron->AttractWishers();
    RecordingVillager* v = AddVillagerAt(8, 8);
    v->RunWishCheck();
    EXPECT_FALSE(v->HasTimedEffect(EffectFoodWish));
    ASSERT_TRUE(v->HasTimedEffect(EffectFoodWishDelay));
    // Just over the five seconds, enough for the delay to end and the real wish to take its place.
    v->TickTimers(5.1f);
    EXPECT_TRUE(v->HasTimedEffect(EffectFoodWish));
}

} // namespace
