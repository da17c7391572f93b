#include "framework/core/Log.h"
#include "framework/graphics/ByteReader.h"
#include "framework/graphics/ImageDecoder.h"

#include <cstring>

namespace
{
constexpr size_t kHeaderSize = 18;
constexpr int kTypeColorMapped = 1;
constexpr int kTypeTrueColor = 2;

// Colour-map entries of 15 and 16 bits are 1-5-5-5 words, 24 bits B, G, R and
// 32 bits B, G, R, A; other sizes are refused.
bool ConvertMapEntry(const uint8_t* entry, int bits, uint8_t* bgr)
{
    switch (bits)
    {
    case 15:
    case 16:
    {
        const int word = ReadLittle16(entry);
        bgr[0] = uint8_t(((word & 0x1f) * 255 + 15) / 31);
        bgr[1] = uint8_t((((word >> 5) & 0x1f) * 255 + 15) / 31);
        bgr[2] = uint8_t((((word >> 10) & 0x1f) * 255 + 15) / 31);
        return true;
    }
    case 24:
    case 32:
        std::memcpy(bgr, entry, 3);
        return true;
    default:
        return false;
    }
}

bool Fail(const char* format, const char* name, ImageData& out)
{
    LogPrintf(format, name);
    out.Clear();
    return false;
}
} // namespace

bool DecodeTgaImage(const uint8_t* data, size_t size, const char* name, ImageData& out)
{
    if (name == nullptr)
        name = "";
    ByteReader reader(data, size);
    const uint8_t* header = reader.Take(kHeaderSize);
    if (header == nullptr || !reader.Skip(header[0]))
        return Fail("error: %s: Unexpected end of file.\n", name, out);
    const int mapType = header[1];
    const int type = header[2];
    const int mapFirst = ReadLittle16(header + 3);
    const int mapLength = ReadLittle16(header + 5);
    const int mapEntryBits = header[7];
    const int width = ReadLittle16(header + 12);
    const int height = ReadLittle16(header + 14);
    const int depth = header[16];
    const int alphaBits = header[17] & 0x0f;
    const size_t mapBytes = size_t(mapLength) * size_t((mapEntryBits + 7) / 8);

    if (type != kTypeColorMapped && type != kTypeTrueColor)
        return Fail("error: %s: Unknown TGA image image format.\n", name, out);
    if (type == kTypeColorMapped && mapType == 0)
        return Fail("error: %s: Paletted image without color map.\n", name, out);
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return Fail("error: %s: Invalid image size.\n", name, out);

    // Indexes are one byte, so the palette has 256 entries; entries the file
    // does not define (or an index beyond the map) stay black instead of
    // reading past the map.
    uint8_t palette[256 * 3] = {};
    int format = 0;
    int fileBytesPerPixel = 0;
    if (type == kTypeColorMapped)
    {
        if (depth != 8)
            return Fail("error: %s: Invalid pixel depth.\n", name, out);
        const uint8_t* map = reader.Take(mapBytes);
        if (map == nullptr)
            return Fail("error: %s: Unexpected end of file.\n", name, out);
        const int entryBytes = (mapEntryBits + 7) / 8;
        for (int i = 0; i < mapLength && mapFirst + i < 256; ++i)
        {
            if (!ConvertMapEntry(map + size_t(i) * entryBytes, mapEntryBits,
                                 palette + (mapFirst + i) * 3))
                return Fail("error: %s: Unsupported color map.\n", name, out);
        }
        format = PixelFormatR8G8B8;
        fileBytesPerPixel = 1;
    }
    else
    {
        // A true-colour file may still carry a colour map; the pixels follow it.
        if (mapType != 0 && !reader.Skip(mapBytes))
            return Fail("error: %s: Unexpected end of file.\n", name, out);
        switch (depth)
        {
        // A 16-bit TGA pixel is a 1-5-5-5 word; its top bit is alpha only
        // when the descriptor announces an alpha bit.
        case 16:
            format = alphaBits != 0 ? PixelFormatA1R5G5B5 : PixelFormatX1R5G5B5;
            break;
        case 24:
            format = PixelFormatR8G8B8;
            break;
        case 32:
            format = PixelFormatA8R8G8B8;
            break;
        default:
            return Fail("error: %s: Invalid pixel depth.\n", name, out);
        }
        fileBytesPerPixel = depth / 8;
    }

    const size_t fileRow = size_t(width) * size_t(fileBytesPerPixel);
    const uint8_t* source = reader.Take(fileRow * size_t(height));
    if (source == nullptr)
        return Fail("error: %s: Unexpected end of file.\n", name, out);

    const size_t pitch = size_t(GetRowPitch(format, width));
    // Every row is written whole below.
    out.pixels.SetSizeUninitialized(int(pitch * size_t(height)));
    uint8_t* pixels = out.pixels.At(0);
    // Rows lie bottom-up in the file: the first row read is the last image row.
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* from = source + fileRow * size_t(y);
        uint8_t* to = pixels + pitch * size_t(height - 1 - y);
        if (type == kTypeTrueColor)
        {
            std::memcpy(to, from, fileRow);
            continue;
        }
        for (int x = 0; x < width; ++x)
            std::memcpy(to + 3 * x, palette + 3 * from[x], 3);
    }
    out.width = width;
    out.height = height;
    out.format = format;
    return true;
}
