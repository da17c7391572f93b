#pragma once
// The audio on our own device: a cache of decoded sounds and opened music per
// resource, the channels of sounds, the one music with its fades, volumes and
// nested pause. Everything runs on the main thread; the device mixes on its
// own thread and hands stop events back through its update.
#include "framework/audio/AudioAudiereCachedResource.h"
#include "framework/core/ResourceListener.h"

#include "platform/audio/AudioDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AudioAudiereSoundChannel;
class Music;
class Sound;
class SoundChannel;

enum MusicFadeState
{
    MusicIdle = 0,
    MusicPlaying = 1,
    MusicFadingOut = 2,
    MusicFadingIn = 3,
};

class AudioAudiereImpl : public ResourceListener, public platform::StopListener
{
public:
    // Without a device every operation does nothing.
    explicit AudioAudiereImpl(std::shared_ptr<platform::AudioDevice> device);
    virtual ~AudioAudiereImpl();
    AudioAudiereImpl(const AudioAudiereImpl&) = delete;
    AudioAudiereImpl& operator=(const AudioAudiereImpl&) = delete;

    void Pause();
    void Resume();
    void Update(float seconds);
    float GetMasterVolume() const { return masterVolume; }
    void SetMasterVolume(float volume);
    float GetMusicVolume() const { return musicVolume; }
    void SetMusicVolume(float volume);
    float GetSoundVolume() const { return soundVolume; }
    void SetSoundVolume(float volume);
    void PlayMusic(Music* music, float fadeSeconds);
    void PlaySound(Sound* sound);
    SoundChannel* CreateChannel(Sound* sound);
    void UnloadAll();

    void OnResourceDestroyed(ResourceBase* resource) override;
    void OnResourceReloaded(ResourceBase* resource) override;
    void OnResourceUnloaded(ResourceBase* resource) override;
    void OnStreamStopped(const platform::StopEvent& event) override;

    // The entry of a resource, made (and loaded) when the resource has no
    // listener yet; null for null or when another listener holds it.
    AudioAudiereCachedResource* FindCacheEntry(ResourceBase* resource);

    // Channels register themselves.
    void AddChannel(AudioAudiereSoundChannel* channel);
    void RemoveChannel(AudioAudiereSoundChannel* channel);

    int32_t GetPauseCount() const { return pauseCount; }
    MusicFadeState GetMusicState() const { return musicState; }
    float GetFadeLevel() const { return fadeLevel; }
    float GetFadeRate() const { return fadeRate; }
    const std::shared_ptr<platform::OutputStream>& GetCurrentMusic() const { return currentMusic; }
    const std::shared_ptr<platform::OutputStream>& GetNextMusic() const { return nextMusic; }
    size_t GetChannelCount();
    size_t GetCacheEntryCount() const;
    bool HasDevice() const { return device != nullptr; }

private:
    AudioAudiereCachedResource* CreateCacheEntry(ResourceBase* resource);
    static size_t BucketOf(const ResourceBase* resource);
    float GetMusicStreamVolume() const { return fadeLevel * musicVolume * masterVolume; }
    void StartCurrentMusic();

    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    int32_t pauseCount = 0;
    std::vector<AudioAudiereSoundChannel*> channels;
    // Windows critical sections are re-entrant, and so is this lock.
    std::recursive_mutex channelLock;
    std::shared_ptr<platform::AudioDevice> device;
    std::array<std::unique_ptr<AudioAudiereCachedResource>, 4096> buckets;
    MusicFadeState musicState = MusicIdle;
    std::shared_ptr<platform::OutputStream> currentMusic;
    std::shared_ptr<platform::OutputStream> nextMusic;
    float fadeLevel = 0.0f;
    float fadeRate = 0.0f;
};
