#include "game/app/resources/CombineImageWithAlpha.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"

#include <cstdint>

namespace
{
// Colour pictures come as 24-bit files; a 32-bit picture (a PNG saved with an
// alpha channel) gives its colours too rather than turning the layer black.
bool HasColourBytes(int format)
{
    return format == PixelFormatR8G8B8 || format == PixelFormatA8R8G8B8 ||
           format == PixelFormatX8R8G8B8;
}

// Masks are grey pictures: decoded to 24 or 32 bits, or kept as one byte per
// pixel. Their first byte is blue, which in a grey picture is the grey level.
bool HasMaskByte(int format)
{
    return format == PixelFormatR8G8B8 || format == PixelFormatA8R8G8B8 ||
           format == PixelFormatX8R8G8B8 || format == PixelFormatL8;
}

// One row of the combined picture; a missing row gives zero bytes. The
// usual steps (24-bit pictures with 24-bit or one-byte masks, 32-bit ones)
// have loops of their own, which the compiler unrolls: the world map's layers
// are millions of pixels.
template <int ColourStep, int AlphaStep>
void CombineKnownSteps(uint8_t* to, int width, const uint8_t* colours, const uint8_t* alpha)
{
    for (int x = 0; x < width; ++x, to += 4)
    {
        to[0] = colours[x * ColourStep + 0];
        to[1] = colours[x * ColourStep + 1];
        to[2] = colours[x * ColourStep + 2];
        to[3] = alpha[x * AlphaStep];
    }
}

void CombineRow(uint8_t* to, int width, const uint8_t* colours, int colourStep,
                const uint8_t* alpha, int alphaStep)
{
    if (colours != nullptr && alpha != nullptr && colourStep == 3 && alphaStep == 3)
        return CombineKnownSteps<3, 3>(to, width, colours, alpha);
    if (colours != nullptr && alpha != nullptr && colourStep == 3 && alphaStep == 1)
        return CombineKnownSteps<3, 1>(to, width, colours, alpha);
    if (colours != nullptr && alpha != nullptr && colourStep == 4 && alphaStep == 4)
        return CombineKnownSteps<4, 4>(to, width, colours, alpha);
    for (int x = 0; x < width; ++x, to += 4)
    {
        to[0] = colours ? colours[x * colourStep + 0] : 0;
        to[1] = colours ? colours[x * colourStep + 1] : 0;
        to[2] = colours ? colours[x * colourStep + 2] : 0;
        to[3] = alpha ? alpha[x * alphaStep] : 0;
    }
}

// True when the bitmap, whose pixel lock the caller holds, has all the
// pixels its size and format call for.
bool HoldsAllPixels(const Bitmap& bitmap)
{
    const int64_t needed = int64_t(GetRowPitch(bitmap.GetFormat(), bitmap.GetWidth())) *
                           int64_t(bitmap.GetHeight() < 0 ? 0 : bitmap.GetHeight());
    return bitmap.GetPixels().GetCount() >= needed;
}
} // namespace

Bitmap* CombineImageWithAlpha(Bitmap* image, Bitmap* mask)
{
    if (image == nullptr || mask == nullptr)
        return nullptr;
    if (image->GetWidth() != mask->GetWidth() || image->GetHeight() != mask->GetHeight())
        return nullptr;

    // Both pictures are read in place under their own locks (pictures whose
    // pixels went to the texture cache decode their files again): the world
    // map's layers are megabytes each, too large to copy for one pass.
    const std::unique_lock<std::recursive_mutex> holdImage = image->HoldPixels();
    const std::unique_lock<std::recursive_mutex> holdMask = mask->HoldPixels();
    // A file that changed under a reloadable bitmap could decode to another
    // size; only matching pixels are combined.
    if (image->GetWidth() != mask->GetWidth() || image->GetHeight() != mask->GetHeight() ||
        image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return nullptr;

    const int width = image->GetWidth();
    const int height = image->GetHeight();
    ImageData combined;
    combined.width = width;
    combined.height = height;
    combined.format = PixelFormatA8R8G8B8;
    // Every byte is written below.
    combined.pixels.SetSizeUninitialized(width * height * 4);
    uint8_t* to = combined.pixels.At(0);

    const int colourFormat = image->GetFormat();
    const int alphaFormat = mask->GetFormat();
    const bool copyColours = HoldsAllPixels(*image) && HasColourBytes(colourFormat);
    const bool copyAlpha = HoldsAllPixels(*mask) && HasMaskByte(alphaFormat);
    const int colourStep = GetBytesPerPixel(colourFormat);
    const int alphaStep = GetBytesPerPixel(alphaFormat);
    for (int y = 0; y < height; ++y, to += size_t(width) * 4)
    {
        const uint8_t* colourRow =
            copyColours ? image->GetPixels().At(0) + size_t(y) * GetRowPitch(colourFormat, width)
                        : nullptr;
        const uint8_t* alphaRow =
            copyAlpha ? mask->GetPixels().At(0) + size_t(y) * GetRowPitch(alphaFormat, width)
                      : nullptr;
        CombineRow(to, width, colourRow, colourStep, alphaRow, alphaStep);
    }

    auto* result = new Bitmap(combined, false);
    result->name = image->GetName();
    result->reloadable = false;
    return result;
}
