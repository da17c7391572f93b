#pragma once

// The texture cache the sprite benchmarks give the renderer: the textures
// they make themselves, found by the material pointer they draw with (any
// distinct address serves as a key), and nothing to lock, copy or flush.

#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/TextureCacheInterface.h"
#include "platform/graphics/SurfaceLoader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace bench
{

class BenchTextureCache : public TextureCacheInterface
{
public:
    TextureCacheEntry* FindMaterial(Material* m) override
    {
        auto it = entries.find(m);
        return it == entries.end() ? nullptr : &it->second;
    }
    void CreateGreyCopy(TextureCacheEntry&) override {}
    void FlushAll() override {}
    uint8_t* LockTexture(Material*, int*) override { return nullptr; }
    void UnlockTexture(Material*) override {}

    // A texture of w x h ARGB `pixels`, drawn with `key`.
    void Add(GraphicsD3D8Impl& renderer, Material* key, int w, int h,
             const std::vector<uint32_t>& pixels)
    {
        TextureCacheEntry& e = entries[key];
        renderer.device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, platform::Format::A8R8G8B8,
                                       platform::Pool::Managed, e.texture);
        std::shared_ptr<platform::DeviceSurface> s;
        e.texture->GetSurfaceLevel(0, s);
        platform::IntRectLTRB rect{0, 0, w, h};
        platform::LoadSurfaceFromMemory(*s, nullptr, pixels.data(), platform::Format::A8R8G8B8,
                                        uint32_t(w) * 4, rect, platform::ImageFilter::None, 0);
        e.width = w;
        e.height = h;
    }

    std::map<Material*, TextureCacheEntry> entries;
};

// The renderer of a benchmark, windowed at w x h, with a cache of this kind
// (set in `cache`).
inline std::unique_ptr<GraphicsD3D8> MakeBenchGraphics(GraphicsHost& host,
                                                       GraphicsD3D8Options options, int w, int h,
                                                       BenchTextureCache*& cache)
{
    options.makeTextureCache = [&cache](GraphicsD3D8Impl&)
    {
        auto c = std::make_unique<BenchTextureCache>();
        cache = c.get();
        return c;
    };
    auto gfx = std::make_unique<GraphicsD3D8>(nullptr, host, options);
    bool windowed = true;
    gfx->SetMode(w, h, &windowed);
    return gfx;
}

} // namespace bench
