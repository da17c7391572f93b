/*
 * Tests a printf-like formatter with typed arguments, for narrow and wide formats. Tables fix the
 * text of single conversions, FormatBounded and FormatWithArgs cut the result at a limit, and
 * FormatFits tells whether a format suits its arguments without printing. Formatting itself must
 * cope with a format that does not fit: missing arguments print nothing and unknown conversions
 * stay as text. The last test feeds random formats through these functions to hold them to that.
 */
#include "framework/core/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(Format, NarrowTable)
{
    struct Case
    {
        String result;
        const char* expected;
    };
    const String name("Bob");
    // Integers are cut to the width the conversion names: -1 as %u is 4294967295, and 257 as %hhu
    // keeps its low byte, 1. Exact halves round to the even digit, so 2.25 gives 2.2 and 2.5 gives
    // 2. A star takes its width from the arguments, so "%*d" uses up 4 and then 7.
    const Case cases[] = {
        {Format("%i apples", 3), "3 apples"},
        {Format("%d|%5d|%-5d|%05d", -4, 42, 42, 42), "-4|   42|42   |00042"},
        {Format("%u", -1), "4294967295"},
        {Format("%x %X %#x", 255, 255, 255), "ff FF 0xff"},
        {Format("%c%c", 'o', 'k'), "ok"},
        {Format("%f", 1.5), "1.500000"},
        {Format("%0.1f|%.0f|%0.3f", 2.25f, 2.5, 1.0 / 3), "2.2|2|0.333"},
        {Format("%8.2f", -3.14159), "   -3.14"},
        {Format("%02i:%02i", 5, 7), "05:07"},
        {Format("100%%"), "100%"},
        {Format("%s and %s", "Ann", name), "Ann and Bob"},
        {Format("%hs", "narrow"), "narrow"},
        {Format("%ls", u"wide"), "wide"},
        {Format("[%6s][%-6s][%.2s]", "ab", "ab", "abcdef"), "[    ab][ab    ][ab]"},
        {Format("%I64u", UINT64_MAX), "18446744073709551615"},
        {Format("%I64u", uint64_t(5000000000ull)), "5000000000"},
        {Format("%lld", int64_t(-5000000000ll)), "-5000000000"},
        {Format("%hhu", 257), "1"},
        {Format("%*d|%-*d|", 4, 7, 3, 1), "   7|1  |"},
        {Format("%+d % d", 5, 5), "+5  5"},
        {Format("%d %d", 1), "1 "}, // a missing argument prints nothing
        {Format("%n%d", 3), "3"},   // %n is never honoured
        {Format("%y"), "%y"},       // unknown conversions stand
        {Format("end %"), "end %"},
        {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result.c_str(), c.expected);
}

TEST(Format, WideUsesWindowsTextMeanings)
{
    // In a wide format %s and %ls both take wide text, and only %hs takes narrow text.
    EXPECT_EQ(Format(u"%s|%ls", u"wide", WString(u"too")), WString(u"wide|too"));
    EXPECT_EQ(Format(u"%hs", "narrow"), WString(u"narrow"));
    // A narrow byte is converted to the character it stands for, here U+00E9.
    EXPECT_EQ(Format(u"%hs", String("\xE9")), WString(u"\u00E9"));
    EXPECT_EQ(Format(u"%c", char16_t(0x20AC)), WString(u"\u20AC"));
    // Rounding 99.95 to one decimal carries through to 100.0, one digit more than the argument had
    // before its point.
    EXPECT_EQ(Format(u"Score: %i (%0.1f%%)", 12, 99.95), WString(u"Score: 12 (100.0%)"));
    EXPECT_EQ(Format(u"\u00E9%d", 1), WString(u"\u00E91"));
}

TEST(Format, OutputIsCutAtTheLimit)
{
    // The limit applies to the whole output: "abcdef-12" is cut after five characters, before the
    // number is reached.
    EXPECT_STREQ(FormatBounded(5, "%s-%d", "abcdef", 12).c_str(), "abcde");
    EXPECT_STREQ(FormatBounded(0, "abc").c_str(), "");
    WString w = FormatBounded(3, u"%d", 123456);
    EXPECT_EQ(w, WString(u"123"));
    // A huge width from a hostile format is bounded, not allocated.
    String big = Format("%999999999d", 1);
    // A call to Format without a limit of its own must stay within 4096 characters.
    EXPECT_LE(big.GetLength(), 4096);
}

TEST(Format, FitsChecksConversionsAgainstArguments)
{
    struct Case
    {
        bool fits;
        bool expected;
        const char* what;
    };
    // Arguments may be left over but must not run out, and a star needs an integer of its own, so
    // "%*d" takes two. Types are not converted to fit: an int does not suit %f, nor narrow text a
    // wide %s. %n and a lone percent sign do not fit whatever the arguments.
    const Case cases[] = {
        {FormatFits(u"%s has %i", {WString(u"x"), 3}), true, "wide text and int"},
        {FormatFits(u"%s", {"narrow"}), false, "narrow text for wide %s"},
        {FormatFits(u"%hs", {"narrow"}), true, "%hs takes narrow"},
        {FormatFits("%s", {"narrow"}), true, "narrow %s"},
        {FormatFits("%s", {u"wide"}), false, "wide for narrow %s"},
        {FormatFits(u"%i %i", {1}), false, "too few arguments"},
        {FormatFits(u"%i", {1, 2}), true, "extra arguments"},
        {FormatFits(u"%i", {WString(u"x")}), false, "text for %i"},
        {FormatFits(u"%f", {1.0}), true, "double for %f"},
        {FormatFits(u"%f", {1}), false, "int for %f"},
        {FormatFits(u"%n", {1}), false, "%n never fits"},
        {FormatFits(u"100%%", {}), true, "no conversions"},
        {FormatFits(u"%*d", {3, 4}), true, "star width"},
        {FormatFits(u"%", {}), false, "dangling percent"},
        {FormatFits(u"%I64u", {uint64_t(1)}), true, "64-bit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, c.expected) << c.what;
}

TEST(Format, AcceptsStandardStringsAndEnums)
{
    enum class Mode
    {
        First = 3
    };
    std::string s = "std";
    // A scoped enum prints as its underlying number, here 3.
    EXPECT_STREQ(Format("%s %d", s, Mode::First).c_str(), "std 3");
    // Both forms of a null pointer must print alike; the text itself is left open because it can
    // differ between platforms.
    EXPECT_STREQ(Format("%p", nullptr).c_str(), Format("%p", static_cast<void*>(nullptr)).c_str());
}

// Formats built at random from conversion pieces, with arguments of every
// kind: whatever FormatFits says, formatting never reads outside its
// arguments (the sanitizers watch) and never passes its limit.
TEST(Format, RandomFormatsStayWithinArgumentsAndLimit)
{
    // The pieces are fragments of conversions as well as whole ones, so joining them gives valid,
    // broken and unfinished conversions, huge widths and a byte outside ASCII.
    const char* pieces[] = {"%", "d", "s",   "ls",    "hs",  "*",   ".",    "5", "-",
                            "0", "x", "I64", "u",     "f",   "c",   "%%",   "n", "ll",
                            "h", "p", "e",   "g",     " ",   "abc", "\xE9", "S", "C",
                            "l", "#", "+",   "99999", "I32", "z",   "o"};
    const int pieceCount = static_cast<int>(sizeof pieces / sizeof pieces[0]);
    const String narrowText("narrow");
    const WString wideText(u"wide\u20AC");
    // The draw from this pool below uses next(7), so a change in the number of entries must be
    // made there too.
    const FormatArg pool[] = {FormatArg(-7),       FormatArg(uint64_t(1) << 40),
                              FormatArg(2.5),      FormatArg(narrowText),
                              FormatArg(wideText), FormatArg(static_cast<const char*>(nullptr)),
                              FormatArg('q')};
    // The fixed seed makes a run repeat the same formats, so a failure can be reproduced.
    uint32_t state = 12345;
    auto next = [&state](int n)
    {
        state = state * 1103515245u + 12345u;
        // The low eight bits are dropped because they repeat after short periods in this kind of
        // generator. n must be above 0, since it is the divisor.
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int round = 0; round < 3000; ++round)
    {
        std::string format;
        int length = 1 + next(12);
        for (int i = 0; i < length; ++i)
            format += pieces[next(pieceCount)];
        std::vector<FormatArg> args;
        // Zero to four arguments often leaves fewer than the conversions ask for, which is the
        // case under test.
        int argCount = next(5);
        for (int i = 0; i < argCount; ++i)
            args.push_back(pool[next(7)]);
        // The limit runs from 0 to 63, so an output with no room at all is covered as well.
        size_t limit = static_cast<size_t>(next(64));
        String narrow = FormatWithArgs(format.c_str(), FormatArgs(args), limit);
        EXPECT_LE(static_cast<size_t>(narrow.GetLength()), limit) << format;
        // Each char is widened on its own. Where char is signed, the byte 0xE9 becomes 0xFFE9, one
        // more unusual character for the wide formatter.
        std::u16string wideFormat(format.begin(), format.end());
        WString wide = FormatWithArgs(wideFormat.c_str(), FormatArgs(args), limit);
        EXPECT_LE(wide.size(), limit) << format;
        (void)FormatFits(format.c_str(), FormatArgs(args));
        (void)FormatFits(wideFormat.c_str(), FormatArgs(args));
    }
}
