// A canvas scene drawn through the renderer and its texture cache on the
// headless software device, compared pixel for pixel with a reviewed picture.
// After a deliberate change, run this test once with TUMBLEROOT_UPDATE_GOLDEN=1
// set to write the picture again, look at it, and commit it.

#include "TextureCacheTestRig.h"

#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/ImageDecoder.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace cachetest;

namespace
{

constexpr int kSize = 256;

struct SceneImages
{
    // A 32 x 32 ball: a colour gradient inside a soft-edged circle.
    std::unique_ptr<Bitmap> ball =
        MakeResource(MakeImage(32, 32,
                               [](int x, int y)
                               {
                                   int dx = x - 16;
                                   int dy = y - 16;
                                   int d2 = dx * dx + dy * dy;
                                   int a = d2 < 196 ? 255 : (d2 < 256 ? 120 : 0);
                                   return Argb(a, 80 + x * 5, 40 + y * 6, 200 - x * 3);
                               }));
    // A 24 x 16 checker with a red top row, mip-mapped.
    std::unique_ptr<Texture> checker =
        MakeResource<Texture>(MakeImage(24, 16,
                                        [](int x, int y)
                                        {
                                            if (y == 0)
                                                return Argb(255, 255, 0, 0);
                                            return ((x / 4 + y / 4) & 1) ? Argb(255, 240, 240, 240)
                                                                         : Argb(255, 30, 90, 160);
                                        }));
    // An arrow pointing right, to show turns and mirrors: 20 x 12.
    std::unique_ptr<Bitmap> arrow = MakeResource(MakeImage(20, 12,
                                                           [](int x, int y)
                                                           {
                                                               int dy = y < 6 ? 5 - y : y - 6;
                                                               bool shaft = x < 12 && dy < 2;
                                                               bool head = x >= 12 && dy <= 19 - x;
                                                               return shaft || head
                                                                          ? Argb(255, 250, 200, 40)
                                                                          : Argb(0, 0, 0, 0);
                                                           }));
    // A mask: opaque on the left half, fading to nothing on the right.
    std::unique_ptr<Bitmap> mask = MakeResource(MakeImage(
        32, 32, [](int x, int) { return Argb(x < 16 ? 255 : 255 - (x - 16) * 16, 0, 0, 0); }));
};

// Every kind of drawing the canvas offers, on one 256 x 256 picture.
std::vector<uint32_t> DrawScene(CacheRig& rig)
{
    SceneImages images;
    Canvas canvas(rig.gfx.get(), kSize, kSize);
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(24, 32, 48));

    // Images: whole, tinted, a part, stretched, mirrored, untextured.
    canvas.DrawImage(images.ball.get(), 4, 4);
    canvas.DrawImageColored(images.ball.get(), Color(255, 128, 128, 200), 40, 4);
    canvas.DrawImagePart(Rect(8, 8, 16, 16), images.ball.get(), Rect(76, 4, 16, 16));
    canvas.DrawImageStretched(images.checker.get(), Color::White(), 96, 4, 48, 32);
    canvas.DrawImagePart(Rect(0, 0, 20, 12), images.arrow.get(), Rect(170, 4, -20, 12));
    canvas.DrawImagePart(Rect(0, 0, 20, 12), images.arrow.get(), Rect(174, 4, 20, 12));
    canvas.DrawImagePart(Rect(0, 0, 20, 12), images.arrow.get(), Rect(200, 28, 20, -12));
    canvas.DrawImageStretched(nullptr, Color(60, 200, 90, 160), 224, 4, 28, 28);
    // A source reaching past its image is cut, never read beyond it.
    canvas.DrawImagePart(Rect(16, 16, 32, 32), images.ball.get(), Rect(150, 20, 32, 32));

