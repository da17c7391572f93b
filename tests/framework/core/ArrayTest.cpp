/*
 * Pins down the memory and value rules of a growable array: capacity rises in multiples of a
 * per-array step, shrinking keeps the block, and new elements are zero unless SetSizeUninitialized
 * made them. The tests drive sizes through SetSize, Resize, Add, InsertAt and RemoveAt, then
 * compare count, capacity and contents. String and WString elements show that growth, shifting and
 * copying treat elements as objects and not as raw bytes. Steps close to the int range must end in
 * an Exception.
 */
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Array, CapacityGrowsInStepsAndNeverShrinks)
{
    Array<int> a;
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0);
    struct Step
    {
        int size;
        int capacity;
    };
    // The default step is 32 and a size is rounded up to a multiple of it, so 33 needs 64 and 65
    // needs 96. Sizes 0 and 10 fit the block already there and leave its capacity as it was.
    const Step steps[] = {{1, 32}, {32, 32}, {33, 64}, {0, 64}, {65, 96}, {10, 96}};
    for (const Step& s : steps)
    {
        a.SetSize(s.size);
        EXPECT_EQ(a.GetCount(), s.size);
        EXPECT_EQ(a.GetCapacity(), s.capacity) << "after SetSize(" << s.size << ")";
    }
}

TEST(Array, SetGrowByTable)
{
    struct Case
    {
        int start, set, expected;
    };
    // A positive step is taken as given, 0 brings back the default of 32, and a negative one
    // leaves the current step alone (16 stays 16).
    const Case cases[] = {{32, 0, 32}, {16, -5, 16}, {32, 7, 7}, {8, 0, 32}, {5, 1, 1}};
    for (const Case& c : cases)
    {
        Array<int> a(c.start);
        a.SetGrowBy(c.set);
        EXPECT_EQ(a.GetGrowBy(), c.expected) << c.start << " then " << c.set;
    }
    // With a step of 8, eight elements fill the first block exactly and the ninth forces the
    // second step, to 16.
    Array<int> eight(8);
    for (int i = 0; i < 8; ++i)
        eight.Add(i);
    EXPECT_EQ(eight.GetCapacity(), 8);
    eight.Add(8);
    EXPECT_EQ(eight.GetCapacity(), 16);
}

TEST(Array, NewElementsAreZeroAndResizeCopiesValue)
{
    Array<int> a;
    a.SetSize(5);
    for (int v : a)
        EXPECT_EQ(v, 0);
    // Only the added elements 5 to 7 get the value; the five that were there keep their zeros.
    a.Resize(8, 7);
    EXPECT_EQ(a[4], 0);
    EXPECT_EQ(a[5], 7);
    EXPECT_EQ(a[7], 7);
    // Add returns the index of the new element, which equals the count before the call.
    EXPECT_EQ(a.Add(9), 8);
    EXPECT_EQ(a.Last(), 9);
    EXPECT_EQ(*a.At(5), 7);
}

TEST(Array, UninitializedGrowthKeepsElementsAndLaterGrowthIsZero)
{
    // SetSizeUninitialized only sets the count, keeping the elements it had;
    // elements SetSize adds afterwards are zero even where the block held
    // other bytes before.
    Array<uint8_t> bytes(4);
    bytes.SetSizeUninitialized(10);
    ASSERT_EQ(bytes.GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        bytes[i] = uint8_t(0xA0 + i);
    // The bytes 0xA6 to 0xA9 drop out of the count but may still lie in the block. SetSize must
    // clear them when it brings indexes 6 to 9 back.
    bytes.SetSizeUninitialized(6);
    EXPECT_EQ(bytes.GetCount(), 6);
    bytes.SetSize(10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bytes[i], i < 6 ? 0xA0 + i : 0) << i;
    // Forty bytes outgrow the block made for ten in steps of 4, so this also checks that the
    // elements are carried over into the larger block.
    bytes.SetSizeUninitialized(40);
    EXPECT_EQ(bytes.GetCount(), 40);
    EXPECT_EQ(bytes[5], 0xA5);
    EXPECT_EQ(bytes[9], 0);
    // A negative size counts as 0.
    bytes.SetSizeUninitialized(-3);
    EXPECT_EQ(bytes.GetCount(), 0);
}

TEST(Array, RemoveAtOutOfRangeIsANoOp)
{
    Array<int> a;
    for (int i = 0; i < 4; ++i)
        a.Add(i * 10);
    // Index 4 is one past the last element, the nearest invalid index above the range.
    a.RemoveAt(-1);
    a.RemoveAt(4);
    a.RemoveAt(1000);
    ASSERT_EQ(a.GetCount(), 4);
    a.RemoveAt(1);
    ASSERT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 20);
    EXPECT_EQ(a[2], 30);
    a.RemoveAt(2);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetCapacity(), 32);
}

TEST(Array, InsertAtShiftsAndClampsPosition)
{
    // The array goes from {1, 3} to {1, 2, 3}, then gets 0 in front, 4 at the end and -1 in front,
    // so element i ends up as i - 1.
    Array<int> a;
    a.Add(1);
    a.Add(3);
    a.InsertAt(1, 2);
    a.InsertAt(0, 0);
    a.InsertAt(100, 4); // past the end: appended
    a.InsertAt(-5, -1); // before the start: put first
    ASSERT_EQ(a.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a[i], i - 1);
    a.InsertAt(2, a[0]); // a value taken from the Array itself
    EXPECT_EQ(a[2], -1);
}

