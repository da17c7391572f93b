#pragma once
// The canvas and font operations that the widget tree and the text widgets
// call. They pass through this one seam so that the widget logic (walk order,
// translation, alignment, caret placement, character limits) can be driven by
// recording doubles in tests; the default forwards to the Canvas, the Font
// and the text layout of the graphics layer.
#include "framework/core/Color.h"
#include "framework/core/IntRect.h"
#include "framework/core/Matrix3.h"
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "framework/graphics/TextLayout.h"

#include <cstdint>

class Canvas;
class Font;
class Material;

// A canvas's transform and view rectangle, saved around each child drawn.
struct CanvasPlacement
{
    Matrix3 transform = Matrix3::Identity();
    IntRect viewRect;
};

class WidgetGraphics
{
public:
    virtual ~WidgetGraphics() = default;

    // Canvas
    virtual CanvasPlacement GetPlacement(Canvas* canvas) = 0;
    virtual void SetPlacement(Canvas* canvas, const CanvasPlacement& placement) = 0;
    virtual void SetViewRect(Canvas* canvas, const IntRect& rect) = 0;
    virtual void Translate(Canvas* canvas, float x, float y) = 0;
    virtual void ResetTransform(Canvas* canvas) = 0;
    virtual void DrawImagePart(Canvas* canvas, const Rect& source, Material* image,
                               const Rect& destination) = 0;
    virtual void Finish(Canvas* canvas) = 0;

    // Font
    virtual int GetHeight(Font* font) = 0;
    virtual int GetTextWidth(Font* font, const WString& text) = 0;
    virtual int GetCharAdvance(Font* font, char16_t ch) = 0;
    // False when the character's page of 256 codes is missing or its glyph
    // index is negative.
    virtual bool HasGlyph(Font* font, char16_t ch) = 0;
    // True when the font's first layer image is there to draw with.
    virtual bool IsImageLoaded(Font* font) = 0;
    virtual void DrawChars(Font* font, Canvas* canvas, int x, int y, const char16_t* chars,
                           int count, Color color) = 0;
    virtual void DrawStyledText(Font* font, const char16_t* chars, const WString& style,
                                Canvas* canvas, int x, int y, int count, uint8_t alpha) = 0;
    // Appends the lines of the text wrapped to the pixel width; they point
    // into `text`.
    virtual void BreakTextLines(Font* font, const WString& text, int width,
                                Array<TextLine>& lines) = 0;
};

// The graphics the widgets draw and measure with.
WidgetGraphics& GetWidgetGraphics();
// Replaces it (tests install a recording double); null restores the default.
void SetWidgetGraphics(WidgetGraphics* graphics);
