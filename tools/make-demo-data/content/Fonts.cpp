// The four bitmap fonts the game asks for, rendered by FreeType from the free DejaVu faces.
// Each font has two atlases with the same glyph rectangles: the fill (white glyphs whose alpha
// is the coverage, tinted by the caller's colour) and a soft shadow one pixel down and right.
// The default style draws the fill alone; the style "shadow" draws the shadow under the fill.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/ImageFiles.h"
#include "tools/make-demo-data/writer/Xml.h"

#include <algorithm>
#include <string>
#include <vector>

namespace demodata
{

namespace
{

struct FontRecipe
{
    const char* name;     // resource name under Fonts/
    const char* fontFile; // in the font package's folder
    int pixelSize;
};

// "TrebuchetMSBold10" keeps the name the game asks for; the face is DejaVu's.
constexpr FontRecipe kFonts[] = {
    {"Resource", "DejaVuSans-Bold.ttf", 14},
    {"TrebuchetMSBold10", "DejaVuSans-Bold.ttf", 13},
    {"Goal", "DejaVuSansCondensed-Bold.ttf", 15},
    {"Video", "DejaVuSans.ttf", 20},
};

// Glyph cells keep this margin on every side so that the shadow (shifted one pixel and
// widened by one) stays inside the same rectangle as the fill.
constexpr int kPad = 2;
constexpr int kAtlasWidth = 512;

std::vector<char32_t> CharacterSet()
{
    std::vector<char32_t> chars;
    for (char32_t c = 32; c < 127; ++c) // printable ASCII
        chars.push_back(c);
    for (char32_t c = 160; c < 256; ++c) // Latin-1
        chars.push_back(c);
    // Typographic punctuation and the Cyrillic letters that windows-1251 text tables carry.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022,
                       0x2026, 0x20AC, 0x2116, 0x2122, 0x0401, 0x0451})
        chars.push_back(c);
    for (char32_t c = 0x0410; c <= 0x044F; ++c)
        chars.push_back(c);
    return chars;
}

std::string Utf8(char32_t c)
{
    std::string s;
    if (c < 0x80)
        s += static_cast<char>(c);
    else if (c < 0x800)
    {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

struct Placed
{
    char32_t code;
    int x, y, w, h; // cell in the atlas; w = 0 for a glyph without pixels
};

void WriteFont(Context& context, const FontRecipe& desc)
{
    GlyphRasterizer raster(FontPackageFolder() / desc.fontFile, desc.pixelSize);
    std::vector<char32_t> chars = CharacterSet();

    // Shelf packing in character order; the first two columns of row 0 stay empty so that
    // glyphs without pixels (the spaces) can point at a transparent pixel.
    std::vector<Placed> placed;
    int penX = 2, penY = 0, shelf = 0;
    for (char32_t c : chars)
    {
        const Glyph& g = raster.GetGlyph(c);
        if (!g.exists)
            continue;
        if (g.width == 0 || g.height == 0)
        {
            placed.push_back({c, 0, 0, 0, 0});
            continue;
        }
        int w = g.width + 2 * kPad, h = g.height + 2 * kPad;
        if (penX + w > kAtlasWidth)
        {
            penX = 0;
            penY += shelf;
            shelf = 0;
        }
        placed.push_back({c, penX, penY, w, h});
        penX += w;
        shelf = std::max(shelf, h);
    }
    int atlasHeight = NextPowerOfTwo(penY + shelf);

    Image fill(kAtlasWidth, atlasHeight), shadow(kAtlasWidth, atlasHeight);
    for (const Placed& p : placed)
    {
        if (p.w == 0)
            continue;
        const Glyph& g = raster.GetGlyph(p.code);
        auto coverage = [&](int x, int y) -> int
        {
            if (x < 0 || y < 0 || x >= g.width || y >= g.height)
                return 0;
            return g.coverage[static_cast<std::size_t>(y) * g.width + x];
        };
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                fill.Set(p.x + kPad + x, p.y + kPad + y,
                         {255, 255, 255, static_cast<std::uint8_t>(coverage(x, y))});
        // Shadow: the coverage widened by one pixel (the 3 x 3 maximum averaged with the 3 x 3
        // mean, so its edge is soft), moved by (1, 1).
        for (int y = -kPad; y < g.height + kPad; ++y)
            for (int x = -kPad; x < g.width + kPad; ++x)
            {
                int sx = x - 1, sy = y - 1, best = 0, sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        int v = coverage(sx + dx, sy + dy);
                        best = std::max(best, v);
                        sum += v;
                    }
                int alpha = (best + sum / 9) / 2;
                if (alpha > 0)
                    shadow.Set(p.x + kPad + x, p.y + kPad + y,
                               {255, 255, 255, static_cast<std::uint8_t>(alpha)});
            }
    }

    std::string fillImage = std::string(desc.name) + ".png";
    std::string shadowImage = std::string(desc.name) + "_Shadow.png";
    WritePng(context.data, std::string("Fonts/") + desc.name, fill);
    WritePng(context.data, std::string("Fonts/") + desc.name + "_Shadow", shadow);

    XmlText xml;
    xml.Declaration();
    xml.Open(
        "font",
        {{"height", std::to_string(raster.LineHeight())}, {"spacing", "0"}, {"vspacing", "0"}});
    for (const Placed& p : placed)
    {
        const Glyph& g = raster.GetGlyph(p.code);
        std::string rect = p.w == 0 ? "0 0 1 1" : Join({p.x, p.y, p.w, p.h});
        std::string offset =
            p.w == 0 ? "0 0" : Join({g.left - kPad, raster.Ascent() - g.top - kPad});
        xml.Empty("char", {{"code", Utf8(p.code)},
                           {"width", std::to_string(g.advance)},
                           {"rect", rect},
                           {"offset", offset}});
    }
    for (char32_t a = 33; a < 127; ++a)
        for (char32_t b = 33; b < 127; ++b)
            if (int k = raster.Kerning(a, b); k != 0)
                xml.Empty("kerning", {{"pair", Utf8(a) + Utf8(b)}, {"offset", std::to_string(k)}});
    xml.Open("layers", {{"style", "default"}});
    xml.Empty("layer", {{"name", "fill"}, {"image", fillImage}, {"color", "255 255 255 255"}});
    xml.Close();
    xml.Open("layers", {{"style", "shadow"}});
    xml.Empty("layer", {{"name", "shadow"}, {"image", shadowImage}, {"color", "0 0 0 160"}});
    xml.Empty("layer", {{"name", "fill"}, {"image", fillImage}, {"color", "255 255 255 255"}});
    xml.Close();
    xml.Close();
    context.data.WriteText(std::string("Fonts/") + desc.name + ".xml", xml.Text());
}

} // namespace

void WriteFonts(Context& context)
{
    for (const FontRecipe& desc : kFonts)
        WriteFont(context, desc);
}

} // namespace demodata
