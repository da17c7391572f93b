/*
 * Checks how the texture cache turns bitmaps into device textures and when it lets them go. A test
 * builds a rig with the device limits it needs, makes a resource from known pixels, and reaches
 * the cache directly through FindMaterial or by drawing with a Canvas inside a frame. It then
 * reads back texels, screen pixels, recorded device calls or log lines. The cache becomes the
 * listener of a resource it holds an entry for, which is how unloading, reloading and destruction
 * reach it. TextureMemory outlives a single entry, so tests compare it with a value taken at their
 * start.
 */
#include "TextureCacheTestRig.h"

#include "framework/core/Exception.h"
#include "framework/graphics/CanvasStateGuard.h"

#include <gtest/gtest.h>

#include <new>

using namespace cachetest;
using DevFormat = platform::Format;

namespace
{

// Draws the image at (x, y) in a frame of its own on a black screen.
void DrawFrame(CacheRig& rig, Material* image, float x, float y, int colorMode = 0)
{
    Canvas canvas(rig.gfx.get(), rig.host.width, rig.host.height);
    rig.gfx->BeginFrame();
    // The black clear gives pixels outside the image a known value, 0xFF000000, which tests
    // compare with.
    rig.gfx->Clear(Color::Black());
    canvas.SetColorMode(colorMode);
    canvas.DrawImage(image, x, y);
    // Finish comes before EndFrame so that what the canvas holds is drawn while the frame is still
    // open.
    canvas.Finish();
    rig.gfx->EndFrame();
}

} // namespace

// With power-of-two sizes a plain Bitmap rounds each side up, so no pixel is lost: 600x300 becomes
// 1024x512. A Texture goes to the nearer power instead and may shrink: 724 is 212 above 512 but
// 300 below 1024, so it becomes 512, while 800 becomes 1024.
TEST(TextureCache, PowerOfTwoAndSquareSizes)
{
    struct Case
    {
        const char* name;
        bool pow2;
        bool square;
        // Largest side the device takes. It limits each side separately: at 512, a 600x300 image
        // gets a 512x300 texture.
        uint32_t maxTexture;
        bool texture; // a Texture rather than a plain Bitmap
        int w, h;
        int expectW, expectH;
        // A Texture expects the full chain down to 1x1, so side 512 gives 10 levels and 1024 gives
        // 11. A plain Bitmap has one.
        int levels;
    };
    const Case cases[] = {
        {"bitmap 600x300 rounds up", true, false, 4096, false, 600, 300, 1024, 512, 1},
        {"texture 724 rounds to nearest", true, false, 4096, true, 724, 724, 512, 512, 10},
        {"texture 600", true, false, 4096, true, 600, 600, 512, 512, 10},
        {"texture 800", true, false, 4096, true, 800, 800, 1024, 1024, 11},
        {"powers of two stay", true, false, 4096, false, 256, 64, 256, 64, 1},
        {"square takes the larger side", true, true, 4096, false, 600, 300, 1024, 1024, 1},
        {"no caps keep the size", false, false, 4096, false, 600, 300, 600, 300, 1},
        {"limited to the largest texture", false, false, 512, false, 600, 300, 512, 300, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CacheRig::Caps caps;
        caps.pow2 = c.pow2;
        caps.square = c.square;
        caps.maxTexture = c.maxTexture;
        CacheRig rig(caps);
        // One solid colour makes the last texel tell padding from image: it has this colour only
        // when the texture is no larger than the image on either side.
        ImageData image = SolidImage(c.w, c.h, Argb(255, 10, 20, 30));
        std::unique_ptr<Bitmap> bitmap =
            c.texture ? std::unique_ptr<Bitmap>(MakeResource<Texture>(std::move(image)))
                      : MakeResource<Bitmap>(std::move(image));
        TextureCacheEntry* e = rig.Cache().FindMaterial(bitmap.get());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->width, c.expectW);
        EXPECT_EQ(e->height, c.expectH);
        ASSERT_TRUE(e->texture);
        EXPECT_EQ(e->texture->GetLevelCount(), c.levels);
        // Without this link the cache would not hear that the bitmap was reloaded, unloaded or
        // destroyed.
        EXPECT_EQ(bitmap->GetListener(), &rig.Cache());
        // The image lands at the top-left, cut by a smaller texture.
        EXPECT_EQ(CacheRig::Texel(*rig.Entry(bitmap.get()), e->width - 1, e->height - 1) ==
                      Argb(255, 10, 20, 30),
                  c.expectW <= c.w && c.expectH <= c.h);
    }
}

