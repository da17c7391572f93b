#include "platform/EventSource.h"

#include "platform/KeyCodes.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform
{
namespace
{

bool AltHeld(Uint16 mod)
{
    return (mod & KMOD_ALT) != 0;
}

bool ControlHeld(Uint16 mod)
{
    return (mod & KMOD_CTRL) != 0;
}

bool TranslateWindowEvent(const SDL_WindowEvent& window, Event& out)
{
    switch (window.event)
    {
    case SDL_WINDOWEVENT_MOVED:
        out.type = EventType::WindowMoved;
        out.x = window.data1;
        out.y = window.data2;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.type = EventType::WindowResized;
        out.x = window.data1;
        out.y = window.data2;
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.type = EventType::WindowMinimized;
        return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    {
        out.type = window.event == SDL_WINDOWEVENT_MAXIMIZED ? EventType::WindowMaximized
                                                             : EventType::WindowRestored;
        if (SDL_Window* sdlWindow = SDL_GetWindowFromID(window.windowID))
            SDL_GetWindowSize(sdlWindow, &out.x, &out.y);
        return true;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        out.type = EventType::WindowExposed;
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        out.type = EventType::WindowClose;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.type = EventType::FocusGained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.type = EventType::FocusLost;
        return true;
    case SDL_WINDOWEVENT_ENTER:
        out.type = EventType::MouseEntered;
        return true;
    case SDL_WINDOWEVENT_LEAVE:
        out.type = EventType::MouseLeft;
        return true;
    default:
        return false;
    }
}

// One SDL event in our shape; false for events the window procedure has no
// message for.
bool TranslateSdlEvent(const SDL_Event& sdl, Event& out)
{
    out = Event{};
    switch (sdl.type)
    {
    case SDL_QUIT:
        out.type = EventType::Quit;
        return true;
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(sdl.window, out);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = sdl.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        // Key messages carry the generic modifier codes (Shift, not LeftShift).
        out.key = GenericVirtualKey(VirtualKeyFromSdlKeycode(sdl.key.keysym.sym));
        out.alt = AltHeld(sdl.key.keysym.mod);
        out.control = ControlHeld(sdl.key.keysym.mod);
        out.repeat = sdl.key.repeat != 0;
        return out.key != Key::None;
    case SDL_TEXTINPUT:
    {
        const SDL_Keymod mod = SDL_GetModState();
        out.type = EventType::TextInput;
        out.text.assign(sdl.text.text, strnlen(sdl.text.text, sizeof(sdl.text.text)));
        out.alt = AltHeld(mod);
        out.control = ControlHeld(mod);
        return true;
    }
    case SDL_MOUSEMOTION:
        out.type = EventType::MouseMotion;
        out.x = sdl.motion.x;
        out.y = sdl.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type =
            sdl.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
        out.x = sdl.button.x;
        out.y = sdl.button.y;
        out.button = sdl.button.button; // SDL's numbering: 1 left, 2 middle, 3 right
        return true;
    case SDL_MOUSEWHEEL:
    {
        // Windows reports the wheel in 120ths of a notch; precise (smooth)
        // wheels give fractions of a notch.
        float notches = sdl.wheel.preciseY;
        if (notches == 0.0f)
            notches = static_cast<float>(sdl.wheel.y);
        if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        out.type = EventType::MouseWheel;
        out.wheel = static_cast<int32_t>(std::lround(notches * 120.0f));
        return out.wheel != 0;
    }
    default:
        return false;
    }
}

} // namespace

SdlEventSource::SdlEventSource()
{
    // Typed characters come only while text input is on.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_StartTextInput();
}

bool SdlEventSource::WaitForEvent(uint32_t milliseconds)
{
    // SDL waits on the display connection where the video driver lets it (X11,
    // Wayland); elsewhere, the dummy driver among them, it would look at the
    // queue every millisecond, and a plain sleep costs less.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr ||
        (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
        return false;
    // It reads what the display sent meanwhile into SDL's queue before it
    // returns, as a poll would.
    SDL_WaitEventTimeout(nullptr, int(std::min<uint32_t>(milliseconds, INT32_MAX)));
    return true;
}

bool SdlEventSource::PollEvent(Event& event)
{
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) != 0)
    {
        if (TranslateSdlEvent(sdl, event))
            return true;
    }
    return false;
}

bool SdlEventSource::PollReadEvent(Event& event)
{
    // SDL_PeepEvents takes from SDL's queue alone; SDL_PollEvent would pump
    // the display connection first.
    SDL_Event sdl;
    while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    {
        if (TranslateSdlEvent(sdl, event))
            return true;
    }
    return false;
}

void SdlEventSource::GetKeyboardState(uint8_t (&state)[256])
{
    std::memset(state, 0, sizeof(state));
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (keys == nullptr)
        return;
    for (int scancode = 0; scancode < count; ++scancode)
    {
        if (keys[scancode] == 0)
            continue;
        const int key = VirtualKeyFromSdlScancode(scancode);
        if (key <= 0 || key > 255)
            continue;
        state[key] = 0x80;
        state[GenericVirtualKey(key)] = 0x80;
    }
}

void SdlEventSource::SetMouseCapture(bool capture)
{
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void SdlEventSource::GetCursorScreenPosition(int32_t& x, int32_t& y)
{
    // Not every display server tells the global position; the position inside
    // the window that has the mouse plus that window's corner gives the same.
    if (SDL_Window* focus = SDL_GetMouseFocus())
    {
        int windowX = 0;
        int windowY = 0;
        int mouseX = 0;
        int mouseY = 0;
        SDL_GetWindowPosition(focus, &windowX, &windowY);
        SDL_GetMouseState(&mouseX, &mouseY);
        x = windowX + mouseX;
        y = windowY + mouseY;
        return;
    }
    int globalX = 0;
    int globalY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    x = globalX;
    y = globalY;
}

bool FakeEventSource::PollEvent(Event& event)
{
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

void FakeEventSource::GetKeyboardState(uint8_t (&state)[256])
{
    std::memcpy(state, keyboard, sizeof(state));
}

void FakeEventSource::SetMouseCapture(bool capture)
{
    captured = capture;
    captureCalls.push_back(capture);
}

void FakeEventSource::GetCursorScreenPosition(int32_t& x, int32_t& y)
{
    x = cursorX;
    y = cursorY;
}

} // namespace platform
