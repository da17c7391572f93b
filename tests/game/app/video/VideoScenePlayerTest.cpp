// The flow of the video scenes: fades, skipping, chaining and what follows
// the intro and the trailer, on a clock that moves only through Step.
#include "tests/game/app/video/VideoSceneTestSupport.h"

#include "game/app/video/LoopSoundEvent.h"
#include "game/app/video/SceneEvent.h"
#include "game/app/video/VideoEvent.h"
#include "game/app/widgets/ImageButton.h"
#include "tests/game/support/LevelsListScope.h"
#include "tests/support/WidgetSearch.h"

namespace
{

using namespace scenetest;

class VideoScenePlayerTest : public VideoSceneFixture
{
protected:
    ScreenFade& Fade() { return *player->GetFade(); }
    bool Started() const { return host.Count("StartLevel") > 0; }
};

TEST_F(VideoScenePlayerTest, IsMadeDetachedAndScreenSized)
{
    EXPECT_FALSE(Attached());
    EXPECT_EQ(player->GetRect(), Rect(0, 0, 1024, 768));
    EXPECT_TRUE(player->GetEvents().IsEmpty());
    EXPECT_EQ(player->GetClock(), 0.0f);
    EXPECT_FALSE(Fade().IsRunning());
    EXPECT_EQ(Fade().GetListener(), static_cast<FadeListener*>(player.get()));
    EXPECT_TRUE(FindInTree<ImageButton>(player.get()).empty()) << "no skip button yet";
}

TEST_F(VideoScenePlayerTest, ASceneIsBuiltInTableOrderAndFadesInFromBlack)
{
    folder.WriteMovie("Data/Video/Scene1.ogv", Movie(2.0f, 10));
    player->PlayScene(0);
    ASSERT_TRUE(Attached());
    EXPECT_EQ(app.GetWidgets()->GetFocused(), player.get()) << "focused, so that Escape reaches it";
    // The skip button joins the player and answers to it.
    const std::vector<ImageButton*> buttons = FindChildren<ImageButton>(player.get());
    ASSERT_EQ(buttons.size(), 1u);
    ImageButton* skip = buttons[0];
    EXPECT_EQ(skip->GetParent(), player.get());
    EXPECT_EQ(skip->GetId(), 0);
    EXPECT_EQ(skip->GetListener(), static_cast<ButtonListener*>(player.get()));

    const auto& events = player->GetEvents();
    ASSERT_EQ(events.GetCount(), 4);
    auto* video = dynamic_cast<VideoEvent*>(events[0]);
    ASSERT_NE(video, nullptr);
    EXPECT_STREQ(video->fileName.c_str(), "Data/Video/Scene1.ogv");
    EXPECT_EQ(video->endTime, 12.8f);
    EXPECT_EQ(events[1]->endTime, -1.0f) << "the music";
    EXPECT_EQ(events[2]->startTime, 3.5f) << "the subtitle";
    EXPECT_EQ(events[2]->endTime, 12.5f);
    EXPECT_EQ(events[3]->endTime, -1.0f) << "the park loop";
    ASSERT_EQ(player->GetVisualEvents().GetCount(), 2);
    EXPECT_EQ(static_cast<SceneEvent*>(player->GetVisualEvents()[0]), events[0]);
    EXPECT_EQ(static_cast<SceneEvent*>(player->GetVisualEvents()[1]), events[2]);

    ASSERT_TRUE(Fade().IsRunning());
    EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionIn);
    EXPECT_EQ(Fade().GetColor(), Color::Black(255));
    EXPECT_EQ(Fade().GetDuration(), 0.5f);
    EXPECT_EQ(Fade().GetId(), 0);
    EXPECT_TRUE(Fade().GetRemoveWhenFinished());
    EXPECT_EQ(app.GetWidgets()->GetChildren().back(), player->GetFade());

    // Events at time 0 start on the first update, under the fade-in.
    Step(0.01f);
    EXPECT_TRUE(events[0]->started);
    EXPECT_TRUE(events[1]->started);
    EXPECT_FALSE(events[2]->started);
    EXPECT_EQ(host.Count("PlayMusic Sounds/Music0"), 1);
    ASSERT_NE(audio.Channel("Sounds/scenes/park"), nullptr);

