#pragma once

// The renderer's texture cache as the draws see it: one entry per drawn image
// resource with its device texture. The cache itself (loading, grey copies,
// resource events, locking) lives behind this interface so that the renderer
// runs, untextured, without it and tests can hand it a fake. A cache that
// deletes or unloads an entry makes the renderer forget it as its current
// material (GraphicsD3D8Impl::ForgetMaterial does that), and never returns an
// entry it has deleted.

#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"

#include <cstdint>
#include <memory>

class Material;
struct ImageData;

namespace platform
{
class DeviceTexture;
}

// What the draws use of a cache entry.
struct TextureCacheEntry
{
    virtual ~TextureCacheEntry() = default;
    std::shared_ptr<platform::DeviceTexture> texture;     // null: nothing to bind
    std::shared_ptr<platform::DeviceTexture> greyTexture; // made on demand
    int width = 0;                                        // the device texture's size in texels
    int height = 0;
};

class TextureCacheInterface
{
public:
    virtual ~TextureCacheInterface() = default;
    // The entry of a resource, made at its first use; null for none.
    virtual TextureCacheEntry* FindMaterial(Material* resource) = 0;
    // Makes the entry's grey copy when it has none yet.
    virtual void CreateGreyCopy(TextureCacheEntry& entry) = 0;
    // Unloads and deletes every entry.
    virtual void FlushAll() = 0;
    virtual uint8_t* LockTexture(Material* texture, int* pitch) = 0;
    virtual void UnlockTexture(Material* texture) = 0;
};

// Bytes of the top-level surfaces of every live device texture; the renderer
// publishes it to the application at the end of every frame.
extern int TextureMemory;
