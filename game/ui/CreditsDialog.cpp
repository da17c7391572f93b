/*
 * Lays out the credits text, keeps the lines between shows and draws them centred in the dialog
 * box above one Ok button. OnUpdate holds the pop-in back until the delay given to Show has run
 * out, then the button fades along with the box. The button, Enter and Escape all lead to
 * OnButtonClicked, which ends a running level and closes the dialog.
 */
#include "game/ui/CreditsDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/DialogHost.h"

#include <algorithm>
#include <cmath>

namespace
{
const Rect kBoxRect(258, 84, 508, 596);
const Color kHeadColor(255, 255, 0, 255);
constexpr const char* kCaptionImage = "Local/Images/Interface/Credits/Caption";
constexpr float kCaptionTop = 10;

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

CreditsDialog::CreditsDialog(GameServices& services, CareerFlow& career, DialogHost& host)
    : ModalDialog(services, kBoxRect, Style(false)), career(career), host(host),
      okButton(MakeDialogButton(services, kOkId, this, "Dialog.Ok"))
{
    SetSize(1024, 768);
    MakeCaptionTwinkles(kCaptionImage, kCaptionTop);
}

CreditsDialog::~CreditsDialog()
{
    if (GetParent())
        GetParent()->RemoveChild(this);
}

// Relies on lines being empty, which OnShow checks, since nothing here clears the list. With a
// font 24 high a line takes int(21.6) = 21, and a paragraph gap adds 12 to the line before it.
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
            // Only the first empty piece after some text adds a gap, so several blank lines count
            // as one. The check also keeps lines.back() from being used on an empty list when the
            // text opens with a line feed.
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
    delay = newDelay;
    ShowDialog(false);
}

void CreditsDialog::SetControlsHitTestable(bool on)
{
    okButton->SetHitTestable(on);
    RefreshHover(this);
}

void CreditsDialog::OnShow()
{
    ModalDialog::OnShow();
    if (lines.empty())
        BuildLines();
    okButton->SetPosition(std::round(boxRect.x + (boxRect.w - 144) / 2),
                          std::round(boxRect.y + boxRect.h - 78));
    // The dialog keeps ownership of the button; the parent check stops a later show from adding it
    // again.
    if (okButton->GetParent() == nullptr)
        AddChild(okButton.get());
}

void CreditsDialog::OnUpdate(float dt)
{
    UpdateTwinkles(dt);
    if (delay > 0.0f)
        delay -= dt;
    // The pop-in waits for the delay.
    if (!UpdateFade(dt, delay <= 0.0f))
        return;
    okButton->SetAlpha(GetAlphaFactor());
}

void CreditsDialog::Draw(Canvas* canvas)
{
    if (!canvas)
        return;
    DrawPoppedIn(canvas);
}

void CreditsDialog::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    Color white = Color::White(ImageButton::AlphaByte(GetAlphaFactor()));
    DrawBox(canvas, "Images/Interface/Credits/Dialog", -40, -40, kCaptionImage, kCaptionTop);
    float centreX = std::round(boxRect.x + boxRect.w * 0.5f);
    // Centres the text in the box height less 98: a box at 84 and 596 high with 300 of text starts
    // at 84 + 41 + 99 = 224. Taller text makes the offset negative and starts higher.
    float y = std::round(boxRect.y + 41 + (boxRect.h - 98 - float(textHeight)) * 0.5f);
    for (const Line& line : lines)
    {
        if (line.font)
            line.font->DrawText(canvas, line.text, centreX - float(line.halfWidth), y,
                                Color(line.color, white.alpha));
        y += float(line.height);
    }
    DrawTwinkles(canvas);
}

void CreditsDialog::OnEnterKey()
{
    // Uses the button's own click, so the key does nothing while the button is disabled.
    if (!okButton->IsDisabled())
        okButton->OnClick();
}

void CreditsDialog::OnEscapeKey()
{
    OnEnterKey();
}

void CreditsDialog::OnButtonClicked(int32_t id)
{
    if (!shown || id != kOkId)
        return;
    // With no running level there is nothing to end and the dialog just closes.
    if (career.HasRunningLevel())
        host.StartLevelTransition(kEndOfLevelTransition, 0);
    Close();
}
