#include "game/level/EventCondition.h"
#include "game/level/EventConditionList.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/GameStateDump.h"

#include "framework/core/Exception.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The level's objects are only passed along by the events, never looked into:
// distinct addresses stand for them, and the fake level knows their names.
alignas(8) char objectStorage[16];

// Gives the address of byte i as an object of type T. The result serves as an identity and must
// not be dereferenced, since no T lives there. Keep i below 16, the size of the array. Two calls
// with the same i and different types give the same address, so objects that need different names
// need different numbers.
template <typename T>
T* Object(int i)
{
    // Recorder gets the number back by subtracting the start of the array, so the step from one
    // object to the next has to stay one byte.
    return reinterpret_cast<T*>(&objectStorage[i]);
}

// Answers every name question from one map keyed by address. The getters differ in parameter type
// alone, so a number used for a building must not be used again for, say, an enemy under another
// name.
class FakeNames : public EventConditionObjectNames
{
public:
    // A second call for the same object replaces its name. The parsing test relies on that when it
    // renames its two objects for each row.
    void Name(const void* object, const char* name) { names[object] = String(name); }

    const String& GetEntityName(const LevelEntity* e) const override { return Of(e); }
    const String& GetBuildingName(const Building* b) const override { return Of(b); }
    const String& GetVillagerName(const Stovik* v) const override { return Of(v); }
    const String& GetEnemyName(const Enemy* e) const override { return Of(e); }
    const String& GetItemName(const Collectable* i) const override { return Of(i); }
    const String& GetGoalId(const Goal* g) const override { return Of(g); }

private:
    const String& Of(const void* object) const
    {
        // Static because the getters return references: an object without a name, or a null one,
        // gets this empty string, and the reference has to outlive the call.
        static const String none;
        auto found = names.find(object);
        return found == names.end() ? none : found->second;
    }
    std::map<const void*, String> names;
};

// Records every call as "tag:Category(code,object)" into a shared log, and
// runs an action on chosen calls.
class Recorder : public GameEventListener
{
public:
    // Keeps a reference to the log, so the log has to outlive the recorder. Several recorders
    // share one log, which is how the tests see the order of calls across listeners.
    Recorder(std::string tag, std::vector<std::string>& log) : tag(std::move(tag)), log(log) {}

    void OnLevelEvent(int32_t code) override { Record("Level", code, nullptr); }
    void OnEntityEvent(int32_t code, LevelEntity* o) override { Record("Entity", code, o); }
    void OnConstructionEvent(int32_t code, Building* o) override
    {
        Record("Construction", code, o);
    }
    void OnHumanEvent(int32_t code, Stovik* o) override { Record("Human", code, o); }
    void OnEnemyEvent(int32_t code, Enemy* o) override { Record("Enemy", code, o); }
    void OnItemEvent(int32_t code, Collectable* o) override { Record("Item", code, o); }
    void OnGoalEvent(int32_t code, Goal* o) override { Record("Goal", code, o); }

    // Optional action run at the end of every call, whatever the category. It is empty unless a
    // test sets it, and may change the list, fire further events or throw.
    std::function<void()> onCall;

private:
    void Record(const char* category, int32_t code, const void* object)
    {
        // Turns the address back into the number given to Object, with -1 for null.
        // Object<Building>(2) with code 3 thus reads "Construction(3,2)", while a level event,
        // which has no object, reads "Level(0,-1)".
        int index = object ? int(static_cast<const char*>(object) - objectStorage) : -1;
        log.push_back(tag + ":" + category + "(" + std::to_string(code) + "," +
                      std::to_string(index) + ")");
        // The action comes after the entry is logged. A nested broadcast therefore shows up behind
        // the call that caused it, and a call that throws has still left its entry.
        if (onCall)
            onCall();
    }

    std::string tag;
    std::vector<std::string>& log;
};

