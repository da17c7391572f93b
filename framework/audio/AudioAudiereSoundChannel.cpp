/*
 * Drives one output stream of a sound and keeps it in step with the audio's volumes and pause. The
 * channel joins the impl's list when built and leaves it when deleted; in between, the impl has it
 * reapply its volume and stops and restarts its stream around a pause. After Detach there is no
 * impl, and Play and volume changes no longer reach the stream.
 */
#include "framework/audio/AudioAudiereSoundChannel.h"

#include "framework/audio/AudioAudiereImpl.h"

#include <algorithm>

AudioAudiereSoundChannel::AudioAudiereSoundChannel(AudioAudiereImpl* impl,
                                                   std::shared_ptr<platform::OutputStream> stream,
                                                   std::shared_ptr<const void> source,
                                                   float soundVolume)
    : soundVolume(std::clamp(soundVolume, 0.0f, 1.0f)), source(std::move(source)), impl(impl),
      stream(std::move(stream))
{
    impl->AddChannel(this);
}

AudioAudiereSoundChannel::~AudioAudiereSoundChannel()
{
    if (impl)
    {
        impl->RemoveChannel(this);
    }
    if (stream->IsPlaying())
    {
        stream->Stop();
    }
}

void AudioAudiereSoundChannel::Play(bool loop, bool restart)
{
    if (!impl)
    {
        return;
    }
    stream->SetRepeat(loop);
    if (restart)
    {
        Stop();
        stream->Reset();
    }
    stream->SetVolume(GetEffectiveVolume());
    // Already waiting for the resume. A restart has cleared the flag through Stop, and sets it
    // anew below if the pause still lasts.
    if (pausedByAudio)
    {
        return;
    }
    if (impl->GetPauseCount() == 0)
    {
        stream->Play();
    }
    else
    {
        // Started by the audio's resume.
        pausedByAudio = true;
    }
}

void AudioAudiereSoundChannel::Stop()
{
    // Otherwise the next resume would start the stopped channel again.
    pausedByAudio = false;
    stream->Stop();
}

void AudioAudiereSoundChannel::SetVolume(float value)
{
    volume = std::clamp(value, 0.0f, 1.0f);
    ApplyVolume();
}

bool AudioAudiereSoundChannel::IsStopped() const
{
    if (pausedByAudio)
    {
        return false;
    }
    return !stream->IsPlaying();
}

float AudioAudiereSoundChannel::GetEffectiveVolume() const
{
    if (!impl)
    {
        return 0.0f;
    }
    // Each factor lies in 0 to 1, so the product does too: 0.5 * 0.8 * 1 * 0.5 gives 0.2.
    return volume * soundVolume * impl->GetSoundVolume() * impl->GetMasterVolume();
}

void AudioAudiereSoundChannel::ApplyVolume()
{
    if (impl)
    {
        stream->SetVolume(GetEffectiveVolume());
    }
}

void AudioAudiereSoundChannel::Detach()
{
    impl = nullptr;
    pausedByAudio = false;
    stream->Stop();
}
