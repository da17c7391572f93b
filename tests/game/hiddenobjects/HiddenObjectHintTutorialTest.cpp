// The hint button and the tutorial of the "Crashed Plane" scene.
#include "HiddenObjectTestSupport.h"

#include "game/app/common/Balance.h"
#include "game/hiddenobjects/HintButton.h"
#include "game/hiddenobjects/LevelHiddenObjects.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/ui/DialogManager.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The panel slot whose object the last hint pointed at; -1 for none.
int HintedSlot(const HiddenObjectScreen& screen)
{
    for (int i = 0; i < HiddenObjectScreen::kPanelSlots; ++i)
    {
        const HiddenObjectSceneObject* object = screen.GetPanel()[static_cast<size_t>(i)].object;
        if (object != nullptr && object->hintUsed)
            return i;
    }
    return -1;
}

// The hint button as the player sees it drawn over its normal picture (60
// rows high): the share of the recharge that picture fills, read from the
// rows of it drawn over the disabled one (0 while none are), and whether the
// button is drawn flashing (lit, in the colour mode that adds grey).
struct DrawnHint
{
    float fill = 0.0f;
    bool flashing = false;
};
DrawnHint DrawHint(HintButton& button, Bitmap* normal)
{
    RecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    button.OnDraw(&canvas);
    canvas.Finish();
    DrawnHint drawn;
    const float h = static_cast<float>(normal->GetHeight());
    for (const RecordingDevice::Quad& q : device.With(normal))
    {
        drawn.flashing = drawn.flashing || q.quad.secondaryColor.alpha == 255;
        const float top = std::min({q.quad.v[0], q.quad.v[1], q.quad.v[2], q.quad.v[3]});
        if (top > 0.0f)
            drawn.fill = (h - 5.0f - top) / (h - 10.0f);
    }
    return drawn;
}

struct HintFixture : HiddenObjectRig
{
    HintFixture()
    {
        std::vector<std::pair<std::string, int>> tasks;
        std::vector<std::string> names;
        for (int i = 0; i < 6; ++i)
        {
            tasks.push_back({"T" + std::to_string(i), 0});
            names.push_back("T" + std::to_string(i));
        }
        Catalogue(names);
        xml = SceneXml("<Param name=\"Test\"/>", tasks);
    }
    std::string xml;
};

TEST(HiddenObjectHint, TheRechargeAndTheButtonsFillFollowTheWatch)
{
    HintFixture f;
    const float saved = ItemValueTable[ItemType::ItemWatch - FirstQuestItem];
    ItemValueTable[ItemType::ItemWatch - FirstQuestItem] = 0.5f;
    f.services.Profile().SetItem(ItemType::ItemWatch, true);
    f.level->GetEconomy().ApplyItemBonuses();
    f.Picture("Images/HiddenObjects/ButtonHint_Normal", 60, 60);
    f.Picture("Images/HiddenObjects/ButtonHint_Disabled", 60, 60);
    Bitmap* normal = f.services.images["Images/HiddenObjects/ButtonHint_Normal"];
    HiddenObjectScreen& screen = f.Open(f.xml);
    const float full = Balance::HintReloadSpeed * 0.5f;
    HintButton* button = FindShown<HintButton>(&screen);
    ASSERT_NE(button, nullptr);
    // The watch halves the recharge: a quarter of it fills a quarter.
    f.Frames(full / 4.0f, full / 40.0f);
    EXPECT_NEAR(DrawHint(*button, normal).fill, 0.25f, 0.03f);
    f.Frames(full / 4.0f, full / 40.0f);
    EXPECT_TRUE(button->IsDisabled());
    EXPECT_NEAR(DrawHint(*button, normal).fill, 0.5f, 0.03f);
    // The normal picture rises from the lowest five rows to all but the top five.
    EXPECT_FLOAT_EQ(HintButton::FillOffset(0.0f, 60.0f), 55.0f);
    EXPECT_FLOAT_EQ(HintButton::FillOffset(1.0f, 60.0f), 5.0f);
    f.Frames(full / 2.0f + 0.1f, full / 40.0f);
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_TRUE(DrawHint(*button, normal).flashing);
    ItemValueTable[ItemType::ItemWatch - FirstQuestItem] = saved;
}

