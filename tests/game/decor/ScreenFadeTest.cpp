/*
 * Runs a ScreenFade through whole fades on the display-less app and checks what its listener
 * hears, what it draws and where it sits in the widget tree. Starting a fade attaches it to the
 * tree; each Step then advances it and reports progress, and the step after the one that reaches
 * the end also reports the finish. A fade started with its last argument true has left the tree by
 * then, while one started with false stays and repeats the report. The fixture ties one fade to a
 * recording listener, whose list of reports keeps their order.
 */
#include "game/decor/ScreenFade.h"

#include "ScreenTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// One row per listener call. Rows of kind "finished" hold 0 for dt and progress, since that
// callback passes neither.
struct FadeReport
{
    std::string kind; // "progress" or "finished"
    int direction = 0;
    int id = 0;
    float dt = 0.0f;
    float progress = 0.0f;
    bool attached = false; // the fade's state when the report came
};

class RecordingListener : public FadeListener
{
public:
    void OnFadeFinished(int32_t direction, int32_t id) override
    {
        // The report is stored before onFinished runs, so a callback that asks Count("finished")
        // already sees the current one.
        reports.push_back({"finished", direction, id, 0.0f, 0.0f, Attached()});
        if (onFinished)
            onFinished();
    }
    void OnFadeProgress(int32_t direction, int32_t id, float dt, float progress) override
    {
        reports.push_back({"progress", direction, id, dt, progress, Attached()});
    }

    int Count(const std::string& kind) const
    {
        int n = 0;
        for (const FadeReport& r : reports)
            n += r.kind == kind;
        return n;
    }
    // Read at the moment of each report, which is how a test can tell whether the fade left the
    // tree before or after the call.
    bool Attached() const { return fade != nullptr && fade->GetParent() != nullptr; }

    ScreenFade* fade = nullptr;
    std::vector<FadeReport> reports;
    std::function<void()> onFinished;
};

// A widget under the fade that counts the clicks it gets.
class ClickCounter : public Widget
{
public:
    void OnMouseDown(float, float, int) override { ++clicks; }
    int clicks = 0;
};

class ScreenFadeTest : public ::testing::Test
{
protected:
    ScreenFadeTest() { listener.fade = &fade; }

    // The colour of the full-screen quad the fade drew in the last frame.
    Color DrawnCover()
    {
        // DrawFrame forgets the quads of earlier frames, so the search below sees a single frame.
        // A cover of alpha 0 must still be drawn as a quad, or the lookup fails.
        app.DrawFrame();
        for (const RecordingDevice::Quad& q : app.device.With(nullptr))
            if (q.Left() == 0 && q.Top() == 0 && q.Right() == 1024 && q.Bottom() == 768)
                return q.GetColor();
        // ADD_FAILURE records the failure and carries on, so a colour still has to be returned.
        ADD_FAILURE() << "no full-screen cover drawn";
        return Color(1, 2, 3, 4);
    }

    // The order matters: the fade is built from the app's services and the listener's address, and
    // as the last member it is destroyed first, while both still live.
    ScreenTestApp app;
    RecordingListener listener;
    ScreenFade fade{app.services, &listener};
};

// Direction is 0 until a first fade starts; after that FadeIn gives 1 and FadeOut gives 2.
TEST_F(ScreenFadeTest, IsAScreenSizedWidgetThatWaitsOutsideTheTree)
{
    EXPECT_EQ(fade.GetRect(), Rect(0, 0, 1024, 768));
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(fade.GetDirection(), 0);
    EXPECT_TRUE(fade.GetRemoveWhenFinished());
    EXPECT_TRUE(fade.IsFinishPending());
    EXPECT_TRUE(app.GetWidgets()->GetChildren().empty());
}

TEST_F(ScreenFadeTest, ReportsProgressEveryFrameAndTheEndOneFrameLaterAfterLeavingTheTree)
{
    Widget screen;
    app.GetWidgets()->AddChild(&screen);
    fade.FadeOut(Color::Black(255), 0.5f, 7, true);
    ASSERT_TRUE(fade.IsRunning());
    EXPECT_EQ(app.GetWidgets()->GetChildren().back(), &fade) << "drawn over everything";

    int frames = 0;
    // The cap of 200 frames turns a fade that never ends into a failed test instead of an endless
    // loop.
    while (listener.Count("finished") == 0 && frames < 200)
    {
        app.Step(0.01f);
        ++frames;
    }
    // 50 frames reach the end (give or take the float sum), one more reports it.
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 52);
    // The finishing frame reports progress too, so there are as many progress reports as frames.
    // The finish comes last, which lets the loop below read the first `frames` entries as
    // progress.
    ASSERT_EQ(listener.Count("progress"), frames);
    ASSERT_EQ(listener.Count("finished"), 1);

    float previous = 0.0f;
    for (int i = 0; i < frames; ++i)
    {
        const FadeReport& r = listener.reports[size_t(i)];
        EXPECT_EQ(r.direction, 2);
        EXPECT_EQ(r.id, 7);
        EXPECT_FLOAT_EQ(r.dt, 0.01f);
        EXPECT_GE(r.progress, previous);
        EXPECT_LE(r.progress, 1.0f);
        previous = r.progress;
    }
    // The last two frames both sit at the end: the first reaches it, the
    // second reports it.
    EXPECT_FLOAT_EQ(listener.reports[size_t(frames - 2)].progress, 1.0f);
    EXPECT_FLOAT_EQ(listener.reports[size_t(frames - 1)].progress, 1.0f);
    EXPECT_LT(listener.reports[size_t(frames - 3)].progress, 1.0f);

    const FadeReport& end = listener.reports.back();
    EXPECT_EQ(end.kind, "finished");
    EXPECT_EQ(end.direction, 2);
    EXPECT_EQ(end.id, 7);
    EXPECT_FALSE(end.attached) << "removed before the end is reported";
    EXPECT_FALSE(fade.IsRunning());

    // Detached, it hears nothing more.
    app.Step(0.01f);
    EXPECT_EQ(listener.reports.size(), size_t(frames + 1));
}

