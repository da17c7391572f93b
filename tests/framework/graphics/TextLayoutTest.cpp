#include "ImageFixtures.h"
#include "RecordingImageCanvas.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/TextLayout.h"
#include "framework/text/TextTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fixed advances: a 10, b 15, c 25, space 5, tab 5, A 10 and V 10 with the
// pair A-V -4; the CJK characters 10 each. Spacing is given per font.
std::string FontXml(int spacing)
{
    std::string xml = "<font height=\"16\" vspacing=\"3\" spacing=\"" + std::to_string(spacing) +
                      "\">\n"
                      "<char code=\"a\" width=\"10\" rect=\"0 0 8 12\"/>\n"
                      "<char code=\"b\" width=\"15\" rect=\"0 0 8 12\"/>\n"
                      "<char code=\"c\" width=\"25\" rect=\"0 0 8 12\"/>\n"
                      "<char code=\" \" width=\"5\" rect=\"0 0 0 0\"/>\n"
                      "<char code=\"&#9;\" width=\"5\" rect=\"0 0 0 0\"/>\n"
                      "<char code=\"A\" width=\"10\" rect=\"0 0 8 12\"/>\n"
                      "<char code=\"V\" width=\"10\" rect=\"0 0 8 12\"/>\n"
                      "<kerning pair=\"AV\" offset=\"-4\"/>\n";
    for (const char* cjk : {"一", "二", "あ", "い", "。", "っ", "「", "１", "ア", "—"})
        xml += std::string("<char code=\"") + cjk + "\" width=\"10\" rect=\"0 0 8 12\"/>\n";
    return xml + "</font>\n";
}

class TextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.rootFolder = String(folder.Root().c_str());
        WriteFixtureText(folder.Root(), "Fonts/Plain.xml", FontXml(0));
        WriteFixtureText(folder.Root(), "Fonts/Spaced.xml", FontXml(1));
        WriteFixtureFile(folder.Root(), "Fonts/Plain.png", RgbaPng(16, 16));
        plain = manager.GetFont("Fonts/Plain");
        spaced = manager.GetFont("Fonts/Spaced");
    }

    TempFolder folder;
    LogCapture log;
    ResourceManager manager;
    Font* plain = nullptr;
    Font* spaced = nullptr;
};

struct ExpectedLine
{
    int start;
    int length;
    float width;
};

struct BreakCase
{
    const char* what;
    const char16_t* text;
    int maxWidth;
    std::vector<ExpectedLine> lines;
};

void CheckLines(const BreakCase& c, const Array<TextLine>& lines)
{
    ASSERT_EQ(lines.GetCount(), int(c.lines.size())) << c.what;
    for (int i = 0; i < lines.GetCount(); ++i)
    {
        EXPECT_EQ(lines[i].start - c.text, c.lines[size_t(i)].start) << c.what << " line " << i;
        EXPECT_EQ(lines[i].length, c.lines[size_t(i)].length) << c.what << " line " << i;
        EXPECT_EQ(lines[i].width, c.lines[size_t(i)].width) << c.what << " line " << i;
    }
}

TEST_F(TextLayoutTest, WesternBreaksBetweenWords)
{
    const BreakCase cases[] = {
        // Segments "aaaa" 40, " aaaa" 45 and " c" 30: the first two share a line
        // (85 < 100), the third starts the next line without its space.
        {"three words", u"aaaa aaaa c", 100, {{0, 9, 85}, {10, 1, 25}}},
        // 85 + " a" 15 reaches 100 exactly, which is not allowed.
        {"exactly the maximum", u"aaaa aaaa a", 100, {{0, 9, 85}, {10, 1, 10}}},
        {"just below", u"aaaa aaaa a", 101, {{0, 11, 100}}},
        {"line feed", u"a\nb", 100, {{0, 1, 10}, {2, 1, 15}}},
        {"trailing line feed", u"a\n", 100, {{0, 1, 10}}},
        {"empty line between", u"a\n\nb", 100, {{0, 1, 10}, {2, 0, 0}, {3, 1, 15}}},
        {"long word alone", u"cccccccccccc", 100, {{0, 12, 300}}},
        {"long word between", u"a cccccccc a", 100, {{0, 1, 10}, {2, 8, 200}, {11, 1, 10}}},
        {"spaces and tabs skipped", u"aaaaaaaaa \t\ta", 100, {{0, 9, 90}, {12, 1, 10}}},
        {"leading spaces kept", u"  a", 100, {{0, 3, 20}}},
        {"kerning counts", u"AV", 100, {{0, 2, 16}}},
        {"empty", u"", 100, {}},
    };
    for (const BreakCase& c : cases)
    {
        Array<TextLine> lines;
        EXPECT_EQ(BreakTextLinesWestern(c.text, *plain, c.maxWidth, lines), int(c.lines.size()));
        CheckLines(c, lines);
    }
}

