/*
 * Checks the conversions between UTF-16 units and the bytes of UTF-8, UTF-16 and windows-1251,
 * first on buffers, then on C streams in both directions. Each table pairs a function pointer with
 * its input and expected output, so one loop serves all the encodings. Malformed input is the main
 * concern: the buffer decoders report it as FFFF with no bytes used, while the stream readers
 * consume the bad bytes and go on. The last tests run the 256 byte values of windows-1251 there
 * and back and check the narrowing to OEM text.
 */
#include "framework/text/TextEncoding.h"
#include "tests/support/TempFolder.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using Decoder = char16_t (*)(const std::uint8_t*, int, int&);
using Reader = char16_t (*)(std::FILE*);

struct DecodeCase
{
    const char* what;
    Decoder decode;
    std::vector<std::uint8_t> bytes;
    char16_t unit;
    int consumed;
};

TEST(TextEncoding, BufferDecodersGiveOneUnitAndTheBytesUsed)
{
    // On failure the unit is FFFF and consumed is 0, so a caller that only adds consumed to its
    // position would stand still. The undefined byte 98 is no failure: it gives unit 0 and uses
    // one byte. F0 9F 98 80 is U+1F600, and one 16-bit unit keeps F600 of it; the surrogate pair
    // D83D DE00 is joined to the same value and cut the same way.
    const DecodeCase cases[] = {
        {"utf8 ascii", DecodeUtf8, {0x41, 0x42}, u'A', 1},
        {"utf8 two bytes", DecodeUtf8, {0xC3, 0xA9}, 0x00E9, 2},
        {"utf8 three bytes", DecodeUtf8, {0xE2, 0x82, 0xAC}, 0x20AC, 3},
        {"utf8 four bytes keep the low 16 bits", DecodeUtf8, {0xF0, 0x9F, 0x98, 0x80}, 0xF600, 4},
        {"utf8 empty", DecodeUtf8, {}, 0xFFFF, 0},
        {"utf8 lone continuation", DecodeUtf8, {0x80}, 0xFFFF, 0},
        {"utf8 bad continuation", DecodeUtf8, {0xC3, 0x41}, 0xFFFF, 0},
        {"utf8 truncated three", DecodeUtf8, {0xE2, 0x82}, 0xFFFF, 0},
        {"utf8 truncated four", DecodeUtf8, {0xF0, 0x9F, 0x98}, 0xFFFF, 0},
        {"utf8 byte FF", DecodeUtf8, {0xFF, 0x41}, 0xFFFF, 0},
        {"utf16le unit", DecodeUtf16Le, {0x41, 0x04}, 0x0441, 2},
        {"utf16le pair", DecodeUtf16Le, {0x3D, 0xD8, 0x00, 0xDE}, 0xF600, 4},
        {"utf16le pair cut short", DecodeUtf16Le, {0x3D, 0xD8, 0x00}, 0xFFFF, 0},
        {"utf16le high without low", DecodeUtf16Le, {0x3D, 0xD8, 0x41, 0x00}, 0xFFFF, 0},
        {"utf16le low first", DecodeUtf16Le, {0x00, 0xDE, 0x41, 0x00}, 0xFFFF, 0},
        {"utf16le one byte", DecodeUtf16Le, {0x41}, 0xFFFF, 0},
        {"utf16be unit", DecodeUtf16Be, {0x04, 0x41}, 0x0441, 2},
        {"utf16be low surrogate passes", DecodeUtf16Be, {0xDE, 0x00}, 0xDE00, 2},
        {"utf16be high surrogate fails", DecodeUtf16Be, {0xD8, 0x3D, 0xDE, 0x00}, 0xFFFF, 0},
        {"utf16be one byte", DecodeUtf16Be, {0x41}, 0xFFFF, 0},
        {"1251 ascii", DecodeWindows1251, {0x7A}, u'z', 1},
        {"1251 cyrillic", DecodeWindows1251, {0xC0}, 0x0410, 1},
        {"1251 euro", DecodeWindows1251, {0x88}, 0x20AC, 1},
        {"1251 numero", DecodeWindows1251, {0xB9}, 0x2116, 1},
        {"1251 undefined 0x98", DecodeWindows1251, {0x98}, 0x0000, 1},
        {"1251 empty", DecodeWindows1251, {}, 0xFFFF, 0},
    };
    for (const DecodeCase& c : cases)
    {
        // Starting at -1 catches a decoder that leaves the count unset, also in the cases that
        // expect 0. For the empty cases data() may be null, so a decoder has to look at the size
        // before the first byte.
        int consumed = -1;
        const char16_t unit = c.decode(c.bytes.data(), static_cast<int>(c.bytes.size()), consumed);
        EXPECT_EQ(unit, c.unit) << c.what;
        EXPECT_EQ(consumed, c.consumed) << c.what;
    }
}

struct StreamCase
{
    const char* what;
    Reader read;
    std::string bytes;
    std::u16string units; // every unit read until the end-of-file indicator is set
};

