/*
 * Follows the music through its states (idle, fading out, fading in, playing) on a virtual device
 * whose time moves only when a test advances it. PlayMusic sets up a switch, and each Frame mixes
 * a stretch of audio and then updates the fade, so levels can be compared with exact times. Tests
 * keep shared pointers to the streams to inspect them after the audio has moved on to another.
 * Later tests cover requests made while paused, independent decoding of one file, and music that
 * outlives its resource.
 */
#include "AudioTestFixture.h"

#include <cmath>
#include <functional>

namespace
{

using audiotest::AudioTest;

// Length of one simulated frame in seconds, 10 ms.
constexpr float step = 0.01f;
// A fade moves the level by at most one step's worth around the expected
// moment (float sums of 0.01 land on either side of a boundary).
constexpr float tolerance = 0.0051f;

// Supplies two tracks and sets the volumes to 0.8 × 0.5 = 0.4, the stream volume at full fade
// level that the tests below expect until they change a volume themselves.
class MusicTest : public AudioTest
{
protected:
    MusicTest()
    {
        a = Make<Music>("Sounds/MusicA");
        b = Make<Music>("Sounds/MusicB");
        audio->SetMasterVolume(0.8f);
        audio->SetMusicVolume(0.5f);
    }

    std::shared_ptr<platform::OutputStream> Current() { return Impl().GetCurrentMusic(); }

    // Steps the audio at 10 ms; at each step the current stream must be the
    // one `who` names for that time, at master × music × `level`.
    void Run(float seconds,
             const std::function<void(float t, std::shared_ptr<platform::OutputStream>&,
                                      float& level)>& expect)
    {
        // Rounded rather than truncated, because a float quotient such as 5.0f / 0.01f may land
        // just below the whole number and lose the last step.
        const int steps = static_cast<int>(std::lround(seconds / step));
        for (int i = 1; i <= steps; ++i)
        {
            Frame(step);
            const float t = i * step;
            std::shared_ptr<platform::OutputStream> wanted;
            // A negative level means the callback made no claim for this time. To demand that
            // nothing is current, it leaves `wanted` null and sets a level of 0 or more.
            float level = -1;
            expect(t, wanted, level);
            if (level < 0)
            {
                continue; // at a boundary either side may hold
            }
            SCOPED_TRACE(testing::Message() << "t = " << t);
            // A failed assertion here leaves only Run, not the test that called it, so that test's
            // later expectations are still evaluated.
            ASSERT_EQ(Current(), wanted);
            if (wanted)
            {
                ASSERT_TRUE(wanted->IsPlaying());
                // The tolerance is scaled like the volume. In a 2 s fade one step moves the level
                // by 0.01 / 2 = 0.005, just inside 0.0051.
                ASSERT_NEAR(wanted->GetVolume(), 0.4f * level, 0.4f * tolerance);
            }
        }
    }

    Music* a = nullptr;
    Music* b = nullptr;
};

TEST_F(MusicTest, SwitchingTracksWithAFadeFadesOutThenIn)
{
    audio->PlayMusic(b, 0);
    auto first = Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Impl().GetMusicState(), MusicPlaying);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.4f);
    EXPECT_TRUE(first->GetRepeat()) << "music always loops";

    // The fade time applies to each half: 2 s out, then 2 s in. At t = 1 the first stream is at
    // level 0.5, volume 0.2; at t = 3 the second is at the same level. The fifth second checks
    // that it then holds full volume.
    audio->PlayMusic(a, 2.0f);
    EXPECT_EQ(Impl().GetMusicState(), MusicFadingOut);
    auto second = Impl().GetNextMusic();
    ASSERT_NE(second, nullptr);
    Run(5.0f,
        [&](float t, auto& wanted, float& level)
        {
            // One step is left out on both sides of 2 s and 4 s, where rounding decides which
            // frame makes the change; there the level stays at -1 and Run skips the check.
            if (t < 2.0f - step)
            {
                wanted = first;
                level = 1.0f - t / 2.0f;
            }
            else if (t > 2.0f + step && t < 4.0f - step)
            {
                wanted = second;
                level = (t - 2.0f) / 2.0f;
            }
            else if (t > 4.0f + step)
            {
                wanted = second;
                level = 1.0f;
            }
        });
    EXPECT_EQ(Impl().GetMusicState(), MusicPlaying);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(Impl().GetNextMusic(), nullptr);
}