// Fires one event per category and compares the log with the expected text. The non-null rows use
// different object numbers, so an operation that passes on the wrong category, code or object
// gives a different string.
TEST(GameEventsTest, EveryCategoryReachesItsOperationInRegistrationOrder)
{
    struct Case
    {
        std::function<void(GameEventListenerList&)> fire;
        const char* call;
    };
    const Case table[] = {
        {[](GameEventListenerList& l) { l.FireLevelEvent(0); }, "Level(0,-1)"},
        {[](GameEventListenerList& l) { l.FireEntityEvent(1, Object<LevelEntity>(1)); },
         "Entity(1,1)"},
        {[](GameEventListenerList& l) { l.FireConstructionEvent(3, Object<Building>(2)); },
         "Construction(3,2)"},
        {[](GameEventListenerList& l) { l.FireHumanEvent(1, Object<Stovik>(3)); }, "Human(1,3)"},
        {[](GameEventListenerList& l) { l.FireEnemyEvent(0, Object<Enemy>(4)); }, "Enemy(0,4)"},
        {[](GameEventListenerList& l) { l.FireItemEvent(0, Object<Collectable>(5)); }, "Item(0,5)"},
        {[](GameEventListenerList& l) { l.FireGoalEvent(0, nullptr); }, "Goal(0,-1)"},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.call);
        std::vector<std::string> log;
        // The tags run against the order of registration below: b is added before a, so a log
        // sorted by tag or by construction would not match.
        Recorder a("a", log), b("b", log);
        GameEventListener silent; // every operation does nothing by default
        GameEventListenerList list;
        list.Add(&b);
        list.Add(&silent);
        list.Add(&a);
        // Adding b a second time is allowed and makes it hear the event twice, once at each of its
        // places. The expected log is therefore b, a, b, with the silent listener leaving no trace
        // between them.
        list.Add(&b);
        c.fire(list);
        const std::string call = c.call;
        EXPECT_EQ(log, (std::vector<std::string>{"b:" + call, "a:" + call, "b:" + call}));
    }
}

// Four Adds give a count of 3 because the null one is ignored. Removing a then takes both of its
// places at once, 3 down to 1, whereas removing an unlisted or null listener changes nothing.
TEST(GameEventsTest, RemovalTakesEveryCopyAndIgnoresTheUnknown)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), stranger("s", log);
    GameEventListenerList list;
    list.Add(&a);
    list.Add(nullptr);
    list.Add(&b);
    list.Add(&a);
    EXPECT_EQ(list.GetCount(), 3);
    list.Remove(&stranger);
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 3);
    list.Remove(&a);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.Contains(&a));
    // Confirms by an actual broadcast that b is the one left and that a is no longer called.
    list.FireLevelEvent(0);
    EXPECT_EQ(log, (std::vector<std::string>{"b:Level(0,-1)"}));
}

