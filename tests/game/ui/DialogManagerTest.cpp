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
        cloud = services.AddImage("Images/Characters/DialogCloud", 400, 200);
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
        app.widgets->DispatchMouseMove();
        app.widgets->OnMouseDown(500, 300, 1);
    }
    // A character picture of the resource group the manager loads from.
    Bitmap* AddPortrait(const std::string& path) { return services.AddImage(path, 100, 150); }
    // Portraits at full alpha, bubble fully shown.
    void Settle() { Run(0.8f); }

    // The speech bubble's opacity as drawn: 255 once it is fully up, 0 while
    // none is drawn.
    int CloudAlpha()
    {
        app.DrawFrame();
        const auto drawn = app.device.With(cloud);
        return drawn.empty() ? 0 : drawn[0].GetColor().alpha;
    }
    // Whether the current line still waits for its condition, as the player
    // sees it over a moment: its bubble does not shrink away and no other
    // line comes up in its place.
    bool LineWaits()
    {
        const int before = CloudAlpha();
        const size_t appeared = Only(log, "speechAppear").size();
        app.Step(0.001f);
        return manager.IsActive() && CloudAlpha() >= before &&
               Only(log, "speechAppear").size() == appeared;
    }
    // The bubble's words as the player reads them, in the colours given
    // (both the plain and the highlighted one when none are).
    std::string BubbleText(std::vector<Color> colours = {kPlain, kHighlighted})
    {
        app.DrawFrame();
        std::vector<CanvasQuad> words;
        for (const RecordingDevice::Quad& q : app.device.With(font.image.get()))
            for (const Color& c : colours)
                if (q.GetColor().red == c.red && q.GetColor().green == c.green &&
                    q.GetColor().blue == c.blue)
                    words.push_back(q.quad);
        return ReadableFont::Read(words);
    }
    // The current line's words once its bubble is fully up.
    std::string ShownLine()
    {
        for (int i = 0; i < 40 && CloudAlpha() < 255; ++i)
            app.Step(0.05f);
        return BubbleText();
    }
    // The opacity of a picture as drawn; -1 when it is not drawn.
    int DrawnAlpha(const Bitmap* picture)
    {
        app.DrawFrame();
        const auto drawn = app.device.With(picture);
        return drawn.empty() ? -1 : drawn[0].GetColor().alpha;
    }

    static inline const Color kPlain{97, 63, 15};
    static inline const Color kHighlighted{17, 127, 2};

    UiTestApp app;
    Log log;
    AppServices services{log, app};
    TestFont font;
    RecordingLevel level;
    std::map<std::string, Bitmap*> portraits;
    Bitmap* cloud = nullptr;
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
    EXPECT_LT(CloudAlpha(), 252);
    Click();
    EXPECT_TRUE(LineWaits()); // too early
    Run(0.5f);
    EXPECT_EQ(CloudAlpha(), 255);
    EXPECT_EQ(BubbleText(), "First line");
    Click();
    EXPECT_FALSE(LineWaits());
    EXPECT_EQ(Only(log, "Click").size(), 1u);
    // The bubble fades out, then the next line comes.
    Run(0.25f);
    EXPECT_TRUE(manager.IsSpeaking("Hero"));
    EXPECT_EQ(ShownLine(), "Second line");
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
    EXPECT_EQ(ShownLine(), "shown");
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
    EXPECT_TRUE(LineWaits());
    level.condition.fired = true;
    app.Step(0.05f);
    EXPECT_FALSE(LineWaits());
    EXPECT_EQ(level.calls.back(), "remove");
    Run(0.3f);
    // A name that forms no condition becomes a click line.
    EXPECT_EQ(ShownLine(), "bad");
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
        ASSERT_TRUE(LineWaits()) << c.condition;
        manager.OnConstructionEvent(c.event, c.entity, c.type);
        EXPECT_EQ(LineWaits(), !c.ends) << c.condition;
        manager.EndWait();
        Run(0.3f);
    }
    manager.QueueDialog("Fox", u"goal", "Event.GoalCompleted.G2", false);
    Run(0.3f);
    manager.OnGoalEvent(1, "g2");
    EXPECT_TRUE(LineWaits());
    manager.OnGoalEvent(0, "g2");
    EXPECT_FALSE(LineWaits());
}

