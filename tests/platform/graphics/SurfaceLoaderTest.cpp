#include "DeviceFixture.h"

using namespace gfxtest;

namespace
{

std::vector<uint32_t> Load(Format format, const std::vector<uint8_t>& bytes, int w, int h,
                           uint32_t pitch)
{
    DeviceSurface s(w, h, Format::A8R8G8B8, Pool::Managed);
    IntRectLTRB r{0, 0, w, h};
    EXPECT_EQ(
        LoadSurfaceFromMemory(s, nullptr, bytes.data(), format, pitch, r, ImageFilter::None, 0),
        Result::Ok);
    return std::vector<uint32_t>(s.Pixels(), s.Pixels() + w * h);
}

} // namespace

TEST(SurfaceLoader, EveryPixelFormatDecodes)
{
    struct Case
    {
        Format format;
        std::vector<uint8_t> bytes;
        uint32_t expected;
    };
    const Case cases[] = {
        {Format::A8R8G8B8, {30, 20, 10, 40}, Argb(40, 10, 20, 30)},
        {Format::X8R8G8B8, {30, 20, 10, 40}, Argb(255, 10, 20, 30)},
        {Format::R8G8B8, {30, 20, 10}, Argb(255, 10, 20, 30)},
        {Format::R5G6B5, {0x1F, 0xF8}, Argb(255, 255, 0, 255)}, // 11111 000000 11111
        {Format::R5G6B5, {0xE0, 0x07}, Argb(255, 0, 255, 0)},
        {Format::X1R5G5B5, {0x00, 0x7C}, Argb(255, 255, 0, 0)},
        {Format::A1R5G5B5, {0x1F, 0x00}, Argb(0, 0, 0, 255)},
        {Format::A1R5G5B5, {0x1F, 0x80}, Argb(255, 0, 0, 255)},
        {Format::A4R4G4B4, {0x21, 0x43}, Argb(0x44, 0x33, 0x22, 0x11)},
        {Format::X4R4G4B4, {0x21, 0x43}, Argb(255, 0x33, 0x22, 0x11)},
    };
    for (const Case& c : cases)
    {
        auto px = Load(c.format, c.bytes, 1, 1, uint32_t(c.bytes.size()));
        EXPECT_EQ(px[0], c.expected) << FormatName(c.format);
    }
}

TEST(SurfaceLoader, DxtBlocksDecode)
{
    // Colour block: c0 = red (F800), c1 = blue (001F); rows of indices 0, 1, 2, 3.
    const std::vector<uint8_t> color = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    const uint32_t red = Argb(255, 255, 0, 0);
    const uint32_t blue = Argb(255, 0, 0, 255);
    const uint32_t third = Argb(255, 170, 0, 85); // (2 red + blue) / 3
    const uint32_t twoThirds = Argb(255, 85, 0, 170);

    auto dxt1 = Load(Format::Dxt1, color, 4, 4, 8);
    EXPECT_EQ(dxt1[0], red);
    EXPECT_EQ(dxt1[1], blue);
    EXPECT_EQ(dxt1[2], third);
    EXPECT_EQ(dxt1[3], twoThirds);
    EXPECT_EQ(dxt1[15], twoThirds);

    // c0 <= c1: three colours and transparent black (the cut-out of DXT1).
    const std::vector<uint8_t> cut = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
    auto dxt1a = Load(Format::Dxt1, cut, 4, 4, 8);
    EXPECT_EQ(dxt1a[0], blue);
    EXPECT_EQ(dxt1a[2], Argb(255, 127, 0, 127));
    EXPECT_EQ(dxt1a[3], 0u);

    std::vector<uint8_t> dxt3 = {0x10, 0xF0, 0, 0, 0, 0, 0, 0xFF};
    dxt3.insert(dxt3.end(), color.begin(), color.end());
    auto d3 = Load(Format::Dxt3, dxt3, 4, 4, 16);
    EXPECT_EQ(d3[0] >> 24, 0x00u);
    EXPECT_EQ(d3[1] >> 24, 0x11u);
    EXPECT_EQ(d3[3] >> 24, 0xFFu);
    EXPECT_EQ(d3[15] >> 24, 0xFFu);
    EXPECT_EQ(d3[0] & 0xFFFFFF, red & 0xFFFFFF);

    // DXT5 alpha: a0 = 255, a1 = 0, eight-step ramp; indices 0, 1, 2, 7 first.
    std::vector<uint8_t> dxt5 = {255, 0, 0x88, 0x0E, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), color.begin(), color.end());
    auto d5 = Load(Format::Dxt5, dxt5, 4, 4, 16);
    EXPECT_EQ(d5[0] >> 24, 255u);
    EXPECT_EQ(d5[1] >> 24, 0u);
    EXPECT_EQ(d5[2] >> 24, 219u); // (6 * 255 + 0) / 7
    EXPECT_EQ(d5[3] >> 24, 36u);  // (1 * 255) / 7
    // a0 <= a1: six-step ramp with 0 and 255 at indices 6 and 7.
    std::vector<uint8_t> dxt5b = {0, 255, 0xF0, 0x07, 0, 0, 0, 0};
    dxt5b.insert(dxt5b.end(), color.begin(), color.end());
    auto d5b = Load(Format::Dxt5, dxt5b, 4, 4, 16);
    EXPECT_EQ(d5b[0] >> 24, 0u);
    EXPECT_EQ(d5b[1] >> 24, 0u);
    EXPECT_EQ(d5b[2] >> 24, 255u);
    EXPECT_EQ(d5b[3] >> 24, 102u); // (3 * 0 + 2 * 255) / 5
}

