// A level saved while its scripted character is half-way through its script
// comes back with the character where it was, saves the same bytes again,
// and goes on with the script; damaged character records are refused.
#include "framework/core/Exception.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/scripts/LevelNpcs.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/LevelScriptServices.h"
#include "game/scripts/Npc.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/game/support/NpcPopupPictures.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Builds levels with one main building, and sends a level through a real save file and back. The
// vector owns both the original and the restored levels, so tests may hold plain pointers to them
// until the fixture ends.
struct NpcLevelSaveTest : testing::Test
{
    ~NpcLevelSaveTest() override
    {
        // Levels have to leave their parent before they are destroyed, or it would keep pointers
        // to dead children. This body runs while all the members still exist. The null check is
        // for levels without a parent, as Restore adds none itself.
        for (auto& level : made)
            if (level->GetParent() != nullptr)
                level->GetParent()->RemoveChild(level.get());
    }

    LevelScreen& NewLevel()
    {
        made.push_back(std::make_unique<LevelScreen>(services.Links()));
        // The reference stays valid when the vector grows, because only the owning pointers move
        // and not the levels.
        LevelScreen& level = *made.back();
        level.GetProperties().SetLevelName("Camp");
        level.SetRect(Rect(0, 0, 1024, 768));
        services.widgets.AddChild(&level);
        Building* main = CreateBuilding(BuildingType::MainBuilding).release();
        main->SetName("main");
        level.AddEntity(main);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(main->PlaceAt(14, 14));
        main->FinishPlacement();
        return level;
    }

    // Saves the level to its dump, writes that to a file and builds a new level from it. Gives
    // null when the file is refused, so the caller must check. The original level and its dump
    // stay as they were saved, ready for comparison.
    LevelScreen* Restore(LevelScreen& level)
    {
        level.SaveLevelToDump();
        const String path = folder.Path("Camp.sav");
        EXPECT_TRUE(level.GetDump().WriteToFile(path));
        LevelStart start;
        start.name = "Camp";
        std::unique_ptr<LevelScreen> back = CreateLevelFromDump(services.Links(), start, path);
        if (back == nullptr)
            return nullptr;
        made.push_back(std::move(back));
        return made.back().get();
    }

    // Gives null unless the level has exactly one character, so a lost or doubled one fails the
    // test.
    static Npc* Character(const LevelScreen& level)
    {
        const std::vector<Npc*> npcs = EntitiesOn<Npc>(level);
        return npcs.size() == 1 ? npcs[0] : nullptr;
    }

    LogCapture logs;
    TempFolder folder;
    FakeGameServices services;
    // Declared last and therefore destroyed first, while the services the levels were built with
    // still exist.
    std::vector<std::unique_ptr<LevelScreen>> made;
};

} // namespace

