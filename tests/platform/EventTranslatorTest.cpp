/*
 * Checks how one platform Event becomes window messages. Small builders fill an Event, Translate
 * passes it through TranslateEvent, and the tests compare the ids, wParam values and coordinates
 * of the messages that come back. Keys, text, mouse and window events are covered in turn,
 * including the events that must give no message. No state is shared between tests, so their order
 * does not matter.
 */
#include "platform/EventTranslator.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{

// Starts from an empty list on each call, so the result holds the messages of this event alone.
// Indexing [0] on it is valid only where the event gives at least one message.
std::vector<WindowMessage> Translate(const Event& event)
{
    std::vector<WindowMessage> out;
    TranslateEvent(event, out);
    return out;
}

Event KeyDown(int key, bool alt = false, bool control = false)
{
    Event event;
    event.type = EventType::KeyDown;
    event.key = key;
    event.alt = alt;
    event.control = control;
    return event;
}

Event Text(const std::string& utf8, bool alt = false)
{
    Event event;
    event.type = EventType::TextInput;
    event.text = utf8;
    event.alt = alt;
    return event;
}

// Keeps the wParam of Char messages, in order, and drops the rest, so a comparison through it does
// not notice messages of other kinds.
std::vector<uint32_t> Characters(const std::vector<WindowMessage>& messages)
{
    std::vector<uint32_t> units;
    for (const WindowMessage& message : messages)
    {
        if (message.id == MessageId::Char)
            units.push_back(message.wParam);
    }
    return units;
}

} // namespace

TEST(EventTranslator, ControlKeysGiveTheCharactersWindowsSends)
{
    struct Case
    {
        int key;
        uint32_t character;
    };
    const Case cases[] = {{Key::Back, 8}, {Key::Tab, 9}, {Key::Return, 13}, {Key::Escape, 27}};
    for (const Case& c : cases)
    {
        const auto messages = Translate(KeyDown(c.key));
        // The assertion leaves the test when the count is wrong, before messages[1] is read beyond
        // the end.
        ASSERT_EQ(messages.size(), 2u) << c.key;
        EXPECT_EQ(messages[0].id, MessageId::KeyDown);
        EXPECT_EQ(messages[0].wParam, static_cast<uint32_t>(c.key));
        EXPECT_EQ(messages[1].id, MessageId::Char);
        EXPECT_EQ(messages[1].wParam, c.character);
    }
    // Ordinary keys type their characters through text input, not here.
    const auto letter = Translate(KeyDown(Key::A));
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_EQ(letter[0].id, MessageId::KeyDown);
    // The value is the key code 65, the capital 'A', although no Shift was given: a key message
    // names the key and not the typed letter.
    EXPECT_EQ(letter[0].wParam, 65u);
}

TEST(EventTranslator, AltCombinationsAndF10AreSystemKeys)
{
    // The same key without Alt gives two messages. With Alt held the Char 13 must vanish as well
    // as the id change, hence the count of one.
    const auto altEnter = Translate(KeyDown(Key::Return, true));
    ASSERT_EQ(altEnter.size(), 1u);
    EXPECT_EQ(altEnter[0].id, MessageId::SysKeyDown);
    EXPECT_EQ(altEnter[0].wParam, 13u);

    // Neither of these events has its alt flag set, so here the key itself selects the system
    // message.
    EXPECT_EQ(Translate(KeyDown(Key::F10))[0].id, MessageId::SysKeyDown);
    EXPECT_EQ(Translate(KeyDown(Key::Alt))[0].id, MessageId::SysKeyDown);
    // AltGr arrives as Ctrl+Alt: an ordinary key.
    EXPECT_EQ(Translate(KeyDown(Key::Digit0 + 7, true, true))[0].id, MessageId::KeyDown);

    Event up;
    up.type = EventType::KeyUp;
    up.key = Key::Return;
    up.alt = true;
    EXPECT_EQ(Translate(up)[0].id, MessageId::SysKeyUp);
    // Only the flag differs from the check before: the release is judged by the Alt state in its
    // own event, not by that of an earlier press.
    up.alt = false;
    EXPECT_EQ(Translate(up)[0].id, MessageId::KeyUp);
}

// Each Char message carries one UTF-16 unit. C3 A9 decodes as (3 << 6) + 0x29 = 0xE9. For U+1F600,
// subtracting 0x10000 leaves 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
// 0x200, give 0xDE00.
TEST(EventTranslator, TextBecomesUtf16Units)
{
    EXPECT_EQ(Characters(Translate(Text("a"))), (std::vector<uint32_t>{0x61}));
    EXPECT_EQ(Characters(Translate(Text("\xC3\xA9"))), (std::vector<uint32_t>{0x00E9}));
    EXPECT_EQ(Characters(Translate(Text("\xE2\x82\xAC"))), (std::vector<uint32_t>{0x20AC}));
    // U+1F600 lies outside the basic plane: two surrogate units, high first.
    EXPECT_EQ(Characters(Translate(Text("\xF0\x9F\x98\x80"))),
              (std::vector<uint32_t>{0xD83D, 0xDE00}));
    EXPECT_EQ(Characters(Translate(Text("ab"))), (std::vector<uint32_t>{0x61, 0x62}));
    // Typed with Alt held they are system characters and not delivered.
    EXPECT_TRUE(Translate(Text("a", true)).empty());
}

