#pragma once
// Conversions between 8-bit text, wide text and UTF-8, and the number
// readers that stand in for the C scanf conversions "%i", "%u" and "%f".
#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <cstdint>

// One code unit per byte, the byte taken as signed: 0x80-0xFF become
// 0xFF80-0xFFFF. WideToNarrow keeps the low byte, so the round trip restores
// every byte.
WString NarrowToWide(const String& text);
String WideToNarrow(const WString& text);
// Each unit on its own as one to three bytes; surrogates are encoded one by
// one like any other unit.
String WideToUtf8(const WString& text);
// The reverse for well-formed UTF-8 (a four-byte sequence becomes a surrogate
// pair); a malformed byte becomes U+FFFD.
WString Utf8ToWide(const String& text);

// The text for the C number readers: ASCII units as they are, every other
// unit as the byte 0x7F, which no number contains (so it ends the number
// instead of being misread through its low byte). Stops at a 0 unit.
String WideToAscii(const WString& text);

// "%f": leading white space, then a decimal or exponent form; 0 when nothing
// can be read.
float StringToFloat(const String& text);
// "%i": an optional sign, then 0x for hexadecimal or a leading 0 for octal.
int WideToInt(const WString& text);
// "%u": as "%i" but decimal, a leading '-' negating modulo 2^32.
unsigned WideToUnsigned(const WString& text);
float WideToFloat(const WString& text);
// Base 10; 0 for an empty or unreadable text.
uint64_t WideToUInt64(const WString& text);

// The same readers on 8-bit text.
int StringToInt(const String& text);
unsigned StringToUnsigned(const String& text);
