/*
 * Runs the image decoders on small files built in memory and checks the format number, size and
 * exact bytes that come out. A typical test fills a description or header through the fixtures,
 * passes the bytes to a decode wrapper and compares PixelsOf with values worked out by hand. The
 * failure tests also pin how each decoder reports trouble: PNG stays silent, JPEG throws, and TGA
 * and DDS log a line. A LogCapture has to exist before the decode whose messages it is meant to
 * collect.
 */
#include "ImageFixtures.h"

#include "framework/core/Exception.h"
#include "framework/graphics/ImageDecoder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>

using fixtures::Bytes;
using fixtures::PngSpec;

namespace
{
// Copies the pixels into a plain vector so that whole images can be compared, and printed on a
// mismatch, in one expectation.
Bytes PixelsOf(const ImageData& image)
{
    return Bytes(image.pixels.begin(), image.pixels.end());
}

bool DecodePng(const Bytes& file, ImageData& out)
{
    return DecodePngImage(file.data(), file.size(), out);
}

// The name "t.tga" comes back at the start of the log messages that the tests compare in full, so
// changing it breaks them.
bool DecodeTga(const Bytes& file, ImageData& out)
{
    return DecodeTgaImage(file.data(), file.size(), "t.tga", out);
}

// As with TGA, the name "d.dds" is part of the expected log messages.
bool DecodeDds(const Bytes& file, ImageData& out)
{
    return DecodeDdsImage(file.data(), file.size(), "d.dds", out);
}
} // namespace

TEST(PixelFormatTest, BytesPerPixelAndRowPitchFollowTheFormatTable)
{
    struct Case
    {
        int format, bytesPerPixel, pitchOf12;
    };
    // Formats 9 to 13 have 0 bytes per pixel but a real pitch, so a pitch can't be derived from
    // the pixel size. For width 12, format 9 gives 12 * 8 / 4 = 24 and formats 10 to 13 give 12 *
    // 16 / 4 = 48. Numbers outside the table (0, 15, -1) must give 0 for both.
    const Case cases[] = {{1, 4, 48},  {2, 4, 48},  {3, 3, 36},  {4, 2, 24},  {5, 2, 24},
                          {6, 2, 24},  {7, 2, 24},  {8, 2, 24},  {9, 0, 24},  {10, 0, 48},
                          {11, 0, 48}, {12, 0, 48}, {13, 0, 48}, {14, 1, 12}, {0, 0, 0},
                          {15, 0, 0},  {-1, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetBytesPerPixel(c.format), c.bytesPerPixel) << "format " << c.format;
        EXPECT_EQ(GetRowPitch(c.format, 12), c.pitchOf12) << "format " << c.format;
    }
    // Block row pitches divide after multiplying: (6 * 8) / 4.
    EXPECT_EQ(GetRowPitch(9, 6), 12);
}

// ---------------------------------------------------------------- PNG

TEST(PngDecoderTest, RgbaIsStoredBlueGreenRedAlpha)
{
    PngSpec picture;
    picture.colorType = PNG_COLOR_TYPE_RGBA;
    // One pixel with R 10, G 20, B 30, A 40: red and blue trade places and alpha stays last.
    picture.samples = {10, 20, 30, 40};
    ImageData image;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), image));
    EXPECT_EQ(image.format, 1);
    EXPECT_EQ(PixelsOf(image), (Bytes{30, 20, 10, 40}));
}

TEST(PngDecoderTest, EveryPixelOfAnyWidthIsStoredBlueFirst)
{
    struct Case
    {
        int colorType;
        int channels;
        int width;
    };
    // Widths around the sizes that whole-word and vector loops step by.
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGBA, 4, 1},  {PNG_COLOR_TYPE_RGBA, 4, 7},  {PNG_COLOR_TYPE_RGBA, 4, 8},
        {PNG_COLOR_TYPE_RGBA, 4, 37}, {PNG_COLOR_TYPE_RGB, 3, 5},   {PNG_COLOR_TYPE_RGB, 3, 37},
        {PNG_COLOR_TYPE_RGB, 3, 64},  {PNG_COLOR_TYPE_RGBA, 4, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, width " << c.width);
        PngSpec picture;
        picture.width = c.width;
        picture.height = 3;
        picture.colorType = c.colorType;
        // 37 is odd, so the byte values run through all 256 before repeating. A pixel that is
        // skipped, shifted or left unswapped therefore shows up in the comparison.
        for (int i = 0; i < c.width * 3 * c.channels; ++i)
            picture.samples.push_back(uint8_t(i * 37 + 11));
        ImageData image;
        ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), image));
        // Equal counts mean that rows are stored without padding: width 5 with 3 channels is 15
        // bytes a row and 45 for the three rows. The assertion also guards the byte comparison
        // below.
        ASSERT_EQ(image.pixels.GetCount(), int(picture.samples.size()));
        Bytes expected = picture.samples;
        // Only the first and third byte of each pixel trade places, so the fourth byte of an RGBA
        // pixel is expected unchanged.
        for (size_t i = 0; i < expected.size(); i += size_t(c.channels))
            std::swap(expected[i], expected[i + 2]);
        EXPECT_EQ(PixelsOf(image), expected);
    }
}

