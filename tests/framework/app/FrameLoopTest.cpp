/*
 * Checks the application base's main loop against a clock that moves only when a test, a frame or
 * a sleep moves it. Small applications derived from GameAppBase override Tick, Update or Draw to
 * spend fake milliseconds and note what happened, and the tests compare sleeps, time steps, calls
 * and message boxes with exact values. They cover frame pacing, start and shut-down with their
 * errors, letterbox drawing and the change to full screen. The last ones deal with calm pacing,
 * where pictures come less often after a time without input but game time still moves in short
 * updates. The flag behind SetErrorShown outlives an application, so tests that show an error
 * reset it.
 */
#include "FakeMachine.h"

#include "framework/core/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// An application whose frames take a set number of fake milliseconds.
class TimedApp : public GameAppBase
{
public:
    explicit TimedApp(FakeMachine& machine) : GameAppBase(machine.Services()), machine(machine) {}

    // Does not call the base, so no events are read and no frame rate is sampled: the update costs
    // exactly frameMs.
    void Update(float dt) override
    {
        steps.push_back(dt);
        machine.now += frameMs;
    }

    FakeMachine& machine;
    uint32_t frameMs = 0;
    std::vector<float> steps;
};

} // namespace

// The step worked out in one frame is what the next Update receives, so each case needs two ticks:
// the first shows the sleep, the second the step that came of it.
TEST(FrameLoop, TimeStepAndSleepFollowTheFrameLength)
{
    struct Case
    {
        uint32_t frameMs;
        bool inactive;
        bool lowCpu;
        // What the first tick sleeps; empty when it does not sleep at all.
        std::vector<uint32_t> sleeps;
        float dt;
    };
    // Outside low CPU mode a frame shorter than its target sleeps for the rest, cut to whole
    // milliseconds, and the step is the target itself: 4 ms of work and 5 of sleep make 9 on the
    // clock but a step of 0.01. When inactive, 33.3 less 4 leaves 29. In low CPU mode the sleep is
    // twice the work and both count: 90 + 180 ms gives 0.27.
    const Case cases[] = {
        {150, false, false, {}, 0.1f},        // a long frame is clamped, no sleep
        {4, false, false, {5}, 0.01f},        // 0.01f - 0.004f = 0.0059999996: 5 ms, not 6
        {4, true, false, {29}, 1.0f / 30.0f}, // inactive: 30 frames a second
        {0, false, false, {10}, 0.01f},
        {0, true, true, {}, 0.0f},       // low CPU: nothing to double
        {200, false, true, {}, 0.1f},    // the clamp comes first
        {90, false, true, {180}, 0.27f}, // twice the frame, added to the step
        {40, true, true, {80}, 0.12f},   // low CPU ignores the inactive frame time
    };
    for (const Case& c : cases)
    {
        FakeMachine machine;
        // Ticked without Run or Initialize, so there is no device and no start-up work that could
        // move the clock or add a sleep.
        TimedApp app(machine);
        app.inactive = c.inactive;
        app.lowCpuMode = c.lowCpu;
        app.frameMs = c.frameMs;
        app.Tick();
        // Compared before the second tick, which can add a sleep of its own.
        EXPECT_EQ(machine.sleeps, c.sleeps) << c.frameMs << " ms";
        app.Tick();
        ASSERT_EQ(app.steps.size(), 2u);
        EXPECT_EQ(app.steps[0], 0.0f) << "the first frame's update gets 0";
        EXPECT_FLOAT_EQ(app.steps[1], c.dt) << c.frameMs << " ms";
        // The static accessor gives the very value that Update received, so the comparison is
        // exact.
        EXPECT_EQ(app.steps[1], GameAppBase::GetFrameTimeStep());
    }
}

TEST(FrameLoop, FramesComeNoFasterThanTheDisplayShowsThem)
{
    struct Case
    {
        float displayFrameTime;
        bool inactive;
        std::vector<uint32_t> sleeps;
        float dt;
    };
    // The longer of the frame time and the display's wins. At 60 pictures a second 16.7 ms beats
    // 10, and less 4 ms of work it leaves 12.7, a sleep of 12. At 120 the 8.3 ms lose to 10.
    const Case cases[] = {
        {1.0f / 60.0f, false, {12}, 1.0f / 60.0f}, // 16.7 ms, less the 4 ms frame
        {0.0f, false, {5}, 0.01f},                 // no display known: the active frame time
        {1.0f / 120.0f, false, {5}, 0.01f},        // a faster display changes nothing
        {1.0f / 60.0f, true, {29}, 1.0f / 30.0f},  // inactive frames are longer already
    };
    for (const Case& c : cases)
    {
        FakeMachine machine;
        TimedApp app(machine);
        app.displayFrameTime = c.displayFrameTime;
        app.inactive = c.inactive;
        app.frameMs = 4;
        app.Tick();
        EXPECT_EQ(machine.sleeps, c.sleeps) << c.displayFrameTime;
        app.Tick();
        EXPECT_FLOAT_EQ(app.steps[1], c.dt) << c.displayFrameTime;
    }
}

