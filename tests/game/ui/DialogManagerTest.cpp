#include "game/ui/DialogManager.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/gui/TextLabel.h"
#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "game/level/GameStateDump.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/game/ui/UiTestApp.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

using gamewidgets_test::Log;
using gamewidgets_test::MakeBitmap;
using gamewidgets_test::Only;
using gamewidgets_test::TestFont;
using ui_test::AppServices;
using ui_test::RecordingDevice;
using ui_test::UiTestApp;

namespace
{

class FakeCondition : public DialogEventCondition
{
public:
    bool HasFired() override { return fired; }
    bool fired = false;
};

class RecordingLevel : public DialogLevel
{
public:
    void AddDialogListener(DialogManagerLink*) override { calls.push_back("listen"); }
    void RemoveDialogListener(DialogManagerLink*) override { calls.push_back("unlisten"); }
    DialogEventCondition* CreateEventCondition(const String& name) override
    {
        calls.push_back(std::string("create ") + name.c_str());
        return std::string(name.c_str()).find('.') != std::string::npos ? &condition : nullptr;
    }
    void RemoveEventCondition(DialogEventCondition* c) override
    {
        calls.push_back(c == &condition ? "remove" : "remove other");
    }
    void DropDraggedEntity() override { calls.push_back("drop"); }
    bool IsUpdateBlocked() override { return false; }
    float GetClock() override { return 0.0f; }
    void ShowNpcPopup(const String& character, int kind) override
    {
        calls.push_back(std::string("popup ") + character.c_str() + " " + std::to_string(kind));
    }

    FakeCondition condition;
    std::vector<std::string> calls;
};

class DialogManagerTest : public ::testing::Test
{
protected:
    DialogManagerTest()
    {
        TextTable::Add("Dialog.ClickToContinue", u"Click");
        services.font = &font.font;
        services.AddImage("Images/Characters/DialogCloud", 400, 200);
        for (const char* name : {"Hero", "Fox", "Owl", "Rainbow"})
            portraits[name] =
                AddPortrait(std::string("Images/Characters/") + name + "/Portrait.png");
    }

    void Attach(DialogManager& d) { app.widgets->AddChild(&d); }
    void Run(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            app.Step(dt);
    }
    void Click()
    {
        app.widgets->OnMouseMove(500, 300);
        app.widgets->OnMouseDown(500, 300, 1);
    }
    // A character picture of the resource group the manager loads from.
    Bitmap* AddPortrait(const std::string& path) { return services.AddImage(path, 100, 150); }
    // Portraits at full alpha, bubble fully shown.
    void Settle() { Run(0.8f); }