// A default-made resource has no size of its own, yet must get a 1x1 entry rather than null,
// whether or not sizes are rounded to powers of two.
TEST(TextureCache, ZeroSizedResourcesCountAsOne)
{
    for (bool pow2 : {false, true})
    {
        SCOPED_TRACE(pow2 ? "pow2" : "any size");
        CacheRig::Caps caps;
        caps.pow2 = pow2;
        CacheRig rig(caps);
        for (bool texture : {false, true})
        {
            std::unique_ptr<Bitmap> b = texture
                                            ? std::unique_ptr<Bitmap>(std::make_unique<Texture>())
                                            : std::make_unique<Bitmap>();
            b->format = PixelFormatA8R8G8B8;
            b->reloadable = false;
            TextureCacheEntry* e = rig.Cache().FindMaterial(b.get());
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->width, 1);
            EXPECT_EQ(e->height, 1);
        }
    }
}

TEST(TextureCache, PaddedBitmapDrawsOneToOneWithItsTexelScale)
{
    CacheRig::Caps caps;
    caps.pow2 = true;
    // The screen is larger than in most tests because the image, drawn at (10, 20), reaches x =
    // 609 and y = 319.
    CacheRig rig(caps, 1024, 768);
    // The colour depends on the position, so a shift or a wrong scale shows up as a wrong value.
    // For (599, 299): red 599 & 255 = 87, green 299 & 255 = 43, blue 5090 & 255 = 226.
    auto f = [](int x, int y) { return Argb(255, x & 255, y & 255, (x * 7 + y * 3) & 255); };
    auto bitmap = MakeResource(MakeImage(600, 300, f));
    DrawFrame(rig, bitmap.get(), 10, 20);
    CachedTexture* e = rig.Entry(bitmap.get());
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->width, 1024);
    ASSERT_EQ(e->height, 512);
    // Transparent padding right and below the image.
    EXPECT_EQ(CacheRig::Texel(*e, 599, 299), f(599, 299));
    // The first texel right of the image, then the first below it, then the far corner.
    EXPECT_EQ(CacheRig::Texel(*e, 600, 0), 0u);
    EXPECT_EQ(CacheRig::Texel(*e, 0, 300), 0u);
    EXPECT_EQ(CacheRig::Texel(*e, 1023, 511), 0u);
    // Texel centres fall on pixel centres only with scales 1/1024 and 1/512.
    const int points[][2] = {{0, 0}, {599, 0}, {0, 299}, {599, 299}, {300, 150}, {123, 287}};
    for (const auto& p : points)
        EXPECT_EQ(rig.Pixel(10 + p[0], 20 + p[1]), f(p[0], p[1])) << p[0] << "," << p[1];
    // 10 + 600 is the first column past the image and 20 + 300 the first row below it, so the
    // padding must not darken or widen what is drawn.
    EXPECT_EQ(rig.Pixel(610, 20), 0xFF000000u);
    EXPECT_EQ(rig.Pixel(10, 320), 0xFF000000u);
}

TEST(TextureCache, TextureGetsItsMipChain)
{
    // A 4x4 texture has levels of 4, 2 and 1 texels a side. On level 1 the left texel averages
    // four red ones and stays red. Level 2 averages both halves: red (200 + 0) / 2 = 100, blue (0
    // + 100) / 2 = 50.
    CacheRig rig;
    auto texture = MakeResource<Texture>(MakeImage(
        4, 4, [](int x, int) { return x < 2 ? Argb(255, 200, 0, 0) : Argb(255, 0, 0, 100); }));
    TextureCacheEntry* e = rig.Cache().FindMaterial(texture.get());
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->texture->GetLevelCount(), 3);
    EXPECT_EQ(CacheRig::Texel(*rig.Entry(texture.get()), 0, 0, 1), Argb(255, 200, 0, 0));
    EXPECT_EQ(CacheRig::Texel(*rig.Entry(texture.get()), 0, 0, 2), Argb(255, 100, 0, 50));

    // Without mip-map support a Texture has one level.
    CacheRig::Caps caps;
    CacheRig flat(caps);
    // The capability is switched off after the rig is built but before the first lookup, which is
    // early enough because the level count is settled when the texture is made.
    flat.R().caps.canMipmap = false;
    auto other = MakeResource<Texture>(SolidImage(8, 8, Argb(255, 1, 2, 3)));
    ASSERT_NE(flat.Cache().FindMaterial(other.get()), nullptr);
    EXPECT_EQ(flat.Cache().FindMaterial(other.get())->texture->GetLevelCount(), 1);
}

