/*
 * Builds a complete renderer around a recording host, so that a test can set device limits, draw,
 * and then look at cache entries, recorded calls and pixels. RigCaps values go into the adapter's
 * caps before the renderer is constructed, and setting the mode is the constructor's last step.
 * SolidImage goes through MakeImage, and MakeResource turns such an image into a drawable.
 */
#pragma once

// A renderer with its real texture cache on the software device, and images
// made in memory, for the texture cache and canvas tests.

#include "GraphicsTestHost.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/TextureCache.h"
#include "tests/support/GoldenImage.h"

#include <functional>
#include <memory>

namespace cachetest
{

struct RigCaps
{
    bool pow2 = false;
    bool square = false;
    uint32_t pixelShaderVersion = 0x0101;
    uint32_t maxTexture = 4096;
    int rasterThreads = 1;
};

struct CacheRig
{
    using Caps = RigCaps;

    explicit CacheRig(Caps caps = Caps{}, int width = 256, int height = 256)
    {
        platform::SystemConfig config;
        config.adapters = {platform::AdapterConfig::Typical(1024, 768)};
        // The reference points into config, so the caps must be filled in before config is moved
        // into the options below.
        platform::DeviceCaps& c = config.adapters[0].caps;
        c.texturePow2Only = caps.pow2;
        c.textureSquareOnly = caps.square;
        c.pixelShaderVersion = caps.pixelShaderVersion;
        c.maxTextureWidth = caps.maxTexture;
        c.maxTextureHeight = caps.maxTexture;
        config.rasterThreads = caps.rasterThreads;
        GraphicsD3D8Options options;
        options.system = std::move(config);
        options.sleep = [](uint32_t) {};
        host.width = width;
        host.height = height;
        gfx = std::make_unique<GraphicsD3D8>(nullptr, host, std::move(options));
        host.graphics = gfx.get();
        bool windowed = true;
        gfx->SetMode(width, height, &windowed);
    }

    GraphicsD3D8Impl& R() { return gfx->Renderer(); }
    TextureCache& Cache() { return static_cast<TextureCache&>(*R().textureCache); }
    platform::CallLog& Calls() { return R().d3d->Calls(); }
    platform::GraphicsFaults& Faults() { return R().d3d->Faults(); }
    CachedTexture* Entry(Material* m) { return Cache().FindEntry(m); }
    uint32_t Pixel(int x, int y) { return BackBufferPixelOpaque(R().device->BackBuffer(), x, y); }
    // Texel (x, y) of level `level` of the entry's texture, as 0xAARRGGBB.
    static uint32_t Texel(const CachedTexture& e, int x, int y, int level = 0)
    {
        const platform::DeviceSurface& s = e.texture->Level(level);
        // Texels are row-major with no padding between rows: in a level 8 wide, (3, 2) is index 2
        // * 8 + 3 = 19. Neither coordinate is range-checked.
        return s.Pixels()[size_t(y) * size_t(s.Width()) + size_t(x)];
    }

    // Members are destroyed in reverse order, so gfx goes first, while the host it was given still
    // exists.
    LogCapture log;
    gfxtest::RecordingHost host;
    std::unique_ptr<GraphicsD3D8> gfx;
};

inline uint32_t Argb(int a, int r, int g, int b)
{
    // Converting before the shift keeps an alpha of 255 from overflowing a signed int. Components
    // must lie in 0 to 255, since a larger one would spill into its neighbour: (255, 16, 32, 48)
    // gives 0xFF102030.
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A 32-bit image (format 1) whose pixel (x, y) is f(x, y) as 0xAARRGGBB.
inline ImageData MakeImage(int w, int h, const std::function<uint32_t(int, int)>& f)
{
    ImageData image;
    image.width = w;
    image.height = h;
    image.format = PixelFormatA8R8G8B8;
    image.pixels.SetSize(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t p = f(x, y);
            uint8_t* o = image.pixels.At((y * w + x) * 4);
            // Bytes go blue, green, red, alpha: 0xFF102030 is stored as 30 20 10 FF.
            o[0] = uint8_t(p);
            o[1] = uint8_t(p >> 8);
            o[2] = uint8_t(p >> 16);
            o[3] = uint8_t(p >> 24);
        }
    return image;
}

inline ImageData SolidImage(int w, int h, uint32_t argb)
{
    return MakeImage(w, h, [argb](int, int) { return argb; });
}

template <typename T = Bitmap>
std::unique_ptr<T> MakeResource(ImageData image, bool reloadable = true)
{
    auto r = std::make_unique<T>(image, false);
    r->reloadable = reloadable;
    return r;
}

// A drawable that is neither a Bitmap nor a Texture.
class OtherMaterial : public Material
{
public:
    int GetWidth() const override { return 16; }
    int GetHeight() const override { return 16; }
    bool HasAlpha() const override { return false; }
};

} // namespace cachetest
