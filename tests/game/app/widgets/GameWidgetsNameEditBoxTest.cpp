/*
 * Checks the edit box for names: its limits, its drawing and above all the preselection, a marked
 * suggestion that the first typed character replaces. Keys and characters enter by two separate
 * handlers, OnKeyDown for editing and moving the caret and OnChar for text, and the tests feed
 * them directly. Whether the text is marked is read from the drawn result. The fixture attaches
 * the box to a manager, since it gets its font from the services only then.
 */
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"

#include "game/app/widgets/NameEditBox.h"

#include <gtest/gtest.h>

using namespace gamewidgets_test;

namespace
{

// Cuts each 16-bit character down to a char, which keeps the text intact only for plain ASCII such
// as the names used here.
std::string Narrow(const WString& text)
{
    return std::string(text.begin(), text.end());
}

// A name box attached to a manager, so that it takes its font and colour.
struct NameEditBoxTest : ::testing::Test
{
    Log log;
    FakeServices services{log};
    TestFont font;
    Bitmap* textBox = services.AddImage("Images/Interface/TextBox", 340, 40);
    Bitmap* cursor = services.AddImage("Images/Interface/TextBoxCursor", 4, 20);
    TestManager tm;
    NameEditBox box{services, 3, nullptr};
    DrawRig rig;

    NameEditBoxTest()
    {
        // The box is already built at this point, without a font. Attaching it makes it fetch the
        // font, so this assignment has to come before AddChild.
        services.font = &font.font;
        tm.manager.AddChild(&box);
    }
    ~NameEditBoxTest() override { tm.manager.RemoveChild(&box); }

