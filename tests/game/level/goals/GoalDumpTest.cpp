// The goal list in the save: every kind comes back as it was saved, and a
// damaged list is refused as a whole.
#include "GoalsTestSupport.h"

#include "framework/core/Exception.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/goals/LevelGoals.h"
#include "tests/support/SaveBytes.h"

namespace
{

// One goal of every kind, with attributes that differ from the defaults.
const std::vector<std::pair<std::string, Attributes>> kEveryKind = {
    {"OwnBuilding",
     {{"id", "own"}, {"kind", "Hut"}, {"how", "buy"}, {"count", "2"}, {"services", "Well,Hut"}}},
    {"Income", {{"id", "income"}, {"count", "Gold:10,Food:5"}, {"title", "T.Income"}}},
    {"CollectResources", {{"id", "collect"}, {"count", "Wood:7"}, {"shortTitle", "Short"}}},
    {"Population", {{"id", "people"}, {"count", "4"}, {"invisible", "true"}}},
    {"PutOutFire", {{"id", "fire"}, {"kind", "House"}, {"buildingId", "home"}}},
    {"RepairBuilding", {{"id", "repair"}, {"upgrades", "1"}, {"incomeBonus", "20"}}},
    {"UpgradeBuilding",
     {{"id", "upgrade"}, {"happinessLevel", "Happy"}, {"noRemainsText", "true"}}},
    {"SolvePuzzle", {{"id", "puzzle"}, {"count", "2"}, {"triggerStyle", "true"}}},
    {"RemoveGarbage", {{"id", "garbage"}, {"count", "3"}, {"garbageId", "heap"}}},
    {"MeetWishes", {{"id", "wishes"}, {"wish", "Dino"}, {"count", "2"}}},
    {"KillEnemies", {{"id", "enemies"}, {"enemyClass", "Wizard"}, {"enemyType", "Zombie"}}},
    {"GetWorkers", {{"id", "workers"}, {"workerType", "Cleaner"}, {"count", "2"}}},
    {"ExhaustSources", {{"id", "sources"}, {"sourcesId", "tree"}, {"count", "2"}}},
    {"PickupItems", {{"id", "items"}, {"itemsId", "chest"}, {"count", "2"}}},
    {"GroupOfGoals",
     {{"id", "group"}, {"goals", "own income people"}, {"hideWhenCompleted", "true"}}},
    {"KickAway", {{"id", "kick"}, {"kind", "Hut"}, {"count", "1"}, {"dontAutoStart", "true"}}},
};

} // namespace

// Shared setup for the save tests. FillLevel brings the fixture's level into a mixed state, and
// Save turns the goal list of a level into plain bytes, so a saved list can be compared, cut or
// altered without going through a file.
struct GoalDumpFixture : GoalsFixture
{
    // A level with every kind, some of them met, counted or locked.
    void FillLevel()
    {
        // The goals go in before the events are fired, because a goal counts only what happens
        // while it is listening. The order of kEveryKind becomes the order of the list, which the
        // round-trip test relies on when it compares by index.
        for (const auto& [name, attributes] : kEveryKind)
            Add(name, attributes);
        // The ids tie the buildings to filters in kEveryKind: "tree" is the sourcesId of the
        // sources goal and "heap" the garbageId of the garbage goal. One event each leaves those
        // goals partly done, at 1 of 2 and 1 of 3, so the save has counts that are neither zero
        // nor complete.
        Building* hut = Place(BuildingType::Hut, 2, 2, {{"id", "tree"}});
        Building* heap = Place(BuildingType::GarbageBase, 6, 2, {{"id", "heap"}});
        GameEventListenerList& events = level.GetEventListeners();
        events.FireConstructionEvent(ConstructionEvent::Exhausted, hut);
        events.FireConstructionEvent(ConstructionEvent::Destroyed, heap);
        events.FireConstructionEvent(ConstructionEvent::KickedAway, hut);
        events.FireLevelEvent(LevelEvent::PuzzleSolved);
        events.FireLevelEvent(LevelEvent::PuzzleSolved);
        events.FireItemEvent(ItemEvent::PickingUp, nullptr);
        SetVillagers(level, {6, 6, 1, 2});
        // Resource 2 is Wood, so 9 in stock covers the Wood:7 of the collect goal. The frames come
        // last so that the goals' statuses take in the events, villagers and stock before anything
        // is saved.
        level.GetEconomy().SetResourceAmount(2, 9);
        Frame();
        Frame();
    }

