#pragma once
// The game's modal box: a short message with one button (Ok) or two (Yes and
// No). It covers the whole logical screen while shown, dims it and the
// letterbox bars and takes every click its buttons do not take, so nothing
// beneath can be used. It never acts on its own buttons: each reports its
// click, with the id its owner chose, straight to the owner's listener, and
// the owner closes the dialog and keeps it for the next question.
//
// It pops in: the fade rises from 0 past 1.0 (buttons clickable, sound) to
// 1.2, where the box rests at its own size after growing from 0.3 of it and
// overshooting to 1.1; closing runs the fade back to 0, then the dialog
// leaves the tree. Tutorials' input filter does not apply to it.
#include "framework/app/BorderDrawer.h"
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "framework/gui/Widget.h"

#include <cstdint>
#include <memory>

class GameServices;
class ButtonListener;
class ImageButton;

// The pop-in scale of a dialog at a fade of 0 to 1.2.
float DialogScale(float fade);
// Switching hit testing on or off does not move the mouse, so the manager
// would go on sending a resting mouse's clicks to the widget it hovered
// before: a dialog that changes its buttons' hit testing has the hover worked
// out again at the next update.
void RefreshHover(Widget* dialog);
// Makes one of the dialogs' Ok/Yes/No buttons: the illuminated strip of the
// common resources, the caption rectangle and font, exempt from the input
// filter.
std::unique_ptr<ImageButton> MakeDialogButton(GameServices& services, int32_t id,
                                              ButtonListener* listener, const char* captionKey);

class MessageDialog : public Widget, public BorderDrawer
{
public:
    static constexpr float kFadeTarget = 1.1f;
    static constexpr float kFadeSpeed = 1.6f;
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyEscape = 27;

    // The one-button dialog ("Dialog.Ok").
    MessageDialog(GameServices& services, ButtonListener* listener, int32_t id);
    // The Yes/No dialog.
    MessageDialog(GameServices& services, ButtonListener* listener, int32_t yesId, int32_t noId);
    ~MessageDialog() override;

    void SetText(const WString& text) { message = text; }
    const WString& GetText() const { return message; }
    // The second id only when there is a second button.
    void SetButtonIds(int32_t first, int32_t second);

    virtual void ShowModal();
    virtual void Close();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    void OnKeyDown(int key) override;
    void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) override;

    bool IsShown() const { return shown; }
    bool AreButtonsReady() const { return buttonsReady; }
    float GetFade() const { return fade; }
    bool HasTwoButtons() const { return twoButtons; }
    ImageButton* GetFirstButton() const { return firstButton.get(); }
    ImageButton* GetSecondButton() const { return secondButton.get(); }
    const Rect& GetBoxRect() const { return boxRect; }
    const Rect& GetTextRect() const { return textRect; }
    float GetAlphaFactor() const;

protected:
    // Places the buttons under the box.
    void PlaceButtons();
    // Clicks a button as the mouse would, when it is clickable and enabled.
    static void PressButton(ImageButton* button);

    GameServices& services;
    bool dim = true;
    bool twoButtons = false;
    std::unique_ptr<ImageButton> firstButton;
    std::unique_ptr<ImageButton> secondButton;
    WString message;
    float fade = 0.0f;
    bool shown = false;
    bool buttonsReady = false;
    Rect textRect;
    Rect boxRect;
    GameServices* registeredWith = nullptr;
};
