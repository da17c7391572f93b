/*
 * Plays a scene's sound as a loop on a channel of its own, so that its volume can follow the scene
 * clock. Prepare finds the sound, Start opens the channel and Update sets the volume. Stop or the
 * destructor silences it.
 */
#include "game/app/video/LoopSoundEvent.h"

#include "framework/audio/AudioInterface.h"
#include "framework/audio/Sound.h"
#include "framework/audio/SoundChannel.h"
#include "framework/core/ResourceManager.h"

LoopSoundEvent::LoopSoundEvent(const SceneEventServices& services, Sound* sound, float startTime,
                               float endTime)
    : AudioSceneEvent(services, sound, startTime, endTime)
{
}

LoopSoundEvent::LoopSoundEvent(const SceneEventServices& services, const String& fileName,
                               float startTime, float endTime)
    : AudioSceneEvent(services, fileName, startTime, endTime)
{
    fadeInTime = kFileFadeTime;
    fadeOutTime = kFileFadeTime;
}

LoopSoundEvent::~LoopSoundEvent()
{
    // The channel goes before the base destructor runs, since that may release the sound it plays.
    if (channel && !channel->IsStopped())
        channel->Stop();
    channel.reset();
}

void LoopSoundEvent::Prepare()
{
    if (resource == nullptr && !fileName.IsEmpty() && services.resources != nullptr)
        resource = services.resources->GetSound(fileName, kMaxInstances, 1.0f);
}

void LoopSoundEvent::Start()
{
    started = true;
    if (resource == nullptr || services.audio == nullptr)
        return;
    channel.reset(services.audio->CreateChannel(static_cast<Sound*>(resource)));
    volume = fadeInTime == 0.0f ? 1.0f : 0.0f;
    if (!channel)
        return;
    channel->Play(true, true);
    channel->SetVolume(volume);
}

void LoopSoundEvent::Update(float dt, float time)
{
    (void)dt;
    // With times 0 to 13.3 and a two-second fade-out, the volume at 12.3 is 1.0 / 2.0 = 0.5. An
    // open-ended loop has no fade-out until the player gives it an end time.
    const float sinceStart = time - startTime;
    if (fadeInTime > sinceStart)
        volume = sinceStart / fadeInTime;
    else if (fadeOutTime > endTime - time && endTime > 0.0f)
        volume = (endTime - time) / fadeOutTime;
    else
        volume = 1.0f;
    if (channel)
        channel->SetVolume(volume);
}

void LoopSoundEvent::Stop()
{
    stopped = true;
    if (channel)
        channel->Stop();
}
