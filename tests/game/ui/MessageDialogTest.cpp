/*
 * Exercises a modal message box with one or two buttons, through real clicks, keys and frames on a
 * test rig. The dialogs report button ids to a ClickLog, which writes them into the rig's log, and
 * tests filter that log to see what was answered. Showing puts the dialog in the manager's tree
 * and starts a fade that runs from 0 to 1.2; closing stops input at once, and the dialog leaves
 * the tree when the fade is back at 0. The fade drives scale, opacity and, on later showings,
 * whether input is taken, so most expectations depend on how much time has been run.
 */
#include "game/ui/MessageDialog.h"

#include "DialogsTestSupport.h"
#include "game/app/widgets/ImageButton.h"

#include <gtest/gtest.h>

using namespace dialogs_test;

namespace
{
// Centres of the buttons: the strip is 144 x 164, so each is 144 x 41.
constexpr int kYesX = 311 + 44 + 72, kNoX = 311 + 212 + 72;
// The centres are (427, 378) for the first button and (595, 378) for the second.
constexpr int kButtonY = 287 + 71 + 20;

// The rig comes first because the click log writes to its log and the dialogs use its services.
// One id makes a dialog with one button, two ids make one with two.
struct MessageFixture : ::testing::Test
{
    DialogRig rig;
    ClickLog clicks{rig.log};
    MessageDialog ok{rig.services, &clicks, 1};
    MessageDialog yesNo{rig.services, &clicks, 6, 7};

    Log Clicks() const { return Only(rig.log, "click"); }
};
} // namespace

TEST_F(MessageFixture, ButtonsTakeTheOwnersIdsCaptionsAndTheIlluminatedStrip)
{
    struct Case
    {
        MessageDialog* dialog;
        bool twoButtons;
        std::vector<int> ids;
        std::vector<std::string> captions;
    };
    // Size, fade and the shown state are checked before ShowModal, the buttons after it. The
    // buttons are expected in the order of the ids, first button first.
    for (const Case& c : {Case{&ok, false, {1}, {"Ok"}}, Case{&yesNo, true, {6, 7}, {"Yes", "No"}}})
    {
        SCOPED_TRACE(c.captions[0]);
        EXPECT_EQ(1024, c.dialog->GetWidth());
        EXPECT_EQ(768, c.dialog->GetHeight());
        EXPECT_TRUE(c.dialog->IsFilterExempt());
        EXPECT_EQ(0.0f, c.dialog->GetFade());
        EXPECT_FALSE(c.dialog->IsShown());
        // The buttons hang in the dialog while it is shown.
        c.dialog->ShowModal();
        const std::vector<ImageButton*> buttons = FindChildren<ImageButton>(c.dialog);
        EXPECT_EQ(c.twoButtons, buttons.size() == 2u);
        EXPECT_EQ(c.twoButtons, SecondButton(*c.dialog) != nullptr);
        ASSERT_EQ(buttons.size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i)
        {
            ImageButton* b = buttons[i];
            EXPECT_EQ(c.ids[i], b->GetId());
            EXPECT_EQ(c.captions[i], ShownCaption(rig, *b));
            EXPECT_TRUE(b->IsFilterExempt());
            EXPECT_EQ(144, b->GetWidth());
            EXPECT_EQ(41, b->GetHeight());
            // The caption's rectangle is relative to the button, not to the screen: it is the same
            // for both buttons of the second dialog, though they stand at different places.
            EXPECT_EQ("(8, 20, 126, 41)", Str(b->GetCaptionRect()));
            EXPECT_FALSE(rig.draw.DrawOf(*b, rig.services.testFont.image.get()).empty())
                << "the caption in the dialogs' font";
        }
    }
}