TEST(Array, CopyAndAssignment)
{
    Array<int> forty;
    for (int i = 0; i < 40; ++i)
        forty.Add(i);
    // The copy has the default step of 32, so 40 elements take two steps, 64.
    Array<int> copy(forty);
    EXPECT_EQ(copy.GetCount(), 40);
    EXPECT_EQ(copy.GetCapacity(), 64);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(copy[i], i);

    Array<int> empty;
    Array<int> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetData(), nullptr);
    EXPECT_EQ(emptyCopy.GetCapacity(), 0);

    Array<int> small(10);
    small = forty;
    EXPECT_EQ(small.GetCount(), 40);
    EXPECT_EQ(small.GetCapacity(), 40); // grown in its own steps of 10
    EXPECT_EQ(small.GetGrowBy(), 10);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(small[i], i);
    // A shorter copy into a larger block keeps the block and the new count.
    Array<int> three;
    three.Add(7);
    three.Add(8);
    three.Add(9);
    small = three;
    EXPECT_EQ(small.GetCount(), 3);
    EXPECT_EQ(small.GetCapacity(), 40);
    EXPECT_EQ(small[2], 9);
    small = empty;
    EXPECT_EQ(small.GetCount(), 0);

    // Self-assignment must not release or clear the elements before it has read them.
    Array<int>& self = forty;
    forty = self;
    EXPECT_EQ(forty.GetCount(), 40);
    EXPECT_EQ(forty[20], 20);
}

TEST(Array, PopReturnsTheLastElement)
{
    Array<String> stack;
    stack.Add(String("bottom"));
    stack.Add(String("top"));
    String top = stack.Pop();
    EXPECT_STREQ(top.c_str(), "top");
    ASSERT_EQ(stack.GetCount(), 1);
    EXPECT_STREQ(stack.Last().c_str(), "bottom");
}

TEST(Array, SwapKeepsEachStep)
{
    Array<int> a(4);
    Array<int> b(16);
    a.Add(1);
    b.Add(2);
    b.Add(3);
    // Elements and blocks change sides but the steps stay: a receives two elements and the block
    // of 16, and still grows by 4.
    a.Swap(b);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(b.GetCount(), 1);
    EXPECT_EQ(a.GetGrowBy(), 4);
    EXPECT_EQ(b.GetGrowBy(), 16);
    EXPECT_EQ(a.GetCapacity(), 16);
}

TEST(Array, ContainsAndRemoveValue)
{
    Array<int> a;
    for (int v : {5, 6, 5})
        a.Add(v);
    EXPECT_TRUE(a.Contains(6));
    EXPECT_FALSE(a.Contains(7));
    // Only the first match goes: {5, 6, 5} becomes {6, 5}. Removing a value that is not there
    // changes nothing.
    a.Remove(5);
    ASSERT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a[0], 6);
    a.Remove(42);
    EXPECT_EQ(a.GetCount(), 2);
}

// Texts long enough to live on the heap and short enough to live inside the
// wide string object itself: the second kind breaks under a byte move.
TEST(Array, NonTrivialElementsSurviveGrowthInsertAndRemove)
{
    // A step of 2 makes the block move many times over the 100 additions, so the elements are
    // relocated again and again.
    Array<WString> wide(2);
    Array<String> narrow(2);
    for (int i = 0; i < 100; ++i)
    {
        // Even indexes get the long text and odd ones the short text, and the last digit of the
        // index is appended so that a misplaced element shows.
        WString w = (i % 2) ? WString(u"s") : WString(u"a long wide text that needs the heap");
        w += static_cast<char16_t>(u'0' + i % 10);
        wide.Add(w);
        narrow.Add(String("n") + static_cast<char>('0' + i % 10));
    }
    wide.InsertAt(0, WString(u"first"));
    wide.InsertAt(50, WString(u"middle"));
    narrow.InsertAt(0, String("first"));
    for (int i = 0; i < 10; ++i)
    {
        wide.RemoveAt(10);
        narrow.RemoveAt(10);
    }
    EXPECT_EQ(wide[0], WString(u"first"));
    EXPECT_EQ(wide[1], WString(u"a long wide text that needs the heap0"));
    EXPECT_EQ(wide[2], WString(u"s1"));
    // "middle" went in at 50, and ten removals at index 10 moved it down to 40. The count is 100 +
    // 2 - 10 = 92.
    EXPECT_EQ(wide[40], WString(u"middle"));
    EXPECT_STREQ(narrow[1].c_str(), "n0");
    EXPECT_EQ(wide.GetCount(), 92);
    wide.SetSize(3);
    narrow.RemoveAll();
    EXPECT_EQ(narrow.GetCount(), 0);
    Array<WString> copy(wide);
    Array<WString> assigned;
    assigned = wide;
    EXPECT_EQ(copy[2], WString(u"s1"));
    EXPECT_EQ(assigned[0], WString(u"first"));
    // The destructors free every remaining element (the leak checker sees it).
}

TEST(Array, GrowthPastTheIntRangeThrows)
{
    // One element is rounded up to a whole step of 2147483647 elements of eight bytes, a block
    // size no int can hold. The count must still be 0 after the throw.
    Array<int64_t> a(INT32_MAX);
    EXPECT_THROW(a.SetSize(1), Exception);
    EXPECT_EQ(a.GetCount(), 0);

    Array<int> b;
    // Three elements round up to one step of 2^30 ints, which is 2^32 bytes and again too large.
    b.SetGrowBy(1 << 30);
    EXPECT_THROW(b.SetSize(3), Exception);
}
