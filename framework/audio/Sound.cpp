#include "framework/audio/Sound.h"

#include "framework/core/ResourceManager.h"

DEFINE_OBJECT_TYPE(Sound, AudioResource, Sound::Create);

Sound* ResourceManager::GetSound(const String& name, int maxInstances, float volume)
{
    // No file is read here: the audio decodes it on the first play. A sound
    // requested again keeps its volume; its limit only ever rises.
    return Obtain<Sound>(
        name, String(),
        [&]
        {
            auto* sound = new Sound();
            sound->maxInstances = maxInstances;
            sound->volume = volume;
            return sound;
        },
        [](Sound&) {},
        [&](Sound& sound)
        {
            if (maxInstances > sound.maxInstances)
            {
                sound.maxInstances = maxInstances;
            }
        });
}