TEST_F(DialogManagerTest, TutorialLines)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueDialog("Fox", u"ho", "Event.TutorialHO.Coin", false);
    Run(0.3f);
    EXPECT_FALSE(manager.OnTutorialStep("coin")); // case matters here
    EXPECT_TRUE(manager.OnTutorialStep("Coin"));
    EXPECT_FALSE(LineWaits());
    Run(0.3f);
    // A TutorialGM line ends only by hiding its speaker.
    manager.QueueDialog("Fox", u"gm", "Event.TutorialGM.x", false);
    Run(1.0f);
    Click();
    Run(2.0f);
    EXPECT_TRUE(LineWaits());
    manager.HideCharacter("Fox");
    EXPECT_FALSE(LineWaits());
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
    EXPECT_FALSE(LineWaits());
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
    // Drawn at the side offset on the left, at the right edge on the right,
    // standing on their slots: the first in creation order moves up to 280,
    // the others stand at 680.
    Run(1.0f);
    app.DrawFrame();
    auto fox = app.device.With(portraits["Fox"]);
    ASSERT_EQ(fox.size(), 1u);
    EXPECT_EQ(fox[0].Left(), 10.0f);
    EXPECT_EQ(fox[0].Top(), 280.0f - 150.0f);
    auto owl = app.device.With(portraits["Owl"]);
    ASSERT_EQ(owl.size(), 1u);
    EXPECT_EQ(owl[0].Left(), 10.0f);
    EXPECT_EQ(owl[0].Top(), 680.0f - 150.0f);
    auto hero = app.device.With(portraits["Hero"]);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0].Left(), 1024.0f - 10.0f - 100.0f);
    EXPECT_EQ(hero[0].Top(), 530.0f);
    auto rainbow = app.device.With(portraits["Rainbow"]);
    ASSERT_EQ(rainbow.size(), 1u);
    EXPECT_EQ(rainbow[0].Left(), 1024.0f - 10.0f - 100.0f);
    EXPECT_EQ(rainbow[0].Top(), 530.0f);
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
    EXPECT_EQ(DrawnAlpha(portraits["Fox"]), 255);
    EXPECT_TRUE(LineWaits());
    app.Step(0.05f); // the bubble is up at once and the line ends by itself
    EXPECT_EQ(CloudAlpha(), 255);
    EXPECT_EQ(BubbleText(), "one");
    EXPECT_FALSE(LineWaits());
    app.Step(0.05f); // faded out at 20 per second: the next line
    EXPECT_TRUE(manager.IsActive());
    EXPECT_EQ(ShownLine(), "two");
}

TEST_F(DialogManagerTest, EmoticonsSetTheEmotionAndLeaveTheText)
{
    Bitmap* talk1 = AddPortrait("Images/Characters/Fox/Talk1.png");
    Bitmap* talk2 = AddPortrait("Images/Characters/Fox/Talk2.png");
    Bitmap* happy = AddPortrait("Images/Characters/Fox/Happy.png");
    // Which mouth the speaker's portrait shows: 0 closed, 1 or 2 the talk
    // frames.
    const auto mouth = [&]
    {
        app.DrawFrame();
        return app.device.With(talk1).size() + 2 * app.device.With(talk2).size();
    };
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueClickDialog("Fox", u":D Hello you there");
    Settle();
    EXPECT_EQ(BubbleText(), " Hello you there");
    app.DrawFrame();
    EXPECT_EQ(app.device.With(happy).size(), 1u); // emotion 1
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

    // The mouth over a line, frame by frame from the moment it comes up:
    // the previous line is clicked away first.
    const auto mouthsOver = [&](const std::u16string& line)
    {
        Click();
        manager.QueueClickDialog("Fox", line);
        const size_t appeared = Only(log, "speechAppear").size();
        for (int i = 0; i < 200 && Only(log, "speechAppear").size() == appeared; ++i)
            app.Step(0.01f);
        EXPECT_GT(Only(log, "speechAppear").size(), appeared) << "the line comes up";
        std::vector<size_t> mouths;
        for (int i = 0; i < 300; ++i)
        {
            mouths.push_back(mouth());
            app.Step(0.01f);
        }
        return mouths;
    };
    // Only words followed by a space move the mouth: ceil(letters / 2) steps
    // of 0.1 s. Shut for the line's first 0.3 s and each space's 0.24 s, and
    // for good after its last word.
    const std::vector<size_t> mouths = mouthsOver(u"abc de fghij");
    struct Stretch
    {
        bool open = false;
        int frames = 0;
    };
    std::vector<Stretch> runs;
    for (size_t m : mouths)
    {
        if (runs.empty() || runs.back().open != (m != 0))
            runs.push_back({m != 0, 0});
        ++runs.back().frames;
        EXPECT_LE(m, 2u) << "one mouth at a time, of the two there are";
    }
    // In frames of 0.01 s; a step may take one frame more, as the frames'
    // sum rounds.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_FALSE(runs[0].open);
    EXPECT_NEAR(runs[0].frames, 54, 2); // the first 0.3 s, then the space
    EXPECT_TRUE(runs[1].open);
    EXPECT_NEAR(runs[1].frames, 20, 2); // "abc": 2 steps
    EXPECT_FALSE(runs[2].open);
    EXPECT_NEAR(runs[2].frames, 24, 1); // the space
    EXPECT_TRUE(runs[3].open);
    EXPECT_NEAR(runs[3].frames, 10, 1); // "de": 1 step
    EXPECT_FALSE(runs[4].open);         // the end: shut for good
    // Both of the character's two talk frames move the mouth: over a long
    // line each shows.
    const std::vector<size_t> many =
        mouthsOver(u"a b c d e f g h i j k l m n o p q r s t u v w x y z ");
    EXPECT_NE(std::find(many.begin(), many.end(), 1u), many.end());
    EXPECT_NE(std::find(many.begin(), many.end(), 2u), many.end());
}