TEST(FrameLoop, RunTimeIsCountedFromTheStartOfRun)
{
    FakeMachine machine;
    TimedApp app(machine);
    app.frameMs = 20;
    // As if Run had begun one second ago, at 4000 on this clock.
    app.startTime = machine.now - 1000;
    app.Tick();
    // Taken before the frame's work: its 20 ms have passed on the clock by now, but show only in
    // the next tick's 1020.
    EXPECT_EQ(app.runTimeMs, 1000u);
    app.Tick();
    EXPECT_EQ(app.runTimeMs, 1020u);
}

TEST(FrameLoop, FrameRateIsSampledOnlyAfterMoreThan200Ms)
{
    FakeMachine machine;
    // The plain base, whose Update does the sampling, is called directly, so the clock moves only
    // between updates.
    GameAppBase app(machine.Services());
    app.Initialize();
    // Starts far above a real rate, so that the first sample becomes the minimum.
    EXPECT_EQ(app.minFps, 99999.0f);
    EXPECT_EQ(app.fps, 0.0f);
    machine.now += 100;
    app.Update(0.0f);
    machine.now += 100;
    app.Update(0.0f);
    EXPECT_EQ(app.fps, 0.0f) << "200 ms is not more than 200 ms";
    machine.now += 1;
    app.Update(0.0f);
    // Three updates in 201 ms, about 14.9 a second. The first sample sets the minimum, maximum and
    // average alike.
    EXPECT_FLOAT_EQ(app.fps, 3 * 1000.0f / 201.0f);
    EXPECT_FLOAT_EQ(app.minFps, app.fps);
    EXPECT_FLOAT_EQ(app.maxFps, app.fps);
    EXPECT_FLOAT_EQ(app.averageFps, app.fps);

    // Eight updates of 25 ms make 200 ms, which is not enough; the ninth reaches 225 and closes
    // the sample at 40 a second. The tenth belongs to the next sample and changes none of the
    // values.
    for (int i = 0; i < 10; ++i)
    {
        machine.now += 25;
        app.Update(0.0f);
    }
    EXPECT_FLOAT_EQ(app.fps, 9 * 1000.0f / 225.0f);
    EXPECT_FLOAT_EQ(app.minFps, 3 * 1000.0f / 201.0f);
    EXPECT_FLOAT_EQ(app.maxFps, 9 * 1000.0f / 225.0f);
    // The average is taken over the sampled frames and time together, 3 + 9 updates in 201 + 225
    // ms, about 28.2. The mean of the two samples would be 27.5.
    EXPECT_FLOAT_EQ(app.averageFps, 12 * 1000.0f / 426.0f);
    app.Uninitialize();
}

namespace
{

// Throws what it is given when a key arrives, from inside GameAppBase::Update.
class ThrowingListener : public InputListener
{
public:
    explicit ThrowingListener(std::function<void()> thrower) : thrower(std::move(thrower)) {}
    void OnKeyDown(int) override { thrower(); }
    std::function<void()> thrower;
};

// Notes the order of the start and shut-down hooks. An entry is written before the base is called,
// so a start that throws still leaves Initialize in the list. Update is left to the base, so
// events pushed to the machine are read and broadcast.
class LifecycleApp : public GameAppBase
{
public:
    explicit LifecycleApp(FakeMachine& machine) : GameAppBase(machine.Services()) {}
    void Initialize() override
    {
        calls.push_back("Initialize");
        GameAppBase::Initialize();
    }
    void OnMainLoopExit() override { calls.push_back("OnMainLoopExit"); }
    void Uninitialize() override
    {
        calls.push_back("Uninitialize");
        GameAppBase::Uninitialize();
    }
    std::vector<std::string> calls;
};

platform::Event KeyDown(int key)
{
    platform::Event event;
    event.type = platform::EventType::KeyDown;
    event.key = key;
    return event;
}

platform::Event Close()
{
    platform::Event event;
    event.type = platform::EventType::WindowClose;
    return event;
}

} // namespace

TEST(Run, EndsWithTheExitCodeAfterAClose)
{
    FakeMachine machine;
    LifecycleApp app(machine);
    // Queued before the run. This application has no other reason to stop, so without the event
    // Run would not return.
    machine.events.Push(Close());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"Initialize", "OnMainLoopExit", "Uninitialize"}));
    EXPECT_TRUE(machine.boxes.empty());
    // Equal counts: the class registered at start is given back at shut-down.
    EXPECT_EQ(machine.classRegistrations, 1);
    EXPECT_EQ(machine.classUnregistrations, 1);
    // The folder that was current at start is current again.
    ASSERT_FALSE(machine.currentFolders.empty());
    // The run itself takes place in the executable's folder, which is its path with the file name
    // cut off.
    EXPECT_EQ(machine.currentFolders.front(), "/opt/tumbleroot/");
    EXPECT_EQ(machine.currentFolders.back(), "/home/player/");
}

