#pragma once

// Conversions between the 16-bit units every text is held in and the four
// encodings the data files come in. Three families share one set of codes:
// stream readers (next character from an open file, for the CSV reader),
// stream writers (one unit into an open file, for XmlWriter) and buffer
// decoders (next character from bytes in memory, for XmlReader).

#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <cstdint>
#include <cstdio>

enum TextEncoding : int
{
    TextEncodingNone = 0, // only XmlReader uses it: nothing chosen yet
    TextEncodingUtf8 = 1,
    TextEncodingUtf16Le = 2,
    TextEncodingUtf16Be = 3,
    TextEncodingWindows1251 = 4,
};

// Unit returned for a malformed sequence (and by a stream reader at the end of the file).
constexpr char16_t InvalidTextUnit = 0xFFFF;

// The characters of the bytes 0x80..0xFF; entry i stands for byte 0x80 + i.
// 0x98 is undefined in the code page and reads as 0.
extern const char16_t Windows1251Table[128];

using ReadCharFunction = char16_t (*)(std::FILE* file);
using WriteCharFunction = void (*)(char16_t unit, std::FILE* file);

char16_t ReadUtf8Char(std::FILE* file);
char16_t ReadUtf16LeUnit(std::FILE* file);
char16_t ReadUtf16LeChar(std::FILE* file);
char16_t ReadUtf16BeChar(std::FILE* file);
char16_t ReadWindows1251Char(std::FILE* file);

void WriteUtf8Char(char16_t unit, std::FILE* file);
void WriteUtf16LeChar(char16_t unit, std::FILE* file);
void WriteUtf16BeChar(char16_t unit, std::FILE* file);
void WriteWindows1251Char(char16_t unit, std::FILE* file);

// Each decoder sets consumed to the number of bytes the character used; it
// stays 0, and the result is 0xFFFF, when the bytes run out or are malformed.
char16_t DecodeUtf8(const std::uint8_t* bytes, int count, int& consumed);
char16_t DecodeUtf16Le(const std::uint8_t* bytes, int count, int& consumed);
char16_t DecodeUtf16Be(const std::uint8_t* bytes, int count, int& consumed);
char16_t DecodeWindows1251(const std::uint8_t* bytes, int count, int& consumed);

// The byte windows-1251 has for a unit, 0 when it has none.
std::uint8_t EncodeWindows1251(char16_t unit);

// Wide text in the OEM code page, as the log shows wide identifiers. Ours is
// plain ASCII; any other unit becomes '?', as an unconvertible character does.
String WideToOem(const WString& text);
