// The presenter stretches a picture over a window of another size itself, and
// after a frame that changed part of the picture stretches only the window
// pixels that read the changed part. What the window then holds must be the
// very pixels a stretch of the whole picture gives.
#include "platform/graphics/Stretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using platform::IntRectLTRB;
using platform::Stretch;

namespace
{

struct Picture
{
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

Picture Noise(int width, int height, uint32_t seed)
{
    Picture p{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
    uint32_t state = seed;
    for (uint32_t& px : p.pixels)
    {
        state = state * 1664525u + 1013904223u;
        px = state;
    }
    return p;
}

Picture Stretched(Stretch& stretch, const Picture& source, int width, int height)
{
    Picture out{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0xDEADBEEFu)};
    stretch.SetSizes(source.width, source.height, width, height);
    stretch.Run(source.pixels.data(), size_t(source.width) * 4,
                reinterpret_cast<uint8_t*>(out.pixels.data()), size_t(width) * 4,
                IntRectLTRB{0, 0, width, height});
    return out;
}

} // namespace

TEST(Stretch, WeighsTheTwoSourcePixelsAboutEachTargetCentre)
{
    // Target centres at -0.25, 0.25, 0.75 and 1.25 source pixels: the edges
    // are clamped, the pixels between weighted 1/4 : 3/4 and 3/4 : 1/4, every
    // byte alike and truncated.
    Stretch stretch;
    const Picture source{2, 1, {0x00000000u, 0xFFFF8040u}};
    const Picture out = Stretched(stretch, source, 4, 1);
    EXPECT_EQ(out.pixels,
              (std::vector<uint32_t>{0x00000000u, 0x3F3F2010u, 0xBFBF6030u, 0xFFFF8040u}));
    // The same sums down a column.
    const Picture column{1, 2, {0x00000000u, 0xFFFF8040u}};
    const Picture tall = Stretched(stretch, column, 1, 4);
    EXPECT_EQ(tall.pixels, out.pixels);
}

TEST(Stretch, ASameSizeStretchCopiesAndAFlatPictureStaysFlat)
{
    struct Case
    {
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
    };
    const Case cases[] = {
        {1024, 768, 1280, 1024}, // a 5 : 4 screen
        {1024, 768, 1920, 1080}, // a wide screen
        {160, 120, 100, 70},     // a smaller window
        {3, 1, 7, 5},
        {1, 1, 9, 4},
    };
    Stretch stretch;
    for (const Case& c : cases)
    {
        const Picture noise = Noise(c.sourceWidth, c.sourceHeight, 7);
        EXPECT_EQ(Stretched(stretch, noise, c.sourceWidth, c.sourceHeight).pixels, noise.pixels)
            << c.sourceWidth << "x" << c.sourceHeight;
        const Picture flat{c.sourceWidth, c.sourceHeight,
                           std::vector<uint32_t>(noise.pixels.size(), 0xFF8033C7u)};
        const Picture out = Stretched(stretch, flat, c.targetWidth, c.targetHeight);
        EXPECT_EQ(out.pixels,
                  std::vector<uint32_t>(size_t(c.targetWidth) * c.targetHeight, 0xFF8033C7u))
            << c.targetWidth << "x" << c.targetHeight;
    }
}

TEST(Stretch, EveryTargetPixelWeighsTheSourcePixelsAboutItsCentre)
{
    // The rule of the first test pixel by pixel over pictures whose rows the
    // vector paths stretch many pixels at a time, with remainders and parts
    // that start and end at odd columns: each target centre falls at
    // ((d + 1/2) * source / target - 1/2) source pixels, rounded to 1/256 and
    // clamped to the edges; the two rows about it are weighed first, then the
    // two columns, each byte truncated.
    struct Tap
    {
        int at;
        uint32_t weight;
    };
    auto centre = [](int d, int source, int target)
    {
        const double p = ((d + 0.5) * source / target - 0.5) * 256.0;
        const int64_t q = int64_t(std::floor(p + 0.5));
        if (q <= 0)
            return Tap{0, 0};
        if ((q >> 8) >= source - 1)
            return Tap{source - 1, 0};
        return Tap{int(q >> 8), uint32_t(q & 255)};
    };
    auto mix = [](uint32_t a, uint32_t b, uint32_t w)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((a >> shift) & 255) * (256 - w) + ((b >> shift) & 255) * w) >> 8) << shift;
        return out;
    };
    struct Case
    {
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
        IntRectLTRB part;
    };
    const Case cases[] = {
        {1024, 768, 1280, 1024, {0, 0, 1280, 1024}},
        {1024, 768, 1280, 1024, {3, 5, 1001, 9}},
        {1024, 768, 1920, 1080, {1901, 1070, 1920, 1080}},
        {160, 120, 100, 70, {0, 0, 100, 70}},
        {37, 29, 83, 61, {0, 0, 83, 61}},
        {37, 29, 83, 61, {9, 2, 74, 60}},
    };
    Stretch stretch;
    for (const Case& c : cases)
    {
        const Picture source = Noise(c.sourceWidth, c.sourceHeight, 11);
        std::vector<uint32_t> window(size_t(c.targetWidth) * c.targetHeight, 0xDEADBEEFu);
        stretch.SetSizes(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
        stretch.Run(source.pixels.data(), size_t(c.sourceWidth) * 4,
                    reinterpret_cast<uint8_t*>(window.data()), size_t(c.targetWidth) * 4, c.part);
        int wrong = 0;
        for (int y = 0; y < c.targetHeight; ++y)
        {
            const Tap ty = centre(y, c.sourceHeight, c.targetHeight);
            const uint32_t* r0 = source.pixels.data() + size_t(ty.at) * c.sourceWidth;
            const uint32_t* r1 = ty.weight != 0 ? r0 + c.sourceWidth : r0;
            for (int x = 0; x < c.targetWidth; ++x)
            {
                const bool inPart =
                    x >= c.part.left && x < c.part.right && y >= c.part.top && y < c.part.bottom;
                uint32_t expected = 0xDEADBEEFu;
                if (inPart)
                {
                    const Tap tx = centre(x, c.sourceWidth, c.targetWidth);
                    const int next = tx.weight != 0 ? tx.at + 1 : tx.at;
                    expected = mix(mix(r0[tx.at], r1[tx.at], ty.weight),
                                   mix(r0[next], r1[next], ty.weight), tx.weight);
                }
                wrong += window[size_t(y) * c.targetWidth + x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.sourceWidth << "x" << c.sourceHeight << " over " << c.targetWidth
                            << "x" << c.targetHeight << ", part from " << c.part.left << ","
                            << c.part.top << " to " << c.part.right << "," << c.part.bottom;
    }
}

TEST(Stretch, StretchingTheChangedPartAloneGivesTheWholeStretch)
{
    struct Case
    {
        const char* name;
        int targetWidth, targetHeight;
        IntRectLTRB changed; // in the 160 x 120 source
    };
    const Case cases[] = {
        {"larger, inside", 200, 160, {40, 30, 64, 48}},
        {"larger, the top left corner", 200, 160, {0, 0, 3, 2}},
        {"larger, the bottom right corner", 200, 160, {157, 118, 160, 120}},
        {"larger, one pixel", 213, 171, {77, 51, 78, 52}},
        {"smaller, inside", 100, 70, {40, 30, 64, 48}},
        {"smaller, one pixel", 100, 70, {77, 51, 78, 52}},
        {"smaller, the right edge", 100, 70, {150, 0, 160, 120}},
    };
    Stretch stretch;
    for (const Case& c : cases)
    {
        Picture source = Noise(160, 120, 3);
        Picture window = Stretched(stretch, source, c.targetWidth, c.targetHeight);
        for (int y = c.changed.top; y < c.changed.bottom; ++y)
            for (int x = c.changed.left; x < c.changed.right; ++x)
                source.pixels[size_t(y) * 160 + size_t(x)] ^= 0x5A5A5A5Au;

        const IntRectLTRB part = stretch.TargetPart(c.changed);
        ASSERT_LT(part.left, part.right) << c.name;
        ASSERT_LT(part.top, part.bottom) << c.name;
        stretch.Run(source.pixels.data(), 160 * 4, reinterpret_cast<uint8_t*>(window.pixels.data()),
                    size_t(c.targetWidth) * 4, part);
        Stretch whole;
        EXPECT_EQ(window.pixels, Stretched(whole, source, c.targetWidth, c.targetHeight).pixels)
            << c.name;
        // The part is no larger than the change scaled, with a pixel of
        // filter reach on each side.
        const double sx = double(c.targetWidth) / 160.0;
        const double sy = double(c.targetHeight) / 120.0;
        EXPECT_LE(part.right - part.left, int((c.changed.right - c.changed.left + 2) * sx) + 2)
            << c.name;
        EXPECT_LE(part.bottom - part.top, int((c.changed.bottom - c.changed.top + 2) * sy) + 2)
            << c.name;
    }
    // A change outside the source reaches no target pixel.
    stretch.SetSizes(160, 120, 200, 160);
    const IntRectLTRB none = stretch.TargetPart({160, 0, 170, 10});
    EXPECT_GE(none.left, none.right);
}
