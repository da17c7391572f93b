/*
 * Checks the dialog that asks for a line of text: which characters it accepts, when its confirm
 * button works, which click each key produces, and how the entry follows the box while it pops in
 * and closes. The two filter switches are plain fields that act both on typed characters and on
 * text set from code. Answers go to a ClickLog that writes "click" and the button id to the rig's
 * log; it does not close the dialog, so a test can send several answers in a row.
 */
#include "game/ui/TextInputDialog.h"

#include "DialogsTestSupport.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/widgets/NameEditBox.h"

#include <gtest/gtest.h>

using namespace dialogs_test;

namespace
{
struct TextInputFixture : ::testing::Test
{
    DialogRig rig;
    ClickLog clicks{rig.log};
    // Two forms of the dialog: with two ids it has a confirm (4) and a refuse (5) button, with one
    // id just the confirm button.
    TextInputDialog yesNo{rig.services, &clicks, 4, 5};
    TextInputDialog ok{rig.services, &clicks, 13};

    Log Clicks() const { return Only(rig.log, "click"); }
    void Type(const std::string& s)
    {
        // The cast keeps a character above 127 from turning negative where char is signed.
        for (char c : s)
            rig.Manager().OnChar(static_cast<unsigned char>(c));
    }
};
} // namespace

// Asks the filter directly, one character at a time. The two switches add up: with both on, a
// character has to pass both rules. A space depends on the caret as well, being refused at
// position 0 even with both switches off.
TEST(TextInputFilter, SwitchesDecideWhichTypedCharactersAreKept)
{
    struct Case
    {
        bool lettersAndDigits;
        bool latin;
        char16_t ch;
        int caret;
        bool rejected;
    };
    const Case cases[] = {
        // Letters and digits only: a space is never accepted.
        {true, false, u' ', 0, true},
        {true, false, u' ', 3, true},
        {true, false, u'-', 3, true},
        {true, false, u'7', 0, false},
        {true, false, u'q', 0, false},
        {true, false, 0x00E9, 2, false}, // é is a letter
        {true, false, 0x0416, 2, false}, // Cyrillic Zhe
        // Latin only: digits and punctuation pass, é does not, a space only
        // after the first position.
        {false, true, u'7', 0, false},
        {false, true, u'!', 0, false},
        {false, true, 0x00E9, 1, true},
        {false, true, 0x0416, 1, true},
        {false, true, u'Z', 0, false},
        {false, true, u' ', 0, true},
        {false, true, u' ', 2, false},
        // Both.
        {true, true, 0x00E9, 1, true},
        {true, true, u'5', 1, false},
        {true, true, u'_', 1, true},
        // Neither: only the leading space.
        {false, false, 0x00E9, 0, false},
        {false, false, u' ', 0, true},
        {false, false, u' ', 1, false},
    };
    DialogRig rig;
    ClickLog clicks(rig.log);
    TextInputDialog dialog(rig.services, &clicks, 4, 5);
    // Four characters give the caret real positions for the cases, which go up to 3.
    dialog.SetInputText(u"abcd");
    dialog.ShowModal();
    NameEditBox* edit = EditBoxOf(dialog);
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lettersAndDigits << c.latin << " char " << int(c.ch)
                                        << " caret " << c.caret);
        // The switches can change while the dialog is shown, so one dialog serves the whole table.
        dialog.lettersAndDigitsOnly = c.lettersAndDigits;
        dialog.latinLettersOnly = c.latin;
        edit->SetCaret(c.caret);
        // Starts as false in every case, so a refusal from the case before cannot carry over.
        bool reject = false;
        dialog.FilterChar(-1, c.ch, &reject);
        EXPECT_EQ(c.rejected, reject);
    }
}

