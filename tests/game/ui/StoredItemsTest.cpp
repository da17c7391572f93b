/*
 * Checks the information box for a stored item: its texts, its icon cut from an atlas, its fade
 * and the fact that the mouse passes through it. Show and Hide only start a change; stepping the
 * app moves the fade on, and the box detaches itself once a fade-out is complete. A recording
 * device keeps the drawn quads, so the icon is checked by texture cell and screen position.
 */
#include "game/ui/StoredItemsDialog.h"

#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/game/ui/UiTestApp.h"

#include <gtest/gtest.h>

using gamewidgets_test::Log;
using gamewidgets_test::Str;
using gamewidgets_test::TestFont;
using ui_test::AppServices;
using ui_test::RecordingDevice;
using ui_test::UiTestApp;

namespace
{

class StoredItemsTest : public ::testing::Test
{
protected:
    StoredItemsTest()
    {
        // Values are stored by item id minus 8, so item 10 uses entry 2. 0.159 is 15.9 percent,
        // chosen so that rounding (16) and truncation (15) give different texts.
        ItemValueTable[10 - 8] = 0.159f;
        TextTable::Add("ItemsInfo.StoredItem.Extinguisher", u"Extinguisher");
        TextTable::Add("ItemsInfo.Info.Extinguisher", u"Fires %i%% shorter");
        TextTable::Add("ItemsInfo.StoredItem.Egg", u"Egg");
        TextTable::Add("ItemsInfo.Info.Egg", u"Nothing");
        services.font = &font.font;
        // Icon cells are 60 pixels square, which makes this sheet 16 columns by 4 rows.
        atlas = services.AddImage("Images/Constructions/ActionIcons", 960, 240);
    }

    bool Attached() const { return box.GetParent() != nullptr; }

    // The order of these members matters: services is built from log and app, and box from
    // services.
    UiTestApp app;
    Log log;
    AppServices services{log, app};
    TestFont font;
    Bitmap* atlas = nullptr;
    StoredItemsDialog box{services};
    // Last: the defaults go back before the test sets its tables, and again
    // when it ends, for the next test.
    BalanceScope balance;
};

TEST_F(StoredItemsTest, ShowsTitleValueAndIcon)
{
    box.Show(10);
    EXPECT_TRUE(Attached());
    EXPECT_EQ(box.GetItem(), 10);
    EXPECT_EQ(box.GetTitle(), u"Extinguisher");
    EXPECT_EQ(box.GetInfo(), u"Fires 15% shorter"); // truncated percentage
    // Ten steps make half a second, enough for the fade to reach exactly 1.
    for (int i = 0; i < 10; ++i)
        app.Step(0.05f);
    EXPECT_EQ(box.GetFade(), 1.0f);
    app.DrawFrame();
    const auto icon = app.device.With(atlas);
    ASSERT_EQ(icon.size(), 1u);
    // The item's cell of the atlas: the seventh of the first row.
    const CanvasQuad& cell = icon[0].quad;
    // Corners 0 and 2 are opposite, so their difference is the cell's size. Column 6 starts at 6 *
    // 60 = 360.
    EXPECT_EQ(Str(Rect(cell.u[0], cell.v[0], cell.u[2] - cell.u[0], cell.v[2] - cell.v[0])),
              "(360, 0, 60, 60)");
    // (135, -53) scaled by 0.8 about (26, 29).
    EXPECT_NEAR(icon[0].Left(), 26.0f + 0.8f * (135.0f - 26.0f), 1e-3f);
    // 29 + 0.8 * (-82) = -36.6, so the icon rises above the box's origin.
    EXPECT_NEAR(icon[0].Top(), 29.0f + 0.8f * (-53.0f - 29.0f), 1e-3f);
}

TEST_F(StoredItemsTest, AnItemWithoutAnIconShowsOnlyTexts)
{
    box.Show(11);
    EXPECT_EQ(box.GetTitle(), u"Egg");
    // One step lets the fade leave zero before the frame is drawn.
    app.Step(0.1f);
    app.DrawFrame();
    // No cell of the atlas: no icon is drawn.
    EXPECT_TRUE(app.device.With(atlas).empty());
    EXPECT_FALSE(app.device.With(font.image.get()).empty());
}

TEST_F(StoredItemsTest, HidingFadesOutAndANewShowBringsItBack)
{
    box.Show(10);
    for (int i = 0; i < 10; ++i)
        app.Step(0.05f);
    box.Hide();
    app.Step(0.1f);
    // A tenth of a second is too short for the fade-out, so the box is still attached when the
    // next Show arrives.
    EXPECT_TRUE(Attached());
    box.Show(11); // the next slot while fading out
    EXPECT_TRUE(Attached());
    EXPECT_EQ(box.GetItem(), 11);
    app.Step(0.1f);
    EXPECT_GT(box.GetFade(), 0.7f);
    box.Hide();
    for (int i = 0; i < 8; ++i)
        app.Step(0.05f);
    // 0.4 seconds complete the fade-out, and the box then leaves its parent without a further
    // call.
    EXPECT_FALSE(Attached());
    EXPECT_EQ(box.GetFade(), 0.0f);
}

TEST_F(StoredItemsTest, NeverTakesAClick)
{
    box.Show(10);
    box.SetPosition(100.0f, 535.0f);
    app.widgets->OnMouseMove(150, 560);
    app.Step(0.05f);
    // The point lies 50 right and 25 below the box's corner, yet the hit test finds no widget
    // there.
    EXPECT_EQ(app.widgets->WidgetAt(150.0f, 560.0f), nullptr);
}

} // namespace
