#include "game/ui/AwardPopup.h"

#include "AwardTestSupport.h"
#include "TwinkleTestSupport.h"
#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "game/app/resources/ResourceGroups.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/game/ui/UiTestApp.h"
#include "tests/support/ReadableFont.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace awards_test;
using gamewidgets_test::Log;
using gamewidgets_test::Only;
using ui_test::AppServices;
using ui_test::RecordingDevice;
using ui_test::UiTestApp;

namespace
{

class AwardPopupTest : public ::testing::Test
{
protected:
    AwardPopupTest()
    {
        TrophyNeedTable.SetSize(24);
        for (int i = 0; i < 24; ++i)
            TrophyNeedTable[i] = 100 + i; // silver of t at t, gold at 12 + t
        TextTable::Add("Trophies.Caption", u"New trophy");
        TextTable::Add("PlayerRank.Changed", u"New rank");
        TextTable::Add("Trophies.Bar", u"Serve %i drinks");
        TextTable::Add("Trophies.Expert", u"Win %i levels fast");
        TextTable::Add("Trophies.UNKNOWN", u"?");
        TextTable::Add("Trophies.Chest", u"Open %s chests");
        TextTable::Add("ItemsInfo.ReceiveNewItem.Boots", u"Boots!");
        TextTable::Add("ItemsInfo.Info.Boots", u"Walk %i%% faster");
        TextTable::Add("Dialog.ClickToContinue", u"Click");
        services.font = &font.font;
        host.trophies = trophies.get();
    }
    ~AwardPopupTest() override { globalMapScreenResources.Clear(); }

    // An item picture of the world-map group, in its item code's slot.
    Bitmap* AddItemPicture(int code, int width, int height)
    {
        itemPictures.push_back(gamewidgets_test::MakeBitmap(width, height));
        globalMapScreenResources.slots[GlobalMapScreenResources::Items + code] =
            itemPictures.back().get();
        return itemPictures.back().get();
    }

    int ParentCount() const
    {
        int n = 0;
        for (Widget* w : app.widgets->GetChildren())
            n += w == &popup ? 1 : 0;
        return n;
    }
    void Run(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            app.Step(dt);
    }
    // Quads of the test font drawn on the dismiss hint's line.
    int HintQuads()
    {
        app.DrawFrame();
        int n = 0;
        const float line = popup.GetBox().y + popup.GetBox().h + 15.0f;
        for (const RecordingDevice::Quad& q : app.device.With(font.image.get()))
            n += std::fabs(q.Top() - line) < 6.0f ? 1 : 0;
        return n;
    }

    // The middle of the description as the player reads it: the test font's
    // quads drawn in the description's green, once the popup has grown to
    // its full size; (-1, -1) when none is drawn.
    Vector2 DescriptionMiddle()
    {
        app.DrawFrame();
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const RecordingDevice::Quad& q : app.device.With(font.image.get()))
        {
            const Color c = q.GetColor();
            if (c.red != 156 || c.green != 255 || c.blue != 0)
                continue;
            left = std::min(left, q.Left());
            top = std::min(top, q.Top());
            right = std::max(right, q.Right());
            bottom = std::max(bottom, q.Bottom());
        }
        if (right < left)
            return Vector2(-1.0f, -1.0f);
        return Vector2((left + right) / 2.0f, (top + bottom) / 2.0f);
    }

    // The caption as the player reads it: the text drawn in white.
    std::string DrawnCaption()
    {
        app.DrawFrame();
        std::vector<CanvasQuad> white;
        for (const RecordingDevice::Quad& q : app.device.With(font.image.get()))
            if (q.GetColor().red == 255 && q.GetColor().green == 255 && q.GetColor().blue == 255)
                white.push_back(q.quad);
        return ReadableFont::Read(white);
    }

    UiTestApp app;
    Log log;
    AppServices services{log, app};
    ReadableFont font;
    std::unique_ptr<Animation> trophies = MakeTrophies();
    RecordingAwardHost host;
    std::vector<std::unique_ptr<Bitmap>> itemPictures;
    AwardPopup popup{services, &host, &host};
    // Last: the defaults go back before the test sets its tables, and again
    // when it ends, for the next test.
    BalanceScope balance;
};

