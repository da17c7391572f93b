#pragma once
#include "framework/audio/SoundChannel.h"

#include "platform/audio/OutputStream.h"

#include <memory>

class AudioAudiereImpl;

// A channel over one output stream of a sound. The stream holds the decoded
// buffer, so the channel plays on after the sound's cache entry is unloaded.
class AudioAudiereSoundChannel : public SoundChannel
{
public:
    AudioAudiereSoundChannel(AudioAudiereImpl* impl, std::shared_ptr<platform::OutputStream> stream,
                             std::shared_ptr<const void> source, float soundVolume);
    ~AudioAudiereSoundChannel() override;
    AudioAudiereSoundChannel(const AudioAudiereSoundChannel&) = delete;
    AudioAudiereSoundChannel& operator=(const AudioAudiereSoundChannel&) = delete;

    void Play(bool loop, bool restart) override;
    void Stop() override;
    float GetVolume() const override { return volume; }
    void SetVolume(float value) override;
    bool IsStopped() const override;

    // channel volume × the sound's volume × sound volume × master volume.
    float GetEffectiveVolume() const;
    void ApplyVolume();
    // The audio is going away while the caller still owns this channel: the
    // stream stops and the channel plays nothing from now on, and its
    // deletion later touches nothing that is gone.
    void Detach();

    const std::shared_ptr<platform::OutputStream>& GetStream() const { return stream; }
    const std::shared_ptr<const void>& GetSource() const { return source; }

    // Delete the channel when its stream ends by itself.
    bool autoDelete = false;
    // The sound's volume, clamped to 0..1, taken at creation.
    float soundVolume;
    // Stopped by the audio's pause, to be started again by its resume.
    bool pausedByAudio = false;

private:
    std::shared_ptr<const void> source;
    AudioAudiereImpl* impl;
    std::shared_ptr<platform::OutputStream> stream;
    float volume = 1.0f;
};
