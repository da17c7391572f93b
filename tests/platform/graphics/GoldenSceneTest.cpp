/*
 * Draws one busy scene on two devices that differ only in their thread count, 1 and 8, requires
 * the same pixels of both, and then holds the first picture against the committed one. DrawScene
 * builds its texture in code and places its quads with Sprite. Render states carry over from one
 * draw to the next, so the order of its calls is part of the picture.
 */
#include "DeviceFixture.h"

#include "tests/support/GoldenImage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace gfxtest;

namespace
{

// Turns the four corners about the centre (cx, cy); w and h are full sizes, so at 0 degrees a 64 x
// 64 sprite at 40, 40 spans 8 to 72 each way.
std::array<Vertex, 4> Sprite(float cx, float cy, float w, float h, float degrees, uint32_t color,
                             bool mirrored)
{
    float r = degrees * 3.14159265f / 180.0f;
    float c = std::cos(r);
    float s = std::sin(r);
    auto v = [&](float dx, float dy, float u, float t)
    {
        float x = dx * w / 2;
        float y = dy * h / 2;
        return Vertex{cx + x * c - y * s, cy + x * s + y * c, 0, 1, color, 0, u, t, u, t};
    };
    float u0 = mirrored ? 1.0f : 0.0f;
    float u1 = mirrored ? 0.0f : 1.0f;
    return {v(-1, -1, u0, 0), v(-1, 1, u0, 1), v(1, 1, u1, 1), v(1, -1, u1, 0)};
}

// A fixed scene: a gradient-and-ring sprite drawn rotated, scaled up and down,
// mirrored, tinted, blended three ways and alpha-tested, plus a fan of lines.
std::vector<uint32_t> DrawScene(DeviceFixture& f)
{
    std::vector<uint32_t> texels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            int dx = x - 16;
            int dy = y - 16;
            int d2 = dx * dx + dy * dy;
            // Solid within radius 15, alpha 96 from there to 16 and clear beyond: in row 16, x = 2
            // gives 196 and 255, x = 1 gives 225 and 96, x = 0 gives 256 and 0.
            uint32_t a = d2 < 225 ? 255u : (d2 < 256 ? 96u : 0u);
            texels[size_t(y) * 32 + x] = Argb(int(a), x * 8, y * 8, (d2 / 4) & 255);
        }
    auto tex = f.MakeTexture(32, 32, texels, 0);
    f.device->Clear(Argb(255, 30, 40, 60));
    f.UseTextureTimesDiffuse(tex, true);
    f.BlendAlpha();
    f.DrawQuads({Sprite(40, 40, 64, 64, 0, 0xFFFFFFFFu, false),
                 Sprite(120, 40, 48, 80, 30, 0xFFFFFFFFu, true),
                 Sprite(200, 50, 12, 12, 45, 0xFFFFC080u, false),
                 Sprite(60, 130, 100, 40, -15, 0x80FFFFFFu, false)});
    // One and One leave the source alpha out, so texels of alpha 0 add their colour too.
    f.BlendFunc(BlendOp::Add, BlendFactor::One, BlendFactor::One);
    f.DrawQuads({Sprite(150, 130, 70, 70, 10, 0xFF808080u, false)});
    f.BlendFunc(BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero);
    f.DrawQuads({Sprite(210, 150, 60, 60, 60, 0xFFFFFFFFu, true)});
    f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    f.device->SetRenderState(RenderState::AlphaTestEnable, 1);
    f.device->SetRenderState(RenderState::AlphaFunc, uint32_t(CompareFunc::Greater));
    // With Greater, alpha 255 passes while the rim's 96 and the clear corners fail.
    f.device->SetRenderState(RenderState::AlphaRef, 128);
    f.Filter(0, false);
    f.DrawQuads({Sprite(40, 200, 40, 40, 0, 0xFFFFFFFFu, false)});
    f.device->SetRenderState(RenderState::AlphaTestEnable, 0);
    f.UseDiffuseOnly();
    f.BlendAlpha();
    std::vector<std::array<Vertex, 2>> lines;
    // Sixteen steps of pi / 8 make one full turn of lines, each 40 long.
    for (int i = 0; i < 16; ++i)
    {
        float a = float(i) * 3.14159265f / 8;
        lines.push_back({Vertex{140, 210, 0, 1, Argb(255, 255, 255, 0), 0, 0, 0, 0, 0},
                         Vertex{140 + 40 * std::cos(a), 210 + 40 * std::sin(a), 0, 1,
                                Argb(128, 0, 255, 255), 0, 0, 0, 0, 0}});
    }
    f.DrawLines(lines);
    return ReadBackBuffer(f.device->BackBuffer());
}

} // namespace

TEST(GoldenScene, IsByteIdenticalAcrossRunsAndToTheCommittedImage)
{
    DeviceFixture a(256, 256, 1);
    DeviceFixture b(256, 256, 8);
    std::vector<uint32_t> first = DrawScene(a);
    ASSERT_EQ(first, DrawScene(b));

    const std::string golden = std::string(TUMBLEROOT_TEST_DIR) + "/golden_scene.png";
    EXPECT_TRUE(MatchesGoldenImage(golden, 256, 256, first,
                                   [&](const std::string& path)
                                   { return a.device->WriteBackBufferPng(path); }));
}
