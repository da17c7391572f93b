/*
 * Puts a name entry into the message dialog and keeps it in step with the dialog's pop-in. Text
 * reaches the entry by two ways, typing through FilterChar and whole strings through SetInputText,
 * and both apply the same two switches. When the text changes, the confirming button is enabled or
 * disabled to match.
 */
#include "game/ui/TextInputDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/widgets/NameEditBox.h"

namespace
{
// Both ends belong to the range, so a single character is written with first equal to last.
struct Range
{
    char16_t first, last;
};

// Letters of the scripts a player name may come in. The classification must
// not follow the process locale (under the "C" locale every non-ASCII letter
// would pass as punctuation), so the ranges are fixed here.
constexpr Range kLetterRanges[] = {
    {u'A', u'Z'},     {u'a', u'z'},     {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA},
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x02AF}, {0x0386, 0x0386}, {0x0388, 0x03FF},
    {0x0400, 0x0481}, {0x048A, 0x052F}, {0x0531, 0x0556}, {0x0561, 0x0587}, {0x05D0, 0x05EA},
    {0x0620, 0x064A}, {0x0E01, 0x0E30}, {0x1E00, 0x1FFF}, {0x3041, 0x3096}, {0x30A1, 0x30FA},
    {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
};

bool IsDigit(char16_t ch)
{
    // Full-width digits count as well as the ASCII ones.
    return (ch >= u'0' && ch <= u'9') || (ch >= 0xFF10 && ch <= 0xFF19);
}

bool IsSpace(char16_t ch)
{
    // Tab to carriage return, the no-break space and the ideographic space also count, so a name
    // made only of these is blank.
    return ch == u' ' || (ch >= 9 && ch <= 13) || ch == 0x00A0 || ch == 0x3000;
}
} // namespace

bool TextInputDialog::IsLetter(char16_t ch)
{
    // Surrogates lie in none of the ranges, so a character that needs two code units is not a
    // letter here.
    for (const Range& r : kLetterRanges)
        if (ch >= r.first && ch <= r.last)
            return true;
    return false;
}

bool TextInputDialog::IsLetterOrDigit(char16_t ch)
{
    return IsLetter(ch) || IsDigit(ch);
}

bool TextInputDialog::IsLatinLetter(char16_t ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

bool TextInputDialog::IsBlank(const WString& text)
{
    for (char16_t ch : text)
        if (!IsSpace(ch))
            return false;
    // Empty text ends up here too and counts as blank.
    return true;
}

TextInputDialog::TextInputDialog(GameServices& services, ButtonListener* listener, int32_t id)
    : MessageDialog(services, listener, id),
      editBox(std::make_unique<NameEditBox>(services, -1, this))
{
    editBox->SetFilterExempt(true);
}

TextInputDialog::TextInputDialog(GameServices& services, ButtonListener* listener, int32_t yesId,
                                 int32_t noId)
    : MessageDialog(services, listener, yesId, noId),
      editBox(std::make_unique<NameEditBox>(services, -1, this))
{
    editBox->SetFilterExempt(true);
}

TextInputDialog::~TextInputDialog()
{
    // Out of the tree first, so the edit box is detached with the buttons
    // before it goes.
    if (GetParent())
        GetParent()->RemoveChild(this);
}

void TextInputDialog::SetInputText(const WString& text)
{
    if ((!lettersAndDigitsOnly && !latinLettersOnly) || text.empty())
    {
        editBox->SetText(text);
        return;
    }
    // The Latin switch drops only letters, leaving digits, spaces and signs to the other switch.
    // "Zoé 7!" becomes "Zo 7!" with the Latin switch alone and "Zo7" with both.
    WString kept;
    for (char16_t ch : text)
        if ((!lettersAndDigitsOnly || IsLetterOrDigit(ch)) &&
            (!latinLettersOnly || !IsLetter(ch) || IsLatinLetter(ch)))
            kept.push_back(ch);
    editBox->SetText(kept);
}

WString TextInputDialog::GetInputText() const
{
    return editBox->GetText();
}

void TextInputDialog::PreselectText()
{
    editBox->SelectText();
}

void TextInputDialog::ShowModal()
{
    MessageDialog::ShowModal();
    // Comes after the base has opened the dialog, so that the entry ends up with the focus.
    editBox->SetFocus();
}

void TextInputDialog::PlaceEditBox()
{
    editBox->SetPosition(boxRect.x + 40, boxRect.y + 41);
}

void TextInputDialog::OnShow()
{
    MessageDialog::OnShow();
    // Keeps the message to a band ending at 44, about where the entry begins (41 below the top of
    // the box).
    textRect = Rect(boxRect.x, boxRect.y + 4, boxRect.w, 40);
    if (editBox->GetParent() == nullptr)
        AddChild(editBox.get());
    PlaceEditBox();
    // The entry may already hold text, or none, before any change is reported, so the button's
    // state is set here as well.
    UpdateConfirmState();
}

void TextInputDialog::UpdateConfirmState()
{
    firstButton->SetDisabled(IsBlank(editBox->GetText()));
}

void TextInputDialog::OnUpdate(float dt)
{
    MessageDialog::OnUpdate(dt);
    float a = GetAlphaFactor();
    float k = DialogScale(fade);
    editBox->SetColor(Color(editBox->GetColor(), ImageButton::AlphaByte(a)));
    // The pivot is relative to the entry's own corner, so it scales about the centre of the box.
    // In a box 400 wide that is 200 - 40 = 160 from the entry's left edge.
    editBox->SetScale(k, boxRect.x + boxRect.w / 2 - editBox->GetX(),
                      boxRect.y + boxRect.h / 2 - editBox->GetY());
}

void TextInputDialog::OnDraw(Canvas* canvas)
{
    MessageDialog::OnDraw(canvas);
    if (!canvas)
        return;
    Bitmap* caption = services.GetImage("Local/Images/Interface/EnterNameCaption");
    if (!caption)
        return;
    CanvasStateGuard guard(canvas);
    ScaleCanvas(canvas);
    canvas->DrawImageColored(caption, Color::White(ImageButton::AlphaByte(GetAlphaFactor())),
                             boxRect.x + boxRect.w / 2 - float(caption->width / 2), boxRect.y + 7);
}

void TextInputDialog::OnEditKeyDown(int32_t id, int key)
{
    (void)id;
    // The entry has the focus while the player types, so its keys are passed on to the dialog's
    // own key handling.
    MessageDialog::OnKeyDown(key);
}

void TextInputDialog::FilterChar(int32_t id, char16_t ch, bool* reject)
{
    (void)id;
    // `reject` is only ever set, never cleared, so the caller's starting value stands for an
    // accepted character. The space test looks at the caret, not the text: a space is also refused
    // when the caret is moved back to the start of a name.
    if (lettersAndDigitsOnly && !IsLetterOrDigit(ch))
        *reject = true;
    else if (latinLettersOnly && IsLetter(ch) && !IsLatinLetter(ch))
        *reject = true;
    else if (ch == u' ' && editBox->GetCaret() == 0)
        *reject = true;
}

void TextInputDialog::OnTextChanged(int32_t id)
{
    (void)id;
    UpdateConfirmState();
}
