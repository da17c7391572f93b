#include "framework/graphics/ImageDecoder.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <utility>
#include <vector>

// libpng reports errors by longjmp. Every function below that calls setjmp
// keeps only plain data in its frame, so the jump skips no destructor; C++
// objects (the row table, the pixel Array) live in the caller.

namespace
{
// A chunk's length comes from the file, and libpng allocates what some
// chunks claim before reading them (a palette-suggestion chunk can ask for
// 2 GB). The whole file is in memory, so every length up to the end chunk is
// checked against the bytes really there before libpng sees the file.
bool ChunksFitTheFile(const uint8_t* data, size_t size)
{
    size_t position = 8;
    while (position < size)
    {
        if (size - position < 12)
            return false;
        const uint8_t* chunk = data + position;
        const size_t length = size_t(chunk[0]) << 24 | size_t(chunk[1]) << 16 |
                              size_t(chunk[2]) << 8 | size_t(chunk[3]);
        if (length > size - position - 12)
            return false;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0)
            return true;
        position += 12 + length;
    }
    return true;
}

struct PngSource
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep target, size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "Unexpected EOF");
    std::memcpy(target, source->data + source->position, count);
    source->position += count;
}

// A libpng error ends the decode without a message of our own; the default
// handler would also print to standard error.
void JumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

struct PngLayout
{
    png_uint_32 width;
    png_uint_32 height;
    int format;
    size_t rowBytes;
    // The decoded rows are R, G, B(, A) and are turned to B, G, R(, A) after
    // decoding; grey expanded to colour has nothing to swap.
    bool swapRedAndBlue;
};

// libpng's own red-blue swap goes byte by byte, row by row; four-byte pixels
// are swapped here as words, which the compiler does several at a time.
void SwapRedAndBlue(uint8_t* pixels, size_t count, int bytesPerPixel)
{
    if (bytesPerPixel == 4 && std::endian::native == std::endian::little)
    {
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t pixel;
            std::memcpy(&pixel, pixels + 4 * i, 4);
            pixel = (pixel & 0xff00ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
            std::memcpy(pixels + 4 * i, &pixel, 4);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
        std::swap(pixels[size_t(bytesPerPixel) * i], pixels[size_t(bytesPerPixel) * i + 2]);
}

// Reads the header and chooses the transformations: 8 bits per sample, grey
// and palette images expanded to colour (the caller puts the bytes in B, G,
// R(, A) order).
// The format follows the channel count libpng will really deliver, so a
// palette with a transparency chunk (which expands to four bytes) becomes a
// 32-bit image rather than overrunning a 24-bit buffer.
bool ReadLayout(png_structp png, png_infop info, PngLayout* layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (depth == 16)
        png_set_strip_16(png);
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_PALETTE:
        png_set_palette_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        break;
    default:
        break;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    int channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4))
        return false;
    layout->width = width;
    layout->height = height;
    layout->format = channels == 4 ? PixelFormatA8R8G8B8 : PixelFormatR8G8B8;
    layout->rowBytes = png_get_rowbytes(png, info);
    layout->swapRedAndBlue =
        colorType != PNG_COLOR_TYPE_GRAY && colorType != PNG_COLOR_TYPE_GRAY_ALPHA;
    return true;
}

// Sixteen-bit grey animation frames carry two-byte samples (height maps,
// masks) that the game reads as they are, so no transformation is applied.
bool ReadGrey16Layout(png_structp png, png_infop info, PngLayout* layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout->width = png_get_image_width(png, info);
    layout->height = png_get_image_height(png, info);
    layout->rowBytes = png_get_rowbytes(png, info);
    layout->format = PixelFormatA4R4G4B4;
    layout->swapRedAndBlue = false;
    return png_get_bit_depth(png, info) == 16 && png_get_channels(png, info) == 1;
}

bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Handles interlaced files too: every pass writes into the full-size rows.
    png_read_image(png, rows);
    return true;
}

using LayoutReader = bool (*)(png_structp, png_infop, PngLayout*);

bool Decode(const uint8_t* data, size_t size, ImageData& out, LayoutReader readLayout)
{
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0 ||
        !ChunksFitTheFile(data, size))
        return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked, and it covers the compressed bytes
    // already; the stream's own checksum over the inflated bytes would add a
    // second pass over every pixel (an eighth of the time of loading the
    // game's pictures) and catch nothing the CRC lets through.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    PngSource source{data, size, 0};
    png_set_read_fn(png, &source, ReadFromMemory);

    PngLayout layout{};
    bool ok = readLayout(png, info, &layout);
    const int bytesPerPixel = GetBytesPerPixel(layout.format);
    ok = ok && layout.rowBytes == size_t(layout.width) * size_t(bytesPerPixel);
    if (ok)
    {
        // png_read_image writes every byte of every row (or the decode fails and
        // the image is cleared).
        out.pixels.SetSizeUninitialized(int(layout.rowBytes * layout.height));
        std::vector<png_bytep> rows(layout.height);
        uint8_t* first = out.pixels.GetCount() > 0 ? out.pixels.At(0) : nullptr;
        for (png_uint_32 y = 0; y < layout.height; ++y)
            rows[y] = first + y * layout.rowBytes;
        ok = ReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
    {
        out.Clear();
        return false;
    }
    if (layout.swapRedAndBlue && out.pixels.GetCount() > 0)
        SwapRedAndBlue(out.pixels.At(0), size_t(layout.width) * layout.height, bytesPerPixel);
    out.width = int32_t(layout.width);
    out.height = int32_t(layout.height);
    out.format = layout.format;
    return true;
}
} // namespace

bool DecodePngImage(const uint8_t* data, size_t size, ImageData& out)
{
    return Decode(data, size, out, ReadLayout);
}

bool IsPngGrey16(const uint8_t* data, size_t size)
{
    // signature (8), chunk length (4), "IHDR" (4), width (4), height (4),
    // bit depth (1), colour type (1)
    if (data == nullptr || size < 26 || png_sig_cmp(data, 0, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    return data[24] == 16 && data[25] == PNG_COLOR_TYPE_GRAY;
}

bool DecodePngGrey16Image(const uint8_t* data, size_t size, ImageData& out)
{
    return Decode(data, size, out, ReadGrey16Layout);
}
