#pragma once
#include "platform/Event.h"

#include <cstdint>
#include <vector>

namespace platform
{

// The window procedure's messages, named after what Windows sends, because the
// application's window procedure is written against that table.
enum class MessageId
{
    Move, // x, y: client area's top-left corner on the screen
    Size, // wParam: SizeKind; x, y: client width and height
    Paint,
    Close,
    ActivateApp, // wParam: 1 activated, 0 deactivated
    SetCursor,   // the cursor moved over the window: choose its shape
    KeyDown,     // wParam: virtual-key code
    KeyUp,
    SysKeyDown, // keys pressed with Alt held, and F10
    SysKeyUp,
    Char,      // wParam: one UTF-16 code unit
    MouseMove, // x, y: client pixels as signed 16-bit values
    LeftButtonDown,
    LeftButtonUp,
    RightButtonDown,
    RightButtonUp,
    MiddleButtonDown,
    MiddleButtonUp,
    MouseWheel, // high word of wParam: signed 16-bit, 120 per notch
};

// The wParam of a Size message, with Windows' values.
namespace SizeKind
{
constexpr uint32_t Restored = 0;
constexpr uint32_t Minimized = 1;
constexpr uint32_t Maximized = 2;
} // namespace SizeKind

struct WindowMessage
{
    MessageId id = MessageId::Paint;
    uint32_t wParam = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// Appends the messages that Windows would send for one event, in the order it
// sends them (a key down, then the character that translating it gives).
void TranslateEvent(const Event& event, std::vector<WindowMessage>& out);

// UTF-8 to UTF-16 code units; a malformed sequence gives U+FFFD.
void Utf8ToUtf16Units(const std::string& text, std::vector<char16_t>& out);

} // namespace platform
