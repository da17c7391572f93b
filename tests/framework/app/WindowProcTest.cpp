/*
 * Feeds synthetic platform events through the application's message pump and checks what reaches
 * its listeners, devices and flags. InputApp joins the parts: Feed queues events on the fake
 * machine and pumps them, the listener records the input it hears, and one shared list records
 * device calls and overridden hooks in the order they happen. Later tests cover the mouse cursor,
 * whose position and visibility come from the same fake machine, and the widget manager, which
 * takes part in both input and the frame update. The fake machine must outlive the application, so
 * each test declares it first.
 */
#include "FakeMachine.h"

#include "framework/graphics/Material.h"
#include "framework/gui/WidgetManager.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using platform::Event;
using platform::EventType;
namespace Key = platform::Key;

namespace
{

// An application with recording devices, a listener and the hooks the window
// procedure calls.
class InputApp : public GameAppBase
{
public:
    explicit InputApp(FakeMachine& machine)
        : GameAppBase(WithDevices(machine.Services())), machine(machine)
    {
        // Starting up in the constructor body means that listener and calls already exist when the
        // devices and hooks begin to use them.
        Initialize();
        AddInputListener(&listener);
    }
    // Shutting down here, rather than in the base destructor, lets the devices still write to
    // calls, which is destroyed only after this body ends.
    ~InputApp() override { Uninitialize(); }

    AppServices WithDevices(AppServices services)
    {
        services.createGraphics = [this](GameAppBase&) { return new RecordingGraphics(calls); };
        services.createAudio = [this](GameAppBase&) { return new RecordingAudio(calls); };
        return services;
    }

    // The entry is added before the base acts, so a device's SetMode entry follows it and is the
    // last one after a switch.
    void SetWindowed(bool value) override
    {
        calls.push_back(value ? "SetWindowed windowed" : "SetWindowed full screen");
        GameAppBase::SetWindowed(value);
    }
    void OnActivate() override { calls.push_back("OnActivate"); }
    void OnDeactivate() override { calls.push_back("OnDeactivate"); }
    void Quit() override
    {
        calls.push_back("Quit");
        GameAppBase::Quit();
    }

    // Feeds the events through the message pump, as a frame's update does.
    std::vector<std::string> Feed(std::initializer_list<Event> events)
    {
        for (const Event& event : events)
            machine.events.Push(event);
        // Only the listener's log starts afresh with each feed. The calls list keeps growing, so
        // tests clear it themselves or look at its last entry.
        listener.log.clear();
        PumpMessages();
        return listener.log;
    }

    FakeMachine& machine;
    RecordingListener listener;
    std::vector<std::string> calls;
};

// Builds the base for the other event helpers. Coordinates are relative to the client area and
// stay 0 for events that have no position.
Event Make(EventType type, int32_t x = 0, int32_t y = 0)
{
    Event event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

Event KeyEvent(EventType type, int key, bool alt = false)
{
    Event event = Make(type);
    event.key = key;
    event.alt = alt;
    return event;
}

Event Text(const char* utf8)
{
    Event event = Make(EventType::TextInput);
    event.text = utf8;
    return event;
}

Event Button(EventType type, int button, int32_t x, int32_t y)
{
    Event event = Make(type, x, y);
    event.button = button;
    return event;
}

// Takes raw wheel units, of which 120 make one notch; negative values turn the other way.
Event Wheel(int32_t units)
{
    Event event = Make(EventType::MouseWheel);
    event.wheel = units;
    return event;
}

using Log = std::vector<std::string>;

// A 64 x 32 picture to draw as the mouse cursor.
class CursorImage : public Material
{
public:
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 32; }
    bool HasAlpha() const override { return true; }
};

} // namespace

TEST(WindowProc, WheelTurnsInWholeNotches)
{
    FakeMachine machine;
    InputApp app(machine);
    // Units are divided by 120 and cut towards zero: 240 gives 2, -360 gives -3, and -60 gives 0
    // rather than -1. A turn of less than a notch still reaches the listener, as wheel 0.
    EXPECT_EQ(app.Feed({Wheel(240), Wheel(-120), Wheel(60), Wheel(-60), Wheel(-360)}),
              (Log{"wheel 2", "wheel -1", "wheel 0", "wheel 0", "wheel -3"}));
}

