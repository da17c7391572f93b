// Frame time of soft fog drifting over a picture, as the world map's fog of
// war drifts over its sea: sprites of one colour whose alpha alone varies
// (300 x 200, thick in the middle, thinning to clear at the rim), each
// moved by a fraction of a pixel every frame, so that each is sampled
// between texels, one texel a pixel, and blended again wherever it lies. A
// frame is an opaque picture over the whole target (the map) and three
// layers of fog over it, drawn on one core through the game's renderer. The
// figure to compare is the processor time a frame, between two builds (say,
// before and after a change to the fog's sampling) run in alternating
// rounds; the time a fog pixel is printed beside it. TUMBLEROOT_NO_AVX2=1
// measures the baseline vector path. Figures only; never fails.
//
//   bench_DriftingFog [rounds]

#include "framework/graphics/GraphicsD3D8.h"

#include "BenchTextureCache.h"
#include "HeadlessGraphicsHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFogWidth = 300;
constexpr int kFogHeight = 200;
constexpr int kFramesPerRound = 40;

// A cloud of white fog: alpha falling from the middle to nothing at an
// uneven rim, clear beyond it.
std::vector<uint32_t> FogPixels(int w, int h, int seed)
{
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f);
            const float dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            const float rim = 0.85f + 0.15f * std::sin(float(seed) + 5.0f * std::atan2(dy, dx));
            const float r = std::sqrt(dx * dx + dy * dy) / rim;
            const int alpha = r >= 1.0f ? 0 : int((1.0f - r) * 200.0f) + (x * 7 + y * 3) % 17;
            px[size_t(y) * size_t(w) + size_t(x)] = (uint32_t(alpha) << 24) | 0x00FFFFFFu;
        }
    return px;
}

// The picture under the fog: opaque, of varied colours.
std::vector<uint32_t> SeaPixels(int w, int h)
{
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * size_t(w) + size_t(x)] =
                0xFF000000u | uint32_t((x * 3 + y) % 256) << 16 | uint32_t((y * 5) % 256) << 8 |
                uint32_t((x + y * 2) % 256);
    return px;
}

struct Cloud
{
    int kind;
    float x;
    float y;
    float speed;
};

class Map
{
public:
    Map()
    {
        GraphicsD3D8Options options;
        options.system.adapters = {platform::AdapterConfig::Typical(4096, 4096)};
        options.system.recordCalls = false;
        options.system.rasterThreads = 1;
        gfx_ = bench::MakeBenchGraphics(host_, options, kWidth, kHeight, cache_);
        GraphicsD3D8Impl& r = gfx_->Renderer();
        cache_->Add(r, Key(0), kWidth, kHeight, SeaPixels(kWidth, kHeight));
        for (int k = 1; k <= 3; ++k)
            cache_->Add(r, Key(k), kFogWidth, kFogHeight, FogPixels(kFogWidth, kFogHeight, k));
        gfx_->SetBlendMode(BlendAlpha);
        // Three layers, the clouds of each overlapping their neighbours.
        for (int layer = 0; layer < 3; ++layer)
            for (int y = -60 + 50 * layer; y < kHeight; y += 160)
                for (int x = -100 + 70 * layer; x < kWidth; x += 240)
                    clouds_.push_back({1 + int(clouds_.size() % 3), float(x), float(y),
                                       0.11f + 0.07f * float(layer)});
    }

    // The fog pixels a frame draws (the clouds' areas inside the target).
    double PixelsAFrame() const
    {
        double n = 0;
        for (const Cloud& c : clouds_)
        {
            const double w = std::min<double>(kWidth, c.x + kFogWidth) - std::max(0.0f, c.x);
            const double h = std::min<double>(kHeight, c.y + kFogHeight) - std::max(0.0f, c.y);
            n += std::max(0.0, w) * std::max(0.0, h);
        }
        return n;
    }

    void Frame(int number)
    {
        gfx_->BeginFrame();
        gfx_->Clear(Color(0, 0, 0));
        CanvasQuad sea = Quad(0, 0, kWidth, kHeight);
        gfx_->DrawQuads(Key(0), 1, &sea);
        for (int k = 1; k <= 3; ++k)
        {
            quads_.clear();
            for (const Cloud& c : clouds_)
                if (c.kind == k)
                    quads_.push_back(Quad(c.x + c.speed * float(number),
                                          c.y + 0.37f * c.speed * float(number), kFogWidth,
                                          kFogHeight));
            gfx_->DrawQuads(Key(k), int(quads_.size()), quads_.data());
        }
        gfx_->EndFrame();
        gfx_->Present();
    }

private:
    static CanvasQuad Quad(float x, float y, int w, int h)
    {
        CanvasQuad q;
        const float xs[4] = {x, x, x + float(w), x + float(w)};
        const float ys[4] = {y, y + float(h), y + float(h), y};
        const float us[4] = {0, 0, float(w), float(w)};
        const float vs[4] = {0, float(h), float(h), 0};
        for (int i = 0; i < 4; ++i)
        {
            q.x[i] = xs[i];
            q.y[i] = ys[i];
            q.u[i] = us[i];
            q.v[i] = vs[i];
        }
        return q;
    }

    Material* Key(int k) { return reinterpret_cast<Material*>(&keys_[size_t(k)]); }

    char keys_[4] = {};
    bench::HeadlessGraphicsHost host_;
    bench::BenchTextureCache* cache_ = nullptr;
    std::unique_ptr<GraphicsD3D8> gfx_;
    std::vector<Cloud> clouds_;
    std::vector<CanvasQuad> quads_;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Map map;
    map.Frame(0); // warm up
    std::vector<double> ms;
    int number = 1;
    for (int round = 0; round < rounds; ++round)
    {
        // Processor time, not the wall clock: on a shared machine the
        // process waits its turn for the core as well.
        const std::clock_t start = std::clock();
        for (int f = 0; f < kFramesPerRound; ++f)
            map.Frame(number++);
        ms.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC / kFramesPerRound);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("drifting fog, %dx%d, one core, %s paths, median of %d rounds of %d frames:\n",
                kWidth, kHeight, std::getenv("TUMBLEROOT_NO_AVX2") ? "baseline" : "widest", rounds,
                kFramesPerRound);
    std::printf("  %.3f ms a frame, %.2f ns a fog pixel (%.0f of them a frame)\n", median,
                median * 1e6 / map.PixelsAFrame(), map.PixelsAFrame());
    return 0;
}
