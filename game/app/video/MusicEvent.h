#pragma once
// The music of a video scene. It only starts the music: the music goes on
// after the event and after the scene until something else starts another.
#include "game/app/video/SceneEvent.h"

class Music;

class MusicEvent : public AudioSceneEvent
{
public:
    MusicEvent(const SceneEventServices& services, Music* music, float startTime, float endTime);
    MusicEvent(const SceneEventServices& services, const String& fileName, float startTime,
               float endTime);

    void Prepare() override;
    void Start() override;
};
