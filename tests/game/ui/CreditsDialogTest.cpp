/*
 * Runs a credits dialog in a test rig and judges it by what it draws, logs and leaves in the
 * widget tree. Text is put in the text table first, the dialog is built and shown, the rig is
 * stepped until the pop-in settles, and then the drawn font quads are read back into lines. The
 * first test does this for several texts. The fixture's tests share one fixed text and cover
 * layout, delayed pop-in, closing by click or key, and the twinkling stars.
 */
#include "game/ui/CreditsDialog.h"

#include "DialogsTestSupport.h"
#include "TwinkleTestSupport.h"
#include "game/app/widgets/ImageButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace dialogs_test;

namespace
{
// The test font is 12 high: a line takes trunc(12 x 0.9) = 10, a gap 6.
struct LineCase
{
    const char16_t* text;
    std::vector<std::string> lines;
    std::vector<bool> yellow;
    // True for the first line and for a line that follows blank ones.
    std::vector<int> heights;
    // Sum of the heights: 10 + 16 + 10 + 10 = 46 when two paragraphs of two lines have one gap
    // between them.
    int textHeight;
};

const Color kYellow(255, 255, 0, 255);

// A line of the credits as the player reads it in the popped-in box: its
// text, colour, top and left edge.
struct ShownLine
{
    std::string text;
    Color color;
    float top = 0.0f;
    float left = 0.0f;
};

// The lines drawn in the box, from the top; the Ok button's caption below
// them (at 602 and lower) left out.
std::vector<ShownLine> ShownLines(DialogRig& rig, CreditsDialog& dialog)
{
    // Keyed by top edge, so glyphs of one line fall together and the rows come out ordered from
    // the top, whatever order they were drawn in.
    std::map<float, std::vector<DrawnQuad>> rows;
    for (const DrawnQuad& q : rig.draw.DrawOf(dialog, rig.services.testFont.image.get()))
        if (q.destination.y < 600.0f)
            rows[q.destination.y].push_back(q);
    std::vector<ShownLine> lines;
    for (const auto& [top, quads] : rows)
    {
        std::vector<ReadableFont::DrawnGlyph> glyphs;
        float left = quads[0].destination.x;
        for (const DrawnQuad& q : quads)
        {
            // The destination places the letter on the line and the source tells which letter of
            // the font picture it is.
            glyphs.push_back({q.destination.x, q.destination.y, q.source.x, q.source.y});
            left = std::min(left, q.destination.x);
        }
        lines.push_back({ReadableFont::Read(glyphs), quads[0].color, top, left});
    }
    return lines;
}
} // namespace

TEST(CreditsLines, BlankLinesMakeOneGapAndStartAYellowParagraphHead)
{
    const LineCase cases[] = {
        {u"Team\nAnn\nBob", {"Team", "Ann", "Bob"}, {true, false, false}, {10, 10, 10}, 30},
        {u"Team\nAnn\n\n\nArt\nCid",
         {"Team", "Ann", "Art", "Cid"},
         {true, false, true, false},
         {10, 16, 10, 10},
         46},
        // A final line feed adds nothing; leading blank lines add nothing.
        {u"\n\nTeam\nAnn\n", {"Team", "Ann"}, {true, false}, {10, 10}, 20},
        {u"Team\n\n", {"Team"}, {true}, {16}, 16},
        {u"", {}, {}, {}, 0},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(Narrow(WString(c.text)));
        // A fresh rig and dialog for each case, so neither fade nor log carries over from the text
        // before.
        DialogRig rig;
        TextTable::Add("Credits.Text", WString(c.text));
        CreditsDialog dialog(rig.services, rig.services.careerFlow, rig.host);
        dialog.Show(0);
        rig.Run(0.5f); // popped in to its full size
        // Each line centred on the box's middle (512), and each taking the
        // space from its top to the next one's; the last takes what is left
        // of the block.
        const std::vector<ShownLine> lines = ShownLines(rig, dialog);
        // Must stop here on a mismatch, because the loop indexes the expected lists by the number
        // of lines drawn.
        ASSERT_EQ(c.lines.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ(c.lines[i], lines[i].text);
            EXPECT_EQ(c.yellow[i] ? kYellow : Color::White(), lines[i].color);
            // A line's height cannot be read from its glyphs, so it is the distance to the next
            // top. For the last line it is the rest of the block: with tops 0, 10 and 20 in a
            // block of 30 it is 10, and for "Team" with a trailing blank line it is 16.
            const float height = i + 1 < lines.size()
                                     ? lines[i + 1].top - lines[i].top
                                     : lines[0].top + float(dialog.GetTextHeight()) - lines[i].top;
            EXPECT_EQ(float(c.heights[i]), height);
            // Each letter is 8 wide: "Team" is 32, so it starts at 512 - 16 = 496.
            EXPECT_EQ(512.0f - float(int(c.lines[i].size()) * 8 / 2), lines[i].left);
        }
        // For the empty text the loop does not run, so this is what checks its height of 0.
        EXPECT_EQ(c.textHeight, dialog.GetTextHeight());
    }
}