TEST(TextEncoding, StreamReadersGoOnAfterMalformedBytes)
{
    // Texts with zero bytes are built with an explicit length, since a plain literal would end at
    // the first zero. In E2 41 82 z the 41 is lost with the E2, then 82 fails as a stray byte,
    // which makes two FFFF before the z. The literals "\xD83D" and "A" stand apart because A is a
    // hex digit and would be taken into the escape.
    const StreamCase cases[] = {
        {"utf8", ReadUtf8Char, "a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
        // The byte that fails the continuation test is consumed with the sequence.
        {"utf8 bad continuation", ReadUtf8Char, "\xC3\x41z", u"\uFFFFz"},
        {"utf8 bad second of three", ReadUtf8Char, "\xE2\x41\x82z", u"\uFFFF\uFFFFz"},
        {"utf8 stray byte", ReadUtf8Char, "\xFFz", u"\uFFFFz"},
        {"utf16le pair joined", ReadUtf16LeChar, std::string("\x3D\xD8\x00\xDE\x41\x00", 6),
         u"\uF600A"},
        {"utf16le low first", ReadUtf16LeChar, std::string("\x00\xDE\x41\x00", 4), u"\uFFFFA"},
        {"utf16le high then plain", ReadUtf16LeChar, std::string("\x3D\xD8\x41\x00\x42\x00", 6),
         u"\uFFFFB"},
        {"utf16le unit", ReadUtf16LeUnit, std::string("\x3D\xD8\x41\x00", 4),
         u"\xD83D"
         u"A"},
        // Big-endian pairs are consumed whole and never joined.
        {"utf16be pair", ReadUtf16BeChar, std::string("\xD8\x3D\xDE\x00\x00\x41", 6), u"\uFFFFA"},
        {"utf16be low surrogate", ReadUtf16BeChar, std::string("\xDE\x00\x00\x41", 4),
         u"\xDE00"
         u"A"},
        {"1251", ReadWindows1251Char, "A\xC0\x98\xFF",
         std::u16string(u"A\u0410") + u'\0' + u"\u044F"},
    };
    TempFolder folder;
    for (const StreamCase& c : cases)
    {
        const std::string path = folder.Write("stream.bin", c.bytes).c_str();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::u16string units;
        for (int guard = 0; guard < 100; ++guard)
        {
            const char16_t unit = c.read(file);
            // The end-of-file indicator is set only once a read has run past the last byte, so the
            // test comes after the read, and the unit that read returned is dropped.
            if (std::feof(file))
                break;
            units += unit;
        }
        std::fclose(file);
        EXPECT_EQ(units, c.units) << c.what;
    }
}

struct WriteCase
{
    const char* what;
    WriteCharFunction write;
    char16_t unit;
    std::string bytes;
};

TEST(TextEncoding, StreamWritersWriteEachUnitByItself)
{
    // A writer sees one unit at a time, so the high surrogate D83D is encoded as it is, in three
    // bytes ED A0 BD. A character that windows-1251 lacks, such as 4E00, still writes one byte, a
    // zero.
    const WriteCase cases[] = {
        {"utf8 one", WriteUtf8Char, u'A', "A"},
        {"utf8 two", WriteUtf8Char, 0x00E9, "\xC3\xA9"},
        {"utf8 three", WriteUtf8Char, 0x20AC, "\xE2\x82\xAC"},
        {"utf8 surrogate alone", WriteUtf8Char, 0xD83D, "\xED\xA0\xBD"},
        {"utf16le", WriteUtf16LeChar, 0x0441, std::string("\x41\x04", 2)},
        {"utf16be", WriteUtf16BeChar, 0x0441, std::string("\x04\x41", 2)},
        {"1251 ascii", WriteWindows1251Char, u'q', "q"},
        {"1251 cyrillic", WriteWindows1251Char, 0x044F, "\xFF"},
        {"1251 euro", WriteWindows1251Char, 0x20AC, "\x88"},
        {"1251 unmappable", WriteWindows1251Char, 0x4E00, std::string(1, '\0')},
    };
    TempFolder folder;
    for (const WriteCase& c : cases)
    {
        const std::string path = folder.PathOf("out.bin");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        c.write(c.unit, file);
        // Closing flushes the stream's buffer; before that the file on disk may still lack the
        // byte.
        std::fclose(file);
        EXPECT_EQ(folder.Read(path), c.bytes) << c.what;
    }
}

TEST(TextEncoding, Windows1251RoundTripsEveryDefinedByte)
{
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
    {
        const std::uint8_t byte = static_cast<std::uint8_t>(b);
        int consumed = 0;
        const char16_t unit = DecodeWindows1251(&byte, 1, consumed);
        // Byte 98 decodes to unit 0, which does not lead back to 98, so only the decoded value is
        // checked.
        if (b == 0x98)
        {
            EXPECT_EQ(unit, 0);
            continue;
        }
        EXPECT_EQ(EncodeWindows1251(unit), byte) << b;
    }
}

TEST(TextEncoding, OemConversionKeepsAsciiAndMarksTheRest)
{
    // Each unit outside ASCII becomes one question mark, so the text keeps its length of seven.
    EXPECT_STREQ(WideToOem(u"Hud.\u0410x\u00E9").c_str(), "Hud.?x?");
}

} // namespace