    // The fade-in ends by itself; nothing else happens then.
    EXPECT_GT(StepUntil([&] { return !Fade().IsRunning(); }), 0.0f);
    EXPECT_FALSE(player->IsEnding());
}

TEST_F(VideoScenePlayerTest, SceneZeroEndsAtItsEndTimeAndOpenEventsFollowHalfASecondLater)
{
    // The file runs for 20 s; the scene closes at 12.8 s all the same.
    folder.WriteMovie("Data/Video/Scene1.ogv", Movie(20.0f, 4));
    player->PlayScene(0);
    StepUntil([&] { return player->IsEnding(); }, 0.05f);
    const float closing = player->GetClock();
    EXPECT_GE(closing, 12.8f);
    EXPECT_LT(closing, 12.86f);

    const auto& events = player->GetEvents();
    EXPECT_TRUE(events[0]->stopped);
    EXPECT_EQ(events[0]->endTime, 12.8f);
    EXPECT_EQ(events[2]->endTime, 12.5f) << "ended events keep their time";
    EXPECT_FLOAT_EQ(events[1]->endTime, closing + 0.5f);
    EXPECT_FLOAT_EQ(events[3]->endTime, closing + 0.5f);
    ASSERT_TRUE(Fade().IsRunning());
    EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionOut);

    // The movie keeps moving under the fade-out.
    const int frameAtClose = static_cast<VideoEvent*>(events[0])->decoder.GetFrameNumber();
    Step(0.3f);
    EXPECT_GT(static_cast<VideoEvent*>(events[0])->decoder.GetFrameNumber(), frameAtClose);

    // The park loop fades to silence with the picture: its end falls on the
    // frame the fade-out ends in, where the scene is deleted.
    auto park = audio.Channel("Sounds/scenes/park");
    ASSERT_NE(park, nullptr);
    StepUntil([&] { return park->stopped; }, 0.05f);
    ASSERT_GE(park->volumes.size(), 4u);
    EXPECT_LT(park->volumes.back(), 0.15f);
    EXPECT_GE(park->volumes.back(), 0.0f);
    EXPECT_LT(park->volumes.back(), park->volumes[park->volumes.size() - 2]);
    // Each 0.05 s step of the last ones takes a tenth off.
    const size_t n = park->volumes.size();
    EXPECT_NEAR(park->volumes[n - 3] - park->volumes[n - 2], 0.1f, 1e-3f);
    EXPECT_NEAR(park->volumes[n - 4] - park->volumes[n - 3], 0.1f, 1e-3f);

    // Then the next scene of the intro.
    StepUntil([&] { return player->GetSceneIndex() == 1; }, 0.05f, 2.0f);
    EXPECT_EQ(player->GetSceneIndex(), 1);
    EXPECT_TRUE(Attached()) << "attached between the scenes of a chain";
    EXPECT_TRUE(park->deleted);
    EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionIn);
    EXPECT_EQ(host.Count("PlayMusic"), 1) << "the intro music plays on";
}

TEST_F(VideoScenePlayerTest, EscapeInAnIntroSceneFadesOutAndStartsTheFirstLevel)
{
    for (int scene : {2, 6})
    {
        SCOPED_TRACE("scene " + std::to_string(scene));
        host.calls.clear();
        folder.WriteMovie("Data/Video/Scene" + std::to_string(scene) + ".ogv", Movie(8.0f, 5));
        player->PlayScene(scene);
        StepUntil([&] { return !Fade().IsRunning(); });
        Step(0.5f);

        PressKey(27);
        EXPECT_TRUE(player->IsEnding());
        EXPECT_EQ(player->GetSceneIndex(), 6);
        ASSERT_TRUE(Fade().IsRunning());
        EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionOut);

        // Nothing else plays: the level starts after this one fade-out.
        const float t = StepUntil([&] { return Started(); });
        EXPECT_GE(t, 0.5f);
        EXPECT_LE(t, 0.53f);
        EXPECT_FALSE(Attached());
        EXPECT_FALSE(Fade().IsRunning());
        EXPECT_TRUE(player->GetEvents().IsEmpty());
        EXPECT_EQ(host.Count("StartLevel 0 1 0 0"), 1);
        EXPECT_EQ(host.Count("StartLevelFromSave"), 0);
        Step(1.0f);
        EXPECT_EQ(host.Count("StartLevel"), 1);
    }
}