// Listeners that join or leave while a broadcast runs: the broadcast goes on
// with the listener that follows the one it called, in the list as it now
// stands, and calls newcomers when their turn comes.
TEST(GameEventsTest, ListenersJoiningOrLeavingDuringABroadcast)
{
    struct Case
    {
        const char* name;
        // Given the list and the listeners a, b, c (registered in that order)
        // and a newcomer n, arranges what happens during the broadcast.
        std::function<void(GameEventListenerList&, std::vector<std::unique_ptr<Recorder>>&)>
            arrange;
        // Expected tags in calling order; a listener that is called twice appears twice.
        std::vector<std::string> calls;
    };
    // The rows change the list before, at and behind the place the broadcast has reached. When b
    // removes a, c moves from index 2 to 1; a loop that merely counted up would skip it. When b
    // removes itself, c takes b's place and must still be called. The added listeners n and a have
    // no action in those rows, so the broadcast comes to an end.
    const Case table[] = {
        {"a removes the next one",
         [](auto& list, auto& r) { r[0]->onCall = [&list, &r] { list.Remove(r[1].get()); }; },
         {"a", "c"}},
        {"b removes one already called",
         [](auto& list, auto& r) { r[1]->onCall = [&list, &r] { list.Remove(r[0].get()); }; },
         {"a", "b", "c"}},
        {"a removes the last one and it is destroyed",
         [](auto& list, auto& r)
         {
             r[0]->onCall = [&list, &r]
             {
                 // Taken off the list first and destroyed afterwards. A broadcast working from a
                 // copy of the pointers made at its start would go on to call the destroyed c.
                 list.Remove(r[2].get());
                 r[2].reset();
             };
         },
         {"a", "b"}},
        {"a removes b and c",
         [](auto& list, auto& r)
         {
             r[0]->onCall = [&list, &r]
             {
                 // With the last one removed before the middle one, a is alone in the list and the
                 // broadcast must end right after it.
                 list.Remove(r[2].get());
                 list.Remove(r[1].get());
             };
         },
         {"a"}},
        {"b adds a newcomer",
         [](auto& list, auto& r) { r[1]->onCall = [&list, &r] { list.Add(r[3].get()); }; },
         {"a", "b", "c", "n"}},
        {"b adds a again",
         [](auto& list, auto& r) { r[1]->onCall = [&list, &r] { list.Add(r[0].get()); }; },
         {"a", "b", "c", "a"}},
        {"b removes itself",
         [](auto& list, auto& r) { r[1]->onCall = [&list, &r] { list.Remove(r[1].get()); }; },
         {"a", "b", "c"}},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        std::vector<std::unique_ptr<Recorder>> r;
        // Four recorders are made but just the first three are registered below; r[3], tagged n,
        // joins if the row adds it.
        for (const char* tag : {"a", "b", "c", "n"})
            r.push_back(std::make_unique<Recorder>(tag, log));
        GameEventListenerList list;
        for (int i = 0; i < 3; ++i)
            list.Add(r[i].get());
        c.arrange(list, r);
        list.FireLevelEvent(0);
        // Keeps the part before the colon, so "a:Level(0,-1)" becomes "a". The order of listeners
        // is what matters here, not the event.
        std::vector<std::string> calls;
        for (const std::string& entry : log)
            calls.push_back(entry.substr(0, entry.find(':')));
        EXPECT_EQ(calls, c.calls);

        // The next broadcast calls exactly the listeners now listed.
        for (auto& recorder : r)
            if (recorder)
                recorder->onCall = nullptr;
        // Drops the entries of the first broadcast. With the actions switched off, the second one
        // adds one entry per place in the list: 4 in the row where a was added again, 1 where b
        // and c were removed. The loop above skips null recorders because one row destroys c.
        log.clear();
        list.FireLevelEvent(0);
        EXPECT_EQ(int(log.size()), list.GetCount());
    }
}

// Covers a broadcast started inside another, and one cut off by an exception. In both cases the
// list has to be usable afterwards, with no trace of the interrupted walk.
TEST(GameEventsTest, NestedBroadcastsAndThrowingListenersKeepTheListSound)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log);
    GameEventListenerList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // b fires a goal event; inside it a removes c, which neither broadcast
    // calls afterwards.
    bool nested = false;
    b.onCall = [&]
    {
        // b also hears the goal event it fires itself. Without this return it would fire again
        // from inside that call and never finish.
        if (nested)
            return;
        // Set before firing, because both actions read it during the inner broadcast: b to stop
        // recursing, a to know that it is time to remove c.
        nested = true;
        list.FireGoalEvent(0, nullptr);
    };
    a.onCall = [&]
    {
        // False during the outer level event, so c is still listed when b is reached. During the
        // goal event it is true and c goes, which both the inner and the outer walk must notice.
        if (nested)
            list.Remove(&c);
    };
    list.FireLevelEvent(0);
    // Level reaches a, then b; b's goal event reaches a, which removes c, then b. Back in the
    // outer broadcast nothing follows b, so the log ends after four entries.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Level(0,-1)", "b:Level(0,-1)", "a:Goal(0,-1)",
                                             "b:Goal(0,-1)"}));

    // The exception leaves through FireLevelEvent before b is reached. The list has no way to
    // swallow it: the caller is expected to see it.
    a.onCall = [] { throw Exception("listener failed"); };
    b.onCall = nullptr;
    EXPECT_THROW(list.FireLevelEvent(0), Exception);
    a.onCall = nullptr;
    // a's entry was written before it threw, so it has to be cleared for the next comparison. The
    // following broadcast must start from a again and reach b.
    log.clear();
    list.FireLevelEvent(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Level(0,-1)", "b:Level(0,-1)"}));
}

