/*
 * Pins down how ImageButton and CheckBox choose their image, size, caption, hit area and reactions
 * to the mouse. The fake services, the click listener and LoggingButton append to one shared log,
 * so a test can compare sounds, cursor changes, clicks and highlight changes as a single ordered
 * list. Drawing is checked through a rig that returns the quads a widget produced, with their
 * texture, source, destination and colour. Some tests call the mouse handlers or set the flags
 * directly, while those about hovering go through a manager, which decides what the mouse is over.
 * Because the log is shared, tests clear it after their setup and before the step they examine.
 */
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"

#include "game/app/widgets/CheckBox.h"
#include "game/app/widgets/ImageButton.h"
#include "tests/game/support/ButtonHitArea.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gamewidgets_test;

namespace
{

// Writes the highlight hook into the shared log and lets tests set the
// hover and press flags directly.
class LoggingButton : public ImageButton
{
public:
    LoggingButton(GameServices& services, int32_t id, ButtonListener* listener, Log& log)
        : ImageButton(services, id, listener), log(log)
    {
    }
    // Appends to the same log as the services and the listener, which is what lets a test see that
    // the highlight goes off after the click has been reported.
    void OnHighlightChanged(bool on) override
    {
        log.push_back(on ? "highlight on" : "highlight off");
    }
    // Writes the two flags without going through the mouse handlers, so nothing is logged and no
    // hook runs. It also reaches combinations such as pressed but not hovered without having to
    // simulate a drag off the button.
    void Force(bool isPressed, bool isHovered)
    {
        pressed = isPressed;
        hovered = isHovered;
    }
    // Held by reference, so the log has to outlive the button. The fixture's log does, since the
    // buttons are locals of the test body.
    Log& log;
};

// Each click as the listener hears it, with whether the button shows itself
// checked then: held down, or for a check box whatever `showsChecked` sees.
struct ClickLog : ButtonListener
{
    explicit ClickLog(Log& log) : log(log) {}
    // The state is read inside the callback, so the logged word tells what a listener would see at
    // that moment and not what the button looks like after the click is finished.
    void OnButtonClicked(ButtonBase* b) override
    {
        // The cast is unchecked. It holds because the buttons given this listener here are
        // ImageButtons or, for the check box, usable as one; a listener shared with another kind
        // of button would need a different cast.
        auto* button = static_cast<ImageButton*>(b);
        const bool checked = showsChecked ? showsChecked(*button) : HeldDown(*button);
        log.push_back("clicked " + std::to_string(b->GetId()) +
                      (checked ? " checked" : " unchecked"));
    }
    // Empty by default, in which case HeldDown answers. The check box test installs its own
    // function, as a ticked box shows its state by another image.
    std::function<bool(ImageButton&)> showsChecked;
    void OnDisabledButtonClicked(int32_t id) override
    {
        log.push_back("disabled click " + std::to_string(id));
    }
    Log& log;
};

struct ImageButtonTest : ::testing::Test
{
    // Has to stay the first member: the services and the listener take a reference to it when they
    // are built, and members are built in order of declaration and destroyed in reverse.
    Log log;
    FakeServices services{log};
    ClickLog listener{log};
    DrawRig rig;
};

// With the strip flag the image is cut into four frames stacked downwards, so 160 x 200 gives 200
// / 4 = 50 pixels for each state and a 160 x 50 button. Without the flag all four states use the
// whole image.
TEST_F(ImageButtonTest, ImagesSetTheSizeAndTheSourceOfEveryState)
{
    auto strip = MakeBitmap(160, 200);
    auto plain = MakeBitmap(64, 30);

    ImageButton button(services, 1, &listener);
    EXPECT_EQ(button.GetType(), &ButtonBase::typeDescriptor) << "a button to the type system";
    EXPECT_EQ(Str(button.GetRect()), "(0, 0, 100, 25)") << "a new button has no image";
    EXPECT_EQ(Str(button.GetHitRect()), "(0, 0, 100, 25)");
    EXPECT_EQ(Str(button.GetSourceRect(ImageButton::kStateOver)), "(0, 0, 100, 25)");

    button.SetImage(strip.get(), true);
    EXPECT_EQ(Str(button.GetRect()), "(0, 0, 160, 50)");
    const char* frames[] = {"(0, 0, 160, 50)", "(0, 50, 160, 50)", "(0, 100, 160, 50)",
                            "(0, 150, 160, 50)"};
    for (int state = 0; state < ImageButton::kStateCount; ++state)
    {
        EXPECT_EQ(Str(button.GetSourceRect(state)), frames[state]) << "state " << state;
        EXPECT_EQ(button.GetStateImage(state), strip.get());
    }

    // Setting a plain image on a button that had a strip must also reset the source rectangles; a
    // leftover offset such as y = 150 would lie outside the 30-pixel image.
    button.SetImage(plain.get());
    EXPECT_EQ(Str(button.GetRect()), "(0, 0, 64, 30)");
    for (int state = 0; state < ImageButton::kStateCount; ++state)
        EXPECT_EQ(Str(button.GetSourceRect(state)), "(0, 0, 64, 30)");
}

// A strip may start anywhere in a larger image. State n takes the given frame moved down by n
// times its height: from (40, 10, 30, 20) the tops are 10, 30, 50 and 70. With `overUsesDisabled`
// the last state, over, reuses the disabled frame, so its top is 50 instead of 70.
TEST_F(ImageButtonTest, StripFramesFollowTheGivenFrameDownwards)
{
    auto image = MakeBitmap(120, 400);
    struct Case
    {
        Rect frame;
        bool overUsesDisabled;
        const char* expected[4];
    };
    const Case cases[] = {
        {Rect(0, 0, 40, 40),
         false,
         {"(0, 0, 40, 40)", "(0, 40, 40, 40)", "(0, 80, 40, 40)", "(0, 120, 40, 40)"}},
        {Rect(40, 10, 30, 20),
         false,
         {"(40, 10, 30, 20)", "(40, 30, 30, 20)", "(40, 50, 30, 20)", "(40, 70, 30, 20)"}},
        {Rect(40, 10, 30, 20),
         true,
         {"(40, 10, 30, 20)", "(40, 30, 30, 20)", "(40, 50, 30, 20)", "(40, 50, 30, 20)"}},
    };
    auto earlier = MakeBitmap(8, 8);
    for (const Case& c : cases)
    {
        ImageButton button(services, 1, &listener);
        button.SetImage(earlier.get()); // every state had an image before
        button.SetImageStrip(image.get(), c.frame, c.overUsesDisabled);
        // The widget takes the frame's size but not its position in the image, so a frame at (40,
        // 10) still leaves the button at the origin.
        EXPECT_EQ(Str(button.GetRect()), Str(Rect(0, 0, c.frame.w, c.frame.h)));
        EXPECT_EQ(button.GetStateImage(0), image.get());
        for (int state = 0; state < ImageButton::kStateCount; ++state)
        {
            EXPECT_EQ(Str(button.GetSourceRect(state)), c.expected[state])
                << Str(c.frame) << " state " << state;
            // The strip is stored as the first state's image alone. The images left from the
            // earlier SetImage have to be cleared, or the other states would draw from the 8 x 8
            // bitmap with the strip's source rectangles.
            if (state > 0)
            {
                EXPECT_EQ(button.GetStateImage(state), nullptr) << "falls back to the first";
            }
        }
    }

    ImageButton noImage(services, 2, &listener);
    // The source rectangles are laid out even without an image: state 1 sits one frame height
    // down, at y = 40. Only the size depends on having an image.
    noImage.SetImageStrip(nullptr, Rect(0, 0, 40, 40));
    EXPECT_EQ(Str(noImage.GetRect()), "(0, 0, 100, 25)") << "no image keeps the size";
    EXPECT_EQ(Str(noImage.GetSourceRect(1)), "(0, 40, 40, 40)");
}

// The first image is the reference for the other states: it gives the widget its size and, unless
// a source rectangle is passed, the source of every state. An explicit source replaces both, so
// (5, 0, 30, 20) makes a 30 x 20 button out of a 50 x 20 image.
TEST_F(ImageButtonTest, StateImagesTakeTheFirstImagesSizeAndFallBackToIt)
{
    auto normal = MakeBitmap(50, 20);
    auto over = MakeBitmap(50, 20);
    ImageButton button(services, 1, &listener);
    button.SetStateImages({normal.get(), nullptr, nullptr, over.get()});
    EXPECT_EQ(Str(button.GetRect()), "(0, 0, 50, 20)");
    EXPECT_EQ(Str(button.GetSourceRect(2)), "(0, 0, 50, 20)");

    // Disabled is state 2, whose slot was left null above, so this draws through the fallback.
    button.SetDisabled(true);
    auto quads = rig.Draw(button);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, normal.get()) << "the missing disabled image falls back";

