/*
 * Checks the slider's value, thumb, arrows and drawing, mostly through a manager so that hover and
 * mouse capture take part. The value from 0 to 1 moves the thumb's centre over 60 pixels, from x =
 * 16 to x = 76 in the slider's own coordinates, and most expected numbers follow from that. A
 * press captures the mouse, moves then drag the thumb, and the release ends the capture; the
 * listener's log records each report with its value. The arrows are child buttons that report to
 * the slider and hang in the tree only while it is attached. The last test deletes and detaches
 * sliders under the mouse.
 */
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"

#include "game/app/widgets/Slider.h"
#include "tests/game/support/ButtonHitArea.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

using namespace gamewidgets_test;

namespace
{

struct SliderLog : SliderListener
{
    explicit SliderLog(Log& log) : log(log) {}
    // Logs the value the slider has during the callback, so an entry also shows that the value was
    // updated before the report.
    void OnSliderChanged(Slider* s) override { log.push_back("changed " + Value(s)); }
    void OnSliderReleased(Slider* s) override { log.push_back("released " + Value(s)); }
    // Three decimals keep the entries comparable as text: 40 / 60 is logged as 0.667. The value
    // comes from GetValue, which stays within 0 to 1, so the text fits the buffer easily.
    static std::string Value(Slider* s)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", s->GetValue());
        return text;
    }
    Log& log;
};

// A slider at (200, 100) in a manager; the arrows' image is there.
struct SliderTest : ::testing::Test
{
    Log log;
    FakeServices services{log};
    // The images are registered above the slider's declaration, and so before it is built, because
    // members are built in order of declaration.
    Bitmap* arrows = services.AddImage("Images/Interface/OptionDialog/SliderButtons", 80, 160);
    Bitmap* bar = services.AddImage("Images/Interface/OptionDialog/SliderBar", 92, 10);
    Bitmap* activeThumb =
        services.AddImage("Images/Interface/OptionDialog/SliderPin_active", 32, 36);
    Bitmap* idleThumb =
        services.AddImage("Images/Interface/OptionDialog/SliderPin_inactive", 32, 36);
    SliderLog listener{log};
    TestManager tm;
    Slider slider{services, &listener};
    DrawRig rig;

    SliderTest()
    {
        slider.SetPosition(200, 100);
        tm.manager.AddChild(&slider);
        // Drops what building and attaching the slider may have logged, so a test starts with an
        // empty log.
        log.clear();
    }
    ~SliderTest() override { tm.manager.RemoveChild(&slider); }

    // A press at the slider's local x, through the manager.
    void PressAt(float x)
    {
        tm.MoveTo(200 + int(x), 110);
        ASSERT_EQ(tm.manager.GetHovered(), &slider);
        tm.Press(200 + int(x), 110);
    }
    // A plain move; it drags only while the slider has the capture. The position may lie far
    // outside the widget.
    void DragTo(float x) { tm.MoveTo(200 + int(x), 110); }
    void ReleaseAt(float x) { tm.Release(200 + int(x), 110); }
    // The arrows where the player finds them: the slider's children while it
    // hangs in the tree; null otherwise.
    ImageButton* LeftArrow() const
    {
        return FindButton<ImageButton>(&slider, Slider::kLeftArrowId);
    }
    ImageButton* RightArrow() const
    {
        return FindButton<ImageButton>(&slider, Slider::kRightArrowId);
    }
    // Gives the left edge of the thumb as drawn, whichever of its two images is in use. The -1000
    // means that no thumb was drawn, a position no test expects of a real one.
    float ThumbX()
    {
        auto quads = rig.Draw(slider);
        for (const DrawnQuad& q : quads)
            if (q.texture == activeThumb || q.texture == idleThumb)
                return q.destination.x;
        return -1000;
    }
};

