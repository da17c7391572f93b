/*
 * Reads lists of numbers from attribute text: both scanners turn it into bytes and let the C
 * library skip white space and find where each number ends, which is where the next one starts.
 */
#include "framework/graphics/AttributeNumbers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace
{
// The C conversions read bytes; a character outside ASCII can never be part of
// a number, so it becomes a byte that stops every conversion.
std::string ToScanText(const WString& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
    return narrow;
}
} // namespace

int ScanInts(const WString& text, int32_t* out, int maxCount)
{
    const std::string narrow = ToScanText(text);
    const char* p = narrow.c_str();
    int count = 0;
    while (count < maxCount)
    {
        char* end = nullptr;
        errno = 0;
        // Base 0 takes the prefix into account: "0x10" reads as 16 and "010" as 8. Input beyond
        // long long is saturated by strtoll, so the clamp below still gives INT_MAX or INT_MIN.
        const long long value = std::strtoll(p, &end, 0);
        if (end == p)
            break;
        out[count++] = static_cast<int32_t>(value < INT_MIN   ? INT_MIN
                                            : value > INT_MAX ? INT_MAX
                                                              : value);
        p = end;
    }
    return count;
}

int ScanFloats(const WString& text, float* out, int maxCount)
{
    const std::string narrow = ToScanText(text);
    const char* p = narrow.c_str();
    int count = 0;
    while (count < maxCount)
    {
        char* end = nullptr;
        // Accepts "inf", "nan" and hexadecimal floats too.
        const float value = std::strtof(p, &end);
        if (end == p)
            break;
        out[count++] = value;
        p = end;
    }
    return count;
}