TEST(Run, QuitWithCodeIsRunsResult)
{
    struct QuittingApp : LifecycleApp
    {
        using LifecycleApp::LifecycleApp;
        // Replaces the base's Update, so no event is read and this call alone ends the loop.
        void Update(float) override { QuitWithCode(3); }
    };
    FakeMachine machine;
    QuittingApp app(machine);
    EXPECT_EQ(app.Run(), 3);
}

TEST(Run, AnUncaughtExceptionIsShownAndShutDownIsSkipped)
{
    // The flag is global and an earlier test may have left it set, so it is cleared before the run
    // and again at the end for the tests that follow.
    SetErrorShown(false);
    FakeMachine machine;
    LifecycleApp app(machine);
    // Thrown while the key is being broadcast, so the exception leaves through
    // GameAppBase::Update, and that name is what the trace in the box shows.
    ThrowingListener listener([] { throw Exception("boom"); });
    app.AddInputListener(&listener);
    machine.events.Push(KeyDown(65));
    // Whoever started the program learns of the failure from the exit code.
    EXPECT_EQ(app.Run(), 1);
    ASSERT_EQ(machine.boxes.size(), 1u);
    EXPECT_EQ(machine.boxes[0].caption, "Unhandled exception");
    EXPECT_EQ(machine.boxes[0].text, "Message:\n  boom\n\nOccured:\n    at GameAppBase::Update\n");
    // Neither OnMainLoopExit nor Uninitialize ran: after an error, whatever the application holds
    // is left for its destructor.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"Initialize"}));
    EXPECT_TRUE(IsErrorShown());
    SetErrorShown(false);
}

TEST(Run, AFailedAssertionIsShownWithItsPlace)
{
    SetErrorShown(false);
    FakeMachine machine;
    LifecycleApp app(machine);
    ThrowingListener listener([]
                              { throw AssertionFailedException("count > 0", "Widget.cpp", 42); });
    app.AddInputListener(&listener);
    machine.events.Push(KeyDown(65));
    app.Run();
    ASSERT_EQ(machine.boxes.size(), 1u);
    EXPECT_EQ(machine.boxes[0].caption, "Assertion failed");
    // An assertion's box gives the expression, file and line in place of a message, then the same
    // kind of trace.
    EXPECT_EQ(machine.boxes[0].text, "Expression:  count > 0\nFile: Widget.cpp\nLine: 42\n\n"
                                     "Occured:\n    at GameAppBase::Update\n");
    EXPECT_EQ(app.calls, (std::vector<std::string>{"Initialize"}));
    EXPECT_FALSE(IsErrorShown()) << "only an Exception stops the painting";
}

TEST(Run, LibraryErrorsAreShownToo)
{
    SetErrorShown(false);
    FakeMachine machine;
    LifecycleApp app(machine);
    // Not one of the framework's own exceptions, yet Run catches it and shows it under the same
    // caption. Only the message is looked for, so the rest of the text is free to change.
    ThrowingListener listener([] { throw std::runtime_error("out of order"); });
    app.AddInputListener(&listener);
    machine.events.Push(KeyDown(65));
    app.Run();
    ASSERT_EQ(machine.boxes.size(), 1u);
    EXPECT_EQ(machine.boxes[0].caption, "Unhandled exception");
    EXPECT_NE(machine.boxes[0].text.find("out of order"), std::string::npos);
    SetErrorShown(false);
}

TEST(Run, AClassThatCannotBeRegisteredIsReportedWithItsTrace)
{
    SetErrorShown(false);
    FakeMachine machine;
    // The failure comes from inside Initialize, before the loop begins, so no event is needed to
    // end the run.
    machine.classRegisters = false;
    LifecycleApp app(machine);
    app.Run();
    ASSERT_EQ(machine.boxes.size(), 1u);
    // The innermost function comes first, since each one adds its line as the exception passes out
    // through it.
    EXPECT_EQ(machine.boxes[0].text, "Message:\n  RegisterClass() failed.\n\nOccured:\n"
                                     "    at GameAppBase::SystemInitialize\n"
                                     "    at GameAppBase::Initialize\n");
    // A class that was not registered must not be unregistered.
    EXPECT_EQ(machine.classUnregistrations, 0);
    SetErrorShown(false);
}