// Both arrows are cut from one 80 x 160 image, the left one from the column at x = 0 and the right
// one from x = 40, with 40 x 40 frames stacked downwards. The pressed frame is the second, at y =
// 40.
TEST_F(SliderTest, ArrowsAreBuiltFromTheButtonStripAndJoinOnlyWhileAttached)
{
    EXPECT_EQ(Str(slider.GetRect()), "(200, 100, 92, 29)");
    struct Arrow
    {
        ImageButton* button;
        int id;
        const char* rect;
        const char* pressed;
    };
    const Arrow expected[] = {
        {LeftArrow(), 0, "(-27, -2, 40, 40)", "(0, 40, 40, 40)"},
        {RightArrow(), 1, "(79, -2, 40, 40)", "(40, 40, 40, 40)"},
    };
    for (const Arrow& a : expected)
    {
        ASSERT_NE(a.button, nullptr) << a.id;
        EXPECT_EQ(a.button->GetId(), a.id);
        // The slider itself listens to its arrows; that is how a click on one becomes a change of
        // the value.
        EXPECT_EQ(a.button->GetListener(), static_cast<ButtonListener*>(&slider));
        EXPECT_EQ(Str(a.button->GetRect()), a.rect);
        EXPECT_TRUE(TakesTheMouseOver(*a.button, Rect(7, 5, 26, 24)));
        EXPECT_EQ(Str(a.button->GetHitRect()), "(7, 5, 26, 24)");
        EXPECT_EQ(a.button->GetStateImage(0), arrows);
        EXPECT_EQ(Str(a.button->GetSourceRect(ImageButton::kStatePressed)), a.pressed);
        EXPECT_TRUE(a.button->IsAttached());
        EXPECT_EQ(a.button->GetParent(), &slider);
    }

    // Kept as pointers because the search goes through the slider's children and finds nothing
    // once it is detached. The buttons themselves live on and join again with the slider.
    ImageButton* left = LeftArrow();
    ImageButton* right = RightArrow();
    tm.manager.RemoveChild(&slider);
    EXPECT_TRUE(slider.GetChildren().empty());
    EXPECT_FALSE(left->IsAttached());
    tm.manager.AddChild(&slider);
    EXPECT_EQ(slider.GetChildren().size(), 2u);
    EXPECT_TRUE(right->IsAttached());
}

// Off the thumb, the value becomes (x - 16) / 60, held to 0 to 1: x = 70 gives 54 / 60 = 0.9. At
// 0.5 the 32-pixel thumb reaches from 30 to 62; its right edge belongs to it and its left edge
// does not, so 62 keeps the value and 30 sets 14 / 60. A press reports one change even when the
// value stays the same.
TEST_F(SliderTest, APressMovesTheThumbUnlessItLandsOnTheThumb)
{
    struct Case
    {
        float start;
        float x;
        float value;
    };
    const Case cases[] = {
        {0.0f, 70, 0.9f},       // on the track: the thumb jumps there
        {0.5f, 50, 0.5f},       // on the thumb (centre 46): it stays
        {0.5f, 62, 0.5f},       // 16 right of the centre is still on it
        {0.5f, 30, 14.0f / 60}, // 16 left of the centre is off the thumb
        {0.0f, 8, 0.0f},        // on the thumb at the start
        {1.0f, 80, 1.0f},       // on the thumb at the end
        {0.0f, 85, 1.0f},       // right of the track
    };
    for (const Case& c : cases)
    {
        // Setting the value also moves the thumb, which decides whether the press lands on it.
        slider.SetValue(c.start);
        log.clear();
        PressAt(c.x);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.value) << c.start << " at " << c.x;
        EXPECT_EQ(Only(log, "changed").size(), 1u) << "one report";
        EXPECT_TRUE(slider.IsCaptured());
        ReleaseAt(c.x);
        EXPECT_FALSE(slider.IsCaptured());
        EXPECT_EQ(Only(log, "released").size(), 1u);
    }
}