TEST_F(AwardPopupTest, TrophyWithoutTheAnimationShowsNothingAndPausesNothing)
{
    host.trophies = nullptr;
    popup.ShowTrophy(3, true);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(popup.IsBusy());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(AwardPopupTest, TrophyCaptionAndThresholdByGrade)
{
    struct Case
    {
        int type;
        bool gold;
        std::u16string description;
    };
    const Case cases[] = {
        {0, false, u"Serve 100 drinks"},
        {0, true, u"Serve 112 drinks"},
        {11, true, u"Win 123 levels fast"},
        {10, false, u"Open %s chests"}, // a text that takes no number stays as it is
    };
    for (const Case& c : cases)
    {
        popup.ShowTrophy(c.type, c.gold);
        EXPECT_EQ(DrawnCaption(), "New trophy");
        EXPECT_EQ(popup.GetDescription(), c.description) << c.type;
        EXPECT_TRUE(popup.IsTrophy());
        EXPECT_EQ(gamewidgets_test::Str(popup.GetBox()), "(337, 320, 349, 161)");
        EXPECT_EQ(gamewidgets_test::Str(popup.GetCaptionRect()), "(484, 356, 192, 55)");
        // No flight: the picture sits at its place and the hang starts at once.
        EXPECT_GT(popup.GetTimer(), 1.7f);
        EXPECT_EQ(popup.GetPicturePosition().x, 418.0f);
        EXPECT_EQ(popup.GetPicturePosition().y, 402.0f);
        // Grown in, the description sits centred in its place (484, 407, 192,
        // 50) of the box.
        Run(0.4f);
        const Vector2 middle = DescriptionMiddle();
        EXPECT_EQ(middle.x, 484.0f + 192.0f / 2.0f) << c.type;
        EXPECT_EQ(middle.y, 407.0f + 50.0f / 2.0f) << c.type;
    }
    EXPECT_EQ(ParentCount(), 1);
    EXPECT_TRUE(popup.IsBusy());
}

TEST_F(AwardPopupTest, TrophyPictureIsTheFrameOfItsTypeInItsGrade)
{
    popup.ShowTrophy(4, true);
    Run(0.5f);
    app.DrawFrame();
    const auto quads = app.device.With(trophies->textures[0]);
    ASSERT_EQ(quads.size(), 2u); // shadow and picture
    // Gold/Normal is the second sequence: row 10, frame 4 at column 40.
    EXPECT_FLOAT_EQ(quads[1].quad.u[0], 40.0f);
    EXPECT_FLOAT_EQ(quads[1].quad.v[0], 10.0f);
    // A type past the animation's frames shows the award without a picture.
    popup.ShowTrophy(20, false);
    app.DrawFrame();
    EXPECT_TRUE(app.device.With(trophies->textures[0]).empty());
    EXPECT_EQ(popup.GetDescription(), u"?");
}

TEST_F(AwardPopupTest, RankChangeCaptionAppliesItemBonuses)
{
    popup.ShowRankChanged(u"Chief");
    EXPECT_EQ(DrawnCaption(), "New rank");
    EXPECT_EQ(popup.GetDescription(), u"Chief");
    EXPECT_FALSE(popup.IsTrophy());
    EXPECT_EQ(gamewidgets_test::Str(popup.GetCaptionRect()), "(484, 367, 192, 55)");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"bonuses", "pause"}));
    EXPECT_EQ(Only(log, "sound"), (Log{"sound Sounds/FoundBonusObject"}));
}

TEST_F(AwardPopupTest, FadesInRegistersItsBordersAndPlaysTheAppearSound)
{
    popup.ShowTrophy(0, false);
    ASSERT_EQ(services.borderDrawers.size(), 1u);
    EXPECT_EQ(services.borderDrawers[0], static_cast<BorderDrawer*>(&popup));
    Run(0.3f, 0.1f);
    EXPECT_NEAR(popup.GetFade(), 0.9f, 1e-4f);
    EXPECT_TRUE(Only(log, "dialogAppear").empty());
    app.Step(0.1f);
    EXPECT_EQ(popup.GetFade(), 1.0f);
    EXPECT_EQ(Only(log, "dialogAppear").size(), 1u);
    // The veil: black at alpha 100 over the screen.
    app.DrawFrame();
    const auto plain = app.device.With(nullptr);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0].GetColor().alpha, 100);
    EXPECT_EQ(plain[0].Right() - plain[0].Left(), 1024.0f);
}

