// The six mouse cursors, as Windows cursor files (".cur": one 32 x 32 image of 32-bit colour
// with alpha, its AND mask and its hot spot), in "Images/Interface/Cursors/".

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/Image.h"

#include <string>
#include <vector>

namespace demodata
{

namespace
{

// Appends the low byte first, because cursor files are little-endian whatever machine runs the
// generator; bits above the low sixteen are dropped.
void Put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// Low half first keeps the whole value little-endian: 22 becomes the bytes 22, 0, 0, 0.
void Put32(Bytes& out, unsigned v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// Builds the file in memory in strict order: a 6-byte header, one 16-byte directory entry, the
// 40-byte bitmap header, the colour rows, then the mask rows. Sizes are computed up front because
// the directory precedes the data they describe.
Bytes EncodeCursor(const Image& image, int hotX, int hotY)
{
    const int w = image.Width(), h = image.Height();
    // Mask rows hold one bit per pixel, padded to a multiple of four bytes: a width of 32 gives 4
    // bytes, a width of 33 would give 8.
    const unsigned maskStride = static_cast<unsigned>(((w + 31) / 32) * 4);
    // For 32 x 32 this is 40 + 4096 + 128 = 4264 bytes.
    const unsigned imageBytes =
        40 + static_cast<unsigned>(w * h * 4) + maskStride * static_cast<unsigned>(h);
    Bytes out;
    Put16(out, 0); // reserved
    Put16(out, 2); // cursor
    Put16(out, 1); // one image
    // The directory has one byte per dimension, so sides must not exceed 256, which is stored as
    // 0. The height here is the picture's own, unlike the doubled one in the bitmap header.
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(h));
    out.push_back(0); // no palette
    out.push_back(0);
    // In a cursor these two fields carry the hot spot; an icon file uses them for planes and bit
    // depth.
    Put16(out, static_cast<unsigned>(hotX));
    Put16(out, static_cast<unsigned>(hotY));
    Put32(out, imageBytes);
    Put32(out, 22); // the image follows the directory
    Put32(out, 40); // BITMAPINFOHEADER
    Put32(out, static_cast<unsigned>(w));
    Put32(out, static_cast<unsigned>(h * 2)); // colour and mask, one above the other
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // uncompressed
    Put32(out, imageBytes - 40);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) // rows bottom up, blue green red alpha
        for (int x = 0; x < w; ++x)
        {
            Rgba c = image.Get(x, y);
            out.insert(out.end(), {c.b, c.g, c.r, c.a});
        }
    for (int y = h - 1; y >= 0; --y)
    {
        std::vector<std::uint8_t> row(maskStride, 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Only fully
        // transparent pixels are marked, so soft edges stay with the alpha channel.
        for (int x = 0; x < w; ++x)
            if (image.Get(x, y).a == 0) // set bits leave the screen as it is
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Points are x, y pairs. The tip lies at (1, 1), the hot spot of the cursors drawn with it, so
// moving it means changing the table in WriteCursors too.
void Arrow(Image& image, Rgba fill)
{
    const std::vector<float> outline = {1,  1,     1,     22, 6.5f, 17, 10,
                                        25, 13.5f, 23.5f, 10, 16,   17, 16};
    image.FillPolygon(outline, {0, 0, 0, 255});
    const std::vector<float> inner = {2.5f,  4.5f,  2.5f, 18.5f, 6.8f,  14.5f, 10.6f,
                                      22.6f, 11.8f, 22,   8.2f,  14.6f, 13.5f, 14.6f};
    image.FillPolygon(inner, fill);
}

void Hand(Image& image, bool closed)
{
    const Rgba skin{250, 215, 170, 255}, line{60, 40, 20, 255};
    image.FillRoundRect(6, 12, 18, 16, 6, line);
    image.FillRoundRect(7.5f, 13.5f, 15, 13, 5, skin);
    // Fingers stand 4 pixels apart with 3 pixels of skin, leaving a one-pixel dark line between
    // neighbours. Their lower ends stay at y = 17 whatever the top, overlapping the palm. Open,
    // the first finger reaches up to y = 1, where the "Over" hot spot (9, 1) lies.
    for (int f = 0; f < 4; ++f)
    {
        float x = 8.0f + f * 4, top = closed ? 10.0f : (f == 0 ? 1.0f : 6.0f);
        image.FillRoundRect(x - 1, top - 1, 5, 18 - top, 2, line);
        image.FillRoundRect(x, top, 3, 16.5f - top, 1.5f, skin);
    }
}

} // namespace

void WriteCursors(Context& context)
{
    struct CursorRecipe
    {
        const char* name;
        int hotX, hotY;
    };
    const CursorRecipe cursors[] = {{"Standard", 1, 1}, {"Drag", 15, 15}, {"Over", 9, 1},
                                    {"Disable", 1, 1},  {"Talk", 1, 1},   {"Wait", 1, 1}};
    // The base shape goes down first and any badge is painted over its lower right part, so the
    // arrow's tip stays visible at the hot spot.
    for (const CursorRecipe& desc : cursors)
    {
        Image image(32, 32);
        std::string name = desc.name;
        if (name == "Drag")
            Hand(image, true);
        else if (name == "Over")
            Hand(image, false);
        else
            Arrow(image, {255, 255, 255, 255});
        if (name == "Disable")
        {
            // A ring around (23, 23): squared distances from 30 to 64 give radii of about 5.5 to
            // 8, so it spans 15 to 31 and fits the picture.
            image.FillShape(14, 14, 18, 18,
                            [](float x, float y)
                            {
                                float d = (x - 23) * (x - 23) + (y - 23) * (y - 23);
                                return d <= 64 && d >= 30;
                            },
                            {200, 30, 30, 255});
            image.FillPolygon({18, 26, 26, 18, 28, 20, 20, 28}, {200, 30, 30, 255});
        }
        if (name == "Talk")
        {
            image.FillRoundRect(14, 14, 17, 12, 4, {60, 40, 20, 255});
            image.FillRoundRect(15.5f, 15.5f, 14, 9, 3, {255, 255, 240, 255});
            image.FillPolygon({18, 25, 18, 30, 23, 25}, {60, 40, 20, 255});
        }
        if (name == "Wait")
        {
            image.FillPolygon({16, 14, 30, 14, 23, 22}, {60, 40, 20, 255});
            image.FillPolygon({16, 30, 30, 30, 23, 22}, {60, 40, 20, 255});
            image.FillPolygon({18, 15.5f, 28, 15.5f, 23, 20}, {235, 190, 70, 255});
            image.FillPolygon({19, 29, 27, 29, 23, 25}, {235, 190, 70, 255});
        }
        context.data.Write(std::string("Images/Interface/Cursors/") + desc.name + ".cur",
                           EncodeCursor(image, desc.hotX, desc.hotY));
    }
}

} // namespace demodata