TEST(TextureCache, MemoryCounterCountsTextureAndGreyCopyAndReturnsOnUnload)
{
    // No pixel shaders: the grey colour modes draw from a grey copy.
    CacheRig::Caps caps;
    caps.pixelShaderVersion = 0;
    CacheRig rig(caps);
    // Taken before the bitmap is first drawn, so the difference below belongs to this bitmap
    // alone.
    const int start = TextureMemory;
    // The colour is chosen so that truncation shows: 60 from red, 59 from green and 5.5 from blue
    // make 124.5, which must come out as 124 and not 125.
    auto bitmap = MakeResource(SolidImage(256, 256, Argb(255, 200, 100, 50)), false);
    DrawFrame(rig, bitmap.get(), 0, 0, ColorModeGrey);
    // 256 x 256 x 4 = 262144 bytes for the texture and as many again for the grey copy.
    EXPECT_EQ(TextureMemory - start, 524288);
    EXPECT_EQ(rig.host.textureMemory, TextureMemory); // published at the end of the frame
    // (0.11 * 50 + 0.59 * 100 + 0.3 * 200) truncated.
    EXPECT_EQ(rig.Pixel(5, 5), Argb(255, 124, 124, 124));

    // Unloading releases both textures and gives their bytes back, but keeps the entry, unlike a
    // flush or the destruction of the resource.
    bitmap->NotifyUnloaded();
    EXPECT_EQ(TextureMemory, start);
    CachedTexture* e = rig.Entry(bitmap.get());
    ASSERT_NE(e, nullptr); // the entry stays, without texture
    EXPECT_FALSE(e->texture);
    EXPECT_FALSE(e->greyTexture);
    EXPECT_EQ(e->size, 0);
}

TEST(TextureCache, GreyCopiesAreFilledForEveryFormat)
{
    CacheRig::Caps caps;
    caps.pixelShaderVersion = 0;
    CacheRig rig(caps);
    // White in 16-bit 5-6-5: grey white, where an unfilled copy would be black.
    ImageData image;
    image.width = 8;
    image.height = 8;
    image.format = PixelFormatR5G6B5;
    // Two bytes a pixel with every bit set, which is white in 5-6-5.
    image.pixels.Resize(8 * 8 * 2, uint8_t(0xFF));
    auto bitmap = std::make_unique<Bitmap>(image, false);
    bitmap->reloadable = false;
    DrawFrame(rig, bitmap.get(), 0, 0, ColorModeGrey | ColorModeModulate);
    EXPECT_EQ(rig.Pixel(3, 3), 0xFFFFFFFFu);
    CachedTexture* e = rig.Entry(bitmap.get());
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->greyTexture);
    // Two textures of 64 texels at 2 bytes each: 256 bytes. The grey copy keeps the 16-bit size.
    EXPECT_EQ(e->size, 2 * 8 * 8 * 2);
}

TEST(TextureCache, FlushForgetsEveryEntryAndTheNextDrawMakesANewOne)
{
    CacheRig rig;
    const int start = TextureMemory;
    auto a = MakeResource(SolidImage(16, 16, Argb(255, 255, 0, 0)), false);
    auto b = MakeResource(SolidImage(16, 16, Argb(255, 0, 255, 0)), false);
    DrawFrame(rig, a.get(), 0, 0);
    DrawFrame(rig, b.get(), 0, 0);
    EXPECT_EQ(rig.Cache().GetEntryCount(), 2);
    // The flush must also clear the listeners, or a resource destroyed later would report to a
    // cache that no longer knows it.
    rig.gfx->FlushTextures();
    EXPECT_EQ(rig.Cache().GetEntryCount(), 0);
    EXPECT_EQ(a->GetListener(), nullptr);
    EXPECT_EQ(b->GetListener(), nullptr);
    EXPECT_EQ(TextureMemory, start);
    // The renderer skips the bind for the material it holds as current, so a flushed one must not
    // stay there.
    EXPECT_EQ(rig.R().currentMaterial, nullptr);
    DrawFrame(rig, a.get(), 0, 0);
    EXPECT_EQ(rig.Cache().GetEntryCount(), 1);
    EXPECT_EQ(rig.Pixel(1, 1), Argb(255, 255, 0, 0));
    // The renderer flushes at its end; the resources outlive it.
    rig.gfx.reset();
    // The draw after the flush had given this bitmap an entry again, so the null here comes from
    // the renderer's end and not from the flush above.
    EXPECT_EQ(a->GetListener(), nullptr);
    EXPECT_EQ(TextureMemory, start);
}