TEST_F(MessageFixture, ShowModalLaysOutOnTopRegistersTheBarsAndTakesTheFocus)
{
    Backdrop backdrop(rig.log);
    rig.Manager().AddChild(&backdrop);
    yesNo.ShowModal();
    EXPECT_EQ(&yesNo, rig.Manager().GetChildren().back());
    EXPECT_EQ(&yesNo, rig.Manager().GetFocused());
    EXPECT_TRUE(rig.services.HasBorderDrawer(&yesNo));
    EXPECT_EQ("(311, 287, 404, 153)", Str(yesNo.GetBoxRect()));
    ASSERT_NE(SecondButton(yesNo), nullptr);
    // The places follow from the box at (311, 287): 311 + 44 = 355 and 311 + 212 = 523 across, 287
    // + 71 = 358 down. The click constants at the top use the same offsets.
    EXPECT_EQ("(355, 358, 144, 41)", Str(FirstButton(yesNo)->GetRect()));
    EXPECT_EQ("(523, 358, 144, 41)", Str(SecondButton(yesNo)->GetRect()));
    EXPECT_EQ(&yesNo, FirstButton(yesNo)->GetParent());

    ok.ShowModal();
    ASSERT_NE(FirstButton(ok), nullptr);
    EXPECT_EQ("(440, 358, 144, 41)", Str(FirstButton(ok)->GetRect()));
    EXPECT_EQ(&ok, rig.Manager().GetChildren().back());
    // Showing the first again brings it in front of the second.
    yesNo.ShowModal();
    EXPECT_EQ(&yesNo, rig.Manager().GetChildren().back());
    // Backdrop and two dialogs make three children: showing a dialog that is already in the tree
    // moves it to the front and does not add it twice.
    EXPECT_EQ(3u, rig.Manager().GetChildren().size());

    // Popped in, the message stands centred in its band (311, 289, 404, 87)
    // at the top of the box, to the rounding of its centring.
    yesNo.SetText(u"Sure?");
    rig.Run(1.0f);
    const Vector2 middle = MessageMiddle(rig, yesNo);
    EXPECT_NEAR(middle.x, 311.0f + 404.0f / 2.0f, 0.5f);
    EXPECT_NEAR(middle.y, 289.0f + 87.0f / 2.0f, 0.5f);
    // The backdrop is a local that goes before the fixture's rig, so it is taken out of the
    // manager here.
    rig.Manager().RemoveChild(&backdrop);
}

