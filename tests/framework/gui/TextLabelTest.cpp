/*
 * Checks how a TextLabel breaks its text into lines, places them in its box and passes them on to
 * be drawn. Each test gives a label a size, a font and a text, calls OnDraw with a null canvas and
 * reads the drawn text back from the recorder. The font's measures are fixed, so the expected
 * positions can be worked out by hand. The last test counts the line-breaking calls to show which
 * setters cause a new wrap.
 */
#include "GuiTestSupport.h"

#include "framework/gui/TextLabel.h"

#include <gtest/gtest.h>

namespace
{

struct AlignCase
{
    int32_t flags;
    std::vector<std::pair<int, int>> positions; // (x, y) of each line
};

// "aaaa bb" in a 45-pixel-wide box with 10-pixel characters wraps into the
// lines "aaaa" (40 px) and "bb" (20 px); 16-pixel lines in a 51-high box.
TEST(TextLabelTest, AlignmentPlacesEachLine)
{
    // The horizontal and vertical bits act apart: 11 is 8 + 3, so the lines are centred across and
    // sit at the bottom. Two lines fill 32 of the 51 pixels, which leaves 19 above them for bottom
    // and half of that, 9.5, for centred.
    const AlignCase cases[] = {
        {0, {{0, 0}, {0, 16}}},   {1, {{0, 0}, {0, 16}}}, // 1 alone changes nothing
        {2, {{5, 0}, {25, 16}}},                          // right
        {3, {{2, 0}, {12, 16}}},                          // centred: 2.5 and 12.5 truncated
        {4, {{0, 0}, {0, 16}}},                           // 4 alone changes nothing
        {8, {{0, 19}, {0, 35}}},                          // bottom
        {12, {{0, 9}, {0, 25}}},                          // centred: 9.5 truncated
        {15, {{2, 9}, {12, 25}}}, {11, {{2, 19}, {12, 35}}},
    };
    FakeFont font;
    for (const AlignCase& test : cases)
    {
        SCOPED_TRACE(test.flags);
        RecordingGraphics graphics;
        TextLabel label;
        label.SetRect(0, 0, 45, 51);
        label.SetFont(font.AsFont());
        label.SetText(u"aaaa bb");
        label.SetAlignment(test.flags);
        label.SetColor(Color(10, 20, 30, 200));
        label.OnDraw(nullptr);
        // ASSERT_EQ leaves the test on a wrong count, so the indexing below cannot run past the
        // end.
        ASSERT_EQ(graphics.text.size(), 2u);
        EXPECT_EQ(graphics.text[0].text, "aaaa");
        EXPECT_EQ(graphics.text[1].text, "bb");
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(std::make_pair(graphics.text[i].x, graphics.text[i].y), test.positions[i]);
            EXPECT_EQ(graphics.text[i].color, Color(10, 20, 30, 200));
        }
    }
}

TEST(TextLabelTest, StyledTextTakesTheLabelsAlpha)
{
    RecordingGraphics graphics;
    FakeFont font;
    TextLabel label;
    label.SetRect(0, 0, 100, 20);
    label.SetFont(font.AsFont());
    label.SetText(u"hi");
    label.SetAlignment(0);
    label.SetStyle(u"shadow");
    label.SetColor(Color(255, 0, 0, 77));
    label.OnDraw(nullptr);
    ASSERT_EQ(graphics.text.size(), 1u);
    EXPECT_EQ(graphics.text[0].style, "shadow");
    EXPECT_EQ(graphics.text[0].alpha, 77);
    EXPECT_EQ(graphics.text[0].text, "hi");
}

TEST(TextLabelTest, WrapsOnTextFontAndWidthChangesOnly)
{
    RecordingGraphics graphics;
    FakeFont font;
    TextLabel label;
    EXPECT_FALSE(label.IsHitTestable());
    EXPECT_EQ(label.GetType(), &Widget::typeDescriptor) << "labels are not registered";
    EXPECT_EQ(label.GetAlignment(), 15);
    EXPECT_EQ(label.GetColor(), Color::White());
    label.SetText(u"aaaa bb cc");
    EXPECT_EQ(graphics.breakCalls, 0) << "nothing is wrapped without a font";
    label.SetSize(45, 30);
    label.SetFont(font.AsFont());
    EXPECT_EQ(graphics.breakCalls, 1);
    // "aaaa bb" would need 70 pixels and "bb cc" 50, both more than 45, so each word gets its own
    // line. The text width is that of the widest line, 4 x 10, and the height is 3 x 16.
    EXPECT_EQ(label.GetLines().GetCount(), 3); // "aaaa", "bb", "cc"
    EXPECT_EQ(label.GetTextWidth(), 40);
    EXPECT_EQ(label.GetTextHeight(), 48);

    label.SetSize(45, 90);
    EXPECT_EQ(graphics.breakCalls, 1) << "the same width keeps the lines";
    label.SetSize(200, 90);
    EXPECT_EQ(graphics.breakCalls, 2);
    EXPECT_EQ(label.GetLines().GetCount(), 1);
    EXPECT_EQ(label.GetTextWidth(), 100);

    label.SetStyle(u"x");
    EXPECT_EQ(graphics.breakCalls, 2) << "a style does not re-wrap";
    label.SetText(u"");
    EXPECT_EQ(label.GetLines().GetCount(), 0);
    EXPECT_EQ(label.GetTextWidth(), 0);
    EXPECT_EQ(label.GetTextHeight(), 0);

    label.SetText(u"abc");
    label.SetFont(nullptr);
    EXPECT_EQ(label.GetTextWidth(), 0);
    graphics.text.clear();
    label.OnDraw(nullptr);
    EXPECT_TRUE(graphics.text.empty()) << "nothing is drawn without a font";
}

} // namespace
