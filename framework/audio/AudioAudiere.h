#pragma once
// The application's audio on our own audio device.
#include "framework/audio/AudioInterface.h"

#include <memory>

class AudioAudiereImpl;
class GameAppBase;

namespace platform
{
class AudioDevice;
}

class AudioAudiere : public AudioInterface
{
public:
    // Opens the system's default output; without one the audio is silent.
    explicit AudioAudiere(GameAppBase* app);
    // On the given device (null: silent); tests pass a virtual one.
    AudioAudiere(GameAppBase* app, std::shared_ptr<platform::AudioDevice> device);
    ~AudioAudiere() override;
    AudioAudiere(const AudioAudiere&) = delete;
    AudioAudiere& operator=(const AudioAudiere&) = delete;

    void Pause() override;
    void Resume() override;
    void Update(float seconds) override;
    float GetMasterVolume() const override;
    void SetMasterVolume(float volume) override;
    float GetMusicVolume() const override;
    void SetMusicVolume(float volume) override;
    void PlayMusic(Music* music, float fadeSeconds, int unused = 0) override;
    float GetSoundVolume() const override;
    void SetSoundVolume(float volume) override;
    void PlaySound(Sound* sound) override;
    SoundChannel* CreateChannel(Sound* sound) override;
    void UnloadAll() override;

    AudioAudiereImpl& GetImpl() { return *impl; }

private:
    [[maybe_unused]] GameAppBase* app; // the owner, kept as the application hands it over
    std::unique_ptr<AudioAudiereImpl> impl;
};
