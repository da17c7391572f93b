/*
 * Decodes the top level of a two-dimensional DDS image in memory into an ImageData, copying the
 * pixel bytes as they are stored. The header gives size and format; both are checked before any
 * pixel memory is taken. Data without a full header or the magic number returns false silently,
 * while later failures go through Fail, which logs and clears the output.
 */
#include "framework/core/Log.h"
#include "framework/graphics/ByteReader.h"
#include "framework/graphics/ImageDecoder.h"

#include <cstring>

namespace
{
constexpr size_t kHeaderSize = 128;
constexpr uint32_t kMagic = 0x20534444; // "DDS "
constexpr uint32_t kFlagAlphaPixels = 0x1;
constexpr uint32_t kFlagFourCC = 0x4;
constexpr uint32_t kFlagRgb = 0x40;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// Accepts just one channel order, blue in the lowest byte, then green and red. Zero means
// unsupported.
int FormatOfRgb(uint32_t flags, uint32_t bits, uint32_t red, uint32_t green, uint32_t blue)
{
    if (red != 0xff0000 || green != 0xff00 || blue != 0xff)
        return 0;
    if (bits == 24 && (flags & kFlagAlphaPixels) == 0)
        return PixelFormatR8G8B8;
    if (bits == 32)
        return (flags & kFlagAlphaPixels) != 0 ? PixelFormatA8R8G8B8 : PixelFormatX8R8G8B8;
    return 0;
}

int FormatOfFourCC(const uint8_t* code)
{
    static const char* const codes[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    for (int i = 0; i < 5; ++i)
    {
        // Relies on the five DXT formats being numbered in a row in the order of this table: DXT3,
        // at index 2, becomes PixelFormatDXT1 + 2.
        if (std::memcmp(code, codes[i], 4) == 0)
            return PixelFormatDXT1 + i;
    }
    return 0;
}

bool Fail(const char* format, const char* name, ImageData& out)
{
    // The format must hold exactly one string placeholder, for the name.
    LogPrintf(format, name);
    out.Clear();
    return false;
}
} // namespace

bool DecodeDdsImage(const uint8_t* data, size_t size, const char* name, ImageData& out)
{
    if (name == nullptr)
        name = "";
    ByteReader reader(data, size);
    const uint8_t* header = reader.Take(kHeaderSize);
    if (header == nullptr || ReadLittle32(header) != kMagic)
        return false;
    const uint32_t height = ReadLittle32(header + 12);
    const uint32_t width = ReadLittle32(header + 16);
    const uint32_t flags = ReadLittle32(header + 80);
    const uint32_t bits = ReadLittle32(header + 88);
    const uint32_t caps2 = ReadLittle32(header + 112);

    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) != 0)
        return Fail("error: '%s': DDS file is not a simple 2D texture.\n", name, out);

    // Only the top level is read; a mip-map chain after it is ignored.
    int format = 0;
    if ((flags & kFlagRgb) != 0)
        format = FormatOfRgb(flags, bits, ReadLittle32(header + 92), ReadLittle32(header + 96),
                             ReadLittle32(header + 100));
    else if ((flags & kFlagFourCC) != 0)
        format = FormatOfFourCC(header + 84);
    if (format == 0)
        return Fail("error: '%s': Unsupported pixel format.\n", name, out);

    // Limiting the sides here comes before the casts to int and the size product below.
    if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) ||
        height > uint32_t(kMaxImageSide))
        return Fail("error: '%s': Invalid image size.\n", name, out);
    // Block images are stored as whole 4 x 4 blocks; a size that is not a
    // multiple of 4 has no row pitch that both the file and the device agree on.
    if (IsBlockFormat(format) && (width % 4 != 0 || height % 4 != 0))
        return Fail("error: '%s': DXT image size is not a multiple of 4.\n", name, out);

    const size_t pitch = size_t(GetRowPitch(format, int(width)));
    // A block image 32 texels high has 8 rows of blocks, and the pitch must then be that of one
    // block row.
    const size_t rows = IsBlockFormat(format) ? height / 4 : height;
    // Taking the bytes first means a short file fails before the pixel array is sized.
    const uint8_t* source = reader.Take(pitch * rows);
    if (source == nullptr)
        return Fail("error: '%s': Unexpected end of file.\n", name, out);
    out.pixels.SetSizeUninitialized(int(pitch * rows));
    std::memcpy(out.pixels.At(0), source, pitch * rows);
    out.width = int(width);
    out.height = int(height);
    out.format = format;
    return true;
}
