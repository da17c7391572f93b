#pragma once

// The renderer's texture cache: one device texture for every image resource
// that has been drawn, made at the resource's first draw (never by the loading
// thread), found again by the resource's address and released when the
// resource goes, is unloaded or reloaded, and whenever the whole cache is
// flushed (before a level, before a device reset, at shut-down). Main thread
// only; the cache takes no locks.
//
// While the cache holds an entry for a resource, the resource's one listener
// pointer is the cache; without an entry it is null. A null listener is how a
// lookup knows, without searching, that the resource has no entry yet.

#include "framework/core/ResourceListener.h"
#include "framework/graphics/TextureCacheInterface.h"
#include "platform/graphics/GraphicsTypes.h"

#include <array>
#include <cstdint>
#include <memory>

class GraphicsD3D8Impl;
class Material;
class TextureCache;

// Base of the cache entries.
class CachedGraphicsResource
{
public:
    virtual ~CachedGraphicsResource() = default;
    virtual void Load(TextureCache&) {}
    virtual void Unload(TextureCache&) {}
};

// The device texture (and grey copy) of one Bitmap or Texture.
class CachedTexture : public CachedGraphicsResource, public TextureCacheEntry
{
public:
    CachedTexture(Material* resource, bool plainBitmap)
        : resource(resource), plainBitmap(plainBitmap)
    {
    }

    void Load(TextureCache& cache) override;
    void Unload(TextureCache& cache) override;
    void CreateGreyCopy(TextureCache& cache);

    // The next entry of the same bucket.
    std::unique_ptr<CachedTexture> next;
    Material* resource;
    // No usable device, or the texture could not be made; Load does nothing
    // while it is set.
    bool failed = false;
    // A Bitmap (padded, never mip-mapped) rather than a Texture.
    bool plainBitmap;
    // Bytes of the top-level surfaces of this entry's live textures.
    int size = 0;
};

class TextureCache : public TextureCacheInterface, public ResourceListener
{
public:
    static constexpr int kBucketCount = 4096;

    explicit TextureCache(GraphicsD3D8Impl& renderer);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The entry of a resource; one is made when the resource has none yet.
    // Null for a null resource, a resource that is neither a Bitmap nor a
    // Texture, and one whose texture could not be made (the next draw tries
    // again).
    TextureCacheEntry* FindMaterial(Material* resource) override;
    CachedTexture* LoadMaterial(Material* resource);
    void CreateGreyCopy(TextureCacheEntry& entry) override;
    void FlushAll() override;
    // Level 0 of the resource's texture over the resource's own size, for
    // writing; null when there is no texture or the texture is smaller than
    // the resource (a short buffer would be written past its end).
    uint8_t* LockTexture(Material* texture, int* pitch) override;
    void UnlockTexture(Material* texture) override;

    void OnResourceDestroyed(ResourceBase* resource) override;
    void OnResourceReloaded(ResourceBase* resource) override;
    void OnResourceUnloaded(ResourceBase* resource) override;

    // The device format this adapter takes for textures of the source format:
    // the format itself, else the first acceptable one of its class, else
    // Unknown.
    platform::Format ChooseTextureFormat(platform::Format format);

    // The entry of a resource already in the table, or null.
    CachedTexture* FindEntry(const Material* resource) const;
    int GetEntryCount() const;
    static int BucketOf(const void* resource);

    GraphicsD3D8Impl& renderer;

private:
    friend class CachedTexture;

    // The renderer must not keep an unloaded texture as its current material:
    // a resource made later at the same address would skip its bind and draw
    // with the old pixels. Bindings of the entry's textures are dropped too.
    void ForgetBindings(ResourceBase* resource, CachedTexture& entry);
    // Takes the entry out of its bucket and hands it over.
    std::unique_ptr<CachedTexture> Remove(CachedTexture* entry);

    std::array<std::unique_ptr<CachedTexture>, kBucketCount> buckets;
};
