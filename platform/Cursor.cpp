/*
 * Turns cursor files into RGBA pictures, makes SDL cursors of them and controls the pointer over
 * the window. LoadFile reads the bytes, ParseCursorFile checks the directory and picks one entry,
 * DecodeBitmap turns that entry into pixels, and FromImage hands them to SDL. SdlCursorControl
 * keeps two flags, and the pointer is visible only when both allow it. Calls that reach SDL's
 * cursors first check that video is running, so pictures can be decoded and the flags set without
 * it.
 */
#include "platform/Cursor.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>

namespace platform
{
namespace
{

// Files store numbers low byte first: the bytes 0x34, 0x12 give 0x1234. The caller makes sure that
// both bytes exist.
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p)
{
    // The bytes are widened to unsigned before the shift, because a top byte of 0x80 or more would
    // otherwise run into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct DirectoryEntry
{
    int width;
    int height;
    int hotspotX;
    int hotspotY;
    uint32_t size;
    uint32_t offset;
};

// The list must not be empty, since the result is used as an index straight away. Among equally
// large pictures the first one wins.
size_t ChooseEntry(const std::vector<DirectoryEntry>& entries)
{
    size_t best = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].width == 32 && entries[i].height == 32)
            return i;
        if (entries[i].width * entries[i].height > entries[best].width * entries[best].height)
            best = i;
    }
    return best;
}

// Decodes the bitmap of one directory entry, where data and size cover that entry alone. The width
// and height come from the bitmap's own header, not from the directory. The output is filled only
// after the size checks have passed.
bool DecodeBitmap(const uint8_t* data, size_t size, const DirectoryEntry& entry, CursorImage& out,
                  std::string& error)
{
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::equal(pngSignature, pngSignature + 8, data))
    {
        error = "PNG pictures inside cursor files are not supported";
        return false;
    }
    if (size < 40)
    {
        error = "the picture header is cut short";
        return false;
    }
    // The 40 bytes checked above cover each of these fixed header fields.
    const uint32_t headerSize = ReadU32(data);
    const auto width = static_cast<int32_t>(ReadU32(data + 4));
    const auto doubledHeight = static_cast<int32_t>(ReadU32(data + 8));
    const uint16_t bitCount = ReadU16(data + 14);
    const uint32_t compression = ReadU32(data + 16);
    const uint32_t colorsUsed = ReadU32(data + 32);
    if (headerSize < 40 || headerSize > size)
    {
        error = "the picture header has a bad size";
        return false;
    }
    // The height counts the colour picture and the mask below it.
    const int32_t height = doubledHeight / 2;
    // The limit also keeps the stride and offset sums below small, so they cannot overflow.
    if (width < 1 || width > 256 || height < 1 || height > 256)
    {
        error = "the picture has a bad size";
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    {
        error = "the picture has an unsupported number of bits per pixel";
        return false;
    }
    if (compression != 0 && !(compression == 3 && bitCount == 32))
    {
        error = "compressed cursor pictures are not supported";
        return false;
    }
    size_t paletteCount = 0;
    if (bitCount <= 8)
    {
        // Zero colours used means the full palette, 16 entries at 4 bits. A larger count than the
        // bits can address is cut to that number.
        paletteCount = colorsUsed != 0 ? colorsUsed : (1u << bitCount);
        if (paletteCount > (1u << bitCount))
            paletteCount = 1u << bitCount;
    }
    // Bit fields masks follow a 40-byte header when they are used.
    size_t offset = headerSize + ((compression == 3 && headerSize == 40) ? 12 : 0);
    const size_t paletteOffset = offset;
    offset += paletteCount * 4;
    // Rows are padded to whole groups of four bytes: 33 pixels of 24 bits take 99 bytes and are
    // stored in 100. The mask rows follow the same rule with one bit per pixel.
    const size_t colorStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t colorOffset = offset;
    const size_t maskOffset = colorOffset + colorStride * static_cast<size_t>(height);
    const size_t end = maskOffset + maskStride * static_cast<size_t>(height);
    // This one check covers the palette, colour and mask reads in both loops. A 32 × 32 picture of
    // 32 bits behind a 40-byte header needs 40 + 4096 + 128 = 4264 bytes.
    if (end > size)
    {
        error = "the picture data is cut short";
        return false;
    }

    out.width = width;
    out.height = height;
    // A hot spot outside the picture falls back to 0, each axis for itself.
    out.hotspotX = entry.hotspotX < width ? entry.hotspotX : 0;
    out.hotspotY = entry.hotspotY < height ? entry.hotspotY : 0;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);

    bool anyAlpha = false;
    for (int32_t row = 0; row < height; ++row)
    {
        // Rows are stored bottom row first.
        const uint8_t* source =
            data + colorOffset + colorStride * static_cast<size_t>(height - 1 - row);
        uint8_t* target = out.rgba.data() + static_cast<size_t>(row) * width * 4;
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t blue = 0;
            uint8_t green = 0;
            uint8_t red = 0;
            uint8_t alpha = 0;
            if (bitCount <= 8)
            {
                const size_t bit = static_cast<size_t>(x) * bitCount;
                const uint8_t byte = source[bit / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 starts at bit
                // 12, so it is in byte 1 with shift 0, the low half.
                const unsigned shift = 8 - bitCount - (bit % 8);
                const size_t index = (byte >> shift) & ((1u << bitCount) - 1);
                // An index beyond a shortened palette leaves the pixel black instead of reading
                // past the colours.
                if (index < paletteCount)
                {
                    const uint8_t* color = data + paletteOffset + index * 4;
                    blue = color[0];
                    green = color[1];
                    red = color[2];
                }
            }
            else
            {
                const uint8_t* pixel = source + static_cast<size_t>(x) * (bitCount / 8);
                blue = pixel[0];
                green = pixel[1];
                red = pixel[2];
                if (bitCount == 32)
                    alpha = pixel[3];
            }
            // Below 32 bits alpha stays 0 throughout, so the mask pass always follows. At 32 bits
            // a single nonzero alpha makes the stored alpha count for the whole picture.
            anyAlpha = anyAlpha || alpha != 0;
            // The file holds blue first, the output red first.
            target[x * 4 + 0] = red;
            target[x * 4 + 1] = green;
            target[x * 4 + 2] = blue;
            target[x * 4 + 3] = alpha;
        }
    }
    if (anyAlpha)
        return true;

    // Without an alpha channel the mask decides: a set bit over a black pixel
    // is transparent; over a coloured one Windows inverts the screen, which a
    // colour cursor cannot do, so that pixel is drawn opaque.
    for (int32_t row = 0; row < height; ++row)
    {
        const uint8_t* mask =
            data + maskOffset + maskStride * static_cast<size_t>(height - 1 - row);
        uint8_t* target = out.rgba.data() + static_cast<size_t>(row) * width * 4;
        for (int32_t x = 0; x < width; ++x)
        {
            // Mask bits also run from the highest down: pixel 10 is bit 5 of byte 1.
            const bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            uint8_t* pixel = target + x * 4;
            const bool black = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
            pixel[3] = (transparent && black) ? 0 : 255;
        }
    }
    return true;
}

} // namespace

