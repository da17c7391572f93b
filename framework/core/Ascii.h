#pragma once
// Character tests and case folding of the C locale: only A-Z and a-z fold, and
// white space is space, tab, line feed, vertical tab, form feed and carriage
// return. Used for 8-bit and 16-bit text alike, so no locale ever applies.

constexpr bool IsAsciiSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool IsAsciiDigit(int c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiAlpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr int AsciiToLower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

constexpr int AsciiToUpper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}