TEST_F(ScreenFadeTest, TheListenerMayStartTheNextFadeFromTheEndReport)
{
    Widget screen;
    app.GetWidgets()->AddChild(&screen);
    listener.onFinished = [&]
    {
        // The second fade's end calls this again with a count of 2; without the test for 1 the
        // fades would restart each other without end.
        if (listener.Count("finished") == 1)
        {
            // Another widget joined meanwhile; the new fade must still be on top.
            app.GetWidgets()->AddChild(new Widget());
            // The fade is already out of the tree here, so starting it attaches it anew, after the
            // widget just added.
            fade.FadeIn(Color::Black(255), 0.2f, 3, true);
        }
    };
    fade.FadeOut(Color::Black(255), 0.1f, 1, true);
    // With 0.05 s steps the 0.1 s fade reaches its end in step 2 and reports it in step 3. The new
    // fade starts inside step 3 and must not be advanced by it, hence the elapsed time of 0 below.
    for (int i = 0; i < 3; ++i)
        app.Step(0.05f);
    ASSERT_EQ(listener.Count("finished"), 1);
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_EQ(app.GetWidgets()->GetChildren().back(), &fade);
    EXPECT_EQ(fade.GetDirection(), 1);
    EXPECT_EQ(fade.GetId(), 3);
    EXPECT_FLOAT_EQ(fade.GetElapsed(), 0.0f);

    // Four steps cover the 0.2 s and the fifth reports the end.
    for (int i = 0; i < 5; ++i)
        app.Step(0.05f);
    ASSERT_EQ(listener.Count("finished"), 2);
    EXPECT_EQ(listener.reports.back().direction, 1);
    EXPECT_EQ(listener.reports.back().id, 3);
    EXPECT_FALSE(fade.IsRunning());
    // With the fade gone from the tree, the last child is the widget the callback made with new.
    delete app.GetWidgets()->GetChildren().back();
}

// A fade out draws alpha * elapsed / length, a fade in what is left of alpha. Fractions are cut,
// not rounded: 255 * 0.25 = 63.75 gives 63, for one step out as for three steps in.
TEST_F(ScreenFadeTest, CoverStrengthFollowsElapsedTimeTruncated)
{
    struct Case
    {
        bool in;
        int alpha;
        float steps;
        int expected;
    };
    // A 1 s fade, sampled after the given number of 0.25 s steps.
    const Case cases[] = {
        {false, 255, 0, 0},  {false, 255, 1, 63}, {false, 200, 2, 100}, {false, 255, 4, 255},
        {true, 255, 0, 255}, {true, 200, 1, 150}, {true, 255, 3, 63},   {true, 255, 4, 0},
    };
    // The same fade serves each case. It stays attached because removal is off, and each start
    // sets the elapsed time back to 0. Steps of 0.25 add up exactly in a float, so no rounding
    // blurs the expected alpha.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.in ? "in" : "out") + " after " + std::to_string(c.steps));
        if (c.in)
            fade.FadeIn(Color(10, 20, 30, c.alpha), 1.0f, 0, false);
        else
            fade.FadeOut(Color(10, 20, 30, c.alpha), 1.0f, 0, false);
        for (int i = 0; i < int(c.steps); ++i)
            app.Step(0.25f);
        const Color cover = DrawnCover();
        EXPECT_EQ(cover, Color(10, 20, 30, c.expected));
        EXPECT_EQ(fade.GetCoverColor(), cover);
    }
}

TEST_F(ScreenFadeTest, AFadeLeftAttachedHoldsItsEndAndRepeatsTheEndReport)
{
    fade.FadeOut(Color::Black(255), 0.1f, 4, false);
    for (int i = 0; i < 6; ++i)
        app.Step(0.05f);
    // Reached at frame 2, reported from frame 3 on, every frame.
    EXPECT_EQ(listener.Count("finished"), 4);
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_EQ(DrawnCover(), Color::Black(255));

    // A new fade restarts where it stands, from elapsed 0.
    Widget later;
    app.GetWidgets()->AddChild(&later);
    fade.FadeIn(Color::Black(255), 0.1f, 5, true);
    EXPECT_EQ(fade.GetElapsed(), 0.0f);
    EXPECT_TRUE(fade.IsFinishPending());
    EXPECT_NE(app.GetWidgets()->GetChildren().back(), &fade) << "not moved by a restart";
    // A fade in at elapsed 0 covers fully, just as the finished fade out did, so going from one to
    // the other shows no jump.
    EXPECT_EQ(DrawnCover(), Color::Black(255));
    // The widget is a local that dies before the app, so it is taken out of the tree first.
    app.GetWidgets()->RemoveChild(&later);
}

