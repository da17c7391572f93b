/*
 * Converts text between bytes and 16-bit units for UTF-8, both byte orders of UTF-16 and
 * windows-1251. Input is classified by its first byte or unit, and where a character spans
 * several, the payload bits are gathered and cut to one unit. The stream functions advance the
 * open file, while the buffer decoders report their progress through consumed; nothing else is
 * kept between calls. The two kinds of input treat malformed text differently: a stream reader has
 * already moved past the bytes it examined, but a decoder reports zero, so a caller looping over a
 * buffer must handle that case or it makes no progress.
 */
#include "framework/text/TextEncoding.h"

#include <string>

const char16_t Windows1251Table[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

namespace
{

// Accepts 0x80..0xBF. The parameter is an int so that EOF, which is negative, counts as a broken
// sequence when a file ends inside a character.
bool IsContinuation(int byte)
{
    return byte >= 0 && (byte & 0xC0) == 0x80;
}

// Characters beyond the 16-bit range arrive whole but are held in one unit;
// the program keeps the low 16 bits of the code point.
char16_t LowUnit(std::uint32_t codePoint)
{
    return static_cast<char16_t>(codePoint & 0xFFFF);
}

// Adding 0x40 before the shift adds the 0x10000 offset of surrogate pairs. For D83D DE00: 0x3D +
// 0x40 = 0x7D, shifted to 0x1F400, joined with 0x200 to 0x1F600, of which LowUnit keeps 0xF600.
char16_t JoinSurrogates(unsigned high, unsigned low)
{
    return LowUnit((((high & 0x3FF) + 0x40) << 10) | (low & 0x3FF));
}

bool IsHighSurrogate(unsigned unit)
{
    return (unit & 0xFC00) == 0xD800;
}

// Matches 0xDC00..0xDFFF. InvalidTextUnit fails this test, so a pair cut off by the end of the
// file is rejected without a check of its own.
bool IsLowSurrogate(unsigned unit)
{
    return (unit & 0xFC00) == 0xDC00;
}

} // namespace

char16_t ReadUtf8Char(std::FILE* file)
{
    const int b0 = std::fgetc(file);
    if (b0 == EOF)
        return InvalidTextUnit;
    if (b0 < 0x80)
        return static_cast<char16_t>(b0);

    int extra;
    std::uint32_t code;
    // The lead byte gives the number of bytes to follow and the top bits of the code. E2 82 AC
    // starts with 2, then becomes 0x82 and finally 0x20AC. A stray continuation byte or one from
    // 0xF8 up matches no branch and is consumed alone.
    if ((b0 & 0xE0) == 0xC0)
    {
        extra = 1;
        code = b0 & 0x1F;
    }
    else if ((b0 & 0xF0) == 0xE0)
    {
        extra = 2;
        code = b0 & 0x0F;
    }
    else if ((b0 & 0xF8) == 0xF0)
    {
        extra = 3;
        code = b0 & 0x07;
    }
    else
    {
        return InvalidTextUnit;
    }
    // A byte that fails the continuation test is consumed with the sequence.
    for (int i = 0; i < extra; ++i)
    {
        const int b = std::fgetc(file);
        if (!IsContinuation(b))
            return InvalidTextUnit;
        code = (code << 6) | (b & 0x3F);
    }
    return LowUnit(code);
}

char16_t ReadUtf16LeUnit(std::FILE* file)
{
    // Two separate statements fix the order of the reads; inside one expression it would be
    // unspecified. A single byte left at the end of the file gives InvalidTextUnit.
    const int lo = std::fgetc(file);
    const int hi = std::fgetc(file);
    if (lo == EOF || hi == EOF)
        return InvalidTextUnit;
    return static_cast<char16_t>(lo | (hi << 8));
}

char16_t ReadUtf16LeChar(std::FILE* file)
{
    const char16_t u = ReadUtf16LeUnit(file);
    if (u < 0xD800 || u > 0xDFFF)
        return u;
    if (IsLowSurrogate(u))
        return InvalidTextUnit;
    // Only a high surrogate gets here. The unit after it is consumed even when it is no low
    // surrogate, so that unit is not seen again as a character.
    const char16_t v = ReadUtf16LeUnit(file);
    if (!IsLowSurrogate(v))
        return InvalidTextUnit;
    return JoinSurrogates(u, v);
}

char16_t ReadUtf16BeChar(std::FILE* file)
{
    const int hi = std::fgetc(file);
    const int lo = std::fgetc(file);
    if (hi == EOF || lo == EOF)
        return InvalidTextUnit;
    const unsigned u = (hi << 8) | lo;
    // Pairs are consumed but not joined in big-endian text.
    if (IsHighSurrogate(u))
    {
        // Skipping the second half keeps it from being returned as the next character.
        std::fgetc(file);
        std::fgetc(file);
        return InvalidTextUnit;
    }
    return static_cast<char16_t>(u);
}

char16_t ReadWindows1251Char(std::FILE* file)
{
    const int b = std::fgetc(file);
    if (b < 0x80)
        return static_cast<char16_t>(b); // the end-of-file value becomes 0xFFFF
    // EOF is negative and has left through the branch above, so the index stays within 0..127.
    return Windows1251Table[b - 0x80];
}

void WriteUtf8Char(char16_t unit, std::FILE* file)
{
    // Each unit is written by itself: a surrogate becomes a three-byte sequence of its own.
    if (unit < 0x80)
    {
        std::fputc(unit, file);
    }
    else if (unit < 0x800)
    {
        std::fputc(0xC0 | (unit >> 6), file);
        std::fputc(0x80 | (unit & 0x3F), file);
    }
    else
    {
        // Three bytes are enough for any 16-bit unit: 0x20AC is written as E2 82 AC.
        std::fputc(0xE0 | (unit >> 12), file);
        std::fputc(0x80 | ((unit >> 6) & 0x3F), file);
        std::fputc(0x80 | (unit & 0x3F), file);
    }
}

void WriteUtf16LeChar(char16_t unit, std::FILE* file)
{
    std::fputc(unit & 0xFF, file);
    std::fputc(unit >> 8, file);
}

void WriteUtf16BeChar(char16_t unit, std::FILE* file)
{
    std::fputc(unit >> 8, file);
    std::fputc(unit & 0xFF, file);
}

std::uint8_t EncodeWindows1251(char16_t unit)
{
    if (unit < 0x80)
        return static_cast<std::uint8_t>(unit);
    // The table holds only the upper half, so the position found is offset by 0x80: 0x0410 is at
    // index 64 and gives 0xC0. Unit 0 has returned earlier and cannot match the table's zero
    // entry.
    for (int i = 0; i < 128; ++i)
    {
        if (Windows1251Table[i] == unit)
            return static_cast<std::uint8_t>(0x80 + i);
    }
    return 0;
}

void WriteWindows1251Char(char16_t unit, std::FILE* file)
{
    std::fputc(EncodeWindows1251(unit), file);
}

// The buffer counterpart of ReadUtf8Char. Callers should test consumed rather than the result,
// since the well-formed bytes EF BF BF also give 0xFFFF, but with consumed at 3.
char16_t DecodeUtf8(const std::uint8_t* bytes, int count, int& consumed)
{
    consumed = 0;
    if (count < 1)
        return InvalidTextUnit;
    const unsigned b0 = bytes[0];
    if (b0 < 0x80)
    {
        consumed = 1;
        return static_cast<char16_t>(b0);
    }
    int length;
    std::uint32_t code;
    if ((b0 & 0xE0) == 0xC0)
    {
        length = 2;
        code = b0 & 0x1F;
    }
    else if ((b0 & 0xF0) == 0xE0)
    {
        length = 3;
        code = b0 & 0x0F;
    }
    else if ((b0 & 0xF8) == 0xF0)
    {
        length = 4;
        code = b0 & 0x07;
    }
    else
    {
        return InvalidTextUnit;
    }
    // Here length includes the lead byte. Checking it first keeps the loop from reading beyond
    // count.
    if (count < length)
        return InvalidTextUnit;
    for (int i = 1; i < length; ++i)
    {
        if (!IsContinuation(bytes[i]))
            return InvalidTextUnit;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    consumed = length;
    return LowUnit(code);
}

char16_t DecodeUtf16Le(const std::uint8_t* bytes, int count, int& consumed)
{
    consumed = 0;
    if (count < 2)
        return InvalidTextUnit;
    const unsigned u = bytes[0] | (bytes[1] << 8);
    if (u < 0xD800 || u > 0xDFFF)
    {
        consumed = 2;
        return static_cast<char16_t>(u);
    }
    // Past the low-surrogate test the unit must be a high one, which needs four bytes in all. A
    // pair split by the end of the buffer leaves consumed at 0.
    if (IsLowSurrogate(u) || count < 4)
        return InvalidTextUnit;
    const unsigned v = bytes[2] | (bytes[3] << 8);
    if (!IsLowSurrogate(v))
        return InvalidTextUnit;
    consumed = 4;
    return JoinSurrogates(u, v);
}

char16_t DecodeUtf16Be(const std::uint8_t* bytes, int count, int& consumed)
{
    consumed = 0;
    if (count < 2)
        return InvalidTextUnit;
    const unsigned u = (bytes[0] << 8) | bytes[1];
    // As in ReadUtf16BeChar, pairs are not joined, but here none of their bytes are reported as
    // consumed.
    if (IsHighSurrogate(u))
        return InvalidTextUnit;
    consumed = 2;
    return static_cast<char16_t>(u);
}

char16_t DecodeWindows1251(const std::uint8_t* bytes, int count, int& consumed)
{
    consumed = 0;
    if (count < 1)
        return InvalidTextUnit;
    consumed = 1;
    const unsigned b = bytes[0];
    return b < 0x80 ? static_cast<char16_t>(b) : Windows1251Table[b - 0x80];
}

String WideToOem(const WString& text)
{
    // Prefilling with '?' leaves only the ASCII units to copy. The result has one byte per unit,
    // so a surrogate pair shows as two question marks.
    std::string bytes(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] < 0x80)
            bytes[i] = static_cast<char>(text[i]);
    }
    return String(bytes.data(), static_cast<int>(bytes.size()));
}