    ImageButton explicitSource(services, 2, &listener);
    explicitSource.SetStateImages({normal.get(), nullptr, nullptr, nullptr}, Rect(5, 0, 30, 20));
    EXPECT_EQ(Str(explicitSource.GetSourceRect(3)), "(5, 0, 30, 20)");
    EXPECT_EQ(Str(explicitSource.GetRect()), "(0, 0, 30, 20)");

    ImageButton none(services, 3, &listener);
    // An image in a later slot does not stand in for the missing first one: the default size stays
    // and the source rectangle of the first state is empty.
    none.SetStateImages({nullptr, over.get(), nullptr, nullptr});
    EXPECT_EQ(Str(none.GetRect()), "(0, 0, 100, 25)") << "no first image keeps the size";
    EXPECT_EQ(Str(none.GetSourceRect(0)), "(0, 0, 0, 0)");
}

// The table fixes the order of precedence: disabled wins over checked, checked over pressed,
// pressed over hovered. Pressed counts only together with hovered, so a button held down with the
// mouse moved off it shows its normal image again.
TEST_F(ImageButtonTest, ImageStateFollowsDisabledCheckedPressedAndHovered)
{
    struct Case
    {
        bool disabled, checked, pressed, hovered;
        int state;
    };
    const Case cases[] = {
        {false, false, false, false, ImageButton::kStateNormal},
        {false, false, false, true, ImageButton::kStateOver},
        {false, false, true, false, ImageButton::kStateNormal},
        {false, false, true, true, ImageButton::kStatePressed},
        {false, true, false, false, ImageButton::kStatePressed},
        {false, true, false, true, ImageButton::kStatePressed},
        {true, false, false, true, ImageButton::kStateDisabled},
        {true, true, true, true, ImageButton::kStateDisabled},
    };
    for (const Case& c : cases)
    {
        LoggingButton button(services, 1, &listener, log);
        button.SetDisabled(c.disabled);
        button.SetChecked(c.checked);
        // Comes after the setters, so the hover and press flags have the values of the case
        // whatever SetDisabled and SetChecked do to them.
        button.Force(c.pressed, c.hovered);
        EXPECT_EQ(button.GetImageState(), c.state)
            << c.disabled << c.checked << c.pressed << c.hovered;
    }
}

