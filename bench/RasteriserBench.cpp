// Frame time of sprites through the graphics device against SDL's software
// renderer, like with like: the same sprites at the same whole-pixel places,
// the same blend (alpha), the same filter (1:1 needs none; scaled sprites use
// our bilinear against SDL's linear scaling), the same threads (a one-core line,
// and an all-cores line against SDL on all the cores it can use, which is one:
// its software renderer draws on the calling thread). Rounds of the two sides
// are interleaved and the medians printed; the pictures are compared pixel by
// pixel. Each scene prints its ratios last. Figures only; never fails.

#include "framework/graphics/GraphicsD3D8.h"

#include "BenchTextureCache.h"
#include "HeadlessGraphicsHost.h"
#include "SdlSpritePeer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTextures = 8;
constexpr int kRounds = 7;
constexpr int kFramesPerRound = 10;

struct Scene
{
    const char* name;
    int count;
    int texSize;
    int drawSize; // on screen; texSize for 1:1
};

// Our side: GraphicsD3D8 into the software device, frames ended by Present.
class Ours
{
public:
    Ours(const Scene& scene, const std::vector<bench::SpritePlace>& sprites, int threads)
        : scene_(scene), sprites_(sprites), keys_(kTextures)
    {
        GraphicsD3D8Options options;
        options.system.adapters = {platform::AdapterConfig::Typical(4096, 4096)};
        options.system.recordCalls = false;
        options.system.rasterThreads = threads;
        gfx_ = bench::MakeBenchGraphics(host_, options, kWidth, kHeight, cache_);
        GraphicsD3D8Impl& r = gfx_->Renderer();
        const int n = scene.texSize;
        for (int t = 0; t < kTextures; ++t)
        {
            cache_->Add(r, Key(t), n, n, bench::BlobPixels(t, n));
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
                const bench::SpritePlace& s = sprites_[j];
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
    const std::vector<bench::SpritePlace>& sprites_;
    std::vector<char> keys_;
    bench::HeadlessGraphicsHost host_;
    bench::BenchTextureCache* cache_ = nullptr;
    std::unique_ptr<GraphicsD3D8> gfx_;
    std::vector<CanvasQuad> quads_;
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

} // namespace

// With a number n, only the n-th scene (from 1) is measured, for profiling.
int main(int argc, char** argv)
{
    const Scene scenes[] = {
        {"1000 sprites 64x64, 1:1", 1000, 64, 64},
        {"2000 sprites 32x32, 1:1", 2000, 32, 32},
        {"1000 sprites 64x64 scaled to 80x80 (ours bilinear, SDL linear)", 1000, 64, 80},
    };
    const int only = argc > 1 ? std::atoi(argv[1]) : 0;
    std::printf("%dx%d, alpha blending, %d interleaved rounds of %d frames, medians\n", kWidth,
                kHeight, kRounds, kFramesPerRound);
    int number = 0;
    for (const Scene& scene : scenes)
    {
        if (only != 0 && ++number != only)
            continue;
        const std::vector<bench::SpritePlace> sprites =
            bench::SpritePlaces(scene.count, scene.drawSize, kWidth, kHeight, kTextures);
        std::vector<std::vector<uint32_t>> pixels;
        for (int t = 0; t < kTextures; ++t)
            pixels.push_back(bench::BlobPixels(t, scene.texSize));
        Ours one(scene, sprites, 1);
        Ours all(scene, sprites, 0);
        bench::SdlSpritePeer sdl(kWidth, kHeight, pixels, scene.texSize, true);
        if (!sdl.Ok())
        {
            std::printf("SDL software renderer unavailable: %s\n", bench::SdlSpritePeer::Error());
            return 0;
        }
        auto sdlFrame = [&](int shift) { sdl.Frame(sprites, scene.drawSize, shift); };
        one.Frame(1);
        all.Frame(1);
        sdlFrame(1); // warm up
        std::vector<double> oneMs, allMs, sdlMs;
        for (int round = 0; round < kRounds; ++round)
        {
            oneMs.push_back(MsPerFrame([&](int shift) { one.Frame(shift); }));
            sdlMs.push_back(MsPerFrame(sdlFrame));
            allMs.push_back(MsPerFrame([&](int shift) { all.Frame(shift); }));
        }
        const double o = bench::Median(oneMs);
        const double a = bench::Median(allMs);
        const double s = bench::Median(sdlMs);
        const bench::PictureDifference vsSdl = bench::ComparePictures(
            one.Pixels(), kWidth, sdl.Pixels(), sdl.Pitch(), kWidth, kHeight);
        const bench::PictureDifference threads =
            bench::ComparePictures(one.Pixels(), kWidth, all.Pixels(), kWidth, kWidth, kHeight);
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
