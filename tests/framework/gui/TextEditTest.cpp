/*
 * Drives a TextEdit through characters, keys, updates and clicks, and checks its text, caret,
 * blink phase, focus and drawing. The fixture supplies a recording canvas, a font whose characters
 * are 10 pixels wide unless a test changes one, and a listener that can reject characters or take
 * over a text change. A typed character passes the filter first, then the listener gets the
 * proposed text, and a change is reported once it is stored.
 */
#include "GuiTestSupport.h"

#include "framework/gui/TextEdit.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

struct EditListener : TextEditListener
{
    void OnEditKeyDown(int32_t id, int key) override
    {
        log.push_back("key " + std::to_string(id) + " " + std::to_string(key));
    }
    void FilterChar(int32_t, char16_t ch, bool* reject) override
    {
        if (rejected.count(ch))
            *reject = true;
    }
    // text is the proposed text, not yet stored; setting handled keeps the edit from storing it.
    void OnBeforeSetText(int32_t, const WString& text, bool* handled) override
    {
        log.push_back("before " + std::string(text.begin(), text.end()));
        *handled = handle;
    }
    void OnTextChanged(int32_t id) override { log.push_back("changed " + std::to_string(id)); }

    std::set<char16_t> rejected;
    bool handle = false;
    Log log;
};

std::string Text(const TextEdit& edit)
{
    return std::string(edit.GetText().begin(), edit.GetText().end());
}

void Type(TextEdit& edit, const char* chars)
{
    for (const char* p = chars; *p; ++p)
        edit.OnChar(*p);
}

struct TextEditTest : ::testing::Test
{
    // First, so that it is installed before the manager and the edit exist and removed after they
    // are gone.
    RecordingGraphics graphics;
    FakeFont font;
    EditListener listener;
    // Before the edit, so that the edit leaves the tree before the manager,
    // which would otherwise delete what is left in it.
    WidgetManager manager{nullptr};
    TextEdit edit{5, &listener};

    TextEditTest()
    {
        edit.SetRect(0, 0, 400, 20);
        edit.SetFont(font.AsFont());
    }
};

// A limit of 0 means no limit; maxWidth is in pixels.
struct TypingCase
{
    const char* name;
    int32_t maxLength;
    int32_t maxWidth;
    const char* typed;
    const char* expected;
};