TEST_F(DialogManagerTest, HashMarksHighlightWithoutShowingThemselves)
{
    Attach(manager);
    manager.ShowCharacter("Fox", 0, false);
    manager.QueueClickDialog("Fox", u"a #big# word");
    manager.QueueClickDialog("Fox", u"one #two");
    EXPECT_EQ(ShownLine(), "a big word");
    EXPECT_EQ(BubbleText({kHighlighted}), "big");
    EXPECT_EQ(BubbleText({kPlain}), "a  word");
    // The highlighted word starts where "a " ends.
    const auto startOf = [&](const Color& colour)
    {
        float left = 1e9f;
        for (const RecordingDevice::Quad& q : app.device.With(font.image.get()))
            if (q.GetColor().green == colour.green && q.GetColor().red == colour.red)
                left = std::min(left, q.Left());
        return left;
    };
    app.DrawFrame();
    EXPECT_EQ(startOf(kHighlighted) - startOf(kPlain), 16.0f);
    // A single mark is dropped and colours nothing.
    Click();
    Run(0.25f);
    EXPECT_EQ(ShownLine(), "one two");
    EXPECT_EQ(BubbleText({kPlain}), "one two");
}

TEST_F(DialogManagerTest, MissingOrUnsafePortraitsShowTheUnknownOne)
{
    LogCapture captured;
    Bitmap* unknown = AddPortrait("Images/Characters/Unknown.png");
    Attach(manager);
    manager.ShowCharacter("Ghost", 0, false);
    manager.ShowCharacter("../../etc", 0, false);
    Run(1.0f);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(unknown).size(), 2u);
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
    EXPECT_FALSE(manager.IsCharacterShown("Fox"));
    EXPECT_FALSE(manager.HasQueuedLines());
    EXPECT_EQ(level.calls.back(), "unlisten");
    // Shown again, the manager has nobody to draw, not even fading out.
    Attach(manager);
    app.Step(0.05f);
    EXPECT_EQ(DrawnAlpha(portraits["Fox"]), -1);
    EXPECT_FALSE(manager.IsActive());
}