TEST(TextureCache, ReloadKeepsTheEntryAndTheNextDrawShowsTheNewPixels)
{
    CacheRig rig;
    auto bitmap = MakeResource(SolidImage(16, 16, Argb(255, 255, 0, 0)), false);
    // One canvas and one frame span both draws, so the renderer still has the first bind in place
    // when the second draw comes.
    Canvas canvas(rig.gfx.get(), 256, 256);
    rig.gfx->BeginFrame();
    canvas.DrawImage(bitmap.get(), 0, 0);
    canvas.Finish();
    // Kept to show that a reload refills the same entry instead of making another.
    CachedTexture* before = rig.Entry(bitmap.get());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(rig.Pixel(4, 4), Argb(255, 255, 0, 0));

    int pitch = 0;
    uint8_t* p = bitmap->Lock(pitch);
    ASSERT_NE(p, nullptr);
    // The pixels are walked as one run, which relies on rows of exactly 16 x 4 = 64 bytes.
    for (int i = 0; i < 16 * 16; ++i)
    {
        // Bytes lie in the order blue, green, red, alpha. Green is already 0 and alpha 255, so
        // changing two of them turns red into blue.
        p[4 * i] = 255; // blue
        p[4 * i + 2] = 0;
    }
    bitmap->Unlock(); // tells the cache: reloaded
    EXPECT_EQ(rig.Entry(bitmap.get()), before);
    // The bucket is the low 12 bits of the address, 0 to 4095: an address ending in 0x12340 goes
    // to bucket 0x340. It depends on nothing a reload changes.
    EXPECT_EQ(TextureCache::BucketOf(bitmap.get()),
              int(reinterpret_cast<uintptr_t>(bitmap.get()) & 0xFFF));

    // Same texture, same modes: without forgetting the renderer would skip
    // the bind and draw the old texture.
    canvas.DrawImage(bitmap.get(), 20, 0);
    canvas.Finish();
    rig.gfx->EndFrame();
    // 20 + 4 lies inside the second copy; the first one ends at x = 15.
    EXPECT_EQ(rig.Pixel(24, 4), Argb(255, 0, 0, 255));
}

TEST(TextureCache, ADestroyedResourceIsNoLongerTheCurrentMaterial)
{
    CacheRig rig;
    Canvas canvas(rig.gfx.get(), 256, 256);
    // A new bitmap made at the address of a destroyed one must not be taken
    // for it: the renderer would skip its bind and draw the released texture.
    alignas(Bitmap) unsigned char storage[sizeof(Bitmap)];
    ImageData red = SolidImage(16, 16, Argb(255, 255, 0, 0));
    // Placement new puts both bitmaps at the same address for certain, where the heap would only
    // do so by chance.
    Bitmap* first = new (storage) Bitmap(red, false);
    rig.gfx->BeginFrame();
    canvas.DrawImage(first, 0, 0);
    canvas.Finish();
    EXPECT_EQ(rig.R().currentMaterial, first);
    // The storage is a plain byte array, so the destructor has to be called by hand. The checks
    // before it are EXPECTs, which do not leave the test early and skip it.
    first->~Bitmap();
    EXPECT_EQ(rig.R().currentMaterial, nullptr);
    EXPECT_EQ(rig.Cache().GetEntryCount(), 0);

    ImageData green = SolidImage(16, 16, Argb(255, 0, 255, 0));
    Bitmap* second = new (storage) Bitmap(green, false);
    canvas.DrawImage(second, 20, 0);
    canvas.Finish();
    rig.gfx->EndFrame();
    // The red square was already drawn, so it stays on the screen although its texture is gone.
    EXPECT_EQ(rig.Pixel(4, 4), Argb(255, 255, 0, 0));
    EXPECT_EQ(rig.Pixel(24, 4), Argb(255, 0, 255, 0));
    second->~Bitmap();
    EXPECT_EQ(rig.Cache().GetEntryCount(), 0);
}

