// Frame time of a busy level through the graphics device: alpha-blended,
// bilinear-filtered sprites covering about five times a 1024 x 768 screen,
// drawn through GraphicsD3D8 into the software device, and the same sprites
// through SDL's software renderer (SDL_RenderCopy with blending, no filtering)
// in the same run. Prints milliseconds per frame and the ratio; never fails.

#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/GraphicsHost.h"
#include "platform/graphics/SurfaceLoader.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTextures = 8;
constexpr int kSpriteSize = 128;
constexpr int kSprites = 240; // 240 x 128 x 128 = 5 x 1024 x 768
constexpr int kFrames = 60;

class BenchHost : public GraphicsHost
{
public:
    void* GetWindowHandle() override { return nullptr; }
    bool IsWindowed() const override { return true; }
    bool IsInactive() const override { return false; }
    bool IsNewWindowsVersion() const override { return false; }
    void SetViewport(const IntRect&) override {}
    void SetTextureMemory(int) override {}
    void SetWindowed(bool) override {}
    void SetWindowStyle(bool) override {}
    void PlaceWindow(int, int, bool) override {}
    void HideWindow() override {}
};

class BenchCache : public TextureCacheInterface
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
    std::map<Material*, TextureCacheEntry> entries;
};

// A soft round blob with a coloured gradient, as sprites of a level look.
std::vector<uint32_t> SpritePixels(int index)
{
    std::vector<uint32_t> px(size_t(kSpriteSize) * kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x)
        {
            float dx = (x - 63.5f) / 64.0f;
            float dy = (y - 63.5f) / 64.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            int a = d >= 1.0f ? 0 : (d < 0.7f ? 255 : int((1.0f - d) / 0.3f * 255.0f));
            int r = (x * 2 + index * 30) & 255;
            int g = (y * 2 + index * 70) & 255;
            int b = (index * 40 + 100) & 255;
            px[size_t(y) * kSpriteSize + x] =
                (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        }
    return px;
}

struct Sprite
{
    float x;
    float y;
    int texture;
};

std::vector<Sprite> Layout()
{
    std::vector<Sprite> s;
    uint32_t seed = 12345;
    auto next = [&]()
    {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < kSprites; ++i)
    {
        float x = float(next() % (kWidth - kSpriteSize)) + float(next() % 100) / 100.0f;
        float y = float(next() % (kHeight - kSpriteSize)) + float(next() % 100) / 100.0f;
        s.push_back({x, y, (i / 4) % kTextures});
    }
    return s;
}

double OurFrames(const std::vector<Sprite>& sprites, int threads, float scale, uint32_t* checksum)
{
    const int targetW = int(kWidth * scale);
    const int targetH = int(kHeight * scale);
    BenchHost host;
    BenchCache* cache = nullptr;
    GraphicsD3D8Options options;
    options.system.adapters = {platform::AdapterConfig::Typical(4096, 4096)};
    options.system.recordCalls = false;
    options.system.rasterThreads = threads;
    options.makeTextureCache = [&](GraphicsD3D8Impl&)
    {
        auto c = std::make_unique<BenchCache>();
        cache = c.get();
        return c;
    };
    GraphicsD3D8 gfx(nullptr, host, options);
    bool windowed = true;
    gfx.SetMode(targetW, targetH, &windowed);
    GraphicsD3D8Impl& r = gfx.Renderer();
    // The letterboxed full screen of newer systems: the logical screen is
    // drawn scaled up to the desktop.
    r.scaledDrawing = scale != 1.0f;
    r.scaleX = r.scaleY = scale;
    std::vector<char> keys(kTextures);
    for (int t = 0; t < kTextures; ++t)
    {
        TextureCacheEntry& e = cache->entries[reinterpret_cast<Material*>(&keys[size_t(t)])];
        r.device->CreateTexture(kSpriteSize, kSpriteSize, 1, 0, platform::Format::A8R8G8B8,
                                platform::Pool::Managed, e.texture);
        std::shared_ptr<platform::DeviceSurface> s;
        e.texture->GetSurfaceLevel(0, s);
        auto px = SpritePixels(t);
        platform::IntRectLTRB rect{0, 0, kSpriteSize, kSpriteSize};
        platform::LoadSurfaceFromMemory(*s, nullptr, px.data(), platform::Format::A8R8G8B8,
                                        kSpriteSize * 4, rect, platform::ImageFilter::None, 0);
        e.width = kSpriteSize;
        e.height = kSpriteSize;
    }
    gfx.SetBlendMode(BlendAlpha);
    auto frame = [&]()
    {
        gfx.BeginFrame();
        gfx.Clear(Color(40, 60, 30));
        size_t i = 0;
        while (i < sprites.size())
        {
            // The canvas batches runs of the same texture into one call.
            size_t j = i;
            std::vector<CanvasQuad> quads;
            while (j < sprites.size() && sprites[j].texture == sprites[i].texture)
            {
                const Sprite& s = sprites[j];
                CanvasQuad q;
                const float xs[4] = {s.x, s.x, s.x + kSpriteSize, s.x + kSpriteSize};
                const float ys[4] = {s.y, s.y + kSpriteSize, s.y + kSpriteSize, s.y};
                const float us[4] = {0, 0, kSpriteSize, kSpriteSize};
                const float vs[4] = {0, kSpriteSize, kSpriteSize, 0};
                std::memcpy(q.x, xs, sizeof xs);
                std::memcpy(q.y, ys, sizeof ys);
                std::memcpy(q.u, us, sizeof us);
                std::memcpy(q.v, vs, sizeof vs);
                quads.push_back(q);
                ++j;
            }
            gfx.DrawQuads(reinterpret_cast<Material*>(&keys[size_t(sprites[i].texture)]),
                          int(quads.size()), quads.data());
            i = j;
        }
        gfx.EndFrame();
        gfx.Present(); // the device draws what the frame queued
    };
    frame(); // warm up
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        frame();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const platform::DeviceSurface& bb = r.device->BackBuffer();
    uint32_t sum = 0;
    for (int k = 0; k < bb.Width() * bb.Height(); ++k)
        sum = sum * 31 + bb.Pixels()[k];
    *checksum = sum;
    return ms / kFrames;
}

double SdlFrames(const std::vector<Sprite>& sprites, float scale)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
        0, int(kWidth * scale), int(kHeight * scale), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer)
    {
        std::printf("SDL software renderer unavailable: %s\n", SDL_GetError());
        return 0;
    }
    std::vector<SDL_Texture*> textures;
    for (int t = 0; t < kTextures; ++t)
    {
        auto px = SpritePixels(t);
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, kSpriteSize, kSpriteSize);
        SDL_UpdateTexture(tex, nullptr, px.data(), kSpriteSize * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        textures.push_back(tex);
    }
    auto frame = [&]()
    {
        SDL_SetRenderDrawColor(renderer, 40, 60, 30, 255);
        SDL_RenderClear(renderer);
        for (const Sprite& s : sprites)
        {
            SDL_Rect dst{int(s.x * scale), int(s.y * scale), int(kSpriteSize * scale),
                         int(kSpriteSize * scale)};
            SDL_RenderCopy(renderer, textures[size_t(s.texture)], nullptr, &dst);
        }
        SDL_RenderFlush(renderer);
    };
    frame();
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        frame();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return ms / kFrames;
}

} // namespace