TEST(Run, AWindowThatCannotBeMadeIsReported)
{
    SetErrorShown(false);
    struct WindowApp : LifecycleApp
    {
        using LifecycleApp::LifecycleApp;
        // The class registers and the base starts as usual before the window is asked for, so the
        // error comes from CreateGameWindow alone.
        void Initialize() override
        {
            LifecycleApp::Initialize();
            CreateGameWindow();
        }
    };
    FakeMachine machine; // its window factory always fails
    WindowApp app(machine);
    app.Run();
    ASSERT_EQ(machine.boxes.size(), 1u);
    EXPECT_EQ(machine.boxes[0].caption, "Unhandled exception");
    // The trace is empty: nothing the exception passes on its way to Run adds a name.
    EXPECT_EQ(machine.boxes[0].text, "Message:\n  CreateWindowEx() failed.\n\nOccured:\n");
    SetErrorShown(false);
}

TEST(Run, DevicesAreMadeAtStartAndDeletedAtShutDown)
{
    std::vector<std::string> calls;
    FakeMachine machine;
    AppServices services = machine.Services();
    // The factory hands over a plain new and the application becomes the owner, so the deletion at
    // shut-down shows in the list.
    services.createGraphics = [&calls](GameAppBase&) { return new RecordingGraphics(calls); };
    services.createAudio = [&calls](GameAppBase&) { return new RecordingAudio(calls); };
    struct OneFrameApp : GameAppBase
    {
        using GameAppBase::GameAppBase;
        // Quit does not cut the frame short: the expected list still has BeginFrame, EndFrame and
        // Present after this update.
        void Update(float dt) override
        {
            GameAppBase::Update(dt);
            Quit();
        }
    };
    OneFrameApp app(std::move(services));
    app.Run();
    // AudioUpdate comes from the base's Update, ahead of the drawing. At shut-down the graphics
    // device goes before the audio device.
    EXPECT_EQ(calls, (std::vector<std::string>{"AudioUpdate", "BeginFrame", "EndFrame", "Present",
                                               "delete graphics", "delete audio"}));
    // The pointers are cleared as well, so that code running after shut-down can tell that the
    // devices are gone.
    EXPECT_EQ(app.GetGraphics(), nullptr);
    EXPECT_EQ(app.GetAudio(), nullptr);
}

TEST(Run, DevicesLeftByAnErrorGoWithTheApplication)
{
    SetErrorShown(false);
    // Declared outside the block, because the device still writes to it when the application is
    // destroyed at the block's end.
    std::vector<std::string> calls;
    {
        FakeMachine machine;
        AppServices services = machine.Services();
        services.createGraphics = [&calls](GameAppBase&) { return new RecordingGraphics(calls); };
        struct FailingApp : GameAppBase
        {
            using GameAppBase::GameAppBase;
            // Throws before the frame is drawn, so the list stays empty until the device is
            // deleted.
            void Update(float) override { throw Exception("boom"); }
        };
        FailingApp failing(std::move(services));
        failing.Run();
        EXPECT_TRUE(calls.empty()) << "the device outlives the error";
    }
    // Run skipped the shut-down, so it is the application's destructor that deletes the device.
    EXPECT_EQ(calls, std::vector<std::string>{"delete graphics"});
    SetErrorShown(false);
}

TEST(Draw, LetterboxBarsInGameUnits)
{
    std::vector<std::string> calls;
    FakeMachine machine;
    AppServices services = machine.Services();
    services.createGraphics = [&calls](GameAppBase&) { return new RecordingGraphics(calls); };
    struct BarApp : GameAppBase
    {
        using GameAppBase::GameAppBase;
        // Keeps the rectangles instead of drawing them, in the order left, right, top, bottom.
        void DrawBorders(Canvas*, const IntRect& l, const IntRect& r, const IntRect& t,
                         const IntRect& b) override
        {
            bars = {l, r, t, b};
        }
        std::vector<IntRect> bars;
    };
    BarApp app(std::move(services));
    app.Initialize();
    app.width = 1024;
    app.height = 768;
    // A picture 1200 by 900 centred in a client area of 1600 by 900 leaves 200 pixels on either
    // side. The scale turns window pixels into game units.
    app.clientRect = IntRect(0, 0, 1600, 900);
    app.viewport = IntRect(200, 0, 1200, 900);
    app.scale = Vector2(1024.0f / 1200.0f, 768.0f / 900.0f);
    EXPECT_FLOAT_EQ(app.scale.x, 0.85333335f);
    app.Draw();
    ASSERT_EQ(app.bars.size(), 4u);
    // 200 pixels times 0.8533 is 170.7, which becomes 171; the height, 900 times 0.8533, is 768.
    EXPECT_EQ(app.bars[0], IntRect(0, 0, 171, 768));
    // The right bar starts where the picture ends: (200 + 1200) times 0.8533 is 1194.7, which
    // becomes 1195. Positions count from the client area's edge, not from the viewport's.
    EXPECT_EQ(app.bars[1], IntRect(1195, 0, 171, 768));
    EXPECT_EQ(app.bars[2].h, 0);
    EXPECT_EQ(app.bars[3].h, 0);

    // Without an offset viewport no bars are drawn.
    app.bars.clear();
    // The client area is still 1600 by 900, larger than this viewport: the offset decides about
    // the bars, not the size.
    app.viewport = IntRect(0, 0, 1024, 768);
    app.Draw();
    EXPECT_TRUE(app.bars.empty());

    // Nothing is drawn while minimised or while the mode changes.
    calls.clear();
    app.minimized = true;
    app.Draw();
    app.minimized = false;
    app.modeChanging = true;
    app.Draw();
    // Not even BeginFrame was called: both flags are looked at before the device is touched.
    EXPECT_TRUE(calls.empty());
    app.modeChanging = false;
    app.Uninitialize();
}

