/*
 * Opens a resource's .ogg file and turns it into output streams for the device. OpenStream gives
 * nothing until a Load has succeeded, and Unload takes the entry back to that empty state. Music
 * keeps an opened source that is reopened for each stream, while a sound keeps only its decoded
 * buffer, which its streams share.
 */
#include "framework/audio/AudioAudiereCachedResource.h"

#include "framework/core/Log.h"
#include "framework/core/ResourceBase.h"
#include "framework/core/ResourceManager.h"

String AudioAudiereCachedResource::GetPath() const
{
    if (resource->GetName().IsEmpty())
    {
        return String();
    }
    // A resource without a manager is looked up from the current directory: the name music/a gives
    // ./music/a.ogg.
    const ResourceManager* manager = resource->GetManager();
    const String root = manager ? manager->rootFolder : String("./");
    return root + resource->GetName() + ".ogg";
}

void AudioAudiereCachedResource::Unload()
{
    source.reset();
}

bool AudioAudiereCachedMusic::Load()
{
    // Dropping the old source first means that a failed reload leaves the entry empty instead of
    // playing the earlier file.
    Unload();
    const String path = GetPath();
    if (path.IsEmpty())
    {
        return false;
    }
    source = platform::OpenSampleSource(path.c_str());
    if (!source)
    {
        LogPrintf("error: can't open music file '%s'.\n", path);
        return false;
    }
    return true;
}

std::shared_ptr<platform::OutputStream>
AudioAudiereCachedMusic::OpenStream(platform::AudioDevice& device)
{
    if (!source)
    {
        return nullptr;
    }
    return device.OpenStream(source->Reopen());
}

bool AudioAudiereCachedSound::Load()
{
    Unload();
    const String path = GetPath();
    if (path.IsEmpty())
    {
        return false;
    }
    auto opened = platform::OpenSampleSource(path.c_str());
    auto decoded = opened ? platform::CreateSampleBuffer(*opened) : nullptr;
    if (!decoded)
    {
        LogPrintf("error: can't open sound file '%s'.\n", path);
        return false;
    }
    // The decoder is not needed once the sound is in memory; keeping it
    // would hold one open file per sound.
    buffer = std::move(decoded);
    return true;
}

void AudioAudiereCachedSound::Unload()
{
    buffer.reset();
    AudioAudiereCachedResource::Unload();
}

std::shared_ptr<platform::OutputStream>
AudioAudiereCachedSound::OpenStream(platform::AudioDevice& device)
{
    if (!buffer)
    {
        return nullptr;
    }
    return device.OpenBuffer(buffer);
}