    UiTestApp app;
    Log log;
    AppServices services{log, app};
    TestFont font;
    RecordingLevel level;
    std::map<std::string, Bitmap*> portraits;
    DialogManager manager{services, services.settings, &level};
    // Last: the defaults go back before the test sets its tables, and again
    // when it ends, for the next test.
    BalanceScope balance;
};

TEST(DialogCondition, PrefixesIgnoreCaseAndTheArgumentIsTheRest)
{
    struct Case
    {
        const char* text;
        DialogConditionKind kind;
        const char* argument;
    };
    const Case cases[] = {
        {"", DialogConditionKind::Click, ""},
        {"whatever", DialogConditionKind::Click, "whatever"},
        {"Event.ToolActivated.Farm", DialogConditionKind::ToolActivated, "Farm"},
        {"event.placed.Any", DialogConditionKind::Placed, "Any"},
        {"EVENT.CONSTRUCTED.Bar", DialogConditionKind::Constructed, "Bar"},
        {"Event.Selected.house1", DialogConditionKind::Selected, "house1"},
        {"Event.GoalCompleted.g2", DialogConditionKind::GoalCompleted, "g2"},
        {"Trigger.Enemy.Killed", DialogConditionKind::Trigger, "Enemy.Killed"},
        {"Event.TutorialHO.Coin", DialogConditionKind::TutorialHO, "Coin"},
        {"Event.TutorialGM.Map", DialogConditionKind::TutorialGM, "Map"},
    };
    for (const Case& c : cases)
    {
        String argument;
        EXPECT_EQ(ParseDialogCondition(c.text, argument), c.kind) << c.text;
        EXPECT_STREQ(argument.c_str(), c.argument) << c.text;
    }
}

TEST_F(DialogManagerTest, LinesComeInOrderAndWaitForAClickOnceTheBubbleIsUp)
{
    Attach(manager);
    EXPECT_EQ(level.calls, (std::vector<std::string>{"listen"}));
    manager.ShowCharacter("Hero", 660, true);
    manager.ShowCharacter("Fox", 660, false);
    manager.QueueClickDialog("Fox", u"First line");
    manager.QueueClickDialog("Hero", u"Second line");
    EXPECT_FALSE(manager.IsActive());
    app.Step(0.05f);
    EXPECT_TRUE(manager.IsActive());
    EXPECT_TRUE(manager.IsSpeaking("fox"));
    EXPECT_TRUE(manager.IsHitTestable());
    EXPECT_EQ(Only(log, "speechAppear").size(), 1u);
    // The bubble waits for the portraits (2 per second), then grows at 5.
    Run(0.5f);
    EXPECT_LT(manager.GetBubble(), 0.99f);
    Click();
    EXPECT_TRUE(manager.IsWaiting()); // too early
    Run(0.5f);
    EXPECT_EQ(manager.GetBubble(), 1.0f);
    Click();
    EXPECT_FALSE(manager.IsWaiting());
    EXPECT_EQ(Only(log, "Click").size(), 1u);
    // The bubble fades out, then the next line comes.
    Run(0.25f);
    EXPECT_TRUE(manager.IsSpeaking("Hero"));
    EXPECT_EQ(manager.GetCurrentLine().text, u"Second line");
    Settle();
    Click();
    Run(0.25f);
    EXPECT_FALSE(manager.IsActive());
    // Still taking clicks for 0.3 s after the last line, then no more.
    EXPECT_TRUE(manager.IsHitTestable());
    Run(0.35f);
    EXPECT_FALSE(manager.IsHitTestable());
}

TEST_F(DialogManagerTest, LinesOfHiddenOrUnknownCharactersAreDropped)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.ShowCharacter("Owl", 0, true);
    manager.HideCharacter("Owl");
    manager.QueueClickDialog("Owl", u"hidden");
    manager.QueueClickDialog("Nobody", u"unknown");
    manager.QueueClickDialog("Fox", u"shown");
    app.Step(0.05f);
    EXPECT_EQ(manager.GetCurrentLine().text, u"shown");
    EXPECT_FALSE(manager.HasQueuedLines());
}

TEST_F(DialogManagerTest, TriggerLinesEndWhenTheLevelsConditionFires)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueDialog("Fox", u"wait", "Trigger.Enemy.Killed", true);
    manager.QueueDialog("Fox", u"bad", "Trigger.nonsense", false);
    Settle();
    EXPECT_EQ(manager.GetKind(), DialogConditionKind::Trigger);
    EXPECT_FALSE(manager.IsHitTestable()); // the player keeps playing
    Click();
    EXPECT_TRUE(manager.IsWaiting());
    level.condition.fired = true;
    app.Step(0.05f);
    EXPECT_FALSE(manager.IsWaiting());
    EXPECT_EQ(level.calls.back(), "remove");
    Run(0.3f);
    // A name that forms no condition becomes a click line.
    EXPECT_EQ(manager.GetCurrentLine().text, u"bad");
    EXPECT_EQ(manager.GetKind(), DialogConditionKind::Click);
    EXPECT_TRUE(manager.IsHitTestable());
}

TEST_F(DialogManagerTest, TriggerLinesWithoutALevelAreClickLines)
{
    DialogManager map(services, services.settings, nullptr);
    Attach(map);
    map.ShowCharacter("Hero", 660, true);
    map.QueueDialog("Hero", u"wait", "Trigger.Enemy.Killed", false);
    app.Step(0.05f);
    EXPECT_EQ(map.GetKind(), DialogConditionKind::Click);
    app.widgets->RemoveChild(&map);
}

