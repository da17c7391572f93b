#pragma once
// Wrapped, aligned wide text in one font. Not hit-testable by default.
// Alignment flags: 2 right-aligned, 2 with 1 centred horizontally; 8 bottom,
// 8 with 4 centred vertically; 1 or 4 alone change nothing; 15 centres both
// ways.
#include "framework/core/Color.h"
#include "framework/core/WString.h"
#include "framework/gui/Widget.h"
#include "framework/gui/WidgetGraphics.h"

#include <cstdint>

class Font;

class TextLabel : public Widget
{
public:
    TextLabel();

    void OnDraw(Canvas* canvas) override;
    // Re-wraps only when the width changes.
    void SetSize(float width, float height) override;
    virtual void SetFont(Font* f);
    // A layer style of the font; empty draws in the label colour.
    virtual void SetStyle(const WString& name);
    virtual void SetText(const WString& t);

    const WString& GetText() const { return text; }
    Font* GetFont() const { return font; }
    const WString& GetStyle() const { return style; }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    int32_t GetAlignment() const { return alignment; }
    void SetAlignment(int32_t flags) { alignment = flags; }
    const Array<TextLine>& GetLines() const { return lines; }

    void WrapText();
    // The widest line, truncated; 0 without a font or lines.
    int GetTextWidth() const;
    // Line count times the font's height; 0 without a font or lines.
    int GetTextHeight() const;

    static constexpr int32_t kAlignCentreX = 1;
    static constexpr int32_t kAlignRight = 2;
    static constexpr int32_t kAlignCentreY = 4;
    static constexpr int32_t kAlignBottom = 8;

protected:
    // The offset of a block of `size` inside `room` for the two flags of one
    // axis (far edge, and centring together with it), truncated.
    int AlignedOffset(float room, float size, int32_t farFlag, int32_t centreFlag) const;

    Color color = Color::White();
    int32_t alignment = 15;
    Font* font = nullptr;
    WString text;
    WString style;
    Array<TextLine> lines{8};
};