TEST_F(ImageButtonTest, DrawsTheStatesFrameStretchedWithItsAlpha)
{
    auto strip = MakeBitmap(160, 200);
    LoggingButton button(services, 1, &listener, log);
    button.SetImage(strip.get(), true);
    button.SetSize(80, 100); // the frame is stretched to the widget

    struct Case
    {
        bool disabled, pressed, hovered;
        float alpha;
        float sourceY;
        int drawnAlpha;
    };
    const Case cases[] = {
        {false, false, false, 1.0f, 0, 255},  {false, true, true, 1.0f, 50, 255},
        {true, false, false, 1.0f, 100, 255}, {false, false, true, 1.0f, 150, 255},
        {false, false, false, 0.5f, 0, 127},  {false, false, false, 0.0f, 0, 0},
        {false, false, false, 1.5f, 0, 255},  {false, false, false, -1.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        // One button serves the whole table, so each case sets all the flags and the alpha anew;
        // nothing may carry over from the case before.
        button.SetDisabled(c.disabled);
        button.Force(c.pressed, c.hovered);
        button.SetAlpha(c.alpha);
        auto quads = rig.Draw(button);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(Str(quads[0].source), Str(Rect(0, c.sourceY, 160, 50))) << c.sourceY;
        EXPECT_EQ(Str(quads[0].destination), "(0, 0, 80, 100)");
        EXPECT_EQ(quads[0].color, Color::White(c.drawnAlpha)) << c.alpha;
    }
}

// Each corner moves away from the pivot by the scale factor. The left edge becomes 50 + (0 - 50) x
// 2 = -50, the top 20 + (0 - 20) x 2 = -20, and 100 x 40 grows to 200 x 80.
TEST_F(ImageButtonTest, ScaleIsAppliedAboutThePivotAndUndoneAfterwards)
{
    auto image = MakeBitmap(100, 40);
    ImageButton button(services, 1, &listener);
    button.SetImage(image.get());
    button.SetScale(2.0f, 50, 20);
    auto quads = rig.Draw(button);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Str(quads[0].destination), "(-50, -20, 200, 80)");
    // The scale is put on the canvas for this widget alone. If the saved state were not popped, or
    // the transform not restored, whatever is drawn next would be scaled too.
    EXPECT_EQ(rig.canvas.GetStateDepth(), 0);
    EXPECT_TRUE(rig.canvas.GetTransform() == Matrix3::Identity());

    button.SetScale(1.0f, 50, 20);
    quads = rig.Draw(button);
    EXPECT_EQ(Str(quads[0].destination), "(0, 0, 100, 40)");
}

