/*
 * Turns characters of one font file, at one pixel size, into grey coverage bitmaps and whole-pixel
 * metrics. The constructor opens the FreeType library and face, which live until the destructor.
 * GetGlyph renders a character on first use and answers from the cache afterwards; TextWidth adds
 * up those advances, while Kerning asks the face directly.
 */
#include "tools/make-demo-data/writer/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <stdexcept>

namespace demodata
{

struct GlyphRasterizer::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

std::filesystem::path FontPackageFolder()
{
    if (const char* folder = std::getenv("TUMBLEROOT_FONT_FOLDER"))
        return folder;
    return "/usr/share/fonts/truetype/dejavu";
}

GlyphRasterizer::GlyphRasterizer(const std::filesystem::path& fontFile, int pixelSize)
    : impl(new Impl)
{
    if (FT_Init_FreeType(&impl->library) != 0)
    {
        delete impl;
        throw std::runtime_error("FreeType does not start");
    }
    // The destructor does not run when a constructor throws, so this branch frees everything
    // itself. FT_Done_FreeType also releases a face that opened before the size call failed.
    if (FT_New_Face(impl->library, fontFile.c_str(), 0, &impl->face) != 0 ||
        FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        FT_Done_FreeType(impl->library);
        delete impl;
        throw std::runtime_error("cannot open the font " + fontFile.string() +
                                 " (is the fonts-dejavu-core package installed?)");
    }
    const FT_Size_Metrics& m = impl->face->size->metrics;
    // FreeType gives these in 1/64 pixel; both round up so the line has room for them. An ascender
    // of 784 (12.25 pixels) becomes 13, a descender of -224 (-3.5) becomes 4.
    ascent = static_cast<int>((m.ascender + 63) >> 6);
    descent = static_cast<int>((-m.descender + 63) >> 6);
    lineHeight = ascent + descent;
}

GlyphRasterizer::~GlyphRasterizer()
{
    // The face goes before the library, which would otherwise destroy it first and leave this call
    // a dangling pointer.
    FT_Done_Face(impl->face);
    FT_Done_FreeType(impl->library);
    delete impl;
}

const Glyph& GlyphRasterizer::GetGlyph(char32_t c)
{
    auto found = cache.find(c);
    if (found != cache.end())
        return found->second;
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(impl->face, c);
    // Light hinting snaps heights to whole pixels but keeps the widths of the outline, which
    // reads well at the small sizes of the interface fonts.
    if (index != 0 &&
        FT_Load_Glyph(impl->face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(impl->face->glyph, FT_RENDER_MODE_NORMAL) == 0)
    {
        FT_GlyphSlot slot = impl->face->glyph;
        g.exists = true;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // Rounds to the nearest pixel: 480 (7.5 pixels) becomes 8.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        // FreeType's rows are pitch bytes apart, which may exceed the width; the copy is packed
        // without gaps.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<std::size_t>(y) * g.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    }
    // A character that failed is cached too, with exists false and advance 0. References stay
    // valid as the map grows.
    return cache.emplace(c, std::move(g)).first->second;
}

int GlyphRasterizer::Kerning(char32_t left, char32_t right)
{
    if (!FT_HAS_KERNING(impl->face))
        return 0;
    FT_Vector delta{};
    FT_UInt a = FT_Get_Char_Index(impl->face, left);
    FT_UInt b = FT_Get_Char_Index(impl->face, right);
    if (a == 0 || b == 0 || FT_Get_Kerning(impl->face, a, b, FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    // Negative values are rounded by magnitude, so pairs mirror: 96 gives 2 and -96 gives -2.
    return static_cast<int>(delta.x >= 0 ? (delta.x + 32) >> 6 : -((-delta.x + 32) >> 6));
}

int GlyphRasterizer::TextWidth(const std::u32string& text)
{
    // Kerning is not included; a missing character adds nothing.
    int width = 0;
    for (char32_t c : text)
        width += GetGlyph(c).advance;
    return width;
}

} // namespace demodata
