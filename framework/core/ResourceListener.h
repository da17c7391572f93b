#pragma once

class ResourceBase;

// Implemented by the caches that keep a device- or library-side copy of a
// resource (the texture cache, the audio cache). A resource has at most one
// listener; it is told when the resource goes, changes or may be dropped.
// Calls can arrive under the resource manager's lock, on the releasing thread.
class ResourceListener
{
public:
    virtual ~ResourceListener() = default;
    virtual void OnResourceDestroyed(ResourceBase* resource) = 0;
    // The pixels or samples changed; the cache must refresh its copy.
    virtual void OnResourceReloaded(ResourceBase* resource) = 0;
    // The cache may drop its copy; the resource reloads it on demand.
    virtual void OnResourceUnloaded(ResourceBase* resource) = 0;
};