TEST(Draw, DefaultBarsAreOpaqueBlack)
{
    std::vector<std::string> calls;
    FakeMachine machine;
    AppServices services = machine.Services();
    services.createGraphics = [&calls](GameAppBase&) { return new RecordingGraphics(calls); };
    GameAppBase app(std::move(services));
    app.width = 1024;
    app.height = 768;
    app.Initialize();
    app.clientRect = IntRect(0, 0, 1600, 900);
    app.viewport = IntRect(200, 0, 1200, 900);
    app.scale = Vector2(1024.0f / 1200.0f, 768.0f / 900.0f);
    // Drops whatever start-up asked of the device, so that the first entry is Draw's own.
    calls.clear();
    app.Draw();
    std::vector<std::string> fills;
    for (const std::string& call : calls)
    {
        // A search from the back that may start only at position 0, so it tests for a prefix
        // without scanning the rest.
        if (call.rfind("fill", 0) == 0)
            fills.push_back(call);
    }
    ASSERT_EQ(fills.size(), 2u) << "left and right; top and bottom have no height";
    EXPECT_NE(fills[0].find("argb " + std::to_string(0xFF000000u)), std::string::npos) << fills[0];
    EXPECT_EQ(calls.front(), "BeginFrame");
    // Draw stops at EndFrame; presenting the picture is a separate step of the frame.
    EXPECT_EQ(calls.back(), "EndFrame");
    app.Uninitialize();
}

TEST(SetWindowed, AsksTheDeviceAndTakesItsAnswer)
{
    std::vector<std::string> calls;
    // A second pointer to the device that the application owns, good until Uninitialize deletes
    // it.
    RecordingGraphics* device = nullptr;
    FakeMachine machine;
    AppServices services = machine.Services();
    services.createGraphics = [&](GameAppBase&) { return device = new RecordingGraphics(calls); };
    GameAppBase app(std::move(services));
    app.Initialize();
    app.width = 1024;
    app.height = 768;
    device->refuseFullScreen = true;
    app.SetWindowed(false);
    // The device notes the request before it refuses, so the entry says full screen although the
    // result is windowed.
    EXPECT_EQ(calls.back(), "SetMode 1024x768 full screen");
    EXPECT_TRUE(app.windowed) << "the device turned the request into windowed";
    // Draw does nothing while this flag is set, so it must be down again even after a refusal, or
    // the screen would stay still.
    EXPECT_FALSE(app.modeChanging);
    app.Uninitialize();
}

