#pragma once
// The message dialog that asks for a player name: a name entry under an
// "enter your name" caption, with the message (if any) in a band at the top
// of the box. The confirming button (Ok or Yes) cannot be used while the name
// is blank. Two switches, set by the owner right after construction, keep
// characters out of the name: everything but letters and digits, and letters
// outside A-Z and a-z. A leading space is never typed.
#include "framework/gui/TextEditListener.h"
#include "game/ui/MessageDialog.h"

#include <memory>

class NameEditBox;

class TextInputDialog : public MessageDialog, public TextEditListener
{
public:
    // The one-button form ("Dialog.Ok").
    TextInputDialog(GameServices& services, ButtonListener* listener, int32_t id);
    // The Yes/No form.
    TextInputDialog(GameServices& services, ButtonListener* listener, int32_t yesId, int32_t noId);
    ~TextInputDialog() override;

    // Puts the text into the entry, without the characters the switches
    // forbid.
    void SetInputText(const WString& text);
    WString GetInputText() const;
    // The whole name is marked; the first key typed replaces it.
    void PreselectText();

    void ShowModal() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;

    void OnEditKeyDown(int32_t id, int key) override;
    void FilterChar(int32_t id, char16_t ch, bool* reject) override;
    void OnTextChanged(int32_t id) override;

    // Letter and digit classes of UTF-16 code units, the same whatever the
    // process locale is.
    static bool IsLetter(char16_t ch);
    static bool IsLetterOrDigit(char16_t ch);
    static bool IsLatinLetter(char16_t ch);
    static bool IsBlank(const WString& text);

    bool lettersAndDigitsOnly = false;
    bool latinLettersOnly = false;

private:
    void UpdateConfirmState();
    void PlaceEditBox();

    std::unique_ptr<NameEditBox> editBox;
};
