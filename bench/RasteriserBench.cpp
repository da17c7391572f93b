// Frame time of sprites through the graphics device against SDL's software
// renderer, like with like: the same sprites at the same whole-pixel places,
// the same blend (alpha), the same filter (1:1 needs none; scaled sprites use
// our bilinear against SDL's linear scaling), the same threads (a one-core line,
// and an all-cores line against SDL on all the cores it can use, which is one:
// its software renderer draws on the calling thread). Rounds of the two sides
// are interleaved and the medians printed; the pictures are compared pixel by
// pixel. Each scene prints its ratios last. Figures only; never fails.

#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/GraphicsHost.h"
#include "platform/graphics/SurfaceLoader.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTextures = 8;
constexpr int kRounds = 7;
constexpr int kFramesPerRound = 10;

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

struct Scene
{
    const char* name;
    int count;
    int texSize;
    int drawSize; // on screen; texSize for 1:1
};

// A soft round blob with a coloured gradient, as sprites of a level look.
std::vector<uint32_t> SpritePixels(int index, int size)
{
    std::vector<uint32_t> px(size_t(size) * size);
    const float half = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float dx = (x + 0.5f - half) / half;
            float dy = (y + 0.5f - half) / half;
            float d = std::sqrt(dx * dx + dy * dy);
            int a = d >= 1.0f ? 0 : (d < 0.7f ? 255 : int((1.0f - d) / 0.3f * 255.0f));
            int r = (x * 4 + index * 30) & 255;
            int g = (y * 4 + index * 70) & 255;
            int b = (index * 40 + 100) & 255;
            px[size_t(y) * size + x] =
                (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        }
    return px;
}

struct Sprite
{
    int x;
    int y;
    int texture;
};

std::vector<Sprite> Layout(const Scene& scene)
{
    std::vector<Sprite> s;
    uint32_t seed = 12345;
    auto next = [&]()
    {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < scene.count; ++i)
    {
        int x = int(next() % uint32_t(kWidth - scene.drawSize));
        int y = int(next() % uint32_t(kHeight - scene.drawSize));
        s.push_back({x, y, (i / 4) % kTextures});
    }
    return s;
}

// Our side: GraphicsD3D8 into the software device, frames ended by Present.
class Ours
{
public:
    Ours(const Scene& scene, const std::vector<Sprite>& sprites, int threads)
        : scene_(scene), sprites_(sprites), keys_(kTextures)
    {
        GraphicsD3D8Options options;
        options.system.adapters = {platform::AdapterConfig::Typical(4096, 4096)};
        options.system.recordCalls = false;
        options.system.rasterThreads = threads;
        options.makeTextureCache = [&](GraphicsD3D8Impl&)
        {
            auto c = std::make_unique<BenchCache>();
            cache_ = c.get();
            return c;
        };
        gfx_ = std::make_unique<GraphicsD3D8>(nullptr, host_, options);
        bool windowed = true;
        gfx_->SetMode(kWidth, kHeight, &windowed);
        GraphicsD3D8Impl& r = gfx_->Renderer();
        const int n = scene.texSize;
        for (int t = 0; t < kTextures; ++t)
        {
            TextureCacheEntry& e = cache_->entries[Key(t)];
            r.device->CreateTexture(n, n, 1, 0, platform::Format::A8R8G8B8, platform::Pool::Managed,
                                    e.texture);
            std::shared_ptr<platform::DeviceSurface> s;
            e.texture->GetSurfaceLevel(0, s);
            auto px = SpritePixels(t, n);
            platform::IntRectLTRB rect{0, 0, n, n};
            platform::LoadSurfaceFromMemory(*s, nullptr, px.data(), platform::Format::A8R8G8B8,
                                            uint32_t(n) * 4, rect, platform::ImageFilter::None, 0);
            e.width = n;
            e.height = n;
        }
        gfx_->SetBlendMode(BlendAlpha); // the device samples bilinear, as the game draws
    }

    // `shift` moves every sprite right by that many pixels, so that no frame repeats the
    // one before (the device would rightly skip drawing a repeated frame).
    void Frame(int shift)
    {
        gfx_->BeginFrame();
        gfx_->Clear(Color(40, 60, 30));
        size_t i = 0;
        const float n = float(scene_.texSize);
        const float d = float(scene_.drawSize);
        while (i < sprites_.size())
        {
            // The canvas batches runs of the same texture into one call.
            size_t j = i;
            quads_.clear();
            while (j < sprites_.size() && sprites_[j].texture == sprites_[i].texture)
            {
                const Sprite& s = sprites_[j];
                CanvasQuad q;
                const float x = float(s.x + shift);
                const float y = float(s.y);
                const float xs[4] = {x, x, x + d, x + d};
                const float ys[4] = {y, y + d, y + d, y};
                const float us[4] = {0, 0, n, n};
                const float vs[4] = {0, n, n, 0};
                std::memcpy(q.x, xs, sizeof xs);
                std::memcpy(q.y, ys, sizeof ys);
                std::memcpy(q.u, us, sizeof us);
                std::memcpy(q.v, vs, sizeof vs);
                quads_.push_back(q);
                ++j;
            }
            gfx_->DrawQuads(Key(sprites_[i].texture), int(quads_.size()), quads_.data());
            i = j;
        }
        gfx_->EndFrame();
        gfx_->Present(); // the device draws what the frame queued
    }