// The box for centring is the caption rectangle if one is set, else the hit rectangle if it is in
// use, else the whole button. For the 200 x 100 button that gives (200 - 16) / 2 = 92 and (100 -
// 12) / 2 = 44; in the hit rectangle it is 20 + (40 - 16) / 2 = 32 and 10 + (30 - 12) / 2 = 19.
TEST_F(ImageButtonTest, CaptionIsCentredInItsRectangleInTheStatesColour)
{
    TestFont font;
    auto image = MakeBitmap(200, 100);
    LoggingButton button(services, 1, &listener, log);
    button.SetImage(image.get());
    button.SetText(u"AB", &font.font);
    button.SetTextColor(Color(10, 20, 30));
    button.SetAlpha(0.5f);

    // The caption's 16 x 12 block centred in each box.
    struct Case
    {
        Rect captionRect;
        Rect hitRect;
        bool useHit;
        float left, top;
    };
    const Case cases[] = {
        {Rect(), Rect(), false, 92, 44},                            // the whole button
        {Rect(), Rect(20, 10, 40, 30), true, 32, 19},               // the hit rectangle in use
        {Rect(), Rect(20, 10, 40, 30), false, 92, 44},              // ... not in use
        {Rect(100, 0, 100, 20), Rect(20, 10, 40, 30), true, 142, 4} // the caption rectangle
    };
    for (const Case& c : cases)
    {
        button.SetCaptionRect(c.captionRect);
        button.SetHitRect(c.hitRect, c.useHit);
        // Asking for the font's texture leaves out the quad of the button's image, so the two
        // entries are the letters A and B.
        auto glyphs = rig.DrawOf(button, font.image.get());
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_NEAR(glyphs[0].destination.x, c.left, 1.0f) << Str(c.captionRect);
        EXPECT_NEAR(glyphs[0].destination.y, c.top, 1.0f) << Str(c.captionRect);
        // The text colour was given without alpha; the 127 comes from the button's alpha of 0.5.
        EXPECT_EQ(glyphs[0].color, Color(10, 20, 30, 127));
    }

    button.Force(false, true);
    auto glyphs = rig.DrawOf(button, font.image.get());
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].color, Color(10, 20, 30, 127)) << "one colour for every state";

    button.SetText(u"AB", nullptr);
    EXPECT_TRUE(rig.DrawOf(button, font.image.get()).empty()) << "no caption without a font";
    ImageButton bare(services, 2, &listener);
    bare.SetText(u"AB", &font.font);
    auto quads = rig.Draw(bare);
    EXPECT_EQ(quads.size(), 2u) << "a button without images draws its caption only";
}

