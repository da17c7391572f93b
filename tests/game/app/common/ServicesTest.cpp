// Money formatting, the value parsers of the data files, the easing step and
// the common texts.
#include "tests/support/LogCapture.h"

#include "framework/core/TextConversion.h"
#include "framework/text/TextTable.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/common/ValueParsers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace
{
// Makes a std::string copy, as the converted text is a temporary that ends with the statement.
// Comparing narrow strings also lets a failure print readable text.
std::string Narrow(const WString& text)
{
    return WideToUtf8(text).c_str();
}

class MoneyTest : public testing::Test
{
protected:
    // The separator and the two patterns are shared by all formatting calls, so they are emptied
    // after every test; otherwise one test's patterns would show in the next.
    void TearDown() override { SetMoneyTexts(WString(), WString(), WString()); }
};

TEST_F(MoneyTest, FormatsGroupsSignsAndPatterns)
{
    struct Case
    {
        int32_t value;
        // When set, the result is the grouped number with a plain minus. When not set, the number
        // goes through one of the two patterns, and the sign of the value chooses which.
        bool plain;
        const char16_t* separator;
        const char* expected;
    };
    const Case cases[] = {
        {1234567, true, u",", "1,234,567"},
        {1234567, true, u"", "1234567"},
        {-5, true, u",", "-5"},
        {-1500, false, u"", "-$1500"},
        {1500, false, u"", "$1500"},
        {1000, true, u".", "1.000"},
        {1000, false, u" ", "$1 000"},
        {999, true, u",", "999"},
        {0, false, u",", "$0"},
        {1000000, true, u",", "1,000,000"},
        {1000000000, true, u",", "1,000,000,000"},
        {1002003, true, u"'", "1'002'003"},
        {INT32_MAX, true, u",", "2,147,483,647"},
        // The magnitude of the most negative int32 is taken unsigned.
        {INT32_MIN, true, u",", "-2,147,483,648"},
        {INT32_MIN, false, u",", "-$2,147,483,648"},
    };
    for (const Case& c : cases)
    {
        // The order is separator, pattern for zero and above, pattern for negative values. For
        // -1500 the number is formatted as 1500 and put into "-$%s", which gives "-$1500". Lower
        // groups keep their zeros: 1002003 becomes 1'002'003 and not 1'2'3.
        SetMoneyTexts(c.separator, u"$%s", u"-$%s");
        EXPECT_EQ(Narrow(FormatMoney(c.value, c.plain)), c.expected) << c.value;
    }
}

TEST_F(MoneyTest, FormatsSixtyFourBitGroups)
{
    struct Case
    {
        uint64_t value;
        bool plain;
        const char* expected;
    };
    // Most values come in pairs around a power of a thousand, where a new group starts. UINT64_MAX
    // has twenty digits: five groups of three take fifteen, and the remaining 18446 stay together
    // in front.
    const Case cases[] = {
        {0, true, "0"},
        {999, true, "999"},
        {1000, true, "1,000"},
        {999999, true, "999,999"},
        {1000000, false, "$1,000,000"},
        {999999999999ull, true, "999,999,999,999"},
        {1000000000000ull, true, "1,000,000,000,000"},
        {999999999999999ull, true, "999,999,999,999,999"},
        {1000000000000000ull, true, "1,000,000,000,000,000"},
        // Six groups at most: the highest takes everything above the others.
        {UINT64_MAX, true, "18446,744,073,709,551,615"},
    };
    SetMoneyTexts(u",", u"$%s", u"-$%s");
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(FormatMoney64(c.value, c.plain)), c.expected) << c.value;
}

TEST_F(MoneyTest, PatternsFromDataAreNeverTrustedAsFormats)
{
    LogCapture log;
    struct Case
    {
        const char16_t* pattern;
        const char* expected;
        // Set where the pattern is refused and shown unchanged, with a warning. "Gold" asks for no
        // text at all, so it is a valid pattern that simply drops the number.
        bool warned;
    };
    const Case cases[] = {
        {u"%s EUR", "1500 EUR", false},
        {u"%ls $", "1500 $", false},
        {u"100%% $%s", "100% $1500", false},
        // Two texts asked, one given: shown as it stands, never read past.
        {u"%s%s", "%s%s", true},
        {u"$%i", "$%i", true},
        {u"%n$%s", "%n$%s", true},
        {u"Gold", "Gold", false},
    };
    for (const Case& c : cases)
    {
        // Clearing the lines makes the count below belong to this pattern alone.
        log.lines.clear();
        SetMoneyTexts(u"", c.pattern, c.pattern);
        EXPECT_EQ(Narrow(FormatMoney(1500, false)), c.expected) << Narrow(c.pattern);
        // The formatter adds no minus of its own when a pattern is used: -1500 with "%s EUR" reads
        // "1500 EUR". The sign has to be part of the negative pattern.
        EXPECT_EQ(Narrow(FormatMoney(-1500, false)), c.expected) << Narrow(c.pattern);
        // Two warnings, because the pattern is refused once for 1500 and once again for -1500.
        EXPECT_EQ(log.Count("warning"), c.warned ? 2 : 0) << Narrow(c.pattern);
    }
}

