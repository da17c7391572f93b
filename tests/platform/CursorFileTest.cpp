/*
 * Builds small cursor files in memory and checks what ParseCursorFile and Cursor::LoadFile make of
 * them. A Picture holds raw rows bottom first, MakeCursorFile wraps one or more of them in a
 * directory and headers, and the tests compare the decoded RGBA, which runs top row first. The
 * refusal cases start from one good file and damage it at fixed byte offsets, so they depend on
 * the exact layout MakeCursorFile writes.
 */
#include "platform/Cursor.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace platform;

namespace
{

// Overwrites two bytes in place, low byte first; the vector must already reach at + 2.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The rows are copied into the file unchecked, so whoever fills them must pad each row to Stride
// bytes and supply height rows of both colour and mask.
struct Picture
{
    int width;
    int height;
    int bitCount;
    int hotspotX;
    int hotspotY;
    std::vector<uint32_t> palette;  // BGRx, for 1..8 bits
    std::vector<uint8_t> colorRows; // bottom row first, padded rows
    std::vector<uint8_t> maskRows;  // bottom row first, padded rows
};

// Bytes in one row, rounded up to a multiple of four: 3 pixels at 1 bit give (3 + 31) / 32 = 1
// word, so 4 bytes.
size_t Stride(int width, int bits)
{
    return ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
}

// A cursor file with the given pictures, laid out as Windows writes them.
std::vector<uint8_t> MakeCursorFile(const std::vector<Picture>& pictures)
{
    // The whole directory is reserved first, so that bytes.size() is already the true file offset
    // of each picture appended later.
    std::vector<uint8_t> bytes(6 + 16 * pictures.size(), 0);
    PutU16(bytes, 2, 2);
    PutU16(bytes, 4, static_cast<uint16_t>(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const Picture& p = pictures[i];
        const size_t offset = bytes.size();
        std::vector<uint8_t> image(40, 0);
        PutU32(image, 0, 40);
        PutU32(image, 4, static_cast<uint32_t>(p.width));
        // The header counts the colour rows and the mask rows together, hence twice the picture's
        // height.
        PutU32(image, 8, static_cast<uint32_t>(p.height * 2));
        PutU16(image, 12, 1);
        PutU16(image, 14, static_cast<uint16_t>(p.bitCount));
        for (uint32_t color : p.palette)
        {
            image.resize(image.size() + 4);
            PutU32(image, image.size() - 4, color);
        }
        image.insert(image.end(), p.colorRows.begin(), p.colorRows.end());
        image.insert(image.end(), p.maskRows.begin(), p.maskRows.end());
        bytes.insert(bytes.end(), image.begin(), image.end());

        const size_t entry = 6 + 16 * i;
        // One byte holds the size, so a picture here must stay below 256 pixels a side to be
        // recorded as it is.
        bytes[entry] = static_cast<uint8_t>(p.width);
        bytes[entry + 1] = static_cast<uint8_t>(p.height);
        PutU16(bytes, entry + 4, static_cast<uint16_t>(p.hotspotX));
        PutU16(bytes, entry + 6, static_cast<uint16_t>(p.hotspotY));
        PutU32(bytes, entry + 8, static_cast<uint32_t>(image.size()));
        PutU32(bytes, entry + 12, static_cast<uint32_t>(offset));
    }
    return bytes;
}

// 2 × 2, 32 bits: top row red (opaque) and half-transparent green, bottom row
// blue and fully transparent.
Picture Rgba2x2()
{
    Picture p{2, 2, 32, 1, 0, {}, {}, {}};
    // Each pixel is stored blue, green, red, alpha.
    p.colorRows = {
        0xFF, 0, 0,    0xFF, 0, 0,    0, 0,   // bottom row: blue, transparent
        0,    0, 0xFF, 0xFF, 0, 0xFF, 0, 0x80 // top row: red, green at half
    };
    // The mask hides nothing, so the transparent pixel can only come from the alpha bytes.
    p.maskRows.assign(Stride(2, 1) * 2, 0);
    return p;
}

// A solid picture of one size with a 1-bit mask, for choosing among sizes.
Picture Solid(int size, uint8_t gray)
{
    Picture p{size, size, 24, 0, 0, {}, {}, {}};
    p.colorRows.assign(Stride(size, 24) * size, gray);
    p.maskRows.assign(Stride(size, 1) * size, 0);
    return p;
}

} // namespace

TEST(CursorFile, ThirtyTwoBitPictureKeepsItsAlphaAndHotspot)
{
    const auto bytes = MakeCursorFile({Rgba2x2()});
    CursorImage image;
    std::string error;
    ASSERT_TRUE(ParseCursorFile(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotspotX, 1);
    EXPECT_EQ(image.hotspotY, 0);
    const std::vector<uint8_t> expected = {
        255, 0, 0,   255, 0, 255, 0, 0x80, // top row first
        0,   0, 255, 255, 0, 0,   0, 0,
    };
    EXPECT_EQ(image.rgba, expected);
}

TEST(CursorFile, MonochromePictureTakesTransparencyFromTheMask)
{
    // 1 bit, palette black and white, 3 × 2: top row white, black, white;
    // bottom row all black; the middle column is masked out.
    Picture p{3, 2, 1, 2, 1, {0x000000, 0xFFFFFF}, {}, {}};
    // The leftmost pixel is the highest bit: 0xA0 is 1010 0000, so the three pixels read 1, 0, 1.
    p.colorRows = {0x00, 0, 0, 0,  // bottom: 000
                   0xA0, 0, 0, 0}; // top: 101
    // 0x40 is 0100 0000, which marks the middle pixel. The bottom row is black throughout, so only
    // the mask can tell its middle pixel from its neighbours.
    p.maskRows = {0x40, 0, 0, 0,   // bottom: middle pixel transparent
                  0x40, 0, 0, 0};  // top: middle black pixel transparent
    const auto bytes = MakeCursorFile({p});
    CursorImage image;
    std::string error;
    ASSERT_TRUE(ParseCursorFile(bytes.data(), bytes.size(), image, error)) << error;
    const std::vector<uint8_t> expected = {
        255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, // top
        0,   0,   0,   255, 0, 0, 0, 0, 0,   0,   0,   255, // bottom
    };
    EXPECT_EQ(image.rgba, expected);
    EXPECT_EQ(image.hotspotX, 2);
    EXPECT_EQ(image.hotspotY, 1);
}

TEST(CursorFile, PrefersThirtyTwoPixelsElseTheLargest)
{
    CursorImage image;
    std::string error;
    auto bytes = MakeCursorFile({Solid(16, 10), Solid(32, 20), Solid(48, 30)});
    ASSERT_TRUE(ParseCursorFile(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, 32);
    // Each size has its own gray, so this shows that the pixels, too, come from the 32-pixel
    // picture.
    EXPECT_EQ(image.rgba[0], 20);

    bytes = MakeCursorFile({Solid(16, 10), Solid(48, 30)});
    ASSERT_TRUE(ParseCursorFile(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, 48);
}

TEST(CursorFile, DamagedFilesAreRefusedWithAReason)
{
    // The good file has 86 bytes: 6 of file header, 16 of directory entry, then at 22 the 40-byte
    // picture header, 16 bytes of colour and 8 of mask.
    const auto good = MakeCursorFile({Rgba2x2()});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", {0, 0, 2, 0}});
    cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    // 22 bytes end just after the directory entry, which then points at a picture that is not
    // there.
    cases.push_back({"directory only", std::vector<uint8_t>(good.begin(), good.begin() + 22)});
    auto wrongType = good;
    wrongType[2] = 7;
    cases.push_back({"wrong type", wrongType});
    auto farOffset = good;
    // The picture takes 64 bytes, and 0xFFFFFFF0 + 64 wraps to 48 in 32 bits, which would look
    // like an end inside the file.
    PutU32(farOffset, 18, 0xFFFFFFF0u);
    cases.push_back({"offset outside", farOffset});
    auto hugeSize = good;
    // Bytes 14 to 17 are the entry's picture size; added to the offset 22 it wraps to 21 in 32
    // bits.
    PutU32(hugeSize, 14, 0xFFFFFFFFu);
    cases.push_back({"size outside", hugeSize});
    auto hugePicture = good;
    PutU32(hugePicture, 22 + 4, 100000);
    cases.push_back({"huge width", hugePicture});
    auto negativeHeight = good;
    // As a signed number this is -4, the stored height of 4 with its sign turned, so only the sign
    // is wrong.
    PutU32(negativeHeight, 22 + 8, 0xFFFFFFFCu);
    cases.push_back({"negative height", negativeHeight});
    auto oddBits = good;
    PutU16(oddBits, 22 + 14, 7);
    cases.push_back({"7 bits", oddBits});
    auto compressed = good;
    PutU32(compressed, 22 + 16, 1);
    cases.push_back({"compressed", compressed});
    auto badHeader = good;
    PutU32(badHeader, 22, 0x7FFFFFFF);
    cases.push_back({"header size", badHeader});
    auto png = good;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature replaces the header's size and width fields, where a PNG picture would begin.
    std::copy(signature, signature + 8, png.begin() + 22);
    cases.push_back({"png inside", png});

    for (const Case& c : cases)
    {
        // Fresh for each case, so a reason left by an earlier case cannot satisfy the check below.
        CursorImage image;
        std::string error;
        EXPECT_FALSE(ParseCursorFile(c.bytes.data(), c.bytes.size(), image, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(CursorFile, LoadsFromDiskAndReportsAMissingFile)
{
    TempFolder folder;
    const std::string path = folder.PathOf("arrow_test.cur");
    const auto bytes = MakeCursorFile({Rgba2x2()});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing flushes the bytes to disk before the loader opens the same path.
    std::fclose(file);

    std::string error;
    auto cursor = Cursor::LoadFile(path, error);
    ASSERT_NE(cursor, nullptr) << error;
    EXPECT_EQ(cursor->GetImage().width, 2);
    // With the file deleted, the path that just loaded becomes the missing one.
    std::remove(path.c_str());

    EXPECT_EQ(Cursor::LoadFile(path, error), nullptr);
    EXPECT_FALSE(error.empty());
}
