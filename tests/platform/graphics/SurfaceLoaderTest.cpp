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

TEST(SurfaceLoader, PixelsLoadedFromTheSurfaceItselfLandAsFromACopy)
{
    // Each row one lower: written in place row after row, the first row
    // would run down the whole surface.
    DeviceSurface s(5, 4, Format::A8R8G8B8, Pool::Managed);
    for (int i = 0; i < 20; ++i)
        s.Pixels()[i] = Argb(255, uint8_t(i), uint8_t(2 * i), uint8_t(3 * i));
    const std::vector<uint32_t> copy(s.Pixels(), s.Pixels() + 20);
    const IntRectLTRB from{0, 0, 5, 3};
    const IntRectLTRB to{0, 1, 5, 4};
    ASSERT_EQ(
        LoadSurfaceFromMemory(s, &to, s.Pixels(), Format::A8R8G8B8, 20, from, ImageFilter::None, 0),
        Result::Ok);
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(s.Pixels()[i], copy[size_t(i - 5)]) << i;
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

namespace
{

// FNV-1a over the pixels of every level, so that one number stands for a
// whole loaded picture.
uint64_t Fingerprint(const DeviceSurface& s, uint64_t h = 1469598103934665603ull)
{
    for (size_t i = 0; i < size_t(s.Width()) * size_t(s.Height()); ++i)
    {
        h ^= s.Pixels()[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Bytes that look like a picture in any format: a gradient with noise, so
// that every channel and every resampling weight matters.
std::vector<uint8_t> PictureBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    uint32_t noise = seed;
    for (size_t i = 0; i < count; ++i)
    {
        noise = noise * 1103515245u + 12345u;
        bytes[i] = uint8_t(i * 7 / 3 + ((noise >> 16) & 31));
    }
    return bytes;
}

} // namespace

// The loads a texture goes through (decode, colour key, resampling, the
// destination's precision, the part of it written, the mip levels made from
// it), each pinned to the exact pixels it gave when written plainly pixel by
// pixel, so that faster code cannot change a single byte of what is loaded.
TEST(SurfaceLoader, LoadsKeepTheirExactPixels)
{
    struct Case
    {
        Format from;
        int sw, sh;
        Format to;
        int dw, dh;
        IntRectLTRB part; // empty: the whole destination
        ImageFilter filter;
        bool keyed; // the colour of the source's first pixel made transparent
        uint64_t expected;
    };
    const IntRectLTRB whole{0, 0, 0, 0};
    const IntRectLTRB padded{0, 0, 13, 7};
    const IntRectLTRB inside{3, 2, 8, 5};
    const IntRectLTRB framed{5, 3, 40, 30};
    const Case cases[] = {
        // Plain copies of every pixel format into the texture formats used.
        {Format::A8R8G8B8, 13, 7, Format::A8R8G8B8, 13, 7, whole, ImageFilter::None, false,
         0x89c6a00c56ef8485ull},
        {Format::X8R8G8B8, 13, 7, Format::A8R8G8B8, 13, 7, whole, ImageFilter::None, false,
         0xd6c82461c4ef8485ull},
        {Format::R8G8B8, 13, 7, Format::X8R8G8B8, 13, 7, whole, ImageFilter::None, false,
         0x49ecc8b2154d7fe9ull},
        {Format::R5G6B5, 13, 7, Format::R5G6B5, 13, 7, whole, ImageFilter::None, false,
         0xb5377ea68013204ull},
        {Format::X1R5G5B5, 13, 7, Format::A8R8G8B8, 13, 7, whole, ImageFilter::None, false,
         0x3c6852064b2c2855ull},
        {Format::A1R5G5B5, 13, 7, Format::A1R5G5B5, 13, 7, whole, ImageFilter::None, false,
         0xdd0a0bc665ba0804ull},
        {Format::A4R4G4B4, 13, 7, Format::A4R4G4B4, 13, 7, whole, ImageFilter::None, false,
         0x1fbf23bc8d57009ull},
        {Format::X4R4G4B4, 13, 7, Format::A8R8G8B8, 13, 7, whole, ImageFilter::None, false,
         0x91830ee7bf96065dull},
        {Format::R3G3B2, 13, 7, Format::A8R8G8B8, 13, 7, whole, ImageFilter::None, false,
         0xaf3ae761f35e2c72ull},
        {Format::A8R3G3B2, 13, 7, Format::A8R3G3B2, 13, 7, whole, ImageFilter::None, false,
         0x36cc8c5a37a63794ull},
        {Format::A8, 13, 7, Format::A8, 13, 7, whole, ImageFilter::None, false,
         0x18c8c5dcbe567b59ull},
        {Format::Dxt1, 12, 8, Format::A8R8G8B8, 12, 8, whole, ImageFilter::None, false,
         0x3b723ee8dbec7c2bull},
        {Format::Dxt3, 12, 8, Format::Dxt3, 12, 8, whole, ImageFilter::None, false,
         0x11ce98541a35f9dfull},
        {Format::Dxt5, 12, 8, Format::A8R8G8B8, 12, 8, whole, ImageFilter::None, false,
         0x5e8f3b659735f9dfull},
        // Into precisions the pixels lose bits to.
        {Format::A8R8G8B8, 13, 7, Format::R5G6B5, 13, 7, whole, ImageFilter::None, false,
         0x73e9790d028b3d90ull},
        {Format::A8R8G8B8, 13, 7, Format::A1R5G5B5, 13, 7, whole, ImageFilter::None, false,
         0xab0ee57eec986d90ull},
        {Format::A8R8G8B8, 13, 7, Format::X8R8G8B8, 13, 7, whole, ImageFilter::None, false,
         0xd6c82461c4ef8485ull},
        {Format::A8R8G8B8, 13, 7, Format::R3G3B2, 13, 7, whole, ImageFilter::None, false,
         0x1c7c2887c01d354aull},
        // A smaller picture into a power-of-two texture, and a larger one cut.
        {Format::A8R8G8B8, 13, 7, Format::A8R8G8B8, 16, 8, padded, ImageFilter::None, false,
         0xaf7862a3cf7e2cfdull},
        {Format::A8R8G8B8, 40, 30, Format::A8R8G8B8, 16, 8, whole, ImageFilter::None, false,
         0x48e8e6497c30554cull},
        {Format::R8G8B8, 5, 3, Format::A8R8G8B8, 16, 8, inside, ImageFilter::None, false,
         0xc0776795db8937f2ull},
        // One pixel over everything (the clear under a padded texture).
        {Format::A8R8G8B8, 1, 1, Format::A8R8G8B8, 64, 32, whole, ImageFilter::Point, false,
         0x733291ab64752703ull},
        {Format::A8R8G8B8, 1, 1, Format::R5G6B5, 33, 17, whole, ImageFilter::Point, false,
         0xe5e4750b8d03fd29ull},
        {Format::A8R8G8B8, 1, 1, Format::A8R8G8B8, 64, 32, framed, ImageFilter::Point, false,
         0x811c7b44dd6501c3ull},
        // Point sampling up, down and by uneven steps.
        {Format::A8R8G8B8, 13, 7, Format::A8R8G8B8, 32, 16, whole, ImageFilter::Point, false,
         0x53c5eac5b16fe07ull},
        {Format::A8R8G8B8, 40, 30, Format::A8R8G8B8, 16, 8, whole, ImageFilter::Point, false,
         0xe8e821f2f90052c1ull},
        {Format::R5G6B5, 7, 13, Format::A4R4G4B4, 10, 9, whole, ImageFilter::Point, false,
         0x10089054325db708ull},
        // Area averaging (every other filter) up, down and by uneven steps.
        {Format::A8R8G8B8, 13, 7, Format::A8R8G8B8, 32, 16, whole, ImageFilter::Linear, false,
         0x23ced13ea9c68954ull},
        {Format::A8R8G8B8, 40, 30, Format::A8R8G8B8, 16, 8, whole, ImageFilter::Box, false,
         0x1863d74f8fb42a8ull},
        {Format::A8R8G8B8, 7, 13, Format::A8R8G8B8, 10, 9, whole, ImageFilter::Triangle, false,
         0x76e2b586a2c87e74ull},
        {Format::X1R5G5B5, 33, 3, Format::R5G6B5, 5, 11, whole, ImageFilter::Triangle, false,
         0x8261e262df524e73ull},
        {Format::Dxt5, 16, 16, Format::A8R8G8B8, 9, 23, whole, ImageFilter::Linear, false,
         0x9eb9f3df2de78c61ull},
        {Format::A8R8G8B8, 1, 1, Format::A8R8G8B8, 9, 5, whole, ImageFilter::Box, false,
         0xacd72ec9f6a6e23ull},
        {Format::A8R8G8B8, 13, 7, Format::A8R8G8B8, 13, 7, whole, ImageFilter::Box, false,
         0x89c6a00c56ef8485ull},
        // A colour key, with and without resampling.
        {Format::A8R8G8B8, 13, 7, Format::A8R8G8B8, 13, 7, whole, ImageFilter::None, true,
         0xbfbf2167be39d98full},
        {Format::R5G6B5, 13, 7, Format::A8R8G8B8, 20, 20, whole, ImageFilter::Box, true,
         0x3b09ff3807be949eull},
        {Format::A8R8G8B8, 13, 7, Format::A1R5G5B5, 6, 4, whole, ImageFilter::Point, true,
         0x35f37c42cce4de3bull},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(FormatName(c.from)) + " " + std::to_string(c.sw) + "x" +
                     std::to_string(c.sh) + " -> " + FormatName(c.to) + " " + std::to_string(c.dw) +
                     "x" + std::to_string(c.dh) + " filter " + std::to_string(int(c.filter)) +
                     (c.keyed ? " keyed" : ""));
        const bool block = IsBlockFormat(c.from);
        const uint32_t pitch =
            block ? uint32_t((c.sw + 3) / 4 * (c.from == Format::Dxt1 ? 8 : 16))
                  : uint32_t(c.sw * FormatBytesPerPixel(c.from) + 3); // rows padded
        const auto bytes = PictureBytes(size_t(pitch) * size_t(block ? (c.sh + 3) / 4 : c.sh), 99u);
        // What lies outside the part written shows too: start from a pattern.
        DeviceTexture texture(c.dw, c.dh, 4, c.to, Pool::Managed, 1);
        DeviceSurface& dst = texture.Level(0);
        for (size_t i = 0; i < size_t(c.dw) * size_t(c.dh); ++i)
            dst.Pixels()[i] = QuantiseTo(c.to, uint32_t(i * 0x01030507u));
        uint32_t key = 0;
        if (c.keyed)
        {
            DeviceSurface first(1, 1, Format::A8R8G8B8, Pool::Managed);
            const IntRectLTRB one{0, 0, 1, 1};
            ASSERT_EQ(LoadSurfaceFromMemory(first, nullptr, bytes.data(), c.from, pitch, one,
                                            ImageFilter::None, 0),
                      Result::Ok);
            key = first.Pixels()[0];
        }
        const IntRectLTRB source{0, 0, c.sw, c.sh};
        const bool partial = c.part.right > c.part.left;
        ASSERT_EQ(LoadSurfaceFromMemory(dst, partial ? &c.part : nullptr, bytes.data(), c.from,
                                        pitch, source, c.filter, key),
                  Result::Ok);
        uint64_t loaded = Fingerprint(dst);
        // A copy of the loaded picture through the surface path, and the mips.
        DeviceSurface copy(c.dw, c.dh, Format::A8R8G8B8, Pool::Managed);
        ASSERT_EQ(LoadSurfaceFromSurface(copy, nullptr, dst, nullptr, ImageFilter::None, 0),
                  Result::Ok);
        EXPECT_EQ(Fingerprint(copy), loaded);
        ASSERT_EQ(FilterTexture(texture, 0, ImageFilter::Box), Result::Ok);
        for (int level = 1; level < texture.GetLevelCount(); ++level)
            loaded = Fingerprint(texture.Level(level), loaded);
        EXPECT_EQ(loaded, c.expected) << std::hex << "0x" << loaded;
    }
}
