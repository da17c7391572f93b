/*
 * Puts a short message in a fixed box and leaves the answer to the owner's listener. ShowModal
 * hands over to ModalDialog::ShowDialog, OnShow places one or two buttons, and OnUpdate passes the
 * running fade on to them while OnDraw paints veil, box and text. A null secondButton marks the
 * one-button form, so code that uses it checks for null or lets PressButton do so.
 */
#include "game/ui/MessageDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"

namespace
{
const Rect kBoxRect(311, 287, 404, 153);
const Color kTextColor(246, 255, 183);
constexpr int kCentred = 15;
} // namespace

MessageDialog::MessageDialog(GameServices& services, ButtonListener* listener, int32_t id)
    : ModalDialog(services, kBoxRect, Style())
{
    SetSize(1024, 768);
    SetFilterExempt(true);
    firstButton = MakeDialogButton(services, id, listener, "Dialog.Ok");
}

MessageDialog::MessageDialog(GameServices& services, ButtonListener* listener, int32_t yesId,
                             int32_t noId)
    : ModalDialog(services, kBoxRect, Style())
{
    SetSize(1024, 768);
    SetFilterExempt(true);
    firstButton = MakeDialogButton(services, yesId, listener, "Dialog.Yes");
    secondButton = MakeDialogButton(services, noId, listener, "Dialog.No");
}

MessageDialog::~MessageDialog()
{
    // Out of the tree while the buttons still exist.
    if (GetParent())
        GetParent()->RemoveChild(this);
}

void MessageDialog::SetButtonIds(int32_t first, int32_t second)
{
    firstButton->SetId(first);
    if (secondButton)
        secondButton->SetId(second);
}

void MessageDialog::SetControlsHitTestable(bool on)
{
    firstButton->SetHitTestable(on);
    if (secondButton)
        secondButton->SetHitTestable(on);
    RefreshHover(this);
}

void MessageDialog::ShowModal()
{
    ShowDialog(true);
}

void MessageDialog::OnShow()
{
    ModalDialog::OnShow();
    textRect = Rect(boxRect.x, boxRect.y + 2, boxRect.w, 87);
    if (secondButton)
    {
        firstButton->SetPosition(boxRect.x + 44, boxRect.y + 71);
        secondButton->SetPosition(boxRect.x + 212, boxRect.y + 71);
    }
    else
        firstButton->SetPosition(boxRect.x + 129, boxRect.y + 71);
    // ModalDialog::OnHide empties the child list while these pointers keep the buttons, so a later
    // showing adds them again. The parent check keeps a button from being added twice.
    if (firstButton->GetParent() == nullptr)
        AddChild(firstButton.get());
    if (secondButton && secondButton->GetParent() == nullptr)
        AddChild(secondButton.get());
}

void MessageDialog::OnUpdate(float dt)
{
    if (!UpdateFade(dt))
        return;
    // The canvas scaling in OnDraw ends with that method, so the buttons, which are drawn as
    // children, need scale and opacity set on themselves.
    FollowPopIn(firstButton.get());
    if (secondButton)
        FollowPopIn(secondButton.get());
}

void MessageDialog::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    uint8_t alpha = ImageButton::AlphaByte(GetAlphaFactor());
    // Drawn before the canvas is scaled, so the veil covers the whole screen while the box is
    // still growing.
    DrawVeil(canvas);
    CanvasStateGuard guard(canvas);
    ScaleCanvas(canvas);
    canvas->DrawImageColored(services.GetImage("Images/Interface/QuestionDialog"),
                             Color::White(alpha), boxRect.x - 27, boxRect.y - 37);
    if (Font* font = services.GetFont("Fonts/TrebuchetMSBold10"))
        font->DrawTextInRect(message, textRect, canvas, Color(kTextColor, alpha), kCentred, 0.0f);
}

void MessageDialog::OnEnterKey()
{
    PressButton(firstButton.get());
}

// With one button secondButton is null and PressButton ignores it, so Escape leaves an Ok box
// open.
void MessageDialog::OnEscapeKey()
{
    PressButton(secondButton.get());
}