TEST(TextInputFilter, SetInputTextDropsWhatTheSwitchesForbid)
{
    struct Case
    {
        bool lettersAndDigits;
        bool latin;
        std::u16string text;
        std::u16string kept;
        bool confirmEnabled;
    };
    // Forbidden characters are dropped, not replaced: the accented letter disappears from the
    // third text and leaves "Rene", with one e at the end. Three spaces survive without switches
    // but still count as blank, so confirming stays disabled.
    const Case cases[] = {
        {true, false, u"Player 1", u"Player1", true},
        {true, false, u"Ren\u00e9e", u"Ren\u00e9e", true},
        {false, true, u"Ren\u00e9e 2!", u"Rene 2!", true},
        {true, true, u"Ren\u00e9e 2!", u"Rene2", true},
        // The leading-space rule of typing does not apply here.
        {false, false, u" Bob", u" Bob", true},
        {false, false, u"   ", u"   ", false},
        {true, false, u"   ", u"", false},
        {true, true, u"", u"", false},
    };
    for (const Case& c : cases)
    {
        DialogRig rig;
        ClickLog clicks(rig.log);
        TextInputDialog dialog(rig.services, &clicks, 4, 5);
        // The switches are set before the text, because the text is filtered at the moment it is
        // set.
        dialog.lettersAndDigitsOnly = c.lettersAndDigits;
        dialog.latinLettersOnly = c.latin;
        dialog.ShowModal();
        dialog.SetInputText(WString(c.text.c_str()));
        SCOPED_TRACE(Narrow(WString(c.text.c_str())));
        EXPECT_EQ(Narrow(WString(c.kept.c_str())), Narrow(dialog.GetInputText()));
        // Compares the UTF-16 text itself, so the result does not rest on how Narrow renders an
        // accented letter.
        EXPECT_EQ(std::u16string(dialog.GetInputText().c_str()), c.kept);
        EXPECT_EQ(!c.confirmEnabled, FirstButton(dialog)->IsDisabled());
    }
}

TEST_F(TextInputFixture, LayoutPutsTheEntryUnderTheMessageBandAndTakesTheFocus)
{
    yesNo.ShowModal();
    ASSERT_NE(EditBoxOf(yesNo), nullptr);
    ASSERT_NE(SecondButton(yesNo), nullptr);
    EXPECT_EQ(311 + 40, EditBoxOf(yesNo)->GetX());
    EXPECT_EQ(287 + 41, EditBoxOf(yesNo)->GetY());
    EXPECT_EQ(&yesNo, EditBoxOf(yesNo)->GetParent());
    EXPECT_EQ(EditBoxOf(yesNo), rig.Manager().GetFocused());
    // The button row starts 71 below the box's top at 287.
    EXPECT_EQ(358, FirstButton(yesNo)->GetY());
    // Empty: Yes cannot be used.
    EXPECT_TRUE(FirstButton(yesNo)->IsDisabled());
    EXPECT_FALSE(SecondButton(yesNo)->IsDisabled());
    // Popped in, the message stands centred in its band (311, 291, 404, 40)
    // above the entry, to the rounding of its centring.
    yesNo.SetText(u"Name?");
    rig.Run(1.0f);
    const Vector2 middle = MessageMiddle(rig, yesNo);
    EXPECT_NEAR(middle.x, 311.0f + 404.0f / 2.0f, 0.5f);
    // The band's middle is (513, 311).
    EXPECT_NEAR(middle.y, 291.0f + 40.0f / 2.0f, 0.5f);
}

TEST_F(TextInputFixture, TypingEnablesConfirmAndEnterAnswersThroughTheEntry)
{
    yesNo.lettersAndDigitsOnly = true;
    yesNo.ShowModal();
    rig.Run(0.5f);
    // The entry is empty and its confirm button disabled, so Enter must not get round that and
    // answer.
    rig.Manager().OnKeyDown(13);
    EXPECT_EQ(Log{}, Clicks());
    Type("Al ex");
    EXPECT_EQ("Alex", Narrow(yesNo.GetInputText()));
    EXPECT_FALSE(FirstButton(yesNo)->IsDisabled());
    // The entry has the focus, so Enter reaches it first and has to be passed on as the confirm
    // click.
    rig.Manager().OnKeyDown(13);
    EXPECT_EQ(Log{"click 4"}, Clicks());
    rig.Manager().OnKeyDown(27);
    EXPECT_EQ((Log{"click 4", "click 5"}), Clicks());
}

TEST_F(TextInputFixture, BlankNameCannotBeConfirmedAndEscapeDoesNothingInTheOkForm)
{
    ok.ShowModal();
    rig.Run(0.5f);
    // Text set from code may start with spaces, which is how a blank but not empty entry is made
    // here; typing could not produce it.
    ok.SetInputText(u"   ");
    EXPECT_TRUE(FirstButton(ok)->IsDisabled());
    rig.Manager().OnKeyDown(13);
    rig.Manager().OnKeyDown(27);
    // The middle of the single button, (512, 378). A disabled button must ignore the mouse just as
    // it ignores Enter.
    rig.Click(311 + 129 + 72, 287 + 71 + 20);
    EXPECT_EQ(Log{}, Clicks());
    EXPECT_TRUE(ok.IsShown());
    // Typed leading spaces are refused, so the text stays as it was.
    ok.SetInputText(u"");
    // Both spaces are refused: after the first refusal the caret is still at position 0, so the
    // second one is a leading space too.
    Type("  x");
    EXPECT_EQ("x", Narrow(ok.GetInputText()));
    rig.Manager().OnKeyDown(13);
    EXPECT_EQ(Log{"click 13"}, Clicks());
}

