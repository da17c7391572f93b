/*
 * Drives a LevelScreen built on fake services and checks what it does, without a window or real
 * input. Tests add entities, call their mouse handlers or the level's setters directly, then
 * advance time by calling Update with chosen steps. Results are read back through the level's
 * sub-objects, the recorded entity events, the captured log and the fake services' call log. A
 * shared fixture holds all of these and builds them afresh for each test. Table-driven cases cover
 * depth sorting, the day cycle and dragging, where the same steps must hold for many inputs.
 */
#include "game/level/LevelScreen.h"
#include "game/level/DraggableEntity.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSound.h"

#include "framework/core/Random.h"
#include "framework/graphics/Canvas.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/ListDepthSort.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// An entity that counts what the level asks of it.
class CountingEntity : public LevelEntity
{
public:
    // The default kind serves tests in which the kind plays no part. Click tests pass one
    // explicitly, because the kind decides whether a press or a release reports the click.
    explicit CountingEntity(int kind = EntityDecor) : LevelEntity(kind) {}

    // Neither this nor Tick calls the base class, so a counting entity only keeps counts. The two
    // are kept apart because blocked updates stop OnUpdate while Tick goes on.
    void OnUpdate(float dt) override
    {
        ++updates;
        updated += dt;
    }
    void Tick(float dt) override
    {
        ++ticks;
        ticked += dt;
    }

    // Calls and summed time are held separately, so a test can tell one long step from several
    // short ones. At game speed 4, one frame of 0.05 s gives one call and 0.2 s.
    int updates = 0;
    float updated = 0.0f;
    int ticks = 0;
    float ticked = 0.0f;
};

// Keeps events in firing order with the bare entity pointer. Count compares just the code and does
// not follow the pointer, so an entry may outlast its entity.
class EventLog : public GameEventListener
{
public:
    void OnEntityEvent(int32_t code, LevelEntity* entity) override
    {
        events.push_back({code, entity});
    }
    int Count(int32_t code) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.first == code ? 1 : 0;
        return n;
    }
    std::vector<std::pair<int32_t, LevelEntity*>> events;
};

struct LevelFixture : testing::Test
{
    // The level joins the widget tree and the event log starts listening before the test body
    // runs, so event counts begin at zero for each test.
    LevelFixture()
    {
        services.widgets.AddChild(&level);
        level.GetEventListeners().Add(&events);
    }
    // The level is a plain member, not a heap object of the tree, so it has to leave the tree
    // before the members are destroyed. Otherwise the tree would keep a pointer to a dead widget.
    ~LevelFixture() override { services.widgets.RemoveChild(&level); }

    // Creates the entity on the heap and hands it to the level. The returned pointer is borrowed:
    // tests do not delete it unless they first take it back by removing it with false.
    template <typename T, typename... A>
    T* Add(A&&... args)
    {
        T* entity = new T(std::forward<A>(args)...);
        level.AddEntity(entity);
        return entity;
    }

    // The entities of a draw list, front first.
    std::vector<LevelEntity*> Order(int list) const
    {
        std::vector<LevelEntity*> order;
        for (LevelEntity* e = level.GetFirstInDrawLayer(list); e != nullptr;
             e = LevelScreen::GetNextInDrawLayer(e))
            order.push_back(e);
        return order;
    }
    // Every depth index equals the entity's place in its list.
    void ExpectConsistentIndexes(int list) const
    {
        // EXPECT_EQ evaluates each argument once, so i advances by one per entity. The first
        // entity must have index 0, and an empty list passes.
        int i = 0;
        for (LevelEntity* e : Order(list))
            EXPECT_EQ(e->GetDepthIndex(), i++);
    }

    // Declaration order matters. The log capture exists before anything can write to it, and
    // services come before the level because the level is built from their links. Destruction runs
    // in reverse, so the services outlive the level.
    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    EventLog events;
};

// ---- draw layers

struct SortCase
{
    // Becomes part of the test's name through the generator below, so it has to be unique within
    // the suite and made of letters, digits or underscores.
    const char* name;
    std::vector<SortBox> boxes; // in the order they join layer 0
    std::vector<int> drawn;     // the expected drawing order, by box index
    int hidden = -1;            // a box whose entity is invisible
};

// Adds the parameter interface beside the fixture, which already derives from testing::Test. Each
// case therefore runs on a new level with empty draw lists.
class DrawLayerSort : public LevelFixture, public testing::WithParamInterface<SortCase>
{
};

// Joins the boxes in table order, sorts once and compares pointers with the expected order, then
// sorts again. The second sort matters because entities that keep changing places between frames
// would flicker.
TEST_P(DrawLayerSort, OrdersEntitiesByDepth)
{
    const SortCase& c = GetParam();
    std::vector<LevelEntity*> entities;
    for (const SortBox& box : c.boxes)
    {
        LevelEntity* e = Add<CountingEntity>();
        e->AddToDrawLayer(box.x, box.y, 0, box.width, box.height);
        entities.push_back(e);
    }
    if (c.hidden >= 0)
        entities[size_t(c.hidden)]->SetVisible(false);
    // The layer given to AddToDrawLayer and the list number differ by two: layer 0 is list 2 and
    // layer 1 is list 3.
    level.SortDrawLayer(2);
    std::vector<LevelEntity*> expected;
    for (int i : c.drawn)
        expected.push_back(entities[size_t(i)]);
    EXPECT_EQ(Order(2), expected);
    ExpectConsistentIndexes(2);
    // A second sort of a sorted list changes nothing.
    level.SortDrawLayer(2);
    EXPECT_EQ(Order(2), expected);
}