TEST(HiddenObjectHint, AHintFliesToAUsableListingAndItsFindRecordsIt)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        HintFixture f;
        HiddenObjectScreen& screen = f.Open(f.xml);
        f.Frames(Balance::HintReloadSpeed + 0.2f);
        // Two listings are being found: only the third may take the hint,
        // whichever slot the draw names first.
        for (int i = 0; i < 2; ++i)
            f.Click(screen.GetPanel()[static_cast<size_t>(i)].object);
        SeedRandom(seed);
        f.services.log.clear();
        screen.OnButtonClicked(HiddenObjectScreen::kHintButtonId);
        ASSERT_EQ(HintedSlot(screen), 2) << seed;
        HiddenObjectSceneObject* object = screen.GetPanel()[2].object;
        EXPECT_TRUE(object->hintUsed);
        EXPECT_EQ(f.services.Only("HOUseHint").size(), 1u);
        EXPECT_TRUE(f.services.playerProfiles.HasFlag(2)); // any hint gives the hint lesson
        EXPECT_EQ(f.level->GetHiddenObjects().GetSessions()[0].usedHints, 1);
        // A second click while recharging does nothing.
        screen.OnButtonClicked(HiddenObjectScreen::kHintButtonId);
        EXPECT_EQ(f.level->GetHiddenObjects().GetSessions()[0].usedHints, 1);
        f.Frames(1.6f);
        EXPECT_GT(object->GetHighlightTime(), 0.0f);
        EXPECT_FALSE(screen.GetStars().empty());
        f.Click(object);
        const HiddenObjectStatsSession& record = f.level->GetHiddenObjects().GetSessions()[0];
        ASSERT_EQ(record.objects.GetCount(), 3);
        EXPECT_TRUE(record.objects[2].hintUsed);
        EXPECT_FALSE(record.objects[0].hintUsed);
    }
}

TEST(HiddenObjectHint, NoUsableListingMeansNoHint)
{
    HintFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    screen.OnButtonClicked(HiddenObjectScreen::kHintButtonId); // still recharging
    f.Frames(Balance::HintReloadSpeed + 0.2f);
    for (int i = 0; i < 3; ++i)
        f.Click(screen.GetPanel()[static_cast<size_t>(i)].object);
    screen.OnButtonClicked(HiddenObjectScreen::kHintButtonId);
    EXPECT_EQ(HintedSlot(screen), -1);
    EXPECT_TRUE(f.services.Only("HOUseHint").empty());
    EXPECT_EQ(f.level->GetHiddenObjects().GetSessions()[0].usedHints, 0);
}

struct TutorialFixture : HiddenObjectRig
{
    TutorialFixture()
    {
        std::vector<std::string> names = {"CrashPlane.Teddybear", "CrashPlane.Disk",
                                          "CrashPlane.Bag", "Gold.Coin1"};
        std::vector<std::pair<std::string, int>> tasks = {
            {"CrashPlane.Teddybear", 0}, {"CrashPlane.Disk", 0}, {"CrashPlane.Bag", 0}};
        for (int i = 0; i < 5; ++i)
        {
            tasks.push_back({"T" + std::to_string(i), 0});
            names.push_back("T" + std::to_string(i));
        }
        Catalogue(names);
        xml = SceneXml("<Param name=\"Crashed Plane\"/>", tasks,
                       "<Object name=\"Gold.Coin1\" pos=\"600 500\" type=\"bonus\"/>");
        dialogs = level->GetDialogs().GetManager();
        services.widgets.AddChild(dialogs);
    }
    ~TutorialFixture() { services.widgets.RemoveChild(dialogs); }
    HiddenObjectSceneObject* Named(const char* name)
    {
        // Found objects too: they leave the screen for the layer above it.
        for (HiddenObjectSceneObject* object :
             FindInTree<HiddenObjectSceneObject>(&services.widgets))
            if (object->GetName() == name)
                return object;
        return nullptr;
    }
    std::string xml;
    DialogManager* dialogs = nullptr;
};

