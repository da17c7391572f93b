/*
 * Checks the helpers that split, trim and format wide and narrow text. The split cases run through
 * both the form that fills an array and the one that returns it, and must agree. The formatting
 * tests go from plain conversions to the two limits: output that is too long is cut, and a format
 * whose directives do not fit the arguments comes back as it was written.
 */
#include "framework/text/TextUtils.h"
#include "tests/support/LogCapture.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::u16string> Pieces(const Array<WString>& pieces)
{
    return std::vector<std::u16string>(pieces.begin(), pieces.end());
}

TEST(TextUtils, SplitWide)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* delimiters;
        std::vector<std::u16string> pieces;
    };
    // Each character of the delimiters cuts by itself, and two in a row leave an empty piece
    // between them. A delimiter at the start gives an empty first piece, but one at the end adds
    // none: ",a" has two pieces and "a," has one.
    const Case cases[] = {
        {u"1,2,3", u",", {u"1", u"2", u"3"}},
        {u"", u",", {}},
        {u"a,,b", u",", {u"a", u"", u"b"}},
        {u",a", u",", {u"", u"a"}},
        {u"a,", u",", {u"a"}},
        {u"a b;c", u" ;", {u"a", u"b", u"c"}},
        {u"abc", u"", {u"abc"}},
    };
    for (const Case& c : cases)
    {
        Array<WString> pieces;
        // The stale piece must be gone afterwards, which proves that the array is refilled and not
        // added to.
        pieces.Add(WString(u"stale"));
        SplitWide(pieces, c.text, c.delimiters);
        EXPECT_EQ(Pieces(pieces), c.pieces) << Utf8(c.text);
        EXPECT_EQ(Pieces(SplitWide(WString(c.text), c.delimiters)), c.pieces);
    }
}

TEST(TextUtils, SplitString)
{
    Array<String> pieces;
    SplitString(pieces, String("a,,b c"), ", ");
    ASSERT_EQ(pieces.GetCount(), 4);
    EXPECT_STREQ(pieces[0].c_str(), "a");
    EXPECT_TRUE(pieces[1].IsEmpty());
    EXPECT_STREQ(pieces[2].c_str(), "b");
    EXPECT_STREQ(pieces[3].c_str(), "c");
    EXPECT_EQ(SplitString(String(""), ",").GetCount(), 0);
    EXPECT_EQ(SplitString(String("x,"), ",").GetCount(), 1);
}

TEST(TextUtils, TrimWide)
{
    EXPECT_EQ(TrimWide(u" \t\r\n ab c \v\f"), u"ab c");
    EXPECT_EQ(TrimWide(u"   "), u"");
    EXPECT_EQ(TrimWide(u""), u"");
    EXPECT_EQ(TrimWide(u"\u00A0x"), u"\u00A0x"); // only the C locale's white space
}

TEST(TextUtils, FormatWide)
{
    EXPECT_EQ(FormatWide(u"%ls and %hs", u"wide", "narrow"), u"wide and narrow");
    EXPECT_EQ(FormatWide(u"%s", WString(u"\u0416")), u"\u0416");
    EXPECT_EQ(FormatWide(u"%i|%02i|%0.3f|%%", -7, 5, 2.0f / 3.0f), u"-7|05|0.667|%");
    EXPECT_EQ(FormatWide(u"%02i:%02i", 3, 45), u"03:45");
    EXPECT_EQ(FormatString("%s=%i", "a", 1), String("a=1"));
}

TEST(TextUtils, FormatWideCutsAtItsLimitAndSaysSoOnce)
{
    LogCapture log;
    const std::u16string longText(5000, u'x');
    const WString cut = FormatWide(u"%ls!", longText);
    EXPECT_EQ(cut.size(), static_cast<size_t>(FormatWideLimit));
    // A text of exactly the limit, 2047 units, still fits whole and logs nothing. The two texts of
    // 5000 are cut, under different formats, yet together they log a single line.
    EXPECT_EQ(FormatWide(u"%ls", std::u16string(FormatWideLimit, u'y')).size(), 2047u);
    FormatWide(u"%ls", longText);
    EXPECT_EQ(log.lines.size(), 1u);
    // The narrow form has no limit.
    EXPECT_EQ(FormatString("%s", std::string(5000, 'z').c_str()).GetLength(), 5000);
}

TEST(TextUtils, DataFormatsThatDoNotFitAreShownUnformatted)
{
    LogCapture log;
    EXPECT_EQ(FormatWideChecked(WString(u"Level %i of %i"), 3, 10), u"Level 3 of 10");
    EXPECT_EQ(log.All(), "");
    // Here %s asks for a text but gets the number 3. The next format has two directives for one
    // argument, and in printf %n would write through a pointer, so none of the three is carried
    // out and each logs a line.
    EXPECT_EQ(FormatWideChecked(WString(u"Hello %s, %i"), 3, 10), u"Hello %s, %i");
    EXPECT_EQ(FormatWideChecked(WString(u"Level %i of %i"), 3), u"Level %i of %i");
    EXPECT_EQ(FormatWideChecked(WString(u"%n"), 3), u"%n");
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("Hello %s, %i"), std::string::npos);
}

} // namespace
