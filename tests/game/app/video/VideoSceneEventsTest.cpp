// The events of the video scenes on their own: the movie kept in step with
// the scene clock, the subtitle fades, the sounds and the music.
#include "tests/game/app/video/VideoSceneTestSupport.h"

#include "game/app/video/LoopSoundEvent.h"
#include "game/app/video/MusicEvent.h"
#include "game/app/video/OneShotSoundEvent.h"
#include "game/app/video/SubtitleEvent.h"
#include "game/app/video/VideoEvent.h"

#include <cstring>

namespace
{

using namespace scenetest;

// Builds scene events directly on fake services and drives them by hand, without the player,
// except in the last test, which runs a whole scene. An event is constructed, prepared (which
// loads its movie, text or sound), started, updated with a step and the scene clock, and stopped;
// its destructor gives back what it loaded. The tests hand in whatever clock value they need, so a
// fade or a movie frame can be checked at an exact moment. Results are read from the event's own
// fields and from what the fake host, audio and device recorded.
class VideoSceneEventsTest : public VideoSceneFixture
{
protected:
    // The events reach the fakes through this one bundle, so a test can take a service away by
    // clearing its pointer. The fixture is built anew for every test, so such a change does not
    // carry over.
    VideoSceneEventsTest()
    {
        services.game = &host;
        services.resources = resources;
        services.audio = &audio;
        services.graphics = &app.device;
    }

    // The first pixel of frame `index` of the movie, decoded on its own.
    static uint32_t FramePixel(const std::string& path, int index)
    {
        // A decoder of its own gives the expected pixel independently of the event under test.
        // Decoding starts at the beginning, so frame `index` takes index + 1 calls: frame 0 needs
        // one, frame 2 needs three.
        VideoDecoder decoder;
        EXPECT_TRUE(decoder.Open(path.c_str()));
        for (int i = 0; i <= index; ++i)
            EXPECT_TRUE(decoder.DecodeNextFrame());
        int w = 0, h = 0;
        float fps = 0;
        decoder.GetInfo(w, h, fps);
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        decoder.ConvertToRgb(pixels.data(), w * 4, w, h);
        return pixels[0];
    }
    // Reads the picture held by the device, which can lag behind the decoder when a lock fails.
    uint32_t TexturePixel(Bitmap* frame) { return app.device.textures[frame].at(0); }

