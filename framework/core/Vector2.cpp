/*
 * Reads a vector from text, storing x before y is tried, so "5 abc" sets x to 5 and keeps y.
 */
#include "framework/core/Vector2.h"

#include "framework/core/TextConversion.h"

#include <cstdlib>

void Vector2::Parse(const WString& text)
{
    String bytes = WideToAscii(text);
    const char* p = bytes.c_str();
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p)
        return;
    x = v;
    p = end;
    v = std::strtof(p, &end);
    if (end == p)
        return;
    y = v;
}