TEST_F(AwardPopupTest, ClickWorksOnlyAfterTheShortestHangAndTheHintShowsExactlyThen)
{
    popup.ShowTrophy(0, false);
    Run(0.9f);
    EXPECT_EQ(HintQuads(), 0);
    app.widgets->OnMouseDown(500, 400, 1);
    app.Step(0.05f);
    EXPECT_TRUE(popup.IsShowing()); // too early: ignored
    EXPECT_TRUE(Only(log, "Click").empty());
    Run(0.1f);
    EXPECT_GT(HintQuads(), 0);
    app.widgets->OnMouseDown(500, 400, 2); // only the left button
    app.Step(0.05f);
    EXPECT_TRUE(popup.IsShowing());
    app.widgets->OnMouseDown(500, 400, 1);
    EXPECT_EQ(Only(log, "Click"), (Log{"sound Sounds/Click"}));
    app.Step(0.05f);
    EXPECT_FALSE(popup.IsShowing());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "release"}));
    // Fades out at 3 per second, then leaves its parent and clears busy.
    Run(0.3f);
    EXPECT_TRUE(popup.IsBusy());
    EXPECT_EQ(ParentCount(), 1);
    Run(0.1f);
    EXPECT_FALSE(popup.IsBusy());
    EXPECT_EQ(ParentCount(), 0);
    EXPECT_TRUE(services.borderDrawers.empty());
}

TEST_F(AwardPopupTest, HidesByItselfAfterTheLongestHang)
{
    popup.ShowTrophy(0, false);
    Run(4.9f);
    EXPECT_TRUE(popup.IsShowing());
    Run(0.15f);
    EXPECT_FALSE(popup.IsShowing());
    Run(0.5f);
    EXPECT_FALSE(popup.IsShown());
}

TEST_F(AwardPopupTest, ASecondAwardReplacesTheFirstAndKeepsOnePause)
{
    popup.ShowTrophy(0, false);
    Run(3.0f);
    popup.ShowRankChanged(u"Elder");
    EXPECT_EQ(popup.GetDescription(), u"Elder");
    EXPECT_FLOAT_EQ(popup.GetHang(), 5.0f); // the sequence starts again
    EXPECT_EQ(ParentCount(), 1);
    Run(5.5f);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "bonuses", "release"}));
    EXPECT_FALSE(popup.IsShown());
    // A new award after the popup has gone pauses again.
    popup.ShowTrophy(1, true);
    EXPECT_EQ(host.calls.back(), "pause");
}

