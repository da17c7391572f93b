/*
 * Draws into an 8-bit RGBA buffer with straight alpha. Each curved or polygonal shape is reduced
 * to a bounding box and a point test; FillShape turns these into a coverage per pixel, and Blend
 * mixes the colour in by that coverage and stores it through Set. Get, Set and Blend check bounds
 * themselves, so shapes, labels and blitted pictures may hang over the edges. Fill, AddNoise and
 * fully opaque gradient rows replace pixels instead of mixing them.
 */
#include "tools/make-demo-data/writer/Image.h"

#include "tools/make-demo-data/writer/GlyphRasterizer.h"
#include "tools/make-demo-data/writer/Random.h"

#include <algorithm>
#include <cmath>

namespace demodata
{

namespace
{
// Rounds to nearest by adding a half before the cast cuts off the fraction: 149.6 becomes 150. The
// limits are tested first because casting a float outside the byte range is undefined.
std::uint8_t ClampByte(float v)
{
    if (v <= 0)
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>(v + 0.5f);
}

// Even-odd test of a point against a closed polygon.
bool InsidePolygon(const std::vector<float>& xy, float px, float py)
{
    bool inside = false;
    std::size_t n = xy.size() / 2;
    // j trails i by one and starts at the last point, so the closing edge is tested without
    // repeating the first point. With no points n - 1 wraps round, but the loop body never runs.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    {
        float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // An edge counts only if its ends lie on different sides of py. This skips horizontal
        // edges, so yj - yi is never zero here, and counts a corner shared by two edges once when
        // the outline passes through it.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool InsideRoundRect(float x, float y, float w, float h, float r, float px, float py)
{
    if (px < x || py < y || px > x + w || py > y + h)
        return false;
    // A radius over half the shorter side is cut down, so a 40 x 20 box asked for 30 gets 10. That
    // also keeps the lower clamp limits below from passing the upper ones.
    r = std::min(r, std::min(w, h) / 2);
    // The nearest point of the box shrunk by r. Along the straight sides the distance to it never
    // exceeds r, so only corners reject points: in a 10 x 10 box with r = 4, point (1, 1) is 3 and
    // 3 away from (4, 4), and 18 > 16 puts it outside.
    float cx = std::clamp(px, x + r, x + w - r);
    float cy = std::clamp(py, y + r, y + h - r);
    float dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}
} // namespace

// t is not limited to 0..1; a value beyond it extrapolates and ClampByte stops each channel at 0
// or 255. Alpha is mixed like the colours.
Rgba Mix(Rgba a, Rgba b, float t)
{
    return {ClampByte(a.r + (b.r - a.r) * t), ClampByte(a.g + (b.g - a.g) * t),
            ClampByte(a.b + (b.b - a.b) * t), ClampByte(a.a + (b.a - a.a) * t)};
}

Rgba WithAlpha(Rgba c, std::uint8_t alpha)
{
    c.a = alpha;
    return c;
}

Rgba Lighter(Rgba c, float amount)
{
    // White is given c's own alpha, so the mix leaves transparency unchanged.
    return Mix(c, Rgba{255, 255, 255, c.a}, amount);
}

Rgba Darker(Rgba c, float amount)
{
    return Mix(c, Rgba{0, 0, 0, c.a}, amount);
}

// The cast comes first so that the whole product is computed as size_t and not as int.
Image::Image(int width, int height, Rgba fill)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4)
{
    Fill(fill);
}

Rgba Image::Get(int x, int y) const
{
    // Reads off the picture give transparent black, so a movie frame smaller than its stream is
    // padded with black.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Blend(int x, int y, Rgba c, float coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0)
        return;
    Rgba d = Get(x, y);
    if (coverage >= 1 && (c.a == 255 || d.a == 0)) // covers the pixel, or nothing to mix with
    {
        Set(x, y, c);
        return;
    }
    // Source-over on straight alpha. An opaque 200 at coverage 0.5 over an opaque 100 gives sa =
    // 0.5, da = 1, oa = 1 and the channel (100 + 50) / 1 = 150.
    float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    float da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    // Both colours are fully transparent here; leaving now avoids dividing by zero below.
    if (oa <= 0)
    {
        Set(x, y, {0, 0, 0, 0});
        return;
    }
    auto channel = [&](std::uint8_t s, std::uint8_t dst)
    { return ClampByte((s * sa + dst * da * (1 - sa)) / oa); };
    Set(x, y, {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), ClampByte(oa * 255)});
}

void Image::Fill(Rgba c)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, c);
}

void Image::FillRect(int x, int y, int w, int h, Rgba c)
{
    for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx)
            Blend(xx, yy, c);
}