TEST_F(DialogManagerTest, HintShowsThePortraitAndTextForFiveSeconds)
{
    Attach(manager);
    manager.ShowHint("Owl", u"Look here");
    app.Step(0.05f);
    Run(0.5f);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(portraits["Owl"]).size(), 1u);
    // The text stands right of the 100 wide portrait, 10 from it, centred in
    // its 300 wide place, on a yellow backing 10 wider each side.
    const auto text = app.device.With(font.image.get());
    EXPECT_EQ(ReadableFont::Read(
                  [&]
                  {
                      std::vector<CanvasQuad> quads;
                      for (const RecordingDevice::Quad& q : text)
                          quads.push_back(q.quad);
                      return quads;
                  }()),
              "Look here");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ((text.front().Left() + text.back().Right()) / 2.0f, 110.0f + 150.0f);
    std::vector<RecordingDevice::Quad> backing;
    for (const RecordingDevice::Quad& q : app.device.With(nullptr))
        if (q.GetColor().red == 255 && q.GetColor().green == 255 && q.GetColor().blue == 0)
            backing.push_back(q);
    ASSERT_EQ(backing.size(), 1u);
    EXPECT_EQ(backing[0].Left(), 100.0f);
    EXPECT_EQ(backing[0].Right(), 100.0f + 320.0f);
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
        ASSERT_TRUE(manager.HasQueuedLines());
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
    // The restored manager's bubble and portraits, alone on the screen.
    void ShowRestoredAlone()
    {
        app.widgets->RemoveChild(&manager);
        Attach(restored);
    }
    // How many waiting dots the bubble shows.
    size_t DrawnDots()
    {
        app.DrawFrame();
        return app.device.With(dots).size();
    }

    // No line queued and nobody shown, nor drawn once the manager is on the
    // screen.
    void ExpectNothingRestored()
    {
        EXPECT_FALSE(restored.HasQueuedLines());
        for (const char* name : {"Hero", "Fox", "Owl"})
            EXPECT_FALSE(restored.IsCharacterShown(name)) << name;
        ShowRestoredAlone();
        Run(0.5f);
        app.DrawFrame();
        for (const char* name : {"Hero", "Fox", "Owl"})
            EXPECT_TRUE(app.device.With(portraits[name]).empty()) << name;
        EXPECT_FALSE(restored.IsActive());
        app.widgets->RemoveChild(&restored);
    }

    Bitmap* dots = services.AddImage("Images/Characters/WaitingPoint", 8, 8);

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
    ShowRestoredAlone();
    restored.ReadDump(dump);
    EXPECT_EQ(dump.GetRemaining(), 0);
    // The hidden Owl is not brought back; Hero stands on the right at 500,
    // Fox on the left at 680.
    EXPECT_TRUE(restored.IsCharacterShown("Hero"));
    EXPECT_TRUE(restored.IsCharacterShown("Fox"));
    EXPECT_FALSE(restored.IsCharacterShown("Owl"));
    // The interrupted line comes up again from its start, with its face.
    app.Step(0.05f);
    EXPECT_TRUE(restored.IsSpeaking("Hero"));
    EXPECT_EQ(restored.FindCharacter("Hero")->emotion, 1);
    EXPECT_EQ(ShownLine(), " We made it");
    EXPECT_EQ(DrawnDots(), 0u);
    app.DrawFrame();
    const auto hero = app.device.With(portraits["Hero"]);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0].Left(), 1024.0f - 10.0f - 100.0f);
    EXPECT_EQ(hero[0].Top(), 500.0f - 150.0f);
    const auto fox = app.device.With(portraits["Fox"]);
    ASSERT_EQ(fox.size(), 1u);
    EXPECT_EQ(fox[0].Left(), 10.0f);
    EXPECT_EQ(fox[0].Top(), 680.0f - 150.0f);
    EXPECT_TRUE(app.device.With(portraits["Owl"]).empty());
    // Then the two queued lines in order, each with its condition and dots.
    EXPECT_TRUE(restored.HasQueuedLines());
    Click();
    Run(0.25f);
    EXPECT_TRUE(restored.IsSpeaking("Fox"));
    EXPECT_EQ(ShownLine(), "Build a hut");
    EXPECT_EQ(BubbleText({kHighlighted}), "hut");
    EXPECT_EQ(DrawnDots(), 6u);
    Click(); // no click line: it waits for the hut
    Run(0.25f);
    EXPECT_TRUE(restored.IsSpeaking("Fox"));
    restored.OnConstructionEvent(3, "hut1", "Hut");
    Run(0.25f);
    EXPECT_TRUE(restored.IsSpeaking("Hero"));
    EXPECT_EQ(ShownLine(), "Good");
    EXPECT_EQ(DrawnDots(), 0u);
    EXPECT_FALSE(restored.HasQueuedLines());
    Click();
    Run(0.25f);
    EXPECT_FALSE(restored.IsActive());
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
    ExpectNothingRestored();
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
        ExpectNothingRestored();
    }
}

} // namespace