TEST(PngDecoderTest, GreyBecomesThreeEqualBytes)
{
    PngSpec picture;
    picture.width = 3;
    picture.height = 2;
    picture.colorType = PNG_COLOR_TYPE_GRAY;
    // Two rows of three grey values, 6 samples that become 18 bytes.
    picture.samples = {0, 100, 200, 7, 8, 255};
    ImageData image;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), image));
    EXPECT_EQ(image.format, 3);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.pixels.GetCount(), 18);
    for (int i = 0; i < 6; ++i)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(image.pixels[3 * i + c], picture.samples[i]) << "pixel " << i;
    }
}

TEST(PngDecoderTest, SixteenBitSamplesKeepTheirHighByte)
{
    PngSpec picture;
    picture.colorType = PNG_COLOR_TYPE_RGB;
    picture.bitDepth = 16;
    picture.samples = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}; // R 0x1234, G 0x5678, B 0x9abc
    ImageData image;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), image));
    EXPECT_EQ(image.format, 3);
    // PNG stores 16-bit samples high byte first, so 0x1234 leaves 0x12, 0x5678 leaves 0x56 and
    // 0x9abc leaves 0x9a, then red and blue are swapped.
    EXPECT_EQ(PixelsOf(image), (Bytes{0x9a, 0x56, 0x12}));
}

TEST(PngDecoderTest, LowBitGreyIsExpandedToFullBytes)
{
    struct Case
    {
        int depth;
        Bytes packed;   // one row of 5 pixels
        Bytes expected; // the 5 grey values
    };
    // Samples are scaled to the full byte range: 1-bit values by 255, 2-bit by 85, 4-bit by 17.
    // For depth 2, 0b00011011 holds 0, 1, 2, 3 and the next byte starts with 1, giving 0, 85, 170,
    // 255, 85. Five pixels never fill their last byte, so each row ends in padding bits.
    const Case cases[] = {
        {1, {0b10110000}, {255, 0, 255, 255, 0}},
        {2, {0b00011011, 0b01000000}, {0, 85, 170, 255, 85}},
        {4, {0x0f, 0x58, 0x30}, {0, 255, 85, 136, 51}},
    };
    for (const Case& c : cases)
    {
        PngSpec picture;
        picture.width = 5;
        picture.height = 2;
        picture.colorType = PNG_COLOR_TYPE_GRAY;
        picture.bitDepth = c.depth;
        picture.samples = c.packed;
        // The packed row is stored twice. The second row starts on a fresh byte, so a decoder that
        // read on through the padding bits would get row 1 wrong. The resize comes first because
        // std::copy doesn't grow its target.
        picture.samples.resize(c.packed.size() * 2);
        std::copy(c.packed.begin(), c.packed.end(), picture.samples.begin() + c.packed.size());
        ImageData image;
        ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), image)) << "depth " << c.depth;
        ASSERT_EQ(image.format, 3);
        ASSERT_EQ(image.pixels.GetCount(), 5 * 2 * 3);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 5; ++x)
            {
                for (int b = 0; b < 3; ++b)
                    EXPECT_EQ(image.pixels[(y * 5 + x) * 3 + b], c.expected[x])
                        << "depth " << c.depth << " x " << x;
            }
        }
    }
}

TEST(PngDecoderTest, PaletteImagesExpandAndKeepTheirTransparency)
{
    PngSpec picture;
    picture.width = 3;
    picture.colorType = PNG_COLOR_TYPE_PALETTE;
    // Entry 0 is red, 1 green and 2 blue, and the three samples use them in that order.
    picture.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    picture.samples = {0, 1, 2};

    ImageData opaque;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), opaque));
    EXPECT_EQ(opaque.format, 3);
    EXPECT_EQ(PixelsOf(opaque), (Bytes{0, 0, 255, 0, 255, 0, 255, 0, 0}));

    // A transparency chunk makes the expansion four bytes a pixel: the image
    // becomes 32-bit instead of overrunning a 24-bit buffer.
    picture.transparency = {0, 128};
    ImageData translucent;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), translucent));
    EXPECT_EQ(translucent.format, 1);
    // Only two alphas are given for three palette entries; PNG treats the missing ones as 255,
    // hence the opaque last pixel. The first pixel keeps its red although its alpha is 0.
    EXPECT_EQ(PixelsOf(translucent), (Bytes{0, 0, 255, 0, 0, 255, 0, 128, 255, 0, 0, 255}));
}

