#include "AudioTestFixture.h"

#include "framework/audio/SoundChannel.h"

#include <algorithm>
#include <fstream>

namespace
{

using audiotest::AudioTest;

TEST_F(AudioTest, InstanceLimitCountsLiveChannelsAndFreesOneWhenItEnds)
{
    Sound* beep = MakeSound("Sounds/Beep", 2);
    audio->PlaySound(beep);
    audio->PlaySound(beep);
    audio->PlaySound(beep);
    EXPECT_EQ(Impl().GetChannelCount(), 2u);

    // The beep lasts 100 ms. Both end by themselves and delete themselves,
    // on the main thread, in the audio's update.
    Frame(0.05f);
    EXPECT_EQ(Impl().GetChannelCount(), 2u);
    audio->PlaySound(beep);
    EXPECT_EQ(Impl().GetChannelCount(), 2u) << "at the limit nothing more plays";
    Frame(0.06f);
    EXPECT_EQ(Impl().GetChannelCount(), 0u);

    // Staggered: after one ends, the next play succeeds.
    audio->PlaySound(beep);
    Frame(0.05f);
    audio->PlaySound(beep);
    Frame(0.06f);
    EXPECT_EQ(Impl().GetChannelCount(), 1u);
    audio->PlaySound(beep);
    EXPECT_EQ(Impl().GetChannelCount(), 2u);
    audio->PlaySound(beep);
    EXPECT_EQ(Impl().GetChannelCount(), 2u);

    // Stopped channels that still exist count too, and other sounds do not.
    Frame(0.2f);
    SoundChannel* held = audio->CreateChannel(beep);
    SoundChannel* held2 = audio->CreateChannel(beep);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->IsStopped());
    audio->PlaySound(beep);
    EXPECT_EQ(Impl().GetChannelCount(), 2u);
    audio->PlaySound(MakeSound("Sounds/Hum", 1));
    EXPECT_EQ(Impl().GetChannelCount(), 3u);
    delete held;
    delete held2;

    // No limit: every play makes a channel.
    Sound* free = MakeSound("Sounds/Beep", 0);
    for (int i = 0; i < 5; ++i)
    {
        audio->PlaySound(free);
    }
    EXPECT_EQ(Impl().GetChannelCount(), 6u);
}

TEST_F(AudioTest, StreamVolumeIsTheProductOfTheFourAndEachIsClamped)
{
    audio->SetMasterVolume(0.5f);
    audio->SetSoundVolume(0.5f);
    auto* channel = static_cast<AudioAudiereSoundChannel*>(
        audio->CreateChannel(MakeSound("Sounds/Hum", 0, 0.8f)));
    ASSERT_NE(channel, nullptr);
    channel->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(channel->GetStream()->GetVolume(), 0.2f);

    // Later changes of master and sound volume reach existing channels.
    audio->SetMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(channel->GetStream()->GetVolume(), 0.4f);
    audio->SetSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(channel->GetStream()->GetVolume(), 0.2f);
    channel->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(channel->GetStream()->GetVolume(), 0.1f);

    struct Case
    {
        float given, stored;
    };
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}, Case{0.3f, 0.3f}})
    {
        audio->SetMusicVolume(c.given);
        audio->SetSoundVolume(c.given);
        audio->SetMasterVolume(c.given);
        channel->SetVolume(c.given);
        EXPECT_FLOAT_EQ(audio->GetMusicVolume(), c.stored);
        EXPECT_FLOAT_EQ(audio->GetSoundVolume(), c.stored);
        EXPECT_FLOAT_EQ(audio->GetMasterVolume(), c.stored);
        EXPECT_FLOAT_EQ(channel->GetVolume(), c.stored);
    }
    delete channel;

    // A sound's own volume is clamped when its channel is made.
    audio->SetMasterVolume(1.0f);
    audio->SetSoundVolume(1.0f);
    auto* loud = static_cast<AudioAudiereSoundChannel*>(
        audio->CreateChannel(MakeSound("Sounds/Hum", 0, 1.5f)));
    ASSERT_NE(loud, nullptr);
    EXPECT_FLOAT_EQ(loud->soundVolume, 1.0f);
    loud->Play(false, true);
    EXPECT_FLOAT_EQ(loud->GetStream()->GetVolume(), 1.0f);
    delete loud;
}

