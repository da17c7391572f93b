// Frame time of banks of fog drifting by fractions of a pixel over a still
// picture, as over the world map: an opaque ground and a sea blended over it
// (kept by the device as one picture), then the fog. Every bank moves every
// frame, so the device finds, bank by bank and row by row, which pixels its
// soft texture may change (and which the bank left), then draws those again
// from the kept picture. What the frame costs
// beyond that drawing is the finding. Drawn on one core through the game's
// renderer; the figure to compare is the processor time a frame, between two
// builds run in alternating rounds (or their instructions in the device's
// tracing under callgrind: the frames are the same every run). The share of
// the target drawn again a frame is printed beside it. Figures only; never
// fails.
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
constexpr int kFramesPerRound = 40;
constexpr int kFogW = 220;
constexpr int kFogH = 120;
constexpr int kBanksPerDraw = 4;

// A bank: a white cloud whose alpha fades to nothing at a wavy rim, clear
// beyond it, so that its rows' visible spans differ.
std::vector<uint32_t> FogPixels()
{
    std::vector<uint32_t> px(size_t(kFogW) * size_t(kFogH));
    for (int y = 0; y < kFogH; ++y)
        for (int x = 0; x < kFogW; ++x)
        {
            const float dx = (x + 0.5f - kFogW / 2.0f) / (kFogW / 2.0f);
            const float dy = (y + 0.5f - kFogH / 2.0f) / (kFogH / 2.0f);
            const float rim = 0.85f + 0.1f * std::sin(float(y) * 0.4f);
            const float r = std::sqrt(dx * dx + dy * dy) / rim;
            const int alpha = r >= 1.0f ? 0 : int((1.0f - r) * 200.0f);
            px[size_t(y) * size_t(kFogW) + size_t(x)] = (uint32_t(alpha) << 24) | 0xF0F0F0u;
        }
    return px;
}

struct Bank
{
    float x;
    float y;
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
        cache_->Add(gfx_->Renderer(), Key(0), kFogW, kFogH, FogPixels());
        std::vector<uint32_t> ground(size_t(kWidth) * kHeight);
        std::vector<uint32_t> sea(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < ground.size(); ++i)
        {
            ground[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8 & 0x3F3F3Fu);
            sea[i] = 0xB0204080u | uint32_t(i * 40503u >> 4 & 0x0F0F0Fu);
        }
        cache_->Add(gfx_->Renderer(), Key(1), kWidth, kHeight, ground);
        cache_->Add(gfx_->Renderer(), Key(2), kWidth, kHeight, sea);
        gfx_->SetBlendMode(BlendAlpha);
        // Banks scattered over the map, some overlapping, a gap between
        // groups of them.
        for (int i = 0; i < 16; ++i)
            banks_.push_back({float((i * 173) % (kWidth - kFogW)) + 0.3f,
                              float((i * 97) % (kHeight - kFogH)) + 0.6f});
    }

    void Frame(int number)
    {
        gfx_->BeginFrame();
        gfx_->Clear(Color(30, 70, 110));
        for (int layer = 1; layer <= 2; ++layer)
        {
            CanvasQuad q;
            const float w = float(kWidth);
            const float h = float(kHeight);
            const float xs[4] = {0, 0, w, w};
            const float ys[4] = {0, h, h, 0};
            for (int k = 0; k < 4; ++k)
            {
                q.x[k] = q.u[k] = xs[k];
                q.y[k] = q.v[k] = ys[k];
            }
            gfx_->DrawQuads(Key(layer), 1, &q);
        }
        const float drift = 0.3f * float(number);
        for (size_t first = 0; first < banks_.size(); first += kBanksPerDraw)
        {
            quads_.clear();
            for (size_t i = first; i < std::min(banks_.size(), first + kBanksPerDraw); ++i)
            {
                const float x = banks_[i].x + std::fmod(drift, 40.0f);
                const float y = banks_[i].y + std::fmod(drift * 0.5f, 20.0f);
                const float w = float(kFogW);
                const float h = float(kFogH);
                CanvasQuad q;
                const float xs[4] = {x, x, x + w, x + w};
                const float ys[4] = {y, y + h, y + h, y};
                const float us[4] = {0, 0, w, w};
                const float vs[4] = {0, h, h, 0};
                for (int k = 0; k < 4; ++k)
                {
                    q.x[k] = xs[k];
                    q.y[k] = ys[k];
                    q.u[k] = us[k];
                    q.v[k] = vs[k];
                }
                quads_.push_back(q);
            }
            gfx_->DrawQuads(Key(0), int(quads_.size()), quads_.data());
        }
        gfx_->EndFrame();
        gfx_->Present();
    }

    const platform::GraphicsDevice& Device() { return *gfx_->Renderer().device; }

private:
    // 0: the fog, 1: the ground, 2: the sea.
    Material* Key(int k) { return reinterpret_cast<Material*>(&keys_[size_t(k)]); }

    char keys_[3] = {};
    bench::HeadlessGraphicsHost host_;
    bench::BenchTextureCache* cache_ = nullptr;
    std::unique_ptr<GraphicsD3D8> gfx_;
    std::vector<Bank> banks_;
    std::vector<CanvasQuad> quads_;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Map map;
    map.Frame(0); // warm up
    map.Frame(1);
    std::vector<double> ms;
    int number = 2;
    const uint64_t partialBefore = map.Device().PartialRedraws();
    const uint64_t redrawnBefore = map.Device().PixelsRedrawn();
    for (int round = 0; round < rounds; ++round)
    {
        // Processor time, not the wall clock: on a shared machine the
        // process waits its turn for the core as well.
        const std::clock_t start = std::clock();
        for (int f = 0; f < kFramesPerRound; ++f)
            map.Frame(number++);
        ms.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC / kFramesPerRound);
    }
    const double frames = double(rounds) * kFramesPerRound;
    const double partial = double(map.Device().PartialRedraws() - partialBefore) / frames;
    const double redrawn =
        double(map.Device().PixelsRedrawn() - redrawnBefore) / frames / (double(kWidth) * kHeight);
    std::sort(ms.begin(), ms.end());
    std::printf("drifting fog, %dx%d, one core, median of %d rounds of %d frames:\n", kWidth,
                kHeight, rounds, kFramesPerRound);
    std::printf("  %.3f ms a frame; %.0f %% of frames drawn in part, %.1f %% of the target drawn "
                "again a frame\n",
                ms[ms.size() / 2], partial * 100.0, redrawn * 100.0);
    return 0;
}