TEST_F(DialogManagerTest, ConstructionAndGoalEventsEndTheirLines)
{
    struct Case
    {
        const char* condition;
        int event;
        const char* entity;
        const char* type;
        bool ends;
    };
    const Case cases[] = {
        {"Event.ToolActivated.Any", 0, "b1", "Farm", true},
        {"Event.Placed.farm", 1, "b1", "Farm", true},
        {"Event.Constructed.B1", 3, "b1", "Farm", true},
        {"Event.Selected.Farm", 12, "b1", "Farm", true},
        {"Event.Constructed.Farm", 1, "b1", "Farm", false}, // wrong event
        {"Event.Constructed.Bar", 3, "b1", "Farm", false},  // another building
    };
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    for (const Case& c : cases)
    {
        manager.QueueDialog("Fox", u"line", c.condition, false);
        Run(0.3f);
        ASSERT_TRUE(manager.IsWaiting()) << c.condition;
        manager.OnConstructionEvent(c.event, c.entity, c.type);
        EXPECT_EQ(manager.IsWaiting(), !c.ends) << c.condition;
        manager.EndWait();
        Run(0.3f);
    }
    manager.QueueDialog("Fox", u"goal", "Event.GoalCompleted.G2", false);
    Run(0.3f);
    manager.OnGoalEvent(1, "g2");
    EXPECT_TRUE(manager.IsWaiting());
    manager.OnGoalEvent(0, "g2");
    EXPECT_FALSE(manager.IsWaiting());
}

TEST_F(DialogManagerTest, TutorialLines)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueDialog("Fox", u"ho", "Event.TutorialHO.Coin", false);
    Run(0.3f);
    EXPECT_FALSE(manager.OnTutorialStep("coin")); // case matters here
    EXPECT_TRUE(manager.OnTutorialStep("Coin"));
    EXPECT_FALSE(manager.IsWaiting());
    Run(0.3f);
    // A TutorialGM line ends only by hiding its speaker.
    manager.QueueDialog("Fox", u"gm", "Event.TutorialGM.x", false);
    Run(1.0f);
    Click();
    Run(2.0f);
    EXPECT_TRUE(manager.IsWaiting());
    manager.HideCharacter("Fox");
    EXPECT_FALSE(manager.IsWaiting());
}

TEST_F(DialogManagerTest, HideAllEndsTheLineAndLaterLinesAreDropped)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueDialog("Fox", u"one", "Event.TutorialGM.x", false);
    manager.QueueClickDialog("Fox", u"two");
    Settle();
    manager.HideAll();
    EXPECT_FALSE(manager.IsActive());
    EXPECT_FALSE(manager.IsWaiting());
    EXPECT_FALSE(manager.IsCharacterShown("Fox"));
    EXPECT_TRUE(manager.HasQueuedLines());
    Run(0.5f);
    EXPECT_FALSE(manager.IsActive());
    EXPECT_FALSE(manager.HasQueuedLines());
}

TEST_F(DialogManagerTest, CharactersStackOnTheirSideExceptHeroAndRainbow)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.ShowCharacter("Owl", 0, false);
    manager.ShowCharacter("Hero", 0, true);
    manager.ShowCharacter("Rainbow", 0, true);
    const auto& list = manager.GetCharacters();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].slotY, 280); // the first in creation order moves up
    EXPECT_EQ(list[1].slotY, 680);
    EXPECT_EQ(list[2].slotY, 680);
    EXPECT_EQ(list[3].slotY, 680);
    // Drawn at the side offset on the left, at the right edge on the right.
    Run(1.0f);
    app.DrawFrame();
    auto fox = app.device.With(portraits["Fox"]);
    ASSERT_EQ(fox.size(), 1u);
    EXPECT_EQ(fox[0].Left(), 10.0f);
    EXPECT_EQ(fox[0].Top(), 280.0f - 150.0f);
    auto hero = app.device.With(portraits["Hero"]);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0].Left(), 1024.0f - 10.0f - 100.0f);
    EXPECT_EQ(hero[0].Top(), 530.0f);
    manager.HideCharacter("Hero");
    EXPECT_FALSE(manager.IsCharacterShown("Hero"));
    EXPECT_TRUE(manager.IsCharacterShown("fox"));
    Run(1.0f);
    app.DrawFrame();
    EXPECT_TRUE(app.device.With(portraits["Hero"]).empty());
}

