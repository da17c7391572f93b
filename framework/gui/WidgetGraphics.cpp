#include "framework/gui/WidgetGraphics.h"

#include "framework/graphics/Font.h"

namespace
{

// Measures and wraps with the fonts themselves. The canvas operations do
// nothing until the widgets are joined to the canvas class, so nothing is
// drawn yet.
class FontWidgetGraphics final : public WidgetGraphics
{
public:
    CanvasPlacement GetPlacement(Canvas*) override { return {}; }
    void SetPlacement(Canvas*, const CanvasPlacement&) override {}
    void SetViewRect(Canvas*, const IntRect&) override {}
    void Translate(Canvas*, float, float) override {}
    void ResetTransform(Canvas*) override {}
    void DrawImagePart(Canvas*, const Rect&, Material*, const Rect&) override {}
    void Finish(Canvas*) override {}

    int GetHeight(Font* font) override { return font->height; }
    int GetTextWidth(Font* font, const WString& text) override { return font->GetTextWidth(text); }
    int GetCharAdvance(Font* font, char16_t ch) override { return font->GetCharAdvance(ch); }
    bool HasGlyph(Font* font, char16_t ch) override { return font->GetGlyphIndex(ch) >= 0; }
    bool IsImageLoaded(Font* font) override { return font->defaultImage != nullptr; }
    void DrawChars(Font*, Canvas*, int, int, const char16_t*, int, Color) override {}
    void DrawStyledText(Font*, const char16_t*, const WString&, Canvas*, int, int, int,
                        uint8_t) override
    {
    }
    void BreakTextLines(Font* font, const WString& text, int width, Array<TextLine>& lines) override
    {
        ::BreakTextLines(text, *font, width, lines);
    }
};

FontWidgetGraphics fontGraphics;
WidgetGraphics* currentGraphics = &fontGraphics;

} // namespace

WidgetGraphics& GetWidgetGraphics()
{
    return *currentGraphics;
}

void SetWidgetGraphics(WidgetGraphics* graphics)
{
    currentGraphics = graphics ? graphics : &fontGraphics;
}
