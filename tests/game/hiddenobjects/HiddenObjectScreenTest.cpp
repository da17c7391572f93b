// Visits of a generated scene: finds, combos and praise, the quick-find
// bonus, listing timeouts, packs and victory, the statistics, leaving, and
// save and restore.
#include "HiddenObjectTestSupport.h"

#include "framework/core/Exception.h"
#include "game/hiddenobjects/HintButton.h"
#include "game/hiddenobjects/LevelHiddenObjects.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelView.h"
#include "game/ui/LevelFlow.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

// Makes numbered tasks that all belong to one pack: Tasks(4, 1, "P") gives P0 to P3 in pack 1. The
// names depend only on prefix and index, so two packs in one scene need different prefixes.
std::vector<std::pair<std::string, int>> Tasks(int count, int pack = 0, const char* prefix = "T")
{
    std::vector<std::pair<std::string, int>> tasks;
    for (int i = 0; i < count; ++i)
        tasks.push_back({prefix + std::to_string(i), pack});
    return tasks;
}

// Drops the pack numbers, since the catalogue takes names alone. Deriving the names from the task
// list keeps catalogue and scene in step.
std::vector<std::string> Names(const std::vector<std::pair<std::string, int>>& tasks)
{
    std::vector<std::string> names;
    for (const auto& task : tasks)
        names.push_back(task.first);
    return names;
}

// The fixture registers pictures under these paths and the tests look for drawn quads by the same
// paths, so both sides share one constant.
const std::string kMissMark = "Images/HiddenObjects/MouseDownEmpty";
const std::string kExcellent = "Local/Images/Interface/NewItemDialog/Caption";
const std::string kWow = "Local/Images/Interface/NewItemDialog/Wow";

// The scene has 13 objects: eight tasks, four more in pack 1 and the coin. Several tests count on
// these numbers, down to the damaged-save test, which expects all 13 after a refused load. The
// parameter lets a test change the bonus time or reward.
struct VisitFixture : HiddenObjectRig
{
    // Eight tasks in pack 0, four in pack 1, a gold coin bonus in pack 0.
    explicit VisitFixture(const std::string& param = "<Param name=\"Test\" bonusTime=\"30\" "
                                                     "bonusReward=\"Wood:50\"/>")
    {
        auto tasks = Tasks(8);
        // The P prefix lets the victory and save tests tell from a name alone which pack an object
        // came from.
        for (auto& task : Tasks(4, 1, "P"))
            tasks.push_back(task);
        std::vector<std::string> names = Names(tasks);
        names.push_back("Gold.Coin1");
        Catalogue(names);
        xml =
            SceneXml(param, tasks, "<Object name=\"Gold.Coin1\" pos=\"600 500\" type=\"bonus\"/>");
        Picture(kMissMark, 20, 20);
        Picture(kExcellent, 120, 40);
        Picture(kWow, 120, 40);
    }
    std::string xml;
};

// Keeps only the find and praise sounds, in the order they were played, so other sounds in the log
// cannot upset a comparison. The 13 characters cut off are the length of "sound Sounds/", which
// turns "sound Sounds/Excellent" into "Excellent".
std::vector<std::string> Sounds(const FakeGameServices& services)
{
    std::vector<std::string> out;
    for (const std::string& entry : services.Only("sound Sounds/"))
        if (entry.find("clickHiddenObject") != std::string::npos ||
            entry.find("Excellent") != std::string::npos ||
            entry.find("Wooooow") != std::string::npos)
            out.push_back(entry.substr(13));
    return out;
}