    SceneEventServices services;
};

TEST_F(VideoSceneEventsTest, TheMovieFollowsTheClockAndConvertsOnlyTheFrameReached)
{
    // Two seconds at 10 frames a second make 20 frames, numbered 0 to 19.
    folder.WriteMovie("Data/Video/Clip.ogv", Movie(2.0f, 10));
    VideoEvent video(services, "Data/Video/Clip.ogv", 0.0f, -1.0f);
    video.Prepare();
    ASSERT_NE(video.frame, nullptr);
    EXPECT_EQ(video.width, 32);
    EXPECT_EQ(video.height, 32);
    EXPECT_FLOAT_EQ(video.fps, 10.0f);
    EXPECT_FLOAT_EQ(video.scaleX, 32.0f) << "as wide as the screen";
    EXPECT_FLOAT_EQ(video.scaleY, 32.0f);
    EXPECT_TRUE(video.frame->deviceHeld);
    EXPECT_FALSE(video.frame->reloadable);
    EXPECT_EQ(video.frame->GetFormat(), int(PixelFormatA8R8G8B8));
    EXPECT_EQ(video.decoder.GetFrameNumber(), 0);
    EXPECT_FALSE(video.started);
    // The first picture is read from the bitmap's own pixels, because Prepare has not locked the
    // device's texture: the lock count is still 1 after the first update below.
    uint32_t first = 0;
    std::memcpy(&first, video.frame->GetPixels().GetData(), 4);
    EXPECT_EQ(first, FramePixel("Data/Video/Clip.ogv", 0)) << "the first frame, made at once";

    video.Start();
    // The second argument, the scene clock, picks the frame: 0.25 x 10 = 2.5, rounded down to 2.
    // The step of 0.01 plays no part in that. Frame 1 is decoded on the way, yet there is one
    // lock.
    video.Update(0.01f, 0.25f);
    EXPECT_EQ(video.decoder.GetFrameNumber(), 2);
    EXPECT_EQ(app.device.locks, 1);
    EXPECT_EQ(app.device.unlocks, 1);
    EXPECT_EQ(TexturePixel(video.frame.get()), FramePixel("Data/Video/Clip.ogv", 2));

    // Still frame 2: nothing decoded, nothing converted.
    video.Update(0.01f, 0.29f);
    EXPECT_EQ(app.device.locks, 1);

    // Frames that fell behind are decoded, never converted: one conversion.
    video.Update(0.01f, 1.05f);
    // The clock gives 1.05 x 10 = 10.5, so the decoder goes from frame 2 to frame 10 in one
    // update.
    EXPECT_EQ(video.decoder.GetFrameNumber(), 10);
    EXPECT_EQ(app.device.locks, 2);
    EXPECT_EQ(TexturePixel(video.frame.get()), FramePixel("Data/Video/Clip.ogv", 10));

    // A texture that cannot be locked keeps its picture; decoding goes on.
    app.device.texturesLockable = false;
    video.Update(0.01f, 1.5f);
    EXPECT_EQ(video.decoder.GetFrameNumber(), 15);
    // The failed attempt is counted as a lock but has no matching unlock, since a texture that was
    // not locked must not be unlocked.
    EXPECT_EQ(app.device.locks, 3);
    EXPECT_EQ(app.device.unlocks, 2);
    EXPECT_EQ(TexturePixel(video.frame.get()), FramePixel("Data/Video/Clip.ogv", 10));
    app.device.texturesLockable = true;

    // Past the end of the file the event stops on the next step.
    video.Update(0.01f, 5.0f);
    // The clock asks for frame 50, but the decoder runs out at 19. The event is not yet stopped in
    // this update; the next one reports the end.
    EXPECT_EQ(video.decoder.GetFrameNumber(), 19);
    EXPECT_FALSE(video.stopped);
    video.Update(0.01f, 5.01f);
    EXPECT_TRUE(video.stopped);
}

TEST_F(VideoSceneEventsTest, AMovieThatCannotPlayIsFinishedAtOnceAndDrawsNothing)
{
    // These bytes are no Ogg stream, so the file exists but cannot be opened as a movie.
    folder.WriteBytes("Data/Video/Broken.ogv", std::vector<uint8_t>(500, 0x33));
    for (const char* file : {"Data/Video/Missing.ogv", "Data/Video/Broken.ogv", ""})
    {
        SCOPED_TRACE(file);
        VideoEvent video(services, file, 2.0f, -1.0f);
        video.Prepare();
        EXPECT_EQ(video.frame, nullptr);
        EXPECT_TRUE(video.started);
        EXPECT_TRUE(video.stopped);
        // The open end of -1 is replaced by the start time, giving the event no length, so it is
        // not taken for a movie that is still to finish.
        EXPECT_EQ(video.endTime, 2.0f);
        EXPECT_EQ(log.Count(std::string("'") + file + "'"), 1);
        video.Update(0.01f, 2.5f);
        app.device.quads.clear();
        video.Draw(app.canvas.get());
        app.canvas->Finish();
        EXPECT_TRUE(app.device.quads.empty()) << "not even the subtitle panel";
    }
}

TEST_F(VideoSceneEventsTest, SubtitlesLookTheirTextUpAndFadeOverAThirdOfASecond)
{
    SubtitleEvent subtitle(services, 3.5f, 12.5f, "VideoScene.01.HiTobin");
    EXPECT_EQ(subtitle.text, WString(u"VideoScene.01.HiTobin"));
    EXPECT_FLOAT_EQ(subtitle.fadeInTime, 0.3f);
    EXPECT_FLOAT_EQ(subtitle.fadeOutTime, 0.3f);
    EXPECT_TRUE(subtitle.IsVisual());
    subtitle.Prepare();
    EXPECT_EQ(subtitle.text, WString(u"Hi"));
    // The box is centred across the screen, (1024 - 900) / 2 = 62, and ends at its bottom edge,
    // 696 + 72 = 768.
    EXPECT_EQ(subtitle.rect, Rect(62, 696, 900, 72));

    struct Sample
    {
        float time;
        float alpha;
    };
    // Alpha is the time since the start, or the time left if that is less, divided by 0.3 and
    // capped at 1. At 3.65 that is 0.15 / 0.3 = 0.5; at 12.47 only 0.03 is left, which gives 0.1.
    for (const Sample& s :
         {Sample{3.5f, 0.0f}, Sample{3.65f, 0.5f}, Sample{3.8f, 1.0f}, Sample{8.0f, 1.0f},
          Sample{12.2f, 1.0f}, Sample{12.35f, 0.5f}, Sample{12.47f, 0.1f}})
    {
        subtitle.Update(0.01f, s.time);
        EXPECT_NEAR(subtitle.alpha, s.alpha, 1e-3f) << "at " << s.time;
    }

    // Half faded: black of alpha 127, centred both ways in the panel.
    subtitle.Update(0.01f, 3.65f);
    // Set exactly, because the computed value is only near 0.5 and the alpha checked below is cut
    // from 0.5 x 255 = 127.5 to 127.
    subtitle.alpha = 0.5f;
    app.device.quads.clear();
    subtitle.Draw(app.canvas.get());
    app.canvas->Finish();
    const auto glyphs = app.device.With(host.videoFont.image.get());
    ASSERT_EQ(glyphs.size(), 2u);
    // "Hi" is 20 wide and the font 16 high: x = 62 + 440, y = 696 + 28.
    EXPECT_EQ(glyphs[0].Left(), 502);
    EXPECT_EQ(glyphs[0].Top(), 724);
    EXPECT_EQ(glyphs[1].Left(), 512);
    for (const auto& g : glyphs)
        EXPECT_EQ(g.GetColor(), Color::Black(127));
}

TEST_F(VideoSceneEventsTest, ASubtitleWithoutItsTextShowsItsKey)
{
    SubtitleEvent subtitle(services, 0.5f, 6.0f, "VideoScene.02.BlindingFlash");
    // The lookup finds nothing, so the key given to the constructor stays as the text.
    subtitle.Prepare();
    EXPECT_EQ(subtitle.text, WString(u"VideoScene.02.BlindingFlash"));
}

TEST_F(VideoSceneEventsTest, AOneShotSoundPlaysOnceAndReleasesWhatItLoaded)
{
    {
        OneShotSoundEvent boom(services, String("Sounds/scenes/fall_boom"), 7.5f);
        EXPECT_EQ(boom.startTime, 7.5f);
        EXPECT_EQ(boom.endTime, -1.0f);
        boom.Prepare();
        auto* sound = dynamic_cast<Sound*>(boom.resource);
        ASSERT_NE(sound, nullptr);
        EXPECT_STREQ(sound->name.c_str(), "Sounds/scenes/fall_boom");
        EXPECT_EQ(sound->maxInstances, 10);
        EXPECT_EQ(sound->volume, 1.0f);
        // The sound is registered with the resource manager under its name, which is what lets the
        // check after this block see that the destructor released it.
        EXPECT_EQ(resources->Find(nullptr, "Sounds/scenes/fall_boom", String(), false), sound);
        boom.Start();
        EXPECT_TRUE(boom.started);
        // Starting also ends the event: it does not wait for the sound to play out.
        EXPECT_TRUE(boom.stopped);
        EXPECT_EQ(host.calls, std::vector<std::string>{"PlaySound Sounds/scenes/fall_boom"});
    }
    EXPECT_EQ(resources->Find(nullptr, "Sounds/scenes/fall_boom", String(), false), nullptr);

    // Two events of one sound (scene 4's rustling leaves): the first to go
    // releases it, the second leaves it alone.
    {
        auto first = std::make_unique<OneShotSoundEvent>(services, String("Sounds/a"), 0.3f);
        auto second = std::make_unique<OneShotSoundEvent>(services, String("Sounds/a"), 1.5f);
        first->Prepare();
        second->Prepare();
        EXPECT_EQ(first->resource, second->resource);
        // From here the shared sound is gone while the second event still holds its pointer. That
        // event is destroyed at the end of the block and must not release the sound again.
        first.reset();
        EXPECT_EQ(resources->Find(nullptr, "Sounds/a", String(), false), nullptr);
    }

    // A loaded sound is the common resources' own and stays.
    Sound* common = host.GetSound("Sounds/HOShowBuilding");
    {
        OneShotSoundEvent show(services, common, 7.5f);
        show.Prepare();
        EXPECT_EQ(show.resource, common);
        show.Start();
    }
    EXPECT_EQ(host.Count("PlaySound Sounds/HOShowBuilding"), 1);

    // Nothing to play: still over at once.
    OneShotSoundEvent none(services, static_cast<Sound*>(nullptr), 1.0f);
    // The cast selects the constructor for a loaded sound, here with none given.
    none.Prepare();
    none.Start();
    EXPECT_TRUE(none.stopped);
    // The two are the boom and the building sound; the events for "Sounds/a" were prepared but not
    // started.
    EXPECT_EQ(host.Count("PlaySound"), 2);
}

TEST_F(VideoSceneEventsTest, ALoopFadesInAndOutOnItsOwnChannel)
{
    auto loop =
        std::make_unique<LoopSoundEvent>(services, String("Sounds/scenes/park"), 1.0f, -1.0f);
    EXPECT_FLOAT_EQ(loop->fadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(loop->fadeOutTime, 0.5f);
    loop->Prepare();
    auto* sound = dynamic_cast<Sound*>(loop->resource);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->maxInstances, 10);

    loop->Start();
    auto channel = audio.Channel("Sounds/scenes/park");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->plays, 1);
    EXPECT_TRUE(channel->loop);
    EXPECT_TRUE(channel->restart);
    // The channel begins silent because the volume has to rise from zero over the fade-in.
    EXPECT_EQ(channel->volumes, std::vector<float>{0.0f});