// An entity joins at the front, so before the sort a list runs in reverse join order.
// PointsHigherFirstJoined starts as 1, 0 and has to become 0, 1, since y 3 is drawn before y 5.
// BoxesApartKeepOrder starts as 1, 0 and stays so, because no rule applies to the pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawLayerSort,
    testing::Values(
        // Points: the one higher on the screen (smaller screen y) first.
        SortCase{"PointsLowerFirstJoined", {{5, 5, 0, 0}, {5, 3, 0, 0}}, {1, 0}},
        SortCase{"PointsHigherFirstJoined", {{5, 3, 0, 0}, {5, 5, 0, 0}}, {0, 1}},
        SortCase{"ThreePoints", {{2, 9, 0, 0}, {2, 1, 0, 0}, {2, 5, 0, 0}}, {1, 2, 0}},
        // Boxes: one whose origin lies up or left within the other's extent
        // is drawn first, under the other.
        SortCase{"OverlapUpperLeftFirst", {{2, 2, 3, 3}, {1, 1, 3, 3}}, {1, 0}},
        SortCase{"OverlapJoinedTheOtherWay", {{1, 1, 3, 3}, {2, 2, 3, 3}}, {0, 1}},
        SortCase{"BoxUpAndLeftOfAnother", {{10, 10, 1, 1}, {0, 0, 1, 1}}, {1, 0}},
        // Neither box starts inside the other's extent: the join order stays
        // (the last joined in front).
        SortCase{"BoxesApartKeepOrder", {{0, 5, 1, 1}, {5, 0, 1, 1}}, {1, 0}},
        SortCase{"BoxesApartOtherWay", {{5, 0, 1, 1}, {0, 5, 1, 1}}, {1, 0}},
        // An invisible entity does not move by itself.
        SortCase{"InvisibleStays", {{5, 5, 0, 0}, {5, 3, 0, 0}}, {1, 0}, 0}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Crossing boxes make the rules exchange entities for ever; the sort then
// skips to the state of its last pass. It must leave exactly what running
// every pass leaves.
TEST_F(LevelFixture, SkippingRepeatedPassesLeavesWhatEveryPassLeaves)
{
    // One level serves all twelve rounds, so each round has to remove its entities at the end or
    // the next would sort them too.
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        // Seeding before the first random call makes each round repeatable. The failure message
        // names the seed, which is enough to rebuild the same 26 boxes.
        SeedRandom(seed);
        std::vector<LevelEntity*> fast;
        // Two boxes that cross: each starts up or left of the other.
        std::vector<SortBox> boxes = {{0, 5, 1, 1}, {0.5f, 4.5f, 1, 1}};
        for (int i = 0; i < 24; ++i)
        {
            // Mixes points of size 0 with square boxes of size 1 or more, so both the point rule
            // and the extent rule come into play. Places between 0 and 6 are crowded enough for
            // many boxes to overlap.
            const float size = RandomInt(3) == 0 ? 0.0f : 1.0f + float(RandomInt(2));
            boxes.push_back({RandomFloat(0, 6), RandomFloat(0, 6), size, size});
        }
        for (const SortBox& box : boxes)
        {
            // Some entities are hidden, so the two sorts must also agree about entities that do
            // not move by themselves.
            const bool hidden = RandomInt(8) == 0;
            auto* e = new CountingEntity();
            level.AddEntity(e);
            e->AddToDrawLayer(box.x, box.y, 0, box.width, box.height);
            e->SetVisible(!hidden);
            fast.push_back(e);
        }
        // Every pass, over the list as the level's sort finds it.
        std::vector<const LevelEntity*> before;
        // Has to run before SortDrawLayer, which reorders the level's list in place.
        // DrawLayerItems fills "before" with the entities in their unsorted order, and each place
        // in the result is an index into it.
        const SortedPlaces everyPass =
            SortAsList(DrawLayerItems(level, 2, before), /*shortcut=*/false);
        level.SortDrawLayer(2);
        // Both results are turned into creation indexes, so a mismatch prints short numbers that
        // can be looked up in the boxes rather than addresses.
        std::vector<int> fastOrder;
        std::vector<int> slowOrder;
        for (LevelEntity* e = level.GetFirstInDrawLayer(2); e;
             e = LevelScreen::GetNextInDrawLayer(e))
            fastOrder.push_back(int(std::find(fast.begin(), fast.end(), e) - fast.begin()));
        // The depth index of the reference result is not compared here; the level's own indexes
        // are checked below against the places in its list.
        for (const auto& [place, depthIndex] : everyPass)
            slowOrder.push_back(
                int(std::find(fast.begin(), fast.end(), before[place]) - fast.begin()));
        EXPECT_EQ(fastOrder, slowOrder) << "seed " << seed;
        ExpectConsistentIndexes(2);
        for (LevelEntity* e : fast)
            level.RemoveEntity(e, true);
    }
}

TEST_F(LevelFixture, ReAddingInPlaceChangesNothingAndALayerChangeGoesToTheFront)
{
    LevelEntity* a = Add<CountingEntity>();
    LevelEntity* b = Add<CountingEntity>();
    LevelEntity* c = Add<CountingEntity>();
    a->AddToDrawLayer(4, 8, 0, 0, 0);
    b->AddToDrawLayer(4, 2, 0, 0, 0);
    c->AddToDrawLayer(4, 5, 1, 0, 0);
    level.SortDrawLayer(2);
    // Point b has y 2 and a has y 8, so b is drawn first and a gets index 1. The third entity is
    // in layer 1 and so does not show up in list 2.
    ASSERT_EQ(Order(2), (std::vector<LevelEntity*>{b, a}));

    // The same place and layer while linked: not even the size changes.
    a->AddToDrawLayer(4, 8, 0, 2, 2);
    // The width stays at the 0 given in the first call, although the repeated call passed 2. To
    // change a linked entity's size, its place or layer has to change as well.
    EXPECT_EQ(a->GetSortBox().width, 0.0f);
    EXPECT_EQ(a->GetDepthIndex(), 1);
    EXPECT_EQ(Order(2), (std::vector<LevelEntity*>{b, a}));

    // To layer 1: unlinked here, at the front there with index 0.
    a->AddToDrawLayer(4, 8, 1, 0, 0);
    EXPECT_EQ(Order(2), (std::vector<LevelEntity*>{b}));
    // c was alone in layer 1 with index 0. Joining in front of it gives a index 0 and moves c to 1
    // at once, with no sort in between.
    EXPECT_EQ(Order(3), (std::vector<LevelEntity*>{a, c}));
    EXPECT_EQ(a->GetDepthIndex(), 0);
    EXPECT_EQ(c->GetDepthIndex(), 1);
    ExpectConsistentIndexes(2);

    // Removal renumbers the rest and leaves no links.
    level.RemoveEntity(a, true);
    EXPECT_EQ(Order(3), (std::vector<LevelEntity*>{c}));
    EXPECT_EQ(c->GetDepthIndex(), 0);
}