    // Puts the box into the state of an offered name: text set, caret behind its last character,
    // then marked. Marking comes last so that it applies to the new text.
    void Suggest(const char16_t* name)
    {
        box.SetText(name);
        box.SetCaret(box.GetText().GetLength());
        box.SelectText();
    }
    // Sends characters alone, without the key events that would accompany them on a keyboard, so
    // these tests see just the OnChar path.
    void Type(const std::string& chars)
    {
        for (char c : chars)
            box.OnChar(c);
    }
};

TEST_F(NameEditBoxTest, StartsWithTheInterfaceFontAndItsLimits)
{
    EXPECT_EQ(Str(box.GetRect()), "(0, 0, 324, 32)");
    EXPECT_EQ(box.GetMaxWidth(), 320);
    EXPECT_EQ(box.GetMaxLength(), 20);
    EXPECT_FALSE(ShowsTheTextMarked(rig, box));
    EXPECT_EQ(box.GetFont(), &font.font) << "set when shown";
    EXPECT_EQ(box.GetColor(), Color(247, 255, 182, 255));
}

// With a preselection, keys 8 and 46 empty the whole text instead of one character. Keys 35, 36,
// 37 and 39 drop the mark, keep the text and place the caret, so 37 goes from 6 to 5. Keys 16, 65
// and 13 leave the mark alone.
TEST_F(NameEditBoxTest, KeysEndThePreselectionAndOnlyErasingKeysEmptyIt)
{
    struct Case
    {
        int key;
        const char* text;
        bool preselected;
        int caret;
    };
    const Case cases[] = {
        {8, "", false, 0},        {46, "", false, 0},       {35, "Player", false, 6},
        {36, "Player", false, 0}, {37, "Player", false, 5}, {39, "Player", false, 6},
        {16, "Player", true, 6},  {65, "Player", true, 6},  {13, "Player", true, 6},
    };
    for (const Case& c : cases)
    {
        Suggest(u"Player");
        box.OnKeyDown(c.key);
        EXPECT_EQ(Narrow(box.GetText()), c.text) << "key " << c.key;
        EXPECT_EQ(ShowsTheTextMarked(rig, box), c.preselected) << "key " << c.key;
        EXPECT_EQ(box.GetCaret(), c.caret) << "key " << c.key;
    }

    // Without a preselection the keys only edit.
    box.OnKeyDown(36);
    ASSERT_FALSE(ShowsTheTextMarked(rig, box));
    box.SetText(u"Player");
    box.SetCaret(6);
    box.OnKeyDown(8);
    EXPECT_EQ(Narrow(box.GetText()), "Playe");
}

TEST_F(NameEditBoxTest, TheFirstTypedCharacterReplacesASuggestedName)
{
    Suggest(u"Player");
    Type("Z");
    EXPECT_EQ(Narrow(box.GetText()), "Z");
    EXPECT_FALSE(ShowsTheTextMarked(rig, box));
    Type("oe");
    EXPECT_EQ(Narrow(box.GetText()), "Zoe");

    Suggest(u"Player");
    // Drops the mark and moves the caret to 5, between e and r, which is where the typed s then
    // lands.
    box.OnKeyDown(37);
    Type("s");
    EXPECT_EQ(Narrow(box.GetText()), "Playesr") << "after Left the text is kept";

    // Enter, Tab and Escape arrive as characters too; they type nothing and
    // must not wipe the suggestion.
    for (int control : {13, 9, 27})
    {
        Suggest(u"Player");
        box.OnChar(control);
        EXPECT_EQ(Narrow(box.GetText()), "Player") << control;
        EXPECT_TRUE(ShowsTheTextMarked(rig, box)) << control;
    }
}

// The maximum length of 20 leaves room for 19 characters. Independently of that, the text may not
// get wider than 320 pixels, and exactly 320 still fits.
TEST_F(NameEditBoxTest, HoldsNineteenCharactersAndThreeHundredTwentyPixels)
{
    box.SetText(u"");
    Type(std::string(19, 'a'));
    EXPECT_EQ(box.GetText().GetLength(), 19);
    Type("b");
    EXPECT_EQ(Narrow(box.GetText()), std::string(19, 'a')) << "the 20th is refused";

    // The box uses this same font object, so the wider glyphs take effect at once. A 17th
    // character would need 17 x 20 = 340 pixels and is refused, well before the length limit.
    for (FontGlyph& glyph : font.font.glyphs)
        glyph.advance = 20;
    box.SetText(u"");
    box.SetCaret(0);
    Type(std::string(17, 'w'));
    EXPECT_EQ(box.GetText().GetLength(), 16) << "16 x 20 pixels fill the 320";
}

// The text is centred in the 324-pixel box: two letters of 8 pixels start at (324 - 16) / 2 = 154
// and end at 170. The mark reaches 4 pixels further on both sides, from 150 to 174, and the
// 4-pixel caret is centred on the end of the text, at 168.
TEST_F(NameEditBoxTest, DrawsTheBoxTheMarkAndAnImageCaret)
{
    box.SetText(u"AB");
    box.SelectText();
    // The alpha of 200 in the text colour also has to show on the box image and on the caret.
    box.SetColor(Color(247, 255, 182, 200));
    auto quads = rig.Draw(box);
    // The box, the mark under the text (already on the first frame), the
    // two characters.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].texture, textBox);
    EXPECT_EQ(Str(quads[0].destination), "(-8, 2, 340, 40)");
    EXPECT_EQ(quads[0].color, Color::White(200));
    EXPECT_EQ(quads[1].texture, nullptr);
    EXPECT_EQ(Str(quads[1].destination), "(150, 14, 24, 8)");
    EXPECT_EQ(quads[1].color, Color(178, 180, 191, 100));
    EXPECT_EQ(quads[2].texture, font.image.get());
    EXPECT_EQ(quads[2].destination.x, 154);
    EXPECT_EQ(quads[2].destination.y, 10);

    // Focused and not preselected: no mark, the caret image after the text.
    box.OnKeyDown(35);
    box.SetFocus();
    quads = rig.Draw(box);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[1].texture, font.image.get());
    EXPECT_EQ(quads[3].texture, cursor);
    EXPECT_EQ(Str(quads[3].destination), "(168, 14, 4, 20)");
    EXPECT_EQ(quads[3].color, Color::White(200));

    // Scaled about the box's origin, so position and size simply double: (-8, 2, 340, 40) becomes
    // (-16, 4, 680, 80).
    box.SetScale(2.0f, 0, 0);
    quads = rig.Draw(box);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(Str(quads[0].destination), "(-16, 4, 680, 80)");
    EXPECT_EQ(rig.canvas.GetStateDepth(), 0);
}

} // namespace
