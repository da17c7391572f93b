#pragma once

#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/ResourceBase.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "framework/graphics/ImageDrawTarget.h"

#include <cstdint>
#include <memory>
#include <vector>

class Bitmap;
class Canvas;

struct FontKerningPair
{
    uint16_t second = 0;
    int16_t offset = 0;
};

struct FontGlyph
{
    Rect rect;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t advance = 0;
    // In file order; the first pair whose second character matches counts.
    std::vector<FontKerningPair> kerning;
};

struct FontLayer
{
    WString name;
    Bitmap* image = nullptr;
    Color color = Color::White();
};

struct FontStyle
{
    WString name;
    Array<FontLayer> layers;
};

// A bitmap font read from "<name>.xml": glyph rectangles in one or more layer
// images (a shadow, an outline, a fill...) drawn on top of each other, with
// per-character advance and offset, pair kerning and a letter spacing. Named
// styles select other layer sets.
//
// The drawing operations take the Canvas (or, through the templates, any
// object offering the canvas's DrawImagePartColored and DrawRect, such as a
// recording double) and draw nothing for a null one.
class Font : public ResourceBase
{
public:
    static constexpr int kPageCount = 256;
    static constexpr int kPageSize = 256;

    Font() = default;
    ~Font() override;

    // Reads the font file from the manager's root folder. A missing or broken
    // file leaves the font empty: nothing is drawn and widths are 0.
    void Load();

    // The index of the character's glyph, or -1.
    int GetGlyphIndex(char16_t c) const
    {
        const int32_t* page = pages[c / kPageSize].get();
        return page ? page[c % kPageSize] : -1;
    }
    const FontGlyph* GetGlyph(char16_t c) const
    {
        const int index = GetGlyphIndex(c);
        return index >= 0 ? &glyphs[size_t(index)] : nullptr;
    }

    int GetCharAdvance(char16_t c) const;
    int GetCharAdvanceKerned(char16_t c, char16_t next) const;
    // The pixel width of one line: kerned advances plus the spacing between
    // characters (none after the last).
    int GetTextWidth(const WString& text) const;
    // Each byte is a character code 0-255.
    int GetNarrowTextWidth(const String& text) const;

    template <class CanvasT>
    void DrawText(CanvasT* canvas, const WString& text, float x, float y, Color colour) const
    {
        if (canvas == nullptr)
            return;
        CanvasDrawTarget<CanvasT> target(*canvas);
        DrawText(target, text, x, y, colour);
    }

    // Draws a run of characters with every default layer: the first in the
    // caller's colour, the others in their own colour with the caller's alpha.
    // A negative count means up to the terminating zero.
    template <class CanvasT>
    void DrawChars(CanvasT* canvas, float x, float y, const char16_t* chars, int count,
                   Color colour) const
    {
        if (canvas == nullptr)
            return;
        CanvasDrawTarget<CanvasT> target(*canvas);
        DrawChars(target, x, y, chars, count, colour);
    }

    // Draws with the layers of a named style ("default" when empty), each in
    // its own colour with the alpha given.
    template <class CanvasT>
    void DrawStyledText(const char16_t* chars, const WString& styleName, CanvasT* canvas, float x,
                        float y, int count, uint8_t alpha) const
    {
        if (canvas == nullptr)
            return;
        CanvasDrawTarget<CanvasT> target(*canvas);
        DrawStyledText(chars, styleName, target, x, y, count, alpha);
    }

    // Single-layer drawing of 8-bit text (numbers) with the glyphs of page 0.
    template <class CanvasT>
    void DrawNarrowText(CanvasT* canvas, float x, float y, const String& text, Color colour) const
    {
        if (canvas == nullptr)
            return;
        CanvasDrawTarget<CanvasT> target(*canvas);
        DrawNarrowText(target, x, y, text, colour);
    }

    // Breaks the text to the box's width and draws the lines aligned in the
    // box. Flags: 1 and 2 together centre each line, 2 alone aligns it right;
    // 4 and 8 together centre the block, 8 alone puts it at the bottom.
    template <class CanvasT>
    void DrawTextInRect(const WString& text, const Rect& box, CanvasT* canvas, Color colour,
                        int flags, float lineSpacing) const
    {
        if (canvas == nullptr)
            return;
        CanvasDrawTarget<CanvasT> target(*canvas);
        DrawTextInRect(text, box, target, colour, flags, lineSpacing);
    }

    // The canvas forms (a null canvas, even the literal nullptr, draws nothing).
    void DrawText(Canvas* canvas, const WString& text, float x, float y, Color colour) const;
    void DrawChars(Canvas* canvas, float x, float y, const char16_t* chars, int count,
                   Color colour) const;
    void DrawStyledText(const char16_t* chars, const WString& styleName, Canvas* canvas, float x,
                        float y, int count, uint8_t alpha) const;
    void DrawNarrowText(Canvas* canvas, float x, float y, const String& text, Color colour) const;
    void DrawTextInRect(const WString& text, const Rect& box, Canvas* canvas, Color colour,
                        int flags, float lineSpacing) const;

    // The same operations over the drawing interface itself.
    void DrawText(ImageDrawTarget& target, const WString& text, float x, float y,
                  Color colour) const;
    void DrawChars(ImageDrawTarget& target, float x, float y, const char16_t* chars, int count,
                   Color colour) const;
    void DrawStyledText(const char16_t* chars, const WString& styleName, ImageDrawTarget& target,
                        float x, float y, int count, uint8_t alpha) const;
    void DrawNarrowText(ImageDrawTarget& target, float x, float y, const String& text,
                        Color colour) const;
    void DrawTextInRect(const WString& text, const Rect& box, ImageDrawTarget& target, Color colour,
                        int flags, float lineSpacing) const;

    // Draws the run with one layer image from x.
    void DrawLayer(ImageDrawTarget& target, float x, float y, Color colour, int count,
                   const char16_t* chars, Bitmap* image) const;
    // Draws one character at the pen and moves the pen on. `next` is the
    // character that follows inside the run being drawn (0 at its end): only
    // it is looked at for kerning, never memory past the run.
    void DrawChar(ImageDrawTarget& target, float& penX, float y, char16_t c, char16_t next,
                  Bitmap* image, Color colour) const;

    static Object* Create() { return new Font(); }

    int32_t vspacing = 0;
    int32_t height = 0;
    int32_t spacing = 0;
    Array<FontStyle> styles;
    Array<FontLayer> layers;
    float defaultAdvance = 0.0f;
    float defaultHeight = 0.0f;
    Bitmap* defaultImage = nullptr;
    // Glyph index of character c at pages[c / 256][c % 256], -1 for none; a
    // page exists once one of its characters is defined.
    std::unique_ptr<int32_t[]> pages[kPageCount];
    std::vector<FontGlyph> glyphs;

    DECLARE_OBJECT_TYPE(Font)

private:
    void SetGlyphIndex(char16_t c, int index);
    int KerningOffset(const FontGlyph& glyph, char16_t next) const;
};