TEST_F(TextLayoutTest, WesternWidthsIncludeSpacingAfterEachCharacter)
{
    Array<TextLine> lines;
    BreakTextLinesWestern(u"aa ab", *spaced, 30, lines);
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_EQ(lines[0].width, 22.0f);
    EXPECT_EQ(lines[1].width, 27.0f);
    EXPECT_EQ(lines[1].start - lines[0].start, 3);
}

TEST_F(TextLayoutTest, BreakingAppendsToTheLinesGiven)
{
    const WString text = u"a\nb";
    Array<TextLine> lines;
    lines.Add(TextLine());
    EXPECT_EQ(BreakTextLines(text, *plain, 100, lines), 3);
    EXPECT_EQ(lines[1].start, text.c_str());
}

TEST_F(TextLayoutTest, JapaneseBreaksBetweenCharactersByTheRules)
{
    const BreakCase cases[] = {
        // Ideographs then hiragana make one segment that is never broken.
        {"ideographs and hiragana", u"一二あい", 25, {{0, 4, 40}}},
        // A break may fall before an ideograph that follows a hiragana.
        {"break before ideograph", u"あい一二", 25, {{0, 2, 20}, {2, 2, 20}}},
        {"width equal to maximum", u"あい一二", 40, {{0, 4, 40}}},
        // The full stop never starts a line: it stays with the ideograph.
        {"full stop", u"あ一。", 25, {{0, 1, 10}, {1, 2, 20}}},
        // A small tsu never starts a line, even after a digit.
        {"small tsu", u"１っ", 15, {{0, 2, 20}}},
        {"hiragana after digit", u"１あ", 15, {{0, 1, 10}, {1, 1, 10}}},
        // The opening bracket never ends a line: it joins the next character.
        {"opening bracket", u"あ「一", 15, {{0, 1, 10}, {1, 2, 20}}},
        // The dash binds to what follows it: no break before the ideograph,
        // which would otherwise follow a character of class 0.
        {"dash", u"あ—一", 15, {{0, 3, 30}}},
        {"katakana after hiragana", u"あア", 15, {{0, 1, 10}, {1, 1, 10}}},
        {"spaces join the segment", u"あ い", 100, {{0, 3, 25}}},
        {"line feed", u"あ\nい", 100, {{0, 1, 10}, {2, 1, 10}}},
        {"trailing line feed", u"あ\n", 100, {{0, 1, 10}, {2, 0, 0}}},
        {"empty", u"", 100, {{0, 0, 0}}},
        // No kerning and no spacing in the Japanese measure.
        {"latin", u"AV", 100, {{0, 2, 20}}},
    };
    for (const BreakCase& c : cases)
    {
        Array<TextLine> lines;
        BreakTextLinesJapanese(c.text, *spaced, c.maxWidth, lines);
        CheckLines(c, lines);
    }
}

TEST_F(TextLayoutTest, TheTextTableLanguageChoosesTheRules)
{
    WriteFixtureText(folder.Root(), "Text.csv", "id,english,japanese\nGreeting,Hello,Hi\n");
    const String table = String((folder.Root() + "Text.csv").c_str());
    const char16_t* text = u"あい一二";
    Array<TextLine> lines;
    TextTable::Load(table, "japanese");
    EXPECT_EQ(BreakTextLines(text, *plain, 25, lines), 2);
    TextTable::Clear();
    TextTable::Load(table, "english");
    lines.RemoveAll();
    // Without spaces the Western rules never break.
    EXPECT_EQ(BreakTextLines(text, *plain, 25, lines), 1);
    TextTable::Clear();
}

