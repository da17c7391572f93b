/*
 * Rig ties the doubles together: it builds a GraphicsD3D8 over a RecordingHost and a configurable
 * Direct3D system, replacing the sleep function and the texture cache factory with its own.
 * Control runs both ways, since the renderer calls the host and the host's SetWindowed calls
 * SetMode on the renderer. Tests set the public fields to steer answers and read them to see what
 * was asked. Device-dependent helpers such as Pixel and FakeTextureCache::Add need a SetMode
 * first.
 */
#pragma once

// Doubles for the renderer's tests: an application host that records what the
// renderer asks of it, a log that keeps its lines, and a texture cache that
// serves device textures made by the test.

#include "framework/core/Log.h"
#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/GraphicsHost.h"
#include "platform/graphics/SurfaceLoader.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LogCapture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gfxtest
{

class RecordingHost : public GraphicsHost
{
public:
    void* GetWindowHandle() override { return nullptr; }
    bool IsWindowed() const override { return windowed; }
    bool IsInactive() const override { return inactive; }
    bool IsNewWindowsVersion() const override { return newWindows; }
    void SetViewport(const IntRect& v) override { viewport = v; }
    void SetTextureMemory(int bytes) override { textureMemory = bytes; }
    // SetMode receives the address of the host's own flag, so a fallback to a window is visible in
    // IsWindowed afterwards. With no renderer attached the call is only recorded.
    void SetWindowed(bool w) override
    {
        ++setWindowedCalls;
        windowed = w;
        if (graphics)
            graphics->SetMode(width, height, &windowed);
    }
    void SetWindowStyle(bool w) override { styles.push_back(w); }
    void PlaceWindow(int w, int h, bool) override { placed.push_back({w, h}); }
    void HideWindow() override { ++hidden; }

    GraphicsInterface* graphics = nullptr;
    // The size SetWindowed asks for. It does not follow a test's own SetMode calls, so a recovery
    // after SetMode(320, 240) requests 1024x768 unless these are changed.
    int width = 1024;
    int height = 768;
    bool windowed = true;
    bool inactive = false;
    bool newWindows = false;
    IntRect viewport;
    // Stays -1 until the renderer reports a value.
    int textureMemory = -1;
    int setWindowedCalls = 0;
    int hidden = 0;
    std::vector<bool> styles;
    std::vector<std::pair<int, int>> placed;
};

// Entries for fake resources: any pointer works as the key.
class FakeTextureCache : public TextureCacheInterface
{
public:
    explicit FakeTextureCache(GraphicsD3D8Impl& renderer) : renderer(renderer) {}

    TextureCacheEntry* FindMaterial(Material* resource) override
    {
        ++lookups;
        auto it = entries.find(resource);
        return it == entries.end() ? nullptr : it->second.get();
    }
    void CreateGreyCopy(TextureCacheEntry& entry) override
    {
        // Counts calls, including those that return early because the grey copy exists already.
        ++greyCopies;
        if (entry.greyTexture || !entry.texture)
            return;
        const platform::DeviceSurface& s = entry.texture->Level(0);
        renderer.device->CreateTexture(uint32_t(s.Width()), uint32_t(s.Height()), 1, 0,
                                       platform::Format::A8R8G8B8, platform::Pool::Managed,
                                       entry.greyTexture);
        platform::DeviceSurface& g = entry.greyTexture->Level(0);
        for (int i = 0; i < s.Width() * s.Height(); ++i)
        {
            uint32_t p = s.Pixels()[i];
            // Weighted sum of blue, green and red, truncated. Pure red 0xFFFF0000 gives 0.3 * 255
            // = 76 (0x4C); the multiplication below repeats it in three bytes, making 0xFF4C4C4C
            // with the alpha kept.
            uint32_t grey =
                uint32_t(0.11 * (p & 255) + 0.59 * ((p >> 8) & 255) + 0.3 * ((p >> 16) & 255));
            g.Pixels()[i] = (p & 0xFF000000u) | grey * 0x010101u;
        }
    }
    // Only counted: the entries stay, so keys from Add remain usable after a flush.
    void FlushAll() override { ++flushes; }
    uint8_t* LockTexture(Material*, int*) override { return nullptr; }
    void UnlockTexture(Material*) override {}

    // A device texture of w x h filled with the pixels (0xAARRGGBB), or one colour.
    Material* Add(int w, int h, const std::vector<uint32_t>& argb)
    {
        auto entry = std::make_unique<TextureCacheEntry>();
        renderer.device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, platform::Format::A8R8G8B8,
                                       platform::Pool::Managed, entry->texture);
        std::shared_ptr<platform::DeviceSurface> s;
        entry->texture->GetSurfaceLevel(0, s);
        platform::IntRectLTRB r{0, 0, w, h};
        // A single value fills the texture, so Add(4, 2, {c}) expands to 8 pixels. Otherwise the
        // list must hold w * h values, as the load below reads that many.
        std::vector<uint32_t> px =
            argb.size() == 1 ? std::vector<uint32_t>(size_t(w * h), argb[0]) : argb;
        platform::LoadSurfaceFromMemory(*s, nullptr, px.data(), platform::Format::A8R8G8B8,
                                        uint32_t(4 * w), r, platform::ImageFilter::None, 0);
        entry->width = w;
        entry->height = h;
        // The address of a private heap byte serves as a unique key. Keeping the byte alive stops
        // the address from being reused; it must never be read as a Material.
        keys.push_back(std::make_unique<char>());
        Material* key = reinterpret_cast<Material*>(keys.back().get());
        entries[key] = std::move(entry);
        return key;
    }

    GraphicsD3D8Impl& renderer;
    std::map<Material*, std::unique_ptr<TextureCacheEntry>> entries;
    std::vector<std::unique_ptr<char>> keys;
    int lookups = 0;
    int greyCopies = 0;
    int flushes = 0;
};

