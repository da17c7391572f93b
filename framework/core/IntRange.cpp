/*
 * Draws random integers from a range and reads its bounds from text. Parse finds where each number
 * starts, and ReadInt converts from there.
 */
#include "framework/core/IntRange.h"

#include "framework/core/Random.h"
#include "framework/core/TextConversion.h"

#include <cstdlib>

namespace
{
bool InSet(char16_t c)
{
    return c == u'-' || (c >= u'0' && c <= u'9');
}

int ReadInt(const WString& text, size_t from)
{
    String bytes = WideToAscii(WString(text.substr(from)));
    const char* s = bytes.c_str();
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 0);
    // Text without a number, such as a lone '-', leaves end at s and gives 0.
    return end == s ? 0 : static_cast<int>(v);
}
} // namespace

int IntRange::GetRandom() const
{
    // The + 1 counts both ends: 3..5 passes 3.
    return min + RandomInt(max - min + 1);
}

void IntRange::Parse(const WString& text)
{
    min = max = 0;
    size_t n = text.size();
    size_t i = 0;
    while (i < n && !InSet(text[i]))
        ++i;
    if (i == n)
        return;
    min = max = ReadInt(text, i);
    while (i < n && InSet(text[i]))
        ++i;
    while (i < n && !InSet(text[i]))
        ++i;
    if (i == n)
        return;
    max = ReadInt(text, i);
}