// The distance between mouse and thumb centre at the press is kept during the drag. Taken at 50
// with the centre at 46, the offset is 4, so the mouse at 60 puts the centre at 56 and the value
// at (56 - 16) / 60 = 40 / 60. Without the offset the thumb would jump on the first move.
TEST_F(SliderTest, DraggingFollowsTheMouseFromWhereTheThumbWasTakenAndStopsAtTheEnds)
{
    slider.SetValue(0.5f);
    PressAt(50); // 4 right of the thumb's centre
    DragTo(60);
    EXPECT_FLOAT_EQ(slider.GetValue(), 40.0f / 60);
    // Far outside the slider the moves still arrive because it has the capture; the value stops at
    // the end of the track.
    DragTo(-300);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.0f);
    DragTo(600);
    EXPECT_FLOAT_EQ(slider.GetValue(), 1.0f);
    ReleaseAt(600);
    EXPECT_EQ(log, (Log{"changed 0.500", "changed 0.667", "changed 0.000", "changed 1.000",
                        "released 1.000"}));

    log.clear();
    DragTo(30);
    ReleaseAt(30);
    EXPECT_TRUE(log.empty()) << "without the capture neither moves nor releases report";
    EXPECT_FLOAT_EQ(slider.GetValue(), 1.0f);
}

// A value set by the program overrides the player's drag: the capture is given up in the slider
// and in the manager, so the following move changes nothing, and the listener hears nothing.
TEST_F(SliderTest, SetValueStoresAsGivenAndEndsADragSilently)
{
    PressAt(40);
    log.clear();
    slider.SetValue(0.3f);
    EXPECT_FALSE(slider.IsCaptured());
    EXPECT_EQ(tm.manager.GetCaptured(), nullptr);
    DragTo(70);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.3f);

    // The value is stored unchanged, but GetValue and the thumb use it held to 0 to 1. So 1.5 puts
    // the centre at 16 + 60 = 76, the same as 1 would.
    slider.SetValue(1.5f);
    EXPECT_FLOAT_EQ(slider.GetStoredValue(), 1.5f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(slider.GetThumbCenter(), 76.0f);
    EXPECT_FLOAT_EQ(ThumbX(), 76.0f - 16.0f) << "a 32-pixel thumb centred on 76";
    slider.SetValue(-2.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(ThumbX(), 0.0f);
    EXPECT_TRUE(log.empty());
}

// A click changes the value by 0.05 and the result is held to 0 to 1, so 0.98 goes to 1 and not to
// 1.03. The step starts from the limited value: from a stored 1.5 the left arrow gives 1 - 0.05 =
// 0.95.
TEST_F(SliderTest, ArrowsStepByAFiftiethAndStopAtTheEnds)
{
    struct Case
    {
        float start;
        ImageButton* arrow;
        int clicks;
        float value;
    };
    const Case cases[] = {
        {0.5f, RightArrow(), 1, 0.55f},
        {0.5f, LeftArrow(), 1, 0.45f},
        {0.98f, RightArrow(), 1, 1.0f},
        {0.02f, LeftArrow(), 1, 0.0f},
        {0.0f, RightArrow(), 25, 1.0f},
        {1.0f, LeftArrow(), 25, 0.0f},
        {0.0f, LeftArrow(), 2, 0.0f},
        // From a value stored beyond the end the step starts at the end.
        {1.5f, LeftArrow(), 1, 0.95f},
    };
    for (const Case& c : cases)
    {
        slider.SetValue(c.start);
        log.clear();
        for (int i = 0; i < c.clicks; ++i)
        {
            // Given to the arrow directly in its own coordinates; (20, 20) lies inside its click
            // area.
            c.arrow->OnMouseDown(20, 20, 1);
            c.arrow->OnMouseUp(20, 20, 1);
        }
        // The tolerance allows for the rounding that builds up when 0.05 is added many times.
        EXPECT_NEAR(slider.GetStoredValue(), c.value, 1e-5f) << c.start << " x" << c.clicks;
        EXPECT_GE(slider.GetStoredValue(), 0.0f);
        EXPECT_LE(slider.GetStoredValue(), 1.0f);
        // Clicks that cannot move the value any further report too, as with the two left clicks at
        // 0.
        EXPECT_EQ(Only(log, "changed").size(), size_t(c.clicks)) << "every step reports";
    }

    // Through the manager: the right arrow's click area starts 7 pixels in.
    slider.SetValue(0.5f);
    log.clear();
    // At (10, 10) inside the right arrow. The arrow starts at x = 79 and the slider is 92 wide, so
    // the point at x = 89 lies in both, and the child must win the hover.
    tm.MoveTo(200 + 79 + 10, 100 - 2 + 10);
    ASSERT_EQ(tm.manager.GetHovered(), RightArrow());
    tm.Click(200 + 79 + 10, 100 - 2 + 10);
    EXPECT_EQ(Only(log, "changed"), (Log{"changed 0.550"}));
}

// At 0.5 the centre is 16 + 30 = 46, so the 32-pixel thumb starts at 30. Its active image is shown
// while the mouse is over the slider and also during a drag that has left it.
TEST_F(SliderTest, DrawsTheBarAndAThumbThatLightsUpUnderTheMouse)
{
    slider.SetValue(0.5f);
    auto quads = rig.DrawOf(slider, bar);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Str(quads[0].destination), "(0, 12, 92, 10)");
    EXPECT_EQ(quads[0].color, Color::White());
    auto thumbs = rig.DrawOf(slider, idleThumb);
    ASSERT_EQ(thumbs.size(), 1u);
    EXPECT_EQ(Str(thumbs[0].destination), "(30, -3, 32, 36)");

    tm.MoveTo(200 + 40, 110);
    EXPECT_EQ(rig.DrawOf(slider, activeThumb).size(), 1u) << "hovered";
    tm.Press(200 + 40, 110);
    // Now the mouse is off the slider, so only the capture can keep the thumb lit.
    tm.MoveTo(900, 700);
    EXPECT_EQ(rig.DrawOf(slider, activeThumb).size(), 1u) << "dragged";
    tm.Release(900, 700);
    EXPECT_EQ(rig.DrawOf(slider, idleThumb).size(), 1u);

    // The thumb's left edge is rounded half away from zero; an odd width is
    // halved first.
    struct Case
    {
        float value;
        int width;
        float x;
    };
    const Case cases[] = {
        {0.125f, 32, 8}, // 23.5 - 16
        {0.5f, 31, 31},  // 46 - 15
        {0.0f, 40, -4},
        {0.375f, 33, 23}, // 38.5 - 16 = 22.5
    };
    for (const Case& c : cases)
    {
        // Changed on the image after the slider was built, so the width has to be read from the
        // image when the thumb is placed. The mouse is away, which is why the idle image is the
        // one that counts.
        idleThumb->width = c.width;
        slider.SetValue(c.value);
        EXPECT_FLOAT_EQ(ThumbX(), c.x) << c.value << " width " << c.width;
    }
}