    loop->Update(0.01f, 1.25f);
    // A quarter of a second after the start at 1.0, half of the 0.5 second fade-in is done.
    EXPECT_FLOAT_EQ(loop->volume, 0.5f);
    loop->Update(0.01f, 30.0f);
    EXPECT_FLOAT_EQ(loop->volume, 1.0f) << "open-ended: no fade-out";
    // Giving the loop an end brings in the fade-out: at 30.75 there is 0.25 left of 0.5, so the
    // volume is half.
    loop->endTime = 31.0f;
    loop->Update(0.01f, 30.75f);
    EXPECT_FLOAT_EQ(loop->volume, 0.5f);
    EXPECT_FLOAT_EQ(channel->volumes.back(), 0.5f);

    loop->Stop();
    EXPECT_TRUE(loop->stopped);
    EXPECT_TRUE(channel->stopped);
    // Stop ends the playing but the event keeps its channel; the destructor deletes it and
    // releases the loaded sound.
    loop.reset();
    EXPECT_TRUE(channel->deleted);
    EXPECT_EQ(resources->Find(nullptr, "Sounds/scenes/park", String(), false), nullptr);
}

TEST_F(VideoSceneEventsTest, ALoadedLoopHasNoFadesAndAChannelStillPlayingIsStoppedWithTheEvent)
{
    Sound* sea = host.GetSound("Sounds/BackgroundSea");
    {
        LoopSoundEvent loop(services, sea, 0.0f, -1.0f);
        EXPECT_EQ(loop.fadeInTime, 0.0f);
        EXPECT_EQ(loop.fadeOutTime, 0.0f);
        loop.Prepare();
        loop.Start();
        EXPECT_EQ(loop.volume, 1.0f);
        // With a fade of no length the volume must be full even at the very start time, where a
        // fade-in would still give 0.
        loop.Update(0.01f, 0.0f);
        EXPECT_EQ(loop.volume, 1.0f);
    }
    auto channel = audio.Channel("Sounds/BackgroundSea");
    ASSERT_NE(channel, nullptr);
    // Nothing called Stop in the block above, so it was the destructor that stopped the channel
    // before deleting it.
    EXPECT_TRUE(channel->stopped);
    EXPECT_TRUE(channel->deleted);
    // One volume was set by Start and one by Update.
    EXPECT_EQ(channel->volumes, (std::vector<float>{1.0f, 1.0f}));

    // Without audio no channel is made; the volume is still worked out.
    services.audio = nullptr;
    LoopSoundEvent silent(services, String("Sounds/scenes/wagonroll"), 0.0f, 9.0f);
    silent.Prepare();
    silent.Start();
    silent.Update(0.01f, 8.75f);
    EXPECT_FLOAT_EQ(silent.volume, 0.5f);
    EXPECT_EQ(silent.channel, nullptr);
    silent.Stop();
    // The one channel is the sea's from above.
    EXPECT_EQ(audio.channels.size(), 1u);
}

