#include "framework/audio/Music.h"

#include "framework/core/ResourceManager.h"

DEFINE_OBJECT_TYPE(Music, AudioResource, Music::Create);

Music* ResourceManager::GetMusic(const String& name)
{
    // No file is read here: the audio opens it on the first play.
    return Obtain<Music>(
        name, String(), [] { return new Music(); }, [](Music&) {}, [](Music&) {});
}
