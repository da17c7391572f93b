/*
 * Forwards the widgets' drawing and measuring calls to the real canvas, font and text layout, and
 * holds the pointer that decides which implementation they reach. Widgets fetch it through
 * GetWidgetGraphics, so a replacement given to SetWidgetGraphics takes effect from the next fetch.
 * Canvas calls accept null; font calls dereference the font, so their callers must have one.
 */
#include "framework/gui/WidgetGraphics.h"

#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"

namespace
{

// The canvas and the fonts themselves. A null canvas draws nothing.
class CanvasWidgetGraphics final : public WidgetGraphics
{
public:
    CanvasPlacement GetPlacement(Canvas* canvas) override
    {
        CanvasPlacement placement;
        // Without a canvas the result is the default placement with its identity transform, which
        // SetPlacement ignores for the same null canvas.
        if (canvas)
        {
            placement.transform = canvas->GetTransform();
            placement.viewRect = canvas->GetViewRect();
        }
        return placement;
    }
    void SetPlacement(Canvas* canvas, const CanvasPlacement& placement) override
    {
        if (!canvas)
            return;
        // Both parts go back together, so neither a child's translation nor a view rectangle it
        // set carries over to the next sibling.
        canvas->SetTransform(placement.transform);
        canvas->SetViewRect(placement.viewRect);
    }
    void SetViewRect(Canvas* canvas, const IntRect& rect) override
    {
        if (canvas)
            canvas->SetViewRect(rect);
    }
    void Translate(Canvas* canvas, float x, float y) override
    {
        if (canvas)
            canvas->Translate(x, y);
    }
    void ResetTransform(Canvas* canvas) override
    {
        if (canvas)
            canvas->ResetTransform();
    }
    void DrawImagePart(Canvas* canvas, const Rect& source, Material* image,
                       const Rect& destination) override
    {
        if (canvas)
            canvas->DrawImagePart(source, image, destination);
    }
    void Finish(Canvas* canvas) override
    {
        if (canvas)
            canvas->Finish();
    }

    int GetHeight(Font* font) override { return font->height; }
    int GetTextWidth(Font* font, const WString& text) override { return font->GetTextWidth(text); }
    int GetCharAdvance(Font* font, char16_t ch) override { return font->GetCharAdvance(ch); }
    // A negative index means no glyph; index 0 counts as one.
    bool HasGlyph(Font* font, char16_t ch) override { return font->GetGlyphIndex(ch) >= 0; }
    bool IsImageLoaded(Font* font) override { return font->defaultImage != nullptr; }
    void DrawChars(Font* font, Canvas* canvas, int x, int y, const char16_t* chars, int count,
                   Color color) override
    {
        font->DrawChars(canvas, static_cast<float>(x), static_cast<float>(y), chars, count, color);
    }
    void DrawStyledText(Font* font, const char16_t* chars, const WString& style, Canvas* canvas,
                        int x, int y, int count, uint8_t alpha) override
    {
        font->DrawStyledText(chars, style, canvas, static_cast<float>(x), static_cast<float>(y),
                             count, alpha);
    }
    // The call needs its leading :: because inside the class the plain name would find this
    // member, not the layout function.
    void BreakTextLines(Font* font, const WString& text, int width, Array<TextLine>& lines) override
    {
        ::BreakTextLines(text, *font, width, lines);
    }
};

CanvasWidgetGraphics canvasGraphics;
WidgetGraphics* currentGraphics = &canvasGraphics;

} // namespace

WidgetGraphics& GetWidgetGraphics()
{
    return *currentGraphics;
}

void SetWidgetGraphics(WidgetGraphics* graphics)
{
    // Only the pointer is stored, so the caller keeps ownership and must restore the default
    // before destroying its object.
    currentGraphics = graphics ? graphics : &canvasGraphics;
}
