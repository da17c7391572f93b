#include "game/ui/TrophiesDialog.h"

#include "AwardTestSupport.h"
#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/TrophyInfoPanel.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/game/ui/UiTestApp.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

using namespace awards_test;
using gamewidgets_test::Log;
using gamewidgets_test::TestFont;
using ui_test::AppServices;
using ui_test::RecordingDevice;
using ui_test::UiTestApp;

namespace
{

class FakeTrophyHost : public TrophyHost
{
public:
    Animation* GetTrophiesAnimation() override { return animation; }
    int GetTrophyGrade(int type) override { return grades[type]; }
    void SetMapHitTestable(bool on) override { calls.push_back(on ? "map on" : "map off"); }

    Animation* animation = nullptr;
    int grades[12] = {};
    std::vector<std::string> calls;
};

class TrophiesTest : public ::testing::Test
{
protected:
    TrophiesTest()
    {
        TrophyNeedTable.SetSize(24);
        for (int i = 0; i < 24; ++i)
            TrophyNeedTable[i] = 10 * (i + 1);
        TextTable::Add("Trophies.Bath", u"Bathe %i");
        TextTable::Add("Trophies.Bath.None", u"No bath yet");
        TextTable::Add("Trophies.Dino", u"Ride %i");
        TextTable::Add("Trophies.Dino.None", u"No ride yet");
        services.font = &font.font;
        services.AddImage("Images/Hud/ConstructionTipMedium", 220, 100);
        services.AddImage("Images/Interface/NewItemDialog/DialogInfo", 300, 80);
        host.animation = animation.get();
    }

    // The trophy quads of the last frame, by the sequence row they come from
    // (0 Outline, 1 Gold/Normal, 2 Gold/Over, 3 Silver/Normal, 4 Silver/Over).
    std::vector<RecordingDevice::Quad> TrophyQuads()
    {
        app.DrawFrame();
        return app.device.With(animation->textures[0]);
    }
    const RecordingDevice::Quad* QuadOf(const std::vector<RecordingDevice::Quad>& quads, int t)
    {
        for (const auto& q : quads)
            if (static_cast<int>(q.quad.u[0]) == t * 10)
                return &q;
        return nullptr;
    }
    void Open()
    {
        dialog.Show();
        for (int i = 0; i < 100; ++i)
            app.Step(0.05f);
    }
    // The trophy's info panel where the player meets it: hanging in the
    // widget tree over the dialog; null once it has left.
    TrophyInfoPanel* Panel() { return FindFirst<TrophyInfoPanel>(app.widgets); }
    bool PanelShowing()
    {
        TrophyInfoPanel* panel = Panel();
        return panel != nullptr && panel->IsShowing();
    }
    void MoveTo(float x, float y)
    {
        app.widgets->OnMouseMove(static_cast<int>(x), static_cast<int>(y));
        app.Step(0.001f); // the manager hands the move on in its update
    }

    UiTestApp app;
    Log log;
    AppServices services{log, app};
    TestFont font;
    std::unique_ptr<Animation> animation = MakeTrophies();
    FakeTrophyHost host;
    TrophiesDialog dialog{services, &host};
    // Last: the defaults go back before the test sets its tables, and again
    // when it ends, for the next test.
    BalanceScope balance;
};

TEST(TrophyDescriptionTest, TextByGrade)
{
    BalanceScope defaults;
    TrophyNeedTable.SetSize(24);
    for (int i = 0; i < 24; ++i)
        TrophyNeedTable[i] = 10 * (i + 1);
    TextTable::Add("Trophies.Bath", u"Bathe %i");
    TextTable::Add("Trophies.Bath.None", u"No bath yet");
    EXPECT_EQ(TrophyDescription(1, 0), u"No bath yet");
    EXPECT_EQ(TrophyDescription(1, 1), u"Bathe 20");
    EXPECT_EQ(TrophyDescription(1, 2), u"Bathe 140");
}

TEST_F(TrophiesTest, GrowsOvershootsAndSettles)
{
    dialog.Show();
    EXPECT_TRUE((dialog.GetParent() != nullptr));
    EXPECT_EQ(dialog.GetRect().h, 660.0f);
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        app.Step(0.05f);
        highest = std::max(highest, dialog.GetScale());
    }
    EXPECT_GT(highest, 1.1f);
}