    const uint32_t* Pixels() { return gfx_->Renderer().device->BackBuffer().Pixels(); }

private:
    Material* Key(int t) { return reinterpret_cast<Material*>(&keys_[size_t(t)]); }

    const Scene& scene_;
    const std::vector<Sprite>& sprites_;
    std::vector<char> keys_;
    BenchHost host_;
    BenchCache* cache_ = nullptr;
    std::unique_ptr<GraphicsD3D8> gfx_;
    std::vector<CanvasQuad> quads_;
};

// SDL's side: its software renderer into a surface of the same size.
class Sdl
{
public:
    Sdl(const Scene& scene, const std::vector<Sprite>& sprites) : scene_(scene), sprites_(sprites)
    {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        if (!renderer_)
            return;
        for (int t = 0; t < kTextures; ++t)
        {
            auto px = SpritePixels(t, scene.texSize);
            SDL_Texture* tex =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  scene.texSize, scene.texSize);
            SDL_UpdateTexture(tex, nullptr, px.data(), scene.texSize * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            textures_.push_back(tex);
        }
    }
    ~Sdl()
    {
        for (SDL_Texture* t : textures_)
            SDL_DestroyTexture(t);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    bool Ok() const { return renderer_ != nullptr; }

    void Frame(int shift)
    {
        SDL_SetRenderDrawColor(renderer_, 40, 60, 30, 255);
        SDL_RenderClear(renderer_);
        for (const Sprite& s : sprites_)
        {
            SDL_Rect dst{s.x + shift, s.y, scene_.drawSize, scene_.drawSize};
            SDL_RenderCopy(renderer_, textures_[size_t(s.texture)], nullptr, &dst);
        }
        SDL_RenderFlush(renderer_);
    }

    const uint32_t* Pixels() const { return static_cast<const uint32_t*>(target_->pixels); }
    int Pitch() const { return target_->pitch / 4; }

private:
    const Scene& scene_;
    const std::vector<Sprite>& sprites_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Texture*> textures_;
};

template <typename F>
double MsPerFrame(F&& frame)
{
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerRound; ++f)
        frame(f % 2);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           kFramesPerRound;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Difference
{
    int maxChannel = 0;
    double meanChannel = 0;
};

Difference Compare(const uint32_t* a, int pitchA, const uint32_t* b, int pitchB)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            uint32_t p = a[size_t(y) * pitchA + x];
            uint32_t q = b[size_t(y) * pitchB + x];
            for (int c = 0; c < 24; c += 8)
            {
                int delta = std::abs(int((p >> c) & 255) - int((q >> c) & 255));
                d.maxChannel = std::max(d.maxChannel, delta);
                sum += delta;
            }
        }
    d.meanChannel = sum / (double(kWidth) * kHeight * 3);
    return d;
}

} // namespace

int main()
{
    const Scene scenes[] = {
        {"1000 sprites 64x64, 1:1", 1000, 64, 64},
        {"2000 sprites 32x32, 1:1", 2000, 32, 32},
        {"1000 sprites 64x64 scaled to 80x80 (ours bilinear, SDL linear)", 1000, 64, 80},
    };
    std::printf("%dx%d, alpha blending, %d interleaved rounds of %d frames, medians\n", kWidth,
                kHeight, kRounds, kFramesPerRound);
    for (const Scene& scene : scenes)
    {
        std::vector<Sprite> sprites = Layout(scene);
        Ours one(scene, sprites, 1);
        Ours all(scene, sprites, 0);
        Sdl sdl(scene, sprites);
        if (!sdl.Ok())
        {
            std::printf("SDL software renderer unavailable: %s\n", SDL_GetError());
            return 0;
        }
        one.Frame(1);
        all.Frame(1);
        sdl.Frame(1); // warm up
        std::vector<double> oneMs, allMs, sdlMs;
        for (int round = 0; round < kRounds; ++round)
        {
            oneMs.push_back(MsPerFrame([&](int shift) { one.Frame(shift); }));
            sdlMs.push_back(MsPerFrame([&](int shift) { sdl.Frame(shift); }));
            allMs.push_back(MsPerFrame([&](int shift) { all.Frame(shift); }));
        }
        const double o = Median(oneMs);
        const double a = Median(allMs);
        const double s = Median(sdlMs);
        Difference vsSdl = Compare(one.Pixels(), kWidth, sdl.Pixels(), sdl.Pitch());
        Difference threads = Compare(one.Pixels(), kWidth, all.Pixels(), kWidth);
        std::printf("\n%s:\n", scene.name);
        std::printf("  ours, one core           : %8.3f ms/frame\n", o);
        std::printf("  ours, all cores          : %8.3f ms/frame\n", a);
        std::printf("  SDL software (one core)  : %8.3f ms/frame\n", s);
        std::printf("  picture ours vs SDL      : max channel difference %d, mean %.3f\n",
                    vsSdl.maxChannel, vsSdl.meanChannel);
        std::printf("  same picture on one and all cores: %s\n",
                    threads.maxChannel == 0 ? "yes" : "NO");
        std::printf("  ratio ours/SDL, one core : %8.3f\n", o / s);
        std::printf("  ratio ours/SDL, all cores: %8.3f\n", a / s);
    }
    return 0;
}