TEST_F(DialogManagerTest, DeveloperSwitchRunsLinesFastAndGoesOnByItself)
{
    services.settings.SetDeveloperSwitch(2, true);
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueClickDialog("Fox", u"one");
    manager.QueueClickDialog("Fox", u"two");
    app.Step(0.05f); // the first line comes up; its portrait is in at speed 20
    EXPECT_EQ(manager.GetCharacters()[0].alpha, 1.0f);
    EXPECT_TRUE(manager.IsWaiting());
    app.Step(0.05f); // the bubble is up at once and the line ends by itself
    EXPECT_EQ(manager.GetBubble(), 1.0f);
    EXPECT_FALSE(manager.IsWaiting());
    EXPECT_EQ(manager.GetCurrentLine().text, u"one");
    app.Step(0.05f);
    app.Step(0.05f); // faded out at 20 per second: the next line
    EXPECT_EQ(manager.GetCurrentLine().text, u"two");
}

TEST_F(DialogManagerTest, EmoticonsSetTheEmotionAndLeaveTheText)
{
    AddPortrait("Images/Characters/Fox/Talk1.png");
    AddPortrait("Images/Characters/Fox/Talk2.png");
    Bitmap* happy = AddPortrait("Images/Characters/Fox/Happy.png");
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueClickDialog("Fox", u":D Hello you there");
    Settle();
    EXPECT_EQ(manager.GetCharacters()[0].talkCount, 2);
    EXPECT_EQ(manager.GetCharacters()[0].emotion, 1);
    EXPECT_EQ(manager.GetCurrentLine().text, u" Hello you there");
    app.DrawFrame();
    EXPECT_EQ(app.device.With(happy).size(), 1u);
    struct Case
    {
        std::u16string text;
        int emotion;
    };
    for (const Case& c : {Case{u":)a", 2}, Case{u":(a", 0}, Case{u":0a", 3}, Case{u":Oa", 3},
                          Case{u":xa", -1}, Case{u":", -1}})
    {
        WString text = c.text;
        EXPECT_EQ(manager.PrepareTalk(text, 2), c.emotion);
    }
    // Only words followed by a space move the mouth: ceil(letters / 2) steps.
    WString text = u"abc de fghij";
    manager.PrepareTalk(text, 2);
    const auto& steps = manager.GetTalk();
    // (-1, 0.3), space, 2 talk frames, space, 1 talk frame, end
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[1].frame, -1);
    EXPECT_GE(steps[2].frame, 5);
    EXPECT_LE(steps[2].frame, 6);
    EXPECT_EQ(steps[4].frame, -1);
    EXPECT_EQ(steps[6].duration, -1.0f);
}

TEST_F(DialogManagerTest, HashMarksHighlightWithoutShowingThemselves)
{
    manager.LayoutBubble(u"a #big# word", 330, 115);
    const auto& lines = manager.GetBubbleLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, u"a ");
    EXPECT_EQ(lines[1].text, u"big");
    EXPECT_EQ(lines[1].color.green, 127);
    EXPECT_EQ(lines[1].x - lines[0].x, 16.0f);
    EXPECT_EQ(lines[2].text, u" word");
    EXPECT_EQ(lines[2].color.green, 63);
    // A single mark is dropped and colours nothing.
    manager.LayoutBubble(u"one #two", 330, 115);
    ASSERT_EQ(manager.GetBubbleLines().size(), 1u);
    EXPECT_EQ(manager.GetBubbleLines()[0].text, u"one two");
    EXPECT_EQ(manager.GetBubbleLines()[0].color.green, 63);
}

TEST_F(DialogManagerTest, MissingOrUnsafePortraitsShowTheUnknownOne)
{
    LogCapture captured;
    Bitmap* unknown = AddPortrait("Images/Characters/Unknown.png");
    Attach(manager);
    manager.ShowCharacter("Ghost", 0, false);
    manager.ShowCharacter("../../etc", 0, false);
    ASSERT_EQ(manager.GetCharacters().size(), 2u);
    EXPECT_EQ(manager.GetCharacters()[0].images[0], unknown);
    EXPECT_EQ(manager.GetCharacters()[1].images[0], unknown);
    for (const std::string& path : services.Only("LoadImage "))
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
    ASSERT_EQ(captured.lines.size(), 2u);
    EXPECT_NE(captured.lines[0].find("No image found for character 'Ghost'"), std::string::npos);
}

