#pragma once
// A looping sound of a video scene on its own channel, faded in after its
// start and out before its end.
#include "game/app/video/SceneEvent.h"

class Sound;

class LoopSoundEvent : public AudioSceneEvent
{
public:
    static constexpr int kMaxInstances = 10;
    // The fades of a loop given by file name; a loaded sound has none.
    static constexpr float kFileFadeTime = 0.5f;

    LoopSoundEvent(const SceneEventServices& services, Sound* sound, float startTime,
                   float endTime);
    LoopSoundEvent(const SceneEventServices& services, const String& fileName, float startTime,
                   float endTime);
    // Stops the channel when it still plays.
    ~LoopSoundEvent() override;

    void Prepare() override;
    void Start() override;
    void Update(float dt, float time) override;
    void Stop() override;
};