// Construction and level events leave the wait as it is; an entity event ends it, even with a null
// object.
TEST(GameEventsTest, TheFirstEntityEventEndsTheWaitBeforeListenersHearIt)
{
    std::vector<std::string> log;
    Recorder a("a", log);
    GameEventListenerList list;
    list.Add(&a);
    EXPECT_TRUE(list.IsBeforeFirstEntityEvent());
    list.FireConstructionEvent(3, nullptr);
    list.FireLevelEvent(0);
    EXPECT_TRUE(list.IsBeforeFirstEntityEvent());
    // Starts as true so that the check below also fails if the listener is never called. A false
    // value proves that the flag had already changed when the listener ran, not just after the
    // broadcast.
    bool seenDuringCall = true;
    a.onCall = [&] { seenDuringCall = list.IsBeforeFirstEntityEvent(); };
    list.FireEntityEvent(0, nullptr);
    EXPECT_FALSE(seenDuringCall);
    EXPECT_FALSE(list.IsBeforeFirstEntityEvent());
}

// Hands the condition one event of its category, concerning the object.
void Hand(EventCondition& condition, int32_t code, char* object)
{
    // Picks the operation from the condition's own category, so a test can vary code and object
    // without caring which category a row uses. The object is an address from Object<char> and is
    // cast to whatever type that operation takes.
    switch (condition.GetCategory())
    {
    case EventCategory::Level:
        // A level event carries no object, so the one given is dropped.
        condition.OnLevelEvent(code);
        break;
    case EventCategory::Entity:
        condition.OnEntityEvent(code, reinterpret_cast<LevelEntity*>(object));
        break;
    case EventCategory::Construction:
        condition.OnConstructionEvent(code, reinterpret_cast<Building*>(object));
        break;
    case EventCategory::Human:
        condition.OnHumanEvent(code, reinterpret_cast<Stovik*>(object));
        break;
    case EventCategory::Enemy:
        condition.OnEnemyEvent(code, reinterpret_cast<Enemy*>(object));
        break;
    case EventCategory::Item:
        condition.OnItemEvent(code, reinterpret_cast<Collectable*>(object));
        break;
    case EventCategory::Goal:
        condition.OnGoalEvent(code, reinterpret_cast<Goal*>(object));
        break;
    }
}