bool ParseCursorFile(const uint8_t* data, size_t size, CursorImage& out, std::string& error)
{
    // Cleared first, so a failed parse leaves an empty picture and not an earlier one.
    out = CursorImage{};
    if (data == nullptr || size < 6)
    {
        error = "the file is too short for a cursor";
        return false;
    }
    const uint16_t reserved = ReadU16(data);
    // Type 1 is an icon, type 2 a cursor.
    const uint16_t type = ReadU16(data + 2);
    const uint16_t count = ReadU16(data + 4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0)
    {
        error = "the file is not a cursor";
        return false;
    }
    // Six header bytes and 16 per entry: two entries need 38 bytes.
    if (6 + static_cast<size_t>(count) * 16 > size)
    {
        error = "the cursor directory is cut short";
        return false;
    }
    std::vector<DirectoryEntry> entries;
    for (uint16_t i = 0; i < count; ++i)
    {
        const uint8_t* e = data + 6 + static_cast<size_t>(i) * 16;
        DirectoryEntry entry{};
        // One byte cannot hold 256, so the format writes it as 0.
        entry.width = e[0] == 0 ? 256 : e[0];
        entry.height = e[1] == 0 ? 256 : e[1];
        // Icon files keep planes and bit counts where cursors keep the hot spot.
        entry.hotspotX = type == 2 ? ReadU16(e + 4) : 0;
        entry.hotspotY = type == 2 ? ReadU16(e + 6) : 0;
        entry.size = ReadU32(e + 8);
        entry.offset = ReadU32(e + 12);
        // Subtracting keeps the test right where offset plus size would wrap in 32 bits. A bad
        // entry is skipped and the others can still be chosen.
        if (entry.offset >= size || entry.size > size - entry.offset)
            continue;
        entries.push_back(entry);
    }
    if (entries.empty())
    {
        error = "no picture of the cursor lies inside the file";
        return false;
    }
    const DirectoryEntry& entry = entries[ChooseEntry(entries)];
    return DecodeBitmap(data + entry.offset, entry.size, entry, out, error);
}

std::unique_ptr<Cursor> Cursor::FromImage(const CursorImage& image)
{
    void* handle = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && image.width > 0 && image.height > 0)
    {
        // The surface borrows the pixels of the image instead of copying them, so the image must
        // live until the surface is freed. SDL's cursor keeps its own copy.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr)
        {
            handle = SDL_CreateColorCursor(surface, image.hotspotX, image.hotspotY);
            SDL_FreeSurface(surface);
        }
    }
    return std::unique_ptr<Cursor>(new Cursor(image, handle));
}

std::unique_ptr<Cursor> Cursor::LoadFile(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = "cannot open the file";
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t got = 0;
    // Cursor files are small; anything past a megabyte is not one.
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && bytes.size() < (1u << 20))
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    CursorImage image;
    // An empty file fails here on its size, before any byte is read.
    if (!ParseCursorFile(bytes.data(), bytes.size(), image, error))
        return nullptr;
    return FromImage(image);
}

Cursor::~Cursor()
{
    // Stopping the video system frees every cursor already.
    if (handle != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(handle));
}

void SdlCursorControl::Apply()
{
    // Without video the flags are still kept, and the next call made once video runs applies them.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_ShowCursor(shown && !none ? SDL_ENABLE : SDL_DISABLE);
}

void SdlCursorControl::ShowSystemCursor(bool show)
{
    shown = show;
    Apply();
}

void SdlCursorControl::SetCursor(const Cursor* cursor)
{
    // Choosing a shape ends SetNoCursor but leaves the shown flag alone, so a pointer hidden by
    // ShowSystemCursor stays hidden.
    none = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_Cursor* native =
            cursor != nullptr ? static_cast<SDL_Cursor*>(cursor->NativeHandle()) : nullptr;
        // SDL's default cursor is the standard arrow and belongs to SDL, so
        // it survives the video system being stopped and started again.
        if (native == nullptr)
            native = SDL_GetDefaultCursor();
        if (native != nullptr && SDL_GetCursor() != native)
            SDL_SetCursor(native);
    }
    Apply();
}

void SdlCursorControl::SetNoCursor()
{
    // SDL keeps its current shape and only hides it; SetCursor brings the pointer back.
    none = true;
    Apply();
}

} // namespace platform