TEST_F(MoneyTest, ResultsStayWithinTheOldBuffers)
{
    // A long separator from the text table cannot overflow anything: the
    // number keeps at most 31 characters and the pattern's result 63.
    SetMoneyTexts(WString(40, u'_'), WString(100, u'x') + u"%s", u"-%s");
    // With forty underscores between the groups the number would be 87 characters long, so it is
    // cut at 31.
    EXPECT_EQ(FormatMoney(1234567, true).GetLength(), 31);
    // The pattern alone brings a hundred characters, so the cut at 63 falls before the number is
    // reached.
    EXPECT_EQ(FormatMoney(1234567, false).GetLength(), 63);
    EXPECT_EQ(FormatMoney64(1234567890123ull, true).GetLength(), 31);
    // The bound includes the closing zero, so 4 leaves room for three characters.
    EXPECT_EQ(FormatWideBounded(4, u"%s", u"abcdef"), WString(u"abc"));
}

TEST_F(MoneyTest, TextsComeFromTheTextTableWithDefaults)
{
    LogCapture log;
    TextTable::Clear();
    TextTable::Add("Locale.CurrencyGroupSeparator", u".");
    // The table holds the separator alone at this point, so the two currency patterns checked
    // below are the defaults.
    LoadMoneyTexts();
    EXPECT_EQ(Narrow(FormatMoney(-12345, false)), "-$12.345");
    EXPECT_EQ(Narrow(FormatMoney(12345, false)), "$12.345");
    TextTable::Clear();
}

