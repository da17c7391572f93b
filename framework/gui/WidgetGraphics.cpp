#include "framework/gui/WidgetGraphics.h"

namespace
{

// Stands in until the widgets are joined to the canvas and font classes of the
// graphics layer: draws nothing and measures every text as empty, so a label
// shows nothing and an edit accepts no character, as without a font.
class DetachedWidgetGraphics final : public WidgetGraphics
{
public:
    CanvasPlacement GetPlacement(Canvas*) override { return {}; }
    void SetPlacement(Canvas*, const CanvasPlacement&) override {}
    void SetViewRect(Canvas*, const IntRect&) override {}
    void Translate(Canvas*, float, float) override {}
    void ResetTransform(Canvas*) override {}
    void DrawImagePart(Canvas*, const Rect&, Material*, const Rect&) override {}
    void Finish(Canvas*) override {}

    int GetHeight(Font*) override { return 0; }
    int GetTextWidth(Font*, const WString&) override { return 0; }
    int GetCharAdvance(Font*, char16_t) override { return 0; }
    bool HasGlyph(Font*, char16_t) override { return false; }
    bool IsImageLoaded(Font*) override { return false; }
    void DrawChars(Font*, Canvas*, int, int, const char16_t*, int, Color) override {}
    void DrawStyledText(Font*, const char16_t*, const WString&, Canvas*, int, int, int,
                        uint8_t) override
    {
    }
    void BreakTextLines(Font*, const WString&, int, std::vector<LabelLine>& lines) override
    {
        lines.clear();
    }
};

DetachedWidgetGraphics detachedGraphics;
WidgetGraphics* currentGraphics = &detachedGraphics;

} // namespace

WidgetGraphics& GetWidgetGraphics()
{
    return *currentGraphics;
}

void SetWidgetGraphics(WidgetGraphics* graphics)
{
    currentGraphics = graphics ? graphics : &detachedGraphics;
}
