#pragma once
// A sound of a video scene played once at its time.
#include "game/app/video/SceneEvent.h"

class Sound;

class OneShotSoundEvent : public AudioSceneEvent
{
public:
    // Instance limit and volume of the sounds the event loads by name.
    static constexpr int kMaxInstances = 10;

    OneShotSoundEvent(const SceneEventServices& services, Sound* sound, float time);
    OneShotSoundEvent(const SceneEventServices& services, const String& fileName, float time);

    void Prepare() override;
    // Plays the sound and is over at once.
    void Start() override;
};
