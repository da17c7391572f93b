// The text widgets over a real font (glyphs entered by hand) and the default
// measuring and line breaking, without the recording double.
#include "framework/graphics/Font.h"
#include "framework/gui/TextEdit.h"

#include <gtest/gtest.h>

namespace
{

// Lower-case letters and the space, each 8 pixels wide, 12 high; no glyph for
// anything else.
struct SmallFont
{
    Font font;
    SmallFont()
    {
        font.height = 12;
        FontGlyph glyph;
        glyph.advance = 8;
        glyph.rect = Rect(0, 0, 8, 12);
        font.glyphs.push_back(glyph);
        font.pages[0] = std::make_unique<int32_t[]>(Font::kPageSize);
        for (int c = 0; c < Font::kPageSize; ++c)
            font.pages[0][c] = (c >= 'a' && c <= 'z') || c == ' ' ? 0 : -1;
    }
};

TEST(RealFontTest, EditLimitsUseTheFontsWidths)
{
    SmallFont small;
    TextEdit edit(1, nullptr);
    edit.SetFont(&small.font);
    edit.SetMaxWidth(24);
    for (char c : std::string("abcd"))
        edit.OnChar(c);
    EXPECT_EQ(edit.GetText(), WString(u"abc")) << "three 8-pixel letters fill 24";
    edit.SetMaxWidth(0);
    edit.OnChar('#');
    edit.OnChar(0x0416); // no page for it
    EXPECT_EQ(edit.GetText(), WString(u"abc"));
    edit.OnChar('d');
    EXPECT_EQ(edit.GetText(), WString(u"abcd"));
}

TEST(RealFontTest, LabelWrapsWithTheLineBreaker)
{
    SmallFont small;
    TextLabel label;
    label.SetFont(&small.font);
    label.SetSize(60, 100);
    label.SetText(u"aaa bbb ccc");
    ASSERT_GE(label.GetLines().GetCount(), 2);
    EXPECT_LE(label.GetTextWidth(), 60);
    EXPECT_EQ(label.GetTextHeight(), label.GetLines().GetCount() * 12);
    EXPECT_EQ(label.GetLines()[0].start, label.GetText().c_str());
}

} // namespace