TEST_F(MusicTest, FadeZeroSwitchesAtOnce)
{
    audio->PlayMusic(b, 0);
    auto first = Current();
    Frame(step);
    audio->PlayMusic(a, 0);
    // The old stream is already stopped when PlayMusic returns, with no update in between.
    EXPECT_FALSE(first->IsPlaying());
    auto second = Current();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Impl().GetMusicState(), MusicPlaying);
    EXPECT_FLOAT_EQ(Impl().GetFadeLevel(), 1.0f);
    EXPECT_FLOAT_EQ(second->GetVolume(), 0.4f);
    Run(0.5f, [&](float, auto& wanted, float& level) { wanted = second, level = 1.0f; });

    // No music without a fade stops it at once.
    audio->PlayMusic(nullptr, 0);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Impl().GetMusicState(), MusicIdle);
}

TEST_F(MusicTest, NoMusicWithAFadeFadesOutToIdle)
{
    audio->PlayMusic(b, 0);
    auto first = Current();
    audio->PlayMusic(nullptr, 1.0f);
    EXPECT_EQ(Impl().GetMusicState(), MusicFadingOut);
    Run(1.5f,
        [&](float t, auto& wanted, float& level)
        {
            if (t < 1.0f - step)
            {
                wanted = first;
                level = 1.0f - t;
            }
            else if (t > 1.0f + step)
            {
                // `wanted` stays null, so from here Run requires that no stream is current.
                level = 0.0f; // nothing current
            }
        });
    EXPECT_EQ(Impl().GetMusicState(), MusicIdle);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FLOAT_EQ(Impl().GetFadeLevel(), 0.0f);
    EXPECT_FLOAT_EQ(Impl().GetFadeRate(), 0.0f);
}

TEST_F(MusicTest, FirstMusicFadesInFromSilence)
{
    audio->PlayMusic(a, 0.5f);
    auto first = Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Impl().GetMusicState(), MusicFadingIn);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.0f);
    Run(1.0f,
        [&](float t, auto& wanted, float& level)
        {
            wanted = first;
            // Rises linearly, so t = 0.25 gives level 0.5 and volume 0.2. Within a step of the 0.5
            // s boundary it yields -1, which skips the check.
            level = t < 0.5f - step ? t / 0.5f : (t > 0.5f + step ? 1.0f : -1.0f);
        });
    EXPECT_EQ(Impl().GetMusicState(), MusicPlaying);
}

TEST_F(MusicTest, RequestWhilePausedStartsOnTheFirstUpdateAfterResume)
{
    // Pairs the fade passed to PlayMusic with the level expected on the first update after the
    // resume: full at once for no fade, silence for a 1 s fade.
    struct Case
    {
        float fade;
        float firstLevel;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "fade " << c.fade);
        // Stops the track left playing by the previous round, so that each round starts from idle.
        audio->PlayMusic(nullptr, 0);
        audio->Pause();
        audio->PlayMusic(a, c.fade);
        EXPECT_EQ(Current(), nullptr);
        EXPECT_EQ(Impl().GetMusicState(), MusicIdle);
        Frame(step);
        Frame(step);
        EXPECT_EQ(Current(), nullptr) << "nothing while paused";
        audio->Resume();
        EXPECT_EQ(Current(), nullptr) << "not before the update";
        Frame(step);
        auto started = Current();
        ASSERT_NE(started, nullptr);
        EXPECT_TRUE(started->IsPlaying());
        EXPECT_FLOAT_EQ(started->GetVolume(), 0.4f * c.firstLevel);
        // The update that starts the stream does not advance the fade, so even a zero fade reports
        // fading in for this one frame and reaches playing on the next.
        EXPECT_EQ(Impl().GetMusicState(), MusicFadingIn);
        Frame(step);
        if (c.fade == 0)
        {
            EXPECT_EQ(Impl().GetMusicState(), MusicPlaying);
            EXPECT_FLOAT_EQ(started->GetVolume(), 0.4f);
        }
        else
        {
            // One 10 ms frame into a 1 s fade gives level 0.01, hence a volume of 0.004.
            EXPECT_NEAR(started->GetVolume(), 0.4f * 0.01f, 1e-5f);
        }
    }
}

