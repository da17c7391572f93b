// Frame time of sprites turned by a few degrees, as the main menu's palm
// sways: each sprite is sampled bilinearly along slanted texel rows, which is
// where such a picture spends its time. A frame is a field of leaf-shaped
// sprites (120 x 60, clear around the leaf) and palm crowns (300 x 200), each
// turned by its own small angle, which changes every frame so that the device
// redraws them all; drawn on one core through the game's renderer. The
// figure to compare is the processor time a frame, between two builds (say, before and
// after a change to the samplers) run in alternating rounds; the time a turned
// pixel is printed beside it. TUMBLEROOT_NO_AVX2=1 measures the baseline
// vector path. `degrees` turns the whole field further, as the world map's
// sun beams lean (by 5 to 40 degrees), so that a run of pixels crosses
// several texel rows. Figures only; never fails.
//
//   bench_TurnedSprites [rounds] [degrees]

#include "framework/graphics/GraphicsD3D8.h"

#include "BenchTextureCache.h"
#include "HeadlessGraphicsHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFramesPerRound = 40;

struct Kind
{
    int w;
    int h;
};

// A leaf: an opaque ellipse with a soft rim and veins of other colours, clear
// beyond it, as sprites drawn over a scene are.
std::vector<uint32_t> LeafPixels(int w, int h)
{
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f);
            const float dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            const int alpha = r >= 1.0f ? 0 : (r > 0.85f ? int((1.0f - r) / 0.15f * 255.0f) : 255);
            const uint32_t g = uint32_t(90 + (x * 7 + y * 3) % 120);
            const uint32_t red = uint32_t((x * y) % 60);
            px[size_t(y) * size_t(w) + size_t(x)] =
                (uint32_t(alpha) << 24) | (red << 16) | (g << 8) | uint32_t(y % 40);
        }
    return px;
}

struct Sprite
{
    int kind;
    float x;
    float y;
    float phase;
};

class Field
{
public:
    explicit Field(float degrees) : degrees_(degrees)
    {
        GraphicsD3D8Options options;
        options.system.adapters = {platform::AdapterConfig::Typical(4096, 4096)};
        options.system.recordCalls = false;
        options.system.rasterThreads = 1;
        gfx_ = bench::MakeBenchGraphics(host_, options, kWidth, kHeight, cache_);
        GraphicsD3D8Impl& r = gfx_->Renderer();
        for (int k = 0; k < 2; ++k)
        {
            const Kind& kind = kKinds[k];
            cache_->Add(r, Key(k), kind.w, kind.h, LeafPixels(kind.w, kind.h));
        }
        gfx_->SetBlendMode(BlendAlpha);
        // Rows of leaves, with a few crowns among them, leaving none out.
        for (int y = 10; y + 70 < kHeight; y += 75)
            for (int x = 10; x + 130 < kWidth; x += 130)
                sprites_.push_back({0, float(x) + 0.3f, float(y) + 0.6f, float(sprites_.size())});
        for (int x = 40; x + 310 < kWidth; x += 330)
            sprites_.push_back({1, float(x) + 0.7f, 300.2f, float(sprites_.size())});
    }

    // The turned pixels a frame draws (their quads' areas).
    double PixelsAFrame() const
    {
        double n = 0;
        for (const Sprite& s : sprites_)
            n += double(kKinds[s.kind].w) * double(kKinds[s.kind].h);
        return n;
    }

    void Frame(int number)
    {
        gfx_->BeginFrame();
        gfx_->Clear(Color(40, 60, 30));
        for (int k = 0; k < 2; ++k)
        {
            quads_.clear();
            const float w = float(kKinds[k].w);
            const float h = float(kKinds[k].h);
            for (const Sprite& s : sprites_)
            {
                if (s.kind != k)
                    continue;
                // Up to two degrees either way, about the sprite's left end,
                // as a leaf turns about its stalk.
                const float a = (degrees_ + 2.0f * std::sin(0.37f * float(number) + s.phase)) *
                                3.14159265f / 180.0f;
                const float c = std::cos(a);
                const float sn = std::sin(a);
                const float lx[4] = {0, 0, w, w};
                const float ly[4] = {-h / 2, h / 2, h / 2, -h / 2};
                const float us[4] = {0, 0, w, w};
                const float vs[4] = {0, h, h, 0};
                CanvasQuad q;
                for (int i = 0; i < 4; ++i)
                {
                    q.x[i] = s.x + lx[i] * c - ly[i] * sn;
                    q.y[i] = s.y + h / 2 + lx[i] * sn + ly[i] * c;
                }
                std::memcpy(q.u, us, sizeof us);
                std::memcpy(q.v, vs, sizeof vs);
                quads_.push_back(q);
            }
            gfx_->DrawQuads(Key(k), int(quads_.size()), quads_.data());
        }
        gfx_->EndFrame();
        gfx_->Present();
    }

private:
    static constexpr Kind kKinds[2] = {{120, 60}, {300, 200}};

    Material* Key(int k) { return reinterpret_cast<Material*>(&keys_[size_t(k)]); }

    float degrees_;
    char keys_[2] = {};
    bench::HeadlessGraphicsHost host_;
    bench::BenchTextureCache* cache_ = nullptr;
    std::unique_ptr<GraphicsD3D8> gfx_;
    std::vector<Sprite> sprites_;
    std::vector<CanvasQuad> quads_;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const float degrees = argc > 2 ? float(std::atof(argv[2])) : 0.0f;
    Field field(degrees);
    field.Frame(0); // warm up
    std::vector<double> ms;
    int number = 1;
    for (int round = 0; round < rounds; ++round)
    {
        // Processor time, not the wall clock: on a shared machine the
        // process waits its turn for the core as well.
        const std::clock_t start = std::clock();
        for (int f = 0; f < kFramesPerRound; ++f)
            field.Frame(number++);
        ms.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC / kFramesPerRound);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("turned sprites (and %g degrees), %dx%d, one core, %s paths, median of %d rounds "
                "of %d frames:\n",
                double(degrees), kWidth, kHeight,
                std::getenv("TUMBLEROOT_NO_AVX2") ? "baseline" : "widest", rounds, kFramesPerRound);
    std::printf("  %.3f ms a frame, %.2f ns a turned pixel (%.0f of them a frame)\n", median,
                median * 1e6 / field.PixelsAFrame(), field.PixelsAFrame());
    return 0;
}
