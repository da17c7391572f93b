/*
 * Exercises the audio at three depths: the base interface, which stays silent by itself, an
 * AudioAudiere given no device, and one that opens its default device on SDL's dummy driver. The
 * first two need no clock and check which volumes are kept and that nothing gets played. The last
 * needs real time, because that device consumes audio on its own thread while the test's loop
 * supplies the updates that delete ended channels and advance the music's fade.
 */
#include "framework/audio/AudioInterface.h"
#include "AudioTestFixture.h"

#include "framework/audio/AudioAudiere.h"
#include "framework/audio/AudioAudiereImpl.h"
#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"
#include "framework/audio/SoundChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

TEST(AudioInterfaceTest, DefaultsAreASilentAudio)
{
    AudioInterface silent;
    Sound sound;
    Music music;
    silent.SetMasterVolume(1.0f);
    EXPECT_EQ(silent.GetMasterVolume(), 0.0f);
    EXPECT_EQ(silent.GetMusicVolume(), 0.0f);
    EXPECT_EQ(silent.GetSoundVolume(), 0.0f);
    EXPECT_EQ(silent.CreateChannel(&sound), nullptr);
    silent.PlaySound(&sound);
    silent.PlayMusic(&music, 1.0f);
    silent.Update(0.1f);

    SoundChannel channel;
    channel.Play(true, true);
    EXPECT_TRUE(channel.IsStopped());
    EXPECT_EQ(channel.GetVolume(), 0.0f);
}

TEST(AudioInterfaceTest, WithoutADeviceEverythingIsSilentAndVolumesAreKept)
{
    AudioAudiere audio(nullptr, nullptr);
    Sound sound;
    sound.name = "Sounds/Anything";
    Music music;
    music.name = "Sounds/Anything";
    EXPECT_FLOAT_EQ(audio.GetMasterVolume(), 1.0f);
    audio.SetMasterVolume(0.3f);
    // Volumes above the range are clamped, so 1.5 reads back as 1.0, while the 0.3 above is kept
    // as given.
    audio.SetMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio.GetMasterVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 1.0f);
    EXPECT_EQ(audio.CreateChannel(&sound), nullptr);
    audio.PlaySound(&sound);
    audio.PlayMusic(&music, 1.0f);
    audio.Pause();
    audio.Update(0.1f);
    audio.Resume();
    audio.UnloadAll();
    // No file was opened, so nothing attached itself to the resources.
    EXPECT_EQ(sound.GetListener(), nullptr);
    EXPECT_EQ(music.GetListener(), nullptr);
}

TEST(AudioInterfaceTest, DefaultDeviceOnTheDummyDriverPlaysASoundToItsEnd)
{
    // Must come before the audio is constructed, since SDL chooses its driver when its audio is
    // initialised. The final 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ResourceManager manager;
    manager.rootFolder = audiotest::AudioFiles::Get().Root().c_str();
    AudioAudiere audio(nullptr);
    ASSERT_TRUE(audio.GetImpl().HasDevice());
    audio.PlaySound(manager.GetSound("Sounds/Beep", 1, 1.0f));
    audio.PlayMusic(manager.GetMusic("Sounds/MusicA"), 0.1f);
    // Only the beep counts as a channel; the music is tracked apart from the channels.
    EXPECT_EQ(audio.GetImpl().GetChannelCount(), 1u);

    // The 100 ms beep ends by itself on the device's thread; the frame loop's
    // update deletes its channel.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The music's fade takes ten updates of 10 ms, however long they last.
    const auto busy = [&]
    {
        return audio.GetImpl().GetChannelCount() > 0 ||
               audio.GetImpl().GetMusicState() != MusicPlaying;
    };
    // The deadline turns a stalled device into failed expectations below instead of an endless
    // loop.
    while (busy() && std::chrono::steady_clock::now() < deadline)
    {
        audio.Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(audio.GetImpl().GetChannelCount(), 0u);
    EXPECT_EQ(audio.GetImpl().GetMusicState(), MusicPlaying);
    EXPECT_TRUE(audio.GetImpl().GetCurrentMusic()->IsPlaying());
}

} // namespace
