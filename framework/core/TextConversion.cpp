/*
 * Converts text between 8-bit, wide and UTF-8 forms and reads numbers from it. The converters to
 * 8-bit text collect bytes in a std::string and pass them to String with their length. The wide
 * number readers go through WideToAscii first and then use the same C library readers as the 8-bit
 * ones. A text with no readable number gives 0.
 */
#include "framework/core/TextConversion.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace
{
// Base 0 lets the prefix choose: "0x1F" gives 31 and "017" gives 15, while base 10 reads "017" as
// 17. Reading stops at the first character that does not fit, so "12ab" gives 12.
long long ReadInteger(const char* s, int base)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, base);
    if (end == s)
        return 0;
    return v;
}
} // namespace

String WideToAscii(const WString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t c : text)
    {
        if (c == 0)
            break;
        bytes.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    }
    return String(bytes.data(), static_cast<int>(bytes.size()));
}

WString NarrowToWide(const String& text)
{
    WString wide;
    int n = text.GetLength();
    wide.resize(static_cast<size_t>(n));
    const char* s = text.c_str();
    // The byte 0xE9 is -23 as a signed char and widens to 0xFFE9; without the signed step it would
    // become 0x00E9.
    for (int i = 0; i < n; ++i)
        wide[static_cast<size_t>(i)] =
            static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(s[i])));
    return wide;
}

String WideToNarrow(const WString& text)
{
    if (text.empty())
        return String();
    std::string bytes(text.size(), '\0');
    // Units of value 0 are kept and counted here, whereas WideToAscii stops at them.
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<char>(text[i] & 0xFF);
    return String(bytes.data(), static_cast<int>(bytes.size()));
}

String WideToUtf8(const WString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t u : text)
    {
        if (u < 0x80)
            bytes.push_back(static_cast<char>(u));
        else if (u < 0x800)
        {
            bytes.push_back(static_cast<char>(0xC0 | (u >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
        else
        {
            // U+20AC becomes 0xE2, 0x82, 0xAC: the top 4 bits, the middle 6 and the low 6.
            bytes.push_back(static_cast<char>(0xE0 | (u >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return String(bytes.data(), static_cast<int>(bytes.size()));
}

WString Utf8ToWide(const String& text)
{
    WString wide;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
    size_t n = static_cast<size_t>(text.GetLength());
    size_t i = 0;
    // Tests the bound before reading, so a sequence cut off at the end of the text falls through
    // to the U+FFFD branch.
    auto continuation = [&](size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    while (i < n)
    {
        unsigned char b = s[i];
        if (b < 0x80)
        {
            wide.push_back(b);
            i += 1;
        }
        else if ((b & 0xE0) == 0xC0 && continuation(1))
        {
            wide.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (s[i + 1] & 0x3F)));
            i += 2;
        }
        else if ((b & 0xF0) == 0xE0 && continuation(1) && continuation(2))
        {
            wide.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) |
                                                 (s[i + 2] & 0x3F)));
            i += 3;
        }
        else if ((b & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3))
        {
            uint32_t cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) |
                          ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            if (cp >= 0x10000 && cp <= 0x10FFFF)
            {
                // For U+1F600 the remainder is 0xF600: its upper bits 0x3D give 0xD83D and its low
                // ten bits 0x200 give 0xDE00.
                cp -= 0x10000;
                wide.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
                wide.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
            }
            else
                wide.push_back(u'\xFFFD');
            i += 4;
        }
        else
        {
            // Only one byte is skipped, so a good character after a bad lead byte survives: 0xC3
            // followed by 'A' gives U+FFFD and then 'A'.
            wide.push_back(u'\xFFFD');
            i += 1;
        }
    }
    return wide;
}

float StringToFloat(const String& text)
{
    const char* s = text.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    return end == s ? 0.0f : v;
}

int StringToInt(const String& text)
{
    // The value is read in 64 bits and then cut to 32, so "0xFFFFFFFF" gives -1.
    return static_cast<int>(ReadInteger(text.c_str(), 0));
}

unsigned StringToUnsigned(const String& text)
{
    // The same narrowing turns "-1" into 4294967295.
    return static_cast<unsigned>(ReadInteger(text.c_str(), 10));
}

int WideToInt(const WString& text)
{
    return static_cast<int>(ReadInteger(WideToAscii(text).c_str(), 0));
}

unsigned WideToUnsigned(const WString& text)
{
    return static_cast<unsigned>(ReadInteger(WideToAscii(text).c_str(), 10));
}

float WideToFloat(const WString& text)
{
    return StringToFloat(WideToAscii(text));
}

uint64_t WideToUInt64(const WString& text)
{
    String bytes = WideToAscii(text);
    const char* s = bytes.c_str();
    char* end = nullptr;
    // ReadInteger would cap values above the signed 64-bit maximum, so the unsigned reader is
    // called directly.
    unsigned long long v = std::strtoull(s, &end, 10);
    return end == s ? 0 : v;
}