TEST_F(DialogManagerTest, HidingTheManagerForgetsCharactersAndQueue)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueClickDialog("Fox", u"x");
    app.widgets->RemoveChild(&manager);
    EXPECT_TRUE(manager.GetCharacters().empty());
    EXPECT_FALSE(manager.HasQueuedLines());
    EXPECT_EQ(level.calls.back(), "unlisten");
}

TEST_F(DialogManagerTest, HintShowsThePortraitAndTextForFiveSeconds)
{
    Attach(manager);
    manager.ShowHint("Owl", u"Look here");
    app.Step(0.05f);
    EXPECT_TRUE(manager.GetHintLabel()->IsVisible());
    EXPECT_EQ(manager.GetHintLabel()->GetText(), u"Look here");
    EXPECT_EQ(manager.GetHintLabel()->GetX(), 110.0f);
    Run(0.5f);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(portraits["Owl"]).size(), 1u);
    Run(5.0f);
    Run(0.5f);
    app.DrawFrame();
    EXPECT_TRUE(app.device.With(portraits["Owl"]).empty());
}

// Saving and restoring the story: what a level's save keeps of the manager.
class DialogManagerDumpTest : public DialogManagerTest
{
protected:
    // Hero on the right at 500, Fox on the left at the bottom slot, Owl shown
    // and hidden again; Hero's line is current and two more are queued.
    void MakeStory()
    {
        Attach(manager);
        manager.ShowCharacter("Hero", 500, true);
        manager.ShowCharacter("Fox", 0, false);
        manager.ShowCharacter("Owl", 0, true);
        manager.HideCharacter("Owl");
        manager.QueueDialog("Hero", u":D We made it", "", false);
        manager.QueueDialog("Fox", u"Build a #hut#", "Event.Constructed.Hut", true);
        manager.QueueClickDialog("Hero", u"Good");
        app.Step(0.05f);
        ASSERT_TRUE(manager.IsSpeaking("Hero"));
        ASSERT_EQ(manager.GetQueue().size(), 2u);
    }
    GameStateDump Save(bool hiddenObjectScreen = false)
    {
        GameStateDump dump;
        manager.WriteDump(dump, hiddenObjectScreen);
        dump.Rewind();
        return dump;
    }
    static void ExpectLine(const DialogLine& line, const char* character,
                           const std::u16string& text, const char* condition, bool dots)
    {
        EXPECT_STREQ(line.character.c_str(), character);
        EXPECT_EQ(line.text, text);
        EXPECT_STREQ(line.condition.c_str(), condition);
        EXPECT_EQ(line.waitingDots, dots);
    }

    RecordingLevel otherLevel;
    DialogManager restored{services, services.settings, &otherLevel};
};

TEST_F(DialogManagerDumpTest, LinesCurrentFirstThenTheVisibleCharactersInTheirLayout)
{
    MakeStory();
    GameStateDump dump = Save();
    // Read back field by field: the layout is the save format.
    int32_t n = 0;
    dump.ReadInt(n);
    ASSERT_EQ(n, 3);
    const struct
    {
        const char* character;
        std::u16string text;
        const char* condition;
        bool dots;
    } lines[] = {{"Hero", u":D We made it", "", false}, // the emoticon is kept
                 {"Fox", u"Build a #hut#", "Event.Constructed.Hut", true},
                 {"Hero", u"Good", "", false}};
    for (const auto& expected : lines)
    {
        DialogLine line;
        dump.ReadString(line.character).ReadWString(line.text).ReadString(line.condition);
        dump.ReadByte(line.waitingDots);
        ExpectLine(line, expected.character, expected.text, expected.condition, expected.dots);
    }
    int32_t m = 0;
    dump.ReadInt(m);
    ASSERT_EQ(m, 3); // Hero, Fox, Owl in creation order
    const struct
    {
        bool visible;
        const char* name;
        int32_t slotY;
        bool right;
    } characters[] = {{true, "Hero", 500, true}, {true, "Fox", 680, false}, {false, "", 0, false}};
    for (const auto& expected : characters)
    {
        bool visible = false;
        dump.ReadByte(visible);
        EXPECT_EQ(visible, expected.visible);
        if (!visible)
            continue;
        String name;
        int32_t slotY = 0;
        bool right = false;
        dump.ReadString(name).ReadInt(slotY).ReadByte(right);
        EXPECT_STREQ(name.c_str(), expected.name);
        EXPECT_EQ(slotY, expected.slotY);
        EXPECT_EQ(right, expected.right);
    }
    EXPECT_EQ(dump.GetRemaining(), 0);
}

