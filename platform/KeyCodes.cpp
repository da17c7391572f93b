/*
 * Translates SDL key codes and scan codes into the Windows virtual-key numbers that Key lists. A
 * key code is tried against the letter, digit and function-key ranges, where arithmetic gives the
 * result, and then against keyTable. A scan code is first turned into a key code by SDL and then
 * takes the same path. GenericVirtualKey works on the results, folding a left or right modifier
 * into its common code.
 */
#include "platform/KeyCodes.h"

#include <SDL.h>

namespace platform
{
namespace
{

struct KeyPair
{
    SDL_Keycode sdl;
    int virtualKey;
};

// Keys that are neither letters, digits nor function keys; those three ranges
// are computed below.
constexpr KeyPair keyTable[] = {
    {SDLK_BACKSPACE, Key::Back},
    {SDLK_TAB, Key::Tab},
    {SDLK_RETURN, Key::Return},
    {SDLK_KP_ENTER, Key::Return},
    {SDLK_RETURN2, Key::Return},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
    {SDLK_PAUSE, Key::Pause},
    {SDLK_CAPSLOCK, Key::CapsLock},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_SPACE, Key::Space},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_END, Key::End},
    {SDLK_HOME, Key::Home},
    {SDLK_LEFT, Key::Left},
    {SDLK_UP, Key::Up},
    {SDLK_RIGHT, Key::Right},
    {SDLK_DOWN, Key::Down},
    {SDLK_PRINTSCREEN, Key::PrintScreen},
    {SDLK_INSERT, Key::Insert},
    {SDLK_DELETE, Key::Delete},
    {SDLK_LGUI, Key::LeftWindows},
    {SDLK_RGUI, Key::RightWindows},
    {SDLK_APPLICATION, Key::Menu},
    {SDLK_KP_0, Key::Numpad0},
    {SDLK_KP_1, Key::Numpad0 + 1},
    {SDLK_KP_2, Key::Numpad0 + 2},
    {SDLK_KP_3, Key::Numpad0 + 3},
    {SDLK_KP_4, Key::Numpad0 + 4},
    {SDLK_KP_5, Key::Numpad0 + 5},
    {SDLK_KP_6, Key::Numpad0 + 6},
    {SDLK_KP_7, Key::Numpad0 + 7},
    {SDLK_KP_8, Key::Numpad0 + 8},
    {SDLK_KP_9, Key::Numpad0 + 9},
    {SDLK_KP_MULTIPLY, Key::Multiply},
    {SDLK_KP_PLUS, Key::Add},
    {SDLK_KP_MINUS, Key::Subtract},
    {SDLK_KP_PERIOD, Key::Decimal},
    {SDLK_KP_DIVIDE, Key::Divide},
    {SDLK_NUMLOCKCLEAR, Key::NumLock},
    {SDLK_SCROLLLOCK, Key::ScrollLock},
    {SDLK_SEMICOLON, Key::Semicolon},
    {SDLK_EQUALS, Key::Equals},
    {SDLK_COMMA, Key::Comma},
    {SDLK_MINUS, Key::Minus},
    {SDLK_PERIOD, Key::Period},
    {SDLK_SLASH, Key::Slash},
    {SDLK_BACKQUOTE, Key::Grave},
    {SDLK_LEFTBRACKET, Key::LeftBracket},
    {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_RIGHTBRACKET, Key::RightBracket},
    {SDLK_QUOTE, Key::Apostrophe},
};

} // namespace

int VirtualKeyFromSdlKeycode(int32_t sdlKeycode)
{
    // SDL's letter codes are the lower-case ASCII values while the virtual keys are the upper-case
    // ones, so the offset is carried over: SDLK_p is 112, 112 - 97 = 15, and 65 + 15 gives 80,
    // Key::P.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return Key::A + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return Key::Digit0 + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
        return Key::F1 + (sdlKeycode - SDLK_F1);
    // SDL numbers F13 to F24 apart from F1 to F12, so one range cannot span both; the 12 added
    // here closes the gap, and F13 gives 112 + 12 = 124.
    if (sdlKeycode >= SDLK_F13 && sdlKeycode <= SDLK_F24)
        return Key::F1 + 12 + (sdlKeycode - SDLK_F13);
    for (const KeyPair& pair : keyTable)
    {
        if (pair.sdl == sdlKeycode)
            return pair.virtualKey;
    }
    return Key::None;
}

int VirtualKeyFromSdlScancode(int32_t sdlScancode)
{
    // Zero, negative and too large values stop here, so the cast below only sees numbers inside
    // SDL's scan code range.
    if (sdlScancode <= SDL_SCANCODE_UNKNOWN || sdlScancode >= SDL_NUM_SCANCODES)
        return Key::None;
    // On a French layout the key at the US Q position yields SDLK_a and so Key::A.
    return VirtualKeyFromSdlKeycode(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sdlScancode)));
}

int GenericVirtualKey(int virtualKey)
{
    switch (virtualKey)
    {
    case Key::LeftShift:
    case Key::RightShift:
        return Key::Shift;
    case Key::LeftControl:
    case Key::RightControl:
        return Key::Control;
    case Key::LeftAlt:
    case Key::RightAlt:
        return Key::Alt;
    // A code that is already generic, and None, come back unchanged, so a second call changes
    // nothing.
    default:
        return virtualKey;
    }
}

} // namespace platform
