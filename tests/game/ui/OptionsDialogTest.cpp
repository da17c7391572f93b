/*
 * Tests the options dialog: two volume sliders, a full-screen check box and an Ok button. Changes
 * go to the host's services as they are made and show up in the rig's log as entries starting with
 * "Set", which the tests compare. Values flow the other way as well, as Show reads the volumes and
 * the window mode, and the check box follows the mode from frame to frame. The controls can be
 * found only while the dialog is in the tree, so a test has to show it before using the accessors.
 * Opening, closing and fading work as for the message dialog.
 */
#include "game/ui/OptionsDialog.h"

#include "DialogsTestSupport.h"
#include "TwinkleTestSupport.h"
#include "game/app/widgets/CheckBox.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/widgets/Slider.h"
#include "game/ui/MessageDialog.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

using namespace dialogs_test;

namespace
{
// The dialog is built before the constructor adds the label texts, since members come first.
struct OptionsFixture : ::testing::Test
{
    DialogRig rig;
    OptionsDialog dialog{rig.services, rig.services.playerProfiles};

    OptionsFixture()
    {
        TextTable::Add("Options.MusicVolume", u"Music");
        TextTable::Add("Options.SoundVolume", u"Sound");
        TextTable::Add("Options.Fullscreen", u"Full");
    }
    // Half a second is enough for the dialog to reach full size. That matters from the second
    // showing on, when input is refused until then.
    void Open()
    {
        dialog.Show();
        rig.Run(0.5f);
    }
    // The controls where the player finds them: among the dialog's children
    // once it is shown, the music slider above the sound slider.
    Slider* MusicSlider() const { return SliderAt(0); }
    Slider* SoundSlider() const { return SliderAt(1); }
    // Finds the slider by its place in the tree, music first, and gives null when the dialog has
    // no controls hanging in it.
    Slider* SliderAt(size_t index) const
    {
        const std::vector<Slider*> sliders = FindInTree<Slider>(&dialog);
        return index < sliders.size() ? sliders[index] : nullptr;
    }
    // The full-screen box shows its tick.
    bool Ticked()
    {
        // Follows the box pointer without a check, so it may be called only while the dialog is in
        // the tree.
        return gamewidgets_test::ShowsTheTick(rig.draw, rig.services, *FullScreenBox());
    }
    CheckBox* FullScreenBox() const
    {
        return FindButton<CheckBox>(&dialog, OptionsDialog::kFullScreenId);
    }
    ImageButton* OkButton() const { return FindButton<ImageButton>(&dialog, OptionsDialog::kOkId); }
    // The host's calls in order. Sounds and other entries are left out, since rfind with position
    // 0 matches only at the start of an entry.
    Log HostCalls() const
    {
        Log out;
        for (const std::string& e : rig.log)
            if (e.rfind("Set", 0) == 0)
                out.push_back(e);
        return out;
    }
};
} // namespace

TEST_F(OptionsFixture, ShowPlacesTheControlsAndReadsTheCurrentValues)
{
    // Set before Show, which reads them: 40 becomes a slider value of 0.4, 75 becomes 0.75, and
    // not being windowed ticks the box.
    rig.services.musicVolume = 40;
    rig.services.soundVolume = 75;
    rig.services.windowed = false;
    dialog.Show();
    EXPECT_EQ(&dialog, rig.Manager().GetChildren().back());
    EXPECT_EQ(&dialog, rig.Manager().GetFocused());
    EXPECT_TRUE(rig.services.HasBorderDrawer(&dialog));
    EXPECT_EQ("(333, 156, 350, 306)", Str(dialog.GetBoxRect()));
    ASSERT_NE(OkButton(), nullptr);
    ASSERT_NE(MusicSlider(), nullptr);
    ASSERT_NE(SoundSlider(), nullptr);
    ASSERT_NE(FullScreenBox(), nullptr);
    EXPECT_EQ("(436, 367, 144, 41)", Str(OkButton()->GetRect()));
    EXPECT_EQ(3, OkButton()->GetId());
    EXPECT_EQ("Ok", ShownCaption(rig, *OkButton()));
    EXPECT_EQ(541, MusicSlider()->GetX());
    EXPECT_EQ(229, MusicSlider()->GetY());
    EXPECT_EQ(280, SoundSlider()->GetY());
    EXPECT_EQ("(614, 322, 42, 45)", Str(FullScreenBox()->GetRect()));
    EXPECT_EQ(4, FullScreenBox()->GetId());
    EXPECT_FLOAT_EQ(0.4f, MusicSlider()->GetValue());
    EXPECT_FLOAT_EQ(0.75f, SoundSlider()->GetValue());
    EXPECT_TRUE(Ticked());
    // Children in the order music, sound, check box, Ok.
    std::vector<Widget*> children(dialog.GetChildren().begin(), dialog.GetChildren().end());
    // Tests elsewhere in this file rely on this order: the sliders are told apart by which of them
    // is found first.
    std::vector<Widget*> expected = {MusicSlider(), SoundSlider(), FullScreenBox(), OkButton()};
    EXPECT_EQ(expected, children);
    for (Widget* w : expected)
        EXPECT_TRUE(w->IsFilterExempt());
    EXPECT_TRUE(dialog.IsFilterExempt());
}