TEST(HiddenObjectTutorial, AFreshProfileRunsTheLessonsAtTheirTimesAndTheArrowNeverSticks)
{
    TutorialFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    ASSERT_TRUE(screen.IsTutorialActive());
    EXPECT_FALSE(screen.IsHitTestable()); // the introduction takes no clicks
    EXPECT_EQ(screen.GetTutorialSteps().size(), 2u);
    EXPECT_EQ(screen.GetPanelGate(), 0.0f);
    f.Frames(2.9f);
    EXPECT_FALSE(f.services.playerProfiles.HasFlag(0));
    EXPECT_FALSE(f.dialogs->IsActive());
    f.Frames(0.2f);
    EXPECT_TRUE(f.services.playerProfiles.HasFlag(0));
    f.Frames(3.0f);                     // the portrait and the bubble come in
    ASSERT_TRUE(f.dialogs->IsActive()); // the introduction line, ended by a click
    EXPECT_GT(screen.GetArrowAlpha(), 0.0f);
    EXPECT_EQ(screen.GetTutorialArrows().front().position, Vector2(95.0f, 66.0f));
    f.ClickAt(512, 300);
    f.Frames(1.0f);
    // The teddy-bear line: its arrow, and the screen takes clicks again.
    ASSERT_EQ(screen.GetTutorialArrows().size(), 1u);
    EXPECT_EQ(screen.GetTutorialArrows().front().position, Vector2(927.0f, 378.0f));
    EXPECT_TRUE(screen.IsHitTestable());
    // Listing timers wait; coins do not count while the bear is asked for.
    const float waiting = screen.GetPanel()[0].timeLeft;
    f.Frames(1.0f);
    EXPECT_EQ(screen.GetPanel()[0].timeLeft, waiting);
    f.Click(f.Named("Gold.Coin1"));
    EXPECT_FALSE(f.Named("Gold.Coin1")->found);

    f.Click(f.Named("CrashPlane.Disk")); // the disk and the bag end the step too
    EXPECT_TRUE(screen.GetTutorialSteps().empty());
    f.Frames(0.1f);
    EXPECT_TRUE(screen.GetTutorialArrows().empty());
    EXPECT_EQ(screen.GetArrowAlpha(), 0.0f);
    f.Frames(1.1f);
    EXPECT_EQ(screen.GetPanelGate(), 1.0f);

    // The coin lesson ten seconds after the bear.
    f.Frames(8.5f);
    EXPECT_FALSE(f.services.playerProfiles.HasFlag(1));
    f.Frames(0.6f);
    EXPECT_TRUE(f.services.playerProfiles.HasFlag(1));
    ASSERT_EQ(screen.GetTutorialSteps().size(), 1u);
    EXPECT_STREQ(screen.GetTutorialSteps().front().c_str(), "Gold.Coin1");
    f.Frames(0.5f);
    // Only the coin counts during its step.
    HiddenObjectSceneObject* listed = f.NextShown(0.0f);
    ASSERT_NE(listed, nullptr);
    f.Click(listed);
    EXPECT_FALSE(listed->found);
    f.Click(f.Named("Gold.Coin1"));
    EXPECT_TRUE(screen.GetTutorialSteps().empty());
    f.Frames(0.1f);
    EXPECT_TRUE(screen.GetTutorialArrows().empty());

    // The hint lesson after twenty idle seconds; no find counts until a hint.
    EXPECT_FALSE(f.services.playerProfiles.HasFlag(2));
    f.Frames(20.2f);
    EXPECT_TRUE(f.services.playerProfiles.HasFlag(2));
    ASSERT_EQ(screen.GetTutorialSteps().size(), 1u);
    EXPECT_STREQ(screen.GetTutorialSteps().front().c_str(), "Hint");
    f.Frames(0.5f);
    listed = f.NextShown(0.0f);
    ASSERT_NE(listed, nullptr);
    f.Click(listed);
    EXPECT_FALSE(listed->found);
    screen.OnButtonClicked(HiddenObjectScreen::kHintButtonId);
    EXPECT_TRUE(screen.GetTutorialSteps().empty());
    f.Frames(0.1f);
    EXPECT_TRUE(screen.GetTutorialArrows().empty());
}