TEST_F(TextEditTest, TypingKeepsToTheLimitsTheFilterAndTheFont)
{
    // Widths at the 320 limit: 31 a's and a W make 310 + 11 = 321, so the W is refused; 30 a's and
    // a W make 311, and one more a would again make 321.
    font.advances[u'W'] = 11;
    font.missing.insert(u'#');
    listener.rejected.insert(u'x');
    const TypingCase cases[] = {
        {"maximum length 20 holds 19", 20, 0, "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrs"},
        {"maximum length 1 holds none", 1, 0, "abc", ""},
        {"width 320 takes exactly 320", 0, 320, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"one pixel over is refused", 0, 320, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaW",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"a narrower character still fits", 0, 320, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaWa",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaW"},
        {"rejected by the listener", 0, 0, "axbx", "ab"},
        {"no glyph", 0, 0, "a#b", "ab"},
    };
    for (const TypingCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        edit.SetMaxLength(test.maxLength);
        edit.SetMaxWidth(test.maxWidth);
        // The cases share one edit, so the previous text and caret have to be cleared before
        // typing.
        edit.SetText(u"");
        edit.SetCaret(0);
        Type(edit, test.typed);
        EXPECT_EQ(Text(edit), test.expected);
        EXPECT_EQ(edit.GetCaret(), edit.GetText().GetLength());
    }
}

TEST_F(TextEditTest, ARejectedCharacterLeavesTextCaretAndListenerAlone)
{
    edit.SetText(u"ab");
    edit.SetCaret(1);
    listener.rejected.insert(u'x');
    listener.log.clear();
    edit.OnChar('x');
    EXPECT_EQ(Text(edit), "ab");
    EXPECT_EQ(edit.GetCaret(), 1);
    EXPECT_TRUE(listener.log.empty());

    edit.OnChar('c');
    EXPECT_EQ(Text(edit), "acb") << "inserted at the caret";
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_EQ(listener.log, (Log{"before acb", "changed 5"}));
}

TEST_F(TextEditTest, WithoutAFontNothingIsTyped)
{
    edit.SetFont(nullptr);
    edit.OnChar('a');
    EXPECT_EQ(Text(edit), "");
}

struct KeyCase
{
    const char* name;
    int caretBefore;
    int key;
    const char* text;
    int caretAfter;
    bool changed;
};

TEST_F(TextEditTest, Keys)
{
    const KeyCase cases[] = {
        {"Backspace at the start", 0, 8, "abc", 0, false},
        {"Backspace at the end", 3, 8, "ab", 2, true},
        {"Backspace in the middle", 2, 8, "ac", 1, true},
        {"Delete at the end", 3, 46, "abc", 3, false},
        {"Delete at the start", 0, 46, "bc", 0, true},
        {"End", 1, 35, "abc", 3, false},
        {"Home", 2, 36, "abc", 0, false},
        {"Left", 2, 37, "abc", 1, false},
        {"Left at the start", 0, 37, "abc", 0, false},
        {"Right", 2, 39, "abc", 3, false},
        {"Right at the end", 3, 39, "abc", 3, false},
        {"Enter", 1, 13, "abc", 1, false},
    };
    for (const KeyCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        edit.SetText(u"abc");
        edit.SetCaret(test.caretBefore);
        // Moves the blink on, so that a key that restarts it at 0 can be told from one that leaves
        // it alone.
        edit.OnUpdate(0.7f);
        listener.log.clear();
        edit.OnKeyDown(test.key);
        EXPECT_EQ(Text(edit), test.text);
        EXPECT_EQ(edit.GetCaret(), test.caretAfter);
        Log expected;
        // The edit reports its change before it passes the key on, and the key is passed on even
        // when it did nothing, as with Enter.
        if (test.changed)
            expected.push_back("changed 5");
        expected.push_back("key 5 " + std::to_string(test.key));
        EXPECT_EQ(listener.log, expected) << "in-place edits skip OnBeforeSetText";
        // 35 and 36 are End and Home, which are expected to restart the blink even if the caret
        // stays put.
        bool moved = test.caretAfter != test.caretBefore || test.key == 35 || test.key == 36;
        EXPECT_EQ(edit.GetBlinkPhase() == 0.0f, moved || test.changed);
    }
}

TEST_F(TextEditTest, CaretBlinksHalfASecondOnAndOff)
{
    struct Step
    {
        float dt;
        float phase;
        bool shown;
    };
    // Phases are running sums of the steps, and the caret shows while the sum is below 0.5. The
    // last step would reach 1.05, which restarts at 0 and does not carry the 0.05 over.
    const Step steps[] = {
        {0.3f, 0.3f, true},  {0.2f, 0.5f, false},
        {0.4f, 0.9f, false}, {0.1f, 1.0f, false}, // exactly 1 stays
        {0.05f, 0.0f, true},                      // above 1 restarts
    };
    manager.AddChild(&edit);
    edit.SetText(u"ab");
    edit.SetFocus();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.phase);
        edit.OnUpdate(step.dt);
        EXPECT_NEAR(edit.GetBlinkPhase(), step.phase, 1e-5f);
        graphics.text.clear();
        edit.OnDraw(nullptr);
        bool caretDrawn = graphics.text.size() == 2 && graphics.text[1].text == "|";
        EXPECT_EQ(caretDrawn, step.shown);
    }
    edit.OnUpdate(0.3f);
    edit.OnChar('c');
    EXPECT_EQ(edit.GetBlinkPhase(), 0.0f) << "every edit restarts the blink";
}