TEST_F(VideoScenePlayerTest, OnlyEscapeSkips)
{
    folder.WriteMovie("Data/Video/Scene2.ogv", Movie(4.0f, 5));
    player->PlayScene(2);
    StepUntil([&] { return !Fade().IsRunning(); });
    for (int key : {13, 32, 81, 8, 28, 26})
        PressKey(key);
    EXPECT_FALSE(player->IsEnding());
    EXPECT_FALSE(Fade().IsRunning());
    EXPECT_EQ(player->GetSceneIndex(), 2);
}

TEST_F(VideoScenePlayerTest, TheSkipButtonSkipsLikeEscape)
{
    folder.WriteMovie("Data/Video/Scene3.ogv", Movie(4.0f, 5));
    player->PlayScene(3);
    StepUntil([&] { return !Fade().IsRunning(); });
    ImageButton* button = FindButton<ImageButton>(player.get(), 0);
    ASSERT_NE(button, nullptr);
    const float x = button->GetX() + 5.0f;
    app.OnMouseMove(int32_t(x), 5);
    Step(0.01f);
    ASSERT_TRUE(button->IsHovered());
    app.OnMouseDown(int32_t(x), 5, 1);
    app.OnMouseUp(int32_t(x), 5, 1);
    EXPECT_TRUE(player->IsEnding());
    EXPECT_EQ(player->GetSceneIndex(), 6);
    EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionOut);
    EXPECT_GT(StepUntil([&] { return Started(); }), 0.0f);

    // Mouse presses on the player itself do nothing.
    folder.WriteMovie("Data/Video/Scene4.ogv", Movie(4.0f, 5));
    player->PlayScene(4);
    StepUntil([&] { return !Fade().IsRunning(); });
    app.OnMouseMove(500, 400);
    Step(0.01f);
    app.OnMouseDown(500, 400, 1);
    app.OnMouseUp(500, 400, 1);
    EXPECT_FALSE(player->IsEnding());
}

TEST_F(VideoScenePlayerTest, EscapeDuringTheFadeInWaitsForIt)
{
    folder.WriteMovie("Data/Video/Scene2.ogv", Movie(8.0f, 5));
    player->PlayScene(2);
    Step(0.1f);
    PressKey(27);
    EXPECT_TRUE(player->IsEnding());
    EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionIn) << "no fade of its own";
    EXPECT_FLOAT_EQ(Fade().GetElapsed(), 0.1f);

    // The fade-in runs to its end, then the fade-out follows.
    float t = StepUntil([&] { return Fade().GetDirection() == ScreenFade::kDirectionOut; });
    EXPECT_GE(t, 0.4f);
    EXPECT_LE(t, 0.43f);
    t = StepUntil([&] { return Started(); });
    EXPECT_GE(t, 0.5f);
    EXPECT_LE(t, 0.53f);
    EXPECT_EQ(host.Count("StartLevel 0 1 0 0"), 1);
}

TEST_F(VideoScenePlayerTest, SkippingAgainDuringTheFadeOutChangesNothing)
{
    folder.WriteMovie("Data/Video/Scene2.ogv", Movie(8.0f, 5));
    player->PlayScene(2);
    StepUntil([&] { return !Fade().IsRunning(); });
    PressKey(27);
    Step(0.2f);
    const float elapsed = Fade().GetElapsed();
    PressKey(27);
    player->OnButtonClicked(0);
    PressKey(27);
    EXPECT_EQ(Fade().GetElapsed(), elapsed) << "the fade-out is not restarted";
    EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionOut);
    const float t = StepUntil([&] { return Started(); });
    EXPECT_GE(t, 0.3f);
    EXPECT_LE(t, 0.33f);
    Step(1.0f);
    EXPECT_EQ(host.Count("StartLevel"), 1);
}

