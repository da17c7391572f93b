/*
 * Turns a pixel-format code and a width into byte sizes, counting whole pixels for plain formats
 * and rows of 4 x 4 blocks for compressed ones.
 */
#include "framework/graphics/ImageData.h"

int GetBytesPerPixel(int format)
{
    switch (format)
    {
    case PixelFormatA8R8G8B8:
    case PixelFormatX8R8G8B8:
        return 4;
    case PixelFormatR8G8B8:
        return 3;
    case PixelFormatR5G6B5:
    case PixelFormatX1R5G5B5:
    case PixelFormatA1R5G5B5:
    case PixelFormatA4R4G4B4:
    case PixelFormatX4R4G4B4:
        return 2;
    case PixelFormatL8:
        return 1;
    default:
        return 0;
    }
}

int GetRowPitch(int format, int width)
{
    if (format == PixelFormatDXT1)
        return (width * 8) / 4;
    // Width 64 is 16 blocks of 16 bytes, 256 in all; DXT1 gives 128.
    if (IsBlockFormat(format))
        return (width * 16) / 4;
    return GetBytesPerPixel(format) * width;
}

bool IsBlockFormat(int format)
{
    return format >= PixelFormatDXT1 && format <= PixelFormatDXT5;
}
