/*
 * Paints pictures from a description and stores them under their resource name. WritePicture calls
 * DrawPicture, then picks the file format by look. DrawPicture starts from a transparent image and
 * takes one branch per look: faces and blobs are stacked from dark rim to highlight with any text
 * on top, while lights and particles are computed pixel by pixel. Random details come from a
 * generator seeded with the name, so a name always gets the same details.
 */
#include "tools/make-demo-data/writer/Pictures.h"

#include "tools/make-demo-data/writer/ImageFiles.h"
#include "tools/make-demo-data/writer/Random.h"

#include <algorithm>
#include <cmath>

namespace demodata
{

// Cuts at the last slash, so "Images/Interface/TextBox" gives "TextBox"; a name without a slash is
// kept whole.
std::string ShortName(std::string_view name)
{
    std::size_t slash = name.find_last_of('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

namespace
{

// Writes a name in the context's shared font, whose size does not adapt. Where the line is taller
// than the picture or the room is under 12 pixels, the label is left out.
void Label(Context& context, Image& image, std::string_view text, float cx, float cy,
           float maxWidth, Rgba colour)
{
    GlyphRasterizer& font = context.LabelFont();
    std::u32string chars(text.begin(), text.end());
    if (font.LineHeight() > image.Height() || maxWidth < 12)
        return;
    // Too long for the picture: keep the front of the name.
    while (chars.size() > 2 && font.TextWidth(chars) > maxWidth)
        chars.pop_back();
    std::string shown(chars.begin(), chars.end());
    // The shadow goes first, one pixel down and to the right, so that the text lies on top of it.
    image.DrawLabel(font, shown, cx + 1, cy + 1, {0, 0, 0, 140});
    image.DrawLabel(font, shown, cx, cy, colour);
}

// Large centred words with a shadow: as large as fits the width and about half the height.
void Caption(Image& image, std::string_view text, float cx, float cy, float maxWidth, float height)
{
    std::u32string chars(text.begin(), text.end());
    // Starts at 45 percent of the height, held between 10 and 64, and goes down in steps of two
    // while the words are too wide: a height of 100 tries 45, 43, 41 and so on. Each try builds a
    // rasterizer for that size, since the width has to be measured anew.
    for (int size = std::clamp(static_cast<int>(height * 0.45f), 10, 64); size >= 8; size -= 2)
    {
        GlyphRasterizer font(FontPackageFolder() / "DejaVuSans-Bold.ttf", size);
        if (font.TextWidth(chars) > maxWidth && size > 8)
            continue;
        image.DrawLabel(font, text, cx + 2, cy + 2, {40, 20, 0, 150});
        image.DrawLabel(font, text, cx, cy, {255, 250, 230, 255});
        return;
    }
}

// Three layers, each covering part of the one before: the dark shape stays visible as a 2 pixel
// rim, the face fills it, and a translucent gloss covers the upper half. The radii shrink with the
// inset: an 80 x 24 face uses 6, 5 and 4. Below a height of 8 the gloss has a negative size and
// draws nothing.
void DrawButtonFace(Image& image, float x, float y, float w, float h, Rgba colour)
{
    float r = std::min(w, h) / 4;
    image.FillRoundRect(x, y, w, h, r, Darker(colour, 0.45f));
    image.FillRoundRect(x + 2, y + 2, w - 4, h - 4, r - 1, colour);
    image.FillRoundRect(x + 4, y + 4, w - 8, (h - 8) / 2, r - 2,
                        WithAlpha(Lighter(colour, 0.35f), 160));
}

} // namespace

Image DrawPicture(Context& context, const PictureDesc& desc)
{
    const int w = desc.width, h = desc.height;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Rgba c = desc.colour;
    const std::string label = desc.caption.empty() ? ShortName(desc.name) : desc.caption;
    Image image(w, h);
    // Seeding from the name makes the picture independent of which others are drawn before it.
    Random random(SeedFromName(desc.name));
    switch (desc.look)
    {
    case Look::Panel:
    {
        if (!desc.caption.empty())
        {
            // Corners stop at 12 pixels and shrink on small panels: 200 x 30 gives 7.5.
            float r = std::min(12.0f, std::min(fw, fh) / 4);
            image.FillRoundRect(0, 0, fw, fh, r, Darker(c, 0.5f));
            image.FillRoundRect(3, 3, fw - 6, fh - 6, std::max(r - 3, 0.0f), c);
            // The sheen fades from alpha 90 to 0 and so runs into the panel colour without an
            // edge. The max stops low pictures from asking for a negative height.
            image.VerticalGradient(6, 6, w - 12, std::max(h / 2 - 6, 0),
                                   WithAlpha(Lighter(c, 0.3f), 90), WithAlpha(c, 0));
            Caption(image, desc.caption, fw / 2, fh / 2, fw - 16, fh);
            break;
        }
        float r = std::min(12.0f, std::min(fw, fh) / 4);
        image.FillRoundRect(0, 0, fw, fh, r, Darker(c, 0.5f));
        image.FillRoundRect(3, 3, fw - 6, fh - 6, std::max(r - 3, 0.0f), c);
        image.VerticalGradient(6, 6, w - 12, std::max(h / 3 - 6, 0),
                               WithAlpha(Lighter(c, 0.3f), 90), WithAlpha(c, 0));
        // The title sits 14 pixels below the top, or in the middle of panels less than 28 high.
        if (desc.labelled)
            Label(context, image, label, fw / 2, std::min(fh / 2, 14.0f), fw - 12,
                  {255, 255, 240, 255});
        break;
    }
    case Look::Button:
        DrawButtonFace(image, 0, 0, fw, fh, c);
        if (!desc.caption.empty())
        {
            Caption(image, desc.caption, fw / 2, fh / 2, fw - 16, fh);
            break;
        }
        Label(context, image, label, fw / 2, fh / 2, fw - 8, {255, 255, 255, 255});
        break;
    case Look::Icon:
        // The half pixel inset keeps the smoothed edge inside the picture.
        image.FillEllipse(fw / 2, fh / 2, fw / 2 - 0.5f, fh / 2 - 0.5f, Darker(c, 0.5f));
        image.FillEllipse(fw / 2, fh / 2, fw / 2 - 3, fh / 2 - 3, c);
        image.FillEllipse(fw / 2 - fw / 8, fh / 2 - fh / 8, fw / 5, fh / 6,
                          WithAlpha(Lighter(c, 0.6f), 140));
        // About one letter for every nine pixels of width: an icon 64 wide shows up to 7. Label
        // may shorten that further to fit.
        if (w >= 40 && desc.labelled)
            Label(context, image,
                  label.substr(0, std::max<std::size_t>(2, static_cast<std::size_t>(w / 9))),
                  fw / 2, fh / 2, fw - 6, {255, 255, 255, 255});
        break;
    case Look::Particle:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The distance is measured from the pixel centre and scaled to be 0 in the middle
                // and 1 at the edge, so the corners lie beyond 1 and are clamped to nothing.
                float dx = (x + 0.5f - fw / 2) / (fw / 2), dy = (y + 0.5f - fh / 2) / (fh / 2);
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Squaring gives a soft rim: halfway out a is 0.5, so a colour with alpha 200 gets
                // 50. Set stores that alpha directly, and the colour itself stays the same even
                // where the pixel is transparent.
                image.Set(x, y, WithAlpha(c, static_cast<std::uint8_t>(a * a * c.a)));
            }
        break;
    case Look::Glow:
        // Drawn additively, every pixel adds its colour whatever its alpha, so
        // the light fades to black rather than to transparent.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float dx = (x + 0.5f - fw / 2) / (fw / 2), dy = (y + 0.5f - fh / 2) / (fh / 2);
                float d = std::sqrt(dx * dx + dy * dy);
                // The colour's alpha acts as brightness here, and since a is squared below it
                // counts twice: alpha 128 leaves about a quarter of the colour in the middle.
                float a = std::clamp(1.0f - d, 0.0f, 1.0f) * (c.a / 255.0f);
                auto scaled = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * a * a); };
                image.Set(x, y, Rgba{scaled(c.r), scaled(c.g), scaled(c.b), 255});
            }
        break;
    case Look::Particles:
    case Look::GlowCells:
    {
        const bool glow = desc.look == Look::GlowCells;
        // Both counts must be at least 1 and no larger than the picture's sides, because cw and ch
        // are divisors below.
        const int cw = w / desc.columns, ch = h / desc.rows;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Pixels left over by the division belong to the last cell: 100 pixels in 3
                // columns make cells of 33, and x = 99 would otherwise fall into a fourth.
                const int col = std::min(x / cw, desc.columns - 1);
                const int row = std::min(y / ch, desc.rows - 1);
                // Each cell a little different, so that frames can be told apart.
                const float size = 1.0f - 0.08f * static_cast<float>((col + row) % 4);
                // The spot fills 1, 0.92, 0.84 or 0.76 of its cell, so neighbours along a row or
                // column differ: in a cell 32 wide the radius goes from 16 down to about 12.2.
                const float hx = cw / 2.0f * size, hy = ch / 2.0f * size;
                float dx = (x - col * cw + 0.5f - cw / 2.0f) / hx;
                float dy = (y - row * ch + 0.5f - ch / 2.0f) / hy;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                if (glow)
                {
                    // As Glow: the light fades to black, not to transparent.
                    const float k = a * a * (c.a / 255.0f);
                    auto scaled = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * k); };
                    image.Set(x, y, Rgba{scaled(c.r), scaled(c.g), scaled(c.b), 255});
                    continue;
                }
                image.Set(x, y, WithAlpha(c, static_cast<std::uint8_t>(a * a * c.a)));
            }
        break;
    }
    case Look::Bar:
        // A radius of half the height rounds the ends fully; the inner layers leave a dark rim of
        // 2 pixels.
        image.FillRoundRect(0, 0, fw, fh, fh / 2, Darker(c, 0.4f));
        image.FillRoundRect(2, 2, fw - 4, fh - 4, fh / 2 - 2, c);
        image.FillRoundRect(4, 3, fw - 8, (fh - 6) / 2, fh / 4, WithAlpha(Lighter(c, 0.4f), 150));
        break;
    case Look::Strip:
    {
        // Rows are states: normal, pressed (darker), disabled (grey), over (lighter).
        const int fwid = w / desc.columns, fhei = h / desc.rows;
        for (int row = 0; row < desc.rows; ++row)
            for (int col = 0; col < desc.columns; ++col)
            {
                // Each column moves 35 percent further towards the colour with its channels
                // rotated, so column 0 is c itself. For (200, 100, 0) the rotated colour is (100,
                // 0, 200) and column 1 becomes (165, 65, 70). Column 3 goes slightly past it,
                // where Mix clamps.
                Rgba face =
                    Mix(c, Rgba{static_cast<std::uint8_t>(c.g), c.b, c.r, 255}, col * 0.35f);
                // Strips with more than four rows repeat the states.
                switch (row % 4)
                {
                case 1:
                    face = Darker(face, 0.3f);
                    break;
                case 2:
                    face = Mix(face, Rgba{128, 128, 128, 255}, 0.8f);
                    break;
                case 3:
                    face = Lighter(face, 0.3f);
                    break;
                default:
                    break;
                }
                float x = static_cast<float>(col * fwid), y = static_cast<float>(row * fhei);
                float dip = row % 4 == 1 ? 1.0f : 0.0f;
                // One pixel is left free round each face so that neighbouring cells do not touch.
                // A pressed face starts a pixel lower and is a pixel shorter, so its lower edge
                // stays in place and it seems to sink.
                DrawButtonFace(image, x + 1, y + 1 + dip, fwid - 2.0f, fhei - 2.0f - dip, face);
            }
        // Only the first cell gets the name.
        if (desc.labelled)
            Label(context, image, label, static_cast<float>(fwid) / 2, static_cast<float>(fhei) / 2,
                  static_cast<float>(fwid) - 8, {255, 255, 255, 255});
        break;
    }
    case Look::Backdrop:
    {
        image.VerticalGradient(0, 0, w, h, Lighter(c, 0.35f), Darker(c, 0.35f));
        for (int i = 0; i < 6; ++i)
        {
            // One draw a statement: the order in which a call's arguments are evaluated is the
            // compiler's, and the picture must not depend on it.
            const float rx = fw * (0.08f + random.Unit() * 0.15f);
            const float cx = random.Unit() * fw;
            const float cy = fh * (0.3f + random.Unit() * 0.7f);
            const float shade = 0.2f + random.Unit() * 0.3f;
            image.FillEllipse(cx, cy, rx, rx * 0.5f, WithAlpha(Darker(c, shade), 200));
        }
        // Added before the text so that the letters stay free of grain. It draws from the same
        // generator as the ellipses, so changing their number changes the grain too.
        image.AddNoise(random, 6);
        // A sixteenth of the height within 12 to 40: a picture 480 high gets 30, one 1024 high
        // gets 40.
        GlyphRasterizer big(FontPackageFolder() / "DejaVuSans-Bold.ttf",
                            std::clamp(h / 16, 12, 40));
        image.DrawLabel(big, label, fw / 2 + 2, fh / 2 + 2, {0, 0, 0, 120});
        image.DrawLabel(big, label, fw / 2, fh / 2, {255, 255, 255, 230});
        break;
    }
    case Look::Shape:
    {
        // A blob made of a few overlapping ellipses, outlined, with the name across it.
        std::vector<float> e;
        // Each ellipse takes four floats: centre x and y, then the two radii. The draws may share
        // a statement here because a braced list is evaluated from left to right, unlike the
        // arguments of a call.
        for (int i = 0; i < 4; ++i)
            e.insert(e.end(),
                     {fw * (0.3f + random.Unit() * 0.4f), fh * (0.3f + random.Unit() * 0.4f),
                      fw * (0.2f + random.Unit() * 0.1f), fh * (0.2f + random.Unit() * 0.1f)});
        // All the enlarged dark ellipses come before any coloured one. The second pass thus covers
        // the outlines inside the blob, and only its outer contour remains; outlining one ellipse
        // at a time would leave lines across it.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < e.size(); i += 4)
            {
                float grow = pass == 0 ? 2.0f : 0.0f;
                image.FillEllipse(e[i], e[i + 1], e[i + 2] + grow, e[i + 3] + grow,
                                  pass == 0 ? Darker(c, 0.5f) : c);
            }
        Label(context, image, label, fw / 2, fh / 2, fw - 4, {255, 255, 255, 255});
        break;
    }
    }
    return image;
}

void WritePicture(Context& context, const PictureDesc& desc)
{
    Image image = DrawPicture(context, desc);
    // JPEG drops alpha, which backdrops can do without as they fill the whole rectangle; other
    // looks keep theirs in an RGBA PNG.
    if (desc.look == Look::Backdrop)
        WriteJpeg(context.data, desc.name, image);
    else
        WritePng(context.data, desc.name, image, PngKind::Rgba);
}

} // namespace demodata
