#pragma once

// Helpers of the text tests: texts as UTF-8, as bytes and as UTF-16 bytes.

#include "framework/core/Array.h"
#include "framework/core/TextConversion.h"

#include <cstring>
#include <string>

inline std::string Utf8(const std::u16string& text)
{
    return WideToUtf8(WString(text)).c_str();
}

inline Array<std::uint8_t> Bytes(const std::string& text)
{
    Array<std::uint8_t> bytes;
    bytes.SetSize(static_cast<int>(text.size()));
    if (!text.empty())
        std::memcpy(bytes.GetData(), text.data(), text.size());
    return bytes;
}

// The bytes of a text in UTF-16, either byte order.
inline std::string Utf16Bytes(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (char16_t u : text)
    {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}