namespace
{
struct CreditsFixture : ::testing::Test
{
    // Declared before the dialog, so it is built first and destroyed last; the dialog is
    // constructed with the rig's services and host.
    DialogRig rig;
    std::unique_ptr<CreditsDialog> dialog;

    CreditsFixture()
    {
        TextTable::Add("Credits.Text", u"Team\nAnn\n\nArt\nCid");
        dialog = std::make_unique<CreditsDialog>(rig.services, rig.services.careerFlow, rig.host);
    }
    Log Calls() const { return Only(rig.log, "Transition"); }
};
} // namespace

TEST_F(CreditsFixture, TextBlockIsCentredInTheBoxBetweenCaptionAndButton)
{
    dialog->Show(0);
    rig.Run(0.5f);
    const std::vector<ImageButton*> buttons = FindChildren<ImageButton>(dialog.get());
    ASSERT_EQ(1u, buttons.size()) << "Ok alone";
    EXPECT_EQ("(440, 602, 144, 41)", Str(buttons[0]->GetRect()));
    EXPECT_EQ(0, buttons[0]->GetId());
    // 4 lines of 10 and one gap of 6: 46 high, first top at
    // round(84 + 41 + (596 - 98 - 46) / 2) = 351.
    std::map<float, std::vector<DrawnQuad>> rows;
    // White is taken only between 300 and 420, which leaves out the Ok caption at 602 and lower.
    for (const DrawnQuad& q : rig.draw.DrawOf(*dialog, rig.services.testFont.image.get()))
        if (q.color == kYellow ||
            (q.color == Color::White() && q.destination.y > 300 && q.destination.y < 420))
            rows[q.destination.y].push_back(q);
    ASSERT_EQ(4u, rows.size());
    std::vector<float> tops;
    for (auto& [y, quads] : rows)
        tops.push_back(y);
    // Steps of 10, 16 and 10: the gap belongs to "Ann", the line above the blank one.
    EXPECT_EQ((std::vector<float>{351, 361, 377, 387}), tops);
    // "Team" (32 pixels) starts at 512 - 16, in yellow; "Ann" at 512 - 12.
    EXPECT_EQ(496, rows[351][0].destination.x);
    EXPECT_EQ(kYellow, rows[351][0].color);
    EXPECT_EQ(500, rows[361][0].destination.x);
    EXPECT_EQ(Color::White(), rows[361][0].color);
    EXPECT_EQ(kYellow, rows[377][0].color);
    auto box = rig.draw.DrawOf(*dialog, rig.services.GetImage("Images/Interface/Credits/Dialog"));
    ASSERT_EQ(1u, box.size());
    // 218 + 588 / 2 = 512, the middle on which the lines are centred.
    EXPECT_EQ("(218, 44, 588, 676)", Str(box[0].destination));
    // No veil: nothing untextured over the screen.
    for (const DrawnQuad& q : rig.draw.Draw(*dialog))
        EXPECT_FALSE(q.texture == nullptr && q.destination.w == 1024);
}

TEST_F(CreditsFixture, DelayHoldsThePopInAndTheSoundComesAtFullSize)
{
    dialog->Show(2.0f);
    // The dialog joins the manager at once, as its last child, although the delay is still
    // running.
    EXPECT_EQ(dialog.get(), rig.Manager().GetChildren().back());
    rig.Run(1.9f, 0.05f);
    EXPECT_EQ(0.0f, dialog->GetFade());
    EXPECT_EQ(Log{}, Only(rig.log, "dialogAppear"));
    // 1.9 + 0.2 = 2.1 seconds, just past the delay of 2.
    rig.Run(0.2f, 0.05f);
    EXPECT_GT(dialog->GetFade(), 0.0f);
    // Small steps catch the moment of the sound: none before the fade reaches 1, exactly one after
    // the step that does.
    while (dialog->GetFade() < 1.0f)
    {
        EXPECT_EQ(Log{}, Only(rig.log, "dialogAppear"));
        rig.Step(0.01f);
    }
    EXPECT_EQ(Log{"sound Sounds/dialogAppear"}, Only(rig.log, "dialogAppear"));
    rig.Run(0.5f);
    // The fade runs on past 1, so 1 marks full size but not the end of the count.
    EXPECT_NEAR(1.2f, dialog->GetFade(), 0.001f);
}

