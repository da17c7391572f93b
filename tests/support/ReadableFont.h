#pragma once
// A font whose drawn text a test can read back: every printable ASCII
// character has a cell of its own in the font's image, 8 pixels wide and
// 12 high, so the source corner of each drawn quad names its character. A
// test reads what the player would read on the screen, not the string an
// object keeps.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/CanvasQuad.h"
#include "framework/graphics/Font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

struct ReadableFont
{
    static constexpr int CellWidth = 8;
    static constexpr int CellHeight = 12;
    static constexpr int Columns = 16;

    std::unique_ptr<Bitmap> image = std::make_unique<Bitmap>();
    Font font;

    ReadableFont()
    {
        image->width = CellWidth * Columns;
        image->height = CellHeight * 6;
        font.height = CellHeight;
        font.defaultImage = image.get();
        FontLayer layer;
        layer.image = image.get();
        font.layers.Add(layer);
        font.pages[0] = std::make_unique<int32_t[]>(Font::kPageSize);
        for (int c = 0; c < Font::kPageSize; ++c)
            font.pages[0][c] = -1;
        for (int c = 32; c < 127; ++c)
        {
            font.pages[0][c] = static_cast<int32_t>(font.glyphs.size());
            FontGlyph glyph;
            glyph.rect = Rect(static_cast<float>(CellWidth * ((c - 32) % Columns)),
                              static_cast<float>(CellHeight * ((c - 32) / Columns)),
                              static_cast<float>(CellWidth), static_cast<float>(CellHeight));
            glyph.advance = CellWidth;
            font.glyphs.push_back(glyph);
        }
    }

    // Where one character was drawn and the corner of the font's image it
    // was drawn from.
    struct DrawnGlyph
    {
        float left = 0.0f;
        float top = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
    };

    // The text of quads drawn with this font's image, in reading order: the
    // lines from the top, each from the left, joined by '\n'. Quads whose
    // top lies within half a cell of a line's belong to it.
    static std::string Read(const std::vector<CanvasQuad>& quads)
    {
        std::vector<DrawnGlyph> glyphs;
        for (const CanvasQuad& q : quads)
            glyphs.push_back({std::min({q.x[0], q.x[1], q.x[2], q.x[3]}),
                              std::min({q.y[0], q.y[1], q.y[2], q.y[3]}),
                              std::min({q.u[0], q.u[1], q.u[2], q.u[3]}),
                              std::min({q.v[0], q.v[1], q.v[2], q.v[3]})});
        return Read(glyphs);
    }
    static std::string Read(std::vector<DrawnGlyph> glyphs)
    {
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.top < b.top; });
        std::vector<std::vector<DrawnGlyph>> lines;
        for (const DrawnGlyph& g : glyphs)
        {
            if (lines.empty() || g.top - lines.back().front().top > CellHeight / 2.0f)
                lines.emplace_back();
            lines.back().push_back(g);
        }
        std::string text;
        for (std::vector<DrawnGlyph>& line : lines)
        {
            std::stable_sort(line.begin(), line.end(),
                             [](const DrawnGlyph& a, const DrawnGlyph& b)
                             { return a.left < b.left; });
            if (!text.empty())
                text += '\n';
            for (const DrawnGlyph& g : line)
            {
                const int column = static_cast<int>(std::lround(g.u / CellWidth));
                const int row = static_cast<int>(std::lround(g.v / CellHeight));
                text += static_cast<char>(32 + row * Columns + column);
            }
        }
        return text;
    }
};
