#pragma once
// The player's three settings: music and sound volume sliders and a full
// screen check box, with an Ok button. Every change takes effect at once
// through the application, which keeps the values in the current profile, so
// there is nothing to cancel: Ok, Enter and Escape all just close it. It is
// modal like the message dialog (full screen, dimming, popping in and out),
// but scales its whole content with the canvas rather than each child.
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "game/app/widgets/SliderListener.h"
#include "game/ui/ModalDialog.h"

#include <memory>

class CheckBox;
class PlayerProfiles;
class ImageButton;
class Slider;

class OptionsDialog : public ModalDialog, public ButtonListener, public SliderListener
{
public:
    static constexpr int32_t kOkId = 3;
    static constexpr int32_t kFullScreenId = 4;
    // The sample sound of a new volume plays at most this often.
    static constexpr float kSampleInterval = 0.2f;

    // The volumes and the window mode are the current player's, in the
    // profiles.
    OptionsDialog(GameServices& services, PlayerProfiles& profiles);
    ~OptionsDialog() override;

    void Show();

    void Draw(Canvas* canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;
    void OnSliderChanged(Slider* slider) override;
    void OnSliderReleased(Slider* slider) override;

private:
    void SetControlsHitTestable(bool on) override;
    void OnEnterKey() override;
    void OnEscapeKey() override;

    PlayerProfiles& profiles;
    std::unique_ptr<CheckBox> fullScreen;
    std::unique_ptr<Slider> musicSlider;
    std::unique_ptr<Slider> soundSlider;
    std::unique_ptr<ImageButton> okButton;
    WString soundLabel;
    WString musicLabel;
    WString fullScreenLabel;
    float sampleTimer = 0.0f;
    // Whether the four controls take the mouse now; the check box loses its
    // hit testing whenever it is shown checked, and gets it back from here.
    bool controlsHitTestable = true;
};