TEST(HiddenObjectTutorial, AnArrowTakenDownBeforeItFadedInDoesNotBlockTheNextOne)
{
    TutorialFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    f.Frames(6.0f);
    ASSERT_TRUE(f.dialogs->IsActive());
    f.ClickAt(512, 300); // the introduction line goes
    // The frame the bear's line comes, its arrow is still invisible; the bear
    // is found at once.
    for (int frame = 0; frame < 200 && !screen.IsHitTestable(); ++frame)
        f.Frames(0.01f, 0.01f);
    ASSERT_TRUE(screen.IsHitTestable());
    ASSERT_EQ(screen.GetTutorialArrows().size(), 1u);
    EXPECT_EQ(screen.GetArrowAlpha(), 0.0f);
    f.Click(f.Named("CrashPlane.Teddybear"));
    EXPECT_TRUE(f.Named("CrashPlane.Teddybear")->found);
    f.Frames(0.05f);
    EXPECT_TRUE(screen.GetTutorialArrows().empty());
    // The coin lesson's arrow shows in its turn.
    f.Frames(10.5f);
    ASSERT_EQ(screen.GetTutorialArrows().size(), 1u);
    EXPECT_EQ(screen.GetTutorialArrows().front().position, Vector2(639.0f, 117.0f));
    EXPECT_EQ(screen.GetArrowAlpha(), 1.0f);
}

TEST(HiddenObjectTutorial, LeavingDuringTheIntroductionStillSetsItsFlagAndLessonsComeOnce)
{
    TutorialFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    f.Frames(3.1f);
    EXPECT_TRUE(f.services.playerProfiles.HasFlag(0));
    screen.Close();
    f.Frames(0.1f);
    // The next visit offers the later lessons only.
    f.Visit();
    EXPECT_TRUE(screen.IsTutorialActive());
    EXPECT_TRUE(screen.GetTutorialSteps().empty());
    EXPECT_TRUE(screen.IsHitTestable());
    // A coin found by chance gives the congratulation line without an arrow,
    // and the coin lesson is not offered again.
    f.Frames(1.5f);
    f.Click(f.Named("Gold.Coin1"));
    f.Frames(1.0f);
    EXPECT_TRUE(f.services.playerProfiles.HasFlag(1));
    ASSERT_FALSE(screen.GetTutorialArrows().empty());
    EXPECT_EQ(screen.GetTutorialArrows().front().position, Vector2(-100.0f, -100.0f));
    f.Frames(12.0f);
    for (const String& step : screen.GetTutorialSteps())
        EXPECT_STRNE(step.c_str(), "Gold.Coin1");
    screen.Close();
    f.Frames(0.1f);

    // With every flag set no lesson runs, and the listings time out again.
    f.services.playerProfiles.SetFlag(2, true);
    f.Visit();
    EXPECT_FALSE(screen.IsTutorialActive());
    EXPECT_EQ(screen.GetPanelGate(), 1.0f);
}

TEST(HiddenObjectTutorial, OtherScenesRunNoTutorial)
{
    HintFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    EXPECT_FALSE(screen.IsTutorialActive());
    EXPECT_TRUE(screen.IsHitTestable());
}

} // namespace