// Each name goes through both Parse and Create, which must agree on whether it is valid. A valid
// one is then tried with a wrong code, a wrong object where that applies, and finally its own
// event.
TEST(GameEventsTest, ConditionNamesAreParsed)
{
    struct Case
    {
        const char* name;
        bool valid;
        EventCategory category;
        int32_t code;
        const char* objectName;
    };
    // A valid name is category, event and optionally an object, separated by dots. Category and
    // event ignore case, while the object name is handed over as written. Text after a third dot
    // is ignored: "Construction.Constructed.Mill1.Extra" yields "Mill1". For the Level category
    // the object part is dropped as well, so "Level.PuzzleSolved.Anything" has an empty object
    // name. An event must belong to its category, which is why "Level.Clicked" is refused.
    const Case table[] = {
        {"Construction", false, {}, 0, ""},
        {"Construction.Frobbed", false, {}, 0, ""},
        {"Construction.", false, {}, 0, ""},
        {".Constructed", false, {}, 0, ""},
        {"", false, {}, 0, ""},
        {"Weather.Rain", false, {}, 0, ""},
        {"Level.Clicked", false, {}, 0, ""},
        {"construction.constructed", true, EventCategory::Construction, 3, ""},
        {"Construction.Constructed.Mill1", true, EventCategory::Construction, 3, "Mill1"},
        {"Construction.Constructed.Mill1.Extra", true, EventCategory::Construction, 3, "Mill1"},
        {"Construction.Placing", true, EventCategory::Construction, 0, ""},
        {"Construction.Selected", true, EventCategory::Construction, 12, ""},
        {"CONSTRUCTION.hoexplored.Cave", true, EventCategory::Construction, 15, "Cave"},
        {"Level.PuzzleSolved.Anything", true, EventCategory::Level, 0, ""},
        {"Entity.DragStarted.Bob", true, EventCategory::Entity, 1, "Bob"},
        {"Human.MoveFinished", true, EventCategory::Human, 1, ""},
        {"Human.WishWasMet.Ann", true, EventCategory::Human, 0, "Ann"},
        {"Enemy.Killed", true, EventCategory::Enemy, 0, ""},
        {"Item.PickingUp.Apple", true, EventCategory::Item, 0, "Apple"},
        {"Goal.Completed.g3", true, EventCategory::Goal, 0, "g3"},
    };
    FakeNames names;
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        EventConditionName parsed;
        ASSERT_EQ(EventConditionName::Parse(String(c.name), parsed), c.valid);
        // The test takes ownership here: a condition from Create belongs to no list and no
        // listener list, so events are handed to it directly.
        std::unique_ptr<EventCondition> condition(EventCondition::Create(String(c.name), names));
        ASSERT_EQ(condition != nullptr, c.valid);
        // Category and code in the invalid rows are fillers and must not be compared; there is
        // also no condition to look at.
        if (!c.valid)
            continue;
        EXPECT_EQ(parsed.category, c.category);
        EXPECT_EQ(parsed.code, c.code);
        EXPECT_STREQ(parsed.objectName.c_str(), c.objectName);
        EXPECT_EQ(condition->GetCategory(), c.category);
        // The name is kept exactly as given, including its case and any ignored trailing part,
        // unlike the parsed pieces checked above.
        EXPECT_STREQ(condition->GetName().c_str(), c.name);
        EXPECT_FALSE(condition->IsFired());
        // It waits for its own event about its own object: another event,
        // or (with an object named) its event about another object, leaves
        // it waiting. Level events name no object.
        char* named = Object<char>(9);
        char* other = Object<char>(10);
        // Named afresh for each row, with an empty name where the row has none. Since this object
        // is otherwise the right one, the next step fails to match through the code alone.
        names.Name(named, c.objectName);
        names.Name(other, "someone else");
        Hand(*condition, c.code + 1, named);
        EXPECT_FALSE(condition->IsFired());
        // Without an object name, or for a level event, an event about another object would
        // rightly fire the condition, so the step would spoil the check that follows.
        if (c.objectName[0] != '\0' && c.category != EventCategory::Level)
        {
            Hand(*condition, c.code, other);
            EXPECT_FALSE(condition->IsFired());
        }
        Hand(*condition, c.code, named);
        EXPECT_TRUE(condition->IsFired());
    }
}

class EventConditions : public testing::Test
{
protected:
    // Some names differ in case from the ones used in the conditions, such as "bob" for
    // "Entity.Clicked.Bob", so that matching has to ignore case.
    EventConditions()
    {
        names.Name(Object<Building>(1), "Mill1");
        names.Name(Object<Building>(2), "Mill2");
        names.Name(Object<LevelEntity>(3), "bob");
        names.Name(Object<Goal>(4), "g3");
        names.Name(Object<Goal>(5), "g4");
        names.Name(Object<Enemy>(6), "Wolf");
        names.Name(Object<Collectable>(7), "apple");
        names.Name(Object<Stovik>(8), "Ann");
    }

    FakeNames names;
    GameEventListenerList listeners;
    // Declared last because it is built from the two members above. It is also destroyed first,
    // while the listener list its conditions are registered with still exists.
    EventConditionList conditions{listeners, names};
};

