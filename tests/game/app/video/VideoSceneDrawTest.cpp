// What the video scenes draw: black under everything, the movie scaled to
// the screen width, the subtitle panel and lines, and the skip caption.
#include "tests/game/app/video/VideoSceneTestSupport.h"

#include "game/app/video/VideoEvent.h"
#include "game/app/widgets/ImageButton.h"
#include "tests/support/WidgetSearch.h"

namespace
{

using namespace scenetest;

// Plays numbered scenes through the fixture's player, draws one frame into a recording device and
// checks the quads that come out. Quads are told apart by texture: the movie frame, the panel and
// the two fonts have their own, while the black backdrop has none. Their place in the list is the
// draw order, so a lower index lies further down. A test steps the scene to the wanted moment
// first, then draws, then reads the quads.
class VideoSceneDrawTest : public VideoSceneFixture
{
protected:
    using Quad = RecordingDevice::Quad;

    void WaitForFadeIn()
    {
        StepUntil([&] { return !player->GetFade()->IsRunning(); });
    }
    // One quad stands for one letter, and the shadow uses the same texture as the text, so both
    // are counted: "SKIP" gives 4 + 4 = 8.
    std::vector<Quad> Caption() const { return app.device.With(host.captionFont.image.get()); }
    std::vector<Quad> SubtitleGlyphs() const { return app.device.With(host.videoFont.image.get()); }
    // Where the quad with that texture first comes in the frame; -1 for none.
    int IndexOf(const Material* texture) const
    {
        // A missing texture gives -1, which is less than any real index, so an EXPECT_LT on the
        // order proves something only once a size check has found the left-hand quad.
        for (size_t i = 0; i < app.device.quads.size(); ++i)
            if (app.device.quads[i].texture == texture)
                return int(i);
        return -1;
    }
    static std::vector<Quad> Colored(const std::vector<Quad>& quads, Color color)
    {
        std::vector<Quad> out;
        for (const Quad& q : quads)
            if (q.GetColor() == color)
                out.push_back(q);
        return out;
    }
};

TEST_F(VideoSceneDrawTest, BlackUnderTheMovieScaledToTheWidthAndThePanelAtTheBottom)
{
    folder.WriteMovie("Data/Video/Scene3.ogv", Movie(4.0f, 5));
    player->PlayScene(3);
    WaitForFadeIn();
    app.DrawFrame();

    ASSERT_FALSE(app.device.quads.empty());
    const Quad& black = app.device.quads[0];
    EXPECT_EQ(black.texture, nullptr);
    EXPECT_EQ(black.GetColor(), Color::Black(255));
    EXPECT_EQ(black.Left(), 0);
    EXPECT_EQ(black.Top(), 0);
    EXPECT_EQ(black.Right(), 1024);
    EXPECT_EQ(black.Bottom(), 768);

    // The cast is unchecked and relies on the movie being the scene's first event.
    auto* video = static_cast<VideoEvent*>(player->GetEvents()[0]);
    const auto movie = app.device.With(video->frame.get());
    ASSERT_EQ(movie.size(), 1u);
    EXPECT_EQ(movie[0].GetColor(), Color::White(255));
    EXPECT_EQ(movie[0].Left(), 0);
    EXPECT_EQ(movie[0].Top(), 0);
    EXPECT_EQ(movie[0].Right(), 1024) << "32 pixels enlarged 32 times";
    // The height grows by the same factor as the width, 32 x 32 = 1024, so the picture runs 256
    // pixels past the bottom of the 768 pixel screen.
    EXPECT_EQ(movie[0].Bottom(), 1024);

    // The panel lies under every scene with a picture, subtitles or not.
    const auto panel = app.device.With(host.panel.get());
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].Left(), 0);
    EXPECT_EQ(panel[0].Top(), 768 - 90);
    EXPECT_EQ(panel[0].Right(), 1024);
    EXPECT_EQ(panel[0].Bottom(), 768);

    EXPECT_LT(IndexOf(video->frame.get()), IndexOf(host.panel.get()));
    EXPECT_LT(IndexOf(host.panel.get()), IndexOf(host.captionFont.image.get()));
}

TEST_F(VideoSceneDrawTest, WithoutAMovieFrameThereIsNoPanel)
{
    // No movie file is written first, so the scene runs without a picture.
    player->PlayScene(3);
    Step(0.1f);
    app.DrawFrame();
    EXPECT_TRUE(app.device.With(host.panel.get()).empty());
    ASSERT_FALSE(app.device.quads.empty());
    EXPECT_EQ(app.device.quads[0].GetColor(), Color::Black(255));
    EXPECT_EQ(Caption().size(), 8u) << "the skip caption is there all the same";
}

