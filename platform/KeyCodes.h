#pragma once
#include <cstdint>

namespace platform
{

// Virtual-key codes with the numbers Windows gives them. The game and its data
// compare key codes against these numbers (Escape 27, Pause 19, P 80), so they
// must not change.
namespace Key
{
constexpr int None = 0;
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Alt = 18;
constexpr int Pause = 19;
constexpr int CapsLock = 20;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int PrintScreen = 44;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Digit0 = 48; // '0'..'9' are 48..57
constexpr int A = 65;      // 'A'..'Z' are 65..90
constexpr int P = 80;
constexpr int LeftWindows = 91;
constexpr int RightWindows = 92;
constexpr int Menu = 93;
constexpr int Numpad0 = 96; // 96..105
constexpr int Multiply = 106;
constexpr int Add = 107;
constexpr int Subtract = 109;
constexpr int Decimal = 110;
constexpr int Divide = 111;
constexpr int F1 = 112; // F1..F24 are 112..135
constexpr int F5 = 116;
constexpr int F8 = 119;
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int NumLock = 144;
constexpr int ScrollLock = 145;
constexpr int LeftShift = 160;
constexpr int RightShift = 161;
constexpr int LeftControl = 162;
constexpr int RightControl = 163;
constexpr int LeftAlt = 164;
constexpr int RightAlt = 165;
constexpr int Semicolon = 186;
constexpr int Equals = 187;
constexpr int Comma = 188;
constexpr int Minus = 189;
constexpr int Period = 190;
constexpr int Slash = 191;
constexpr int Grave = 192;
constexpr int LeftBracket = 219;
constexpr int Backslash = 220;
constexpr int RightBracket = 221;
constexpr int Apostrophe = 222;
} // namespace Key

// The virtual-key code for an SDL key code (SDL_Keycode), or Key::None when the
// key has none.
int VirtualKeyFromSdlKeycode(int32_t sdlKeycode);

// The virtual-key code for an SDL scan code (SDL_Scancode), through the key the
// current layout puts on it.
int VirtualKeyFromSdlScancode(int32_t sdlScancode);

// For the keyboard state table: the side-specific code of a modifier key
// (LeftShift...) also marks its generic code (Shift); other keys give themselves.
int GenericVirtualKey(int virtualKey);

} // namespace platform