TEST(PngDecoderTest, GreyWithAlphaBecomesFourBytes)
{
    PngSpec picture;
    picture.width = 2;
    picture.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Grey and alpha pairs: grey 50 is repeated for the three colours and 60 follows as alpha.
    picture.samples = {50, 60, 70, 80};
    ImageData image;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), image));
    EXPECT_EQ(image.format, 1);
    EXPECT_EQ(PixelsOf(image), (Bytes{50, 50, 50, 60, 70, 70, 70, 80}));
}

// Adam7 interlacing spreads the pixels over seven passes that the decoder has to merge into the
// same rows. At 13 x 11 neither side is a multiple of the 8 x 8 pattern, so the passes also end in
// incomplete groups.
TEST(PngDecoderTest, InterlacedImagesDecodeLikeProgressiveOnes)
{
    PngSpec picture;
    picture.width = 13;
    picture.height = 11;
    picture.colorType = PNG_COLOR_TYPE_RGBA;
    for (int i = 0; i < picture.width * picture.height * 4; ++i)
        picture.samples.push_back(uint8_t(i * 7 + 3));
    ImageData plain;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), plain));
    picture.interlaced = true;
    ImageData interlaced;
    ASSERT_TRUE(DecodePng(fixtures::WritePng(picture), interlaced));
    EXPECT_EQ(interlaced.format, 1);
    // The plain decode serves as the reference, since both files come from the same samples.
    EXPECT_EQ(PixelsOf(interlaced), PixelsOf(plain));
}

namespace
{

// A 40 x 40 RGB picture of noise, which compresses to several chunks.
Bytes NoisyRgbPng()
{
    PngSpec picture;
    picture.width = 40;
    picture.height = 40;
    picture.colorType = PNG_COLOR_TYPE_RGB;
    // No seed is set here, so the bytes depend on earlier std::rand calls. Tests that use this
    // picture must not rely on particular pixel values.
    for (int i = 0; i < 40 * 40 * 3; ++i)
        picture.samples.push_back(uint8_t(std::rand()));
    return fixtures::WritePng(picture);
}

} // namespace