TEST(HiddenObjectVisit, AVisitStartsWithThreeListingsAndTheLevelBlocked)
{
    VisitFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    EXPECT_TRUE(f.level->AreUpdatesBlocked());
    EXPECT_EQ(f.level->GetView().GetActiveHiddenObjectScreen(), &screen);
    // Pack 0 only: eight tasks and the coin.
    EXPECT_EQ(ObjectsOnScreen(screen, HiddenObjectTask).size(), 8u);
    EXPECT_EQ(ObjectsOnScreen(screen).size(), 9u);
    // A set of pointers, so a size of three proves that no two slots list the same object.
    std::set<const HiddenObjectSceneObject*> listed;
    for (const HiddenObjectPanelSlot& slot : screen.GetPanel())
    {
        EXPECT_EQ(slot.state, PanelSlotSlidingIn);
        listed.insert(slot.object);
    }
    EXPECT_EQ(listed.size(), 3u);
    ASSERT_NE(FindShown<HintButton>(&screen), nullptr);
    EXPECT_TRUE(FindShown<HintButton>(&screen)->IsDisabled());
    ASSERT_EQ(f.level->GetHiddenObjects().GetSessions().GetCount(), 1);
    // The session record exists from the start of the visit, with UNKNOWN as its reason until a
    // victory or a quit replaces it.
    EXPECT_TRUE(f.level->GetHiddenObjects().GetSessions()[0].exitReason == u"UNKNOWN");
}

TEST(HiddenObjectVisit, CombosPlayTheirSoundsAndPraiseTheThirdAndFifthFind)
{
    VisitFixture f;
    f.Open(f.xml);
    for (int i = 0; i < 6; ++i)
    {
        HiddenObjectSceneObject* object = f.NextShown();
        ASSERT_NE(object, nullptr) << i;
        f.Click(object);
        // The index starts at 0, so 2 and 4 are the third and fifth finds. Each check also demands
        // that the other praise is not on screen, so the first must be gone by the time the second
        // shows.
        if (i == 2 || i == 4)
        {
            // The praise grows in over the scene: "Excellent" at the third
            // find, "Wow" at the fifth.
            f.Frames(0.1f);
            EXPECT_EQ(f.Drawn(kExcellent).size(), i == 2 ? 1u : 0u) << i;
            EXPECT_EQ(f.Drawn(kWow).size(), i == 4 ? 1u : 0u) << i;
        }
    }
    // Each praise sound follows the click sound of its own find. The fifth find completes the
    // combo, so the sixth sounds as a first one again.
    const std::vector<std::string> expected = {"clickHiddenObject_1",
                                               "clickHiddenObject_2",
                                               "clickHiddenObject_3",
                                               "Excellent",
                                               "clickHiddenObject_4",
                                               "clickHiddenObject_5",
                                               "Wooooow",
                                               "clickHiddenObject_1"};
    EXPECT_EQ(Sounds(f.services), expected);
    // A gap of more than ten seconds starts again at the first sound.
    f.Frames(10.5f);
    // Clears the log so that the comparison sees the one find after the gap and not the eight
    // sounds before it.
    f.services.log.clear();
    HiddenObjectSceneObject* object = f.NextShown();
    ASSERT_NE(object, nullptr);
    f.Click(object);
    EXPECT_EQ(Sounds(f.services), std::vector<std::string>{"clickHiddenObject_1"});
}

TEST(HiddenObjectVisit, UnlistedTasksAndEmptySpotsAreMissesAndTheGoldBonusIsNoFind)
{
    VisitFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    // Gives the listings time to come in before the panel is compared with the tasks on screen.
    f.Frames(2.0f);
    // With eight tasks and three slots, five tasks are unlisted. The loop keeps the last of them;
    // any would do.
    const HiddenObjectSceneObject* unlisted = nullptr;
    for (const HiddenObjectSceneObject* task : ObjectsOnScreen(screen, HiddenObjectTask))
    {
        bool listed = false;
        for (const HiddenObjectPanelSlot& slot : screen.GetPanel())
            listed = listed || slot.object == task;
        if (!listed)
            unlisted = task;
    }
    ASSERT_NE(unlisted, nullptr);
    f.services.log.clear();
    f.Click(unlisted);
    f.ClickAt(900, 650);
    f.Frames(0.05f); // the marks grow from nothing
    const std::vector<RecordingDevice::Quad> marks = f.Drawn(kMissMark);
    ASSERT_EQ(marks.size(), 2u);
    // The first mark must be centred across the clicked task and the second must lie on the
    // clicked point. The order of the quads follows the order of the clicks.
    const Rect& at = unlisted->GetRect();
    EXPECT_NEAR((marks[0].Left() + marks[0].Right()) / 2.0f, at.x + at.w / 2.0f, 1.0f);
    EXPECT_NEAR((marks[1].Left() + marks[1].Right()) / 2.0f, 900.0f, 1.0f);
    EXPECT_NEAR((marks[1].Top() + marks[1].Bottom()) / 2.0f, 650.0f, 1.0f);
    EXPECT_EQ(f.services.Only("invalidAction").size(), 2u);
    EXPECT_FALSE(unlisted->found);

    const HiddenObjectSceneObject* coin = ObjectsOnScreen(screen, HiddenObjectBonus).at(0);
    f.Click(coin);
    EXPECT_EQ(f.services.Only("HOClickMoney").size(), 1u);
    // The coin adds no entry to the session's finds, although its click was accepted with its own
    // sound.
    EXPECT_EQ(f.level->GetHiddenObjects().GetSessions()[0].objects.GetCount(), 0);
    // The coin skips its pulse, flies to the gold counter and pays there.
    const int gold = f.level->GetEconomy().GetResourceAmount(ItemType::Gold);
    f.Frames(1.5f);
    EXPECT_EQ(f.level->GetEconomy().GetResourceAmount(ItemType::Gold), gold + 10);
    EXPECT_TRUE(ObjectsOnScreen(screen, HiddenObjectBonus).empty());
    // Nor is it a step of a combo: the next find sounds as a first one.
    HiddenObjectSceneObject* listed = f.NextShown();
    ASSERT_NE(listed, nullptr);
    f.services.log.clear();
    f.Click(listed);
    EXPECT_EQ(f.services.Only("clickHiddenObject"),
              std::vector<std::string>{"sound Sounds/clickHiddenObject_1"});
}

