/*
 * Compares a drawn picture with a reviewed PNG and reads pixels back from a device surface. The
 * comparison ignores alpha and checks sizes before it touches any pixel. When the reviewed file is
 * missing, has another size or differs in colour, the drawn picture is written out through the
 * caller's PNG writer and the failure message says where it went.
 */
#include "tests/support/GoldenImage.h"

#include "framework/graphics/ImageData.h"
#include "framework/graphics/ImageDecoder.h"
#include "platform/graphics/GraphicsDevice.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
// Where a mismatching picture goes: beside the test programs of the build.
std::filesystem::path ActualPath(const std::string& golden)
{
    const std::filesystem::path name = std::filesystem::path(golden).stem();
    return std::filesystem::path(TUMBLEROOT_TEST_OUTPUT_DIR) / "golden-actual" /
           (name.string() + ".actual.png");
}

// Turns a row-by-row index into "x,y": index 1030 at width 1024 gives "6,1".
std::string Where(int index, int width)
{
    return std::to_string(index % width) + "," + std::to_string(index / width);
}

std::string Hex(uint32_t value)
{
    // The mask drops alpha and limits the text to six digits, so 0xFF0A0B0C prints as 0A0B0C.
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value & 0xFFFFFFu);
    return text;
}

// Writes the drawn picture for review; what the failure should say about it.
std::string KeepActual(const std::string& golden, const GoldenPngWriter& writePng)
{
    const std::filesystem::path actual = ActualPath(golden);
    std::error_code ignored;
    // An error here needs no report of its own, because the write below then fails and is
    // reported.
    std::filesystem::create_directories(actual.parent_path(), ignored);
    if (!writePng(actual.string()))
        return "; the drawn picture could not be written to " + actual.string();
    return "; the drawn picture is in " + actual.string() +
           " (run with TUMBLEROOT_UPDATE_GOLDEN=1 to make it the reviewed one)";
}
} // namespace

testing::AssertionResult MatchesGoldenImage(const std::string& golden, int width, int height,
                                            const std::vector<uint32_t>& pixels,
                                            const GoldenPngWriter& writePng)
{
    // The loop below indexes pixels up to width * height, so the count must match first.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return testing::AssertionFailure() << "the drawn picture has " << pixels.size()
                                           << " pixels, not " << width << " x " << height;
    const char* update = std::getenv("TUMBLEROOT_UPDATE_GOLDEN");
    // Unset or empty means compare only; any other value, even "0", rewrites the file. The code
    // then carries on, so the new file is loaded and compared as well.
    if (update != nullptr && update[0] != '\0' && !writePng(golden))
        return testing::AssertionFailure() << "cannot rewrite " << golden;

    ImageData expected;
    if (!LoadPngImage(golden.c_str(), expected))
        return testing::AssertionFailure() << "missing " << golden << KeepActual(golden, writePng);
    if (expected.width != width || expected.height != height)
        return testing::AssertionFailure() << golden << " is " << expected.width << " x "
                                           << expected.height << ", the drawn picture " << width
                                           << " x " << height << KeepActual(golden, writePng);
    const int bpp = GetBytesPerPixel(expected.format);
    if (bpp != 3 && bpp != 4)
        return testing::AssertionFailure()
               << golden << " has " << bpp << " bytes a pixel, not RGB or RGBA";

    int first = -1;
    int differing = 0;
    for (int i = 0; i < width * height; ++i)
    {
        // The decoder gives blue, green, red (and alpha) bytes.
        const uint8_t* p = expected.pixels.At(i * bpp);
        // Bytes 0C 0B 0A become 0x0A0B0C, the red-green-blue order of the drawn pixels.
        const uint32_t want = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        if ((pixels[size_t(i)] & 0xFFFFFFu) != want)
        {
            if (first < 0)
                first = i;
            ++differing;
        }
    }
    // The index stays -1 only if no pixel differed.
    if (first < 0)
        return testing::AssertionSuccess();
    const uint8_t* p = expected.pixels.At(first * bpp);
    return testing::AssertionFailure()
           << differing << " pixels differ from " << golden << "; the first at "
           << Where(first, width) << ": drawn " << Hex(pixels[size_t(first)]) << ", reviewed "
           << Hex(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
           << KeepActual(golden, writePng);
}

std::vector<uint32_t> ReadBackBuffer(const platform::DeviceSurface& surface)
{
    const size_t count = size_t(surface.Width()) * size_t(surface.Height());
    // Copies the pixels, so later drawing does not change the result; rows are taken as lying end
    // to end without padding.
    return std::vector<uint32_t>(surface.Pixels(), surface.Pixels() + count);
}

std::vector<uint32_t> ReadBackBufferOpaque(const platform::DeviceSurface& surface)
{
    std::vector<uint32_t> pixels = ReadBackBuffer(surface);
    // Forces full alpha, so callers can compare with opaque colours whatever alpha the surface
    // holds.
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    return pixels;
}

uint32_t BackBufferPixel(const platform::DeviceSurface& surface, int x, int y)
{
    // There is no range check: x and y must lie inside the surface.
    return surface.Pixels()[size_t(y) * size_t(surface.Width()) + size_t(x)];
}

uint32_t BackBufferPixelOpaque(const platform::DeviceSurface& surface, int x, int y)
{
    return BackBufferPixel(surface, x, y) | 0xFF000000u;
}