// Here the events travel through the listener list rather than being handed over, so registration
// and category routing are tested together with matching.
TEST_F(EventConditions, ConditionsFireOnTheirEventAndObjectOnly)
{
    struct Case
    {
        const char* condition;
        std::function<void(GameEventListenerList&)> fire;
        bool fired;
    };
    // A condition that names an object needs an object of that name, so a null one leaves it
    // waiting; without a name, null fires it too. "Level.PuzzleSolved.Cave" fires although a level
    // event has no object at all.
    const Case table[] = {
        {"Construction.Constructed.Mill1",
         [](auto& l) { l.FireConstructionEvent(3, Object<Building>(1)); }, true},
        {"Construction.Constructed.MILL1",
         [](auto& l) { l.FireConstructionEvent(3, Object<Building>(1)); }, true},
        {"Construction.Constructed.Mill1",
         [](auto& l) { l.FireConstructionEvent(3, Object<Building>(2)); }, false},
        {"Construction.Constructed.Mill1",
         [](auto& l) { l.FireConstructionEvent(2, Object<Building>(1)); }, false},
        {"Construction.Constructed.Mill1", [](auto& l) { l.FireConstructionEvent(3, nullptr); },
         false},
        {"Construction.Constructed",
         [](auto& l) { l.FireConstructionEvent(3, Object<Building>(2)); }, true},
        {"Construction.Constructed", [](auto& l) { l.FireConstructionEvent(3, nullptr); }, true},
        {"Construction.Selected",
         [](auto& l)
         {
             // Fires the codes from 0 to 15 except the awaited one, all about one building. A
             // single false match would leave the condition fired.
             for (int code = 0; code < 16; ++code)
                 if (code != ConstructionEvent::Selected)
                     l.FireConstructionEvent(code, Object<Building>(1));
         },
         false},
        {"Level.PuzzleSolved.Cave", [](auto& l) { l.FireLevelEvent(0); }, true},
        {"Level.PuzzleSolved", [](auto& l) { l.FireLevelEvent(1); }, false},
        {"Entity.Clicked.Bob", [](auto& l) { l.FireEntityEvent(0, Object<LevelEntity>(3)); }, true},
        {"Entity.Clicked.Bob", [](auto& l) { l.FireEntityEvent(1, Object<LevelEntity>(3)); },
         false},
        // The same code of another category is another event.
        {"Entity.Clicked", [](auto& l) { l.FireConstructionEvent(0, Object<Building>(1)); }, false},
        {"Human.WishWasMet.ann", [](auto& l) { l.FireHumanEvent(0, Object<Stovik>(8)); }, true},
        {"Human.MoveFinished", [](auto& l) { l.FireHumanEvent(0, Object<Stovik>(8)); }, false},
        {"Enemy.Killed.Wolf", [](auto& l) { l.FireEnemyEvent(0, Object<Enemy>(6)); }, true},
        {"Enemy.Killed.Bear", [](auto& l) { l.FireEnemyEvent(0, Object<Enemy>(6)); }, false},
        {"Item.PickingUp.Apple", [](auto& l) { l.FireItemEvent(0, Object<Collectable>(7)); }, true},
        {"Goal.Completed.g3", [](auto& l) { l.FireGoalEvent(0, Object<Goal>(4)); }, true},
        {"Goal.Completed.g3", [](auto& l) { l.FireGoalEvent(0, Object<Goal>(5)); }, false},
        {"Goal.Completed", [](auto& l) { l.FireGoalEvent(0, Object<Goal>(5)); }, true},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.condition);
        EventCondition* condition = conditions.CreateEventCondition(String(c.condition));
        ASSERT_NE(condition, nullptr);
        // Creating a condition through the list also registers it as a listener; without that the
        // fire step below could not reach it.
        EXPECT_TRUE(listeners.Contains(condition));
        c.fire(listeners);
        EXPECT_EQ(condition->IsFired(), c.fired);
        // Removal unregisters the condition as well, so each row begins with an empty listener
        // list. The pointer must not be used after this.
        conditions.RemoveEventCondition(condition);
        EXPECT_EQ(listeners.GetCount(), 0);
    }
}

// Two conditions that differ only in case are separate objects and one event fires both. The later
// events, one of the same category with another code and one of another category, do not set a
// fired condition back to waiting.
TEST_F(EventConditions, AFiredConditionStaysFiredAndTwinsFireTogether)
{
    EventCondition* first = conditions.CreateEventCondition(String("Enemy.Killed"));
    EventCondition* second = conditions.CreateEventCondition(String("enemy.killed"));
    listeners.FireEnemyEvent(0, Object<Enemy>(6));
    EXPECT_TRUE(first->IsFired());
    EXPECT_TRUE(second->IsFired());
    listeners.FireEnemyEvent(1, nullptr);
    listeners.FireLevelEvent(0);
    EXPECT_TRUE(first->IsFired());
}