void Image::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom)
{
    for (int yy = 0; yy < h; ++yy)
    {
        // A single row takes the top colour, as h - 1 would be zero. With h = 5 the steps are 0,
        // 0.25, 0.5, 0.75 and 1, so the last row is exactly the bottom colour.
        Rgba c = Mix(top, bottom, h > 1 ? static_cast<float>(yy) / (h - 1) : 0.0f);
        // The direct writes below have no bounds check, so the row must lie wholly inside; a row
        // that sticks out goes through Blend.
        if (c.a == 255 && x >= 0 && x + w <= width && y + yy >= 0 && y + yy < height)
        {
            // Opaque rows replace the pixels outright; this is most of the big pictures.
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y + yy) * width + x) * 4];
            for (int xx = 0; xx < w; ++xx, p += 4)
            {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
            continue;
        }
        for (int xx = 0; xx < w; ++xx)
            Blend(x + xx, y + yy, c);
    }
}

void Image::FillRoundRect(float x, float y, float w, float h, float radius, Rgba c)
{
    // The two extra pixels make up for the start being rounded down: x = 2.7 and w = 3.2 end at
    // 5.9, while 2 + 4 alone would only just reach 6.
    FillShape(
        static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
        static_cast<int>(std::ceil(w)) + 2, static_cast<int>(std::ceil(h)) + 2,
        [=](float px, float py) { return InsideRoundRect(x, y, w, h, radius, px, py); }, c);
}

void Image::StrokeRoundRect(float x, float y, float w, float h, float radius, float thickness,
                            Rgba c)
{
    float t = thickness;
    FillShape(
        static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
        static_cast<int>(std::ceil(w)) + 2, static_cast<int>(std::ceil(h)) + 2,
        [=](float px, float py)
        {
            // The band is the outer shape without an inner one inset by t. The inner radius
            // shrinks by t as well, which keeps the band equally thick round the corners. If t
            // exceeds half a side, the inner size is negative, holds no point, and the shape comes
            // out solid.
            return InsideRoundRect(x, y, w, h, radius, px, py) &&
                   !InsideRoundRect(x + t, y + t, w - 2 * t, h - 2 * t, std::max(radius - t, 0.0f),
                                    px, py);
        },
        c);
}

void Image::FillEllipse(float cx, float cy, float rx, float ry, Rgba c)
{
    FillShape(
        static_cast<int>(std::floor(cx - rx)), static_cast<int>(std::floor(cy - ry)),
        static_cast<int>(std::ceil(2 * rx)) + 2, static_cast<int>(std::ceil(2 * ry)) + 2,
        [=](float px, float py)
        {
            float dx = (px - cx) / rx, dy = (py - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        },
        c);
}

void Image::FillPolygon(const std::vector<float>& xy, Rgba c)
{
    // Fewer than three points enclose no area.
    if (xy.size() < 6)
        return;
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
    {
        minX = std::min(minX, xy[i]);
        maxX = std::max(maxX, xy[i]);
        minY = std::min(minY, xy[i + 1]);
        maxY = std::max(maxY, xy[i + 1]);
    }
    FillShape(
        static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
        static_cast<int>(std::ceil(maxX - minX)) + 2, static_cast<int>(std::ceil(maxY - minY)) + 2,
        [&](float px, float py) { return InsidePolygon(xy, px, py); }, c);
}

void Image::AddNoise(Random& random, int amount)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            Rgba c = Get(x, y);
            // One draw serves all three channels, so the grain changes brightness and not hue.
            // Pixels are visited in a fixed order, which ties the result to the generator's state
            // on entry.
            int d = random.Range(-amount, amount);
            c.r = ClampByte(c.r + d);
            c.g = ClampByte(c.g + d);
            c.b = ClampByte(c.b + d);
            Set(x, y, c);
        }
}

void Image::DrawLabel(GlyphRasterizer& font, std::string_view text, float cx, float cy, Rgba c)
{
    std::u32string chars;
    // Every byte becomes one character. Going through unsigned char keeps bytes above 127 from
    // turning into huge code points by sign extension.
    for (unsigned char ch : text)
        chars.push_back(ch);
    int textWidth = font.TextWidth(chars);
    int penX = static_cast<int>(std::lround(cx - textWidth / 2.0f));
    int top = static_cast<int>(std::lround(cy - font.LineHeight() / 2.0f));
    for (char32_t ch : chars)
    {
        // The baseline lies Ascent() below top, and g.top counts upwards from it: with top = 10,
        // an ascent of 12 and g.top = 9, the glyph's first row is 13.
        const Glyph& g = font.GetGlyph(ch);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                std::uint8_t cov = g.coverage[static_cast<std::size_t>(y) * g.width + x];
                if (cov)
                    Blend(penX + g.left + x, top + font.Ascent() - g.top + y, c, cov / 255.0f);
            }
        penX += g.advance;
    }
}

// Pixels are blended, not copied, so transparent parts of the source leave this picture as it was.
void Image::Blit(const Image& source, int x, int y)
{
    for (int yy = 0; yy < source.Height(); ++yy)
        for (int xx = 0; xx < source.Width(); ++xx)
        {
            Rgba c = source.Get(xx, yy);
            Blend(x + xx, y + yy, c);
        }
}

} // namespace demodata