// The level's child list decides what is drawn over what. Layer comes first, then depth within the
// layer: top has the same place as front but goes last because it is in layer 2.
TEST_F(LevelFixture, ChildOrderFollowsLayerAndDepth)
{
    LevelEntity* front = Add<CountingEntity>();
    LevelEntity* back = Add<CountingEntity>();
    LevelEntity* top = Add<CountingEntity>();
    back->AddToDrawLayer(3, 9, 0, 0, 0);
    front->AddToDrawLayer(3, 1, 0, 0, 0);
    top->AddToDrawLayer(3, 1, 2, 0, 0);
    level.SortDrawLayer(2);
    // The children are read after an Update that follows the sort, so the check covers the order a
    // frame leaves behind, not just the draw list.
    level.Update(0.01f);
    std::vector<Widget*> children(level.GetChildren().begin(), level.GetChildren().end());
    EXPECT_EQ(children, (std::vector<Widget*>{front, back, top}));
}

// ---- frame

class SelfRemovingListener : public LevelTickListener
{
public:
    explicit SelfRemovingListener(LevelScreen& level) : level(level) {}
    // Removes itself while the level is in the middle of ticking its listeners. The level has to
    // cope with the list shrinking under it: the listener after this one must still get its tick
    // in the same frame.
    void Tick(float dt) override
    {
        ticked += dt;
        level.GetEffects().RemoveTickListener(this);
    }
    LevelScreen& level;
    float ticked = 0.0f;
};

TEST_F(LevelFixture, BlockedUpdatesStopEntitiesWhileTicksAndAmbientSoundsRunAtGameSpeed)
{
    CountingEntity* entity = Add<CountingEntity>();
    // Lives on the test's stack. It leaves the level's listeners during the first Update, so the
    // level holds no pointer to it when the test body ends.
    SelfRemovingListener leaving(level);
    level.GetEffects().AddTickListener(&leaving);
    CountingEntity* after = Add<CountingEntity>(); // ticked after the leaving one
    level.GetFlow().SetGameSpeed(4.0f);
    level.GetSound().ChangeAmbientSound(LevelSound::LevelCompleteLoop, true);
    level.GetSound().ChangeAmbientSound(4, true);
    level.BlockUpdates();
    level.BlockUpdates();
    // Blocks are counted, not switched: two blocks and one unblock leave one in force.
    level.UnblockUpdates();
    ASSERT_TRUE(level.AreUpdatesBlocked());

    // At game speed 4 a frame of 0.05 s counts as 0.2 s. While blocked, that time reaches the
    // ticks, the total time and the ambient sounds, but not the entities' OnUpdate or the level
    // time.
    level.Update(0.05f);
    EXPECT_EQ(entity->updates, 0);
    EXPECT_FLOAT_EQ(level.GetClocks().GetLevelTime(), 0.0f);
    EXPECT_FLOAT_EQ(entity->ticked, 0.2f);
    EXPECT_FLOAT_EQ(after->ticked, 0.2f);
    EXPECT_FLOAT_EQ(leaving.ticked, 0.2f);
    EXPECT_FLOAT_EQ(level.GetClocks().GetTotalTime(), 0.2f);
    // The level-complete loop keeps rising while blocked (1.5 per second);
    // the others stay silent.
    EXPECT_NEAR(level.GetSound().GetAmbientVolume(LevelSound::LevelCompleteLoop), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(level.GetSound().GetAmbientVolume(4), 0.0f);

    level.Update(0.05f);
    EXPECT_FLOAT_EQ(leaving.ticked, 0.2f) << "a listener that removed itself is not ticked again";
    EXPECT_FLOAT_EQ(after->ticked, 0.4f);

    // Unblocking twice more leaves the counter at 0.
    level.UnblockUpdates();
    // The block left over from above was released by the previous call, so this one finds none. If
    // the counter went below 0, a later block would fail to stop anything.
    level.UnblockUpdates();
    EXPECT_FALSE(level.AreUpdatesBlocked());
    level.Update(0.05f);
    EXPECT_EQ(entity->updates, 1);
    EXPECT_FLOAT_EQ(entity->updated, 0.2f);
    // Counts just this third frame, since the two blocked ones added nothing. Loop 4 likewise
    // starts rising now: 0.2 s at 0.5 per second gives 0.1.
    EXPECT_FLOAT_EQ(level.GetClocks().GetLevelTime(), 0.2f);
    EXPECT_NEAR(level.GetSound().GetAmbientVolume(4), 0.1f, 1e-6f);
}

// Level time runs from the start, but played time waits until the player touches something. The
// expert limit is measured in played time, so an idle first second costs nothing.
TEST_F(LevelFixture, PlayedTimeWaitsForTheFirstEntityEventAndTheExpertSoundPlaysOnce)
{
    level.GetProperties().SetExpertTime(0.5f);
    for (int i = 0; i < 10; ++i)
        level.Update(0.1f);
    EXPECT_FLOAT_EQ(level.GetClocks().GetPlayedTime(), 0.0f);
    EXPECT_NEAR(level.GetClocks().GetLevelTime(), 1.0f, 1e-5f);

    CountingEntity* entity = Add<CountingEntity>();
    // On an entity that is not a building, the press itself reports the click. That event is what
    // starts the played time.
    entity->OnMouseDown(1, 1, 1);
    EXPECT_EQ(events.Count(EntityEvent::Clicked), 1);
    for (int i = 0; i < 10; ++i)
        level.Update(0.1f);
    EXPECT_NEAR(level.GetClocks().GetPlayedTime(), 1.0f, 1e-5f);
    // Played time passes 0.5 s about half-way through the ten frames and stays beyond it. The
    // sound belongs to the crossing, so the later frames must not repeat it.
    EXPECT_EQ(services.Only("EndedExpertTime").size(), 1u);
}

TEST_F(LevelFixture, AmbientLoopCountsStopAtZeroAndTheLoopFadesOut)
{
    level.GetSound().ChangeAmbientSound(4, true);
    level.GetSound().ChangeAmbientSound(4, true);
    for (int i = 0; i < 40; ++i)
        level.Update(0.1f);
    // Four seconds at 0.5 per second would come to 2, so the volume is capped at 1.
    EXPECT_FLOAT_EQ(level.GetSound().GetAmbientVolume(4), 1.0f);
    // Two requests and three releases. The count stops at 0 rather than going to -1, so that the
    // next request makes the loop sound again.
    for (int i = 0; i < 3; ++i)
        level.GetSound().ChangeAmbientSound(4, false);
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(4), 0);
    level.GetSound().ChangeAmbientSound(16, true); // no such loop: logged, ignored
    // Silent after two seconds from full volume.
    for (int i = 0; i < 19; ++i)
        level.Update(0.1f);
    // Nineteen frames take off 0.95 and leave about 0.05. One more frame would do in exact
    // arithmetic; the second covers the rounding of repeated 0.1 steps, because the last check
    // asks for exactly 0.
    EXPECT_GT(level.GetSound().GetAmbientVolume(4), 0.0f);
    level.Update(0.1f);
    level.Update(0.1f);
    EXPECT_EQ(level.GetSound().GetAmbientVolume(4), 0.0f);
    EXPECT_NE(logs.All().find("ambient sound 16"), std::string::npos);
}

