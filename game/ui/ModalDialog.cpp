/*
 * Runs a modal dialog's life around one number, the fade, from which scale, opacity and dimming
 * are worked out. ShowDialog puts the dialog in the widget tree, and UpdateFade, called from the
 * derived class's OnUpdate, raises the fade. Close only clears the shown flag and switches off
 * clicks; the same UpdateFade then lowers the fade and finally removes the dialog. A derived class
 * must therefore keep calling UpdateFade after Close and end its frame when it returns false.
 */
#include "game/ui/ModalDialog.h"

#include "framework/app/KeyCodes.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"
#include "game/decor/TwinkleRect.h"

#include <algorithm>

namespace
{
const Rect kCaptionRect(8, 20, 126, 41);
} // namespace

void RefreshHover(Widget* dialog)
{
    if (WidgetManager* manager = dialog->GetManager())
        manager->MarkHoverStale();
}

// Three straight pieces that meet at 1.0 and 1.1: a fade of 0.5 gives 0.3 + 0.35 = 0.65, 1.1 gives
// the largest scale, 1.1, and 1.2 gives 2.2 - 1.2 = 1.0.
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

// The fade member is initialised before the style member, which is fine because the initialiser
// reads the parameter of the same name.
ModalDialog::ModalDialog(GameServices& services, const Rect& box, Style style)
    : services(services), boxRect(box), fade(style.restingFade), style(style)
{
}

ModalDialog::~ModalDialog()
{
    // Leaving the tree here, while this class's OnHide still runs, takes the
    // dialog off the letterbox drawers.
    if (GetParent())
        GetParent()->RemoveChild(this);
}

// Capped because the fade climbs past 1.0 for the overshoot, which must not push the opacity above
// full.
float ModalDialog::GetAlphaFactor() const
{
    return std::min(fade, 1.0f);
}

void ModalDialog::JoinTree(bool toFront)
{
    if (GetParent() == nullptr)
    {
        if (WidgetManager* manager = services.GetWidgets())
            manager->AddChild(this);
    }
    else if (toFront)
        GetParent()->BringToFront(this);
}

void ModalDialog::ShowDialog(bool toFront)
{
    shown = true;
    JoinTree(toFront);
    SetHitTestable(true);
    buttonsReady = false;
    // A dialog reopened early in its fade-out, still at 1.0 or more, gets back at once the
    // controls Close switched off, and the flag keeps UpdateFade from playing the sound. Reopened
    // at 0.6, it waits for 1.0 again.
    if (fade >= 1.0f)
    {
        buttonsReady = true;
        SetControlsHitTestable(true);
    }
    // A step of no time applies the current fade to the controls before the next draw.
    OnUpdate(0.0f);
    SetFocus();
}

void ModalDialog::Close()
{
    shown = false;
    SetHitTestable(false);
    SetControlsHitTestable(false);
}

bool ModalDialog::UpdateFade(float dt, bool mayRise)
{
    float step = dt * kFadeSpeed;
    if (shown)
    {
        // The limit is 2 * 1.1 - 1 = 1.2, the fade at which DialogScale is back at 1.0.
        if (mayRise && fade < 2.0f * kFadeTarget - 1.0f)
            ApproachValue(fade, kFadeTarget, true, step);
        // Happens once per showing. A style without popsIn skips this, so in this class only
        // ShowDialog switches its controls on, and only with the fade already at 1.0.
        if (style.popsIn && fade >= 1.0f && !buttonsReady)
        {
            buttonsReady = true;
            SetControlsHitTestable(true);
            services.PlaySound("Sounds/dialogAppear");
        }
        return true;
    }
    if (fade > style.restingFade)
        ApproachValue(fade, kFadeTarget, false, step);
    if (fade <= style.restingFade)
    {
        fade = style.restingFade;
        if (GetParent())
        {
            GetParent()->RemoveChild(this);
            return false;
        }
    }
    return true;
}

void ModalDialog::OnShow()
{
    // The pointer doubles as a flag: a second OnShow does not register again, and OnHide undoes
    // only a registration that was made.
    if (style.veiled && registeredWith == nullptr)
    {
        registeredWith = &services;
        registeredWith->AddBorderDrawer(this);
    }
}