TEST_F(VideoSceneDrawTest, TheSkipCaptionSitsTopRightAndMovesUnderTheMouse)
{
    folder.WriteMovie("Data/Video/Scene2.ogv", Movie(8.0f, 5));
    player->PlayScene(2);
    WaitForFadeIn();

    // "SKIP" is 28 pixels wide in a 14 pixel font.
    ImageButton* button = FindButton<ImageButton>(player.get(), 0);
    ASSERT_NE(button, nullptr);
    // The button is the text's 28 pixels with 15 on either side, 58 in all, flush with the right
    // edge; the text therefore starts at 966 + 15 = 981.
    EXPECT_EQ(button->GetRect(), Rect(1024 - 58, 0, 58, 24));
    EXPECT_EQ(button->GetParent(), player.get());

    const float x = 1024 - 15 - 28;
    app.DrawFrame();
    auto caption = Caption();
    ASSERT_EQ(caption.size(), 8u) << "shadow and text, four letters each";
    auto shadow = Colored(caption, Color::Black(150));
    auto text = Colored(caption, Color::White(255));
    ASSERT_EQ(shadow.size(), 4u);
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(shadow[0].Left(), x + 1);
    EXPECT_EQ(shadow[0].Top(), 4);
    EXPECT_EQ(text[0].Left(), x);
    EXPECT_EQ(text[0].Top(), 3);
    EXPECT_EQ(text[3].Left(), x + 21);

    app.OnMouseMove(1000, 10);
    Step(0.01f);
    ASSERT_TRUE(button->IsHovered());
    app.DrawFrame();
    caption = Caption();
    // Three passes of four letters, so quads 0, 4 and 8 are the first letters of the passes: at
    // (981, 3), (982, 4) and (980, 2).
    ASSERT_EQ(caption.size(), 12u) << "drawn three times";
    shadow = Colored(caption, Color::Black(150));
    text = Colored(caption, Color::White(255));
    ASSERT_EQ(shadow.size(), 8u);
    ASSERT_EQ(text.size(), 4u);
    // First a shadow where the text stood, then the usual shadow, then the
    // text one pixel up and left.
    EXPECT_EQ(caption[0].Left(), x);
    EXPECT_EQ(caption[0].Top(), 3);
    EXPECT_EQ(caption[0].GetColor(), Color::Black(150));
    EXPECT_EQ(caption[4].Left(), x + 1);
    EXPECT_EQ(caption[4].Top(), 4);
    EXPECT_EQ(caption[8].Left(), x - 1);
    EXPECT_EQ(caption[8].Top(), 2);
    EXPECT_EQ(caption[8].GetColor(), Color::White(255));
}

TEST_F(VideoSceneDrawTest, SubtitlesShowWhileTheyRunAndTheMovieUntilTheSceneGoes)
{
    // At 12 seconds the movie outlasts the subtitles, which are gone by 10.5.
    folder.WriteMovie("Data/Video/Scene2.ogv", Movie(12.0f, 2));
    player->PlayScene(2);
    Step(0.2f);
    app.DrawFrame();
    EXPECT_TRUE(SubtitleGlyphs().empty()) << "the first line starts at 0.5 s";

    StepUntil([&] { return player->GetClock() >= 3.0f; }, 0.05f);
    app.DrawFrame();
    EXPECT_EQ(SubtitleGlyphs().size(), 5u) << "\"Light\"";
    for (const Quad& q : SubtitleGlyphs())
        EXPECT_EQ(q.GetColor(), Color::Black(255));

    // The second line has no text in the table and shows its key.
    StepUntil([&] { return player->GetClock() >= 7.0f; }, 0.05f);
    app.DrawFrame();
    // The key has 27 characters and subtitles have no shadow, so 27 quads are expected, dots
    // included.
    EXPECT_EQ(SubtitleGlyphs().size(), std::string("VideoScene.02.BlindingFlash").size());

    StepUntil([&] { return player->GetClock() >= 10.5f; }, 0.05f);
    app.DrawFrame();
    EXPECT_TRUE(SubtitleGlyphs().empty());

    // The movie has ended: its last picture stays under the fade-out.
    StepUntil([&] { return player->IsEnding(); }, 0.05f);
    Step(0.2f);
    auto* video = static_cast<VideoEvent*>(player->GetEvents()[0]);
    // Being stopped does not end the drawing: the event keeps its frame, and the panel stays with
    // the picture.
    ASSERT_TRUE(video->stopped);
    app.DrawFrame();
    EXPECT_EQ(app.device.With(video->frame.get()).size(), 1u);
    EXPECT_EQ(app.device.With(host.panel.get()).size(), 1u);
}

} // namespace
