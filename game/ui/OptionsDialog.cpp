/*
 * Lets the player set the volumes and switch between full screen and window. Each change goes to
 * PlayerProfiles at once, so Ok only closes the box and there is nothing to cancel. The dialog
 * listens to its own controls: OnShow loads the stored volumes into the sliders, the callbacks
 * write changes back, and OnUpdate reads the window mode again each frame.
 */
#include "game/ui/OptionsDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/CheckBox.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/widgets/Slider.h"

#include <algorithm>
#include <cmath>

namespace
{
const Rect kBoxRect(333, 156, 350, 306);
const Color kLabelColor(246, 255, 183);
constexpr const char* kCaptionImage = "Local/Images/Interface/OptionDialog/Caption";
constexpr float kCaptionTop = 15;
} // namespace

OptionsDialog::OptionsDialog(GameServices& services, PlayerProfiles& profiles)
    : ModalDialog(services, kBoxRect, Style()), profiles(profiles),
      fullScreen(std::make_unique<CheckBox>(services, kFullScreenId, this)),
      musicSlider(std::make_unique<Slider>(services, this)),
      soundSlider(std::make_unique<Slider>(services, this))
{
    SetSize(1024, 768);
    SetFilterExempt(true);
    okButton = MakeDialogButton(services, kOkId, this, "Dialog.Ok");
    fullScreen->SetFilterExempt(true);
    musicSlider->SetFilterExempt(true);
    soundSlider->SetFilterExempt(true);
    MakeCaptionTwinkles(kCaptionImage, kCaptionTop);
}

// The controls are destroyed before the base destructor runs, so the dialog has to leave the tree
// here, while OnHide can still detach them.
OptionsDialog::~OptionsDialog()
{
    if (GetParent())
        GetParent()->RemoveChild(this);
}

void OptionsDialog::SetControlsHitTestable(bool on)
{
    // Remembered because OnUpdate sets the check box's hit testing anew each frame.
    controlsHitTestable = on;
    fullScreen->SetHitTestable(on);
    musicSlider->SetHitTestable(on);
    soundSlider->SetHitTestable(on);
    okButton->SetHitTestable(on);
    RefreshHover(this);
}

void OptionsDialog::Show()
{
    ShowDialog(true);
}

void OptionsDialog::OnShow()
{
    ModalDialog::OnShow();
    fullScreenLabel = TextTable::Get("Options.Fullscreen");
    soundLabel = TextTable::Get("Options.SoundVolume");
    musicLabel = TextTable::Get("Options.MusicVolume");
    // Centres a width of 144 in the box: 333 + (350 - 144) / 2 = 436. Rounding keeps the button on
    // whole pixels.
    okButton->SetPosition(std::round(boxRect.x + (boxRect.w - 144) / 2),
                          std::round(boxRect.y + boxRect.h - 95));
    musicSlider->SetPosition(boxRect.x + 208, boxRect.y + 73);
    musicSlider->SetValue(float(profiles.GetMusicVolume()) / 100.0f);
    soundSlider->SetPosition(boxRect.x + 208, boxRect.y + 124);
    soundSlider->SetValue(float(profiles.GetSoundVolume()) / 100.0f);
    fullScreen->SetPosition(boxRect.x + 281, boxRect.y + 166);
    for (Widget* child :
         {static_cast<Widget*>(musicSlider.get()), static_cast<Widget*>(soundSlider.get()),
          static_cast<Widget*>(fullScreen.get()), static_cast<Widget*>(okButton.get())})
        if (child->GetParent() == nullptr)
            AddChild(child);
}

void OptionsDialog::OnUpdate(float dt)
{
    sampleTimer += dt;
    UpdateTwinkles(dt);
    // Follows changes made elsewhere (Alt+Enter). Showing the box checked
    // must not take it out of hit testing as a held-down button would be:
    // the player has to be able to uncheck it.
    fullScreen->SetChecked(!profiles.IsWindowed());
    fullScreen->SetHitTestable(controlsHitTestable);

    if (!UpdateFade(dt))
        return;
    // Only the opacity is set here: DrawPoppedIn already scales the children with the box, and
    // FollowPopIn would scale them a second time.
    float a = GetAlphaFactor();
    fullScreen->SetAlpha(a);
    musicSlider->SetAlpha(a);
    soundSlider->SetAlpha(a);
    okButton->SetAlpha(a);
}

void OptionsDialog::Draw(Canvas* canvas)
{
    if (!canvas)
        return;
    DrawVeil(canvas);
    DrawPoppedIn(canvas);
}

void OptionsDialog::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    DrawBox(canvas, "Images/Interface/OptionDialog/Dialog", -25, -38, kCaptionImage, kCaptionTop);
    DrawTwinkles(canvas);
    if (Font* font = services.GetFont("Fonts/TrebuchetMSBold10"))
    {
        Color color(kLabelColor, ImageButton::AlphaByte(GetAlphaFactor()));
        font->DrawText(canvas, musicLabel, boxRect.x + 25, boxRect.y + 71, color);
        font->DrawText(canvas, soundLabel, boxRect.x + 25, boxRect.y + 123, color);
        font->DrawText(canvas, fullScreenLabel, boxRect.x + 25, boxRect.y + 173, color);
    }
}

// Asks only whether the button is disabled, not whether it takes clicks, so Enter also works while
// the box is still popping in.
void OptionsDialog::OnEnterKey()
{
    if (!okButton->IsDisabled())
        okButton->OnClick();
}

void OptionsDialog::OnEscapeKey()
{
    OnEnterKey();
}

void OptionsDialog::OnButtonClicked(int32_t id)
{
    // The box stays in the tree while it fades out, and a click reported during that time must
    // change nothing.
    if (!shown)
        return;
    // Full screen is switched in the profile alone; the check box picks up the new state in the
    // next OnUpdate.
    if (id == kOkId)
        Close();
    else if (id == kFullScreenId)
        profiles.SetWindowed(!profiles.IsWindowed());
}

// Handled like a release, so the volume already follows the slider during a drag.
void OptionsDialog::OnSliderChanged(Slider* slider)
{
    OnSliderReleased(slider);
}

void OptionsDialog::OnSliderReleased(Slider* slider)
{
    // The slider's fraction is stored as whole percent with the rest cut off: 0.756 becomes 75.
    if (slider == musicSlider.get())
        profiles.SetMusicVolume(int(slider->GetValue() * 100.0f));
    else if (slider == soundSlider.get())
    {
        profiles.SetSoundVolume(int(slider->GetValue() * 100.0f));
        // Every change of the sound volume restarts the timer, whether or not the sample played,
        // so a steady drag stays quiet until a gap longer than kSampleInterval comes before a
        // change.
        if (sampleTimer > kSampleInterval)
            services.PlaySound("Sounds/MouseEnter");
        sampleTimer = 0.0f;
    }
}