TEST_F(VideoSceneEventsTest, MusicStartsAndPlaysOnAfterTheEvent)
{
    {
        MusicEvent music(services, host.GetMusic("Sounds/Music0"), 0.0f, -1.0f);
        music.Prepare();
        music.Start();
        EXPECT_TRUE(music.started);
        music.Stop();
        EXPECT_TRUE(music.stopped);
    }
    // The whole call list is compared, so neither Stop nor the destructor may ask the host for
    // anything, such as silence.
    EXPECT_EQ(host.calls, std::vector<std::string>{"PlayMusic Sounds/Music0"});

    MusicEvent byName(services, String("Sounds/Music4"), 0.0f, 3.0f);
    byName.Prepare();
    ASSERT_NE(dynamic_cast<Music*>(byName.resource), nullptr);
    byName.Start();
    EXPECT_EQ(host.Count("PlayMusic Sounds/Music4"), 1);
}

TEST_F(VideoSceneEventsTest, TheTalkInSceneSixFadesOutOverItsLastTwoSeconds)
{
    // At 15 seconds the movie outlasts the talk, which ends at 13.3.
    folder.WriteMovie("Data/Video/Scene6.ogv", Movie(15.0f, 2));
    player->PlayScene(6);
    // The talk has to be the last event of the scene for this lookup to find it.
    auto* talk = dynamic_cast<LoopSoundEvent*>(player->GetEvents().Last());
    ASSERT_NE(talk, nullptr);
    EXPECT_STREQ(talk->fileName.c_str(), "Sounds/scenes/talks1");
    EXPECT_FLOAT_EQ(talk->endTime, 13.3f);
    EXPECT_FLOAT_EQ(talk->fadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(talk->fadeOutTime, 2.0f);
    EXPECT_EQ(player->GetVisualEvents().GetCount(), 6) << "the movie and five subtitles";

    StepUntil([&] { return player->GetClock() >= 11.0f; }, 0.05f);
    EXPECT_FLOAT_EQ(talk->volume, 1.0f);
    StepUntil([&] { return player->GetClock() >= 12.3f; }, 0.05f);
    // The fade-out runs from 11.3 to 13.3, so at 12.3 one of its two seconds is left, giving 0.5;
    // at 13.2 it is 0.1 / 2 = 0.05.
    EXPECT_NEAR(talk->volume, 0.5f, 0.02f);
    StepUntil([&] { return player->GetClock() >= 13.2f; }, 0.05f);
    EXPECT_NEAR(talk->volume, 0.05f, 0.02f);
    EXPECT_FALSE(talk->stopped);
    StepUntil([&] { return player->GetClock() >= 13.3f; }, 0.05f);
    EXPECT_TRUE(talk->stopped);
    EXPECT_TRUE(audio.Channel("Sounds/scenes/talks1")->stopped);

    // The sea plays on at full volume, without fades.
    auto sea = audio.Channel("Sounds/BackgroundSea");
    ASSERT_NE(sea, nullptr);
    // The first volume set is already 1, which rules out a fade-in, and the latest one shows that
    // the talk's fade did not touch this channel.
    EXPECT_EQ(sea->volumes.front(), 1.0f);
    EXPECT_EQ(sea->volumes.back(), 1.0f);
    EXPECT_FALSE(sea->stopped);
}

} // namespace