void ModalDialog::OnHide()
{
    RemoveAllChildren(false, false);
    if (registeredWith)
    {
        registeredWith->RemoveBorderDrawer(this);
        registeredWith = nullptr;
    }
}

void ModalDialog::OnKeyDown(int key)
{
    if (!shown)
        return;
    if (key == platform::Key::Return)
        OnEnterKey();
    else if (key == platform::Key::Escape)
        OnEscapeKey();
}

void ModalDialog::DrawVeil(Canvas* canvas) const
{
    canvas->DrawImageStretched(nullptr, Color::Black(int(GetAlphaFactor() * 127)), 0, 0, 1024, 768);
}

void ModalDialog::DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar)
{
    if (!canvas)
        return;
    // The same black as in DrawVeil, so bars and screen darken together: a fade of 0.5 gives an
    // alpha of 63, a full one 127.
    Color veil = Color::Black(int(GetAlphaFactor() * 127));
    for (const IntRect& bar : {leftBar, rightBar})
        canvas->DrawImageStretched(nullptr, veil, float(bar.x), float(bar.y), float(bar.w),
                                   float(bar.h));
}

void ModalDialog::ScaleCanvas(Canvas* canvas) const
{
    float k = DialogScale(fade);
    canvas->ScaleAround(k, k, boxRect.x + boxRect.w / 2, boxRect.y + boxRect.h / 2);
}

void ModalDialog::DrawBox(Canvas* canvas, const char* image, float offsetX, float offsetY,
                          const char* captionImage, float captionTop) const
{
    Color white = Color::White(ImageButton::AlphaByte(GetAlphaFactor()));
    canvas->DrawImageColored(services.GetImage(image), white, boxRect.x + offsetX,
                             boxRect.y + offsetY);
    if (Bitmap* caption = services.GetImage(captionImage))
        canvas->DrawImageColored(caption, white,
                                 boxRect.x + boxRect.w / 2 - float(caption->width / 2),
                                 boxRect.y + captionTop);
}

void ModalDialog::MakeCaptionTwinkles(const char* captionImage, float captionTop)
{
    Bitmap* caption = services.GetImage(captionImage);
    if (caption == nullptr)
        return;
    // The same left edge as the caption's in DrawBox.
    const float left = boxRect.x + boxRect.w / 2 - float(caption->width / 2);
    twinkles = std::make_unique<TwinkleRect>(left + 10, boxRect.y + captionTop + 10,
                                             float(caption->width - 20),
                                             float(caption->height - 20), 4, 1.0f, 5.0f);
}

void ModalDialog::UpdateTwinkles(float dt)
{
    if (twinkles)
        twinkles->Update(dt);
}

void ModalDialog::DrawTwinkles(Canvas* canvas) const
{
    if (twinkles)
        twinkles->Draw(*canvas, ImageButton::AlphaByte(GetAlphaFactor()),
                       services.GetImage("Images/Particles/ItemStars"));
}

void ModalDialog::DrawPoppedIn(Canvas* canvas)
{
    CanvasStateGuard guard(canvas);
    ScaleCanvas(canvas);
    // The qualified call matters: OptionsDialog::Draw calls this method, and a virtual call would
    // lead straight back here.
    Widget::Draw(canvas);
}

void ModalDialog::FollowPopIn(ImageButton* button) const
{
    float k = DialogScale(fade);
    button->SetAlpha(GetAlphaFactor());
    // The pivot is the box centre measured from the button's own position: a box at x 311, 404
    // wide, has its centre at 513, so a button at 355 gets 158.
    button->SetScale(k, boxRect.x + boxRect.w / 2 - button->GetX(),
                     boxRect.y + boxRect.h / 2 - button->GetY());
}

// The hit-testing check stops a key from clicking a button that Close has switched off; null is
// allowed for a dialog that lacks the button.
void ModalDialog::PressButton(ImageButton* button)
{
    if (button && button->IsHitTestable() && !button->IsDisabled())
        button->OnClick();
}
