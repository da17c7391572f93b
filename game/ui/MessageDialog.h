#pragma once
// The game's modal box: a short message with one button (Ok) or two (Yes and
// No). It covers the whole logical screen while shown, dims it and the
// letterbox bars and takes every click its buttons do not take, so nothing
// beneath can be used. It never acts on its own buttons: each reports its
// click, with the id its owner chose, straight to the owner's listener, and
// the owner closes the dialog and keeps it for the next question.
//
// It pops in from 0.3 of its size; Enter clicks the first button and Escape
// the second. Tutorials' input filter does not apply to it.
#include "framework/core/WString.h"
#include "game/ui/ModalDialog.h"

#include <cstdint>
#include <memory>

class MessageDialog : public ModalDialog
{
public:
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

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;

protected:
    void SetControlsHitTestable(bool on) override;
    void OnEnterKey() override;
    void OnEscapeKey() override;

    std::unique_ptr<ImageButton> firstButton;
    std::unique_ptr<ImageButton> secondButton;
    WString message;
    Rect textRect;
};
