/*
 * Hands a scene's music to the game services when its start time comes, having fetched it in
 * Prepare if only a file name was given.
 */
#include "game/app/video/MusicEvent.h"

#include "framework/audio/Music.h"
#include "framework/core/ResourceManager.h"
#include "game/app/common/GameServices.h"

MusicEvent::MusicEvent(const SceneEventServices& services, Music* music, float startTime,
                       float endTime)
    : AudioSceneEvent(services, music, startTime, endTime)
{
}

MusicEvent::MusicEvent(const SceneEventServices& services, const String& fileName, float startTime,
                       float endTime)
    : AudioSceneEvent(services, fileName, startTime, endTime)
{
}

void MusicEvent::Prepare()
{
    if (resource == nullptr && !fileName.IsEmpty() && services.resources != nullptr)
        resource = services.resources->GetMusic(fileName);
}

void MusicEvent::Start()
{
    // Set even without music, so that the player doesn't call Start again every frame.
    started = true;
    if (resource != nullptr && services.game != nullptr)
        services.game->PlayMusic(static_cast<Music*>(resource));
}
