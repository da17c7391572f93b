#include "game/ui/MessageDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"

#include <algorithm>

namespace
{
const Rect kBoxRect(311, 287, 404, 153);
const Rect kCaptionRect(8, 20, 126, 41);
const Color kTextColor(246, 255, 183);
constexpr int kCentred = 15;
} // namespace

void RefreshHover(Widget* dialog)
{
    if (WidgetManager* manager = dialog->GetManager())
        manager->MarkHoverStale();
}

float DialogScale(float fade)
{
    if (fade < 1.0f)
        return 0.3f + 0.7f * fade;
    if (fade <= 1.1f)
        return fade;
    return 2.2f - fade;
}

std::unique_ptr<ImageButton> MakeDialogButton(GameServices& services, int32_t id,
                                              ButtonListener* listener, const char* captionKey)
{
    auto button = std::make_unique<ImageButton>(services, id, listener);
    button->SetFilterExempt(true);
    if (Bitmap* strip = services.GetImage("Images/Interface/OptionDialog/IlluminateButton"))
        button->SetImage(strip, true);
    button->SetCaptionRect(kCaptionRect);
    button->SetText(TextTable::Get(captionKey), services.GetFont("Fonts/TrebuchetMSBold10"));
    return button;
}

MessageDialog::MessageDialog(GameServices& services, ButtonListener* listener, int32_t id)
    : services(services)
{
    SetSize(1024, 768);
    SetFilterExempt(true);
    firstButton = MakeDialogButton(services, id, listener, "Dialog.Ok");
}

MessageDialog::MessageDialog(GameServices& services, ButtonListener* listener, int32_t yesId,
                             int32_t noId)
    : services(services), twoButtons(true)
{
    SetSize(1024, 768);
    SetFilterExempt(true);
    firstButton = MakeDialogButton(services, yesId, listener, "Dialog.Yes");
    secondButton = MakeDialogButton(services, noId, listener, "Dialog.No");
}

MessageDialog::~MessageDialog()
{
    // Leaving the tree here, while this class's OnHide still runs, takes the
    // dialog off the letterbox drawers before the buttons go.
    if (GetParent())
        GetParent()->RemoveChild(this);
}

void MessageDialog::SetButtonIds(int32_t first, int32_t second)
{
    firstButton->SetId(first);
    if (secondButton)
        secondButton->SetId(second);
}

float MessageDialog::GetAlphaFactor() const
{
    return std::min(fade, 1.0f);
}

void MessageDialog::ShowModal()
{
    shown = true;
    if (GetParent() == nullptr)
    {
        if (WidgetManager* manager = services.GetWidgets())
            manager->AddChild(this);
    }
    else
        GetParent()->BringToFront(this);
    SetHitTestable(true);
    buttonsReady = false;
    if (fade >= 1.0f)
    {
        buttonsReady = true;
        firstButton->SetHitTestable(true);
        if (secondButton)
            secondButton->SetHitTestable(true);
        RefreshHover(this);
    }
    OnUpdate(0.0f);
    SetFocus();
}

void MessageDialog::Close()
{
    shown = false;
    SetHitTestable(false);
    firstButton->SetHitTestable(false);
    if (secondButton)
        secondButton->SetHitTestable(false);
    RefreshHover(this);
}

void MessageDialog::PlaceButtons()
{
    if (secondButton)
    {
        firstButton->SetPosition(boxRect.x + 44, boxRect.y + 71);
        secondButton->SetPosition(boxRect.x + 212, boxRect.y + 71);
    }
    else
        firstButton->SetPosition(boxRect.x + 129, boxRect.y + 71);
}

void MessageDialog::OnShow()
{
    boxRect = kBoxRect;
    textRect = Rect(boxRect.x, boxRect.y + 2, boxRect.w, 87);
    if (registeredWith == nullptr)
    {
        registeredWith = &services;
        if (registeredWith)
            registeredWith->AddBorderDrawer(this);
    }
    PlaceButtons();
    if (firstButton->GetParent() == nullptr)
        AddChild(firstButton.get());
    if (secondButton && secondButton->GetParent() == nullptr)
        AddChild(secondButton.get());
}

void MessageDialog::OnHide()
{
    RemoveAllChildren(false, false);
    if (registeredWith)
    {
        registeredWith->RemoveBorderDrawer(this);
        registeredWith = nullptr;
    }
}

void MessageDialog::OnUpdate(float dt)
{
    float step = dt * kFadeSpeed;
    if (shown)
    {
        if (fade < 2.0f * kFadeTarget - 1.0f)
            ApproachValue(fade, kFadeTarget, true, step);
        if (fade >= 1.0f && !buttonsReady)
        {
            firstButton->SetHitTestable(true);
            if (secondButton)
                secondButton->SetHitTestable(true);
            buttonsReady = true;
            RefreshHover(this);
            services.PlaySound("Sounds/dialogAppear");
        }
    }
    else
    {
        ApproachValue(fade, kFadeTarget, false, step);
        if (fade <= 0.0f && GetParent())
        {
            GetParent()->RemoveChild(this);
            return;
        }
    }
    float a = GetAlphaFactor();
    float k = DialogScale(fade);
    for (ImageButton* button : {firstButton.get(), secondButton.get()})
    {
        if (!button)
            continue;
        button->SetAlpha(a);
        button->SetScale(k, boxRect.x + boxRect.w / 2 - button->GetX(),
                         boxRect.y + boxRect.h / 2 - button->GetY());
    }
}

void MessageDialog::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    float a = GetAlphaFactor();
    uint8_t alpha = ImageButton::AlphaByte(a);
    if (dim)
        canvas->DrawImageStretched(nullptr, Color::Black(int(a * 127)), 0, 0, 1024, 768);
    CanvasStateGuard guard(canvas);
    float k = DialogScale(fade);
    canvas->ScaleAround(k, k, boxRect.x + boxRect.w / 2, boxRect.y + boxRect.h / 2);
    canvas->DrawImageColored(services.GetImage("Images/Interface/QuestionDialog"),
                             Color::White(alpha), boxRect.x - 27, boxRect.y - 37);
    if (Font* font = services.GetFont("Fonts/TrebuchetMSBold10"))
        font->DrawTextInRect(message, textRect, canvas, Color(kTextColor, alpha), kCentred, 0.0f);
}

void MessageDialog::DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar)
{
    if (!canvas)
        return;
    Color veil = Color::Black(uint8_t(int(GetAlphaFactor() * 127)));
    for (const IntRect& bar : {leftBar, rightBar})
        canvas->DrawImageStretched(nullptr, veil, float(bar.x), float(bar.y), float(bar.w),
                                   float(bar.h));
}

void MessageDialog::PressButton(ImageButton* button)
{
    if (button && button->IsHitTestable() && !button->IsDisabled())
        button->OnClick();
}

void MessageDialog::OnKeyDown(int key)
{
    if (!shown)
        return;
    if (key == kKeyEnter)
        PressButton(firstButton.get());
    else if (key == kKeyEscape)
        PressButton(secondButton.get());
}