// Both edges belong to the area. The rectangle (10, 20, 35, 35) ends at 45 and 55, so (45, 55)
// hits and x = 46 misses. That same point lies below the 50-pixel-high button, which shows that a
// hit rectangle in use replaces the widget's own bounds and is not clipped to them.
TEST_F(ImageButtonTest, HitRectangleIncludesItsEdgesWhenInUse)
{
    ImageButton button(services, 1, &listener);
    button.SetSize(100, 50);
    struct Case
    {
        float x, y;
        bool withHitRect, plain;
    };
    const Case cases[] = {
        {10, 20, true, true},   {45, 55, true, false},   {9.5f, 20, false, true},
        {46, 20, false, true},  {30, 19, false, true},   {0, 0, false, true},
        {100, 50, false, true}, {101, 50, false, false}, {-1, 10, false, false},
    };
    for (const Case& c : cases)
    {
        // First stored without being put to use: the rectangle must then have no effect, and the
        // plain bounds decide.
        button.SetHitRect(Rect(10, 20, 35, 35), false);
        EXPECT_EQ(button.HitTest(c.x, c.y), c.plain) << c.x << "," << c.y;
        button.SetHitRect(Rect(10, 20, 35, 35), true);
        EXPECT_EQ(button.HitTest(c.x, c.y), c.withHitRect) << c.x << "," << c.y;
    }
}

// An empty hit rectangle is filled in by the next SetSize. From then on it counts as set, so the
// second resize to 60 x 70 leaves it at 30 x 40.
TEST_F(ImageButtonTest, HitRectangleFollowsTheSizeOnlyWhileEmpty)
{
    ImageButton button(services, 1, &listener);
    // A new button already has a hit rectangle of 100 x 25, so it has to be emptied before the
    // size can fill it.
    button.SetHitRect(Rect(), false);
    button.SetSize(30, 40);
    EXPECT_EQ(Str(button.GetHitRect()), "(0, 0, 30, 40)");
    button.SetSize(60, 70);
    EXPECT_EQ(Str(button.GetHitRect()), "(0, 0, 30, 40)");
}

