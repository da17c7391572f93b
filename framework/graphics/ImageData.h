#pragma once

#include "framework/core/Array.h"

#include <cstdint>

// Pixel-format codes of decoded images. The numbers are stored in bitmaps and
// handed to the texture cache, which maps each to its device format.
enum PixelFormat : int32_t
{
    PixelFormatA8R8G8B8 = 1, // bytes B, G, R, A
    PixelFormatX8R8G8B8 = 2, // bytes B, G, R, unused
    PixelFormatR8G8B8 = 3,   // bytes B, G, R
    PixelFormatR5G6B5 = 4,
    PixelFormatX1R5G5B5 = 5,
    PixelFormatA1R5G5B5 = 6,
    PixelFormatA4R4G4B4 = 7,
    PixelFormatX4R4G4B4 = 8,
    PixelFormatDXT1 = 9, // 8 bytes per block of 4 x 4 pixels
    PixelFormatDXT2 = 10,
    PixelFormatDXT3 = 11,
    PixelFormatDXT4 = 12,
    PixelFormatDXT5 = 13, // 16 bytes per block
    PixelFormatL8 = 14,   // one byte per pixel; the texture cache makes no texture of it
};

// Bytes per pixel of a format code; 0 for the block formats and unknown codes.
int GetBytesPerPixel(int format);

// Bytes of one row of pixels; for the block formats, one row of blocks (four
// pixel rows). Unknown codes give 0.
int GetRowPitch(int format, int width);

// True for the five DXT block formats.
bool IsBlockFormat(int format);

// A decoded image: rows from top to bottom, each GetRowPitch bytes, with no
// padding between rows. Owned by whoever made it; a Bitmap takes its pixels over.
struct ImageData
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    Array<uint8_t> pixels;

    ImageData() : pixels(32) {}
    // Moved, never copied by accident: pixels are large.
    ImageData(ImageData&&) = default;
    ImageData& operator=(ImageData&&) = default;
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Forgets size, format and pixels (the storage is kept for reuse).
    void Clear()
    {
        width = height = format = 0;
        pixels.RemoveAll();
    }
};

// The largest width or height any decoder accepts. Headers are outside input:
// bigger claims are refused instead of trusted with a multi-gigabyte allocation.
constexpr int kMaxImageSide = 16384;
