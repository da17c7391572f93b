// The costs the canvas and the texture cache promise: a quad added to the
// batch is one transform of four corners and an append; a texture lookup is
// one walk of a short bucket, skipped altogether for resources without an
// entry; everything drawn with one texture and unchanged modes reaches the
// device in one call. (With one texture the whole run is one batch of
// 200000 quads, so that line also shows the batch growing 64 quads at a time;
// real frames flush far sooner.) Figures only.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/TextureCache.h"

#include "HeadlessGraphicsHost.h"
#include "SdlSpritePeer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

template <typename F>
double NanosecondsPer(double count, F&& body)
{
    auto start = std::chrono::steady_clock::now();
    body();
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / count;
}

// Counts what reaches the device without drawing it.
class CountingGraphics : public GraphicsInterface
{
public:
    void DrawQuads(Material*, int count, const CanvasQuad*) override
    {
        ++calls;
        quads += count;
    }
    long calls = 0;
    long quads = 0;
};

std::unique_ptr<Bitmap> MakeBitmap(int w, int h, uint8_t shade)
{
    ImageData image;
    image.width = w;
    image.height = h;
    image.format = PixelFormatA8R8G8B8;
    image.pixels.Resize(w * h * 4, shade);
    auto bitmap = std::make_unique<Bitmap>(image, false);
    bitmap->reloadable = false;
    return bitmap;
}

std::unique_ptr<Bitmap> MakeSprite(const std::vector<uint32_t>& argb, int size)
{
    ImageData image;
    image.width = size;
    image.height = size;
    image.format = PixelFormatA8R8G8B8;
    image.pixels.Resize(size * size * 4, 0);
    std::memcpy(image.pixels.GetData(), argb.data(), argb.size() * 4);
    auto bitmap = std::make_unique<Bitmap>(image, false);
    bitmap->reloadable = false;
    return bitmap;
}

} // namespace

int main()
{
    const int kQuads = 200000;
    std::vector<std::unique_ptr<Bitmap>> images;
    for (int i = 0; i < 64; ++i)
        images.push_back(MakeBitmap(32, 32, uint8_t(i * 4)));

    // The canvas alone: batching into a device that does nothing.
    for (int textures : {1, 4, 64})
    {
        CountingGraphics graphics;
        Canvas canvas(&graphics, 1024, 768);
        canvas.Rotate(10);
        double ns = NanosecondsPer(kQuads,
                                   [&]
                                   {
                                       for (int i = 0; i < kQuads; ++i)
                                           canvas.DrawImage(images[size_t(i % textures)].get(),
                                                            float(i % 900), float(i % 700));
                                       canvas.Finish();
                                   });
        std::printf("canvas, %2d texture(s) in turn: %6.1f ns per image, %ld device calls\n",
                    textures, ns, graphics.calls);
    }

    // The texture cache: lookups of resources that have entries.
    platform::SystemConfig config;
    config.recordCalls = false;
    GraphicsD3D8Options options;
    options.system = config;
    bench::HeadlessGraphicsHost host;
    GraphicsD3D8 gfx(nullptr, host, options);
    bool windowed = true;
    gfx.SetMode(1024, 768, &windowed);
    TextureCache& cache = static_cast<TextureCache&>(*gfx.Renderer().textureCache);
    for (auto& image : images)
        cache.FindMaterial(image.get());
    volatile long found = 0;
    double lookup = NanosecondsPer(
        kQuads,
        [&]
        {
            for (int i = 0; i < kQuads; ++i)
                found = found + (cache.FindMaterial(images[size_t(i % 64)].get()) != nullptr);
        });
    std::printf("texture cache: %6.1f ns per lookup (%zu entries)\n", lookup, images.size());

    // A frame of 1000 alpha-blended sprites of 64 x 64 through the canvas, the texture
    // cache, the renderer and the software rasteriser, ended by Present, against SDL's
    // software renderer drawing the same sprites at the same places, one core each,
    // interleaved rounds, medians. Each frame moves the sprites by one pixel so that no
    // frame repeats the one before (a repeated frame is rightly not drawn again).
    const int kSprites = 1000;
    const int kSize = 64;
    const int kFramesPerRound = 10;
    const int kRounds = 7;
    std::vector<std::unique_ptr<Bitmap>> sprites;
    std::vector<std::vector<uint32_t>> spritePixels;
    for (int i = 0; i < 8; ++i)
    {
        spritePixels.push_back(bench::BlobPixels(i, kSize));
        sprites.push_back(MakeSprite(spritePixels.back(), kSize));
    }
    const std::vector<bench::SpritePlace> places =
        bench::SpritePlaces(kSprites, kSize, 1024, 768, 8, 1);

    platform::SystemConfig oneCore;
    oneCore.recordCalls = false;
    oneCore.rasterThreads = 1;
    GraphicsD3D8Options frameOptions;
    frameOptions.system = oneCore;
    GraphicsD3D8 frameGfx(nullptr, host, frameOptions);
    frameGfx.SetMode(1024, 768, &windowed);
    Canvas spriteCanvas(&frameGfx, 1024, 768);
    auto ourFrame = [&](int shift)
    {
        frameGfx.BeginFrame();
        frameGfx.Clear(Color(40, 60, 30));
        for (const auto& p : places)
            spriteCanvas.DrawImage(sprites[size_t(p.texture)].get(), float(p.x + shift),
                                   float(p.y));
        spriteCanvas.Finish();
        frameGfx.EndFrame();
        frameGfx.Present();
    };

    bench::SdlSpritePeer peer(1024, 768, spritePixels, kSize, false);
    if (!peer.Ok())
    {
        std::printf("SDL software renderer unavailable: %s\n", bench::SdlSpritePeer::Error());
        return 0;
    }
    auto sdlFrame = [&](int shift) { peer.Frame(places, kSize, shift); };

    auto msPerFrame = [&](auto&& frameFn)
    {
        return NanosecondsPer(kFramesPerRound,
                              [&]
                              {
                                  for (int f = 0; f < kFramesPerRound; ++f)
                                      frameFn(f % 2);
                              }) /
               1e6;
    };
    ourFrame(1);
    sdlFrame(1);
    std::vector<double> ours, sdl;
    for (int round = 0; round < kRounds; ++round)
    {
        ours.push_back(msPerFrame(ourFrame));
        sdl.push_back(msPerFrame(sdlFrame));
    }
    const double o = bench::Median(ours);
    const double q = bench::Median(sdl);
    const int maxDiff = bench::ComparePictures(frameGfx.Renderer().device->BackBuffer().Pixels(),
                                               1024, peer.Pixels(), peer.Pitch(), 1024, 768)
                            .maxChannel;

    std::printf("\nframe of %d sprites of %dx%d in 8 textures through canvas, cache and Present, "
                "one core, median of %d interleaved rounds:\n",
                kSprites, kSize, kSize, kRounds);
    std::printf("  ours: %.3f ms, SDL software: %.3f ms, picture max channel difference %d\n", o, q,
                maxDiff);
    std::printf("  ratio ours/SDL: %.3f\n", o / q);
    return 0;
}