// The level-complete loop plays the expert jingle only for a level won in
// less than its expert time.
TEST_F(LevelFixture, TheCompleteLoopPlaysTheExpertJingleOnlyBeforeTheExpertTime)
{
    struct Case
    {
        float expertTime;
        float played;
        const char* jingle;
    };
    // The comparison is strict: a level won at 1 s with an expert time of 1 s gets the ordinary
    // jingle. An expert time of 0 cannot be beaten, even with no time played.
    const Case cases[] = {
        {2.0f, 1.0f, "channel Sounds/LevelCompleteExpert"},
        {1.0f, 1.0f, "channel Sounds/LevelComplete"},
        {0.5f, 1.0f, "channel Sounds/LevelComplete"},
        {0.0f, 0.0f, "channel Sounds/LevelComplete"},
    };
    for (const Case& c : cases)
    {
        // Each case needs played time from zero and a fresh set of sound channels, so it builds
        // its own services and level. The services come first because they have to outlive the
        // level.
        FakeGameServices own;
        LevelScreen won(own.Links());
        own.widgets.AddChild(&won);
        if (c.played > 0.0f)
        {
            // Without an entity event, played time would stay at 0. Four steps of 0.25 s are exact
            // in binary and add up to the 1 s that the cases ask for.
            won.GetEventListeners().FireEntityEvent(EntityEvent::Clicked, nullptr);
            for (int i = 0; i < 4; ++i)
                won.Update(0.25f);
        }
        ASSERT_FLOAT_EQ(won.GetClocks().GetPlayedTime(), c.played);
        won.GetProperties().SetExpertTime(c.expertTime);
        won.GetSound().ChangeAmbientSound(LevelSound::LevelCompleteLoop, true);
        own.log.clear();
        // The zero-length frame leaves played time at the case's value. The next one adds 0.1 s,
        // which changes no outcome: 1.1 s is still under 2 s, and the other cases are already too
        // late.
        won.Update(0.0f);
        won.Update(0.1f);
        // The filter text is the shared beginning of both jingle entries, so it finds either one,
        // and the first entry then tells which was played.
        const std::vector<std::string> made = own.Only("channel Sounds/LevelComplete");
        ASSERT_FALSE(made.empty()) << c.expertTime;
        EXPECT_EQ(made.front(), c.jingle) << c.expertTime << " " << c.played;
        own.widgets.RemoveChild(&won);
    }
}

// One set of day-cycle lists as a level might give them: three colour numbers, one length and one
// change per phase. Lengths are percentages of the expert time, changes are seconds of blending.
struct DayCase
{
    const char* name;
    std::vector<int> colours;
    std::vector<float> lengths;
    std::vector<float> changes;
    // An exclusive upper limit for the phase index: with 1, the day must stay in phase 0 in each
    // frame.
    int phases; // after set-up
};

class DayCycle : public LevelFixture, public testing::WithParamInterface<DayCase>
{
};

// Runs 300 frames of 0.1 s, which is 30 s against an expert time of 10 s. The phase is therefore
// also checked long after the last one should have ended, where an index could run past the lists.
TEST_P(DayCycle, ListsThatDoNotMatchGiveOnePhaseAndFramesStayInside)
{
    const DayCase& c = GetParam();
    Array<int> colours;
    Array<float> lengths;
    Array<float> changes;
    for (int v : c.colours)
        colours.Add(v);
    for (float v : c.lengths)
        lengths.Add(v);
    for (float v : c.changes)
        changes.Add(v);
    level.GetProperties().SetExpertTime(10.0f);
    level.GetProperties().SetDayCycle(colours, lengths, changes);
    level.GetEventListeners().FireEntityEvent(EntityEvent::Clicked, nullptr);
    for (int i = 0; i < 300; ++i)
    {
        level.Update(0.1f);
        EXPECT_LT(level.GetProperties().GetDayPhase(), c.phases);
    }
}

