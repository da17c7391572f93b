/*
 * Edits and draws a single line of text around a caret index. Typed characters pass the checks in
 * OnChar and enter through SetText, where the listener may take over; erasing keys change the text
 * directly. OnDraw lets DrawText store the text origin first, then measures the caret position
 * from it.
 */
#include "framework/gui/TextEdit.h"

#include "framework/gui/WidgetManager.h"

void TextEdit::OnUpdate(float dt)
{
    blinkPhase += dt;
    if (blinkPhase > 1.0f)
        blinkPhase = 0.0f;
}

void TextEdit::OnGetFocus()
{
    blinkPhase = 0.0f;
    caret = text.GetLength();
}

void TextEdit::OnMouseUp(float, float, int button)
{
    if (button == 1 && !disabled && manager)
        manager->SetFocus(this);
}

void TextEdit::OnChar(int code)
{
    char16_t ch = static_cast<char16_t>(code);
    if (listener)
    {
        // Starts false, so a listener that leaves it alone accepts the character.
        bool reject = false;
        listener->FilterChar(id, ch, &reject);
        if (reject)
            return;
    }
    if (!font)
        return;
    // With maxLength 10, a text of 9 characters takes no more.
    if (maxLength > 0 && text.GetLength() >= maxLength - 1)
        return;
    WidgetGraphics& graphics = GetWidgetGraphics();
    if (!graphics.HasGlyph(font, ch))
        return;
    // With maxWidth 100, a text 95 wide refuses a character that advances 8, since 103 exceeds the
    // limit.
    if (maxWidth >= 1 &&
        graphics.GetTextWidth(font, text) + graphics.GetCharAdvance(font, ch) > maxWidth)
        return;
    // A caret left beyond the text (a listener that kept an earlier text)
    // inserts at the end.
    if (caret < 0)
        caret = 0;
    if (caret > text.GetLength())
        caret = text.GetLength();
    WString newText = text;
    newText.insert(newText.begin() + caret, ch);
    // Moved before SetText, so OnTextChanged already finds the caret behind the new character.
    caret += 1;
    SetText(newText);
}

void TextEdit::SetText(const WString& t)
{
    if (listener)
    {
        bool handled = false;
        listener->OnBeforeSetText(id, t, &handled);
        // A text the listener handles leaves the stored text, caret and blink as they were, and
        // OnTextChanged is not sent.
        if (handled)
            return;
    }
    TextLabel::SetText(t);
    blinkPhase = 0.0f;
    // A caret inside the new text stays put; with caret 5, a new text of 3 characters pulls it
    // back to 3.
    if (caret > text.GetLength())
        caret = text.GetLength();
    if (listener)
        listener->OnTextChanged(id);
}

void TextEdit::TextEditedInPlace()
{
    // Backspace and Delete change the text in place: OnBeforeSetText is not
    // asked and the wrapped lines are not rebuilt (an edit draws its text
    // whole). Erasing never moves the text's storage, so the old lines still
    // point inside it.
    blinkPhase = 0.0f;
    if (listener)
        listener->OnTextChanged(id);
}

void TextEdit::OnKeyDown(int key)
{
    int length = text.GetLength();
    if (caret > length)
        caret = length;
    switch (key)
    {
    case kKeyBackspace:
        if (caret > 0)
        {
            // Stepping back first makes the erase hit the character before the old caret: "abc"
            // with caret 2 becomes "ac" with caret 1.
            caret -= 1;
            text.erase(text.begin() + caret);
            TextEditedInPlace();
        }
        break;
    case kKeyEnd:
        caret = length;
        blinkPhase = 0.0f;
        break;
    case kKeyHome:
        caret = 0;
        blinkPhase = 0.0f;
        break;
    case kKeyLeft:
        if (caret > 0)
        {
            caret -= 1;
            blinkPhase = 0.0f;
        }
        break;
    case kKeyRight:
        if (caret < length)
        {
            caret += 1;
            blinkPhase = 0.0f;
        }
        break;
    case kKeyDelete:
        if (caret < length)
        {
            // The caret stays, as the following characters slide down to it.
            text.erase(text.begin() + caret);
            TextEditedInPlace();
        }
        break;
    default:
        break;
    }
    // Reported for every key, handled here or not, and after the edit is applied.
    if (listener)
        listener->OnEditKeyDown(id, key);
}

void TextEdit::DrawText(Canvas* canvas)
{
    if (!font)
        return;
    WidgetGraphics& graphics = GetWidgetGraphics();
    int w = graphics.GetTextWidth(font, text);
    int fontHeight = graphics.GetHeight(font);
    int x = AlignedOffset(rect.w, static_cast<float>(w), kAlignRight, kAlignCentreX);
    int y = AlignedOffset(rect.h, static_cast<float>(fontHeight), kAlignBottom, kAlignCentreY);
    // Stored even when the text is empty and nothing is drawn, because OnDraw places the caret
    // from this origin.
    textOriginX = x;
    textOriginY = y;
    textWidth = w;
    lineHeight = fontHeight;
    if (!text.empty() && graphics.IsImageLoaded(font))
        graphics.DrawChars(font, canvas, x, y, text.c_str(), text.GetLength(), color);
}

void TextEdit::DrawCaret(Canvas* canvas, int x, int y)
{
    // A terminated one-character run: the font looks at the character after
    // the run for kerning, which must not read past the caret.
    const char16_t run[2] = {caretChar, 0};
    GetWidgetGraphics().DrawChars(font, canvas, x, y, run, 1, color);
}

void TextEdit::OnDraw(Canvas* canvas)
{
    DrawText(canvas);
    if (!font || !focused || blinkPhase >= 0.5f)
        return;
    if (caret > text.GetLength())
        caret = text.GetLength();
    if (caret < 0)
        caret = 0;
    WidgetGraphics& graphics = GetWidgetGraphics();
    // Sums the advances before the caret: origin 10 with advances 7 and 5 puts caret 2 at x 22.
    int caretX = textOriginX;
    for (int i = 0; i < caret; ++i)
        caretX += graphics.GetCharAdvance(font, text[i]);
    DrawCaret(canvas, caretX, textOriginY);
}
