#pragma once
#include <cstdint>
#include <string>

namespace platform
{

// What the machine reports, one event at a time, before it is turned into the
// messages of the window procedure (EventTranslator.h). SDL's events are read
// into this shape by SdlEventSource; tests build them by hand.
enum class EventType
{
    None,
    WindowMoved,   // x, y: the client area's new top-left corner on the screen
    WindowResized, // x, y: the client area's new width and height
    WindowMinimized,
    WindowMaximized,
    WindowRestored,
    WindowExposed, // the window needs painting
    WindowClose,   // the user asked to close the window
    Quit,          // the session asked the program to end
    FocusGained,
    FocusLost,
    MouseEntered,
    MouseLeft,
    KeyDown, // key, alt, control; repeat for auto-repeat
    KeyUp,
    TextInput,       // text: UTF-8; alt, control as held while it was typed
    MouseMotion,     // x, y: client pixels
    MouseButtonDown, // x, y, button: 1 left, 2 middle, 3 right (SDL's order)
    MouseButtonUp,
    MouseWheel, // wheel: 120ths of a notch, positive away from the user
};

struct Event
{
    EventType type = EventType::None;
    int32_t x = 0;
    int32_t y = 0;
    int key = 0; // virtual-key code (KeyCodes.h)
    bool alt = false;
    bool control = false;
    bool repeat = false;
    int button = 0;
    int32_t wheel = 0;
    std::string text;
};

// Mouse buttons in the order the events number them.
namespace EventButton
{
constexpr int Left = 1;
constexpr int Middle = 2;
constexpr int Right = 3;
} // namespace EventButton

} // namespace platform
