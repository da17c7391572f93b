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
#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/TextureCache.h"

#include <chrono>
#include <cstdio>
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

class QuietHost : public GraphicsHost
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
    QuietHost host;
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

    // A frame of sprites through the renderer and the software rasteriser.
    const int kFrames = 20;
    const int kSprites = 2000;
    Canvas canvas(&gfx, 1024, 768);
    double frame =
        NanosecondsPer(kFrames,
                       [&]
                       {
                           for (int f = 0; f < kFrames; ++f)
                           {
                               gfx.BeginFrame();
                               gfx.Clear(Color::Black());
                               for (int i = 0; i < kSprites; ++i)
                                   canvas.DrawImage(images[size_t(i / 250)].get(),
                                                    float((i * 37) % 990), float((i * 53) % 730));
                               canvas.Finish();
                               gfx.EndFrame();
                           }
                       });
    std::printf("frame of %d sprites of 32 x 32 in 8 textures: %.2f ms\n", kSprites, frame / 1e6);
    return 0;
}
