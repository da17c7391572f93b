#pragma once
// The audio's cache entry of one sound or music resource: what was opened
// from its file, kept until the resource goes, is reloaded or is unloaded.
#include "platform/audio/AudioDevice.h"

#include <memory>

class ResourceBase;
class String;

class AudioAudiereCachedResource
{
public:
    explicit AudioAudiereCachedResource(ResourceBase* resource) : resource(resource) {}
    virtual ~AudioAudiereCachedResource() = default;
    AudioAudiereCachedResource(const AudioAudiereCachedResource&) = delete;
    AudioAudiereCachedResource& operator=(const AudioAudiereCachedResource&) = delete;

    // Opens the resource's file (the manager's root folder + name + ".ogg");
    // false, with one log line, when that fails.
    virtual bool Load() = 0;
    virtual void Unload();
    // A new output for the resource on the device; null when nothing is loaded.
    virtual std::shared_ptr<platform::OutputStream> OpenStream(platform::AudioDevice& device) = 0;
    // What the channels of this entry share, so that they can be counted:
    // the decoded buffer of a sound, the source of a music; null when unloaded.
    virtual std::shared_ptr<const void> GetSource() const { return source; }

    // The next entry in the same bucket of the cache.
    std::unique_ptr<AudioAudiereCachedResource> next;
    ResourceBase* resource;

protected:
    // The file's path, or empty when the resource has no name.
    String GetPath() const;

    std::shared_ptr<platform::SampleSource> source;
};

// Streams from the file. Every stream gets a decoder of its own, reading the
// file from its start: two plays of one music never share one decoder (they
// would garble each other), and a music played again starts from its
// beginning.
class AudioAudiereCachedMusic : public AudioAudiereCachedResource
{
public:
    using AudioAudiereCachedResource::AudioAudiereCachedResource;
    bool Load() override;
    std::shared_ptr<platform::OutputStream> OpenStream(platform::AudioDevice& device) override;
};

// The whole sound decoded into memory once; every stream plays the buffer.
class AudioAudiereCachedSound : public AudioAudiereCachedResource
{
public:
    using AudioAudiereCachedResource::AudioAudiereCachedResource;
    bool Load() override;
    void Unload() override;
    std::shared_ptr<platform::OutputStream> OpenStream(platform::AudioDevice& device) override;
    std::shared_ptr<const void> GetSource() const override { return buffer; }

private:
    std::shared_ptr<const platform::SampleBuffer> buffer;
};