struct Rig
{
    explicit Rig(platform::SystemConfig config = Typical(1024, 768), bool windowed = true)
    {
        host.windowed = windowed;
        GraphicsD3D8Options options;
        options.system = std::move(config);
        // Records the delay and returns at once. This callback and the next hold the Rig's
        // address, so a Rig must stay where it was built.
        options.sleep = [this](uint32_t ms) { sleeps.push_back(ms); };
        options.makeTextureCache = [this](GraphicsD3D8Impl& r)
        {
            auto c = std::make_unique<FakeTextureCache>(r);
            // The renderer owns the cache; this pointer is borrowed and is no longer valid once
            // gfx is reset.
            cache = c.get();
            return c;
        };
        gfx = std::make_unique<GraphicsD3D8>(nullptr, host, std::move(options));
        // Attached after construction, so a SetWindowed call can never reach a renderer that is
        // still being built.
        host.graphics = gfx.get();
    }

    static platform::SystemConfig Typical(uint32_t w, uint32_t h)
    {
        platform::SystemConfig c;
        c.adapters = {platform::AdapterConfig::Typical(w, h)};
        c.rasterThreads = 1;
        return c;
    }

    // This and the three helpers below go through gfx, so they cannot be used after a test resets
    // it.
    GraphicsD3D8Impl& R() { return gfx->Renderer(); }
    platform::CallLog& Calls() { return R().d3d->Calls(); }
    platform::GraphicsFaults& Faults() { return R().d3d->Faults(); }
    uint32_t Pixel(int x, int y) { return BackBufferPixel(R().device->BackBuffer(), x, y); }

    LogCapture log;
    RecordingHost host;
    std::vector<uint32_t> sleeps;
    FakeTextureCache* cache = nullptr;
    // Declared last and therefore destroyed first, while the host it refers to and the log still
    // exist.
    std::unique_ptr<GraphicsD3D8> gfx;
};

} // namespace gfxtest