TEST(ValueParsersTest, ReadsEveryForm)
{
    using Check = std::function<void()>;
    struct Case
    {
        const char* what;
        // Returns nothing, as the ASSERT macros need. A failed ASSERT therefore leaves just this
        // one check, and the loop goes on with the next case.
        Check check;
    };
    const Case cases[] = {
        {"bool",
         []
         {
             EXPECT_TRUE(ParseBool(u"true"));
             EXPECT_TRUE(ParseBool(u"TRUE"));
             EXPECT_FALSE(ParseBool(u"1"));
             EXPECT_FALSE(ParseBool(u"yes"));
             // The text is not trimmed: a leading space is enough to make it false.
             EXPECT_FALSE(ParseBool(u" true"));
             EXPECT_FALSE(ParseBool(u""));
         }},
        {"point",
         []
         {
             EXPECT_EQ(ParsePoint(u"3 -4"), IntPoint(3, -4));
             EXPECT_EQ(ParsePoint(u"5"), IntPoint(5, 0));
             // The prefix decides the base, as in C: 0x10 is 16 and 010 is octal 8. A leading zero
             // used as padding in a data file would change the value.
             EXPECT_EQ(ParsePoint(u"0x10 010"), IntPoint(16, 8));
             // Reading stops at the first thing that is no number, so the 5 behind the x is not
             // used and both parts stay 0.
             EXPECT_EQ(ParsePoint(u"x 5"), IntPoint(0, 0));
             EXPECT_EQ(ParseIntPair(u"  7\t8"), IntPoint(7, 8));
         }},
        {"vector",
         []
         {
             EXPECT_EQ(ParseVector(u"0.5 -2"), Vector2(0.5f, -2.0f));
             EXPECT_EQ(ParseFloatPair(u"1.25"), Vector2(1.25f, 0.0f));
             EXPECT_EQ(ParseFloatPair(u"abc"), Vector2(0.0f, 0.0f));
         }},
        {"rect",
         []
         {
             EXPECT_EQ(ParseRect(u"1 2.5 30 40"), Rect(1.0f, 2.5f, 30.0f, 40.0f));
             EXPECT_EQ(ParseRect(u"1 2"), Rect(1.0f, 2.0f, 0.0f, 0.0f));
         }},
        {"color",
         []
         {
             // Missing parts are 255, so a short text gives a bright and opaque colour, where
             // points and rectangles fill up with 0.
             EXPECT_EQ(ParseColor(u"10 20"), Color(10, 20, 255, 255));
             // Values outside 0 to 255 are clamped and not wrapped: 300 becomes 255 and -5 becomes
             // 0.
             EXPECT_EQ(ParseColor(u"300 -5 7 8"), Color(255, 0, 7, 8));
             EXPECT_EQ(ParseColor(u""), Color(255, 255, 255, 255));
         }},
        {"int list",
         []
         {
             const Array<int> list = ParseIntList(u"1,,3");
             ASSERT_EQ(list.GetCount(), 3);
             EXPECT_EQ(list[0], 1);
             // An empty entry counts as 0 and keeps its place, so later numbers do not move up. A
             // comma at the very end adds no entry.
             EXPECT_EQ(list[1], 0);
             EXPECT_EQ(list[2], 3);
             EXPECT_EQ(ParseIntList(u"4,5,").GetCount(), 2);
             EXPECT_EQ(ParseIntList(u"").GetCount(), 0);
             EXPECT_EQ(ParseIntList(u"0x1F")[0], 31);
         }},
        {"float list",
         []
         {
             const Array<float> list = ParseFloatList(u"0.5, x,2");
             ASSERT_EQ(list.GetCount(), 3);
             EXPECT_EQ(list[0], 0.5f);
             EXPECT_EQ(list[1], 0.0f);
             EXPECT_EQ(list[2], 2.0f);
         }},
        {"resource list",
         []
         {
             const AmountList list = ParseResourceList(u"Wood:5, Gold:0,Food:3,Stone:2");
             // Wood and Food make the two. Gold with amount 0 takes no entry, and Stone adds none
             // either.
             ASSERT_EQ(list.GetCount(), 2);
             EXPECT_EQ(list.GetAmount(ItemType::Wood), 5);
             EXPECT_EQ(list.GetAmount(ItemType::Food), 3);
             EXPECT_EQ(list.GetAmount(ItemType::Gold), 0);
         }},
        {"resource list sums and skips",
         []
         {
             // Spaces around a name and its letter case do not matter, so " gold " and "Gold" add
             // up. An entry without an amount, one without a name, and Happiness are passed over
             // without spoiling the rest.
             const AmountList list =
                 ParseResourceList(u" gold :2,Gold:3,Wood,:4,ItemAxe:1,Happiness:5,Gold:-5");
             EXPECT_EQ(list.GetCount(), 1); // gold 2 + 3 - 5 is removed, axe stays
             EXPECT_EQ(list.GetAmount(ItemType::Gold), 0);
             EXPECT_EQ(list.GetAmount(ItemType::ItemAxe), 1);
             EXPECT_EQ(list.GetAmount(ItemType::Happiness), 0);
         }},
        {"scans keep what they cannot read",
         []
         {
             // The sevens mark untouched places. The scan returns how many numbers it read, here
             // 1, and leaves the other places as they were, which is how callers can set defaults
             // beforehand.
             int v[3] = {7, 7, 7};
             EXPECT_EQ(ScanInts(u"1 x 3", v, 3), 1);
             EXPECT_EQ(v[0], 1);
             EXPECT_EQ(v[1], 7);
             EXPECT_EQ(v[2], 7);
             float f[2] = {9.0f, 9.0f};
             EXPECT_EQ(ScanFloats(u"\u00e92", f, 2), 0); // a non-ASCII unit is no digit
             EXPECT_EQ(f[0], 9.0f);
         }},
        {"truncation",
         []
         {
             EXPECT_EQ(FloatToIntTruncated(2.7f), 2);
             EXPECT_EQ(FloatToIntTruncated(-2.7f), -2);
             // A plain cast of NaN or of a value beyond the int range is undefined in C++. Here
             // NaN gives 0 and the others the nearest limit.
             EXPECT_EQ(FloatToIntTruncated(NAN), 0);
             EXPECT_EQ(FloatToIntTruncated(1e20f), INT32_MAX);
             EXPECT_EQ(FloatToIntTruncated(-1e20f), INT32_MIN);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(ApproachValueTest, StepsOfThePopEffect)
{
    struct Case
    {
        float value;
        float a;
        bool rising;
        float dt;
        float expected;
    };
    // The first case adds 1.17 * 0.1 * 8 = 0.936. The second adds 0.12 * 0.1 * 5 = 0.06 and would
    // reach 1.21, which the cap brings back to 1.2, hence the 0.01 taken off. Falling from 1.0
    // takes 0.17 * 0.1 * 8 = 0.136 away and leaves 0.864.
    const Case cases[] = {
        // Rising below a: (a + 0.07 - v) * dt * 8.
        {0.0f, 1.1f, true, 0.1f, 0.936f},
        // Rising between a and t = 2a - 1 = 1.2: (t + 0.07 - v) * dt * 5.
        {1.15f, 1.1f, true, 0.1f, 1.21f - 0.01f},
        // Capped at t.
        {1.1f, 1.1f, true, 1.0f, 1.2f},
        {0.5f, 1.1f, true, 10.0f, 1.2f},
        // At t or above it stays.
        {1.2f, 1.1f, true, 0.1f, 1.2f},
        {1.5f, 1.1f, true, 0.1f, 1.5f},
        // Falling above a: v - (t + 0.07 - v) * dt * 5.
        {1.15f, 1.1f, false, 0.1f, 1.15f - 0.06f},
        // Falling at or below a: v - (a + 0.07 - v) * dt * 8, floored at 0.
        {1.0f, 1.1f, false, 0.1f, 0.864f},
        {0.1f, 1.1f, false, 1.0f, 0.0f},
        // At 0 or below it stays.
        {0.0f, 1.1f, false, 0.1f, 0.0f},
        {-0.5f, 1.1f, false, 0.1f, -0.5f},
        // Other a values: 1.0 rises to t = 1.0 at once when the step is big.
        {0.9f, 1.0f, true, 1.0f, 1.0f},
        {0.0f, 1.7f, true, 0.05f, 0.708f},
    };
    for (const Case& c : cases)
    {
        // The function changes its argument in place, so it works on a copy and the failure
        // message can still print the starting value.
        float value = c.value;
        ApproachValue(value, c.a, c.rising, c.dt);
        EXPECT_NEAR(value, c.expected, 1e-5f)
            << c.value << " a=" << c.a << " rising=" << c.rising << " dt=" << c.dt;
    }
}

TEST(CommonTextsTest, EmptyUntilLoaded)
{
    // Other tests load the texts; only a process of its own shows them as a
    // program starts (the "threadsafe" style starts the test program anew).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit code: 0 when the text is still empty.
    EXPECT_EXIT(std::exit(GetCommonText(0).IsEmpty() ? 0 : 1), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(CommonTextsTest, FilledFromTheTableInIndexOrder)
{
    LogCapture log;
    TextTable::Clear();
    TextTable::Add("Tooltip.Cancel", u"Cancel");
    TextTable::Add("PlayerRank.TotalScore", u"Total: %s");
    // Has to follow the two Add calls, as the common texts are taken from the table during this
    // call.
    LoadCommonTexts();
    EXPECT_EQ(GetCommonText(0), WString(u"Cancel"));
    EXPECT_EQ(GetCommonText(69), WString(u"Total: %s"));
    // A missing key gives the key itself, with the table's warning.
    EXPECT_EQ(GetCommonText(28), WString(u"LoadingScreen.Loading"));
    EXPECT_GE(log.Count("LoadingScreen.Loading"), 1);
    EXPECT_STREQ(GetCommonTextKey(32), "Video.ClickToSkip");
    EXPECT_STREQ(GetCommonTextKey(47), "Hud.Tip.Paused");
    // Valid indices run from 0 to 69. Outside them the key is a null pointer while the text is an
    // empty string, so a caller must check the key before using it.
    EXPECT_EQ(GetCommonTextKey(70), nullptr);
    EXPECT_TRUE(GetCommonText(-1).IsEmpty());
    EXPECT_TRUE(GetCommonText(70).IsEmpty());
    TextTable::Clear();
}

TEST(CommonTextsTest, ReadersSeeWholeTextsWhileLoading)
{
    LogCapture log;
    TextTable::Clear();
    TextTable::Add("LoadingScreen.Loading", WString(200, u'L'));
    // What stands here depends on the tests that ran before: nothing, or a text from an earlier
    // load. The reader below therefore accepts this value as well as the new one.
    const WString before = GetCommonText(28);
    std::thread loader(
        []
        {
            for (int i = 0; i < 50; ++i)
                LoadCommonTexts();
        });
    for (int i = 0; i < 2000; ++i)
    {
        // One copy is taken per round, so both comparisons look at the same text even when the
        // loader replaces it in between.
        const WString text = GetCommonText(28);
        ASSERT_TRUE(text == before || text == WString(200, u'L'));
    }
    // The loader reads the text table, so it must be finished before the table is cleared.
    loader.join();
    TextTable::Clear();
}
} // namespace