TEST(FrameLoop, ACalmScreensPicturesComeFartherApartAndItsGameTimeIn10MsSteps)
{
    // Each frame's drawing takes 2 ms. With no input for calmAfterMs (50),
    // however much the picture changes, pictures come calmFrameTime (50 ms)
    // apart, each drawn and presented once; the game time between two of
    // them passes in updates of 10 ms, as many as fit, so the game moves as
    // it does at 100 frames a second. One letter a frame, by its length: 'F'
    // 9 ms (a usual frame of 10 ms whose sleep is truncated), 'C' 50 ms, 'L'
    // 6 ms (while loading the main thread sleeps twice its work); and a digit
    // a frame, its updates.
    struct Case
    {
        const char* name;
        bool unchanged; // the device reports an unchanged picture
        int inputAt;    // a mouse move in this frame (-1: none)
        bool lowCpu;
        bool pacing;
        // One letter fewer than there are digits in updates: a length lies between two starts, so
        // ten letters take eleven frames.
        std::string frames;
        std::string updates;
    };
    // Frames start at 0, 9, 18 ms and so on; the seventh, at 54, is the first to start past 50 and
    // is calm. It still has one update, because updates make up the time before a picture: the
    // five that fill a 50 ms wait come in the frame after it. So the frame with the mouse move has
    // five updates although it is itself short again.
    const Case cases[] = {
        {"calm after 50 ms, however much changes", false, -1, false, true, "FFFFFFCCCC",
         "11111115555"},
        {"an unchanged screen is calm too", true, -1, false, true, "FFFFFFCCCC", "11111115555"},
        {"input brings the short frames back", false, 7, false, true, "FFFFFFCFFFFFFCC",
         "1111111511111155"},
        {"while loading the loading pace holds", false, -1, true, true, "LLLLLLLLLLLLLL",
         "111111111111111"},
        {"no calm pacing", false, -1, false, false, "FFFFFFFFFF", "11111111111"},
    };
    struct CalmGraphics : RecordingGraphics
    {
        using RecordingGraphics::RecordingGraphics;
        // The first two cases differ in this answer alone and expect the same frames, so the pace
        // must not depend on it.
        bool LastPresentUnchanged() const override { return unchanged; }
        bool unchanged = false;
    };
    struct CountingApp : GameAppBase
    {
        CountingApp(AppServices services, FakeMachine& machine, const Case& c,
                    std::vector<std::string>& calls)
            : GameAppBase(std::move(services)), machine(machine), c(c), calls(calls)
        {
        }
        void Tick() override
        {
            // Frames count from 0. The move is pushed before the base's Tick, so this same frame
            // can read it.
            if (frame == c.inputAt)
            {
                platform::Event move;
                move.type = platform::EventType::MouseMotion;
                move.x = 3;
                move.y = 4;
                machine.events.Push(move);
            }
            starts.push_back(machine.now);
            // A new digit for this frame, which Update raises from '0'; one character is enough
            // for up to nine updates.
            updates.push_back('0');
            GameAppBase::Tick();
            // One frame more than the lengths wanted, since the last length needs a start after
            // it.
            if (++frame == int(c.frames.size()) + 1)
                Quit();
        }
        void Update(float dt) override
        {
            ++updates.back();
            steps.push_back(dt);
            calls.push_back("Update");
            GameAppBase::Update(dt);
        }
        // The time goes into drawing and not into updating, so a frame's work is 2 ms however many
        // updates it makes.
        void Draw() override
        {
            GameAppBase::Draw();
            machine.now += 2;
        }
        FakeMachine& machine;
        const Case& c;
        std::vector<std::string>& calls;
        std::vector<uint32_t> starts;
        std::string updates;
        std::vector<float> steps;
        int frame = 0;
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> calls;
        FakeMachine machine;
        AppServices services = machine.Services();
        services.createGraphics = [&calls, &c](GameAppBase&)
        {
            auto* g = new CalmGraphics(calls);
            g->unchanged = c.unchanged;
            return g;
        };
        CountingApp app(std::move(services), machine, c, calls);
        app.calmAfterMs = 50;
        app.calmFrameTime = 0.05f;
        app.calmPacing = c.pacing;
        app.lowCpuMode = c.lowCpu;
        app.Run();
        std::string frames;
        for (size_t i = 1; i < app.starts.size(); ++i)
        {
            // After 2 ms of drawing, a sleep of 7 makes 9, one of 48 makes 50, and one of twice
            // the work makes 6. Any other length becomes a question mark, which fails the
            // comparison and shows where it happened.
            const uint32_t length = app.starts[i] - app.starts[i - 1];
            frames += length == 9 ? 'F' : length == 50 ? 'C' : length == 6 ? 'L' : '?';
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(app.updates, c.updates) << c.name;
        // Every frame is drawn and presented once, whatever it updates.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Present"), int(app.starts.size()))
            << c.name;
        // After the first, every update but a loading one is 10 ms of game time.
        for (size_t i = 1; i < app.steps.size(); ++i)
            EXPECT_FLOAT_EQ(app.steps[i], c.lowCpu ? 0.006f : 0.01f) << c.name << ", update " << i;
    }
}

TEST(FrameLoop, CalmPicturesKeepTheirBeatWhenAWaitOverruns)
{
    // A loaded machine wakes late: after a wait that overran by 7 ms the next
    // calm frame waits 7 ms less, so the pictures stay on their 50 ms beat
    // and none is lost; a frame that fell more than a beat behind starts the
    // beat anew from its own start. Drawing takes 2 ms; the first six frames
    // are the usual ones.
    FakeMachine machine;
    AppServices services = machine.Services();
    // One entry a sleep, with one sleep a frame: the ninth wait ends 7 ms late and the twelfth 60
    // ms late. Sleeps past the end of the list are on time.
    const std::vector<uint32_t> overrun = {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 60, 0, 0};
    // Takes the place of the machine's own sleep but writes to the same list. It records what was
    // asked, not what passed, so the shortened wait can be checked below.
    services.sleep = [&](uint32_t ms)
    {
        const size_t i = machine.sleeps.size();
        machine.sleeps.push_back(ms);
        machine.now += ms + (i < overrun.size() ? overrun[i] : 0);
    };
    std::vector<std::string> calls;
    services.createGraphics = [&calls](GameAppBase&) { return new RecordingGraphics(calls); };
    struct BeatApp : GameAppBase
    {
        BeatApp(AppServices services, FakeMachine& machine)
            : GameAppBase(std::move(services)), machine(machine)
        {
        }
        void Tick() override
        {
            starts.push_back(machine.now);
            GameAppBase::Tick();
            // Fifteen starts give the fourteen lengths compared below.
            if (starts.size() == 15)
                Quit();
        }
        void Draw() override
        {
            GameAppBase::Draw();
            machine.now += 2;
        }
        FakeMachine& machine;
        std::vector<uint32_t> starts;
    };
    BeatApp app(std::move(services), machine);
    app.calmAfterMs = 50;
    app.calmFrameTime = 0.05f;
    app.Run();
    std::vector<uint32_t> lengths;
    for (size_t i = 1; i < app.starts.size(); ++i)
        lengths.push_back(app.starts[i] - app.starts[i - 1]);
    // 2 + 48 + 7 is 57, and the 43 after it brings the pair to 100, exactly two beats. The 60 ms
    // delay makes 110, more than a whole beat late; held to the old beat, the next frames would
    // have to hurry, but they are 50 again.
    EXPECT_EQ(lengths, (std::vector<uint32_t>{9, 9, 9, 9, 9, 9, 50, 50, 57, 43, 50, 110, 50, 50}));
    // 50 less the 7 ms overrun and the 2 ms of drawing.
    EXPECT_EQ(machine.sleeps[9], 41u) << "the wait after the late one";
}

TEST(FrameLoop, InputEndsACalmFramesWait)
{
    // Where the machine can wait for input, a calm frame waits for it instead
    // of sleeping: a mouse move that comes 20 ms into a calm frame's wait ends
    // that frame there, and the next frame's game time is the time it really took.
    struct WaitingEvents : platform::EventSource
    {
        explicit WaitingEvents(FakeMachine& machine) : machine(machine) {}
        // Passed on to the machine's fake source, so events pushed there arrive as usual.
        bool PollEvent(platform::Event& event) override { return machine.events.PollEvent(event); }
        void GetKeyboardState(uint8_t (&state)[256]) override
        {
            machine.events.GetKeyboardState(state);
        }
        void SetMouseCapture(bool) override {}
        void GetCursorScreenPosition(int32_t& x, int32_t& y) override { x = y = 0; }
        // Returns true when the time runs out as well as when input comes: the answer says that
        // the wait was done here, so the application adds no sleep of its own.
        bool WaitForEvent(uint32_t milliseconds) override
        {
            waits.push_back(milliseconds);
            // The input falls due within this wait, so the clock stops at that moment instead of
            // at the wait's end. Zero means that no input is planned, and the reset below makes it
            // come only once.
            if (inputAt != 0 && machine.now + milliseconds >= inputAt)
            {
                machine.now = inputAt;
                inputAt = 0;
                platform::Event move;
                move.type = platform::EventType::MouseMotion;
                machine.events.Push(move);
                return true;
            }
            machine.now += milliseconds;
            return true;
        }
        FakeMachine& machine;
        uint32_t inputAt = 0;
        std::vector<uint32_t> waits;
    };
    // Hides the TimedApp of the first tests within this one.
    struct TimedApp : GameAppBase
    {
        TimedApp(AppServices services, FakeMachine& machine)
            : GameAppBase(std::move(services)), machine(machine)
        {
        }
        void Tick() override
        {
            starts.push_back(machine.now);
            updates.push_back('0');
            // Sums the steps of this frame's updates, to be held against the time the frame before
            // it took.
            gameTime.push_back(0.0f);
            GameAppBase::Tick();
            if (starts.size() == 12)
                Quit();
        }
        void Update(float dt) override
        {
            ++updates.back();
            gameTime.back() += dt;
            GameAppBase::Update(dt);
        }
        void Draw() override
        {
            GameAppBase::Draw();
            machine.now += 2;
        }
        FakeMachine& machine;
        std::vector<uint32_t> starts;
        std::string updates;
        std::vector<float> gameTime;
    };
    std::vector<std::string> calls;
    FakeMachine machine;
    WaitingEvents events(machine);
    AppServices services = machine.Services();
    services.events = &events;
    services.createGraphics = [&calls](GameAppBase&) { return new RecordingGraphics(calls); };
    TimedApp app(std::move(services), machine);
    app.calmAfterMs = 50;
    app.calmFrameTime = 0.05f;
    // Six 9 ms frames, then calm frames of 50 ms; the third of those is cut
    // short by the mouse.
    events.inputAt = machine.now + 6 * 9 + 2 * 50 + 20;
    // The move is due at 5000 + 54 + 100 + 20 = 5174. The third calm frame starts at 5154 and
    // waits from 5156, so it ends 20 ms after its start rather than at 5204.
    app.Run();

    std::string frames;
    for (size_t i = 1; i < app.starts.size(); ++i)
    {
        const uint32_t length = app.starts[i] - app.starts[i - 1];
        frames += length == 9 ? 'F' : length == 50 ? 'C' : length == 20 ? 'S' : '?';
    }
    EXPECT_EQ(frames, "FFFFFFCCSFF");
    // An entry again belongs to the frame after the wait: five updates follow each 50 ms frame,
    // two follow the one of 20 ms, then one each.
    EXPECT_EQ(app.updates, "111111155211");
    EXPECT_FLOAT_EQ(app.gameTime[9], 0.02f) << "the short frame's own length, in 10 ms updates";
    // These are the waits asked for, so the third reads 48 too, although the mouse ended it after
    // 18.
    EXPECT_EQ(events.waits, (std::vector<uint32_t>{48, 48, 48}));
    EXPECT_EQ(std::count(machine.sleeps.begin(), machine.sleeps.end(), 48u), 0)
        << "calm frames wait for input instead of sleeping";
}

TEST(FrameLoop, ACalmFramesLaterUpdatesTakeTheEventsReadAlready)
{
    // Between two pictures the display is asked for new events once (each
    // ask costs the connection to it a few calls): by a calm frame's wait for
    // input, which leaves what came meanwhile read, or else by the first
    // update. The updates after that run one after another with no pause and
    // take what was read already, so that an event queued meanwhile is still
    // handled by the next update. Usual frames, which sleep, ask at their
    // update.
    struct DisplayEvents : platform::EventSource
    {
        explicit DisplayEvents(FakeMachine& machine) : machine(machine) {}
        // Marks that the display itself was asked. PollReadEvent takes from the same queue without
        // the mark, which is how the test tells the two ways apart.
        bool PollEvent(platform::Event& event) override
        {
            asked = true;
            return machine.events.PollEvent(event);
        }
        bool PollReadEvent(platform::Event& event) override
        {
            return machine.events.PollEvent(event);
        }
        void GetKeyboardState(uint8_t (&state)[256]) override
        {
            machine.events.GetKeyboardState(state);
        }
        void SetMouseCapture(bool) override {}
        void GetCursorScreenPosition(int32_t& x, int32_t& y) override { x = y = 0; }
        // Brings no event and only lets the time pass; true keeps the application from sleeping as
        // well.
        bool WaitForEvent(uint32_t milliseconds) override
        {
            machine.now += milliseconds;
            return true;
        }
        FakeMachine& machine;
        bool asked = false;
    };
    struct CalmApp : GameAppBase
    {
        CalmApp(AppServices services, FakeMachine& machine, DisplayEvents& events)
            : GameAppBase(std::move(services)), machine(machine), events(events)
        {
            AddInputListener(&keys);
        }
        void Tick() override
        {
            updates.push_back('0');
            asks.push_back('0');
            GameAppBase::Tick();
            if (updates.size() == 9)
                Quit();
        }
        void Update(float dt) override
        {
            ++updates.back();
            // Cleared before each base Update, so that asks counts the updates that asked and not
            // the single polls within one.
            events.asked = false;
            GameAppBase::Update(dt);
            if (events.asked)
                ++asks.back();
            // Set once, by the first update that leaves the key in the listener's log. Frames and
            // updates both count from 1 here.
            if (!keys.log.empty() && handled.empty())
                handled = std::to_string(updates.size()) + ":" + updates.back();
            // A key comes while the first calm frame's second update runs.
            if (updates.size() == 8 && updates.back() == '2')
            {
                // The base's Update has already returned, so this second update cannot take the
                // key; the third is the first that can.
                platform::Event key;
                key.type = platform::EventType::KeyDown;
                key.key = 65;
                machine.events.Push(key);
            }
        }
        void Draw() override
        {
            GameAppBase::Draw();
            machine.now += 2;
        }
        FakeMachine& machine;
        DisplayEvents& events;
        RecordingListener keys;
        std::string updates; // a digit a frame: its updates
        std::string asks;    // a digit a frame: its updates that asked the display
        std::string handled; // frame:update that handled the key
    };
    std::vector<std::string> calls;
    FakeMachine machine;
    DisplayEvents events(machine);
    AppServices services = machine.Services();
    services.events = &events;
    services.createGraphics = [&calls](GameAppBase&) { return new RecordingGraphics(calls); };
    CalmApp app(std::move(services), machine, events);
    app.calmAfterMs = 50;
    app.calmFrameTime = 0.05f;
    app.Run();
    // The eighth frame makes up a 50 ms wait with five updates. The key handled among them makes
    // its own wait a short one, so the ninth frame has a single update again.
    EXPECT_EQ(app.updates, "111111151") << "the key ends the calm";
    EXPECT_EQ(app.asks, "111111101") << "the first calm frame's updates follow a sleep, the "
                                        "second's a wait for input, the last's a sleep again";
    // The key is heard exactly once: taking events by two ways neither loses it nor delivers it
    // again.
    EXPECT_EQ(app.keys.log, (std::vector<std::string>{"down 65"}));
    EXPECT_EQ(app.handled, "8:3") << "the key is handled by the update after the one it came in";
}