TEST_F(MessageFixture, EnterAnswersWithTheFirstButtonAndEscapeWithTheSecond)
{
    struct Case
    {
        const char* name;
        bool twoButtons;
        int key;
        bool shown;
        bool disableFirst;
        Log expected;
    };
    // Key 13 is Enter and 27 is Escape. Escape is ignored with one button, since it stands for the
    // second one, and a disabled first button makes Enter do nothing.
    const Case cases[] = {
        {"one button, Enter", false, 13, true, false, {"click 1"}},
        {"one button, Escape stays open", false, 27, true, false, {}},
        {"two buttons, Enter", true, 13, true, false, {"click 6"}},
        {"two buttons, Escape", true, 27, true, false, {"click 7"}},
        {"other key", true, 32, true, false, {}},
        {"not shown", true, 13, false, false, {}},
        {"disabled first button", true, 13, true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig, log and dialog for each case, so that no click or fade carries over. The
        // dialog is declared last and is destroyed before the rig and the log it uses.
        DialogRig r;
        ClickLog l(r.log);
        std::unique_ptr<MessageDialog> d =
            c.twoButtons ? std::make_unique<MessageDialog>(r.services, &l, 6, 7)
                         : std::make_unique<MessageDialog>(r.services, &l, 1);
        d->ShowModal();
        r.Run(0.5f);
        if (!c.shown)
            d->Close();
        // This works after Close too, because the buttons stay in the dialog until the fade-out
        // has ended.
        FirstButton(*d)->SetDisabled(c.disableFirst);
        r.Manager().OnKeyDown(c.key);
        EXPECT_EQ(c.expected, Only(r.log, "click"));
        // The dialog never answers itself: it is still shown until its owner
        // closes it.
        EXPECT_EQ(c.shown, d->IsShown());
    }
}

TEST_F(MessageFixture, FirstShowingTakesClicksAtOnceLaterShowingsOnlyAtFullSize)
{
    yesNo.ShowModal();
    rig.Step(0.01f);
    ASSERT_LT(yesNo.GetFade(), 1.0f);
    rig.Click(kNoX, kButtonY);
    EXPECT_EQ(Log{"click 7"}, Clicks());

    yesNo.Close();
    // The dialog has to be out of the tree before the next ShowModal; reopened sooner, it would go
    // on from its current fade and not start small.
    rig.Run(1.5f);
    ASSERT_EQ(nullptr, yesNo.GetParent());

    // Drops the entries of the first showing, so that what follows counts the second one alone.
    rig.log.clear();
    yesNo.ShowModal();
    rig.Step(0.01f);
    ASSERT_LT(yesNo.GetFade(), 1.0f);
    rig.Click(kYesX, kButtonY);
    rig.Manager().OnKeyDown(13);
    // Neither the click nor Enter gets through while the fade is below 1.0, and neither is kept
    // for later: the list still holds a single click at the end.
    EXPECT_EQ(Log{}, Clicks());
    EXPECT_EQ(Log{}, Only(rig.log, "dialogAppear"));
    // The sound plays exactly when the buttons start to work.
    while (yesNo.GetFade() < 1.0f)
        rig.Step(0.01f);
    EXPECT_EQ(Log{"sound Sounds/dialogAppear"}, Only(rig.log, "dialogAppear"));
    rig.Click(kYesX, kButtonY);
    EXPECT_EQ(Log{"click 6"}, Clicks());
}

TEST_F(MessageFixture, PopInGrowsOvershootsAndRestsAtFullSize)
{
    ok.ShowModal();
    Bitmap* okImage = FirstButton(ok)->GetStateImage(ImageButton::kStateNormal);
    // Where the button's picture was last drawn. If it was not drawn, a rectangle of -1 values
    // makes the comparisons fail instead of reading an empty list.
    const auto okDrawn = [&]
    {
        const auto quads = rig.draw.DrawOf(ok, okImage);
        return quads.empty() ? Rect(-1, -1, -1, -1) : quads[0].destination;
    };
    float largest = 0, last = 0;
    bool sawSmall = false;
    float smallScale = 1.0f;
    Rect smallDrawn;
    for (int i = 0; i < 100; ++i)
    {
        rig.Step(0.01f);
        float k = DialogScale(ok.GetFade());
        // Keeps the scale and the drawn rectangle of the first small frame, to be compared once
        // the dialog has come to rest.
        if (k < 0.9f && !sawSmall)
        {
            smallScale = k;
            smallDrawn = okDrawn();
        }
        sawSmall |= k < 0.9f;
        largest = std::max(largest, k);
        last = k;
        EXPECT_LE(ok.GetFade(), 1.2f + 1e-6f);
    }
    EXPECT_TRUE(sawSmall);
    // Scale and fade are different numbers. The scale begins at 0.3, passes full size up to about
    // 1.1 and settles at 1.0, while the fade climbs to 1.2 and stays there.
    EXPECT_NEAR(1.1f, largest, 0.01f);
    EXPECT_NEAR(1.0f, last, 0.001f);
    EXPECT_NEAR(1.2f, ok.GetFade(), 0.001f);
    // At rest the button is drawn at its full size in its place.
    const Rect rest = okDrawn();
    EXPECT_EQ("(440, 358, 144, 41)", Str(rest));
    // Each button scales about the box centre (311 + 202, 287 + 76.5).
    EXPECT_NEAR(smallDrawn.x, 513.0f + smallScale * (440.0f - 513.0f), 1e-3f);
    // At a scale of 0.5 the button would be drawn at x 513 - 36.5 = 476.5 and y 363.5 - 2.75 =
    // 360.75, and be 72 wide.
    EXPECT_NEAR(smallDrawn.y, 363.5f + smallScale * (358.0f - 363.5f), 1e-3f);
    EXPECT_NEAR(smallDrawn.w, smallScale * 144.0f, 1e-3f);
    EXPECT_EQ(0.3f, DialogScale(0.0f));
}

TEST_F(MessageFixture, CloseStopsClicksAtOnceThenFadesOutAndLeavesTheTree)
{
    Backdrop backdrop(rig.log);
    rig.Manager().AddChild(&backdrop);
    yesNo.ShowModal();
    rig.Run(0.5f);
    // A click beside the buttons is taken by the dialog, not the backdrop.
    rig.Click(100, 100);
    EXPECT_EQ(Log{}, Only(rig.log, "backdrop"));

    yesNo.Close();
    // Input ends with Close itself, not with the fade-out. The click on the place of the first
    // button therefore falls through to the backdrop, although the dialog is still in front of it.
    EXPECT_FALSE(yesNo.IsHitTestable());
    EXPECT_FALSE(FirstButton(yesNo)->IsHitTestable());
    EXPECT_FALSE(SecondButton(yesNo)->IsHitTestable());
    rig.Click(kYesX, kButtonY);
    EXPECT_EQ(Log{}, Clicks());
    EXPECT_EQ(Log{"backdrop"}, Only(rig.log, "backdrop"));
    EXPECT_EQ(&yesNo, rig.Manager().GetChildren().back());

    rig.Run(1.5f);
    EXPECT_EQ(nullptr, yesNo.GetParent());
    EXPECT_FALSE(rig.services.HasBorderDrawer(&yesNo));
    // The children are released as well, so button pointers taken while the dialog was shown are
    // no use after this point.
    EXPECT_TRUE(yesNo.GetChildren().empty());
    EXPECT_EQ(0.0f, yesNo.GetFade());
    rig.Manager().RemoveChild(&backdrop);
}

TEST_F(MessageFixture, ReopenedWhileFadingOutGrowsAgainFromWhereItWas)
{
    yesNo.ShowModal();
    rig.Run(0.5f);
    yesNo.Close();
    rig.Step(0.05f);
    float fade = yesNo.GetFade();
    ASSERT_GT(fade, 0.0f);
    ASSERT_LT(fade, 1.2f);
    Backdrop backdrop(rig.log);
    // Added after the dialog, the backdrop lies in front of it until ShowModal moves the dialog
    // forward again.
    rig.Manager().AddChild(&backdrop);
    yesNo.ShowModal();
    // Reopening keeps the current fade. A restart from 0 would make the half-closed box jump to
    // its smallest size.
    EXPECT_EQ(fade, yesNo.GetFade());
    EXPECT_EQ(&yesNo, rig.Manager().GetChildren().back());
    // Still at least 1.0: the buttons work at once.
    if (fade >= 1.0f)
    {
        EXPECT_TRUE(FirstButton(yesNo)->IsHitTestable());
        EXPECT_TRUE(SecondButton(yesNo)->IsHitTestable());
    }
    rig.Run(0.5f);
    EXPECT_NEAR(1.2f, yesNo.GetFade(), 0.001f);
    rig.Manager().RemoveChild(&backdrop);
}

TEST_F(MessageFixture, SetButtonIdsChangesOnlyTheButtonsThereAre)
{
    // The second id has no button to go to, and giving one does not create a button.
    ok.SetButtonIds(3, 4);
    ok.ShowModal();
    ASSERT_EQ(FindChildren<ImageButton>(&ok).size(), 1u);
    EXPECT_EQ(3, FirstButton(ok)->GetId());
    yesNo.SetButtonIds(5, 9);
    yesNo.ShowModal();
    ASSERT_NE(SecondButton(yesNo), nullptr);
    EXPECT_EQ(5, FirstButton(yesNo)->GetId());
    EXPECT_EQ(9, SecondButton(yesNo)->GetId());
    rig.Run(0.5f);
    rig.Manager().OnKeyDown(27);
    EXPECT_EQ(Log{"click 9"}, Clicks());
}

TEST_F(MessageFixture, ButtonsStayUsableUnderATutorialsInputFilter)
{
    // The filter is on before the dialog opens. The click gets through because the dialog and its
    // buttons are exempt from it.
    rig.Manager().SetInputFilter(true, false, false, false, 0x4);
    yesNo.ShowModal();
    rig.Run(0.5f);
    rig.Click(kNoX, kButtonY);
    EXPECT_EQ(Log{"click 7"}, Clicks());
}

TEST_F(MessageFixture, DrawsTheVeilTheBoxAndTheMessageWithTheFadesAlpha)
{
    ok.SetText(u"Hello");
    ok.ShowModal();
    rig.Run(0.5f);
    auto quads = rig.draw.Draw(ok);
    ASSERT_FALSE(quads.empty());
    // Veil first, over the whole screen at half strength.
    EXPECT_EQ(nullptr, quads[0].texture);
    EXPECT_EQ("(0, 0, 1024, 768)", Str(quads[0].destination));
    // The fade rests at 1.2, yet the veil stays at 127 and the box at 255, so opacity does not
    // grow past full strength.
    EXPECT_EQ(127, quads[0].color.alpha);
    Bitmap* box = rig.services.GetImage("Images/Interface/QuestionDialog");
    auto boxQuads = rig.draw.DrawOf(ok, box);
    ASSERT_EQ(1u, boxQuads.size());
    // The picture is larger than the 404 x 153 box, but shares its centre at (513, 363.5).
    EXPECT_EQ("(284, 250, 458, 227)", Str(boxQuads[0].destination));
    EXPECT_EQ(255, boxQuads[0].color.alpha);
    // Five letters in the message colour, centred in the text rectangle.
    std::vector<DrawnQuad> letters;
    // The button caption uses the same font, so the letters of the message are told apart by their
    // colour.
    for (const DrawnQuad& q : rig.draw.DrawOf(ok, rig.services.testFont.image.get()))
        if (q.color.red == 246 && q.color.green == 255 && q.color.blue == 183)
            letters.push_back(q);
    ASSERT_EQ(5u, letters.size());
    // Starting 20 left of the middle means that the five letters are 40 wide together.
    EXPECT_EQ(311 + 202 - 20, letters[0].destination.x);

    // Half-way out the veil and box are fainter and the box is smaller.
    ok.Close();
    while (ok.GetFade() > 0.5f)
        rig.Step(0.01f);
    float a = ok.GetFade();
    quads = rig.draw.Draw(ok);
    // The alpha is cut down to a whole number, not rounded: a fade of 0.5 gives 63 for the veil
    // and 127 for the box.
    EXPECT_EQ(int(a * 127), quads[0].color.alpha);
    boxQuads = rig.draw.DrawOf(ok, box);
    ASSERT_EQ(1u, boxQuads.size());
    EXPECT_EQ(int(a * 255), boxQuads[0].color.alpha);
    EXPECT_NEAR(458 * DialogScale(a), boxQuads[0].destination.w, 0.01f);
}

TEST_F(MessageFixture, LetterboxBarsDarkenWithTheScreen)
{
    yesNo.ShowModal();
    rig.Run(0.5f);
    ASSERT_EQ(1u, rig.services.borderDrawers.size());
    // Empties the list of drawn quads, so that the two counted below are the bars.
    rig.draw.device.drawn.clear();
    rig.services.borderDrawers[0]->DrawBorders(&rig.draw.canvas, IntRect(0, 0, 100, 768),
                                               IntRect(1124, 0, 100, 768));
    rig.draw.canvas.Finish();
    ASSERT_EQ(2u, rig.draw.device.drawn.size());
    EXPECT_EQ("(0, 0, 100, 768)", Str(rig.draw.device.drawn[0].destination));
    EXPECT_EQ("(1124, 0, 100, 768)", Str(rig.draw.device.drawn[1].destination));
    // The bars have the same strength as the veil over the screen, 127, so the darkening runs on
    // without a visible edge.
    EXPECT_EQ(Color::Black(127), rig.draw.device.drawn[1].color);
    yesNo.Close();
    rig.Run(1.5f);
    EXPECT_TRUE(rig.services.borderDrawers.empty());
}

// Needs no fixture, because the dialog has to be destroyed while its rig lives on. The inner block
// ends that life early, and the last Step would reach a deleted dialog if the manager still held
// it.
TEST(MessageDialogLifetime, DeletedWhileShownLeavesTheTreeAndTheBars)
{
    DialogRig rig;
    ClickLog clicks(rig.log);
    {
        MessageDialog dialog(rig.services, &clicks, 1);
        dialog.ShowModal();
        rig.Run(0.1f);
    }
    EXPECT_TRUE(rig.Manager().GetChildren().empty());
    EXPECT_TRUE(rig.services.borderDrawers.empty());
    rig.Step(0.01f);
}
