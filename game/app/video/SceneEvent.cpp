#include "game/app/video/SceneEvent.h"

#include "framework/audio/AudioResource.h"
#include "framework/audio/SoundChannel.h"
#include "framework/core/ResourceManager.h"

SceneEvent::SceneEvent(const SceneEventServices& services, float startTime, float endTime)
    : startTime(startTime), endTime(endTime), services(services)
{
}

void SceneEvent::Update(float dt, float time)
{
    (void)dt;
    (void)time;
}

void SceneEvent::Start()
{
    started = true;
}

void SceneEvent::Stop()
{
    stopped = true;
}

void SceneEvent::Prepare() {}

void VisualSceneEvent::Draw(Canvas* canvas)
{
    (void)canvas;
}

AudioSceneEvent::AudioSceneEvent(const SceneEventServices& services, const String& fileName,
                                 float startTime, float endTime)
    : SceneEvent(services, startTime, endTime), fileName(fileName)
{
}

AudioSceneEvent::AudioSceneEvent(const SceneEventServices& services, AudioResource* resource,
                                 float startTime, float endTime)
    : SceneEvent(services, startTime, endTime), resource(resource)
{
}

AudioSceneEvent::~AudioSceneEvent()
{
    if (fileName.IsEmpty() || resource == nullptr || services.resources == nullptr)
        return;
    // Two events of a scene may share one sound by name; the first to go
    // releases it. Only the very object this event holds is released, so a
    // later one of the same name, or one already gone, is never touched.
    if (services.resources->Find(nullptr, fileName, String(), false) == resource)
        services.resources->Release(resource);
}
