/*
 * Exercises a list of id and amount pairs that works as a sparse sum: Add merges amounts by id and
 * drops an entry whose sum reaches 0, while Scale and operator* keep entries that become 0. The
 * tests build small lists and read them back through GetAmount, GetCount and indexing. An id
 * without an entry reads as amount 0.
 */
#include "framework/core/AmountList.h"

#include <gtest/gtest.h>

TEST(AmountList, AddSumsPerIdAndDropsEntriesThatReachZero)
{
    AmountList list;
    list.Add(3, 5);
    list.Add(3, -5);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetAmount(3), 0);

    list.Add(1, 0);
    EXPECT_TRUE(list.IsEmpty()) << "amount 0 never adds an entry";

    list.Add(2, 4);
    list.Add(7, 1);
    list.Add(2, 6);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAmount(2), 10);
    EXPECT_EQ(list.GetAmount(7), 1);
    EXPECT_EQ(list[0].id, 2);
    EXPECT_EQ(list[1].id, 7);
}

TEST(AmountList, ConstructorTakesIdThenAmount)
{
    AmountList one(4, 9);
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one[0].id, 4);
    EXPECT_EQ(one[0].amount, 9);
    AmountEntry entry;
    EXPECT_EQ(entry.amount, 0);
    EXPECT_EQ(entry.id, -1);
    EXPECT_TRUE(AmountList(4, 0).IsEmpty());
}

TEST(AmountList, AddAllAndScale)
{
    // Id 0 holds 5 here and -5 in b, so AddAll cancels it and the entry goes; ids 1 and 2 remain,
    // which makes the count 2.
    AmountList a(0, 5);
    a.Add(1, -5);
    AmountList b(0, -5);
    b.Add(2, 3);
    a.AddAll(b);
    ASSERT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetAmount(1), -5);
    EXPECT_EQ(a.GetAmount(2), 3);

    AmountList s(0, 5);
    s.Add(1, -5);
    s.Add(2, 1);
    // Halves go toward zero on both sides: 2.5 becomes 2, -2.5 becomes -2 and 0.5 becomes 0.
    AmountList half = s * 0.5f;
    EXPECT_EQ(half.GetAmount(0), 2);
    EXPECT_EQ(half.GetAmount(1), -2);
    EXPECT_EQ(half.GetCount(), 3) << "entries scaled to 0 stay";
    EXPECT_EQ(half[2].amount, 0);
    EXPECT_EQ(s.GetAmount(0), 5) << "operator* leaves the source alone";
    s.Scale(0.5f);
    EXPECT_EQ(s.GetAmount(1), -2);
}

TEST(AmountList, IsZeroAndHasResources)
{
    EXPECT_TRUE(AmountList().IsZero());
    AmountList zeros(1, 2);
    zeros.Scale(0.0f);
    EXPECT_TRUE(zeros.IsZero());
    EXPECT_FALSE(AmountList(1, 2).IsZero());

    struct Case
    {
        int id, amount;
        bool resources;
    };
    // Ids 0 and 4 count as resources, even with a negative amount; 5, 11 and -1 do not.
    const Case cases[] = {
        {0, 1, true}, {4, -2, true}, {5, 1, false}, {11, 3, false}, {-1, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(AmountList(c.id, c.amount).HasResources(), c.resources) << c.id;
    EXPECT_FALSE(zeros.HasResources()) << "a zero amount holds no resource";
    AmountList mixed(11, 1);
    mixed.Add(2, 5);
    EXPECT_TRUE(mixed.HasResources());
}

TEST(AmountList, CopiesAreIndependent)
{
    AmountList a(1, 1);
    AmountList b = a;
    b.Add(1, 1);
    EXPECT_EQ(a.GetAmount(1), 1);
    EXPECT_EQ(b.GetAmount(1), 2);
    a = b;
    EXPECT_EQ(a.GetAmount(1), 2);
}

TEST(AmountList, SumsNearTheLimitsStayAtTheLimits)
{
    AmountList list;
    // The true sum is 4000000000, past the largest int, so the amount stops at 2147483647 instead
    // of wrapping to a negative number.
    list.Add(1, 2000000000);
    list.Add(1, 2000000000);
    EXPECT_EQ(list.GetAmount(1), 2147483647);
    list.Add(2, -2147483647 - 1);
    list.Add(2, -11);
    EXPECT_EQ(list.GetAmount(2), -2147483647 - 1);
}