TEST_F(MusicTest, PauseStopsTheMusicAndSwitchingWhilePausedWaits)
{
    audio->PlayMusic(b, 0);
    auto first = Current();
    audio->Pause();
    EXPECT_FALSE(first->IsPlaying());
    // A volume change while paused reaches the stream only at the next change.
    audio->SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.4f);
    audio->Resume();
    EXPECT_TRUE(first->IsPlaying());
    // Setting the same value again is enough to apply it: 0.8 × 0.25 = 0.2.
    audio->SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.2f);

    // Switching without a fade while paused drops the current music; the next
    // starts after the resume at full level.
    audio->Pause();
    audio->PlayMusic(a, 0);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Impl().GetMusicState(), MusicIdle);
    audio->Resume();
    Frame(step);
    ASSERT_NE(Current(), nullptr);
    // The new stream takes the music volume still in force, 0.25, and so starts at 0.2 rather than
    // 0.4.
    EXPECT_FLOAT_EQ(Current()->GetVolume(), 0.2f);
}

TEST_F(MusicTest, EachPlayOfOneMusicReadsTheFileFromItsStartWithItsOwnDecoder)
{
    device->SetRecording(true);
    audio->PlayMusic(a, 0);
    // Full volume leaves the mixed samples unscaled, so they can be compared below with streams
    // opened directly from the cache entry. It is set before the first advance so that the whole
    // recording has it.
    audio->SetMasterVolume(1.0f);
    audio->SetMusicVolume(1.0f);
    const auto opening = device->AdvanceMs(200);
    // The same track again: a new stream, from the beginning, not where the
    // first one was.
    audio->PlayMusic(a, 0);
    EXPECT_EQ(device->AdvanceMs(200), opening);

    // Two streams open at once read independently.
    AudioAudiereCachedResource* entry = Impl().FindCacheEntry(a);
    ASSERT_NE(entry, nullptr);
    // Each stream gets a device of its own, so advancing one leaves the other where it was. A
    // shared read position would make the second block differ from the first.
    platform::VirtualAudioDevice one(44100), two(44100);
    auto first = entry->OpenStream(one);
    auto second = entry->OpenStream(two);
    first->Play();
    second->Play();
    const auto firstStart = one.Advance(3000);
    EXPECT_EQ(two.Advance(3000), firstStart);
    // 3000 stereo frames are 6000 samples, well within the opening's 200 ms, which is 8820 frames
    // or 17640 samples.
    EXPECT_EQ(firstStart, std::vector<int16_t>(opening.begin(), opening.begin() + 6000));
}

TEST_F(MusicTest, MusicPlaysOnAfterUnloadAndAMissingTrackLogsOnce)
{
    audio->PlayMusic(a, 0);
    auto first = Current();
    audio->UnloadAll();
    // Destroys the Music object itself, so `a` must not be used from here on; the stream held in
    // `first` still plays.
    std::erase_if(resources, [&](const auto& r) { return r.get() == a; });
    const auto block = device->AdvanceMs(100);
    EXPECT_NE(*std::max_element(block.begin(), block.end()), 0);
    EXPECT_TRUE(first->IsPlaying());

    Music* missing = Make<Music>("Sounds/NoSuchMusic");
    audio->PlayMusic(missing, 1.0f);
    audio->PlayMusic(missing, 1.0f);
    const std::string path = audiotest::AudioFiles::Get().Root() + "Sounds/NoSuchMusic.ogg";
    // Two requests for the missing track produce a single line. The assertion also guards the
    // index below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "error: can't open music file '" + path + "'.\n");
    // A missing next track still fades the current one out.
    EXPECT_EQ(Impl().GetMusicState(), MusicFadingOut);
    EXPECT_EQ(Impl().GetNextMusic(), nullptr);
}

} // namespace
