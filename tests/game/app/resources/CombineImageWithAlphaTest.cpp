/*
 * CombineImageWithAlpha is checked on tiny bitmaps whose bytes are a running count, so an output
 * byte tells which source byte it came from. MakeBitmap builds the picture and the mask, the
 * function under test makes a third bitmap from them, and PixelsOf copies the bytes out for
 * comparison. One test runs a table of format pairs through it, the other covers refused inputs
 * and images of several rows. The result is a new object that the caller owns, hence the
 * unique_ptr around it.
 */
#include "game/app/resources/CombineImageWithAlpha.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// A 2 x 1 bitmap of the given format whose bytes count up from `first`.
std::unique_ptr<Bitmap> MakeBitmap(int format, uint8_t first, int width = 2, int height = 1)
{
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.pixels.SetSize(GetRowPitch(format, width) * height);
    // The count runs over the whole pixel array and wraps at 256 through the uint8_t cast. With
    // first = 10 the second pixel of a 24-bit picture starts at 13.
    for (int i = 0; i < image.pixels.GetCount(); ++i)
        image.pixels[i] = uint8_t(first + i);
    auto bitmap = std::make_unique<Bitmap>(image, false);
    bitmap->name = "Images/Picture";
    return bitmap;
}

std::vector<uint8_t> PixelsOf(const Bitmap& bitmap)
{
    return std::vector<uint8_t>(bitmap.GetPixels().begin(), bitmap.GetPixels().end());
}
} // namespace

TEST(CombineImageWithAlphaTest, ColoursOfThePictureAndTheFirstMaskBytePerPixel)
{
    // Alpha is the first byte of the mask's pixel, so the second pixel gets 103 from a 24-bit
    // mask, 104 from a 32-bit one and 101 from a grey one.
    struct Case
    {
        const char* what;
        int pictureFormat;
        int maskFormat;
        std::vector<uint8_t> expected; // two pixels B, G, R, A
    };
    // Picture bytes count from 10, mask bytes from 100.
    const Case cases[] = {
        {"24-bit picture, 24-bit mask",
         PixelFormatR8G8B8,
         PixelFormatR8G8B8,
         {10, 11, 12, 100, 13, 14, 15, 103}},
        {"24-bit picture, 32-bit mask",
         PixelFormatR8G8B8,
         PixelFormatA8R8G8B8,
         {10, 11, 12, 100, 13, 14, 15, 104}},
        {"24-bit picture, grey mask",
         PixelFormatR8G8B8,
         PixelFormatL8,
         {10, 11, 12, 100, 13, 14, 15, 101}},
        {"32-bit picture keeps its colours, not its alpha",
         PixelFormatA8R8G8B8,
         PixelFormatX8R8G8B8,
         {10, 11, 12, 100, 14, 15, 16, 104}},
        {"16-bit picture has no colour bytes",
         PixelFormatR5G6B5,
         PixelFormatR8G8B8,
         {0, 0, 0, 100, 0, 0, 0, 103}},
        {"16-bit mask has no alpha byte",
         PixelFormatR8G8B8,
         PixelFormatA4R4G4B4,
         {10, 11, 12, 0, 13, 14, 15, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto picture = MakeBitmap(c.pictureFormat, 10);
        auto mask = MakeBitmap(c.maskFormat, 100);
        const std::vector<uint8_t> pictureBefore = PixelsOf(*picture);

        std::unique_ptr<Bitmap> combined(CombineImageWithAlpha(picture.get(), mask.get()));
        ASSERT_NE(combined, nullptr);
        EXPECT_EQ(combined->GetFormat(), PixelFormatA8R8G8B8);
        EXPECT_EQ(combined->GetWidth(), 2);
        EXPECT_EQ(combined->GetHeight(), 1);
        EXPECT_EQ(PixelsOf(*combined), c.expected);
        EXPECT_EQ(combined->GetName(), String("Images/Picture"));
        EXPECT_FALSE(combined->reloadable);
        EXPECT_FALSE(combined->deviceHeld);
        EXPECT_EQ(combined->GetManager(), nullptr) << "the caller adds it to a group";
        EXPECT_EQ(PixelsOf(*picture), pictureBefore) << "the sources are only read";
    }
}

TEST(CombineImageWithAlphaTest, NothingForDifferentSizesOrAMissingImage)
{
    // Width and height are varied one at a time against 4 x 3, so a check of only one of them
    // would fail here.
    auto picture = MakeBitmap(PixelFormatR8G8B8, 0, 4, 3);
    EXPECT_EQ(CombineImageWithAlpha(picture.get(), MakeBitmap(PixelFormatR8G8B8, 0, 3, 3).get()),
              nullptr);
    EXPECT_EQ(CombineImageWithAlpha(picture.get(), MakeBitmap(PixelFormatR8G8B8, 0, 4, 2).get()),
              nullptr);
    EXPECT_EQ(CombineImageWithAlpha(picture.get(), nullptr), nullptr);
    EXPECT_EQ(CombineImageWithAlpha(nullptr, picture.get()), nullptr);

    // Rows are combined row by row (the 24-bit rows are 12 bytes here).
    std::unique_ptr<Bitmap> combined(
        CombineImageWithAlpha(picture.get(), MakeBitmap(PixelFormatL8, 50, 4, 3).get()));
    ASSERT_NE(combined, nullptr);
    // Pixel (3, 2) is the twelfth of the 4 x 3 result: index 2 * 4 + 3 = 11, byte offset 44 at
    // four bytes each. Its blue is picture byte 2 * 12 + 9 = 33 and its alpha is mask byte 11, so
    // 50 + 11 = 61.
    const uint8_t* lastPixel = combined->GetPixels().At((2 * 4 + 3) * 4);
    EXPECT_EQ(lastPixel[0], 2 * 12 + 9);
    EXPECT_EQ(lastPixel[3], 50 + 2 * 4 + 3);
}