TEST_F(DialogManagerDumpTest, RoundTripQueuesTheLinesInOrderAndShowsTheCharactersWhereTheyStood)
{
    MakeStory();
    GameStateDump dump = Save();
    Attach(restored);
    restored.ReadDump(dump);
    EXPECT_EQ(dump.GetRemaining(), 0);
    const std::vector<DialogLine>& queue = restored.GetQueue();
    ASSERT_EQ(queue.size(), 3u);
    ExpectLine(queue[0], "Hero", u":D We made it", "", false);
    ExpectLine(queue[1], "Fox", u"Build a #hut#", "Event.Constructed.Hut", true);
    ExpectLine(queue[2], "Hero", u"Good", "", false);
    const std::vector<DialogCharacter>& shown = restored.GetCharacters();
    ASSERT_EQ(shown.size(), 2u); // the hidden Owl is not brought back
    EXPECT_STREQ(shown[0].name.c_str(), "Hero");
    EXPECT_TRUE(shown[0].visible);
    EXPECT_EQ(shown[0].slotY, 500);
    EXPECT_TRUE(shown[0].right);
    EXPECT_STREQ(shown[1].name.c_str(), "Fox");
    EXPECT_TRUE(shown[1].visible);
    EXPECT_EQ(shown[1].slotY, 680);
    EXPECT_FALSE(shown[1].right);
    // The interrupted line comes up again from its start, with its face.
    app.Step(0.05f);
    EXPECT_TRUE(restored.IsSpeaking("Hero"));
    EXPECT_EQ(restored.GetCurrentLine().text, u" We made it");
    EXPECT_EQ(restored.FindCharacter("Hero")->emotion, 1);
    EXPECT_EQ(restored.GetQueue().size(), 2u);
}

TEST_F(DialogManagerDumpTest, JustAZeroWhileAHiddenObjectScreenIsOpenOrWithNothingToSay)
{
    // Nothing current and nothing queued: int 0, even with characters shown.
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    GameStateDump idle = Save();
    EXPECT_EQ(idle.GetSize(), 4);
    int32_t value = -1;
    idle.ReadInt(value);
    EXPECT_EQ(value, 0);

    app.widgets->RemoveChild(&manager);
    MakeStory();
    GameStateDump hiddenObject = Save(true);
    ASSERT_EQ(hiddenObject.GetSize(), 4);
    hiddenObject.ReadInt(value);
    EXPECT_EQ(value, 0);
    // Reading a zero record takes only its int and restores nothing.
    for (GameStateDump* dump : {&idle, &hiddenObject})
    {
        dump->Rewind();
        restored.ReadDump(*dump);
        EXPECT_EQ(dump->GetPosition(), 4);
    }
    EXPECT_TRUE(restored.GetQueue().empty());
    EXPECT_TRUE(restored.GetCharacters().empty());
}

TEST_F(DialogManagerDumpTest, TruncatedDumpFailsWithTheReadErrorAndChangesNothing)
{
    MakeStory();
    GameStateDump full = Save();
    // A count far beyond the block must fail too, without growing a list.
    GameStateDump huge;
    huge.WriteInt(int32_t(0x7fffffff)).WriteString("Hero");
    std::vector<GameStateDump> dumps;
    for (int length : {2, 4, 9, 20, full.GetSize() - 1})
    {
        GameStateDump cut;
        cut.WriteBytes(full.GetBytes().GetData(), length);
        dumps.push_back(cut);
    }
    dumps.push_back(huge);
    for (GameStateDump& dump : dumps)
    {
        SCOPED_TRACE(dump.GetSize());
        dump.Rewind();
        try
        {
            restored.ReadDump(dump);
            ADD_FAILURE() << "no error";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.GetMessage().c_str(), "Error reading game state dump.");
        }
        EXPECT_TRUE(restored.GetQueue().empty());
        EXPECT_TRUE(restored.GetCharacters().empty());
    }
}

} // namespace
