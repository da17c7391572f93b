/*
 * Pins down the behaviour of String: its empty forms, ordering, hash values, trimming, searching
 * and joining, and the sharing of text between copies. Sharing is checked in two ways: equal
 * c_str() pointers show that two strings use one block, and unchanged neighbours show that a write
 * first detaches from it. The hash values are fixed numbers, since the type registry's name hash
 * must agree with them.
 */
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <thread>
#include <unordered_map>
#include <vector>

TEST(String, EmptyFormsAreNullAndReadAsEmptyText)
{
    const String forms[] = {String(), String(nullptr), String("")};
    for (const String& s : forms)
    {
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(s.GetLength(), 0);
        // Reading an empty string gives a valid pointer to a terminator, never null, so callers
        // may pass it on unchecked.
        EXPECT_STREQ(s.c_str(), "");
        EXPECT_EQ(s.GetHash(), 0u);
    }
}

TEST(String, NullAndClearedCompareAlike)
{
    String null;
    String cleared("xyz");
    cleared.Clear();
    EXPECT_EQ(cleared.GetLength(), 0);
    EXPECT_EQ(null.Compare(cleared), 0);
    EXPECT_EQ(cleared.Compare(null), 0);
    EXPECT_TRUE(null == cleared);
    String a("a");
    // Both the never-filled and the cleared string must sort before "a". The results are exactly
    // -1, 0 and 1, not just a sign.
    for (const String* empty : {&null, &cleared})
    {
        EXPECT_EQ(empty->Compare(a), -1);
        EXPECT_EQ(empty->Compare("a"), -1);
        EXPECT_EQ(a.Compare(*empty), 1);
        EXPECT_EQ(empty->Compare(""), 0);
        EXPECT_EQ(empty->Compare(static_cast<const char*>(nullptr)), 0);
        EXPECT_EQ(empty->CompareNoCase("A"), -1);
        EXPECT_EQ(a.CompareNoCase(*empty), 1);
    }
    EXPECT_EQ(a.Compare(""), 1);
}

TEST(String, HashTable)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    // The first four bytes are taken as one little-endian number, so "abcd" is 0x64636261.
    // Leftover bytes are added one by one as hash * 65 + byte: "abc" gives 97, then 97 * 65 + 98 =
    // 6403, then 6403 * 65 + 99 = 416294, which is 0x65A26.
    const Case cases[] = {
        {"abcd", 0x64636261u},    {"abc", 0x00065A26u},    {"abcd\xC8", 0x7D3BFA69u},
        {"Texture", 0xF71BCCA0u}, {"Bitmap", 0x6E3D4353u},
    };
    for (const Case& c : cases)
    {
        String s(c.text);
        EXPECT_EQ(s.GetHash(), c.hash) << c.text;
        EXPECT_EQ(String::Hash(c.text, s.GetLength()), c.hash) << c.text;
    }
    // A byte of 200 after the last group of four counts as -56.
    EXPECT_EQ(String("abcd\xC8").GetHash(), 0x64636261u * 65u + uint32_t(-56));
    // One byte changed inside a group changes the hash.
    EXPECT_NE(String("abcd").GetHash(), String("abce").GetHash());
    // The X is at index 4, in the second group, so groups after the first must count as well.
    EXPECT_NE(String("abcdefgh").GetHash(), String("abcdXfgh").GetHash());
}

TEST(String, EqualityUsesHashThenCharacters)
{
    String a("Level01");
    String b("Level");
    // Built by appending, so the text is equal but not shared with a, and the hash must match the
    // grown text rather than "Level".
    b += "01";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(String("Abc") != String("abc"));
    EXPECT_EQ(String("Abc").CompareNoCase(String("abc")), 0);
    // The limit of 3 compares just "Abc" with "abc"; without it the longer string is different.
    EXPECT_EQ(String("Abcdef").CompareNoCase("abc", 3), 0);
    EXPECT_NE(String("Abcdef").CompareNoCase("abc"), 0);
    EXPECT_EQ(CompareNoCase(String("DATA"), "data"), 0);
    EXPECT_TRUE(String("x") == "x");
    EXPECT_TRUE(String("x") != "y");
}

TEST(String, CopyOnWriteIsolation)
{
    String original("  padded");
    String copy;
    copy = original;
    // Trims in place, so it has to detach from the block that original still uses.
    copy.TrimLeft();
    EXPECT_STREQ(original.c_str(), "  padded");
    EXPECT_STREQ(copy.c_str(), "padded");

    String source("MiXeD");
    String shared = source;
    // ToLower returns a new string and leaves the one it is called on as it was.
    String lower = shared.ToLower();
    EXPECT_STREQ(lower.c_str(), "mixed");
    EXPECT_STREQ(source.c_str(), "MiXeD");
    EXPECT_STREQ(shared.c_str(), "MiXeD");

    String a("text");
    String b = a;
    b.Trim(); // nothing to trim: stays shared and unchanged
    b += "!";
    EXPECT_STREQ(a.c_str(), "text");
    EXPECT_STREQ(b.c_str(), "text!");

    String c("reuse");
    String d = c;
    d = "other"; // shared block is never written: a fresh one is made
    EXPECT_STREQ(c.c_str(), "reuse");
    EXPECT_STREQ(d.c_str(), "other");
}