TEST(HiddenObjectVisit, TheQuickFindBonusComesForThreeFindsWithinBonusTime)
{
    struct Case
    {
        const char* param;
        bool bonus;
    };
    // The cases differ only in bonusTime. The half-second waits between finds already exceed 0.01
    // seconds, so the second case cannot earn the bonus, while 30 seconds leaves ample room in the
    // first.
    const Case cases[] = {
        {"<Param name=\"Test\" bonusTime=\"30\" bonusReward=\"Wood:50\"/>", true},
        {"<Param name=\"Test\" bonusTime=\"0.01\" bonusReward=\"Wood:50\"/>", false},
    };
    for (const Case& c : cases)
    {
        VisitFixture f(c.param);
        HiddenObjectScreen& screen = f.Open(f.xml);
        for (int i = 0; i < 3; ++i)
        {
            HiddenObjectSceneObject* object = f.NextShown();
            ASSERT_NE(object, nullptr);
            f.Click(object);
            f.Frames(0.5f);
        }
        f.Frames(3.0f); // every flight ends and the three slots leave
        // The reward is checked in two places, the amounts saved with the scene and the level's
        // economy, because a bonus has to reach both. The gold is 15 in either case, 5 for each
        // find, so a missed bonus must not cost the normal pay.
        const SavedScene saved = SavedSceneOf(screen);
        EXPECT_EQ(saved.rewards.GetAmount(ItemType::Wood), c.bonus ? 50 : 0) << c.param;
        EXPECT_EQ(f.level->GetEconomy().GetResourceAmount(ItemType::Wood), c.bonus ? 50 : 0)
            << c.param;
        // The three finds paid their gold.
        EXPECT_EQ(saved.rewards.GetAmount(ItemType::Gold), 15) << c.param;
    }
}

