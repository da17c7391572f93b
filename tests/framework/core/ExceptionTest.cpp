/*
 * Follows an exception as it unwinds: Inner throws between TRACE_BEGIN and TRACE_END, which add a
 * line and let it pass on to Outer, whose own pair adds the next. The other tests cover what
 * copies share, what a failed assertion carries, and the message of an array overflow.
 */
#include "framework/core/Exception.h"
#include "framework/core/Array.h"

#include <gtest/gtest.h>

namespace
{
void Inner()
{
    TRACE_BEGIN
    throw ArgumentException("level out of range");
    TRACE_END("Levels::Find")
}

void Outer()
{
    TRACE_BEGIN
    Inner();
    TRACE_END("GameAppBase::Initialize")
}
} // namespace

TEST(Exception, TraceLinesAreAppendedInnermostFirst)
{
    try
    {
        Outer();
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(), "level out of range");
        EXPECT_STREQ(e.GetTrace().c_str(), "    at Levels::Find\n"
                                           "    at GameAppBase::Initialize\n");
        // The cast succeeds only if the trace macros pass on the original object; throwing a copy
        // typed as Exception would lose the derived type.
        EXPECT_NE(dynamic_cast<const ArgumentException*>(&e), nullptr);
    }
}

TEST(Exception, CopiesShareTextsAndAssertionKeepsWhere)
{
    Exception a("boom");
    a.AddTraceLine("A::B");
    Exception b = a;
    // This compares pointers, not characters: both objects must use the same text buffer.
    EXPECT_EQ(b.GetMessage().c_str(), a.GetMessage().c_str());
    EXPECT_STREQ(b.GetTrace().c_str(), "    at A::B\n");
    AssertionFailedException failed("x > 0", "Thing.cpp", 12);
    EXPECT_STREQ(failed.GetMessage().c_str(), "x > 0");
    EXPECT_STREQ(failed.file.c_str(), "Thing.cpp");
    EXPECT_EQ(failed.line, 12);
    EXPECT_TRUE(Exception("").GetTrace().IsEmpty());
}

TEST(Exception, ArrayOverflowCarriesItsMessage)
{
    Array<int> a(INT32_MAX);
    try
    {
        a.SetSize(2);
        FAIL();
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(), "Array size overflow.");
    }
}