TEST_F(OptionsFixture, SlidersSetTheVolumesWhileDraggedAndOnRelease)
{
    Open();
    // The track runs from x 16 to 76 of the slider; a press beside the thumb
    // (at 0.4) moves it there: 541 + 70 is 0.9.
    rig.services.MoveMouse(611, 243);
    // The press lies 611 - 541 = 70 into the slider, and (70 - 16) / 60 = 0.9 gives a volume of
    // 90. At y 243 it meets the music slider, which starts at 229, and not the sound slider at
    // 280.
    rig.services.widgets.OnMouseDown(611, 243, 1);
    rig.services.widgets.OnMouseUp(611, 243, 1);
    Log calls = HostCalls();
    ASSERT_FALSE(calls.empty());
    // Press and release may both report, so the last call is compared and the number of calls is
    // left open.
    EXPECT_EQ("SetMusicVolume 90", calls.back());
    for (const std::string& c : calls)
        EXPECT_EQ(0u, c.rfind("SetMusicVolume", 0));

    struct Case
    {
        bool music;
        float value;
        std::string expected;
    };
    // The value times 100 is cut down, not rounded: 0.337 gives 33, and 0.999 gives 99.
    for (const Case& c :
         {Case{true, 0.0f, "SetMusicVolume 0"}, Case{true, 1.0f, "SetMusicVolume 100"},
          Case{true, 0.337f, "SetMusicVolume 33"}, Case{false, 0.999f, "SetSoundVolume 99"}})
    {
        Slider* s = c.music ? MusicSlider() : SoundSlider();
        s->SetValue(c.value);
        // Cleared after SetValue, so that the one call expected below comes from the slider event
        // itself.
        rig.log.clear();
        dialog.OnSliderChanged(s);
        EXPECT_EQ(Log{c.expected}, HostCalls());
        rig.log.clear();
        dialog.OnSliderReleased(s);
        EXPECT_EQ(Log{c.expected}, HostCalls());
    }
}

TEST_F(OptionsFixture, SoundSamplePlaysOnlyAfterAPauseOfAFifthOfASecond)
{
    dialog.Show();
    Slider* sound = SoundSlider();
    // Just opened: no sample yet.
    dialog.OnSliderChanged(sound);
    // Opening the dialog starts the pause as well, so a change right after Show makes no sound.
    EXPECT_EQ(Log{}, Only(rig.log, "MouseEnter"));
    rig.Run(0.3f);
    rig.log.clear();
    // A quick drag: one sample at the start, none while changes keep coming.
    for (int i = 0; i < 10; ++i)
    {
        // Changes come 0.05 seconds apart, and each one starts the pause anew. If the pause were
        // counted from the last sample, this half-second drag would play several.
        dialog.OnSliderChanged(sound);
        rig.Step(0.05f);
    }
    EXPECT_EQ(Log{"sound Sounds/MouseEnter"}, Only(rig.log, "MouseEnter"));
    // The pause is over after this, so the release plays the second sample.
    rig.Run(0.25f);
    dialog.OnSliderReleased(sound);
    EXPECT_EQ(2u, Only(rig.log, "MouseEnter").size());
    // The music slider plays no sample.
    rig.Run(0.3f);
    dialog.OnSliderChanged(MusicSlider());
    EXPECT_EQ(2u, Only(rig.log, "MouseEnter").size());
}

