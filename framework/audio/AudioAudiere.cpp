/*
 * Hands every call of the audio interface on to one AudioAudiereImpl, which holds all the state:
 * volumes, pause count, channels, music and cache. The impl is made in the constructor and lives
 * as long as this object, so the calls need no null test.
 */
#include "framework/audio/AudioAudiere.h"

#include "framework/audio/AudioAudiereImpl.h"

AudioAudiere::AudioAudiere(GameAppBase* app) : AudioAudiere(app, platform::OpenDefaultAudioDevice())
{
}

AudioAudiere::AudioAudiere(GameAppBase* app, std::shared_ptr<platform::AudioDevice> device)
    : app(app), impl(std::make_unique<AudioAudiereImpl>(std::move(device)))
{
}

// Defined here, where AudioAudiereImpl is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete type.
AudioAudiere::~AudioAudiere() = default;

void AudioAudiere::Pause()
{
    impl->Pause();
}

void AudioAudiere::Resume()
{
    impl->Resume();
}

void AudioAudiere::Update(float seconds)
{
    impl->Update(seconds);
}

float AudioAudiere::GetMasterVolume() const
{
    return impl->GetMasterVolume();
}

void AudioAudiere::SetMasterVolume(float volume)
{
    impl->SetMasterVolume(volume);
}

float AudioAudiere::GetMusicVolume() const
{
    return impl->GetMusicVolume();
}

void AudioAudiere::SetMusicVolume(float volume)
{
    impl->SetMusicVolume(volume);
}

void AudioAudiere::PlayMusic(Music* music, float fadeSeconds, int)
{
    impl->PlayMusic(music, fadeSeconds);
}

float AudioAudiere::GetSoundVolume() const
{
    return impl->GetSoundVolume();
}

void AudioAudiere::SetSoundVolume(float volume)
{
    impl->SetSoundVolume(volume);
}

void AudioAudiere::PlaySound(Sound* sound)
{
    impl->PlaySound(sound);
}

SoundChannel* AudioAudiere::CreateChannel(Sound* sound)
{
    return impl->CreateChannel(sound);
}

void AudioAudiere::UnloadAll()
{
    impl->UnloadAll();
}
