#include "game/app/widgets/NameEditBox.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/gui/WidgetGraphics.h"
#include "game/app/common/GameServices.h"

namespace
{
const Color kTextColor(247, 255, 182, 255);
const Color kMarkColor(178, 180, 191);
// Characters below it are control codes (Tab, Enter, Escape...) that type
// nothing.
constexpr int kFirstPrintable = 32;
} // namespace

NameEditBox::NameEditBox(GameServices& services, int32_t id, TextEditListener* listener)
    : TextEdit(id, listener), services(services)
{
    SetSize(kWidth, kHeight);
    maxWidth = kMaxTextWidth;
    maxLength = kMaxTextLength;
}

void NameEditBox::SetScale(float s, float pivotX, float pivotY)
{
    scale = s;
    pivot = Vector2(pivotX, pivotY);
}

void NameEditBox::OnShow()
{
    SetFont(services.GetFont("Fonts/TrebuchetMSBold10"));
    SetColor(kTextColor);
}

void NameEditBox::OnKeyDown(int key)
{
    if (preselected)
    {
        switch (key)
        {
        case kKeyBackspace:
        case kKeyDelete:
            SetText(WString());
            preselected = false;
            break;
        case kKeyEnd:
        case kKeyHome:
        case kKeyLeft:
        case kKeyRight:
            preselected = false;
            break;
        default:
            break;
        }
    }
    TextEdit::OnKeyDown(key);
}

void NameEditBox::OnChar(int ch)
{
    // Only a character that types something replaces the suggestion: Enter,
    // Tab or Escape arrive as characters too (after their key), and must not
    // wipe the name the player is about to accept.
    if (preselected && ch >= kFirstPrintable)
    {
        SetText(WString());
        preselected = false;
    }
    TextEdit::OnChar(ch);
}

void NameEditBox::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    bool scaled = scale != 1.0f;
    if (scaled)
    {
        canvas->PushState();
        canvas->ScaleAround(scale, scale, pivot.x, pivot.y);
    }
    canvas->DrawImageColored(services.GetImage("Images/Interface/TextBox"),
                             Color::White(color.alpha), -8, 2);
    if (preselected && font)
    {
        // The text's place is worked out as the edit will draw it below, so
        // the mark fits this frame's text (the edit keeps only the last
        // frame's, which is none on the first).
        WidgetGraphics& graphics = GetWidgetGraphics();
        int width = graphics.GetTextWidth(font, text);
        int height = graphics.GetHeight(font);
        int x = AlignedOffset(rect.w, float(width), kAlignRight, kAlignCentreX);
        int y = AlignedOffset(rect.h, float(height), kAlignBottom, kAlignCentreY);
        canvas->DrawImageStretched(nullptr, Color(kMarkColor, color.alpha / 2), float(x - 4),
                                   float(y + 4), float(width + 8), float(height - 4));
    }
    TextEdit::OnDraw(canvas);
    if (scaled)
        canvas->PopState();
}

void NameEditBox::DrawCaret(Canvas* canvas, int x, int y)
{
    if (!canvas)
        return;
    canvas->DrawImageColored(services.GetImage("Images/Interface/TextBoxCursor"),
                             Color::White(color.alpha), float(x - 2), float(y + 4));
}