int main()
{
    std::vector<Sprite> sprites = Layout();
    std::printf("scene: %d sprites of %dx%d over %dx%d (%.1f screens), %d frames\n", kSprites,
                kSpriteSize, kSpriteSize, kWidth, kHeight,
                double(kSprites) * kSpriteSize * kSpriteSize / (kWidth * kHeight), kFrames);
    for (float scale : {1.0f, 1.40625f})
    {
        uint32_t sumMany = 0;
        uint32_t sumOne = 0;
        // A first round warms caches and clocks; the second is the one reported.
        double ours = 0;
        double oursOne = 0;
        double sdl = 0;
        for (int round = 0; round < 2; ++round)
        {
            ours = OurFrames(sprites, 0, scale, &sumMany);
            oursOne = OurFrames(sprites, 1, scale, &sumOne);
            sdl = SdlFrames(sprites, scale);
        }
        std::printf("\n%dx%d, sprites scaled %.3f:\n", int(kWidth * scale), int(kHeight * scale),
                    double(scale));
        std::printf("ours, bilinear, all cores : %8.3f ms/frame\n", ours);
        std::printf("ours, bilinear, one core  : %8.3f ms/frame\n", oursOne);
        std::printf("SDL software, unfiltered  : %8.3f ms/frame\n", sdl);
        if (sdl > 0)
            std::printf("ratio ours / SDL          : %8.3f\n", ours / sdl);
        std::printf("same picture on one and all cores: %s\n", sumMany == sumOne ? "yes" : "NO");
    }
    return 0;
}
