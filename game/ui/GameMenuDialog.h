#pragma once
// The pause menu of a running level: Continue, Restart, Back to map, Options
// and Exit. While it is open the level stands still and a tutorial's input
// filter is suspended; closing it gives both back exactly as they were.
// Leaving the level (Back to map, Exit) asks first with a Yes/No question the
// menu owns; the options are the options dialog the menu owns.
//
// Escape continues the game, but only once the menu rests at full size, so
// that the key that opened it cannot close it again in the same breath.
#include "framework/gui/ButtonListener.h"
#include "game/ui/ModalDialog.h"

#include <array>
#include <cstdint>
#include <memory>

class ImageButton;
class LevelScreen;
class MessageDialog;
class OptionsDialog;

class GameMenuDialog : public ModalDialog, public ButtonListener
{
public:
    // Button ids; the question answers with the Yes id of its question and
    // No.
    static constexpr int32_t kContinueId = 0;
    static constexpr int32_t kRestartId = 1;
    static constexpr int32_t kOptionsId = 2;
    static constexpr int32_t kBackToMapId = 3;
    static constexpr int32_t kExitId = 4;
    static constexpr int32_t kYesExitId = 5;
    static constexpr int32_t kYesBackToMapId = 6;
    static constexpr int32_t kNoId = 7;
    static constexpr int kButtonCount = 5;
    // The fade the menu rests at once it has popped in.
    static constexpr float kRestingFade = 2.0f * kFadeTarget - 1.0f;

    GameMenuDialog(GameServices& services, LevelScreen& level);
    ~GameMenuDialog() override;

    // Opens the menu over the level: the level is blocked and the input
    // filter put aside once per opening.
    void Show();
    // Closes it: the level runs again and the filter is back as it was.
    void Close() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    void OnKeyDown(int key) override;
    void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;

private:
    void SetControlsHitTestable(bool on) override;
    void Ask(const char* textKey, int32_t yesId);

    LevelScreen& level;
    // In the order Continue, Restart, Back to map, Options, Exit.
    std::array<std::unique_ptr<ImageButton>, kButtonCount> buttons;
    std::unique_ptr<OptionsDialog> options;
    // The options dialog was open last frame: when it closes, the menu takes
    // the keys back.
    bool optionsOpen = false;
    // Null until Back to map or Exit first asks.
    std::unique_ptr<MessageDialog> question;
    // The input filter as the menu found it.
    bool filterWasOn = false;
    uint32_t savedFilterMask = 0;
    std::array<bool, 3> savedFilterButtons{true, true, true};
};