TEST(HiddenObjectVisit, ListingsTimeOutAndShakeOnlyWithMoreThanThreeTasksLeft)
{
    // Three tasks just fill the panel, so no other object could replace a listing and its time
    // must stay whole. Six leave three spare, so listings may run out.
    for (int tasks : {6, 3})
    {
        HiddenObjectRig f;
        f.Catalogue(Names(Tasks(tasks)));
        HiddenObjectScreen& screen = f.Open(HiddenObjectRig::SceneXml("", Tasks(tasks)));
        f.Frames(2.0f);
        // Remembers which object each slot showed first, to compare slot by slot after the 40
        // seconds.
        std::vector<const HiddenObjectSceneObject*> first;
        for (const HiddenObjectPanelSlot& slot : screen.GetPanel())
            first.push_back(slot.object);
        bool shook = false;
        bool expired = false;
        // The panel is sampled every 0.05 seconds because shaking and expiring are passing states
        // that a single look at the end could miss.
        for (float t = 0.0f; t < 40.0f; t += 0.05f)
        {
            f.Frames(0.05f);
            for (const HiddenObjectPanelSlot& slot : screen.GetPanel())
            {
                shook = shook || slot.shakeOffset.x != 0.0f || slot.shakeOffset.y != 0.0f;
                expired = expired || slot.state == PanelSlotExpiring ||
                          slot.state == PanelSlotLeavingExpired;
                if (tasks <= 3)
                {
                    EXPECT_EQ(slot.timeLeft, slot.timeTotal);
                }
                else
                {
                    EXPECT_LE(slot.timeLeft, slot.timeTotal);
                }
            }
        }
        EXPECT_EQ(shook, tasks > 3) << tasks;
        EXPECT_EQ(expired, tasks > 3) << tasks;
        if (tasks > 3)
        {
            // A timed-out listing came back with another object.
            bool changed = false;
            for (int i = 0; i < HiddenObjectScreen::kPanelSlots; ++i)
                changed = changed || screen.GetPanel()[static_cast<size_t>(i)].object !=
                                         first[static_cast<size_t>(i)];
            EXPECT_TRUE(changed);
        }
    }
}

TEST(HiddenObjectVisit, AnExpiringListingAndAFindNeverLeaveATaskUnlisted)
{
    // Four tasks: a listing times out while another find drops the tasks to
    // three, so that when the expired slot is refilled no unlisted task is
    // left. It must list its task again, and the visit must stay winnable.
    HiddenObjectRig f;
    f.Catalogue(Names(Tasks(4)));
    HiddenObjectScreen& screen = f.Open(HiddenObjectRig::SceneXml("", Tasks(4)));
    // Becomes the index of a slot with less than 2.5 seconds left and so ends the outer loop. It
    // stays at -1 if no listing comes that close within 40 seconds, which the assertion below
    // reports.
    int expiring = -1;
    for (float t = 0.0f; t < 40.0f && expiring < 0; t += 0.05f)
    {
        f.Frames(0.05f);
        for (int i = 0; i < HiddenObjectScreen::kPanelSlots; ++i)
        {
            const HiddenObjectPanelSlot& slot = screen.GetPanel()[static_cast<size_t>(i)];
            // It times out after the find's flight and before the found
            // object leaves its slot.
            if (slot.state == PanelSlotShown && slot.timeLeft < 2.5f)
                expiring = i;
        }
    }
    ASSERT_GE(expiring, 0);
    // Holds the object and not the slot number, because the slot is about to be refilled and the
    // task may return in another one.
    const HiddenObjectSceneObject* timedOut =
        screen.GetPanel()[static_cast<size_t>(expiring)].object;
    // Finds exactly one other task. The break matters: a second find would leave two tasks and no
    // longer be the case under test.
    for (const HiddenObjectPanelSlot& slot : screen.GetPanel())
        if (slot.object != timedOut && slot.state == PanelSlotShown)
        {
            f.Click(slot.object);
            break;
        }
    // Long enough for the find to finish its flight, the listing to time out and both slots to
    // settle.
    f.Frames(6.0f);
    EXPECT_EQ(ObjectsOnScreen(screen, HiddenObjectTask).size(), 3u);
    bool listed = false;
    // The state is checked as well as the pointer, so a slot that still names the task but is
    // empty does not count as listing it.
    for (const HiddenObjectPanelSlot& slot : screen.GetPanel())
        listed = listed || (slot.object == timedOut && slot.state != PanelSlotEmpty);
    EXPECT_TRUE(listed);
    // Three further finds show that each remaining task, the timed-out one included, got a listing
    // that could be clicked.
    EXPECT_EQ(f.FindAll(), 3);
    EXPECT_TRUE(IsVisitWon(screen));
}