TEST_F(SliderTest, AlphaScaleAndTheDisabledLook)
{
    slider.SetAlpha(0.5f);
    // The arrows are buttons with an alpha of their own, which catches up with the slider's in the
    // update; without one they would still be drawn with the old value.
    slider.Update(0.01f);
    auto quads = rig.DrawOf(slider, bar);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, Color::White(127));
    quads = rig.DrawOf(slider, arrows);
    ASSERT_EQ(quads.size(), 2u);
    // The arrows follow each frame.
    EXPECT_EQ(quads[0].color, Color::White(127));
    EXPECT_EQ(quads[1].color, Color::White(127));

    slider.SetAlpha(3.0f);
    EXPECT_EQ(rig.DrawOf(slider, bar)[0].color, Color::White(255)) << "held to 1";

    slider.SetAlpha(1.0f);
    slider.SetDisabled(true);
    quads = rig.DrawOf(slider, bar);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, Color(192, 192, 192, 255)) << "darkened by a quarter";
    EXPECT_EQ(ThumbX(), -1000) << "no thumb";

    slider.SetDisabled(false);
    // Scaled about x = 46, the bar starts at 46 - 46 x 2 = -46 and doubles to 184 x 20. The
    // thumb's left edge at 30 goes to 46 + (30 - 46) x 2 = 14.
    slider.SetScale(2.0f, 46, 0);
    slider.SetValue(0.5f);
    quads = rig.DrawOf(slider, bar);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Str(quads[0].destination), "(-46, 24, 184, 20)");
    EXPECT_FLOAT_EQ(ThumbX(), 46 - 32);
    EXPECT_EQ(rig.canvas.GetStateDepth(), 0);
}