TEST_F(TextLayoutTest, JapaneseCharacterClassesAndLists)
{
    struct Case
    {
        char16_t c;
        int cls;
    };
    const Case classes[] = {
        {u'A', 4},   {u'z', 4},   {0xFF21, 4}, {0xFF5A, 4}, {u'0', 5},   {0xFF19, 5},
        {0x4E00, 6}, {0x9FBF, 6}, {0x9FC0, 0}, {0x3040, 7}, {0x309F, 7}, {0x30A0, 8},
        {0x30FF, 8}, {u' ', 0},   {u'@', 0},   {0x3002, 0}, {0xFF20, 0}, {0x00E9, 0},
    };
    for (const Case& c : classes)
        EXPECT_EQ(GetJapaneseCharClass(c.c), c.cls) << int(c.c);

    int cannotBegin = 0;
    int cannotEnd = 0;
    int binds = 0;
    for (int c = 0; c < 0x10000; ++c)
    {
        cannotBegin += CannotBeginLine(char16_t(c));
        cannotEnd += CannotEndLine(char16_t(c));
        binds += BindsToNextChar(char16_t(c));
    }
    EXPECT_EQ(cannotBegin, 87);
    EXPECT_EQ(cannotEnd, 18);
    EXPECT_EQ(binds, 6);
    for (char16_t c : {u' ', u'!', u')', char16_t(0x2047), char16_t(0x2049), char16_t(0x3002),
                       char16_t(0x3063), char16_t(0x31F0), char16_t(0x31FF), char16_t(0xFF60)})
        EXPECT_TRUE(CannotBeginLine(c)) << int(c);
    for (char16_t c : {u'(', u'"', char16_t(0x2046), char16_t(0x3042), char16_t(0xFF61)})
        EXPECT_FALSE(CannotBeginLine(c)) << int(c);
    for (char16_t c : {u'(', u'[', char16_t(0x300C), char16_t(0xFF5F)})
        EXPECT_TRUE(CannotEndLine(c)) << int(c);
    EXPECT_FALSE(CannotEndLine(u')'));
    for (char16_t c :
         {char16_t(0x2014), char16_t(0x2025), char16_t(0x2026), char16_t(0x3033), char16_t(0x3035)})
        EXPECT_TRUE(BindsToNextChar(c)) << int(c);
}

// The box is (100, 200, 100, 80); the lines "aa" (20 wide) and "ab" (25 wide);
// the font is 16 high with vspacing 3; the extra line spacing is 4.
TEST_F(TextLayoutTest, TextInRectPlacesLinesByTheAlignmentFlags)
{
    struct Case
    {
        int flags;
        float x1, x2, y1;
    };
    // Block height 2 x 16 + 4 = 36; centred: 200 + Round(22); bottom: 244.
    // Centred lines: 100 + Round(40) and 100 + Round(37.5) = 138 (half away from zero).
    const Case cases[] = {
        {0, 100, 100, 200},  {1, 100, 100, 200}, {2, 180, 175, 200},  {3, 140, 138, 200},
        {4, 100, 100, 200},  {8, 100, 100, 244}, {12, 100, 100, 222}, {15, 140, 138, 222},
        {11, 140, 138, 244}, {7, 140, 138, 200}, {10, 180, 175, 244},
    };
    const Rect box(100, 200, 100, 80);
    for (const Case& c : cases)
    {
        RecordingImageCanvas canvas;
        plain->DrawTextInRect(u"aa\nab", box, &canvas, Color::White(), c.flags, 4.0f);
        ASSERT_EQ(canvas.draws.size(), 4u) << c.flags;
        EXPECT_EQ(canvas.draws[0].destination.x, c.x1) << c.flags;
        EXPECT_EQ(canvas.draws[2].destination.x, c.x2) << c.flags;
        EXPECT_EQ(canvas.draws[0].destination.y, c.y1) << c.flags;
        // Each line moves down by height + line spacing + vspacing.
        EXPECT_EQ(canvas.draws[2].destination.y, c.y1 + 16 + 4 + 3) << c.flags;
    }
}

TEST_F(TextLayoutTest, TextInRectWrapsToTheBoxAndSkipsEmptyInput)
{
    RecordingImageCanvas canvas;
    plain->DrawTextInRect(u"aaaa aaaa c", Rect(0, 0, 100, 100), &canvas, Color::White(), 1, 0.0f);
    ASSERT_EQ(canvas.draws.size(), 9u);
    EXPECT_EQ(canvas.draws[8].destination, Rect(0, 19, 8, 12));

    canvas.draws.clear();
    plain->DrawTextInRect(u"", Rect(0, 0, 100, 100), &canvas, Color::White(), 15, 0.0f);
    plain->DrawTextInRect(u"a", Rect(0, 0, 0, 100), &canvas, Color::White(), 15, 0.0f);
    plain->DrawTextInRect(u"a", Rect(0, 0, 100, -1), &canvas, Color::White(), 15, 0.0f);
    EXPECT_TRUE(canvas.draws.empty());
}
} // namespace
