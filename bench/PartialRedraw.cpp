// Where a partial redraw stops paying: 1000 sprites 64x64 at 1:1 on one
// core, of which a growing number move every frame. Each line times the frame
// drawn in part whatever its changes (the device's whole-redraw share set
// past 100 %), the frame the device chooses to draw (in part or whole), and
// the same frame drawn whole (the clear colour alternates between two, which
// leaves nothing of the shown picture to keep), in interleaved rounds;
// medians. The share is the part of the screen within the moved sprites'
// rows (each row taken from the leftmost to the rightmost changed pixel, as
// the device redraws it). Where "part/whole" passes 1 is where the device's
// share should lie; "device/whole" shows what its choice costs. Figures only;
// never fails.

#include "framework/graphics/GraphicsD3D8.h"

#include "BenchTextureCache.h"
#include "HeadlessGraphicsHost.h"
#include "SdlSpritePeer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTextures = 8;
constexpr int kSprites = 1000;
constexpr int kSize = 64;
constexpr int kRounds = 9;
constexpr int kFramesPerRound = 10;

class Scene
{
public:
    // `wholePercent`: the device's whole-redraw share (its default when 0).
    Scene(const std::vector<bench::SpritePlace>& sprites, int wholePercent)
        : sprites_(sprites), keys_(kTextures)
    {
        GraphicsD3D8Options options;
        options.system.adapters = {platform::AdapterConfig::Typical(4096, 4096)};
        options.system.recordCalls = false;
        options.system.rasterThreads = 1;
        if (wholePercent != 0)
            options.system.wholeRedrawPercent = wholePercent;
        gfx_ = bench::MakeBenchGraphics(host_, options, kWidth, kHeight, cache_);
        GraphicsD3D8Impl& r = gfx_->Renderer();
        for (int t = 0; t < kTextures; ++t)
        {
            cache_->Add(r, Key(t), kSize, kSize, bench::BlobPixels(t, kSize));
        }
        gfx_->SetBlendMode(BlendAlpha);
    }

    // The first `moving` sprites are `shift` pixels to the right; `green`
    // picks one of the two clear colours.
    void Frame(int moving, int shift, int green)
    {
        gfx_->BeginFrame();
        gfx_->Clear(Color(40, green, 30));
        size_t i = 0;
        const float n = float(kSize);
        while (i < sprites_.size())
        {
            size_t j = i;
            quads_.clear();
            while (j < sprites_.size() && sprites_[j].texture == sprites_[i].texture)
            {
                const bench::SpritePlace& s = sprites_[j];
                const float x = float(s.x + (int(j) < moving ? shift : 0));
                const float y = float(s.y);
                CanvasQuad q;
                const float xs[4] = {x, x, x + n, x + n};
                const float ys[4] = {y, y + n, y + n, y};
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
        gfx_->Present();
    }

private:
    Material* Key(int t) { return reinterpret_cast<Material*>(&keys_[size_t(t)]); }

    const std::vector<bench::SpritePlace>& sprites_;
    std::vector<char> keys_;
    bench::HeadlessGraphicsHost host_;
    bench::BenchTextureCache* cache_ = nullptr;
    std::unique_ptr<GraphicsD3D8> gfx_;
    std::vector<CanvasQuad> quads_;
};

// The share of the screen in the rows' spans of every draw (a run of sprites
// of one texture) that holds a moved sprite, at either of its two places.
double ChangedShare(const std::vector<bench::SpritePlace>& sprites, int moving)
{
    std::vector<int> left(kHeight, INT_MAX);
    std::vector<int> right(kHeight, INT_MIN);
    size_t i = 0;
    while (i < sprites.size())
    {
        size_t j = i;
        bool moved = false;
        while (j < sprites.size() && sprites[j].texture == sprites[i].texture)
            moved |= int(j++) < moving;
        if (moved)
            for (size_t k = i; k < j; ++k)
                for (int y = sprites[k].y; y < sprites[k].y + kSize; ++y)
                {
                    left[size_t(y)] = std::min(left[size_t(y)], sprites[k].x);
                    right[size_t(y)] = std::max(right[size_t(y)], sprites[k].x + kSize + 1);
                }
        i = j;
    }
    double area = 0;
    for (int y = 0; y < kHeight; ++y)
        if (left[size_t(y)] <= right[size_t(y)])
            area += right[size_t(y)] - left[size_t(y)];
    return area / (double(kWidth) * kHeight);
}

template <typename F>
double MsPerFrame(F&& frame)
{
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerRound; ++f)
        frame(f);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           kFramesPerRound;
}

} // namespace

int main()
{
    const std::vector<bench::SpritePlace> sprites =
        bench::SpritePlaces(kSprites, kSize, kWidth, kHeight, kTextures, 1);
    std::printf("%dx%d, %d alpha-blended sprites %dx%d at 1:1, one core, %d interleaved rounds "
                "of %d frames, medians\n\n",
                kWidth, kHeight, kSprites, kSize, kSize, kRounds, kFramesPerRound);
    std::printf("  moving   share   part ms   device ms   whole ms   part/whole   device/whole\n");
    for (int moving : {0, 1, 4, 12, 24, 32, 40, 48, 64, 100, 200, 400, 1000})
    {
        Scene part(sprites, 1000);
        Scene chosen(sprites, 0);
        Scene whole(sprites, 0);
        part.Frame(moving, 0, 60);
        chosen.Frame(moving, 0, 60);
        whole.Frame(moving, 0, 60);
        std::vector<double> partMs, chosenMs, wholeMs;
        for (int round = 0; round < kRounds; ++round)
        {
            partMs.push_back(MsPerFrame([&](int f) { part.Frame(moving, f % 2, 60); }));
            chosenMs.push_back(MsPerFrame([&](int f) { chosen.Frame(moving, f % 2, 60); }));
            wholeMs.push_back(MsPerFrame([&](int f) { whole.Frame(moving, f % 2, 60 + f % 2); }));
        }
        const double p = bench::Median(partMs);
        const double c = bench::Median(chosenMs);
        const double w = bench::Median(wholeMs);
        std::printf("  %6d   %5.3f   %7.3f   %9.3f  %9.3f   %10.3f   %12.3f\n", moving,
                    ChangedShare(sprites, moving), p, c, w, p / w, c / w);
    }
    return 0;
}
