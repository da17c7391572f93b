/*
 * Gives the screens a single, replaceable object to draw through. The standard painter forwards
 * each call to the canvas or font it is given and skips the call when that object is null. One
 * shared pointer names the painter in use; it starts at the standard painter and is never null, so
 * callers can draw without testing it.
 */
#include "game/app/ScreensHost.h"

#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"

namespace
{

class CanvasScreenPainter : public ScreenPainter
{
public:
    void FillRect(Canvas* canvas, const Rect& rect, Color color) override
    {
        // With no image, the stretched drawing fills the rectangle with the colour alone.
        if (canvas != nullptr)
            canvas->DrawImageStretched(nullptr, color, rect.x, rect.y, rect.w, rect.h);
    }
    void DrawImage(Canvas* canvas, Material* image, float x, float y) override
    {
        if (canvas != nullptr)
            canvas->DrawImage(image, x, y);
    }
    void DrawImageColored(Canvas* canvas, Material* image, Color color, float x, float y) override
    {
        if (canvas != nullptr)
            canvas->DrawImageColored(image, color, x, y);
    }
    void DrawImagePart(Canvas* canvas, const Rect& source, Material* image,
                       const Rect& destination) override
    {
        if (canvas != nullptr)
            canvas->DrawImagePart(source, image, destination);
    }
    // A null canvas is skipped here and in PopState, so pairs of calls stay balanced.
    void PushState(Canvas* canvas) override
    {
        if (canvas != nullptr)
            canvas->PushState();
    }
    void PopState(Canvas* canvas) override
    {
        if (canvas != nullptr)
            canvas->PopState();
    }
    void RotateAround(Canvas* canvas, float degrees, float x, float y) override
    {
        if (canvas != nullptr)
            canvas->RotateAround(degrees, x, y);
    }
    int GetTextWidth(Font* font, const WString& text) override
    {
        return font != nullptr ? font->GetTextWidth(text) : 0;
    }
    // The font does the drawing, so it is the pointer tested here; the canvas is handed on as it
    // is.
    void DrawText(Font* font, Canvas* canvas, const WString& text, float x, float y,
                  Color color) override
    {
        if (font != nullptr)
            font->DrawText(canvas, text, x, y, color);
    }
    void DrawTextInRect(Font* font, Canvas* canvas, const WString& text, const Rect& box,
                        Color color, int flags, float lineSpacing) override
    {
        if (font != nullptr)
            font->DrawTextInRect(text, box, canvas, color, flags, lineSpacing);
    }
};

CanvasScreenPainter defaultPainter;
ScreenPainter* currentPainter = &defaultPainter;

} // namespace

ScreenPainter& GetScreenPainter()
{
    return *currentPainter;
}

// The painter is not owned: the caller keeps it alive until another one is set. Null brings the
// standard painter back.
void SetScreenPainter(ScreenPainter* painter)
{
    currentPainter = painter != nullptr ? painter : &defaultPainter;
}