TEST_F(AwardPopupTest, NewItemPulsesFliesAndLands)
{
    Bitmap* boots = AddItemPicture(8, 40, 40);
    Bitmap* star = services.AddImage("Images/Particles/HumanStarHappy", 16, 16);
    Bitmap* glow = services.AddImage("Images/Interface/NewItemDialog/Glow2", 32, 32);
    // The trail's stars are drawn yellow, the landing's star burst grey.
    const auto stars = [&](bool yellow)
    {
        app.DrawFrame();
        int n = 0;
        for (const RecordingDevice::Quad& q : app.device.With(star))
            n += (q.GetColor().red > q.GetColor().blue) == yellow ? 1 : 0;
        return n;
    };
    popup.ShowNewItem(8, Vector2(100.0f, 200.0f));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"item 8", "bonuses", "pause"}));
    EXPECT_EQ(DrawnCaption(), "Boots!");
    EXPECT_EQ(gamewidgets_test::Str(popup.GetBox()), "(337, 547, 349, 161)");
    EXPECT_EQ(popup.GetTimer(), 0.0f);
    // The pulse stays at the find point.
    Run(0.6f);
    EXPECT_EQ(popup.GetPicturePosition().x, 100.0f);
    EXPECT_TRUE(Only(log, "HOFlyingStars").empty());
    app.widgets->OnMouseDown(500, 600, 1); // during the pulse: nothing
    Run(0.2f);
    EXPECT_EQ(Only(log, "HOFlyingStars").size(), 1u);
    EXPECT_GT(stars(true), 0);
    // Half way: the curve's point for u = 0.5. S = (100, 200), E = (418, 629),
    // C = (418 - 95.4 + 300, 200) since S lies above E and left of 150.
    Run(0.45f);
    const float u = (popup.GetTimer() - 0.7f) / 1.0f;
    const float cx = 418.0f + 0.3f * (100.0f - 418.0f) + 300.0f;
    const float ex = (1 - u) * (1 - u) * 100.0f + 2 * u * (1 - u) * cx + u * u * 418.0f;
    EXPECT_NEAR(popup.GetPicturePosition().x, ex, 0.5f);
    const float ey = (1 - u) * (1 - u) * 200.0f + 2 * u * (1 - u) * 200.0f + u * u * 629.0f;
    EXPECT_NEAR(popup.GetPicturePosition().y, ey, 0.5f);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(boots).size(), 2u);
    // Landing: the bursts start, the hang runs, clicks work a second later.
    Run(0.7f);
    EXPECT_GT(stars(false), 0);
    EXPECT_FALSE(app.device.With(glow).empty());
    // The description sits centred in its place (484, 653, 192, 50) of the
    // box.
    const Vector2 middle = DescriptionMiddle();
    EXPECT_EQ(middle.x, 484.0f + 192.0f / 2.0f);
    EXPECT_EQ(middle.y, 653.0f + 50.0f / 2.0f);
    EXPECT_EQ(popup.GetPicturePosition().x, 418.0f);
    EXPECT_TRUE(popup.IsShowing());
    app.widgets->OnMouseDown(500, 600, 1);
    app.Step(0.05f);
    EXPECT_TRUE(popup.IsShowing());
    Run(1.0f);
    app.widgets->OnMouseDown(500, 600, 1);
    app.Step(0.05f);
    EXPECT_FALSE(popup.IsShowing());
    EXPECT_EQ(popup.GetDescription(), u"Walk 0% faster");
}

TEST_F(AwardPopupTest, NewItemWithoutAFindPointSkipsPulseAndFlight)
{
    TextTable::Add("ItemsInfo.Info.Extinguisher", u"%i");
    ItemValueTable[10 - 8] = 0.257f;
    Bitmap* icons = services.AddImage("Images/Constructions/ActionIcons", 960, 240);
    const Vector2 starts[] = {Vector2(0.0f, 300.0f), Vector2(418.0f, 629.0f)};
    for (const Vector2& start : starts)
    {
        popup.ShowNewItem(10, start);
        EXPECT_GT(popup.GetTimer(), 1.7f);
        EXPECT_EQ(popup.GetPicturePosition().x, 418.0f);
        EXPECT_EQ(popup.GetPicturePosition().y, 629.0f);
    }
    EXPECT_EQ(popup.GetDescription(), u"25");
    // The item's icon is its cell of the buildings' action icons.
    app.DrawFrame();
    const std::vector<RecordingDevice::Quad> icon = app.device.With(icons);
    ASSERT_EQ(icon.size(), 1u);
    const CanvasQuad& cell = icon[0].quad;
    EXPECT_EQ(gamewidgets_test::Str(
                  Rect(cell.u[0], cell.v[0], cell.u[2] - cell.u[0], cell.v[2] - cell.v[0])),
              "(360, 0, 60, 60)");
    EXPECT_EQ(gamewidgets_test::Str(AwardPopup::ItemIconCell(11)), "(0, 0, 0, 0)");
}

TEST_F(AwardPopupTest, DeletedWhileShownReleasesTheGameAndItsBorders)
{
    {
        AwardPopup other(services, &host, &host);
        other.ShowTrophy(2, false);
        EXPECT_EQ(services.borderDrawers.size(), 1u);
    }
    EXPECT_TRUE(services.borderDrawers.empty());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "release"}));
}