TEST_F(EventConditions, IdsCountFromZeroAndFindOnlyListedConditions)
{
    // A refused name gives null and uses up no id: the next condition still gets 0.
    EXPECT_EQ(conditions.CreateEventCondition(String("Level")), nullptr);
    EventCondition* a = conditions.CreateEventCondition(String("Level.PuzzleSolved"));
    EventCondition* b = conditions.CreateEventCondition(String("Goal.Completed.g3"));
    EventCondition* c = conditions.CreateEventCondition(String("Item.PickingUp"));
    EXPECT_EQ(a->GetId(), 0);
    EXPECT_EQ(b->GetId(), 1);
    EXPECT_EQ(c->GetId(), 2);
    EXPECT_EQ(EventConditionList::GetEventConditionId(b), 1);
    // Works without a condition: null gives -1, and looking up -1 in turn finds nothing.
    EXPECT_EQ(EventConditionList::GetEventConditionId(nullptr), -1);
    EXPECT_EQ(conditions.FindEventConditionById(2), c);
    EXPECT_EQ(conditions.FindEventConditionById(-1), nullptr);
    EXPECT_EQ(conditions.FindEventConditionById(7), nullptr);

    conditions.RemoveEventCondition(nullptr);
    FakeNames otherNames;
    std::unique_ptr<EventCondition> unlisted(
        EventCondition::Create(String("Level.PuzzleSolved"), otherNames));
    // This condition has the same name as a listed one, yet the list does not contain it. Nothing
    // may be removed on the strength of the name, so the count stays 3.
    conditions.RemoveEventCondition(unlisted.get());
    EXPECT_EQ(conditions.GetCount(), 3);

    conditions.RemoveEventCondition(b);
    EXPECT_EQ(conditions.GetCount(), 2);
    EXPECT_EQ(listeners.GetCount(), 2);
    EXPECT_EQ(conditions.FindEventConditionById(1), nullptr);
    EXPECT_EQ(conditions.CreateEventCondition(String("Level.PuzzleSolved"))->GetId(), 4);
}

TEST_F(EventConditions, AListenerMayRemoveAConditionDuringABroadcast)
{
    std::vector<std::string> log;
    Recorder waiter("dialog", log);
    // Registered before the two conditions, so the broadcast calls it first, while both are still
    // ahead.
    listeners.Add(&waiter);
    EventCondition* pending = conditions.CreateEventCondition(String("Construction.Constructed"));
    EventCondition* later = conditions.CreateEventCondition(String("Construction.Constructed"));
    // The dialog manager ends a wait: the condition after it goes and is
    // destroyed before the broadcast reaches it.
    waiter.onCall = [&] { conditions.RemoveEventCondition(pending); };
    listeners.FireConstructionEvent(3, Object<Building>(1));
    EXPECT_EQ(conditions.GetCount(), 1);
    // The walk must continue behind the removed condition. The pointer pending is dead by now and
    // is deliberately not read.
    EXPECT_TRUE(later->IsFired());
}

