#pragma once
// A one-line text entry on a label: a caret that blinks (0.5 s shown, 0.5 s
// hidden, restarting on every edit), a length and a pixel-width limit, and a
// listener that may refuse characters or take over new texts.
#include "framework/gui/TextEditListener.h"
#include "framework/gui/TextLabel.h"

#include <cstdint>

class TextEdit : public TextLabel
{
public:
    TextEdit(int32_t id, TextEditListener* listener) : id(id), listener(listener) {}

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnGetFocus() override;
    void OnChar(int ch) override;
    void OnKeyDown(int key) override;
    void OnMouseUp(float x, float y, int button) override;
    void SetText(const WString& t) override;
    virtual void DrawText(Canvas* canvas);
    // Subclasses may draw the caret as an image.
    virtual void DrawCaret(Canvas* canvas, int x, int y);

    int32_t GetId() const { return id; }
    TextEditListener* GetListener() const { return listener; }
    char16_t GetCaretChar() const { return caretChar; }
    void SetCaretChar(char16_t ch) { caretChar = ch; }
    // Above 0: the text holds at most maxLength - 1 characters.
    int32_t GetMaxLength() const { return maxLength; }
    void SetMaxLength(int32_t length) { maxLength = length; }
    // Above 0: the text's pixel width may not exceed it.
    int32_t GetMaxWidth() const { return maxWidth; }
    void SetMaxWidth(int32_t width) { maxWidth = width; }
    int32_t GetCaret() const { return caret; }
    void SetCaret(int32_t c) { caret = c; }
    float GetBlinkPhase() const { return blinkPhase; }
    // True when the caret shows at this moment of its blink.
    bool IsCaretShown() const { return blinkPhase < 0.5f; }
    int32_t GetTextOriginX() const { return textOriginX; }
    int32_t GetTextOriginY() const { return textOriginY; }
    int32_t GetDrawnTextWidth() const { return textWidth; }
    int32_t GetLineHeight() const { return lineHeight; }

    static constexpr int kKeyBackspace = 8;
    static constexpr int kKeyEnd = 35;
    static constexpr int kKeyHome = 36;
    static constexpr int kKeyLeft = 37;
    static constexpr int kKeyRight = 39;
    static constexpr int kKeyDelete = 46;

protected:
    int32_t id = 0;
    TextEditListener* listener = nullptr;
    char16_t caretChar = u'|';
    int32_t maxLength = 0;
    int32_t maxWidth = 0;
    int32_t textOriginX = 0;
    int32_t textOriginY = 0;
    int32_t textWidth = 0;
    int32_t lineHeight = 0;
    int32_t caret = 0;
    float blinkPhase = 0.0f;

private:
    void TextEditedInPlace();
};