TEST_F(VideoScenePlayerTest, EscapeInTheTrailerQuitsAfterTheFadeOut)
{
    folder.WriteMovie("Data/Video/Trailer.ogv", Movie(8.0f, 5));
    MakePlayer("Data/Video/Trailer.ogv");
    player->PlayScene(8);
    ASSERT_EQ(player->GetEvents().GetCount(), 1);
    EXPECT_STREQ(static_cast<VideoEvent*>(player->GetEvents()[0])->fileName.c_str(),
                 "Data/Video/Trailer.ogv");
    StepUntil([&] { return !Fade().IsRunning(); });
    Step(1.0f);
    EXPECT_FALSE(static_cast<VideoEvent*>(player->GetEvents()[0])->stopped);
    PressKey(27);
    EXPECT_EQ(player->GetSceneIndex(), 8);
    Step(0.3f);
    EXPECT_FALSE(app.quitting) << "not before the picture is black";
    const float t = StepUntil([&] { return app.quitting; });
    EXPECT_GE(t, 0.2f);
    EXPECT_LE(t, 0.23f);
    EXPECT_EQ(app.exitCode, 0);
    EXPECT_FALSE(Attached());
    EXPECT_EQ(host.Count("StartLevel"), 0);
}

TEST_F(VideoScenePlayerTest, TheTrailerQuitsWhenItsMovieEnds)
{
    folder.WriteMovie("Data/Video/Trailer.ogv", Movie(1.0f, 10));
    MakePlayer("Data/Video/Trailer.ogv");
    player->PlayScene(8);
    const float t = StepUntil([&] { return app.quitting; });
    // About 1 s of movie, then the fade-out.
    EXPECT_GT(t, 1.5f);
    EXPECT_LT(t, 1.6f);
    EXPECT_FALSE(Attached());
}

TEST_F(VideoScenePlayerTest, ScenesWithoutEventsStartTheFirstLevelAtOnce)
{
    for (int scene : {7, 9, 100})
    {
        SCOPED_TRACE("scene " + std::to_string(scene));
        host.calls.clear();
        player->PlayScene(scene);
        EXPECT_FALSE(Attached());
        EXPECT_FALSE(Fade().IsRunning());
        EXPECT_EQ(host.calls, (std::vector<std::string>{"StartLevel 0 1 0 0"}));
    }
}

TEST_F(VideoScenePlayerTest, ASavedFirstLevelIsContinued)
{
    // The current player's save of the first career level, in the player's
    // folder under the current one.
    const LevelsListScope levels({"first", "second"});
    host.Profile();
    const std::string save = host.careerFlow.GetSavePath(false, 0, false).c_str();
    ASSERT_FALSE(save.empty());
    player->PlayScene(7);
    EXPECT_EQ(host.Count("StartLevel 0 1 0 0"), 1) << "no save file yet";

    folder.WriteBytes(save, {1, 2, 3});
    host.calls.clear();
    player->PlayScene(7);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"StartLevelFromSave 0 1 0"}));

    // The same at the end of a skipped intro.
    host.calls.clear();
    folder.WriteMovie("Data/Video/Scene5.ogv", Movie(4.0f, 5));
    player->PlayScene(5);
    StepUntil([&] { return !Fade().IsRunning(); });
    PressKey(27);
    StepUntil([&] { return !Attached(); });
    EXPECT_EQ(host.Count("StartLevelFromSave 0 1 0"), 1);
    EXPECT_EQ(host.Count("StartLevel "), 0);
}