TEST_F(NpcLevelSaveTest, ALevelSavedMidScriptGoesOnWhereItWas)
{
    NpcPopupPictures pictures;
    LevelScreen& level = NewLevel();
    LevelElement goal;
    goal.name = u"Population";
    goal.attributes.push_back({u"id", u"g1"});
    goal.attributes.push_back({u"count", u"50"});
    // The goal has to be on the level before the script starts, because its first line links the
    // character to "g1".
    level.GetGoals().Add(CreateGoalFromXml(goal, level));
    auto* npc = new Npc(NpcClass::Farmer);
    npc->SetName("Elder");
    npc->SetClassName("farmer");
    npc->SetMapPosition(level.GetGrid().GridToScreen(6.0f, 6.0f));
    level.AddEntity(npc);
    npc->ParseScript(u"linknpctogoal g1\npopup text Tutorial.Hello\npatrol 4 4 3 3\n"
                     u"WaitTrigger Goal.Completed.g1\nsetFlag fired\nwaitclick\nsetFlag clicked");
    level.GetCreatures().StartCreatures();
    for (int i = 0; i < 20; ++i)
        level.Update(0.1f);
    // The trigger wait is parked aside while the patrol runs, so the save below catches both in
    // progress, 2 seconds into the script.
    ASSERT_NE(npc->GetPendingWait(), nullptr);

    LevelScreen* back = Restore(level);
    ASSERT_NE(back, nullptr) << logs.All();
    Npc* again = Character(*back);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), String("Elder"));
    EXPECT_EQ(again->GetClassName(), String("farmer"));
    ASSERT_NE(again->GetPendingWait(), nullptr);
    EXPECT_EQ(again->GetPendingWait()->action, ScriptAction::WaitTrigger);
    ASSERT_EQ(again->GetLinkedGoals().size(), 1u);
    // Compares pointers: the link must lead to the restored level's own goal and not to that of
    // the old level.
    EXPECT_EQ(again->GetLinkedGoals()[0], back->GetGoals().FindById("g1"));
    EXPECT_EQ(again->GetCommands().GetCount(), npc->GetCommands().GetCount());

    // The restored level writes what it read.
    const Array<uint8_t> first = level.GetDump().GetBytes();
    // Must come before any update of the restored level, since movement and time would change the
    // bytes.
    back->SaveLevelToDump();
    const Array<uint8_t>& second = back->GetDump().GetBytes();
    int differ = 0;
    // Finds the first differing byte, for the failure message. If one save were only longer, the
    // loop would find no difference, so the sizes are compared as well.
    while (differ < first.GetCount() && differ < second.GetCount() &&
           first[differ] == second[differ])
        ++differ;
    ASSERT_EQ(second.GetCount(), first.GetCount())
        << "first difference at " << differ << " of " << first.GetCount();
    EXPECT_EQ(differ, first.GetCount());

    // The restored character shows its text bubble again.
    again->OnUpdate(0.5f);
    EXPECT_GT(pictures.BubbleShown(*again), 0);

    // And the script goes on from its trigger.
    back->GetEventListeners().FireGoalEvent(GoalEvent::Completed, back->GetGoals().FindById("g1"));
    back->Update(0.1f);
    EXPECT_TRUE(back->GetScriptServices().HasFlag("fired"));
    // One update runs "setFlag fired" and stops at the next wait.
    EXPECT_EQ(again->GetTopCommand().action, ScriptAction::WaitClick);
    again->OnClick(0.0f, 0.0f, 1);
    // The click itself runs the remaining line; no update is needed in between.
    EXPECT_TRUE(back->GetScriptServices().HasFlag("clicked"));
}

TEST_F(NpcLevelSaveTest, ACharacterOfAnUnknownClassIsADamagedSave)
{
    LevelScreen& level = NewLevel();
    auto* npc = new Npc(NpcClass::Woman);
    level.AddEntity(npc);
    level.SaveLevelToDump();
    // The character's class number follows the buildings' records and the
    // two empty lists before it; find it by its value and break it.
    Array<uint8_t> bytes = level.GetDump().GetBytes();
    const int32_t marker = levelsave::kSquaresMarker;
    int at = -1;
    // Goes on after a match, so the last place that holds the marker's bytes counts.
    for (int i = 0; i + 4 <= bytes.GetCount(); ++i)
        if (std::memcmp(&bytes[i], &marker, 4) == 0)
            at = i;
    ASSERT_GE(at, 0);
    // After the marker: the building count, the main building's record...
    // Simpler: rewrite every int 1 (the woman's class) that follows a
    // count of 1 in the records section.
    bool broken = false;
    // Moves byte by byte, because the numbers need not start at a multiple of 4; for the same
    // reason they are read with memcpy.
    for (int i = at + 4; i + 8 <= bytes.GetCount() && !broken; ++i)
    {
        int32_t count = 0, npcClass = 0;
        std::memcpy(&count, &bytes[i], 4);
        std::memcpy(&npcClass, &bytes[i + 4], 4);
        // Looks for a count of 1 followed by the woman's class. The distance from the marker keeps
        // the building count, which is also 1, from being taken for it.
        if (count == 1 && npcClass == NpcClass::Woman && i > at + 8)
        {
            const int32_t bad = 99;
            std::memcpy(&bytes[i + 4], &bad, 4);
            broken = true;
        }
    }
    // Without this, a search that found nothing would leave the save undamaged and the checks
    // below would mislead.
    ASSERT_TRUE(broken);
    GameStateDump damaged;
    damaged.WriteBytes(&bytes[0], bytes.GetCount());
    const String path = folder.Path("Bad.sav");
    ASSERT_TRUE(damaged.WriteToFile(path));
    LevelStart start;
    start.name = "Camp";
    EXPECT_EQ(CreateLevelFromDump(services.Links(), start, path), nullptr);
    // The message names the number written above, which proves that the load failed on the class
    // and not on some other damage.
    EXPECT_NE(logs.All().find("character class 99"), std::string::npos) << logs.All();
}