TEST(SurfaceLoader, CopiesClipScalesAndBuildsMips)
{
    DeviceSurface dst(4, 4, Format::A8R8G8B8, Pool::Managed);
    std::vector<uint32_t> src(6 * 2, 0xFF00FF00u);
    IntRectLTRB r{0, 0, 6, 2};
    // Without a filter the pixels land at the top-left, clipped.
    ASSERT_EQ(LoadSurfaceFromMemory(dst, nullptr, src.data(), Format::A8R8G8B8, 24, r,
                                    ImageFilter::None, 0),
              Result::Ok);
    EXPECT_EQ(dst.Pixels()[3], 0xFF00FF00u);
    EXPECT_EQ(dst.Pixels()[8], 0u);
    // One pixel stretched over the whole surface clears it.
    uint32_t clear = 0;
    IntRectLTRB one{0, 0, 1, 1};
    ASSERT_EQ(LoadSurfaceFromMemory(dst, nullptr, &clear, Format::A8R8G8B8, 4, one,
                                    ImageFilter::Point, 0),
              Result::Ok);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dst.Pixels()[i], 0u);
    // An X8 source reads opaque; a 16-bit destination keeps its precision only.
    DeviceSurface small(2, 1, Format::R5G6B5, Pool::Managed);
    uint32_t two[2] = {0x00123456u, 0x00FFFFFFu};
    IntRectLTRB tr{0, 0, 2, 1};
    LoadSurfaceFromMemory(small, nullptr, two, Format::X8R8G8B8, 8, tr, ImageFilter::None, 0);
    EXPECT_EQ(small.Pixels()[0], Argb(255, 0x10, 0x34, 0x52));
    EXPECT_EQ(small.Pixels()[1], 0xFFFFFFFFu);

    // Area-averaged copy: a 4 x 2 black/white checker halves to grey.
    DeviceSurface from(4, 2, Format::X8R8G8B8, Pool::Default);
    for (int i = 0; i < 8; ++i)
        from.Pixels()[i] = ((i + i / 4) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    DeviceSurface to(2, 1, Format::A8R8G8B8, Pool::SystemMem);
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, ImageFilter::Triangle, 0),
              Result::Ok);
    EXPECT_EQ(to.Pixels()[0], Argb(255, 128, 128, 128));

    DeviceTexture tex(4, 4, 3, Format::A8R8G8B8, Pool::Managed, 1);
    for (int i = 0; i < 16; ++i)
        tex.Level(0).Pixels()[i] = (i % 2) ? 0xFFFFFFFFu : 0x00000000u;
    ASSERT_EQ(FilterTexture(tex, 0, ImageFilter::Box), Result::Ok);
    EXPECT_EQ(tex.Level(1).Pixels()[0], Argb(128, 128, 128, 128));
    EXPECT_EQ(tex.Level(2).Pixels()[0], Argb(128, 128, 128, 128));
}

TEST(SurfaceLoader, BadSourcesAreRefused)
{
    DeviceSurface dst(4, 4, Format::A8R8G8B8, Pool::Managed);
    uint32_t px = 0;
    IntRectLTRB empty{0, 0, 0, 0};
    EXPECT_NE(
        LoadSurfaceFromMemory(dst, nullptr, &px, Format::A8R8G8B8, 4, empty, ImageFilter::None, 0),
        Result::Ok);
    IntRectLTRB one{0, 0, 1, 1};
    EXPECT_NE(LoadSurfaceFromMemory(dst, nullptr, nullptr, Format::A8R8G8B8, 4, one,
                                    ImageFilter::None, 0),
              Result::Ok);
    IntRectLTRB outside{0, 0, 5, 5};
    EXPECT_NE(
        LoadSurfaceFromMemory(dst, &outside, &px, Format::A8R8G8B8, 4, one, ImageFilter::None, 0),
        Result::Ok);
    EXPECT_NE(
        LoadSurfaceFromMemory(dst, nullptr, &px, Format::Unknown, 4, one, ImageFilter::None, 0),
        Result::Ok);
}