TEST_F(AudioTest, PauseNestsAndOnlyTheOutermostResumeRestarts)
{
    Sound* hum = MakeSound("Sounds/Hum");
    SoundChannel* channel = audio->CreateChannel(hum);
    ASSERT_NE(channel, nullptr);
    const auto& stream = static_cast<AudioAudiereSoundChannel*>(channel)->GetStream();
    channel->Play(true, true);
    EXPECT_TRUE(stream->IsPlaying());

    audio->Pause();
    audio->Pause();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_FALSE(channel->IsStopped()) << "paused by the audio is not stopped";
    audio->PlaySound(hum);
    EXPECT_EQ(Impl().GetChannelCount(), 1u) << "nothing is played while paused";

    // A channel started while paused waits for the resume.
    SoundChannel* late = audio->CreateChannel(hum);
    late->Play(false, true);
    EXPECT_FALSE(static_cast<AudioAudiereSoundChannel*>(late)->GetStream()->IsPlaying());
    EXPECT_FALSE(late->IsStopped());
    Frame(0.1f);

    audio->Resume();
    EXPECT_FALSE(stream->IsPlaying()) << "one resume of two pauses";
    audio->Resume();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_TRUE(static_cast<AudioAudiereSoundChannel*>(late)->GetStream()->IsPlaying());
    EXPECT_FALSE(late->IsStopped());

    // An extra resume does not pile up: the next pause still pauses.
    audio->Resume();
    EXPECT_EQ(Impl().GetPauseCount(), 0);
    audio->Pause();
    EXPECT_FALSE(stream->IsPlaying());
    audio->Resume();

    // A channel its owner stopped stays stopped through a pause.
    channel->Stop();
    EXPECT_TRUE(channel->IsStopped());
    audio->Pause();
    audio->Resume();
    EXPECT_TRUE(channel->IsStopped());
    delete channel;
    delete late;
}

TEST_F(AudioTest, MissingFileLogsOnceAndStaysSilent)
{
    Sound* missing = MakeSound("Sounds/Missing", 3);
    audio->PlaySound(missing);
    audio->PlaySound(missing);
    EXPECT_EQ(audio->CreateChannel(missing), nullptr);
    Frame(0.01f);
    EXPECT_EQ(Impl().GetChannelCount(), 0u);
    const std::string path = audiotest::AudioFiles::Get().Root() + "Sounds/Missing.ogg";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "error: can't open sound file '" + path + "'.\n");

    // Reloading tries the file again (and logs again when it is still missing).
    missing->NotifyReloaded();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], log.lines[0]);

    // A file that is not Ogg Vorbis is handled the same way.
    const std::string junk = audiotest::AudioFiles::Get().Root() + "Sounds/Junk.ogg";
    {
        std::ofstream out(junk, std::ios::binary);
        out << "not a sound";
    }
    audio->PlaySound(MakeSound("Sounds/Junk"));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[2], "error: can't open sound file '" + junk + "'.\n");

    // An empty name fails without a file name to report.
    EXPECT_EQ(audio->CreateChannel(MakeSound("")), nullptr);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(AudioTest, ChannelPlaysOnAfterItsSoundIsUnloadedOrDestroyed)
{
    Sound* hum = MakeSound("Sounds/Hum");
    SoundChannel* channel = audio->CreateChannel(hum);
    ASSERT_NE(channel, nullptr);
    channel->Play(true, true);
    EXPECT_EQ(hum->GetListener(), &Impl());

    hum->NotifyUnloaded();
    audio->UnloadAll();
    EXPECT_EQ(Impl().GetCacheEntryCount(), 0u);
    EXPECT_EQ(hum->GetListener(), nullptr);
    auto block = device->AdvanceMs(50);
    EXPECT_NE(*std::max_element(block.begin(), block.end()), 0) << "still sounding";

    // The resource goes away entirely; the channel keeps its buffer.
    SoundChannel* second = audio->CreateChannel(hum);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Impl().GetCacheEntryCount(), 1u);
    std::erase_if(resources, [&](const auto& r) { return r.get() == hum; });
    EXPECT_EQ(Impl().GetCacheEntryCount(), 0u);
    block = device->AdvanceMs(50);
    EXPECT_NE(*std::max_element(block.begin(), block.end()), 0);
    EXPECT_FALSE(channel->IsStopped());
    delete channel;
    EXPECT_EQ(Impl().GetChannelCount(), 1u);
    delete second;
    EXPECT_EQ(Impl().GetChannelCount(), 0u);
}

TEST_F(AudioTest, ShutDownWithQueuedEndsDeletesEachChannelOnce)
{
    Sound* beep = MakeSound("Sounds/Beep");
    for (int i = 0; i < 4; ++i)
    {
        audio->PlaySound(beep);
    }
    SoundChannel* owned = audio->CreateChannel(beep);
    owned->Play(false, true);
    // Every stream has ended and its event waits in the queue.
    device->AdvanceMs(200);
    EXPECT_EQ(device->GetQueuedStopEventCount(), 5u);
    audio.reset();
    EXPECT_EQ(device->GetQueuedStopEventCount(), 0u);
    // The caller's channel survives the audio, silent and safe to delete.
    EXPECT_TRUE(owned->IsStopped());
    owned->Play(true, true);
    owned->SetVolume(0.5f);
    EXPECT_TRUE(owned->IsStopped());
    delete owned;
    device->Update();
}

TEST_F(AudioTest, PlayedSoundIsMixedAtItsEffectiveVolume)
{
    audio->SetMasterVolume(0.5f);
    audio->PlaySound(MakeSound("Sounds/Hum"));
    const auto quiet = device->AdvanceMs(100);
    audio.reset();

    auto full = std::make_unique<AudioAudiere>(nullptr, device);
    full->PlaySound(MakeSound("Sounds/Hum"));
    const auto loud = device->AdvanceMs(100);
    for (size_t i = 0; i < loud.size(); ++i)
    {
        ASSERT_NEAR(quiet[i], loud[i] * 0.5, 1.0) << i;
    }
    EXPECT_GT(*std::max_element(loud.begin(), loud.end()), 6000);
}

} // namespace