TEST_F(TextInputFixture, PreselectedDefaultNameIsReplacedByTheFirstKey)
{
    ok.lettersAndDigitsOnly = true;
    ok.SetInputText(u"Little Player");
    // The marking is requested before the dialog is shown and has to survive ShowModal.
    ok.PreselectText();
    ok.ShowModal();
    EXPECT_EQ("LittlePlayer", Narrow(ok.GetInputText()));
    EXPECT_TRUE(ShowsTheTextMarked(rig.draw, *EditBoxOf(ok)));
    rig.Run(0.5f);
    // Enter accepts the suggestion as it is.
    rig.Manager().OnKeyDown(13);
    // Enter can arrive as a character as well as a key. Taken as typing, it would replace the
    // marked text.
    rig.Manager().OnChar(13);
    EXPECT_EQ("LittlePlayer", Narrow(ok.GetInputText()));
    EXPECT_EQ(Log{"click 13"}, Clicks());
    // The mark still covers the whole text after Enter, so the first real character replaces it
    // instead of being added to the end.
    Type("Z");
    EXPECT_EQ("Z", Narrow(ok.GetInputText()));
}

TEST_F(TextInputFixture, EntryAndCaptionFollowThePopIn)
{
    yesNo.SetInputText(u"Abc");
    yesNo.ShowModal();
    // One short step stops the pop-in part way, which the check below requires: at full size the
    // scaled and resting positions would be equal.
    rig.Step(0.02f);
    float fade = yesNo.GetFade();
    ASSERT_LT(fade, 1.0f);
    NameEditBox* edit = EditBoxOf(yesNo);
    ASSERT_NE(edit, nullptr);
    // The fade becomes an alpha by truncation, for the entry and the caption alike, so they stay
    // in step with the box.
    EXPECT_EQ(int(fade * 255), edit->GetColor().alpha);
    // The entry's text shrinks with the box about the box centre x (311 +
    // 202): drawn against where it stands at rest, below.
    Material* font = rig.services.testFont.image.get();
    const std::vector<DrawnQuad> popping = rig.draw.DrawOf(*edit, font);
    Bitmap* caption = rig.services.GetImage("Local/Images/Interface/EnterNameCaption");
    auto quads = rig.draw.DrawOf(yesNo, caption);
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(int(fade * 255), quads[0].color.alpha);
    rig.Run(0.5f);
    quads = rig.draw.DrawOf(yesNo, caption);
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ("(413, 294, 200, 30)", Str(quads[0].destination));
    EXPECT_EQ(255, edit->GetColor().alpha);
    const std::vector<DrawnQuad> resting = rig.draw.DrawOf(*edit, font);
    ASSERT_EQ(popping.size(), 3u); // "Abc"
    ASSERT_EQ(resting.size(), 3u);
    // The entry draws in its own frame, where the box centre x lies at
    // 311 + 202 - 351.
    EXPECT_EQ(351, edit->GetX());
    // Comes to 162, the box centre as seen from the entry's left edge at 351.
    const float pivotX = 311 + 202 - 351;
    const float k = DialogScale(fade);
    for (size_t i = 0; i < 3; ++i)
    {
        // Scaling about the pivot moves a glyph towards it. With a scale of 0.5, a glyph resting
        // at 12 would be drawn at 162 + 0.5 * (12 - 162) = 87.
        EXPECT_NEAR(popping[i].destination.x, pivotX + k * (resting[i].destination.x - pivotX),
                    1e-3f)
            << i;
        // A width has no position, so it is scaled without the pivot.
        EXPECT_NEAR(popping[i].destination.w, k * resting[i].destination.w, 1e-3f) << i;
    }
}

TEST_F(TextInputFixture, ClosedDialogDetachesTheEntryWithTheButtons)
{
    yesNo.ShowModal();
    rig.Run(0.5f);
    NameEditBox* edit = EditBoxOf(yesNo);
    ASSERT_NE(edit, nullptr);
    yesNo.Close();
    rig.Run(1.5f);
    EXPECT_EQ(nullptr, yesNo.GetParent());
    // The entry is detached but not destroyed, so the pointer taken before closing can still be
    // asked for its parent.
    EXPECT_EQ(nullptr, edit->GetParent());
    EXPECT_TRUE(rig.services.borderDrawers.empty());
}