TEST_F(ScreenFadeTest, AZeroLengthFadeIsATransparentTimerOfTwoFrames)
{
    fade.FadeOut(Color::Black(0), 0.0f, 0, true);
    EXPECT_EQ(DrawnCover().alpha, 0);
    app.Step(0.01f);
    EXPECT_EQ(listener.Count("finished"), 0);
    ASSERT_EQ(listener.Count("progress"), 1);
    EXPECT_EQ(listener.reports[0].progress, 1.0f) << "a number, not 0 / 0";
    app.Step(0.01f);
    EXPECT_EQ(listener.Count("finished"), 1);
    EXPECT_FALSE(fade.IsRunning());

    // Even an opaque colour is not drawn by a fade of no length.
    fade.FadeIn(Color::Black(255), 0.0f, 0, true);
    EXPECT_EQ(DrawnCover().alpha, 0);
}

TEST_F(ScreenFadeTest, CoversTheLetterboxBarsOnlyWhileShown)
{
    EXPECT_TRUE(app.borderDrawers.empty());
    fade.FadeOut(Color(0, 0, 0, 200), 1.0f, 0, true);
    ASSERT_EQ(app.borderDrawers.size(), 1u);
    EXPECT_EQ(app.borderDrawers[0], static_cast<BorderDrawer*>(&fade));

    app.Step(0.5f);
    app.device.quads.clear();
    // The game would call this for the two bars beside the screen. The last two rectangle values
    // are width and height, so the second bar ends at 1124 + 90 = 1214. Half of the 1 s fade has
    // passed, which makes the alpha 200 * 0.5 = 100.
    app.borderDrawers[0]->DrawBorders(app.canvas.get(), IntRect(0, 0, 100, 768),
                                      IntRect(1124, 0, 90, 768));
    app.canvas->Finish();
    const auto bars = app.device.With(nullptr);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].Left(), 0);
    EXPECT_EQ(bars[0].Right(), 100);
    EXPECT_EQ(bars[1].Left(), 1124);
    EXPECT_EQ(bars[1].Right(), 1214);
    EXPECT_EQ(bars[1].Bottom(), 768);
    for (const auto& bar : bars)
        EXPECT_EQ(bar.GetColor(), Color(0, 0, 0, 100)) << "in step with the screen cover";

    // A restart while shown does not add it twice.
    fade.FadeOut(Color::Black(255), 0.1f, 0, true);
    EXPECT_EQ(app.borderDrawers.size(), 1u);

    // The first step reaches the end, the second detaches the fade, and leaving the tree also
    // takes it off the border list.
    app.Step(0.1f);
    app.Step(0.1f);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_TRUE(app.borderDrawers.empty());
}

TEST_F(ScreenFadeTest, AFadeDeletedWhileShownLeavesTheTreeAndTheBorderList)
{
    auto* doomed = new ScreenFade(app.services, nullptr);
    doomed->FadeIn(Color::Black(255), 1.0f, 0, true);
    ASSERT_EQ(app.borderDrawers.size(), 1u);
    app.Step(0.1f); // no listener: nothing to report to, nothing breaks
    delete doomed;
    EXPECT_TRUE(app.borderDrawers.empty());
    EXPECT_TRUE(app.GetWidgets()->GetChildren().empty());
    // One more update and draw would reach the deleted fade if the tree still held it.
    app.Step(0.1f);
    app.DrawFrame();
}

TEST_F(ScreenFadeTest, WhileShownTheWidgetsBeneathGetNoClicks)
{
    ClickCounter beneath;
    beneath.SetRect(0, 0, 1024, 768);
    app.GetWidgets()->AddChild(&beneath);
    app.OnMouseMove(100, 100);
    app.Step(0.01f);
    app.OnMouseDown(100, 100, 1);
    // This click shows that the counter does receive clicks, so the unchanged count below is the
    // fade's doing.
    EXPECT_EQ(beneath.clicks, 1);

    fade.FadeIn(Color::Black(255), 0.1f, 0, true);
    app.Step(0.01f);
    app.OnMouseDown(100, 100, 1);
    EXPECT_EQ(beneath.clicks, 1);

    // Stops as soon as the fade detaches, here in the third pass: 0.06 s, 0.11 s, then the end
    // report.
    for (int i = 0; i < 20 && fade.IsRunning(); ++i)
        app.Step(0.05f);
    app.OnMouseDown(100, 100, 1);
    EXPECT_EQ(beneath.clicks, 2);
    app.GetWidgets()->RemoveChild(&beneath);
}

} // namespace
