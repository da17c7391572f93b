#pragma once
// Glyphs rendered by FreeType from a font file of the system's free font package, used for
// the bitmap fonts and for the labels on procedural pictures.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace demodata
{

struct Glyph
{
    bool exists = false;
    int width = 0, height = 0; // coverage bitmap size
    int left = 0;              // from the pen to the bitmap's left edge
    int top = 0;               // from the baseline up to the bitmap's top edge
    int advance = 0;           // whole pixels
    std::vector<std::uint8_t> coverage;
};

class GlyphRasterizer
{
public:
    GlyphRasterizer(const std::filesystem::path& fontFile, int pixelSize);
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    int Ascent() const { return ascent; }
    int Descent() const { return descent; } // positive, below the baseline
    int LineHeight() const { return lineHeight; }

    const Glyph& GetGlyph(char32_t c);
    int Kerning(char32_t left, char32_t right);
    int TextWidth(const std::u32string& text);

private:
    struct Impl;
    Impl* impl;
    int ascent = 0, descent = 0, lineHeight = 0;
    std::map<char32_t, Glyph> cache;
};

// The folder of the free font package; the build may point elsewhere.
std::filesystem::path FontPackageFolder();

} // namespace demodata