TEST_F(CreditsFixture, OkEnterOrEscapeEndTheLevelAndCloseTheDialog)
{
    struct Case
    {
        int how; // 0 click, 1 Enter, 2 Escape
        bool levelRunning;
        Log expected;
    };
    for (const Case& c :
         {Case{0, true, {"StartLevelTransition 6 0"}}, Case{1, true, {"StartLevelTransition 6 0"}},
          Case{2, true, {"StartLevelTransition 6 0"}}, Case{1, false, {}}})
    {
        SCOPED_TRACE(c.how);
        // The cases reuse one dialog, so the log must hold only the current round's calls.
        rig.log.clear();
        // With no level running the dialog still closes, but starts no transition.
        rig.services.levelRunning = c.levelRunning;
        dialog->Show(0);
        rig.Run(0.5f);
        // The click lands at (512, 622), about the middle of the 144 x 41 button.
        if (c.how == 0)
            rig.Click(440 + 72, 602 + 20);
        else
            rig.Manager().OnKeyDown(c.how == 1 ? 13 : 27);
        EXPECT_EQ(c.expected, Calls());
        EXPECT_FALSE(dialog->IsShown());
        ASSERT_NE(FindButton<ImageButton>(dialog.get(), 0), nullptr);
        EXPECT_FALSE(FindButton<ImageButton>(dialog.get(), 0)->IsHitTestable());
        // A second answer while it fades out is ignored.
        rig.Manager().OnKeyDown(13);
        // Called directly, because the button no longer takes hits; the dialog itself has to
        // ignore the repeat.
        dialog->OnButtonClicked(0);
        EXPECT_EQ(c.expected, Calls());
        rig.Run(1.5f);
        // Once faded out the dialog has left its parent, while the fixture still owns it and can
        // show it again.
        EXPECT_EQ(nullptr, dialog->GetParent());
    }
}

TEST_F(CreditsFixture, OkTakesClicksAtOnceInTheFirstShowing)
{
    // The click comes 0.01 seconds into a delay of 1, before the pop-in has begun.
    dialog->Show(1.0f);
    rig.Step(0.01f);
    rig.Click(440 + 72, 602 + 20);
    EXPECT_EQ(Log{"StartLevelTransition 6 0"}, Calls());
}

TEST_F(CreditsFixture, FourStarsTwinkleOverTheCaptionWhileShown)
{
    Bitmap* stars = rig.services.AddImage("Images/Particles/ItemStars", 32, 8);
    // The 160 x 44 caption centred over the box 10 below its top, 10 inside.
    const TwinkleRect* twinkles = dialog->GetTwinkles();
    ASSERT_NE(twinkles, nullptr);
    // 512 - 80 + 10 = 442 from the left, and 160 - 20 by 44 - 20 in size.
    EXPECT_EQ("(442, 104, 140, 24)", Str(twinkles->GetRect()));
    EXPECT_EQ(4, twinkles->GetSparkles().GetCount());
    dialog->Show(0);
    const Rect box = dialog->GetBoxRect();
    const int seen = twinkle_test::WatchStars(
        *twinkles, 400, [&] { rig.Step(0.02f); },
        [&]
        {
            // Centres are compared, since a quad's corner would shift with the size the star is
            // drawn at.
            std::vector<Vector2> centres;
            for (const DrawnQuad& q : rig.draw.DrawOf(*dialog, stars))
                centres.emplace_back(q.destination.x + q.destination.w / 2,
                                     q.destination.y + q.destination.h / 2);
            return centres;
        },
        [&](Vector2 p)
        {
            // The pop-in scales the stars with the box about its centre: at a scale of 0.5 a star
            // at x 442 is drawn at 512 - 35 = 477, and at 1 it stays put.
            const float k = DialogScale(dialog->GetFade());
            const float cx = box.x + box.w / 2;
            const float cy = box.y + box.h / 2;
            return Vector2(cx + (p.x - cx) * k, cy + (p.y - cy) * k);
        });
    EXPECT_EQ(4, seen);
}