// Runs short sequences of events on a fresh button and compares the complete log, so an extra
// entry fails as much as a missing one. Muting takes away the sounds but not the cursor, the
// highlight or the listener calls. A disabled or hidden button still changes its highlight on
// entering, without sound or cursor. A disabled button reports on the press, without waiting for
// the release, and button 2 does nothing.
TEST_F(ImageButtonTest, MouseEventsPlaySoundsSetCursorsAndHighlight)
{
    enum Step
    {
        Enter,
        Leave,
        Down1,
        Up1,
        Down2,
        Mute,
        Disable,
        Hide,
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Log expected;
    };
    const Case cases[] = {
        {"enter", {Enter}, {"sound Sounds/MouseEnter", "cursor 3", "highlight on"}},
        {"enter muted", {Mute, Enter}, {"cursor 3", "highlight on"}},
        {"enter disabled", {Disable, Enter}, {"highlight on"}},
        {"enter hidden", {Hide, Enter}, {"highlight on"}},
        {"leave", {Leave}, {"cursor 1", "highlight off"}},
        {"click", {Down1, Up1}, {"sound Sounds/Click", "clicked 4 unchecked", "highlight off"}},
        {"muted click", {Mute, Down1, Up1}, {"clicked 4 unchecked", "highlight off"}},
        {"disabled press", {Disable, Down1}, {"sound Sounds/ClickDisabled", "disabled click 4"}},
        {"muted disabled press", {Mute, Disable, Down1}, {"disabled click 4"}},
        {"right press", {Down2}, {}},
    };
    for (const Case& c : cases)
    {
        LoggingButton button(services, 4, &listener, log);
        // Keeps the previous case, and anything logged while building the button, out of the
        // comparison.
        log.clear();
        for (Step step : c.steps)
        {
            switch (step)
            {
            case Enter:
                button.OnMouseEnter();
                break;
            case Leave:
                button.OnMouseLeave();
                break;
            case Down1:
                // The handlers are called directly, so no manager filters the events; a disabled
                // or hidden button receives them as well.
                button.OnMouseDown(5, 5, 1);
                break;
            case Up1:
                button.OnMouseUp(5, 5, 1);
                break;
            case Down2:
                button.OnMouseDown(5, 5, 2);
                break;
            case Mute:
                button.SetMute(true);
                break;
            case Disable:
                button.SetDisabled(true);
                break;
            case Hide:
                button.SetVisible(false);
                break;
            }
        }
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// Follows one button through checking and unchecking under a real manager. While checked it is not
// hit-testable, and from that follow the lost hover, the ignored clicks and the way the hover
// returns.
TEST_F(ImageButtonTest, CheckedButtonIsHeldDownUntilUnchecked)
{
    TestManager tm;
    auto strip = MakeBitmap(160, 200);
    LoggingButton button(services, 4, &listener, log);
    button.SetImage(strip.get(), true);
    button.SetPosition(100, 100);
    tm.manager.AddChild(&button);

    // The 160 x 50 button at (100, 100) covers x from 100 to 260 and y from 100 to 150, so this
    // point and (130, 125) are inside it.
    tm.MoveTo(120, 120);
    ASSERT_TRUE(button.IsHovered());
    log.clear();

    // Checking it under the mouse gives the hover up at once.
    button.SetChecked(true);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(tm.manager.GetHovered(), nullptr);
    EXPECT_EQ(log, (Log{"cursor 1", "highlight off"}));
    auto quads = rig.Draw(button);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].source.y, 50) << "drawn in the pressed frame";

    log.clear();
    tm.MoveTo(130, 125);
    tm.Click(130, 125);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_TRUE(log.empty()) << "neither hover nor click reaches a checked button";

    // Unchecked under a mouse that does not move, it is hovered again at the
    // next update and takes the click.
    button.SetChecked(false);
    // No mouse event arrives after the unchecking, so the manager has to look again at what lies
    // under the resting mouse. It does that in its update.
    tm.manager.Update(0.01f);
    EXPECT_TRUE(button.IsHovered());
    log.clear();
    tm.Click(130, 125);
    EXPECT_EQ(log, (Log{"sound Sounds/Click", "clicked 4 unchecked", "highlight off"}));
    EXPECT_EQ(rig.Draw(button)[0].source.y, 150) << "hovered again: the over frame";

    // Unchanged values change nothing, and checking it away from the mouse
    // leaves the hover alone.
    log.clear();
    button.SetChecked(false);
    tm.MoveTo(900, 700);
    // Moving off the hovered button logged its leave entries. They are dropped here so that the
    // check below sees only what SetChecked adds.
    log.clear();
    button.SetChecked(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button.IsHitTestable());
    // Detaches the button while it and the manager both exist; as the later local it is destroyed
    // first.
    tm.manager.RemoveChild(&button);
}