TEST_F(VideoScenePlayerTest, AMissingOrBrokenMovieLastsOneFadeInAndOneFadeOut)
{
    folder.WriteBytes("Data/Video/Scene4.ogv", std::vector<uint8_t>(3000, 0x5a));
    // A movie that has its headers but no frame.
    fixture::MovieSpec empty = Movie(0.0f, 5);
    folder.WriteMovie("Data/Video/Scene5.ogv", empty);
    // Scene 3 has no file at all.
    player->PlayScene(3);
    EXPECT_TRUE(player->GetEvents()[0]->stopped);
    EXPECT_EQ(player->GetEvents()[0]->endTime, 0.0f);
    for (int scene : {4, 5, 6})
    {
        SCOPED_TRACE("scene " + std::to_string(scene - 1));
        const float t = StepUntil([&] { return player->GetSceneIndex() == scene; });
        // 0.5 s in, the end one frame later; the fade-out starts with the
        // next frame and takes as long.
        EXPECT_GE(t, 1.0f);
        EXPECT_LE(t, 1.05f);
    }
    EXPECT_EQ(log.Count("Data/Video/Scene3.ogv"), 1);
    EXPECT_EQ(log.Count("Data/Video/Scene4.ogv"), 1);
    EXPECT_EQ(log.Count("Data/Video/Scene5.ogv"), 1);
    // The scene's other events ran for that short time: scene 3's loop
    // started and was stopped with the scene.
    auto waterfall = audio.Channel("Sounds/scenes/fall_waterfall");
    ASSERT_NE(waterfall, nullptr);
    EXPECT_TRUE(waterfall->deleted);
}

TEST_F(VideoScenePlayerTest, AnEmptyTrailerPathEndsTheApplicationAfterTwoFades)
{
    player->PlayScene(8);
    const float t = StepUntil([&] { return app.quitting; });
    EXPECT_GE(t, 1.0f);
    EXPECT_LE(t, 1.05f);
}

TEST_F(VideoScenePlayerTest, TheWholeIntroChainsSceneAfterScene)
{
    std::vector<int> seen;
    player->PlayScene(0);
    ImageButton* skip = FindButton<ImageButton>(player.get(), 0);
    ASSERT_NE(skip, nullptr);
    seen.push_back(player->GetSceneIndex());
    StepUntil(
        [&]
        {
            if (seen.back() != player->GetSceneIndex())
                seen.push_back(player->GetSceneIndex());
            return Started();
        },
        0.02f);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(host.Count("StartLevel 0 1 0 0"), 1);
    EXPECT_FALSE(Attached());
    EXPECT_TRUE(skip->GetParent() == nullptr) << "left with the player";
}

TEST_F(VideoScenePlayerTest, ATrailerAskedForDuringTheIntroReplacesTheScene)
{
    folder.WriteMovie("Data/Video/Scene3.ogv", Movie(8.0f, 5));
    folder.WriteMovie("Data/Video/Trailer.ogv", Movie(8.0f, 5));
    MakePlayer("Data/Video/Trailer.ogv");
    player->PlayScene(3);
    StepUntil([&] { return !Fade().IsRunning(); });
    Step(1.0f);
    auto waterfall = audio.Channel("Sounds/scenes/fall_waterfall");
    ASSERT_NE(waterfall, nullptr);

    player->PlayScene(8);
    ASSERT_EQ(player->GetEvents().GetCount(), 1);
    EXPECT_EQ(player->GetVisualEvents().GetCount(), 1);
    EXPECT_TRUE(waterfall->deleted) << "the intro scene's sounds went with it";
    EXPECT_EQ(Fade().GetDirection(), ScreenFade::kDirectionIn);
    PressKey(27);
    StepUntil([&] { return app.quitting; });
    EXPECT_TRUE(app.quitting);
    EXPECT_EQ(host.Count("StartLevel"), 0);
}

TEST_F(VideoScenePlayerTest, APlayerDestroyedWhilePlayingLeavesTheTreeClean)
{
    folder.WriteMovie("Data/Video/Scene2.ogv", Movie(4.0f, 5));
    player->PlayScene(2);
    Step(0.2f);
    auto wagon = audio.Channel("Sounds/scenes/wagonroll");
    ASSERT_NE(wagon, nullptr);
    player.reset();
    EXPECT_TRUE(app.GetWidgets()->GetChildren().empty());
    EXPECT_TRUE(app.borderDrawers.empty());
    EXPECT_TRUE(wagon->stopped);
    EXPECT_TRUE(wagon->deleted);
    Step(0.1f);
    app.DrawFrame();
}

} // namespace
