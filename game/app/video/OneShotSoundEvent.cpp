/*
 * Fires a scene's sound through the game services without a channel of its own, so once Start has
 * run the event has nothing left to update or stop.
 */
#include "game/app/video/OneShotSoundEvent.h"

#include "framework/audio/Sound.h"
#include "framework/core/ResourceManager.h"
#include "game/app/common/GameServices.h"

OneShotSoundEvent::OneShotSoundEvent(const SceneEventServices& services, Sound* sound, float time)
    : AudioSceneEvent(services, sound, time, -1.0f)
{
}

OneShotSoundEvent::OneShotSoundEvent(const SceneEventServices& services, const String& fileName,
                                     float time)
    : AudioSceneEvent(services, fileName, time, -1.0f)
{
}

void OneShotSoundEvent::Prepare()
{
    if (resource == nullptr && !fileName.IsEmpty() && services.resources != nullptr)
        resource = services.resources->GetSound(fileName, kMaxInstances, 1.0f);
}

void OneShotSoundEvent::Start()
{
    started = true;
    if (resource != nullptr && services.game != nullptr)
        services.game->PlaySound(static_cast<Sound*>(resource));
    // With an end time of -1 the player would not stop the event, so it marks itself as over.
    stopped = true;
}
