#include "game/ui/CreditsDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/DialogHost.h"
#include "game/ui/MessageDialog.h"

#include <algorithm>
#include <cmath>

namespace
{
const Rect kBoxRect(258, 84, 508, 596);
const Color kHeadColor(255, 255, 0, 255);

// The pieces between line feeds; empty pieces are kept, an empty tail is not.
std::vector<WString> SplitLines(const WString& text)
{
    std::vector<WString> pieces;
    WString piece;
    for (char16_t ch : text)
    {
        if (ch == u'\n')
        {
            pieces.push_back(piece);
            piece = WString();
        }
        else
            piece.push_back(ch);
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}
} // namespace

CreditsDialog::CreditsDialog(GameServices& services, DialogHost& host)
    : services(services), host(host),
      okButton(MakeDialogButton(services, kOkId, this, "Dialog.Ok")), boxRect(kBoxRect)
{
    SetSize(1024, 768);
    // The caption's twinkling stars are not drawn: there is no twinkle effect
    // to draw them with yet.
}

CreditsDialog::~CreditsDialog()
{
    if (GetParent())
        GetParent()->RemoveChild(this);
}

void CreditsDialog::BuildLines()
{
    Font* font = services.GetFont("Fonts/Goal");
    int fontHeight = font ? font->height : 0;
    bool paragraphStart = true;
    textHeight = 0;
    for (const WString& piece : SplitLines(TextTable::Get("Credits.Text")))
    {
        if (piece.empty())
        {
            if (!paragraphStart)
            {
                paragraphStart = true;
                lines.back().height += fontHeight / 2;
                textHeight += fontHeight / 2;
            }
            continue;
        }
        Line line;
        line.text = piece;
        line.font = font;
        line.color = paragraphStart ? kHeadColor : Color::White();
        line.halfWidth = font ? font->GetTextWidth(piece) / 2 : 0;
        line.height = int(float(fontHeight) * 0.9f);
        textHeight += line.height;
        lines.push_back(line);
        paragraphStart = false;
    }
}

void CreditsDialog::Show(float newDelay)
{
    shown = true;
    delay = newDelay;
    if (GetParent() == nullptr)
    {
        if (WidgetManager* manager = services.GetWidgets())
            manager->AddChild(this);
    }
    SetHitTestable(true);
    buttonsReady = false;
    if (fade >= 1.0f)
    {
        buttonsReady = true;
        okButton->SetHitTestable(true);
        RefreshHover(this);
    }
    OnUpdate(0.0f);
    SetFocus();
}

void CreditsDialog::Close()
{
    shown = false;
    SetHitTestable(false);
    okButton->SetHitTestable(false);
    RefreshHover(this);
}

void CreditsDialog::OnShow()
{
    if (lines.empty())
        BuildLines();
    okButton->SetPosition(std::round(boxRect.x + (boxRect.w - 144) / 2),
                          std::round(boxRect.y + boxRect.h - 78));
    if (okButton->GetParent() == nullptr)
        AddChild(okButton.get());
}

void CreditsDialog::OnHide()
{
    RemoveAllChildren(false, false);
}

void CreditsDialog::OnUpdate(float dt)
{
    if (delay > 0.0f)
        delay -= dt;
    float step = dt * MessageDialog::kFadeSpeed;
    if (shown)
    {
        if (fade < 2.0f * MessageDialog::kFadeTarget - 1.0f && delay <= 0.0f)
        {
            ApproachValue(fade, MessageDialog::kFadeTarget, true, step);
            if (fade >= 1.0f && !buttonsReady)
            {
                okButton->SetHitTestable(true);
                buttonsReady = true;
                RefreshHover(this);
                services.PlaySound("Sounds/dialogAppear");
            }
        }
    }
    else
    {
        ApproachValue(fade, MessageDialog::kFadeTarget, false, step);
        if (fade <= 0.0f && GetParent())
        {
            GetParent()->RemoveChild(this);
            return;
        }
    }
    okButton->SetAlpha(std::min(fade, 1.0f));
}

void CreditsDialog::Draw(Canvas* canvas)
{
    if (!canvas)
        return;
    CanvasStateGuard guard(canvas);
    float k = DialogScale(fade);
    canvas->ScaleAround(k, k, boxRect.x + boxRect.w / 2, boxRect.y + boxRect.h / 2);
    Widget::Draw(canvas);
}

void CreditsDialog::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    Color white = Color::White(ImageButton::AlphaByte(std::min(fade, 1.0f)));
    canvas->DrawImageColored(services.GetImage("Images/Interface/Credits/Dialog"), white,
                             boxRect.x - 40, boxRect.y - 40);
    if (Bitmap* caption = services.GetImage("Local/Images/Interface/Credits/Caption"))
        canvas->DrawImageColored(
            caption, white, boxRect.x + boxRect.w / 2 - float(caption->width / 2), boxRect.y + 10);
    float centreX = std::round(boxRect.x + boxRect.w * 0.5f);
    float y = std::round(boxRect.y + 41 + (boxRect.h - 98 - float(textHeight)) * 0.5f);
    for (const Line& line : lines)
    {
        if (line.font)
            line.font->DrawText(canvas, line.text, centreX - float(line.halfWidth), y,
                                Color(line.color, white.alpha));
        y += float(line.height);
    }
}

void CreditsDialog::OnKeyDown(int key)
{
    if (shown && (key == MessageDialog::kKeyEnter || key == MessageDialog::kKeyEscape) &&
        !okButton->IsDisabled())
        okButton->OnClick();
}

void CreditsDialog::OnButtonClicked(int32_t id)
{
    if (!shown || id != kOkId)
        return;
    if (services.IsLevelRunning())
        host.StartLevelTransition(kEndOfLevelTransition, 0);
    Close();
}