    // Rotations: the image's own (counter-clockwise) and the canvas's (clockwise).
    canvas.DrawImageRotatedCentered(images.arrow.get(), Color::White(), 30, 70, 45);
    canvas.DrawImageRotated(images.arrow.get(), 70, 70, Rect(0, -6, 20, 12), 90);
    {
        CanvasStateGuard guard(&canvas);
        canvas.RotateAround(30, 110, 70);
        canvas.DrawImage(images.checker.get(), 98, 62);
    }

    // Colour modes with a secondary colour.
    canvas.SetSecondaryColor(Color(255, 0, 0, 128));
    const int modes[] = {ColorModeBlendSecondary,
                         ColorModeAddSecondary,
                         ColorModeModulateSecondary,
                         ColorModeGrey,
                         ColorModeGrey | ColorModeBlendSecondary,
                         ColorModeGrey | ColorModeAddSecondary};
    float x = 4;
    for (int mode : modes)
    {
        canvas.SetColorMode(mode);
        canvas.DrawImage(images.ball.get(), x, 100);
        x += 36;
    }
    canvas.SetColorMode(ColorModeModulate);

    // Blend modes and the alpha test.
    canvas.DrawImageStretched(images.checker.get(), Color::White(), 4, 140, 120, 40);
    canvas.SetBlendMode(BlendAdditive);
    canvas.DrawImage(images.ball.get(), 8, 144);
    canvas.SetBlendMode(BlendMultiply);
    canvas.DrawImage(images.ball.get(), 44, 144);
    canvas.SetBlendMode(BlendNone);
    canvas.DrawImage(images.ball.get(), 80, 144);
    canvas.SetBlendMode(BlendAlpha);
    canvas.SetAlphaTest(AlphaTestGreater, 128);
    canvas.DrawImage(images.ball.get(), 130, 144);
    canvas.SetAlphaTest(AlphaTestOff, 0);
    canvas.DrawMaskedImage(images.ball.get(), 1, images.mask.get(), Color::White(), 170, 144);

    // Nested states: each level acts inside the one before.
    {
        CanvasStateGuard outer(&canvas);
        canvas.Translate(200, 210);
        canvas.Rotate(20);
        canvas.DrawRect(Rect(-20, -20, 40, 40), Color(255, 255, 0));
        {
            CanvasStateGuard inner(&canvas);
            canvas.Scale(0.5f, 0.5f);
            canvas.DrawImage(images.ball.get(), -16, -16);
            canvas.DrawCircle(Vector2(0, 0), Color(0, 255, 255), 40);
        }
        canvas.DrawLine(Color(255, 0, 255), -30, 30, 30, 30);
    }

    // Lines and circles.
    for (int i = 0; i < 8; ++i)
        canvas.DrawLine(Color(255, 255 - i * 30, i * 30, 200), 10, 200 + float(i) * 6, 120,
                        190 + float(i) * 8);
    canvas.DrawCircle(Vector2(150, 220), Color::White(), 20);
    canvas.DrawCircle(Vector2(150, 220), Color(255, 100, 100), 3);
    canvas.DrawCircle(Vector2(150, 220), Color(255, 100, 100), 0.5f);
    canvas.Finish();
    rig.gfx->EndFrame();

    return ReadBackBufferOpaque(rig.R().device->BackBuffer());
}

} // namespace

TEST(CanvasGolden, SceneIsByteIdenticalAcrossRunsAndToTheCommittedPicture)
{
    // One rasteriser thread, then eight: the picture must not depend on how
    // the work is split.
    RigCaps one;
    one.rasterThreads = 1;
    CacheRig first(one, kSize, kSize);
    std::vector<uint32_t> picture = DrawScene(first);
    RigCaps many;
    many.rasterThreads = 8;
    CacheRig second(many, kSize, kSize);
    ASSERT_EQ(picture, DrawScene(second));

    const std::string golden = std::string(TUMBLEROOT_TEST_DIR) + "/golden/canvas_scene.png";
    EXPECT_TRUE(MatchesGoldenImage(golden, kSize, kSize, picture,
                                   [&](const std::string& path)
                                   { return first.R().device->WriteBackBufferPng(path); }));
}
