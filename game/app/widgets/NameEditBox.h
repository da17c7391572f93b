#pragma once
// The edit in which the player types a profile name: at most 19 characters
// and 320 pixels of text in the interface font, drawn on the text-box image
// with an image caret. A suggested name can be preselected: it is shown
// marked, and the first key that types or erases replaces it. Which
// characters are allowed is up to the owning dialog, as the edit's listener.
#include "framework/core/Vector2.h"
#include "framework/gui/TextEdit.h"

class GameServices;

class NameEditBox : public TextEdit
{
public:
    static constexpr float kWidth = 324.0f;
    static constexpr float kHeight = 32.0f;
    static constexpr int32_t kMaxTextWidth = 320;
    // One more than the characters it holds.
    static constexpr int32_t kMaxTextLength = 20;

    NameEditBox(GameServices& services, int32_t id, TextEditListener* listener);

    // Marks the whole text, to be replaced by the next key.
    void SelectText() { preselected = true; }
    void SetScale(float scale, float pivotX, float pivotY);

    void OnShow() override;
    void OnChar(int ch) override;
    void OnKeyDown(int key) override;
    void OnDraw(Canvas* canvas) override;
    void DrawCaret(Canvas* canvas, int x, int y) override;

protected:
    bool preselected = false;
    float scale = 1.0f;
    Vector2 pivot;

private:
    GameServices& services;
};