TEST(String, SelfAndSharedAssignmentChangeNothing)
{
    String a("same");
    String b = a;
    String& alias = a; // through a reference, as real self-assignments happen
    a = alias;
    a = b;
    EXPECT_STREQ(a.c_str(), "same");
    // Equal pointers: after both assignments the two strings still share one block.
    EXPECT_EQ(a.c_str(), b.c_str());
    String c("abc");
    // The source lies in the string's own block, so assignment must not free or clear that block
    // before it has read the text. The next case starts one byte in, where source and target
    // overlap.
    c = c.c_str(); // assigning its own characters
    EXPECT_STREQ(c.c_str(), "abc");
    c = c.c_str() + 1;
    EXPECT_STREQ(c.c_str(), "bc");
}

TEST(String, TrimTable)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Tab, carriage return, line feed, vertical tab and form feed count as blanks like the space
    // does. Blanks between other characters stay, as in "a b".
    const Case cases[] = {
        {"   ", ""},    {"  ab  ", "ab"}, {"ab  ", "ab"},
        {"  ab", "ab"}, {"ab", "ab"},     {"\t\r\n\v\fa b\n", "a b"},
    };
    for (const Case& c : cases)
    {
        String s(c.in);
        s.Trim();
        EXPECT_STREQ(s.c_str(), c.out) << '"' << c.in << '"';
        // The stored length has to shrink together with the text.
        EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.out)));
    }
    String spaces("   ");
    spaces.Trim();
    EXPECT_TRUE(spaces.IsEmpty());
    String left("  x ");
    left.TrimLeft();
    EXPECT_STREQ(left.c_str(), "x ");
}

TEST(String, MidAndFindTable)
{
    String abcd("abcd");
    struct Case
    {
        int position, count;
        const char* out;
    };
    // A count that is too large stops at the end: from 2, ten characters give "cd". A start at or
    // past the end gives empty text. The negative start is clamped before the count applies, so -3
    // with 2 still gives two characters.
    const Case cases[] = {
        {2, 10, "cd"}, {4, 1, ""},     {0, 0, ""}, {1, 0, ""},
        {1, 2, "bc"},  {0, 4, "abcd"}, {9, 1, ""}, {-3, 2, "ab"}, // a negative position clamps to 0
    };
    for (const Case& c : cases)
        EXPECT_STREQ(abcd.Mid(c.position, c.count).c_str(), c.out) << c.position << "," << c.count;
    EXPECT_STREQ(abcd.Mid(1).c_str(), "bcd");
    EXPECT_STREQ(abcd.Mid(-1).c_str(), "abcd");
    EXPECT_TRUE(String().Mid(0, 3).IsEmpty());

    String abc("abc");
    // Empty text is never found, unlike with strstr or std::string::find, which report a match at
    // the start.
    EXPECT_EQ(abc.Find(""), -1);
    EXPECT_EQ(abc.Find(nullptr), -1);
    EXPECT_EQ(abc.Find("c"), 2);
    EXPECT_EQ(abc.Find("bc"), 1);
    EXPECT_EQ(abc.Find("x"), -1);
    EXPECT_EQ(String().Find("a"), -1);
}

TEST(String, Concatenation)
{
    String empty;
    String ab("ab");
    // Joining with an empty operand hands back the other string's block, which the equal pointers
    // prove.
    EXPECT_EQ((empty + ab).c_str(), ab.c_str()); // shared, not copied
    EXPECT_EQ((ab + empty).c_str(), ab.c_str());
    EXPECT_EQ((ab + "").c_str(), ab.c_str());
    EXPECT_STREQ((ab + String("cd")).c_str(), "abcd");
    EXPECT_STREQ((ab + "x").c_str(), "abx");
    EXPECT_STREQ(("x" + ab).c_str(), "xab");
    EXPECT_STREQ((empty + 'q').c_str(), "q");
    EXPECT_STREQ((ab + 'c').c_str(), "abc");
    EXPECT_STREQ((empty + "t").c_str(), "t");
    String s;
    s += "a";
    s += String("b");
    s += 'c';
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_EQ(s.GetLength(), 3);
}

TEST(String, SharedCopiesAcrossThreads)
{
    String shared("shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&shared]
            {
                // Each pass takes two more shares of the block and drops them again, 80000 over
                // the four threads. The bookkeeping of owners must survive this without freeing
                // the block while shared still uses it.
                for (int i = 0; i < 10000; ++i)
                {
                    String copy = shared;
                    String another(copy);
                    (void)another.GetHash();
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_STREQ(shared.c_str(), "shared between threads");
}

TEST(String, WorksAsAKeyOfStandardHashContainers)
{
    std::unordered_map<String, int> table;
    table[String("Bitmap")] = 1;
    table[String("Texture")] = 2;
    // A key put together from pieces finds the entry, because hash and equality depend on the text
    // alone.
    EXPECT_EQ(table.at(String("Bit") + "map"), 1);
    // The standard hash must return the same value as GetHash.
    EXPECT_EQ(std::hash<String>()(String("Texture")), 0xF71BCCA0u);
    EXPECT_EQ(table.count(String("texture")), 0u);
}
