#include "game/app/screens/ScreensHost.h"

#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "game/decor/ScreenFade.h"

namespace
{

class CanvasScreenPainter : public ScreenPainter
{
public:
    void FillRect(Canvas* canvas, const Rect& rect, Color color) override
    {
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

// A ScreenFade that is also the screens' fader, so that the fade stays the
// one widget the tree and the letterbox list know.
class ScreenFadeFader final : public ScreenFade, public ScreenFader
{
public:
    ScreenFadeFader(GameServices& services, FadeListener* listener) : ScreenFade(services, listener)
    {
    }
    void FadeIn(Color color, float seconds, int32_t id, bool removeWhenFinished) override
    {
        ScreenFade::FadeIn(color, seconds, id, removeWhenFinished);
    }
    void FadeOut(Color color, float seconds, int32_t id, bool removeWhenFinished) override
    {
        ScreenFade::FadeOut(color, seconds, id, removeWhenFinished);
    }
    bool IsRunning() const override { return ScreenFade::IsRunning(); }
};

CanvasScreenPainter defaultPainter;
ScreenPainter* currentPainter = &defaultPainter;

} // namespace

std::unique_ptr<ScreenFader> MakeScreenFade(GameServices& services, FadeListener* listener)
{
    return std::make_unique<ScreenFadeFader>(services, listener);
}

ScreenPainter& GetScreenPainter()
{
    return *currentPainter;
}

void SetScreenPainter(ScreenPainter* painter)
{
    currentPainter = painter != nullptr ? painter : &defaultPainter;
}