TEST_F(TextEditTest, FocusPutsTheCaretAtTheEndAndShowsIt)
{
    manager.AddChild(&edit);
    edit.SetText(u"hello");
    edit.SetCaret(1);
    // Leaves the phase away from 0, so the 0 expected below has to come from taking the focus.
    edit.OnUpdate(0.6f);
    graphics.text.clear();
    edit.OnDraw(nullptr);
    EXPECT_EQ(graphics.text.size(), 1u) << "no caret without the focus";

    edit.SetFocus();
    EXPECT_TRUE(edit.IsFocused());
    EXPECT_EQ(edit.GetCaret(), 5);
    EXPECT_EQ(edit.GetBlinkPhase(), 0.0f);

    // Centred both ways (flags 15): text 50 wide in 400 x 20, font 16 high.
    font.advances[u'e'] = 7;
    // The e is narrowed after the text was set, so the width must be measured afresh: 4 * 10 + 7 =
    // 47. The height gives (20 - 16) / 2 = 2.
    graphics.text.clear();
    edit.OnDraw(nullptr);
    ASSERT_EQ(graphics.text.size(), 2u);
    EXPECT_EQ(graphics.text[0].text, "hello");
    EXPECT_EQ(graphics.text[0].x, 176); // (400 - 47) / 2 truncated
    EXPECT_EQ(graphics.text[0].y, 2);
    EXPECT_EQ(graphics.text[1].x, 176 + 47);
    EXPECT_EQ(edit.GetTextOriginX(), 176);
    EXPECT_EQ(edit.GetDrawnTextWidth(), 47);
    EXPECT_EQ(edit.GetLineHeight(), 16);
    EXPECT_TRUE(graphics.lastRunTerminated) << "the caret is drawn as a terminated run";

    edit.OnKeyDown(36); // Home
    graphics.text.clear();
    edit.OnDraw(nullptr);
    // Entry 1 exists because the key restarted the blink, so the caret is showing.
    EXPECT_EQ(graphics.text[1].x, 176);
    edit.OnKeyDown(39); // Right, past "h"
    edit.OnKeyDown(39); // past "e"
    graphics.text.clear();
    edit.OnDraw(nullptr);
    EXPECT_EQ(graphics.text[1].x, 176 + 17);

    manager.SetFocus(nullptr);
    graphics.text.clear();
    edit.OnDraw(nullptr);
    EXPECT_EQ(graphics.text.size(), 1u);
}

TEST_F(TextEditTest, AClickFocusesAnEnabledAttachedEdit)
{
    // Each refused click breaks one condition: no manager, the wrong mouse button, then a disabled
    // edit. The last click meets them all.
    edit.OnMouseUp(1, 1, 1);
    EXPECT_FALSE(edit.IsFocused()) << "a free edit cannot take the focus";
    manager.AddChild(&edit);
    edit.OnMouseUp(1, 1, 2);
    EXPECT_FALSE(edit.IsFocused());
    edit.SetDisabled(true);
    edit.OnMouseUp(1, 1, 1);
    EXPECT_FALSE(edit.IsFocused());
    edit.SetDisabled(false);
    edit.OnMouseUp(1, 1, 1);
    EXPECT_TRUE(edit.IsFocused());
    EXPECT_FALSE(edit.IsHitTestable()) << "owners make it clickable themselves";
}

TEST_F(TextEditTest, AListenerThatHandlesTheTextKeepsItOut)
{
    edit.SetText(u"ab");
    listener.handle = true;
    listener.log.clear();
    edit.SetCaret(2);
    edit.OnChar('c');
    EXPECT_EQ(Text(edit), "ab");
    EXPECT_EQ(listener.log, (Log{"before abc"}));
    EXPECT_EQ(edit.GetCaret(), 3) << "the caret keeps its advance";

    // The caret left beyond the text is clamped before it is used.
    graphics.text.clear();
    manager.AddChild(&edit);
    manager.SetFocus(&edit);
    // Set again because taking the focus moved the caret to the end of the text. SetCaret accepts
    // 3, and drawing brings it back to 2.
    edit.SetCaret(3);
    edit.OnDraw(nullptr);
    EXPECT_EQ(edit.GetCaret(), 2);
    edit.SetCaret(3);
    // Backspace clamps 3 to 2 and removes b. The listener still handles proposed texts, but an
    // in-place deletion does not ask it.
    edit.OnKeyDown(8);
    EXPECT_EQ(Text(edit), "a");
    edit.SetCaret(9);
    // Clamped from 9 to 1, the end of the text, where Delete has nothing to remove.
    edit.OnKeyDown(46);
    EXPECT_EQ(Text(edit), "a");
}

TEST_F(TextEditTest, NothingIsDrawnWhenTheFontImageIsMissing)
{
    font.imageLoaded = false;
    edit.SetText(u"abc");
    edit.SetAlignment(2 | 8);
    edit.OnDraw(nullptr);
    EXPECT_TRUE(graphics.text.empty());
    // The position is worked out even though nothing is drawn: 400 - 30 = 370 and 20 - 16 = 4 put
    // the text against the right and bottom edges.
    EXPECT_EQ(edit.GetTextOriginX(), 370);
    EXPECT_EQ(edit.GetTextOriginY(), 4);
}

} // namespace