// Disabling the slider disables its arrows too, and enabling it brings them back. The press on the
// track makes no sound; the one logged sound comes from the disabled arrow.
TEST_F(SliderTest, DisabledSliderAndItsArrowsLeaveTheValueAlone)
{
    slider.SetValue(0.5f);
    slider.SetDisabled(true);
    EXPECT_TRUE(LeftArrow()->IsDisabled());
    EXPECT_TRUE(RightArrow()->IsDisabled());
    tm.MoveTo(200 + 70, 110);
    tm.Click(200 + 70, 110);
    RightArrow()->OnMouseDown(20, 20, 1);
    RightArrow()->OnMouseUp(20, 20, 1);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.5f);
    EXPECT_TRUE(Only(log, "changed").empty());
    EXPECT_EQ(Only(log, "sound"), (Log{"sound Sounds/ClickDisabled"}));

    slider.SetDisabled(false);
    EXPECT_FALSE(RightArrow()->IsDisabled());
    tm.MoveTo(200 + 71, 110);
    // Off the thumb, which is centred on 46, so the track takes the press: (71 - 16) / 60 = 55 /
    // 60.
    tm.Click(200 + 71, 110);
    EXPECT_NEAR(slider.GetValue(), 55.0f / 60, 1e-6f);
}

// Works without the fixture because the slider has to be destroyed or detached in the middle of
// the test. The hovered widget is the critical one: the manager holds a pointer to it.
TEST(SliderLifetimeTest, DeletingOrRemovingAnAttachedSliderLeavesNoStalePointer)
{
    Log log;
    FakeServices services{log};
    services.AddImage("Images/Interface/OptionDialog/SliderButtons", 80, 160);
    TestManager tm;
    Widget panel;
    panel.SetRect(0, 0, 400, 200);
    tm.manager.AddChild(&panel);

    auto* slider = new Slider(services, nullptr);
    slider->SetPosition(100, 50);
    panel.AddChild(slider);
    tm.MoveTo(100 + 79 + 10, 50 + 8); // over the right arrow
    ASSERT_NE(FindButton<ImageButton>(slider, Slider::kRightArrowId), nullptr);
    ASSERT_EQ(tm.manager.GetHovered(), FindButton<ImageButton>(slider, Slider::kRightArrowId));
    // Deleted while it is still attached and while its own arrow is hovered. It has to leave the
    // panel's children, and the manager must drop the arrow; the mouse is still over the panel,
    // which takes the hover.
    delete slider;
    EXPECT_TRUE(panel.GetChildren().empty());
    EXPECT_EQ(tm.manager.GetHovered(), &panel);
    // One more frame would use any pointer to the deleted widgets that was still held.
    tm.manager.Update(0.01f);

    Slider kept(services, nullptr);
    kept.SetPosition(100, 50);
    panel.AddChild(&kept);
    // At x = 40 inside the slider, between the left arrow, which ends at 13, and the right one,
    // which starts at 79, so the slider itself is hovered.
    tm.MoveTo(100 + 40, 50 + 10);
    ASSERT_EQ(tm.manager.GetHovered(), &kept);
    ImageButton* keptLeft = FindButton<ImageButton>(&kept, Slider::kLeftArrowId);
    ASSERT_NE(keptLeft, nullptr);
    // Removes the parent, not the slider. Being attached depends on the way up to the manager, so
    // the slider and its arrows must all be detached although the slider is still the panel's
    // child.
    tm.manager.RemoveChild(&panel);
    EXPECT_EQ(tm.manager.GetHovered(), nullptr);
    EXPECT_FALSE(kept.IsAttached());
    EXPECT_FALSE(keptLeft->IsAttached());
    panel.RemoveChild(&kept);
}

} // namespace