TEST(TextureCache, UnloadedResourceIsRebound)
{
    CacheRig rig;
    Canvas canvas(rig.gfx.get(), 256, 256);
    auto bitmap = MakeResource(SolidImage(16, 16, Argb(255, 255, 0, 0)), false);
    rig.gfx->BeginFrame();
    canvas.DrawImage(bitmap.get(), 0, 0);
    canvas.Finish();
    // This reference keeps the old texture alive, so no new one can take its address and confuse
    // the comparison with the bound stages.
    std::shared_ptr<platform::DeviceTexture> old = rig.Entry(bitmap.get())->texture;
    bitmap->NotifyUnloaded();
    EXPECT_EQ(rig.R().currentMaterial, nullptr);
    for (const auto& bound : rig.R().stageTextures)
        EXPECT_NE(bound, old);
    // Drops the calls of the first draw, so the counts below cover the second one only.
    rig.Calls().Clear();
    canvas.DrawImage(bitmap.get(), 0, 0);
    canvas.Finish();
    rig.gfx->EndFrame();
    // Drawn with nothing bound until the resource loads again.
    EXPECT_EQ(rig.Calls().Count("CreateTexture"), 0u);
    // The draw is still issued; only the texture is absent.
    EXPECT_EQ(rig.Calls().Count("DrawIndexedPrimitive"), 1u);
}

// Two outcomes are kept apart: a material the cache does not handle gives null and gets no
// listener, while a bitmap in a format the device lacks gets an entry with a null texture.
TEST(TextureCache, WhatGetsNoEntry)
{
    CacheRig rig;
    // Neither a Bitmap nor a Texture.
    OtherMaterial other;
    EXPECT_EQ(rig.Cache().FindMaterial(&other), nullptr);
    EXPECT_EQ(other.GetListener(), nullptr);
    EXPECT_EQ(rig.Cache().FindMaterial(nullptr), nullptr);

    // A format without a device format: an entry without texture, not failed.
    ImageData grey;
    grey.width = 4;
    grey.height = 4;
    grey.format = PixelFormatL8;
    grey.pixels.Resize(16, uint8_t(7));
    auto l8 = std::make_unique<Bitmap>(grey, false);
    TextureCacheEntry* e = rig.Cache().FindMaterial(l8.get());
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->texture);
    // The flag is for textures that could not be made. Here none was attempted, as the call count
    // below shows.
    EXPECT_FALSE(rig.Entry(l8.get())->failed);
    EXPECT_EQ(rig.Calls().Count("CreateTexture"), 0u);
}

TEST(TextureCache, FailuresAreRetriedAtTheNextDraw)
{
    CacheRig rig;
    auto bitmap = MakeResource(SolidImage(16, 16, Argb(255, 1, 2, 3)));
    // Only the next creation fails. The failed lookup must leave neither entry nor listener
    // behind, so that the second lookup starts afresh and succeeds.
    rig.Faults().failTextureCreates = 1;
    EXPECT_EQ(rig.Cache().FindMaterial(bitmap.get()), nullptr);
    EXPECT_TRUE(rig.log.HasLine("error: IDirect3DDevice8::CreateTexture() failed.\n"));
    EXPECT_EQ(bitmap->GetListener(), nullptr);
    EXPECT_EQ(rig.Cache().GetEntryCount(), 0);
    ASSERT_NE(rig.Cache().FindMaterial(bitmap.get()), nullptr);

    // A lost device makes no textures; the draw goes untextured.
    auto other = MakeResource(SolidImage(16, 16, Argb(255, 1, 2, 3)));
    rig.Faults().losePresents = 1;
    // The renderer meets the lost device at Present, so this has to come before the lookup.
    rig.gfx->Present();
    EXPECT_EQ(rig.Cache().FindMaterial(other.get()), nullptr);
    EXPECT_EQ(other->GetListener(), nullptr);
}

