/*
 * Checks how SDL input becomes the platform layer's own events. The first test feeds keycodes
 * straight to the mapping functions. The fixture tests push hand-made SDL events onto SDL's queue
 * and read them back through one event source in the order they were pushed. That queue is shared
 * by the whole process, so it is emptied before each fixture test.
 */
#include "platform/EventSource.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(KeyCodes, SdlKeysMapToWindowsVirtualKeys)
{
    struct Case
    {
        SDL_Keycode sdl;
        int virtualKey;
    };
    // Letters show why a conversion is needed: SDLK_p is the character code 112, which as a
    // virtual key means F1, so it has to become 80.
    const Case cases[] = {
        {SDLK_ESCAPE, 27},   {SDLK_PAUSE, 19}, {SDLK_p, 80},      {SDLK_RETURN, 13},
        {SDLK_KP_ENTER, 13}, {SDLK_F1, 112},   {SDLK_F10, 121},   {SDLK_F12, 123},
        {SDLK_a, 65},        {SDLK_z, 90},     {SDLK_0, 48},      {SDLK_9, 57},
        {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},    {SDLK_SPACE, 32},  {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34}, {SDLK_END, 35},   {SDLK_HOME, 36},   {SDLK_LEFT, 37},
        {SDLK_UP, 38},       {SDLK_RIGHT, 39}, {SDLK_DOWN, 40},   {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},   {SDLK_KP_0, 96},  {SDLK_KP_9, 105},  {SDLK_LSHIFT, 160},
        {SDLK_RCTRL, 163},   {SDLK_LALT, 164}, {SDLK_MINUS, 189}, {SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromSdlKeycode(c.sdl), c.virtualKey) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(GenericVirtualKey(Key::LeftShift), Key::Shift);
    EXPECT_EQ(GenericVirtualKey(Key::RightControl), Key::Control);
    EXPECT_EQ(GenericVirtualKey(Key::LeftAlt), Key::Alt);
    // A key without left and right variants comes back unchanged.
    EXPECT_EQ(GenericVirtualKey(Key::A), Key::A);
}

class SdlEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
        // Registering the window may itself queue events, so the flush comes after it; otherwise
        // Next() could return one of those first.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { Window::UnregisterClass(); }

    Event Next()
    {
        // A non-void function cannot use ASSERT_TRUE, so an empty queue records a failure and the
        // caller still gets an event to compare.
        Event event;
        EXPECT_TRUE(source.PollEvent(event));
        return event;
    }

    SdlEventSource source;
};

TEST_F(SdlEvents, ButtonsWheelKeysAndText)
{
    SDL_Event sdl{};
    sdl.type = SDL_MOUSEBUTTONDOWN;
    sdl.button.button = SDL_BUTTON_RIGHT;
    sdl.button.x = 10;
    sdl.button.y = 20;
    SDL_PushEvent(&sdl);
    // SDL copies the event when it is pushed, so the same struct can be altered and pushed again.
    sdl.button.button = SDL_BUTTON_MIDDLE;
    SDL_PushEvent(&sdl);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    // The whole and precise steps differ on purpose: 0.5 of a 120-unit notch gives the 60 expected
    // below, while the whole step would give 120.
    wheel.wheel.preciseY = 0.5f;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = -2;
    wheel.wheel.preciseY = -2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&wheel);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_LSHIFT;
    key.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&key);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "\xC3\xA9");
    SDL_PushEvent(&text);

    Event event = Next();
    EXPECT_EQ(event.type, EventType::MouseButtonDown);
    EXPECT_EQ(event.button, EventButton::Right);
    EXPECT_EQ(event.x, 10);
    EXPECT_EQ(event.y, 20);
    EXPECT_EQ(Next().button, EventButton::Middle);

    event = Next();
    EXPECT_EQ(event.type, EventType::MouseWheel);
    EXPECT_EQ(event.wheel, 60);
    EXPECT_EQ(Next().wheel, 240); // a flipped wheel turns back

    event = Next();
    EXPECT_EQ(event.type, EventType::KeyDown);
    EXPECT_EQ(event.key, Key::Return);
    EXPECT_TRUE(event.alt);
    EXPECT_EQ(Next().key, Key::Shift); // key messages carry the generic modifier

    event = Next();
    EXPECT_EQ(event.type, EventType::TextInput);
    EXPECT_EQ(event.text, "\xC3\xA9");

    Event none;
    // Other events may still follow, but no third button press; an empty queue passes too.
    while (source.PollEvent(none))
        EXPECT_NE(none.type, EventType::MouseButtonDown);
}

TEST_F(SdlEvents, QuitAndWindowEvents)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Event event;
    bool sawQuit = false;
    // Quit may arrive among other events, so the queue is drained and one match is enough.
    while (source.PollEvent(event))
        sawQuit = sawQuit || event.type == EventType::Quit;
    EXPECT_TRUE(sawQuit);
}

TEST_F(SdlEvents, WithoutADisplayToWaitOnTheWaitIsLeftToTheCaller)
{
    // SDL's dummy video driver can only look at the queue again and again:
    // the source does not wait, and the caller sleeps instead.
    if (std::string(SDL_GetCurrentVideoDriver()) != "dummy")
        GTEST_SKIP() << "runs on SDL's dummy video driver";
    EXPECT_FALSE(source.WaitForEvent(200));
}