    std::vector<uint8_t> Save(const LevelScreen& from)
    {
        GameStateDump dump;
        from.GetGoals().WriteSave(dump);
        return DumpBytes(dump);
    }
};

TEST_F(GoalDumpFixture, EveryKindComesBackAsItWasSaved)
{
    FillLevel();
    const std::vector<uint8_t> saved = Save(level);

    LevelScreen restored(services.Links());
    const int listenersBefore = restored.GetEventListeners().GetCount();
    GameStateDump dump;
    // The bytes are written into an empty dump and the dump is rewound, so that ReadSave starts at
    // the first byte. Nothing may remain afterwards: a kind that reads less than it wrote would
    // shift every goal behind it.
    dump.WriteBytes(saved.data(), static_cast<int>(saved.size()));
    dump.Rewind();
    restored.GetGoals().ReadSave(dump);
    EXPECT_EQ(dump.GetRemaining(), 0);
    ASSERT_EQ(restored.GetGoals().GetAll().size(), kEveryKind.size());
    // Saving again shows a value that was written but not restored, since the second save would
    // differ. It cannot show state that the save leaves out, which is why the getters are compared
    // below as well.
    EXPECT_EQ(Save(restored), saved) << "saved again, the same bytes";

    for (size_t i = 0; i < kEveryKind.size(); ++i)
    {
        const Goal& before = *level.GetGoals().GetAll()[i];
        const Goal& after = *restored.GetGoals().GetAll()[i];
        EXPECT_EQ(after.GetKind(), before.GetKind()) << i;
        EXPECT_EQ(after.GetId(), before.GetId()) << i;
        EXPECT_EQ(after.GetStatus(), before.GetStatus()) << i;
        EXPECT_EQ(after.IsStarted(), before.IsStarted()) << i;
        EXPECT_EQ(after.IsLocked(), before.IsLocked()) << i;
    }
    // Spot checks of the kinds' own blocks.
    EXPECT_EQ(
        static_cast<const SolvePuzzleGoal&>(*restored.GetGoals().FindById("puzzle")).GetSolved(),
        2);
    EXPECT_TRUE(restored.GetGoals().FindById("puzzle")->IsLocked()) << "trigger style, met";
    EXPECT_EQ(
        static_cast<const GetWorkersGoal&>(*restored.GetGoals().FindById("workers")).GetCurrent(),
        2);
    EXPECT_EQ(static_cast<const GoalGroup&>(*restored.GetGoals().FindById("group"))
                  .GetMemberIds()
                  .GetCount(),
              3);
    EXPECT_EQ(static_cast<const BuildingGoal&>(*restored.GetGoals().FindById("own"))
                  .GetServices()
                  .GetCount(),
              2);
    EXPECT_EQ(restored.GetGoals().FindById("income")->GetTitle(),
              level.GetGoals().FindById("income")->GetTitle());

    // Listeners: every event kind but the locked puzzle's, and the started
    // wish and enemy goals.
    int listening = 0;
    // Goals whose kind is no GameEventListener give null in the cast and are skipped. Only the
    // numbers can be compared, as the restored goals are other objects than the saved ones. The
    // count taken before the read removes listeners that a new level has on its own.
    for (const auto& goal : level.GetGoals().GetAll())
        if (auto* listener = dynamic_cast<GameEventListener*>(goal.get()))
            listening += level.GetEventListeners().Contains(listener) ? 1 : 0;
    EXPECT_EQ(restored.GetEventListeners().GetCount() - listenersBefore, listening);

    // One of the three heaps was removed before the save: two more finish
    // the garbage goal, one does not.
    const Goal& garbage = *restored.GetGoals().FindById("garbage");
    // The goal wants 3 and was saved at 1. The first heap brings it to 2, still unmet, and the
    // second to 3. This passes only if both the count and the listening survived the load.
    for (int heap = 0; heap < 2; ++heap)
    {
        std::unique_ptr<Building> building = CreateBuilding(BuildingType::GarbageBase);
        building->ReadXml(Element("Building", {{"id", "heap"}}));
        Building* placed = PlaceOnLevel(restored, std::move(building), 2 + 4 * heap, 8);
        restored.GetEventListeners().FireConstructionEvent(ConstructionEvent::Destroyed, placed);
        restored.GetGoals().Update();
        EXPECT_EQ(garbage.IsMetNow(), heap == 1) << heap;
    }
}