// A source with alpha never falls to an opaque format, even when that is the only other one
// accepted. An opaque source prefers an opaque format but may take one with alpha. Unknown means
// that no format fits.
TEST(TextureCache, ChoosesAnAcceptedFormatOfTheSameClass)
{
    struct Case
    {
        const char* name;
        std::vector<DevFormat> accepted;
        DevFormat source;
        DevFormat expect;
    };
    const Case cases[] = {
        {"accepted as it is", {DevFormat::R5G6B5}, DevFormat::R5G6B5, DevFormat::R5G6B5},
        {"24-bit falls to 32-bit",
         {DevFormat::X8R8G8B8, DevFormat::A8R8G8B8},
         DevFormat::R8G8B8,
         DevFormat::X8R8G8B8},
        {"alpha stays with alpha",
         {DevFormat::A4R4G4B4, DevFormat::X8R8G8B8},
         DevFormat::A8R8G8B8,
         DevFormat::A4R4G4B4},
        {"DXT5 before DXT3", {DevFormat::Dxt3, DevFormat::Dxt5}, DevFormat::Dxt2, DevFormat::Dxt5},
        {"opaque may take an alpha format",
         {DevFormat::A1R5G5B5},
         DevFormat::Dxt1,
         DevFormat::A1R5G5B5},
        {"nothing accepted", {}, DevFormat::A8R8G8B8, DevFormat::Unknown},
        {"A8 has no class", {DevFormat::A8R8G8B8}, DevFormat::A8, DevFormat::Unknown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CacheRig rig;
        // Replaces the adapter's list after the rig is built; the choice must follow this list.
        rig.R().d3d->Adapter(0).textureFormats = c.accepted;
        EXPECT_EQ(rig.Cache().ChooseTextureFormat(c.source), c.expect);
    }
}

// The full size is 64 x 64 x 4 = 16384 bytes, and the cases hold 100, 16128 and 16383. A short
// buffer is logged but does not stop the entry from being made.
TEST(TextureCache, ShortPixelBuffersAreNeverReadPastTheirEnd)
{
    // Far fewer bytes than 64 x 64 x 4, one row short, one byte short.
    for (const int bytes : {100, 64 * 63 * 4, 64 * 64 * 4 - 1})
    {
        SCOPED_TRACE(bytes);
        CacheRig rig;
        ImageData image;
        image.width = 64;
        image.height = 64;
        image.format = PixelFormatA8R8G8B8;
        image.pixels.Resize(bytes, uint8_t(9));
        auto bitmap = std::make_unique<Bitmap>(image, false);
        bitmap->reloadable = false;
        EXPECT_NE(rig.Cache().FindMaterial(bitmap.get()), nullptr);
        EXPECT_TRUE(rig.log.HasLine("error: Image '' holds fewer pixels than its size needs.\n"));
    }
}

TEST(TextureCache, LockTextureForVideoFrames)
{
    CacheRig rig;
    // A device-held bitmap is written through the device texture.
    ImageData black = SolidImage(64, 32, 0);
    // Given the renderer, the bitmap locks the device texture itself, so the pitch is the device's
    // choice.
    auto frame = std::make_unique<Bitmap>(black, true, rig.gfx.get());
    int pitch = 0;
    uint8_t* p = frame->Lock(pitch);
    ASSERT_NE(p, nullptr);
    // Rows may be padded beyond 256 bytes, which is why the loop steps by pitch and not by the
    // width.
    EXPECT_GE(pitch, 64 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            uint8_t* px = p + y * pitch + x * 4;
            px[0] = 0;
            px[1] = 200;
            px[2] = 0;
            px[3] = 255;
        }
    frame->Unlock();
    DrawFrame(rig, frame.get(), 0, 0);
    // The last pixel of the last row would be wrong if the rows had been stepped wrongly.
    EXPECT_EQ(rig.Pixel(63, 31), Argb(255, 0, 200, 0));

    // A texture smaller than its resource (rounded down to 512) would take a
    // short buffer: the lock gives null instead.
    CacheRig::Caps caps;
    caps.pow2 = true;
    CacheRig pow2(caps);
    // 724 rounds down to 512, so a caller writing 724 rows would run past the locked texture.
    auto big = MakeResource<Texture>(SolidImage(724, 724, 0));
    int bigPitch = -1;
    EXPECT_EQ(pow2.gfx->LockTexture(big.get(), &bigPitch), nullptr);
    // A refused lock leaves the caller's pitch untouched, so the null pointer is the only sign of
    // failure.
    EXPECT_EQ(bigPitch, -1);
    // Unlocking after a refused lock, or unlocking null, must do nothing.
    pow2.gfx->UnlockTexture(big.get());
    EXPECT_EQ(pow2.gfx->LockTexture(nullptr, &bigPitch), nullptr);
    pow2.gfx->UnlockTexture(nullptr);
}

TEST(TextureCache, CaptureRectCopiesTheDrawnFrame)
{
    // The 32x24 image at (16, 12) covers x 16 to 47 and y 12 to 35, red up to x = 31 and blue from
    // x = 32. The corners keep the clear colour.
    CacheRig rig(CacheRig::Caps{}, 64, 48);
    auto bitmap = MakeResource(MakeImage(
        32, 24, [](int x, int) { return x < 16 ? Argb(255, 255, 0, 0) : Argb(128, 0, 0, 255); }));
    Canvas canvas(rig.gfx.get(), 64, 48);
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(10, 20, 30));
    // The blue half has alpha 128. Without blending it is written unmixed, so the capture can
    // expect pure blue.
    canvas.SetBlendMode(BlendNone);
    canvas.DrawImage(bitmap.get(), 16, 12);
    canvas.Finish();
    rig.gfx->EndFrame();

    ImageData out;
    rig.gfx->CaptureRect(out, IntRect(0, 0, 64, 48), IntPoint(64, 48));
    ASSERT_EQ(out.format, PixelFormatA8R8G8B8);
    ASSERT_EQ(out.width, 64);
    ASSERT_EQ(out.height, 48);
    ASSERT_EQ(out.pixels.GetCount(), 64 * 48 * 4);
    auto at = [&](int x, int y)
    {
        const uint8_t* p = out.pixels.At((y * 64 + x) * 4);
        return Argb(p[3], p[2], p[1], p[0]);
    };
    // The capture is opaque everywhere, also where the image had alpha 128.
    for (int i = 0; i < 64 * 48; ++i)
        ASSERT_EQ(out.pixels[i * 4 + 3], 255) << "pixel " << i;
    EXPECT_EQ(at(0, 0), Argb(255, 10, 20, 30));
    EXPECT_EQ(at(20, 20), Argb(255, 255, 0, 0));
    EXPECT_EQ(at(40, 20), Argb(255, 0, 0, 255));
    EXPECT_EQ(at(63, 47), Argb(255, 10, 20, 30));

    // Scaled down by two: a 2 x 2 block of one colour stays that colour.
    ImageData half;
    rig.gfx->CaptureRect(half, IntRect(0, 0, 64, 48), IntPoint(32, 24));
    ASSERT_EQ(half.width, 32);
    // Pixel (10, 10) of the half-size capture comes from the block starting at (20, 20), which
    // lies wholly in the red part.
    const uint8_t* p = half.pixels.At((10 * 32 + 10) * 4);
    EXPECT_EQ(Argb(p[3], p[2], p[1], p[0]), Argb(255, 255, 0, 0));

    ImageData none;
    rig.gfx->CaptureRect(none, IntRect(0, 0, 64, 48), IntPoint(0, 8));
    // A target with a zero side leaves the image empty.
    EXPECT_EQ(none.width, 0);
}