TEST_F(TrophiesTest, EachTrophyIsDrawnByItsGrade)
{
    host.grades[0] = 0;
    host.grades[1] = 1;
    host.grades[2] = 2;
    host.grades[3] = 7; // not a grade: nothing
    Open();
    auto quads = TrophyQuads();
    const auto* outline = QuadOf(quads, 0);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->quad.v[0], 0.0f);       // Outline
    EXPECT_EQ(outline->GetColor().alpha, 127); // dimmed
    ASSERT_NE(QuadOf(quads, 1), nullptr);
    EXPECT_EQ(QuadOf(quads, 1)->quad.v[0], 30.0f); // Silver/Normal
    ASSERT_NE(QuadOf(quads, 2), nullptr);
    EXPECT_EQ(QuadOf(quads, 2)->quad.v[0], 10.0f); // Gold/Normal
    EXPECT_EQ(QuadOf(quads, 3), nullptr);
    // The cell centre of trophy 0 at (279.5, 169), the frame centred on it.
    EXPECT_EQ(outline->Left(), 274.0f);
    EXPECT_EQ(outline->Top(), 164.0f);
}

TEST_F(TrophiesTest, HoverShowsThePanelAndUndimsTheOutline)
{
    host.grades[3] = 2;
    Open();
    // The cell's corner lies outside the hot area: no panel.
    MoveTo(203.0f, 93.0f);
    // No trophy is under the mouse: trophy 0's outline stays dimmed and
    // trophy 3 shows its plain gold.
    EXPECT_EQ(QuadOf(TrophyQuads(), 0)->GetColor().alpha, 127);
    EXPECT_EQ(QuadOf(TrophyQuads(), 3)->quad.v[0], 10.0f); // Gold/Normal
    EXPECT_EQ(Panel(), nullptr);
    // Trophy 0's hot area, its edge included.
    const Rect hot = TrophiesDialog::HotRect(0);
    MoveTo(hot.x, hot.y + hot.h);
    EXPECT_TRUE(PanelShowing());
    EXPECT_EQ(Panel()->GetDescription(), u"Trophies.Bar.None");
    EXPECT_EQ(QuadOf(TrophyQuads(), 0)->GetColor().alpha, 255);
    // Straight to the next trophy: the panel stays, with its text and place.
    app.Step(0.2f);
    const Rect hot3 = TrophiesDialog::HotRect(3);
    MoveTo(hot3.x + 5.0f, hot3.y + 5.0f);
    ASSERT_TRUE(PanelShowing());
    EXPECT_EQ(Panel()->GetDescription(), u"Ride 160");
    EXPECT_GT(Panel()->GetFade(), 0.5f);
    EXPECT_EQ(Panel()->GetX(),
              static_cast<float>(static_cast<int>(hot3.x + 34.0f - 110.0f + 10.0f)));
    EXPECT_EQ(Panel()->GetY(), static_cast<float>(static_cast<int>(hot3.y - 40.0f)));
    EXPECT_EQ(QuadOf(TrophyQuads(), 3)->quad.v[0], 20.0f); // Gold/Over
    // Off every trophy: the panel fades out and leaves.
    MoveTo(5.0f, 5.0f);
    EXPECT_FALSE(PanelShowing());
    for (int i = 0; i < 10; ++i)
        app.Step(0.05f);
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(TrophiesTest, OkHidesThePanelClosesAndGivesTheMapItsClicksBack)
{
    Open();
    const Rect hot = TrophiesDialog::HotRect(5);
    MoveTo(hot.x + 1.0f, hot.y + 1.0f);
    ASSERT_TRUE(PanelShowing());
    // The Ok button where the player finds it: in the dialog, below the grid.
    ImageButton* ok = FindButton<ImageButton>(&dialog, 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_FLOAT_EQ(ok->GetY(), 533.0f);
    ok->OnClick();
    EXPECT_FALSE(dialog.IsShowing());
    EXPECT_FALSE(PanelShowing());
    EXPECT_EQ(host.calls.back(), "map on");
    for (int i = 0; i < 100; ++i)
        app.Step(0.05f);
    EXPECT_FALSE((dialog.GetParent() != nullptr));
    EXPECT_EQ(dialog.GetScale(), 0.2f);
    EXPECT_EQ(Panel(), nullptr);
}

} // namespace
