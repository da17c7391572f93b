#include "platform/EventTranslator.h"

#include "platform/KeyCodes.h"

namespace platform
{
namespace
{

// Client coordinates travel in a message as two signed 16-bit halves; a
// captured mouse far outside the window wraps the same way it does there.
int32_t Signed16(int32_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xffff));
}

// Windows treats keys pressed while Alt is held (without Ctrl, which makes
// AltGr combinations ordinary keys), Alt itself and F10 as system keys: they
// reach the window procedure as system-key messages and give no characters.
bool IsSystemKey(const Event& event)
{
    if (event.key == Key::F10 || event.key == Key::Alt)
        return true;
    return event.alt && !event.control;
}

// The characters that translating a key message gives for keys that type no
// text: SDL's text input leaves them out, Windows sends them as characters.
char16_t ControlCharacterForKey(int key)
{
    switch (key)
    {
    case Key::Back:
        return 8;
    case Key::Tab:
        return 9;
    case Key::Return:
        return 13;
    case Key::Escape:
        return 27;
    default:
        return 0;
    }
}

void Push(std::vector<WindowMessage>& out, MessageId id, uint32_t wParam = 0, int32_t x = 0,
          int32_t y = 0)
{
    out.push_back(WindowMessage{id, wParam, x, y});
}

void TranslateButton(const Event& event, bool down, std::vector<WindowMessage>& out)
{
    MessageId id;
    switch (event.button)
    {
    case EventButton::Left:
        id = down ? MessageId::LeftButtonDown : MessageId::LeftButtonUp;
        break;
    case EventButton::Right:
        id = down ? MessageId::RightButtonDown : MessageId::RightButtonUp;
        break;
    case EventButton::Middle:
        id = down ? MessageId::MiddleButtonDown : MessageId::MiddleButtonUp;
        break;
    default:
        return; // extra buttons have messages of their own that nothing handles
    }
    Push(out, id, 0, Signed16(event.x), Signed16(event.y));
}

} // namespace

void Utf8ToUtf16Units(const std::string& text, std::vector<char16_t>& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t count = text.size();
    size_t i = 0;
    while (i < count)
    {
        const unsigned char lead = bytes[i];
        uint32_t code = 0xFFFD;
        size_t length = 1;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool valid = i + length <= count;
        for (size_t k = 1; valid && k < length; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += length;
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(code));
        }
    }
}

void TranslateEvent(const Event& event, std::vector<WindowMessage>& out)
{
    switch (event.type)
    {
    case EventType::None:
    case EventType::MouseLeft:
        return;
    case EventType::WindowMoved:
        Push(out, MessageId::Move, 0, event.x, event.y);
        return;
    case EventType::WindowResized:
        Push(out, MessageId::Size, SizeKind::Restored, event.x, event.y);
        return;
    case EventType::WindowMinimized:
        Push(out, MessageId::Size, SizeKind::Minimized, 0, 0);
        return;
    case EventType::WindowMaximized:
        Push(out, MessageId::Size, SizeKind::Maximized, event.x, event.y);
        return;
    case EventType::WindowRestored:
        Push(out, MessageId::Size, SizeKind::Restored, event.x, event.y);
        return;
    case EventType::WindowExposed:
        Push(out, MessageId::Paint);
        return;
    case EventType::WindowClose:
    case EventType::Quit:
        Push(out, MessageId::Close);
        return;
    case EventType::FocusGained:
        Push(out, MessageId::ActivateApp, 1);
        return;
    case EventType::FocusLost:
        Push(out, MessageId::ActivateApp, 0);
        return;
    case EventType::MouseEntered:
        Push(out, MessageId::SetCursor);
        return;
    case EventType::KeyDown:
    {
        if (event.key == Key::None)
            return;
        const auto key = static_cast<uint32_t>(event.key);
        if (IsSystemKey(event))
        {
            Push(out, MessageId::SysKeyDown, key);
            return;
        }
        Push(out, MessageId::KeyDown, key);
        const char16_t character = event.control ? 0 : ControlCharacterForKey(event.key);
        if (character != 0)
            Push(out, MessageId::Char, character);
        return;
    }
    case EventType::KeyUp:
        if (event.key == Key::None)
            return;
        Push(out, IsSystemKey(event) ? MessageId::SysKeyUp : MessageId::KeyUp,
             static_cast<uint32_t>(event.key));
        return;
    case EventType::TextInput:
    {
        // Characters typed with Alt held become system characters, which the
        // window procedure leaves to the default handling.
        if (event.alt && !event.control)
            return;
        std::vector<char16_t> units;
        Utf8ToUtf16Units(event.text, units);
        for (char16_t unit : units)
            Push(out, MessageId::Char, unit);
        return;
    }
    case EventType::MouseMotion:
        // Windows asks for the cursor shape before it reports the move.
        Push(out, MessageId::SetCursor);
        Push(out, MessageId::MouseMove, 0, Signed16(event.x), Signed16(event.y));
        return;
    case EventType::MouseButtonDown:
        TranslateButton(event, true, out);
        return;
    case EventType::MouseButtonUp:
        TranslateButton(event, false, out);
        return;
    case EventType::MouseWheel:
    {
        int32_t wheel = event.wheel;
        if (wheel > 32767)
            wheel = 32767;
        if (wheel < -32768)
            wheel = -32768;
        const uint32_t high = static_cast<uint16_t>(static_cast<int16_t>(wheel));
        Push(out, MessageId::MouseWheel, high << 16);
        return;
    }
    }
}

} // namespace platform
