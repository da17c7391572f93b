/*
 * Passes each drawing call on to the canvas or font it is given and keeps no state of its own. The
 * image and transform calls check the canvas, the text calls check only the font and hand the
 * canvas on as it is; images are not checked at all.
 */
#include "game/app/screens/ScreensHost.h"

#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"

void CanvasScreenPainter::FillRect(Canvas* canvas, const Rect& rect, Color color)
{
    // The null image is what makes the rectangle untextured: only the colour fills it.
    if (canvas != nullptr)
        canvas->DrawImageStretched(nullptr, color, rect.x, rect.y, rect.w, rect.h);
}

void CanvasScreenPainter::DrawImage(Canvas* canvas, Material* image, float x, float y)
{
    if (canvas != nullptr)
        canvas->DrawImage(image, x, y);
}

void CanvasScreenPainter::DrawImageColored(Canvas* canvas, Material* image, Color color, float x,
                                           float y)
{
    if (canvas != nullptr)
        canvas->DrawImageColored(image, color, x, y);
}

void CanvasScreenPainter::DrawImagePart(Canvas* canvas, const Rect& source, Material* image,
                                        const Rect& destination)
{
    if (canvas != nullptr)
        canvas->DrawImagePart(source, image, destination);
}

void CanvasScreenPainter::PushState(Canvas* canvas)
{
    // PopState makes the same test, so saves and restores stay paired on a null canvas too.
    if (canvas != nullptr)
        canvas->PushState();
}

void CanvasScreenPainter::PopState(Canvas* canvas)
{
    if (canvas != nullptr)
        canvas->PopState();
}

void CanvasScreenPainter::RotateAround(Canvas* canvas, float degrees, float x, float y)
{
    if (canvas != nullptr)
        canvas->RotateAround(degrees, x, y);
}

int CanvasScreenPainter::GetTextWidth(Font* font, const WString& text)
{
    // A width of 0 fits any limit, so without a font MainMenuScreen::UpdateWelcomeText leaves its
    // line uncut.
    return font != nullptr ? font->GetTextWidth(text) : 0;
}

void CanvasScreenPainter::DrawText(Font* font, Canvas* canvas, const WString& text, float x,
                                   float y, Color color)
{
    if (font != nullptr)
        font->DrawText(canvas, text, x, y, color);
}

void CanvasScreenPainter::DrawTextInRect(Font* font, Canvas* canvas, const WString& text,
                                         const Rect& box, Color color, int flags, float lineSpacing)
{
    if (font != nullptr)
        font->DrawTextInRect(text, box, canvas, color, flags, lineSpacing);
}
