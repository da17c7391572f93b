/*
 * Wraps a text to the label's width and draws the lines with horizontal and vertical alignment.
 * Font, text and width changes all go through WrapText, which refills the cached lines that
 * measuring and drawing then read. Those lines point into the label's own text, so the text must
 * not change without a new wrap.
 */
#include "framework/gui/TextLabel.h"

#include <cmath>

TextLabel::TextLabel()
{
    hitTestable = false;
    lines.Reserve(8);
}

void TextLabel::SetFont(Font* f)
{
    font = f;
    WrapText();
}

void TextLabel::SetStyle(const WString& name)
{
    style = name;
}

void TextLabel::SetText(const WString& t)
{
    text = t;
    WrapText();
}

void TextLabel::SetSize(float width, float height)
{
    float oldWidth = rect.w;
    Widget::SetSize(width, height);
    if (rect.w != oldWidth)
        WrapText();
}

void TextLabel::WrapText()
{
    // BreakTextLines appends, so the old lines go first; with no font or an empty text the list
    // stays empty.
    lines.RemoveAll();
    if (font && !text.empty())
        GetWidgetGraphics().BreakTextLines(font, text, static_cast<int>(std::floor(rect.w)), lines);
}

int TextLabel::GetTextWidth() const
{
    if (!font || lines.IsEmpty())
        return 0;
    float widest = 0.0f;
    for (const TextLine& line : lines)
        if (line.width > widest)
            widest = line.width;
    return static_cast<int>(widest);
}

int TextLabel::GetTextHeight() const
{
    if (!font || lines.IsEmpty())
        return 0;
    return lines.GetCount() * GetWidgetGraphics().GetHeight(font);
}

int TextLabel::AlignedOffset(float room, float size, int32_t farFlag, int32_t centreFlag) const
{
    if (!(alignment & farFlag))
        return 0;
    float offset = room - size;
    if (alignment & centreFlag)
        offset *= 0.5f;
    // With room 100 and size 41 the far flag alone gives 59, and both flags give 29.5, cut to 29.
    // A size above the room gives a negative offset.
    return static_cast<int>(offset);
}

void TextLabel::OnDraw(Canvas* canvas)
{
    if (!font)
        return;
    WidgetGraphics& graphics = GetWidgetGraphics();
    int fontHeight = graphics.GetHeight(font);
    float blockHeight = static_cast<float>(lines.GetCount()) * static_cast<float>(fontHeight);
    float y = 0.0f;
    if (alignment & kAlignBottom)
    {
        // In a height of 50, two lines of height 15 start at 20, or at 10 when centred; a block
        // taller than the label starts above its top.
        y = rect.h - blockHeight;
        if (alignment & kAlignCentreY)
            y *= 0.5f;
    }
    for (const TextLine& line : lines)
    {
        int x = AlignedOffset(rect.w, line.width, kAlignRight, kAlignCentreX);
        int lineY = static_cast<int>(y);
        if (style.empty())
            graphics.DrawChars(font, canvas, x, lineY, line.start, line.length, color);
        else
            graphics.DrawStyledText(font, line.start, style, canvas, x, lineY, line.length,
                                    color.alpha);
        y += static_cast<float>(fontHeight);
    }
}