TEST_F(GoalDumpFixture, ACutShortListFailsWholeAndLeavesNoGoalBehind)
{
    FillLevel();
    const std::vector<uint8_t> saved = Save(level);
    // Every proper prefix is tried, from no bytes at all, where even the count is missing, to one
    // byte short. The full length is left out because it reads without an error. Each cut gets a
    // new level, so one failure cannot hide behind another.
    for (size_t length = 0; length < saved.size(); ++length)
    {
        LevelScreen restored(services.Links());
        const int listenersBefore = restored.GetEventListeners().GetCount();
        GameStateDump dump;
        dump.WriteBytes(saved.data(), static_cast<int>(length));
        dump.Rewind();
        EXPECT_THROW(restored.GetGoals().ReadSave(dump), Exception) << "cut at " << length;
        EXPECT_TRUE(restored.GetGoals().GetAll().empty()) << "cut at " << length;
        // Goals read before the cut may already have registered themselves. They must be gone from
        // the listener list too, or it would keep pointers to goals that were dropped.
        EXPECT_EQ(restored.GetEventListeners().GetCount(), listenersBefore) << "cut at " << length;
    }
}

TEST_F(GoalDumpFixture, DamagedCountsKindsAndStatusesAreRefused)
{
    // The list of one Population goal, then the field the case damages.
    Add("Population", {{"id", "p"}});
    const std::vector<uint8_t> good = Save(level);
    // Writes four bytes, lowest first: 99 becomes 63 00 00 00 in hex and -1 becomes four times FF.
    // The cast to unsigned makes the shifts work on the plain bit pattern. The caller must leave
    // room for all four bytes, as the index is not checked.
    auto put32 = [](std::vector<uint8_t>& bytes, size_t at, int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
    };
    // Offsets: count 0, kind 4, then the base block: two empty wide texts
    // (2 + 2), invisible (1), id "p" (2 + 1), three flags (3), status.
    const size_t statusAt = 4 + 4 + 2 + 2 + 1 + 3 + 1 + 1 + 1;
    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
    };
    // A negative count must not pass for an empty list, and the huge one promises far more goals
    // than the bytes hold. Kinds run from 0 to 15, so 16 is the first number past the end.
    const Case cases[] = {
        {"negative count", 0, -1},   {"huge count", 0, 0x7fffffff},
        {"kind 99", 4, 99},          {"kind -1", 4, -1},
        {"kind 16", 4, 16},          {"status 4", statusAt, 4},
        {"status -1", statusAt, -1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        put32(bytes, c.at, c.value);
        LevelScreen restored(services.Links());
        GameStateDump dump;
        dump.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        dump.Rewind();
        EXPECT_THROW(restored.GetGoals().ReadSave(dump), Exception) << c.what;
        EXPECT_TRUE(restored.GetGoals().GetAll().empty()) << c.what;
    }
    // The unchanged list reads.
    LevelScreen restored(services.Links());
    // This is the control for the cases above: the same bytes, fed in the same way, load when
    // nothing is changed, so the exceptions come from the altered field.
    GameStateDump dump;
    dump.WriteBytes(good.data(), static_cast<int>(good.size()));
    dump.Rewind();
    restored.GetGoals().ReadSave(dump);
    ASSERT_EQ(restored.GetGoals().GetAll().size(), 1u);
    EXPECT_EQ(restored.GetGoals().GetAll()[0]->GetId(), String("p"));
}