TEST_F(EventConditions, ConditionsAreSavedAndRestoredWithFreshIdsAfterThem)
{
    conditions.CreateEventCondition(String("Level.PuzzleSolved"));
    EventCondition* fired = conditions.CreateEventCondition(String("Enemy.Killed.Wolf"));
    EventCondition* waiting = conditions.CreateEventCondition(String("Goal.Completed.g3"));
    // Drops the condition with id 0, so the remaining ids 1 and 2 differ from their positions 0
    // and 1. A dump that stored positions instead of ids would be noticed.
    conditions.RemoveEventCondition(conditions[0]);
    listeners.FireEnemyEvent(0, Object<Enemy>(6));
    ASSERT_TRUE(fired->IsFired());
    ASSERT_FALSE(waiting->IsFired());

    GameStateDump dump;
    conditions.WriteDump(dump);
    // Layout: a 4-byte count, then per condition a 2-byte name length, the name without a
    // terminator, one fired byte and a 4-byte id, low byte first. Both names are 17 characters
    // long.
    const std::vector<uint8_t> expected = {
        2,   0,   0,   0, // count
        17,  0,   'E', 'n', 'e', 'm', 'y', '.', 'K', 'i', 'l', 'l',
        'e', 'd', '.', 'W', 'o', 'l', 'f', 1,   1,   0,   0,   0, // fired, id 1
        17,  0,   'G', 'o', 'a', 'l', '.', 'C', 'o', 'm', 'p', 'l',
        'e', 't', 'e', 'd', '.', 'g', '3', 0,   2,   0,   0,   0, // waiting, id 2
    };
    EXPECT_EQ(std::vector<uint8_t>(dump.GetBytes().begin(), dump.GetBytes().end()), expected);

    // A new level restores them: the counter starts again at 0 and is raised
    // past every restored id.
    GameEventListenerList restoredListeners;
    EventConditionList restored(restoredListeners, names);
    // Writing leaves the position at the end, so reading would find nothing without going back to
    // the start.
    dump.Rewind();
    restored.ReadDump(dump);
    ASSERT_EQ(restored.GetCount(), 2);
    EXPECT_EQ(restoredListeners.GetCount(), 2);
    EXPECT_STREQ(restored[0]->GetName().c_str(), "Enemy.Killed.Wolf");
    EXPECT_TRUE(restored[0]->IsFired());
    EXPECT_EQ(restored[0]->GetId(), 1);
    EXPECT_FALSE(restored[1]->IsFired());
    EXPECT_EQ(restored.FindEventConditionById(2), restored[1]);
    // The highest restored id is 2, so the next one is 3. Starting at 0 again would soon hand out
    // ids that restored conditions already hold.
    EXPECT_EQ(restored.CreateEventCondition(String("Level.PuzzleSolved"))->GetId(), 3);

    // Shows that a restored condition is more than data: it is registered with the new listener
    // list and still recognises its object by name.
    restoredListeners.FireGoalEvent(0, Object<Goal>(4));
    EXPECT_TRUE(restored[1]->IsFired());
}

TEST_F(EventConditions, DamagedConditionBlocksFailTheRestore)
{
    // Builds a block that holds one entry whatever count it claims. That lets a row combine a
    // false count with an otherwise sound entry.
    auto block = [](int32_t count, const char* name, uint8_t fired, int32_t id)
    {
        GameStateDump dump;
        dump.WriteInt(count).WriteString(String(name)).WriteByte(fired).WriteInt(id);
        dump.Rewind();
        return dump;
    };
    struct Case
    {
        const char* name;
        GameStateDump dump;
    };
    GameStateDump truncated = block(1, "Enemy.Killed", 1, 5);
    GameStateDump cut;
    // The whole block takes 4 + 2 + 12 + 1 + 4 = 23 bytes. Leaving out the last two keeps half of
    // the id, so the failure comes at the very end of the entry.
    cut.WriteBytes(truncated.GetBytes().GetData(), truncated.GetSize() - 2);
    cut.Rewind();
    // Not const because reading moves the position of the dump. The row with INT32_MAX as id is
    // refused because the counter has to end up one past it, which does not fit in an int32_t.
    Case table[] = {
        {"unknown name", block(1, "Weather.Rain", 0, 0)},
        {"negative count", block(-1, "Enemy.Killed", 0, 0)},
        {"huge count", block(INT32_MAX, "Enemy.Killed", 0, 0)},
        {"more entries than stored", block(2, "Enemy.Killed", 0, 0)},
        {"negative id", block(1, "Enemy.Killed", 0, -3)},
        {"id the counter cannot pass", block(1, "Enemy.Killed", 0, INT32_MAX)},
        {"entry cut short", cut},
    };
    for (Case& c : table)
    {
        SCOPED_TRACE(c.name);
        GameEventListenerList restoredListeners;
        EventConditionList restored(restoredListeners, names);
        EXPECT_THROW(restored.ReadDump(c.dump), Exception);
        EXPECT_LE(restored.GetCount(), 2);
        // A failed restore may leave conditions that were read before the damage, but list and
        // listeners must agree about them. One without the other would mean an unheard condition
        // or a listener nobody owns.
        EXPECT_EQ(restoredListeners.GetCount(), restored.GetCount());
    }

    // A fired byte other than 0 or 1 reads as fired.
    GameEventListenerList restoredListeners;
    EventConditionList restored(restoredListeners, names);
    GameStateDump odd = block(1, "Enemy.Killed", 7, 4);
    restored.ReadDump(odd);
    EXPECT_TRUE(restored[0]->IsFired());
}

} // namespace