TEST(HiddenObjectVisit, VictoryAdvancesThePackSetsThePriceAndTheNextClickLeaves)
{
    VisitFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    EXPECT_EQ(f.FindAll(), 8);
    ASSERT_TRUE(IsVisitWon(screen));
    // The pack moves on at the victory itself, before the player leaves. A save made while the won
    // scene is still open therefore already names pack 1.
    EXPECT_EQ(SavedSceneOf(screen).pack, 1);
    EXPECT_EQ(screen.GetProgress().nextPrice.GetAmount(ItemType::Gold), 20);
    EXPECT_FALSE(screen.GetProgress().fullyExplored);
    const HiddenObjectStatsSession& record = f.level->GetHiddenObjects().GetSessions()[0];
    EXPECT_TRUE(record.exitReason == u"VICTORY");
    EXPECT_EQ(record.objects.GetCount(), 8);
    // Quitting after the victory keeps it.
    screen.RecordQuitStats();
    EXPECT_TRUE(record.exitReason == u"VICTORY");

    // A click anywhere now leaves: it is no miss.
    f.services.log.clear();
    // The spot is an arbitrary one, since a won visit no longer asks what was hit. The missing
    // invalidAction sound shows that the click was not judged as a miss.
    f.ClickAt(500, 300);
    EXPECT_TRUE(f.services.Only("invalidAction").empty());
    // Time for the screen to leave. Afterwards it must be out of the widget tree, forgotten by the
    // view, and the level must run again.
    f.Frames(1.5f);
    EXPECT_EQ(screen.GetParent(), nullptr);
    EXPECT_EQ(f.level->GetView().GetActiveHiddenObjectScreen(), nullptr);
    EXPECT_FALSE(f.level->AreUpdatesBlocked());
    EXPECT_EQ(f.level->GetFlow().GetScreenFade()->GetId(), LevelFlow::TransitionZoomOut);

    // The next visit plays pack 1: its four tasks; winning it explores the
    // scene to its end.
    f.Visit();
    EXPECT_EQ(ObjectsOnScreen(screen, HiddenObjectTask).size(), 4u);
    // The first letter tells the pack: a T here would be a task of pack 0 that had come back.
    for (const HiddenObjectSceneObject* task : ObjectsOnScreen(screen, HiddenObjectTask))
        EXPECT_EQ(task->GetName().c_str()[0], 'P') << task->GetName().c_str();
    EXPECT_EQ(f.FindAll(), 4);
    // Winning the last pack sets this flag, which stayed false after pack 0. The price still
    // rises, from 20 to 30 gold.
    EXPECT_TRUE(screen.GetProgress().fullyExplored);
    EXPECT_EQ(screen.GetProgress().nextPrice.GetAmount(ItemType::Gold), 30);
    EXPECT_EQ(f.level->GetHiddenObjects().GetSessions().GetCount(), 2);
}

TEST(HiddenObjectVisit, QuittingAVisitRecordsItAndTheStatisticsWriteOneElementPerVisit)
{
    VisitFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    // The hint button starts out disabled, so the visit has to run until it has recharged.
    // Otherwise the click below would do nothing and usedHints would stay 0.
    f.Frames(6.0f);
    HiddenObjectSceneObject* object = f.NextShown();
    ASSERT_NE(object, nullptr);
    screen.OnButtonClicked(HiddenObjectScreen::kHintButtonId);
    f.Click(object);
    screen.RecordQuitStats();
    const HiddenObjectStatsSession& record = f.level->GetHiddenObjects().GetSessions()[0];
    EXPECT_TRUE(record.exitReason == u"QUITGAME");
    // The rig adds up the seconds it has run during the visit, and the recorded play time must
    // agree with that sum.
    EXPECT_NEAR(record.playTime, f.visitSeconds, 1e-4f);
    EXPECT_EQ(record.usedHints, 1);

    // The statistics are written into a temporary folder, so the test touches no real player files
    // and reads back only its own output.
    TempFolder user;
    PlayStatistics statistics(true, String(user.Root().c_str()));
    statistics.StartStatsSession(0.0f);
    LevelStats stats;
    stats.levelName = "Test";
    stats.hiddenObjectSessions = f.level->GetHiddenObjects().GetSessions();
    statistics.WriteLevelStats(u"QUITGAME", stats);
    // The session is ended before the file is read, so that the check sees the finished output.
    statistics.EndStatsSession();
    const std::string xml = user.Read("stats.xml");
    EXPECT_EQ(std::count(xml.begin(), xml.end(), '<') > 0, true);
    size_t elements = 0;
    // Each search starts one character after the last match, so it moves on and counts each
    // opening tag once. One visit must give one element.
    for (size_t at = xml.find("<hiddenObjects"); at != std::string::npos;
         at = xml.find("<hiddenObjects", at + 1))
        ++elements;
    EXPECT_EQ(elements, 1u);
    EXPECT_NE(xml.find("usedHints=\"1\""), std::string::npos);
    // The search text spans two attributes, so it also fixes their order: playTime must come
    // straight after exitReason.
    EXPECT_NE(xml.find("exitReason=\"QUITGAME\" playTime"), std::string::npos);
}

