/*
 * Checks a UTF-16 string class and the conversions between it and byte strings, UTF-8 and numbers.
 * Several tests are tables of input and expected result run through one loop, so a new case there
 * is a new row. The expected values pin down the corners: null input, units beyond ASCII, and
 * numbers that end early or wrap around.
 */
#include "framework/core/WString.h"
#include "framework/core/TextConversion.h"

#include <gtest/gtest.h>

TEST(WString, NullIsEmptyAndCStrNeverNull)
{
    WString w(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(w.IsEmpty());
    EXPECT_EQ(w.GetLength(), 0);
    ASSERT_NE(w.c_str(), nullptr);
    EXPECT_EQ(w.c_str()[0], 0);
}

TEST(WString, CompareNoCaseTable)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {u"Level", u"LEVEL", 0},
        {u"", u"", 0},
        {u"", nullptr, 0},
        {u"", u"a", -1},
        {u"a", u"", 1},
        {u"a", nullptr, 1},
        {u"abc", u"ABD", -1},
        {u"b", u"A", 1},
        {u"\u00C9", u"\u00E9", -1}, // only ASCII letters fold
    };
    for (const Case& c : cases)
    {
        WString a(c.a);
        int r = a.CompareNoCase(c.b);
        // Only the sign is compared, so a result of 32 and one of 1 both count as 1, and the
        // method and the free function may return different magnitudes.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        int r2 = CompareNoCase(a, WString(c.b));
        EXPECT_EQ((r2 > 0) - (r2 < 0), c.sign);
    }
}

TEST(WString, KeepsOrdinaryStringOperations)
{
    WString w(u"hello");
    w += u" world";
    w.insert(0, u">");
    EXPECT_EQ(w, u">hello world");
    EXPECT_EQ(w.find(u"world"), 7u);
    WString sub = w.substr(1, 5);
    EXPECT_EQ(sub, WString(u"hello"));
    // Growing from 12 to 20 units must fill the new ones with zero, and the length counts them.
    w.resize(20);
    EXPECT_EQ(w.GetLength(), 20);
    EXPECT_EQ(w[19], 0);
}

TEST(TextConversion, NarrowWideRoundTripSignExtends)
{
    String narrow("\xE9");
    WString wide = NarrowToWide(narrow);
    ASSERT_EQ(wide.size(), 1u);
    // The byte E9 is negative as a signed char, so widening copies its sign into the upper half
    // and gives FFE9, not 00E9.
    EXPECT_EQ(wide[0], 0xFFE9);
    EXPECT_STREQ(WideToNarrow(wide).c_str(), "\xE9");
    std::string all;
    // Starts at 1 because a zero byte would end the string built from c_str() below.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    String bytes(all.c_str());
    EXPECT_TRUE(WideToNarrow(NarrowToWide(bytes)) == bytes);
    EXPECT_TRUE(WideToNarrow(WString()).IsEmpty());
}

TEST(TextConversion, WideToUtf8Table)
{
    struct Case
    {
        char16_t unit;
        const char* utf8;
    };
    const Case cases[] = {
        {u'A', "A"},          {0x00E9, "\xC3\xA9"},     {0x20AC, "\xE2\x82\xAC"},
        {0x07FF, "\xDF\xBF"}, {0xD83D, "\xED\xA0\xBD"}, // a lone surrogate is encoded like any unit
    };
    for (const Case& c : cases)
        EXPECT_STREQ(WideToUtf8(WString(1, c.unit)).c_str(), c.utf8);
    // The literal is split because a is a hex digit and would otherwise join the escape before it.
    EXPECT_EQ(Utf8ToWide(String("\xE2\x82\xAC"
                                "a")),
              WString(u"\u20ACa"));
    EXPECT_EQ(Utf8ToWide(String("\xF0\x9F\x98\x80")), WString(u"\U0001F600"));
    EXPECT_EQ(Utf8ToWide(String("\xFF")), WString(u"\uFFFD"));
}

TEST(TextConversion, NumberReadersTable)
{
    struct IntCase
    {
        const char16_t* text;
        int value;
    };
    // The prefix picks the base: 010 is octal 8 and 0x1F is 31, while 08 stops at the 8, which is
    // no octal digit, and leaves 0.
    const IntCase ints[] = {
        {u"abc", 0}, {u"42", 42}, {u"  -7x", -7}, {u"010", 8}, {u"0x1F", 31}, {u"08", 0}, {u"", 0},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(WideToInt(c.text), c.value);
    // The unsigned reader takes a leading zero as decimal, unlike WideToInt, and -1 wraps to the
    // largest 32-bit value.
    EXPECT_EQ(WideToUnsigned(u"010"), 10u);
    EXPECT_EQ(WideToUnsigned(u"-1"), 4294967295u);
    EXPECT_FLOAT_EQ(WideToFloat(u" 2.5e1"), 25.0f);
    EXPECT_FLOAT_EQ(WideToFloat(u"x"), 0.0f);
    EXPECT_FLOAT_EQ(StringToFloat(String("-0.125")), -0.125f);
    EXPECT_EQ(WideToUInt64(u"18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(WideToUInt64(u""), 0u);
}

TEST(TextConversion, NonAsciiUnitsNeverReadAsDigits)
{
    // U+0131 has the low byte '1'; it must end a number, not extend it.
    EXPECT_EQ(WideToInt(u"5\u0131"), 5);
    EXPECT_STREQ(WideToAscii(WString(u"a\u0131b")).c_str(), "a\x7f"
                                                            "b");
}