// Unlike a checked ImageButton, a ticked box stays hit-testable, as it must be possible to untick
// it. The tick changes before the listener is called, so three clicks on an unticked box are heard
// as checked, unchecked, checked.
TEST_F(ImageButtonTest, CheckBoxTogglesBeforeItsListenerHearsAndStaysClickable)
{
    TestManager tm;
    CheckBox box(services, 9, &listener);
    // Judges the tick by what the box draws. The lambda refers to the fixture's rig and services,
    // which live as long as the listener that keeps it.
    listener.showsChecked = [&](ImageButton& b) { return ShowsTheTick(rig, services, b); };
    EXPECT_EQ(Str(box.GetRect()), "(0, 0, 42, 45)");
    EXPECT_TRUE(TakesTheMouseOver(box, Rect(6, 6, 35, 35)));
    EXPECT_EQ(Str(box.GetHitRect()), "(6, 6, 35, 35)");

    box.SetPosition(100, 100);
    tm.manager.AddChild(&box);
    // At (3, 3) inside the box, so within its 42 x 45 bounds but left of and above the hit
    // rectangle, which starts at (6, 6). The next point is at (20, 20) and inside both.
    tm.MoveTo(103, 103);
    EXPECT_FALSE(box.IsHovered()) << "outside the box inside the widget";
    tm.MoveTo(120, 120);
    ASSERT_TRUE(box.IsHovered());

    log.clear();
    tm.Click(120, 120);
    tm.Click(120, 120);
    tm.Click(120, 120);
    // The sounds and highlight changes of the three clicks are left out; just the order and the
    // state of the reports matter here.
    EXPECT_EQ(Only(log, "clicked"),
              (Log{"clicked 9 checked", "clicked 9 unchecked", "clicked 9 checked"}));
    EXPECT_TRUE(ShowsTheTick(rig, services, box));
    EXPECT_TRUE(box.IsHitTestable());
    EXPECT_TRUE(box.IsHovered());
    tm.manager.RemoveChild(&box);
}

// Four images cover the combinations of checked and hovered. Disabled has no image of its own: the
// box keeps showing the plain or the ticked one.
TEST_F(ImageButtonTest, CheckBoxDrawsTheImageOfItsCheckedAndHoveredState)
{
    // Registered before the box is built, so the images are there whenever it asks the services
    // for them.
    Bitmap* normal = services.AddImage("Images/Interface/CheckBox_normal", 42, 45);
    Bitmap* ticked = services.AddImage("Images/Interface/CheckBox_checked", 42, 45);
    Bitmap* normalOver = services.AddImage("Images/Interface/CheckBox_normal_over", 42, 45);
    Bitmap* tickedOver = services.AddImage("Images/Interface/CheckBox_checked_over", 42, 45);

    struct Box : CheckBox
    {
        using CheckBox::CheckBox;
        // Sets the flags directly, without clicks or a manager, so nothing is reported to the
        // listener.
        void Set(bool isChecked, bool isHovered, bool isDisabled)
        {
            checked = isChecked;
            hovered = isHovered;
            disabled = isDisabled;
        }
    };
    struct Case
    {
        bool checked, hovered, disabled;
        Bitmap* image;
    };
    const Case cases[] = {
        {false, false, false, normal},    {true, false, false, ticked},
        {false, true, false, normalOver}, {true, true, false, tickedOver},
        {false, false, true, normal},     {true, false, true, ticked},
    };
    Box box(services, 1, &listener);
    box.SetAlpha(0.5f);
    for (const Case& c : cases)
    {
        box.Set(c.checked, c.hovered, c.disabled);
        auto quads = rig.Draw(box);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].texture, c.image) << c.checked << c.hovered << c.disabled;
        EXPECT_EQ(Str(quads[0].destination), "(0, 0, 42, 45)");
        EXPECT_EQ(quads[0].color, Color::White(127));
    }

    box.Set(false, false, false);
    // Scaled about the top right corner: the left edge goes to 42 + (0 - 42) x 0.5 = 21, and the
    // size halves to 21 x 22.5.
    box.SetScale(0.5f, 42, 0);
    auto quads = rig.Draw(box);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Str(quads[0].destination), "(21, 0, 21, 22.5)");
    EXPECT_EQ(rig.canvas.GetStateDepth(), 0);
}

} // namespace