TEST_F(AwardPopupTest, NewItemPictureIsTheWorldMapPictureOfItsCode)
{
    // Item 15's picture is the world map's slot 26 + 15 ("ItemDuck"), not a
    // picture looked up by the item's type name ("ItemRubberDuck").
    Bitmap* duck = AddItemPicture(15, 48, 48);
    Bitmap* byName = services.AddImage("Images/Interface/NewItemDialog/ItemRubberDuck", 48, 48);
    EXPECT_EQ(globalMapScreenResources.Image(41), duck);
    popup.ShowNewItem(15, Vector2(0.0f, 0.0f));
    Run(0.5f);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(duck).size(), 2u); // shadow and picture
    EXPECT_TRUE(app.device.With(byName).empty());

    // Codes without a picture, or while the world-map group is not loaded.
    EXPECT_EQ(AwardPopup::ItemPicture(3), nullptr);
    EXPECT_EQ(AwardPopup::ItemPicture(-1), nullptr);
    EXPECT_EQ(AwardPopup::ItemPicture(30), nullptr);
    globalMapScreenResources.Clear();
    EXPECT_EQ(AwardPopup::ItemPicture(15), nullptr);
}

TEST_F(AwardPopupTest, FourStarsTwinkleOverTheCaptionPlateWhileShown)
{
    Bitmap* stars = services.AddImage("Images/Particles/ItemStars", 32, 8);
    services.AddImage("Local/Images/Interface/NewItemDialog/Caption", 200, 50);
    popup.ShowTrophy(0, false);
    ASSERT_TRUE(popup.HasTwinkles());
    // (box.x + 246 - 100 + 10, box.y + 22, 200 - 20, 50 - 20)
    EXPECT_EQ(gamewidgets_test::Str(popup.GetTwinkles().GetRect()), "(493, 342, 180, 30)");
    EXPECT_EQ(popup.GetTwinkles().GetSparkles().GetCount(), 4);
    const Rect box = popup.GetBox();
    // Every star comes at least once before the popup has faded out: the
    // last one, 5 s after the show, as the hang ends.
    const int seen = twinkle_test::WatchStars(
        popup.GetTwinkles(), 262, [&] { app.Step(0.02f); },
        [&]
        {
            app.DrawFrame();
            std::vector<Vector2> centres;
            for (const RecordingDevice::Quad& q : app.device.With(stars))
                centres.emplace_back((q.Left() + q.Right()) / 2, (q.Top() + q.Bottom()) / 2);
            return centres;
        },
        [&](Vector2 p)
        {
            const float k = 0.2f + 0.8f * popup.GetFade();
            const float cx = box.x + box.w / 2;
            const float cy = box.y + box.h / 2;
            return Vector2(cx + (p.x - cx) * k, cy + (p.y - cy) * k);
        });
    EXPECT_EQ(seen, 4);

    // A new item's box sits lower; the stars follow the plate.
    popup.ShowNewItem(8, Vector2(0.0f, 0.0f));
    EXPECT_EQ(gamewidgets_test::Str(popup.GetTwinkles().GetRect()), "(493, 569, 180, 30)");
    // Without the plate there is nothing to twinkle over.
    services.images.erase("Local/Images/Interface/NewItemDialog/Caption");
    popup.ShowTrophy(0, false);
    EXPECT_FALSE(popup.HasTwinkles());
    Run(3.0f);
    app.DrawFrame();
    EXPECT_TRUE(app.device.With(stars).empty());
}

TEST_F(AwardPopupTest, TrophyAndRankDrawTheWorldMapsBackgroundAndPortrait)
{
    // Both are pictures of the world-map group, in its slots 19 and 16.
    itemPictures.push_back(gamewidgets_test::MakeBitmap(360, 200));
    Bitmap* background = itemPictures.back().get();
    globalMapScreenResources.slots[GlobalMapScreenResources::TrophyReceiveDialog] = background;
    itemPictures.push_back(gamewidgets_test::MakeBitmap(80, 80));
    Bitmap* portrait = itemPictures.back().get();
    globalMapScreenResources.slots[GlobalMapScreenResources::RankPortret] = portrait;
    popup.ShowRankChanged(u"Chief");
    Run(0.5f);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(background).size(), 1u);
    EXPECT_EQ(app.device.With(portrait).size(), 2u); // shadow and picture
    popup.ShowTrophy(1, false);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(background).size(), 1u);
    EXPECT_TRUE(app.device.With(portrait).empty());
}

} // namespace