TEST(WindowProc, MouseIsMappedThroughTheViewportAndScale)
{
    FakeMachine machine;
    InputApp app(machine);
    app.viewport = IntRect(200, 0, 1200, 900);
    app.scale = Vector2(0.85333335f, 0.85333335f);
    // The viewport's origin is subtracted, then the scale applied and the result rounded to
    // nearest. For the release, (100 - 200) * 0.8533 = -85.3 gives -85 and 10 * 0.8533 = 8.5 gives
    // 9. The motion gives 1200 * 0.8533 = 1024. Points outside the viewport aren't clamped, so
    // negative values reach listeners.
    EXPECT_EQ(app.Feed({Button(EventType::MouseButtonDown, platform::EventButton::Left, 200, 0),
                        Button(EventType::MouseButtonUp, platform::EventButton::Left, 100, 10),
                        Make(EventType::MouseMotion, 1400, 900)}),
              (Log{"press 0 0 1", "release -85 9 1", "move 1024 768"}));
}

TEST(WindowProc, ButtonsAreNumberedLeftRightMiddleAndCaptureTheMouse)
{
    FakeMachine machine;
    InputApp app(machine);
    namespace EventButton = platform::EventButton;
    EXPECT_EQ(app.Feed({Button(EventType::MouseButtonDown, EventButton::Right, 5, 6),
                        Button(EventType::MouseButtonUp, EventButton::Right, 5, 6),
                        Button(EventType::MouseButtonDown, EventButton::Middle, 7, 8),
                        Button(EventType::MouseButtonUp, EventButton::Middle, -40, 8)}),
              (Log{"press 5 6 2", "release 5 6 2", "press 7 8 3", "release -40 8 3"}));
    // Each press captures the mouse and each release lets it go, which is how the middle button's
    // release at x = -40, outside the window, can still be heard.
    EXPECT_EQ(machine.events.captureCalls, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(machine.events.captured);
}

TEST(WindowProc, AltEnterTogglesTheWindowModeAndSendsNoKey)
{
    FakeMachine machine;
    InputApp app(machine);
    ASSERT_TRUE(app.windowed);
    // Both halves of the key press must be swallowed, or listeners would hear a release without
    // its press.
    EXPECT_EQ(app.Feed({KeyEvent(EventType::KeyDown, Key::Return, true),
                        KeyEvent(EventType::KeyUp, Key::Return, true)}),
              Log{});
    EXPECT_FALSE(app.windowed);
    EXPECT_EQ(app.calls.back(), "SetMode 800x600 full screen");
    EXPECT_EQ(app.Feed({KeyEvent(EventType::KeyDown, Key::Return, true)}), Log{});
    EXPECT_TRUE(app.windowed);
    // Other keys held with Alt are system keys too: no key down.
    EXPECT_EQ(app.Feed({KeyEvent(EventType::KeyDown, Key::A, true),
                        KeyEvent(EventType::KeyDown, Key::F10)}),
              Log{});
    EXPECT_TRUE(app.windowed);
}

TEST(WindowProc, MaximisingGoesFullScreenUnlessTheModeIsChanging)
{
    FakeMachine machine;
    InputApp app(machine);
    // Maximising stands in for a request to go full screen, so the device gets a mode change at
    // the game's own 800 x 600 size.
    app.Feed({Make(EventType::WindowMaximized)});
    EXPECT_FALSE(app.windowed);
    EXPECT_EQ(app.calls.back(), "SetMode 800x600 full screen");

    // Already full screen: a maximise must not flip it back.
    app.calls.clear();
    app.Feed({Make(EventType::WindowMaximized)});
    EXPECT_FALSE(app.windowed);
    EXPECT_TRUE(app.calls.empty());

    app.windowed = true;
    // With a mode change under way, a maximise event may come from the change itself; acting on it
    // would start another switch.
    app.modeChanging = true;
    app.Feed({Make(EventType::WindowMaximized)});
    EXPECT_TRUE(app.calls.empty());
    EXPECT_TRUE(app.windowed);
    app.modeChanging = false;
}

TEST(WindowProc, MinimisingStopsDrawingAndPausesTheAudio)
{
    FakeMachine machine;
    InputApp app(machine);
    app.Feed({Make(EventType::WindowMinimized)});
    EXPECT_TRUE(app.minimized);
    // Entries recorded by the minimise itself are dropped, so the next check sees only what the
    // expose event causes.
    app.calls.clear();
    app.Feed({Make(EventType::WindowExposed)});
    EXPECT_TRUE(app.calls.empty()) << "no drawing while minimised";
    app.Feed({Make(EventType::WindowRestored)});
    EXPECT_FALSE(app.minimized);
    app.Feed({Make(EventType::WindowExposed)});
    EXPECT_EQ(app.calls, (Log{"BeginFrame", "EndFrame"}));
}

TEST(WindowProc, ControlKeysAndTextArriveAsUtf16Characters)
{
    FakeMachine machine;
    InputApp app(machine);
    // Back, Tab, Return and Escape yield a character straight from the key event, without any text
    // event. It comes after the key down and before the key up.
    EXPECT_EQ(
        app.Feed({KeyEvent(EventType::KeyDown, Key::Back), KeyEvent(EventType::KeyUp, Key::Back)}),
        (Log{"down 8", "char 8", "up 8"}));
    EXPECT_EQ(
        app.Feed({KeyEvent(EventType::KeyDown, Key::Escape), KeyEvent(EventType::KeyDown, Key::Tab),
                  KeyEvent(EventType::KeyDown, Key::Return)}),
        (Log{"down 27", "char 27", "down 9", "char 9", "down 13", "char 13"}));
    // The two UTF-8 bytes decode to U+00E9, a single UTF-16 unit with the value 233.
    EXPECT_EQ(app.Feed({Text("\xC3\xA9")}), (Log{"char 233"}));
    // U+1F600: the two surrogate halves, high first.
    EXPECT_EQ(app.Feed({Text("\xF0\x9F\x98\x80")}), (Log{"char 55357", "char 56832"}));
    // A letter's key down brings no character by itself; that comes with a separate text event, so
    // sending both here would be needed to see one.
    EXPECT_EQ(
        app.Feed({KeyEvent(EventType::KeyDown, Key::Pause), KeyEvent(EventType::KeyDown, Key::P)}),
        (Log{"down 19", "down 80"}));
}

TEST(WindowProc, FocusDecidesActivityAndTheAudioFollows)
{
    FakeMachine machine;
    InputApp app(machine);
    app.Feed({Make(EventType::FocusLost)});
    EXPECT_TRUE(app.inactive);
    EXPECT_EQ(app.calls.back(), "OnDeactivate");

    app.calls.clear();
    // The focus event only changes the flag and calls the hook. The audio device is paused by the
    // next update, once per change, and goes on being updated while paused.
    app.Update(0.0f);
    app.Update(0.0f);
    EXPECT_EQ(app.calls, (Log{"Pause", "AudioUpdate", "AudioUpdate"})) << "paused once";

    app.Feed({Make(EventType::FocusGained)});
    EXPECT_FALSE(app.inactive);
    EXPECT_EQ(app.calls.back(), "OnActivate");
    app.calls.clear();
    app.Update(0.0f);
    app.Update(0.0f);
    EXPECT_EQ(app.calls, (Log{"Resume", "AudioUpdate", "AudioUpdate"})) << "resumed once";
}

TEST(WindowProc, CloseAsksTheApplicationToQuit)
{
    FakeMachine machine;
    InputApp app(machine);
    app.Feed({Make(EventType::WindowClose)});
    EXPECT_TRUE(app.quitting);
    EXPECT_EQ(app.calls.back(), "Quit");
}

TEST(WindowProc, PaintDrawsUntilAnErrorIsShown)
{
    FakeMachine machine;
    InputApp app(machine);
    app.calls.clear();
    app.Feed({Make(EventType::WindowExposed)});
    EXPECT_EQ(app.calls, (Log{"BeginFrame", "EndFrame"}));
    // The flag lives outside the application, so it must be reset at the end or it would stop
    // drawing in later tests of the same process.
    SetErrorShown(true);
    app.calls.clear();
    app.Feed({Make(EventType::WindowExposed)});
    EXPECT_TRUE(app.calls.empty());
    SetErrorShown(false);
}

TEST(WindowProc, KeyboardStateIsCopiedAfterThePump)
{
    FakeMachine machine;
    InputApp app(machine);
    machine.events.keyboard[Key::Shift] = 0x80;
    // An empty feed still pumps, and that alone is enough to bring the key state across.
    app.Feed({});
    EXPECT_EQ(app.keyboardState[Key::Shift], 0x80);
    EXPECT_EQ(app.keyboardState[Key::A], 0);
}

TEST(WindowProc, ListenersHearInTheirOrder)
{
    FakeMachine machine;
    InputApp app(machine);
    std::vector<std::string> order;
    struct Named : InputListener
    {
        Named(std::vector<std::string>& order, const char* name) : order(order), name(name) {}
        void OnKeyDown(int) override { order.push_back(name); }
        std::vector<std::string>& order;
        const char* name;
    };
    Named first(order, "first");
    Named second(order, "second");
    // The recording listener is taken out so that only the two named ones are registered. They
    // share one list, which makes their order visible.
    app.RemoveInputListener(&app.listener);
    app.AddInputListener(&first);
    app.AddInputListener(&second);
    app.Feed({KeyEvent(EventType::KeyDown, Key::A)});
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    app.RemoveInputListener(&first);
    order.clear();
    app.Feed({KeyEvent(EventType::KeyDown, Key::A)});
    EXPECT_EQ(order, (std::vector<std::string>{"second"}));
}

TEST(Cursor, CustomImageHidesThePointerOverTheGameAreaOnly)
{
    FakeMachine machine;
    InputApp app(machine);
    app.clientRect = IntRect(100, 50, 1600, 900);
    app.viewport = IntRect(200, 0, 1200, 900);
    CursorImage image;
    app.SetCustomCursor(Rect(), Vector2(), &image);

    // The fake cursor is in screen coordinates, while the event carries client ones: 300 - 100 =
    // 200. The game area spans client x from 200 up to but not including 200 + 1200 = 1400, so 200
    // is inside, and 199 and 1400 fall on the side bars.
    machine.events.cursorX = 100 + 200; // the game area's left edge
    machine.events.cursorY = 60;
    app.Feed({Make(EventType::MouseMotion, 200, 10)});
    EXPECT_TRUE(machine.cursors.none);

    machine.events.cursorX = 100 + 199; // over the left bar
    app.Feed({Make(EventType::MouseMotion, 199, 10)});
    EXPECT_TRUE(machine.cursors.IsArrow());

    machine.events.cursorX = 100 + 1400; // the right edge lies outside
    app.Feed({Make(EventType::MouseMotion, 1400, 10)});
    EXPECT_TRUE(machine.cursors.IsArrow());

    // Without the image the chosen cursor shows over the game area.
    app.SetCustomCursor(Rect(), Vector2(), nullptr);
    platform::CursorImage picture;
    picture.width = 1;
    picture.height = 1;
    picture.rgba = {0, 0, 0, 255};
    auto hand = platform::Cursor::FromImage(picture);
    // Choosing a cursor takes effect at once, without waiting for the next mouse event.
    app.SetCursorHandle(hand.get());
    EXPECT_EQ(machine.cursors.current, hand.get());
    machine.events.cursorX = 100 + 600;
    app.Feed({Make(EventType::MouseEntered)});
    EXPECT_EQ(machine.cursors.current, hand.get());
    machine.events.cursorX = 100 + 100;
    app.Feed({Make(EventType::MouseMotion, 100, 10)});
    EXPECT_TRUE(machine.cursors.IsArrow());
    // The hand is declared after app and so destroyed before it; the handle is cleared while the
    // hand still exists.
    app.SetCursorHandle(nullptr);
}

TEST(Cursor, ShowingAndTheCustomImageShareThePlatformPointer)
{
    FakeMachine machine;
    InputApp app(machine);
    CursorImage image;

    app.SetCustomCursor(Rect(), Vector2(3, 4), &image);
    // The platform pointer shows only when the cursor is wanted and no image replaces it. The
    // platform is called just when that combined result changes, so the length of this list counts
    // real changes.
    EXPECT_EQ(machine.cursors.showCalls, std::vector<bool>{false}) << "the image replaces it";
    EXPECT_EQ(app.customCursorHotspot.x, 3.0f);
    EXPECT_EQ(app.customCursorRect.w, 64.0f) << "a rectangle of width 0 means the whole image";
    EXPECT_EQ(app.customCursorRect.h, 32.0f);
    app.SetCustomCursor(Rect(1, 2, 5, 6), Vector2(), &image);
    EXPECT_EQ(machine.cursors.showCalls.size(), 1u) << "the same image changes nothing";
    // Although the pointer is left alone, the new source rectangle is still taken over.
    EXPECT_EQ(app.customCursorRect.w, 5.0f);

    app.ShowCursor(false);
    app.ShowCursor(false);
    EXPECT_EQ(machine.cursors.showCalls.size(), 1u) << "hidden already";
    // Removing the image would bring the pointer back, but ShowCursor(false) still holds, so the
    // platform hears nothing until ShowCursor(true).
    app.SetCustomCursor(Rect(), Vector2(), nullptr);
    EXPECT_EQ(machine.cursors.showCalls.size(), 1u) << "the cursor is hidden anyway";
    app.ShowCursor(true);
    EXPECT_EQ(machine.cursors.showCalls, (std::vector<bool>{false, true}));
    app.ShowCursor(false);
    EXPECT_EQ(machine.cursors.showCalls, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(machine.cursors.shown);
}

TEST(Cursor, PositionInGameUnitsWithAndWithoutClamping)
{
    FakeMachine machine;
    InputApp app(machine);
    app.width = 1024;
    app.height = 768;
    app.clientRect = IntRect(100, 50, 1600, 900);
    app.viewport = IntRect(200, 0, 1200, 900);
    app.scale = Vector2(0.85333335f, 0.85333335f);
    machine.events.cursorX = 100 + 100;
    machine.events.cursorY = 50 + 10;
    // Screen x 200 loses the client origin 100 and the viewport origin 200, leaving -100, which
    // scales to -85. With clamping it becomes 0, while y = 9 is already in range.
    IntPoint p = app.GetCursorPosition(false);
    EXPECT_EQ(p.x, -85);
    EXPECT_EQ(p.y, 9);
    p = app.GetCursorPosition(true);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 9);
    machine.events.cursorX = 100 + 1600;
    machine.events.cursorY = 50 + 900;
    // Here x is (1700 - 100 - 200) * 0.8533 = 1194.7 and y is 900 * 0.8533 = 768. Both are limited
    // to the last valid unit, one less than the width and height.
    p = app.GetCursorPosition(true);
    EXPECT_EQ(p.x, 1023);
    EXPECT_EQ(p.y, 767);
}

namespace
{

// Writes to the same log as the listener below, so that one comparison shows the order between
// widgets and listeners.
class KeyWidget : public Widget
{
public:
    explicit KeyWidget(std::vector<std::string>& log) : log(log) {}
    void OnKeyDown(int key) override { log.push_back("widget " + std::to_string(key)); }
    void OnUpdate(float) override { log.push_back("widget update"); }
    std::vector<std::string>& log;
};

class OrderListener : public InputListener
{
public:
    explicit OrderListener(std::vector<std::string>& log) : log(log) {}
    void OnKeyDown(int key) override { log.push_back("listener " + std::to_string(key)); }
    std::vector<std::string>& log;
};

} // namespace

TEST(WidgetManager, StandsFirstAmongTheListenersAndIsUpdatedEachFrame)
{
    FakeMachine machine;
    InputApp app(machine);
    ASSERT_NE(app.GetWidgets(), nullptr);
    std::vector<std::string> log;
    KeyWidget widget(log);
    OrderListener listener(log);
    app.AddInputListener(&listener);
    app.GetWidgets()->AddChild(&widget);
    // The focus decides which widget hears the key.
    app.GetWidgets()->SetFocus(&widget);
    machine.events.Push(KeyEvent(EventType::KeyDown, Key::A));
    // One update does both jobs: it pumps the queued key, which goes to the widget before the
    // listener, and only then updates the widgets.
    app.Update(0.0f);
    EXPECT_EQ(log, (Log{"widget 65", "listener 65", "widget update"}));
    // The widget and the listener are destroyed before app, so both must be unregistered while
    // they still exist.
    app.GetWidgets()->RemoveChild(&widget);
    app.RemoveInputListener(&listener);
}