// Decoding resumes at the next byte that could start a character, so the number of 0xFFFD units
// matters as much as their presence.
TEST(EventTranslator, MalformedUtf8GivesReplacementCharacters)
{
    struct Case
    {
        std::string text;
        std::vector<uint32_t> units;
    };
    // C0 can never start a valid character, so AF is then a stray byte and counts again. After ED
    // a second byte of A0 is already out of range, which makes three separate errors. In the
    // second case '(' is no continuation byte and must survive as a character of its own.
    const Case cases[] = {
        {"\xC3", {0xFFFD}},                         // cut short
        {"\xC3(", {0xFFFD, '('}},                   // bad continuation
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // a surrogate written as UTF-8
        {"\xFF", {0xFFFD}},
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}}, // above U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(Characters(Translate(Text(c.text))), c.units);
}

TEST(EventTranslator, MouseButtonsAndWheel)
{
    struct Case
    {
        int button;
        MessageId down;
        MessageId up;
    };
    const Case cases[] = {
        {EventButton::Left, MessageId::LeftButtonDown, MessageId::LeftButtonUp},
        {EventButton::Right, MessageId::RightButtonDown, MessageId::RightButtonUp},
        {EventButton::Middle, MessageId::MiddleButtonDown, MessageId::MiddleButtonUp},
    };
    for (const Case& c : cases)
    {
        Event event;
        event.type = EventType::MouseButtonDown;
        event.button = c.button;
        event.x = 12;
        // A negative coordinate lies above the client area and has to keep its sign.
        event.y = -3;
        auto messages = Translate(event);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, c.down);
        EXPECT_EQ(messages[0].x, 12);
        EXPECT_EQ(messages[0].y, -3);
        event.type = EventType::MouseButtonUp;
        EXPECT_EQ(Translate(event)[0].id, c.up);
    }
    // Button 4 has no entry in the table above and must give nothing, rather than fall into one of
    // the three known buttons.
    Event extra;
    extra.type = EventType::MouseButtonDown;
    extra.button = 4;
    EXPECT_TRUE(Translate(extra).empty());

    Event wheel;
    wheel.type = EventType::MouseWheel;
    // The wheel amount travels as a signed 16-bit number in the upper half of wParam: -120 is
    // stored there as 0xFF88. The last value is the lowest that fits and must pass unchanged.
    for (int32_t units : {240, -120, 60, -32768})
    {
        wheel.wheel = units;
        const auto messages = Translate(wheel);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, MessageId::MouseWheel);
        EXPECT_EQ(static_cast<int16_t>(messages[0].wParam >> 16), units);
    }
    wheel.wheel = 100000; // a runaway smooth wheel saturates
    // Plain truncation of 100000 would leave 34464, which reads as -31072 and would turn the
    // scroll direction round.
    EXPECT_EQ(static_cast<int16_t>(Translate(wheel)[0].wParam >> 16), 32767);
}

TEST(EventTranslator, MotionAsksForTheCursorFirst)
{
    Event motion;
    motion.type = EventType::MouseMotion;
    motion.x = 70000; // a captured mouse far away wraps like a 16-bit coordinate
    motion.y = 5;
    const auto messages = Translate(motion);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].id, MessageId::SetCursor);
    EXPECT_EQ(messages[1].id, MessageId::MouseMove);
    // 70000 does not fit 16 signed bits; after wrapping it is 4464.
    EXPECT_EQ(messages[1].x, 70000 - 65536);
    EXPECT_EQ(messages[1].y, 5);
}

TEST(EventTranslator, WindowEvents)
{
    struct Case
    {
        EventType type;
        MessageId id;
        uint32_t wParam;
    };
    // Size covers four events and wParam tells them apart, except that a resize and a restore look
    // the same. A window close and a quit both end in Close.
    const Case cases[] = {
        {EventType::WindowMinimized, MessageId::Size, SizeKind::Minimized},
        {EventType::WindowMaximized, MessageId::Size, SizeKind::Maximized},
        {EventType::WindowRestored, MessageId::Size, SizeKind::Restored},
        {EventType::WindowResized, MessageId::Size, SizeKind::Restored},
        {EventType::WindowMoved, MessageId::Move, 0},
        {EventType::WindowExposed, MessageId::Paint, 0},
        {EventType::WindowClose, MessageId::Close, 0},
        {EventType::Quit, MessageId::Close, 0},
        {EventType::FocusGained, MessageId::ActivateApp, 1},
        {EventType::FocusLost, MessageId::ActivateApp, 0},
        {EventType::MouseEntered, MessageId::SetCursor, 0},
    };
    for (const Case& c : cases)
    {
        Event event;
        event.type = c.type;
        const auto messages = Translate(event);
        ASSERT_EQ(messages.size(), 1u) << static_cast<int>(c.type);
        EXPECT_EQ(messages[0].id, c.id) << static_cast<int>(c.type);
        EXPECT_EQ(messages[0].wParam, c.wParam) << static_cast<int>(c.type);
    }
    Event left;
    left.type = EventType::MouseLeft;
    EXPECT_TRUE(Translate(left).empty());
}
