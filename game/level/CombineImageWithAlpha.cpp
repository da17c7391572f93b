#include "game/level/CombineImageWithAlpha.h"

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

// The pixels are copied under the bitmap's own lock; one whose pixels went to
// the texture cache decodes its file again.
bool ReadPixels(Bitmap& bitmap, ImageData& out)
{
    bitmap.CopyImage(out);
    const int64_t needed =
        int64_t(GetRowPitch(out.format, out.width)) * int64_t(out.height < 0 ? 0 : out.height);
    return out.pixels.GetCount() >= needed;
}
} // namespace

Bitmap* CombineImageWithAlpha(Bitmap* image, Bitmap* mask)
{
    if (image == nullptr || mask == nullptr)
        return nullptr;
    if (image->GetWidth() != mask->GetWidth() || image->GetHeight() != mask->GetHeight())
        return nullptr;

    ImageData colours;
    ImageData alpha;
    const bool coloursRead = ReadPixels(*image, colours);
    const bool alphaRead = ReadPixels(*mask, alpha);
    // A file that changed under a reloadable bitmap could decode to another
    // size; only matching pixels are combined.
    if (colours.width != alpha.width || colours.height != alpha.height || colours.width <= 0 ||
        colours.height <= 0)
        return nullptr;

    const int width = colours.width;
    const int height = colours.height;
    ImageData combined;
    combined.width = width;
    combined.height = height;
    combined.format = PixelFormatA8R8G8B8;
    combined.pixels.SetSize(width * height * 4);
    uint8_t* to = combined.pixels.At(0);

    const bool copyColours = coloursRead && HasColourBytes(colours.format);
    const bool copyAlpha = alphaRead && HasMaskByte(alpha.format);
    const int colourStep = GetBytesPerPixel(colours.format);
    const int alphaStep = GetBytesPerPixel(alpha.format);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* colourRow =
            copyColours ? colours.pixels.At(0) + size_t(y) * GetRowPitch(colours.format, width)
                        : nullptr;
        const uint8_t* alphaRow =
            copyAlpha ? alpha.pixels.At(0) + size_t(y) * GetRowPitch(alpha.format, width) : nullptr;
        for (int x = 0; x < width; ++x, to += 4)
        {
            to[0] = colourRow ? colourRow[x * colourStep + 0] : 0;
            to[1] = colourRow ? colourRow[x * colourStep + 1] : 0;
            to[2] = colourRow ? colourRow[x * colourStep + 2] : 0;
            to[3] = alphaRow ? alphaRow[x * alphaStep] : 0;
        }
    }

    auto* result = new Bitmap(combined, false);
    result->name = image->GetName();
    result->reloadable = false;
    return result;
}