TEST_F(OptionsFixture, CheckBoxSwitchesFullScreenAndFollowsOutsideChanges)
{
    rig.services.windowed = true;
    Open();
    CheckBox* box = FullScreenBox();
    EXPECT_FALSE(Ticked());
    // The middle of the box, which is 42 x 45 at (614, 322).
    rig.Click(614 + 21, 322 + 22);
    EXPECT_EQ(Log{"SetWindowed 0"}, HostCalls());
    // The tick is brought up to date in a frame, not in the click, so one has to pass before it is
    // looked at.
    rig.Step(0.02f);
    EXPECT_TRUE(Ticked());
    // Checked, it still takes the click that switches back.
    EXPECT_TRUE(box->IsHitTestable());
    rig.Click(614 + 21, 322 + 22);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((Log{"SetWindowed 0", "SetWindowed 1"}), HostCalls());
    rig.Step(0.02f);
    EXPECT_FALSE(Ticked());
    // Alt+Enter elsewhere: the box follows in the next frame.
    rig.services.windowed = false;
    rig.Step(0.02f);
    EXPECT_TRUE(Ticked());
    rig.services.windowed = true;
    rig.Step(0.02f);
    EXPECT_FALSE(Ticked());
}

TEST_F(OptionsFixture, OkEnterAndEscapeAllCloseWithoutUndoingAnything)
{
    // Round 0 clicks Ok, round 1 presses Enter and round 2 Escape. The same dialog is reopened
    // each time, so this also shows that it can be used again after closing.
    for (int how = 0; how < 3; ++how)
    {
        SCOPED_TRACE(how);
        Open();
        ASSERT_TRUE(dialog.IsShown());
        if (how == 0)
            rig.Click(436 + 72, 367 + 20);
        else
            rig.Manager().OnKeyDown(how == 1 ? 13 : 27);
        EXPECT_FALSE(dialog.IsShown());
        EXPECT_FALSE(dialog.IsHitTestable());
        // The controls are still in the dialog during the fade-out, but no longer take input.
        EXPECT_FALSE(OkButton()->IsHitTestable());
        EXPECT_FALSE(FullScreenBox()->IsHitTestable());
        EXPECT_FALSE(MusicSlider()->IsHitTestable());
        rig.Run(1.5f);
        EXPECT_EQ(nullptr, dialog.GetParent());
        EXPECT_FALSE(rig.services.HasBorderDrawer(&dialog));
        // The log is not cleared between the rounds, so this covers them all: closing neither
        // sends the values again nor puts old ones back.
        EXPECT_EQ(Log{}, HostCalls());
    }
    // Keys while closed do nothing.
    rig.Manager().OnKeyDown(13);
    // Once closed the dialog is out of the tree and gets no keys from the manager, so it is also
    // called directly.
    dialog.OnKeyDown(13);
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(OptionsFixture, LaterShowingsTakeInputOnlyAtFullSize)
{
    Open();
    dialog.Close();
    rig.Run(1.5f);
    rig.log.clear();
    dialog.Show();
    rig.Step(0.01f);
    ASSERT_LT(dialog.GetFade(), 1.0f);
    rig.Click(614 + 21, 322 + 22);
    EXPECT_EQ(Log{}, HostCalls());
    while (dialog.GetFade() < 1.0f)
        rig.Step(0.01f);
    EXPECT_EQ(Log{"sound Sounds/dialogAppear"}, Only(rig.log, "dialogAppear"));
    rig.Click(614 + 21, 322 + 22);
    // A single call shows that the early click was dropped and not kept until the dialog was
    // ready.
    EXPECT_EQ(Log{"SetWindowed 0"}, HostCalls());
}

TEST_F(OptionsFixture, OpenedOverAnotherDialogItLiesInFrontAndTakesTheClicks)
{
    ClickLog clicks(rig.log);
    // The menu would answer Escape with id 7. It is still shown when the test ends, and its
    // destructor takes it out of the tree.
    MessageDialog menu(rig.services, &clicks, 5, 7);
    rig.Manager().SetInputFilter(true, false, false, false, 0);
    menu.ShowModal();
    rig.Run(0.5f);
    Open();
    EXPECT_EQ(&dialog, rig.Manager().GetChildren().back());
    rig.Click(614 + 21, 322 + 22);
    EXPECT_EQ(Log{"SetWindowed 0"}, HostCalls());
    rig.Manager().OnKeyDown(27);
    rig.Run(1.5f);
    EXPECT_EQ(&menu, rig.Manager().GetChildren().back());
    // Escape went to the options dialog alone; the menu behind it got neither the key nor the
    // click.
    EXPECT_EQ(Log{}, Only(rig.log, "click"));
}

TEST_F(OptionsFixture, DrawsTheVeilThenTheWholeBoxScaledAboutItsCentre)
{
    Open();
    auto quads = rig.draw.Draw(dialog);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ("(0, 0, 1024, 768)", Str(quads[0].destination));
    EXPECT_EQ(127, quads[0].color.alpha);
    Bitmap* box = rig.services.GetImage("Images/Interface/OptionDialog/Dialog");
    Bitmap* caption = rig.services.GetImage("Local/Images/Interface/OptionDialog/Caption");
    auto boxQuads = rig.draw.DrawOf(dialog, box);
    ASSERT_EQ(1u, boxQuads.size());
    EXPECT_EQ("(308, 118, 400, 380)", Str(boxQuads[0].destination));
    auto captionQuads = rig.draw.DrawOf(dialog, caption);
    ASSERT_EQ(1u, captionQuads.size());
    // The caption is centred on the box, 508 - 90 = 418, and lies 15 below its top, 156 + 15 =
    // 171.
    EXPECT_EQ("(418, 171, 180, 40)", Str(captionQuads[0].destination));
    // Labels: "Music" at (358, 227), "Sound" at (358, 279), "Full" at (358, 329).
    std::vector<float> labelRows;
    // The x of 358 picks the first letter of each label, which leaves one entry for each row.
    for (const DrawnQuad& q : rig.draw.DrawOf(dialog, rig.services.testFont.image.get()))
        if (q.color.red == 246 && q.destination.x == 358)
            labelRows.push_back(q.destination.y);
    EXPECT_EQ((std::vector<float>{227, 279, 329}), labelRows);

    // While growing, the children are scaled with the box: the Ok strip is
    // narrower than its 144 pixels.
    dialog.Close();
    rig.Run(1.5f);
    dialog.Show();
    rig.Step(0.01f);
    float k = DialogScale(dialog.GetFade());
    Bitmap* strip = rig.services.GetImage("Images/Interface/OptionDialog/IlluminateButton");
    auto okQuads = rig.draw.DrawOf(dialog, strip);
    ASSERT_EQ(1u, okQuads.size());
    EXPECT_NEAR(144 * k, okQuads[0].destination.w, 0.01f);
    // The strip shrinks towards the box's middle at x 508. At a scale of 0.5 it would be 72 wide
    // and start at 508 - 36 = 472.
    EXPECT_NEAR(508 + (436 - 508) * k, okQuads[0].destination.x, 0.01f);
}

TEST_F(OptionsFixture, FourStarsTwinkleOverTheCaptionWhileShown)
{
    Bitmap* stars = rig.services.AddImage("Images/Particles/ItemStars", 32, 8);
    // The 180 x 40 caption centred over the box 15 below its top, 10 inside.
    const TwinkleRect* twinkles = dialog.GetTwinkles();
    ASSERT_NE(twinkles, nullptr);
    // The caption's place (418, 171, 180, 40) with 10 taken off on each side. It is known before
    // the dialog is shown.
    EXPECT_EQ("(428, 181, 160, 20)", Str(twinkles->GetRect()));
    EXPECT_EQ(4, twinkles->GetSparkles().GetCount());
    dialog.Show();
    const Rect box = dialog.GetBoxRect();
    // The first callback runs a frame, the second collects the centres of the stars drawn in it,
    // and the third turns a star's place at full size into its place on screen. The dialog is
    // still growing at first, so without that last step the stars would not match: at a scale of
    // 0.5, a star 40 left of the middle is drawn 20 left of it.
    const int seen = twinkle_test::WatchStars(
        *twinkles, 400, [&] { rig.Step(0.02f); },
        [&]
        {
            std::vector<Vector2> centres;
            for (const DrawnQuad& q : rig.draw.DrawOf(dialog, stars))
                centres.emplace_back(q.destination.x + q.destination.w / 2,
                                     q.destination.y + q.destination.h / 2);
            return centres;
        },
        [&](Vector2 p)
        {
            const float k = DialogScale(dialog.GetFade());
            const float cx = box.x + box.w / 2;
            const float cy = box.y + box.h / 2;
            return Vector2(cx + (p.x - cx) * k, cy + (p.y - cy) * k);
        });
    EXPECT_EQ(4, seen);
    // Without the caption picture there is no room for them.
    DialogRig bare;
    // The picture has to go before the second dialog is built. That dialog is not shown at all, so
    // whether it has twinkles is settled in its constructor.
    bare.services.images.erase("Local/Images/Interface/OptionDialog/Caption");
    OptionsDialog plain(bare.services, bare.services.playerProfiles);
    EXPECT_EQ(nullptr, plain.GetTwinkles());
}