TEST(PngDecoderTest, DamagedFilesFailWithoutMessage)
{
    const Bytes good = NoisyRgbPng();
    LogCapture log;
    ImageData image;
    // The cuts fall at different stages: an empty file, inside the 8-byte signature, inside the
    // header chunk (bytes 8 to 32), in the middle of the image data, and 13 bytes from the end.
    // The last one drops the 12-byte end chunk and one byte of the CRC before it.
    for (size_t cut : {size_t(0), size_t(7), size_t(30), good.size() / 2, good.size() - 13})
    {
        Bytes shortFile(good.begin(), good.begin() + cut);
        EXPECT_FALSE(DecodePng(shortFile, image)) << "cut at " << cut;
        // A failed decode must not leave a partly filled image behind.
        EXPECT_EQ(image.pixels.GetCount(), 0);
    }
    Bytes flipped = good;
    // Noise hardly compresses, so the middle of the file lies in the image data. Inverting one
    // byte there no longer agrees with the chunk's CRC.
    flipped[good.size() / 2] ^= 0xff;
    EXPECT_FALSE(DecodePng(flipped, image));
    // One capture covers the cuts and the flipped byte, so a single line from any of them fails
    // the test.
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

// Pins a tolerance: a wrong checksum inside the compressed stream is accepted as long as the
// chunk's CRC matches, while a wrong CRC is refused.
TEST(PngDecoderTest, OnlyTheChunkCrcGuardsTheCompressedData)
{
    const Bytes good = NoisyRgbPng();
    ImageData expected;
    ASSERT_TRUE(DecodePng(good, expected));

    // The last four bytes of the last data chunk are the compressed stream's
    // own checksum; it is changed and the chunk's CRC written to match.
    size_t lastData = 0;
    size_t lastLength = 0;
    // Chunks follow the 8-byte signature, each with a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, so the step is 12 plus the length. The bound keeps the length and type reads
    // inside the file.
    for (size_t at = 8; at + 12 <= good.size();)
    {
        // PNG numbers are stored most significant byte first.
        const size_t length = size_t(good[at]) << 24 | size_t(good[at + 1]) << 16 |
                              size_t(good[at + 2]) << 8 | size_t(good[at + 3]);
        // The compressed stream may span several data chunks and its checksum ends the last one,
        // so each match overwrites the one before.
        if (std::memcmp(good.data() + at + 4, "IDAT", 4) == 0)
        {
            lastData = at;
            lastLength = length;
        }
        at += 12 + length;
    }
    // With four bytes or fewer the checksum might not be preceded by data in this chunk, or might
    // be split between two chunks.
    ASSERT_GT(lastLength, 4u);
    Bytes wrongSum = good;
    // The chunk's data starts 8 bytes after its beginning, so this is the last byte of the
    // stream's checksum.
    wrongSum[lastData + 8 + lastLength - 1] ^= 0x5a;
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // size of 4 + length.
    const uint32_t crc = uint32_t(crc32(0, wrongSum.data() + lastData + 4, uInt(4 + lastLength)));
    for (int i = 0; i < 4; ++i)
        wrongSum[lastData + 8 + lastLength + i] = uint8_t(crc >> (24 - 8 * i));
    ImageData image;
    ASSERT_TRUE(DecodePng(wrongSum, image));
    // The changed checksum must not affect the pixels, only be ignored.
    EXPECT_EQ(PixelsOf(image), PixelsOf(expected));

    // The same change without the CRC written to match is refused.
    Bytes badCrc = good;
    badCrc[lastData + 8 + lastLength - 1] ^= 0x5a;
    EXPECT_FALSE(DecodePng(badCrc, image));
}

TEST(PngDecoderTest, HugeDimensionsAreRefused)
{
    PngSpec picture;
    picture.width = 1;
    picture.colorType = PNG_COLOR_TYPE_GRAY;
    Bytes file = fixtures::WritePng(picture);
    // Patch the header's width to 20000 and fix the chunk's CRC.
    file[16] = 0;
    file[17] = 0;
    file[18] = 0x4e;
    file[19] = 0x20;
    // The CRC covers the 4 type bytes and 13 header bytes, from offset 12 to 28, and is stored at
    // 29. The width at offsets 16 to 19 is now 0x4e20, which is 20000. Without a matching CRC the
    // file would be refused for its checksum instead.
    uint32_t crc = uint32_t(crc32(0, file.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        file[29 + i] = uint8_t(crc >> (24 - 8 * i));
    ImageData image;
    EXPECT_FALSE(DecodePng(file, image));
}

TEST(PngDecoderTest, ChunkLengthsBeyondTheFileAreRefused)
{
    PngSpec picture;
    picture.width = 1;
    picture.colorType = PNG_COLOR_TYPE_GRAY;
    const Bytes good = fixtures::WritePng(picture);
    // After the header (8 + 25 bytes) comes a palette-suggestion chunk that
    // claims nearly 2 GB and holds four bytes; the library would allocate
    // what it claims.
    Bytes file(good.begin(), good.begin() + 33);
    // The length 0x73737373 is 1,936,946,035, still below the 2^31 - 1 that PNG allows. Only a
    // comparison with the bytes left in the file can tell that it is wrong.
    const Bytes claim = {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 1, 2, 3, 4};
    file.insert(file.end(), claim.begin(), claim.end());
    ImageData image;
    EXPECT_FALSE(DecodePng(file, image));
    EXPECT_EQ(image.pixels.GetCount(), 0);
}

TEST(PngDecoderTest, FileFormChecksThePath)
{
    ImageData image;
    // A null path, an empty path and a missing file must each return false; an exception would
    // fail the test too.
    EXPECT_FALSE(LoadPngImage(nullptr, image));
    EXPECT_FALSE(LoadPngImage("", image));
    EXPECT_FALSE(LoadPngImage("/nonexistent/none.png", image));
}

// ---------------------------------------------------------------- JPEG

TEST(JpegDecoderTest, ColourIsStoredBlueGreenRed)
{
    // A picture of one flat colour keeps the loss from JPEG compression small, so a narrow
    // tolerance is enough.
    Bytes samples;
    for (int i = 0; i < 16 * 8; ++i)
        samples.insert(samples.end(), {200, 60, 20});
    ImageData image;
    const Bytes file = fixtures::WriteJpeg(16, 8, 3, samples);
    ASSERT_TRUE(DecodeJpegImage(file.data(), file.size(), "c.jpg", image));
    EXPECT_EQ(image.format, 3);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    ASSERT_EQ(image.pixels.GetCount(), 16 * 8 * 3);
    // Blue comes first: the 20 written as the third sample is now byte 0, and the red 200 is byte
    // 2.
    EXPECT_NEAR(image.pixels[0], 20, 4);
    EXPECT_NEAR(image.pixels[1], 60, 4);
    EXPECT_NEAR(image.pixels[2], 200, 4);
}

TEST(JpegDecoderTest, GreyIsTripled)
{
    Bytes samples;
    // The values reach 44 * 5 = 220, so none wraps. The 9 x 5 size fills no whole number of 8 x 8
    // blocks.
    for (int i = 0; i < 9 * 5; ++i)
        samples.push_back(uint8_t(i * 5));
    ImageData image;
    const Bytes file = fixtures::WriteJpeg(9, 5, 1, samples);
    ASSERT_TRUE(DecodeJpegImage(file.data(), file.size(), "g.jpg", image));
    EXPECT_EQ(image.format, 3);
    ASSERT_EQ(image.pixels.GetCount(), 9 * 5 * 3);
    for (int i = 0; i < 9 * 5; ++i)
    {
        // The three copies must be identical, while the value itself may differ from the sample by
        // the compression loss.
        EXPECT_EQ(image.pixels[3 * i], image.pixels[3 * i + 1]);
        EXPECT_EQ(image.pixels[3 * i], image.pixels[3 * i + 2]);
        EXPECT_NEAR(image.pixels[3 * i], samples[i], 6);
    }
}

// A four-component file takes two routes at once: the reason goes to the log and an exception
// carries libjpeg's own text. libjpeg raises that text when a decompression is finished before all
// rows were read.
TEST(JpegDecoderTest, CmykLogsAndThrowsTheLibraryError)
{
    TempFolder folder;
    const std::string path = folder.Root() + "cmyk.jpg";
    // LoadJpegImage takes a path, so this test needs a real file; the path reappears in quotes in
    // the log line.
    ASSERT_TRUE(fixtures::WriteFile(path, fixtures::WriteJpeg(8, 8, 4, Bytes(8 * 8 * 4, 90))));
    LogCapture log;
    ImageData image;
    try
    {
        LoadJpegImage(path.c_str(), image);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(),
                     "JPEG Library Error: Application transferred too few scanlines");
    }
    EXPECT_TRUE(log.HasLine("error: '" + path + "': Unsupported image format.")) << log.All();
    EXPECT_EQ(image.pixels.GetCount(), 0);
}

// After an error the decoder must be usable again, so a good file is decoded into the same image
// right after the exception.
TEST(JpegDecoderTest, CorruptDataThrowsAndTheNextDecodeWorks)
{
    Bytes samples;
    for (int i = 0; i < 64 * 64 * 3; ++i)
        samples.push_back(uint8_t(i * 13 + (i >> 7)));
    const Bytes good = fixtures::WriteJpeg(64, 64, 3, samples);
    Bytes corrupt(good.begin(), good.begin() + 2); // SOI, then garbage
    // i * 37 first gives 0xff at i = 83, so these 64 bytes hold no marker prefix and nothing valid
    // can follow the start of the image.
    for (int i = 0; i < 64; ++i)
        corrupt.push_back(uint8_t(i * 37));
    ImageData image;
    try
    {
        DecodeJpegImage(corrupt.data(), corrupt.size(), "bad.jpg", image);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        // rfind with position 0 tests for a prefix. The rest of the text is the library's and
        // isn't pinned.
        EXPECT_EQ(std::string(e.GetMessage().c_str()).rfind("JPEG Library Error: ", 0), 0u)
            << e.GetMessage().c_str();
    }
    EXPECT_TRUE(DecodeJpegImage(good.data(), good.size(), "good.jpg", image));
    EXPECT_EQ(image.width, 64);

    // A file cut short is decoded as far as it goes (the library pads it).
    Bytes cut(good.begin(), good.begin() + good.size() * 2 / 3);
    ImageData partial;
    // Success and a full-size buffer of 64 * 64 * 3 bytes are required; the contents of the
    // missing part are left open.
    EXPECT_TRUE(DecodeJpegImage(cut.data(), cut.size(), "cut.jpg", partial));
    EXPECT_EQ(partial.pixels.GetCount(), 64 * 64 * 3);
}

// ---------------------------------------------------------------- TGA

TEST(TgaDecoderTest, RowsAreStoredBottomUp)
{
    // The file already stores blue first, so 0, 0, 255 is a red pixel.
    Bytes file = fixtures::TgaHeader(2, 2, 2, 24);
    fixtures::Append(file, {0, 0, 255, 0, 0, 255}); // first file row: red
    fixtures::Append(file, {255, 0, 0, 255, 0, 0}); // last file row: blue
    ImageData image;
    ASSERT_TRUE(DecodeTga(file, image));
    EXPECT_EQ(image.format, 3);
    // The last file row comes out first. The bytes of a pixel are not swapped, unlike in the PNG
    // and JPEG tests.
    EXPECT_EQ(PixelsOf(image), (Bytes{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));
}

TEST(TgaDecoderTest, TrueColourDepthsChooseTheFormat)
{
    struct Case
    {
        int depth, descriptor, format;
    };
    // 16-bit files hold 1-5-5-5 words; the top bit is alpha when the
    // descriptor announces an alpha bit.
    const Case cases[] = {{16, 0, 5}, {16, 1, 6}, {24, 0, 3}, {32, 8, 1}};
    for (const Case& c : cases)
    {
        Bytes file = fixtures::TgaHeader(2, 1, 1, c.depth, 0, 0, 0, 0, 0, c.descriptor);
        Bytes pixel;
        // The bytes are 0x11, 0x22 and so on, so a swap inside the pixel would be noticed. A
        // 16-bit pixel must also stay a 16-bit word, not be widened.
        for (int i = 0; i < c.depth / 8; ++i)
            pixel.push_back(uint8_t(0x11 * (i + 1)));
        fixtures::Append(file, pixel);
        ImageData image;
        ASSERT_TRUE(DecodeTga(file, image)) << "depth " << c.depth;
        EXPECT_EQ(image.format, c.format) << "depth " << c.depth;
        EXPECT_EQ(PixelsOf(image), pixel);
    }
}

TEST(TgaDecoderTest, IdFieldAndColourMapOfTrueColourFilesAreSkipped)
{
    // The pixel starts after 18 header bytes, 3 identification bytes and a map of 2 entries of 3
    // bytes, at offset 27. Missing either skip would read one of the filler values.
    Bytes file = fixtures::TgaHeader(2, 1, 1, 24, 1, 0, 2, 24, 3);
    fixtures::Append(file, {'a', 'b', 'c'});    // identification
    fixtures::Append(file, {9, 9, 9, 9, 9, 9}); // unused colour map
    fixtures::Append(file, {1, 2, 3});          // the pixel
    ImageData image;
    ASSERT_TRUE(DecodeTga(file, image));
    EXPECT_EQ(PixelsOf(image), (Bytes{1, 2, 3}));
}

TEST(TgaDecoderTest, PaletteIndexesOutsideTheMapGiveBlack)
{
    // Map of two 24-bit entries starting at index 4: indexes 4 and 5 are
    // defined, 0 and 200 are not.
    Bytes file = fixtures::TgaHeader(1, 4, 1, 8, 1, 4, 2, 24);
    fixtures::Append(file, {10, 20, 30, 40, 50, 60});
    // An index is looked up relative to the map's first entry: 4 gives 10, 20, 30 and 5 gives 40,
    // 50, 60.
    fixtures::Append(file, {4, 5, 0, 200});
    ImageData image;
    ASSERT_TRUE(DecodeTga(file, image));
    EXPECT_EQ(image.format, 3);
    EXPECT_EQ(PixelsOf(image), (Bytes{10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0}));

    // A map that runs past the last index a byte can name: its entries for
    // 256 and 257 are skipped, not stored after the palette.
    file = fixtures::TgaHeader(1, 2, 1, 8, 1, 254, 4, 24);
    // The entries stand for 254 to 257, so index 255 is 4, 5, 6 and 254 is 1, 2, 3. The bytes of
    // the two skipped entries still have to be read past, or the pixel indexes would be taken from
    // the map.
    fixtures::Append(file, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    fixtures::Append(file, {255, 254});
    ASSERT_TRUE(DecodeTga(file, image));
    EXPECT_EQ(PixelsOf(image), (Bytes{4, 5, 6, 1, 2, 3}));
}

TEST(TgaDecoderTest, SixteenBitColourMapsAreConverted)
{
    Bytes file = fixtures::TgaHeader(1, 2, 1, 8, 1, 0, 2, 16);
    // The words are little-endian: 0x001f has the five blue bits set and 0x7c00 the five red bits.
    // A full 31 has to become 255 in the 24-bit result.
    fixtures::Append(file, {0x1f, 0x00, 0x00, 0x7c}); // pure blue, pure red
    fixtures::Append(file, {0, 1});
    ImageData image;
    ASSERT_TRUE(DecodeTga(file, image));
    EXPECT_EQ(PixelsOf(image), (Bytes{255, 0, 0, 0, 0, 255}));
}

TEST(TgaDecoderTest, BadFilesLogTheirMessage)
{
    struct Case
    {
        const char* what;
        Bytes file;
        const char* message;
    };
    // Appends zero bytes as a body, so a case can have enough data to get past the end-of-file
    // checks, or be a known number of bytes short.
    auto withPixels = [](Bytes header, size_t count)
    {
        header.resize(header.size() + count, 0);
        return header;
    };
    // The body sizes matter. "short pixels" has 63 of the 4 * 4 * 4 = 64 bytes it needs, and
    // "short map" has 20 of 768. "too wide" also lacks data, yet must report the size, so the size
    // check has to come before the pixel read.
    const Case cases[] = {
        {"run-length", withPixels(fixtures::TgaHeader(10, 1, 1, 24), 3),
         "error: t.tga: Unknown TGA image image format.\n"},
        {"grey", withPixels(fixtures::TgaHeader(3, 1, 1, 8), 1),
         "error: t.tga: Unknown TGA image image format.\n"},
        {"depth 8", withPixels(fixtures::TgaHeader(2, 1, 1, 8), 1),
         "error: t.tga: Invalid pixel depth.\n"},
        {"no map", withPixels(fixtures::TgaHeader(1, 1, 1, 8), 1),
         "error: t.tga: Paletted image without color map.\n"},
        {"width 0", withPixels(fixtures::TgaHeader(2, 0, 5, 24), 30),
         "error: t.tga: Invalid image size.\n"},
        {"height 0", withPixels(fixtures::TgaHeader(2, 5, 0, 24), 30),
         "error: t.tga: Invalid image size.\n"},
        {"too wide", withPixels(fixtures::TgaHeader(2, 65535, 1, 32), 64),
         "error: t.tga: Invalid image size.\n"},
        {"short header", Bytes(10, 0), "error: t.tga: Unexpected end of file.\n"},
        {"short id", fixtures::TgaHeader(2, 1, 1, 24, 0, 0, 0, 0, 5),
         "error: t.tga: Unexpected end of file.\n"},
        {"short map", withPixels(fixtures::TgaHeader(1, 1, 1, 8, 1, 0, 256, 24), 20),
         "error: t.tga: Unexpected end of file.\n"},
        {"short pixels", withPixels(fixtures::TgaHeader(2, 4, 4, 32), 63),
         "error: t.tga: Unexpected end of file.\n"},
        {"odd map entries", withPixels(fixtures::TgaHeader(1, 1, 1, 8, 1, 0, 1, 12), 3),
         "error: t.tga: Unsupported color map.\n"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ImageData image;
        EXPECT_FALSE(DecodeTga(c.file, image)) << c.what;
        // Comparing the whole list demands exactly one message, so a second line for the same
        // failure is an error as well.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(image.pixels.GetCount(), 0) << c.what;
    }
}

// ---------------------------------------------------------------- DDS

TEST(DdsDecoderTest, BlockImagesKeepTheirBlocks)
{
    struct Case
    {
        const char* code;
        int width, height, format, bytes;
    };
    // The last number is the data size: 8 bytes per 4 x 4 block for DXT1 and 16 for the others.
    // DXT5 at 8 x 8 has 4 blocks, 64 bytes; DXT3 at 12 x 4 has 3 blocks, 48 bytes.
    const Case cases[] = {{"DXT5", 8, 8, 13, 64},
                          {"DXT1", 8, 4, 9, 16},
                          {"DXT2", 4, 4, 10, 16},
                          {"DXT3", 12, 4, 11, 48},
                          {"DXT4", 4, 8, 12, 32}};
    for (const Case& c : cases)
    {
        Bytes file = fixtures::DdsHeader(c.width, c.height, 0x4, c.code);
        Bytes blocks;
        for (int i = 0; i < c.bytes; ++i)
            blocks.push_back(uint8_t(i + 1));
        fixtures::Append(file, blocks);
        fixtures::Append(file, Bytes(40, 0xee)); // a mip level, ignored
        ImageData image;
        ASSERT_TRUE(DecodeDds(file, image)) << c.code;
        EXPECT_EQ(image.format, c.format) << c.code;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // The blocks are kept in file order and not unpacked. The 40 extra bytes must not appear
        // in the image.
        EXPECT_EQ(PixelsOf(image), blocks) << c.code;
    }
}

TEST(DdsDecoderTest, RgbLayoutsChooseTheFormat)
{
    struct Case
    {
        uint32_t flags, bits;
        int format;
    };
    // Among 32-bit files with the same masks the lowest flag bit decides: 0x41 gives format 1 and
    // 0x40 gives format 2.
    const Case cases[] = {{0x40, 24, 3}, {0x41, 32, 1}, {0x40, 32, 2}};
    for (const Case& c : cases)
    {
        Bytes file = fixtures::DdsHeader(3, 2, c.flags, nullptr, c.bits, 0xff0000, 0xff00, 0xff);
        Bytes pixels;
        // Multiplying before dividing gives 18 bytes for 24 bits and 24 bytes for 32 bits. A
        // 24-bit row is 9 bytes here, with no padding to a multiple of 4.
        for (uint32_t i = 0; i < 3 * 2 * c.bits / 8; ++i)
            pixels.push_back(uint8_t(i));
        fixtures::Append(file, pixels);
        ImageData image;
        ASSERT_TRUE(DecodeDds(file, image)) << c.bits;
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(PixelsOf(image), pixels);
    }
}

TEST(DdsDecoderTest, BadFilesLogTheirMessage)
{
    struct Case
    {
        const char* what;
        Bytes file;
        const char* message;
    };
    auto withData = [](Bytes header, size_t count)
    {
        header.resize(header.size() + count, 0);
        return header;
    };
    // Most cases carry enough data that only the named property can fail. "short data" is one byte
    // below the 64 that four DXT5 blocks need. "width 0" is a multiple of 4, so the size message
    // has to catch it. In "huge" the product is 2^60, which wraps to 0 in 32 bits, so a size
    // computed that way would look harmless.
    const Case cases[] = {
        {"cube", withData(fixtures::DdsHeader(4, 4, 0x4, "DXT1", 0, 0, 0, 0, 0x1000, 0xfe00), 48),
         "error: 'd.dds': DDS file is not a simple 2D texture.\n"},
        {"volume",
         withData(fixtures::DdsHeader(4, 4, 0x4, "DXT1", 0, 0, 0, 0, 0x1000, 0x200000), 48),
         "error: 'd.dds': DDS file is not a simple 2D texture.\n"},
        {"other code", withData(fixtures::DdsHeader(4, 4, 0x4, "ATI2"), 16),
         "error: 'd.dds': Unsupported pixel format.\n"},
        {"other masks",
         withData(fixtures::DdsHeader(4, 4, 0x40, nullptr, 32, 0xff, 0xff00, 0xff0000), 64),
         "error: 'd.dds': Unsupported pixel format.\n"},
        {"24 bits with alpha",
         withData(fixtures::DdsHeader(4, 4, 0x41, nullptr, 24, 0xff0000, 0xff00, 0xff), 48),
         "error: 'd.dds': Unsupported pixel format.\n"},
        {"width 6", withData(fixtures::DdsHeader(6, 4, 0x4, "DXT1"), 24),
         "error: 'd.dds': DXT image size is not a multiple of 4.\n"},
        {"height 2", withData(fixtures::DdsHeader(4, 2, 0x4, "DXT5"), 16),
         "error: 'd.dds': DXT image size is not a multiple of 4.\n"},
        {"width 0", withData(fixtures::DdsHeader(0, 4, 0x4, "DXT1"), 16),
         "error: 'd.dds': Invalid image size.\n"},
        {"huge", withData(fixtures::DdsHeader(0x40000000, 0x40000000, 0x4, "DXT1"), 16),
         "error: 'd.dds': Invalid image size.\n"},
        {"short data", withData(fixtures::DdsHeader(8, 8, 0x4, "DXT5"), 63),
         "error: 'd.dds': Unexpected end of file.\n"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the messages of earlier cases out of the comparison.
        LogCapture log;
        ImageData image;
        EXPECT_FALSE(DecodeDds(c.file, image)) << c.what;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.message}) << c.what;
    }
}

TEST(DdsDecoderTest, ShortHeaderOrWrongMagicFailSilently)
{
    LogCapture log;
    ImageData image;
    Bytes file = fixtures::DdsHeader(4, 4, 0x4, "DXT1");
    fixtures::Append(file, Bytes(8, 0));
    // One byte less than the 128-byte header.
    Bytes shortHeader(file.begin(), file.begin() + 127);
    EXPECT_FALSE(DecodeDds(shortHeader, image));
    // The magic becomes "DDSX" while the rest stays a complete 4 x 4 DXT1 file with its 8 data
    // bytes, so nothing else can cause the refusal.
    file[3] = 'X';
    EXPECT_FALSE(DecodeDds(file, image));
    // Unlike the other DDS failures, these two return false without a log line.
    EXPECT_TRUE(log.lines.empty()) << log.All();
}