TEST(TextureCache, CopyRectToImageStaysInsideTheImage)
{
    CacheRig rig(CacheRig::Caps{}, 64, 48);
    // A frame with nothing but a clear gives the copy one known colour as its source.
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(1, 2, 3));
    rig.gfx->EndFrame();
    ImageData image = SolidImage(16, 16, 0);
    // Half of the destination lies outside the image.
    rig.gfx->CopyRectToImage(image, IntRect(0, 0, 16, 16), IntRect(8, 8, 16, 16));
    auto at = [&](int x, int y)
    {
        const uint8_t* p = image.pixels.At((y * 16 + x) * 4);
        return Argb(p[3], p[2], p[1], p[0]);
    };
    // The destination starts at (8, 8), so this pixel keeps its zero, while the copy fills the
    // image up to its last pixel, (15, 15), and stops there.
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(8, 8), Argb(255, 1, 2, 3));
    EXPECT_EQ(at(15, 15), Argb(255, 1, 2, 3));
    // Formats other than 32- and 24-bit are left alone.
    ImageData l8;
    l8.width = 4;
    l8.height = 4;
    l8.format = PixelFormatL8;
    l8.pixels.Resize(16, uint8_t(5));
    rig.gfx->CopyRectToImage(l8, IntRect(0, 0, 4, 4), IntRect(0, 0, 4, 4));
    EXPECT_EQ(l8.pixels[0], 5);
}