TEST(HiddenObjectSave, SavingDuringPackOneRestoresItsObjectsAndOnlyTheUnfoundOthers)
{
    VisitFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    // Pack 0 is won and left with a click first, because only a later visit plays pack 1. The coin
    // is no task, so FindAll leaves it behind.
    f.FindAll();
    f.ClickAt(500, 300);
    f.Frames(1.5f);
    f.Visit(); // pack 1; the coin of pack 0 is still unfound
    HiddenObjectSceneObject* object = f.NextShown();
    ASSERT_NE(object, nullptr);
    f.Click(object);
    f.Frames(4.0f);
    // Confirms that the find has left the scene before saving, three of the four tasks remaining.
    // Without this the restored P0 to P3 would not show that a found task returns.
    ASSERT_EQ(ObjectsOnScreen(screen, HiddenObjectTask).size(), 3u);
    GameStateDump dump;
    screen.SaveToDump(dump);
    screen.Close();
    f.Frames(0.1f);

    // A fresh screen built from the same scene text, so whatever differs from a new scene must
    // come from the dump.
    HiddenObjectScreen restored(f.services, *f.level, f.Scene(f.xml));
    // Writing left the position at the end of the dump, so it has to go back to the start before
    // reading.
    dump.Rewind();
    restored.LoadFromDump(dump);
    EXPECT_EQ(SavedSceneOf(restored).pack, 1);
    // The restored scene's next visit shows what is kept.
    f.services.widgets.AddChild(&restored);
    // A multiset keeps duplicates, so an object restored twice would fail the comparison where a
    // plain set would hide it.
    std::multiset<std::string> names;
    for (const HiddenObjectSceneObject* kept : ObjectsOnScreen(restored))
        names.insert(kept->GetName().c_str());
    // Every object of pack 1 (the found one too: the pack starts again
    // complete) and the coin; none of pack 0's found tasks.
    const std::multiset<std::string> expected = {"P0", "P1", "P2", "P3", "Gold.Coin1"};
    EXPECT_EQ(names, expected);
}

TEST(HiddenObjectSave, ADamagedPackNumberOrObjectCountIsRefusedWithALogLine)
{
    VisitFixture f;
    struct Case
    {
        int32_t pack;
        int32_t count;
        const char* line;
    };
    // Each case damages one number only: the pack cases keep a count of 0 and the count cases keep
    // pack 0, so the log line shows which check refused. The scene has packs 0 and 1, so 99 lies
    // above the range and -1 below it.
    const Case cases[] = {{99, 0, "names pack 99"},
                          {-1, 0, "names pack -1"},
                          {0, 1000000, "claims 1000000 objects"},
                          {0, -5, "claims -5 objects"}};
    for (const Case& c : cases)
    {
        GameStateDump dump;
        // The dump is written by hand in the order the loader reads it: pack, collected amounts,
        // object count. The two numbers after the count are a little data where object entries
        // would follow, far too little for the claimed million.
        dump.WriteInt(c.pack);
        WriteAmountList(dump, AmountList());
        dump.WriteInt(c.count);
        dump.WriteInt(1);
        dump.WriteInt(2);
        dump.Rewind();
        // A new screen and a new log capture for each case, so neither state nor log lines carry
        // over from the one before.
        HiddenObjectScreen screen(f.services, *f.level, f.Scene(f.xml));
        LogCapture log;
        EXPECT_THROW(screen.LoadFromDump(dump), Exception) << c.line;
        EXPECT_EQ(log.Count(c.line), 1) << c.line;
        // A refused load must leave the screen as built, in pack 0 with all 13 objects, and not
        // half filled from the damaged dump.
        const SavedScene kept = SavedSceneOf(screen);
        EXPECT_EQ(kept.pack, 0);
        EXPECT_EQ(kept.objects, 13);
    }
}

} // namespace