// FewerLengths has colours for two phases but one length, and ColoursNotTriples has two numbers
// where a colour takes three. Both fall back to a single phase. TwoPhases has six colours, two
// lengths and two changes, which agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayCycle,
    testing::Values(DayCase{"Empty", {}, {}, {}, 1},
                    DayCase{"FewerLengths", {10, 20, 30, 40, 50, 60}, {50}, {1, 1}, 1},
                    DayCase{"ColoursNotTriples", {10, 20}, {100}, {1}, 1},
                    DayCase{"TwoPhases", {255, 255, 255, 40, 40, 80}, {50, 100}, {2, 0}, 2}),
    [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

TEST_F(LevelFixture, TheDayBlendsIntoTheNextPhaseBeforeItEnds)
{
    Array<int> colours;
    for (int v : {255, 255, 255, 55, 55, 155})
        colours.Add(v);
    Array<float> lengths;
    lengths.Add(50.0f);
    lengths.Add(100.0f);
    Array<float> changes;
    changes.Add(2.0f);
    changes.Add(0.0f);
    level.GetProperties().SetExpertTime(10.0f); // phase 0 lasts 5 s, the last 2 s blend
    level.GetProperties().SetDayCycle(colours, lengths, changes);
    level.GetEventListeners().FireEntityEvent(EntityEvent::Clicked, nullptr);
    for (int i = 0; i < 40; ++i) // 4 s: half-way through the blend
        level.Update(0.1f);
    EXPECT_EQ(level.GetProperties().GetDayPhase(), 0);
    // Half-way from 255 to 55 is 155 for red, and half-way from 255 to 155 is 205 for blue. The
    // light variant's red of 205 lies half-way between 155 and 255. The tolerance of 2 allows for
    // summed frame times and whole-number colours.
    EXPECT_NEAR(level.GetProperties().GetAmbientColor().red, 155, 2);
    EXPECT_NEAR(level.GetProperties().GetAmbientColor().blue, 205, 2);
    EXPECT_NEAR(level.GetProperties().GetAmbientColorLight().red, 205, 2);
    // Phase 0 ends at 5 s. Eleven frames reach 5.1 s, so rounding in the sum cannot leave the
    // clock just short of the boundary.
    for (int i = 0; i < 11; ++i)
        level.Update(0.1f);
    EXPECT_EQ(level.GetProperties().GetDayPhase(), 1);
}

// The expired trace is removed by moving the last one into its slot, so the order of traces is not
// kept. The survivor, added second, is found at index 0 with its x of 20.
TEST_F(LevelFixture, FootprintsFadeAfterTheirLifeAndTheLastTakesTheGap)
{
    level.GetGrid().AddGroundTrace(10, 10, 0, 0, 0);
    level.GetGrid().AddGroundTrace(20, 20, 0, 1, 1);
    level.GetGrid().GetGroundTraces()[0].age = 5000.0f; // long past its life
    level.GetGrid().GetGroundTraces()[0].alpha = 1.0f;  // one fading step from gone
    level.Update(0.1f);
    ASSERT_EQ(level.GetGrid().GetGroundTraces().GetCount(), 1);
    EXPECT_EQ(level.GetGrid().GetGroundTraces()[0].x, 20.0f);
    EXPECT_NEAR(level.GetGrid().GetGroundTraces()[0].age, 0.0f, 1e-6f)
        << "the moved record is not aged twice";
}

// ---- entities

TEST_F(LevelFixture, BuildingsReportClicksOnReleaseOthersOnPressAndRightDeselects)
{
    CountingEntity* villager = Add<CountingEntity>(EntityVillager);
    CountingEntity* building = Add<CountingEntity>(EntityBuilding);
    building->selectable = true;
    building->OnMouseDown(1, 1, 1);
    EXPECT_EQ(events.Count(EntityEvent::Clicked), 0);
    // The press already selects the building; only the report of the click waits for the release.
    EXPECT_TRUE(building->IsSelected());
    building->OnMouseUp(1, 1, 1);
    EXPECT_EQ(events.Count(EntityEvent::Clicked), 1);
    villager->OnMouseDown(1, 1, 1);
    EXPECT_EQ(events.Count(EntityEvent::Clicked), 2);
    villager->OnMouseUp(1, 1, 1);
    EXPECT_EQ(events.Count(EntityEvent::Clicked), 2);
    // Button 2 leaves nothing selected and adds no click: the count is still 2 at the end of the
    // test.
    villager->OnMouseDown(1, 1, 2);
    EXPECT_EQ(level.GetPointer().GetSelectedEntity(), nullptr);
    // A non-interactive entity takes no clicks.
    villager->SetInteractive(false);
    villager->OnMouseDown(1, 1, 1);
    EXPECT_EQ(events.Count(EntityEvent::Clicked), 2);
}

// Records whether the level's tint was in force when it drew.
class TintProbe : public LevelEntity
{
public:
    explicit TintProbe(int kind) : LevelEntity(kind) {}
    // Takes the place of the real drawing. OnDraw sets up the tint before calling this, so a
    // colour mode other than 0 means that the tint is in force.
    void DrawEntity(Canvas* canvas) override { tinted = canvas->GetColorMode() != 0; }
    bool tinted = false;
};

// The share of 20 s in which the entity is drawn tinted, sampled every 10 ms.
float TintedShare(LevelScreen& level, TintProbe& probe, Canvas& canvas)
{
    // Takes 2000 samples, so 950 tinted ones give 0.475. The level is not reset between calls, and
    // each measurement starts wherever the last left the clock.
    int tinted = 0;
    for (int i = 0; i < 2000; ++i)
    {
        level.Update(0.01f);
        // Cleared before each draw, so a draw that did not reach DrawEntity would count as
        // untinted instead of repeating the previous sample.
        probe.tinted = false;
        probe.OnDraw(&canvas);
        tinted += probe.tinted ? 1 : 0;
    }
    return float(tinted) / 2000.0f;
}

TEST_F(LevelFixture, ShineFlashesForItsTimeAfterItsPause)
{
    Canvas canvas(nullptr, 1024, 768);
    // The kind sets the pause between flashes: a collectable has a period of 2 s and an enemy one
    // of 5 s, with a flash of 1 s in both.
    TintProbe* item = Add<TintProbe>(EntityCollectable);
    TintProbe* enemy = Add<TintProbe>(EntityEnemy);
    item->SetBlinking(true, false);
    // The first flash waits for the next period boundary.
    EXPECT_NEAR(TintedShare(level, *item, canvas), 0.475f, 0.05f) << "1 s of every 2 s";
    enemy->SetBlinking(true, false);
    // The accepted range of 0.15 to 0.23 is 3 to 4.6 s out of 20. Four full flashes give 0.2, and
    // the wait for the first boundary may cost part of that.
    EXPECT_NEAR(TintedShare(level, *enemy, canvas), 0.19f, 0.04f) << "1 s of every 5 s";
    item->SetBlinking(true, true);
    EXPECT_GT(TintedShare(level, *item, canvas), 0.97f) << "synced flashes follow each other";
    item->SetBlinking(false, false);
    // A running flash ends within its second; then no more.
    level.Update(1.0f);
    EXPECT_EQ(TintedShare(level, *item, canvas), 0.0f);
    // The selection pulse and the mark take precedence over the shine; the
    // no-tint flag suppresses them.
    item->marked = true;
    // Drawn with no Update in between, so the mark takes effect at once. The last sample above
    // left the flag false, so a true here comes from this draw.
    item->OnDraw(&canvas);
    EXPECT_TRUE(item->tinted);
    item->noTint = true;
    item->tinted = false;
    item->OnDraw(&canvas);
    EXPECT_FALSE(item->tinted);
}

// The flag passed to WriteDump and ReadDump picks the pass: true for the identity block, false for
// the state. Reading has to use the same passes in the same order as writing, after a Rewind.
TEST_F(LevelFixture, IdentityBlockRoundTripsAndRaisesTheIdCounter)
{
    CountingEntity* entity = Add<CountingEntity>();
    entity->SetName("Well1");
    entity->SetMapPosition(120.5f, 340.25f);
    entity->selectable = true;
    entity->noTint = true;
    entity->SetVisible(false);
    GameStateDump dump;
    entity->WriteDump(dump, true);
    entity->WriteDump(dump, false); // the state pass writes nothing here
    dump.Rewind();
    // 2 + 5 name bytes, id, two floats and five flag bytes.
    int32_t bytes = 0;
    {
        GameStateDump copy;
        entity->WriteDump(copy, true);
        copy.Rewind();
        uint8_t b = 0;
        // Reads single bytes until the dump runs out, which measures its length without relying on
        // a size query.
        while (copy.ReadBytes(&b, 1))
            ++bytes;
    }
    // 24 bytes in all for "Well1". A field added to the identity block changes this sum, and the
    // hand-written block below then has to change with it.
    EXPECT_EQ(bytes, 2 + 5 + 4 + 8 + 5);

    CountingEntity restored;
    restored.ReadDump(dump, true);
    EXPECT_EQ(restored.GetName(), String("Well1"));
    EXPECT_EQ(restored.GetId(), entity->GetId());
    EXPECT_EQ(restored.GetMapPosition(), Vector2(120.5f, 340.25f));
    EXPECT_TRUE(restored.selectable);
    EXPECT_TRUE(restored.noTint);
    EXPECT_FALSE(restored.IsVisible());

    // A restored id of 41 keeps later ids above it.
    GameStateDump high;
    // Builds an identity block by hand in the order the reader expects: name, id, position, then
    // five flag bytes. Leaving out one part would shift the rest.
    high.WriteString("x").WriteInt(int32_t(41)).WritePair(Vector2(0, 0));
    for (int i = 0; i < 5; ++i)
        high.WriteByte(uint8_t(1));
    high.Rewind();
    CountingEntity other;
    other.ReadDump(high, true);
    CountingEntity next;
    // At least 42 rather than exactly 42, because entities made earlier in the same process may
    // already have pushed the counter higher.
    EXPECT_GE(next.GetId(), 42);
}

TEST_F(LevelFixture, FindByNameIgnoresCaseAndReturnsTheFirstAdded)
{
    CountingEntity* first = Add<CountingEntity>();
    CountingEntity* second = Add<CountingEntity>();
    CountingEntity* unnamed = Add<CountingEntity>();
    first->SetName("Hut");
    second->SetName("HUT");
    // Both names match, so the order of adding decides. Once the first is removed, the same search
    // finds the second.
    EXPECT_EQ(level.FindEntityByName("hut"), first);
    EXPECT_EQ(level.FindEntityByName(""), unnamed);
    EXPECT_EQ(level.FindEntityByNonEmptyName(""), nullptr);
    // Case is ignored when comparing, not when storing: the name comes back as it was given.
    EXPECT_EQ(second->GetName(), String("HUT"));
    level.RemoveEntity(first, true);
    EXPECT_EQ(level.FindEntityByName("hut"), second);
}

TEST_F(LevelFixture, EdgePointOfAWidgetWithoutExtentIsTheMapPosition)
{
    CountingEntity* entity = Add<CountingEntity>();
    entity->SetMapPosition(50, 60);
    for (float angle : {0.0f, 90.0f, 200.0f})
        EXPECT_EQ(entity->GetEdgePoint(angle), Vector2(50, 60));
    entity->SetSize(40, 20);
    // With a size of 40 by 20, x becomes 50 + 40 / 2 = 70 and y stays at 60. The small tolerance
    // covers the trigonometry.
    const Vector2 top = entity->GetEdgePoint(0.0f);
    EXPECT_NEAR(top.x, 70.0f, 1e-3f);
    EXPECT_NEAR(top.y, 60.0f, 1e-3f);
}

TEST_F(LevelFixture, ConditionsMadeForDialogsAreTheLevelsOwn)
{
    DialogLevel& dialogs = level.GetDialogs();
    // The condition is made before an entity of that name exists, so the name is matched when the
    // event fires. Case is ignored there too: "Gate" is met by an entity named "gate".
    DialogEventCondition* condition = dialogs.CreateEventCondition("Entity.Clicked.Gate");
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(level.GetEventConditions().GetCount(), 1);
    CountingEntity* gate = Add<CountingEntity>();
    gate->SetName("gate");
    EXPECT_FALSE(condition->HasFired());
    gate->OnMouseDown(1, 1, 1);
    EXPECT_TRUE(condition->HasFired());
    dialogs.RemoveEventCondition(condition);
    EXPECT_EQ(level.GetEventConditions().GetCount(), 0);
    // An unknown event text gives null and no condition, so a caller has to check the result.
    EXPECT_EQ(dialogs.CreateEventCondition("Nothing.Known"), nullptr);
}

// ---- dragging

class Carried : public DraggableEntity
{
public:
    explicit Carried(bool refuse) : DraggableEntity(EntityVillager), refuse(refuse) {}
    bool CanDropHere() override { return !refuse; }
    // Counts the end of a flight back. The cases expect one call after a flight, and none after an
    // accepted drop or a direct jump back.
    void OnLanded() override { ++landed; }
    bool refuse;
    int landed = 0;
};

struct DragCase
{
    const char* name;
    // When true, a click picks the entity up and the next press puts it down. When false, it is
    // carried from the first movement after the press until the release.
    bool clickToCarry;
    bool refuse;
    Vector2 target;  // the cursor's level point after the pick-up
    Vector2 dropped; // the map position just after the put-down
    bool flyingBack;
};

class Dragging : public LevelFixture, public testing::WithParamInterface<DragCase>
{
};

// Goes through a whole carry: pick up, move to the target, put down, wait for the landing and any
// flight home, then pick up again and let the level put it down.
TEST_P(Dragging, PutDownWhereAllowedOrBack)
{
    const DragCase& c = GetParam();
    Carried* entity = Add<Carried>(c.refuse);
    entity->clickToCarry = c.clickToCarry;
    entity->SetMapPosition(200, 300);
    const Vector2 grab(5, 5);
    entity->OnMouseDown(grab.x, grab.y, 1);
    if (c.clickToCarry)
        entity->OnMouseUp(grab.x, grab.y, 1);
    else
        entity->OnMouseMove(grab.x + 1, grab.y); // the carry starts on movement
    ASSERT_TRUE(entity->IsCarrying());
    EXPECT_EQ(events.Count(EntityEvent::DragStarted), 1);
    EXPECT_EQ(entity->GetReturnPosition(), Vector2(200, 300));

    // The mouse handlers take points relative to the entity, so the target is converted with its
    // present position. This has to happen after the pick-up, which may already have moved it.
    const Vector2 local = c.target - entity->GetPosition();
    entity->OnMouseMove(local.x, local.y);
    const Vector2 carriedTo = entity->GetMapPosition();
    if (c.clickToCarry)
        entity->OnMouseDown(local.x, local.y, 1);
    else
        entity->OnMouseUp(local.x, local.y, 1);
    EXPECT_FALSE(entity->IsCarrying());
    // The grab offset is kept while carrying: the cursor at 405, 505 with an offset of 5, 5 puts
    // the entity at 400, 500.
    EXPECT_EQ(entity->GetMapPosition(), c.dropped)
        << "carried to " << carriedTo.x << "," << carriedTo.y;
    EXPECT_EQ(entity->IsFlyingBack(), c.flyingBack);

    // Landing shrinks to 0.6 and then the flight back runs home.
    for (int i = 0; i < 200; ++i)
        level.Update(0.02f);
    EXPECT_FLOAT_EQ(entity->GetDragScale(), 0.6f);
    if (c.refuse)
        EXPECT_LE(Distance(entity->GetMapPosition(), Vector2(200, 300)), 0.3f);
    else
        EXPECT_EQ(entity->GetMapPosition(), c.dropped);
    EXPECT_EQ(entity->landed, c.flyingBack ? 1 : 0);

    // The level puts down what is carried when a menu or a dialog opens. The
    // carry put down above is no longer the level's: a new press that has
    // not become a carry stays the player's. A new carry is the level's.
    entity->OnMouseDown(grab.x, grab.y, 1);
    // In click mode the press alone has already started the carry, so there is no half-way state
    // to check. In the other mode the first DropDraggedEntity must change nothing, and the entity
    // keeps the mouse until the movement makes it a carry.
    if (!c.clickToCarry)
    {
        level.GetPointer().DropDraggedEntity();
        EXPECT_EQ(services.widgets.GetCaptured(), entity);
        entity->OnMouseMove(grab.x + 1, grab.y);
    }
    ASSERT_TRUE(entity->IsCarrying());
    level.GetPointer().DropDraggedEntity();
    EXPECT_FALSE(entity->IsCarrying());
    EXPECT_EQ(services.widgets.GetCaptured(), nullptr);
}

// In CornerClamp the offset of 5, 5 turns the target 0, 0 into -5, -5, which is clamped to 10, 30.
// In FarCornerClamp 1995, 1995 becomes 1014, 688. A refused drag flies home from where it was
// dropped, while a refused click-carry is back at 200, 300 at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dragging,
    testing::Values(
        // The map position stays in x 10..1014, y 30..688 whatever the offset.
        DragCase{"CornerClamp", false, false, {0, 0}, {10, 30}, false},
        DragCase{"FarCornerClamp", false, false, {2000, 2000}, {1014, 688}, false},
        DragCase{"PressDragAccepted", false, false, {405, 505}, {400, 500}, false},
        DragCase{"PressDragRefusedFliesBack", false, true, {405, 505}, {400, 500}, true},
        DragCase{"PickUpRefusedJumpsBack", true, true, {405, 505}, {200, 300}, false},
        DragCase{"PickUpAccepted", true, false, {405, 505}, {400, 500}, false}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(LevelFixture, APressWithoutMovementStartsNoCarry)
{
    Carried* entity = Add<Carried>(false);
    entity->SetMapPosition(200, 300);
    entity->OnMouseDown(5, 5, 1);
    EXPECT_FALSE(entity->IsCarrying());
    entity->OnMouseUp(5, 5, 1);
    EXPECT_FALSE(entity->IsCarrying());
    // DragStarted belongs to the start of the carry, not to the press, so listeners hear nothing
    // of a plain click.
    EXPECT_EQ(events.Count(EntityEvent::DragStarted), 0);
    EXPECT_EQ(services.widgets.GetCaptured(), nullptr);
    // A move after the release does not start one either.
    entity->OnMouseMove(40, 40);
    EXPECT_FALSE(entity->IsCarrying());
    // Nor is anything the level's to put down: a menu or a dialog that opens
    // during the next press leaves that press to the player.
    entity->OnMouseDown(5, 5, 1);
    level.GetPointer().DropDraggedEntity();
    EXPECT_EQ(services.widgets.GetCaptured(), entity);
    entity->OnMouseUp(5, 5, 1);
}

TEST_F(LevelFixture, ACarriedEntityRemovedOrDroppedStopsBeingCarried)
{
    Carried* entity = Add<Carried>(false);
    entity->OnMouseDown(5, 5, 1);
    entity->OnMouseMove(30, 30);
    ASSERT_TRUE(entity->IsCarrying());
    level.GetPointer().DropDraggedEntity();
    EXPECT_FALSE(entity->IsCarrying());
    EXPECT_EQ(services.widgets.GetCaptured(), nullptr);

    entity->OnMouseDown(5, 5, 1);
    entity->OnMouseMove(30, 30);
    ASSERT_TRUE(entity->IsCarrying());
    // Removed with the carry still running. The level has to end it and also forget the entity, or
    // a later DropDraggedEntity would act on something it no longer holds.
    level.RemoveEntity(entity, false);
    EXPECT_FALSE(entity->IsCarrying());
    // Nor is it the level's to put down any more: put back and pressed, a
    // menu or a dialog that opens leaves the press to the player.
    level.AddEntity(entity);
    entity->OnMouseDown(5, 5, 1);
    level.GetPointer().DropDraggedEntity();
    EXPECT_EQ(services.widgets.GetCaptured(), entity);
    entity->OnMouseUp(5, 5, 1);
    // Removing with false leaves the entity with the test, which could add it again above and has
    // to delete it itself here.
    level.RemoveEntity(entity, false);
    delete entity;
}

TEST_F(LevelFixture, AFlightBackInOneLongFrameStopsAtTheReturnPoint)
{
    Carried* entity = Add<Carried>(true);
    entity->SetMapPosition(100, 100);
    entity->OnMouseDown(0, 0, 1);
    entity->OnMouseMove(1, 0);
    entity->OnMouseMove(500, 400);
    entity->OnMouseUp(500, 400, 1);
    ASSERT_TRUE(entity->IsFlyingBack());
    // Landing first, then frames of a second each at game speed 4.
    level.GetFlow().SetGameSpeed(4.0f);
    for (int i = 0; i < 5; ++i)
    {
        level.Update(1.0f);
        // The drop is at x 601: start 100, plus 1 for the move that begins the carry, plus 500 for
        // the second move, which is relative to the entity's new place. An x below 100 would mean
        // that a long step had carried the flight past its goal.
        EXPECT_LE(entity->GetMapPosition().x, 601.0f);
        EXPECT_GE(entity->GetMapPosition().x, 100.0f);
    }
    EXPECT_EQ(entity->GetMapPosition(), Vector2(100, 100));
}

// ---- settings and squares

TEST_F(LevelFixture, SettingsAndSquaresFromALevelFileStayInRange)
{
    level.GetProperties().SetWaterAlpha(1.7f);
    EXPECT_EQ(level.GetProperties().GetWaterAlpha(), 1.0f);
    level.GetProperties().SetRainProbability(-5);
    EXPECT_EQ(level.GetProperties().GetRainProbability(), 0);
    level.GetEconomy().SetResourceAmount(1, 50);
    // A stock index outside the slots is ignored on writing and reads back as 0, so the amount in
    // slot 1 is untouched.
    level.GetEconomy().SetResourceAmount(12, 7); // an item, not a stock slot
    level.GetEconomy().SetResourceAmount(-1, 7);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(1), 50);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(12), 0);
    level.GetProperties().SetAmbientColor(Color(100, 150, 200, 10));
    // The alpha of 10 is dropped and the ambient colour stays fully opaque.
    EXPECT_EQ(level.GetProperties().GetAmbientColor().alpha, 255);

    EXPECT_TRUE(level.GetGrid().SetRoadAt(3, 4, true));
    EXPECT_TRUE(level.GetGrid().GetSquare(3, 4)->HasRoad());
    // Laying a road at 3, 4 also marks its neighbour: the square one column on gets the bit for a
    // road in its previous column. Roads therefore have to be changed through SetRoadAt, or the
    // neighbours' bits would no longer agree.
    EXPECT_EQ(level.GetGrid().GetSquare(4, 4)->roadBits, int(RoadPreviousColumn));
    EXPECT_FALSE(level.GetGrid().SetRoadAt(25, 0, true));
    EXPECT_FALSE(level.GetGrid().SetSquareForbidden(-1, 3));
    // The two refused calls, with column 25 and column -1, must not end up changing square 0
    // instead.
    EXPECT_EQ(level.GetGrid().GetSquare(0, 0)->roadBits, 0)
        << "square 0 is never changed by a file";
    EXPECT_TRUE(level.GetGrid().SetSquareNotForConstruction(6, 6));
    EXPECT_FALSE(level.GetGrid().GetSquare(6, 6)->buildable);
    EXPECT_TRUE(level.GetGrid().SetSquareBonusCorn(7, 7));
    EXPECT_EQ(level.GetGrid().GetSquare(7, 7)->bonusCorn, 1);
}

TEST_F(LevelFixture, BackgroundNamesLeavingTheDataFolderAreRefused)
{
    // Four shapes of name: parent folders at the start, a leading slash, a drive letter with a
    // backslash, and parent folders in the middle of a path that begins harmlessly.
    for (const char* name : {"../secret", "/etc/passwd", "C:\\x", "a/../../b"})
    {
        level.GetSound().LoadBackgroundImages(name);
        EXPECT_EQ(level.GetSound().GetBackgroundImage(), nullptr) << name;
    }
    // Checked after the loop, so it covers all four names: the refusal comes before an image is
    // requested from the services.
    EXPECT_TRUE(services.Only("LoadImage").empty());
    EXPECT_NE(logs.All().find("is not a resource name"), std::string::npos);
}

} // namespace
