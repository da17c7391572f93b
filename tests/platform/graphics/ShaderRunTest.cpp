// The rasteriser runs a shaded draw's pixels a run at a time, four pixels to
// a vector; the reference reads each instruction channel by channel. Both must give the same
// bytes for every program the renderer compiles, whatever the inputs.
#include "platform/graphics/ShaderRun.h"
#include "DeviceFixture.h"
#include "framework/graphics/GraphicsD3D8Impl.h"
#include "platform/graphics/ShaderAssembler.h"

#include <cstring>
#include <string>
#include <vector>

using namespace platform;
using namespace gfxtest;

namespace
{

ShaderProgram Decode(const char* text)
{
    ShaderCode code;
    std::string errors;
    EXPECT_EQ(AssembleShader(text, std::strlen(text), 0, code, &errors), Result::Ok) << errors;
    ShaderProgram program;
    EXPECT_EQ(DecodeShader(code.tokens.data(), program), Result::Ok);
    return program;
}

std::vector<uint32_t> RandomTexels(int w, int h, uint32_t seed)
{
    std::vector<uint32_t> t(size_t(w) * h);
    for (size_t i = 0; i < t.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // A clear rim, as sprites have, and every alpha inside it.
        const int x = int(i) % w;
        const int y = int(i) / w;
        const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        t[i] = rim ? (seed & 0x00FFFFFFu) : seed;
    }
    return t;
}

} // namespace

TEST(ShaderRun, TheVectorRunGivesTheReferenceBytesForEveryRendererShader)
{
    // Random words, and words of one repeated byte with alphas about the
    // cross-fades' 0.05 threshold and the blend's ends, so that every
    // channel value and the conditional's both sides are met.
    std::vector<ShaderInputs> inputs;
    uint32_t seed = 2463534242u;
    auto next = [&]()
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int i = 0; i < 20000; ++i)
        inputs.push_back({next(), next(), {next(), next(), next(), next()}});
    for (uint32_t k = 0; k < 256; ++k)
    {
        const uint32_t grey = k * 0x01010101u;
        for (uint32_t alpha : {0u, 12u, 13u, 14u, 127u, 128u, 255u})
        {
            const uint32_t a = (grey & 0x00FFFFFFu) | (alpha << 24);
            inputs.push_back({a, grey, {grey, a, a, grey}});
            inputs.push_back({grey, a, {a, grey, grey, a}});
        }
    }
    int program = 0;
    for (const char* text : GraphicsD3D8Impl::kShaderTexts)
    {
        const ShaderProgram decoded = Decode(text);
        const std::vector<uint32_t> shaded = ShadeInRuns(decoded, inputs);
        int differing = 0;
        for (size_t k = 0; k < inputs.size(); ++k)
        {
            const ShaderInputs& in = inputs[k];
            const uint32_t expected = RunShaderReference(decoded, in);
            const uint32_t got = shaded[k];
            if (got != expected && ++differing <= 3)
                ADD_FAILURE() << "shader S" << program << ": diffuse " << std::hex << in.diffuse
                              << ", specular " << in.specular << ", t0 " << in.tex[0] << ", t1 "
                              << in.tex[1] << " gives " << got << ", the reference " << expected;
        }
        EXPECT_EQ(differing, 0) << "shader S" << program;
        ++program;
    }
}

TEST(ShaderRun, ShadedSpritesAtOneToOneGiveTheProgramsAnswerBlendedOverTheGround)
{
    // Every renderer shader draws two-texture sprites 1:1, blended by alpha
    // over a ground of random texels, some cut by the target's edges. Each
    // pixel must be the reference's answer for its texels, blended as the
    // device blends: (source * a + pixel * (255 - a) + 127) / 255.
    constexpr int kW = 48;
    constexpr int kH = 40;
    constexpr int kSprite = 20;
    const auto ground = RandomTexels(kW, kH, 3);
    // Both textures come in stretches of equal texels, of lengths from one
    // to a whole row and ending at other places in each, as clear rims and
    // flat patches come: pixels where both stretches go on may share the
    // program's answer, and a pixel where either ends must not.
    auto inStretches = [](std::vector<uint32_t> texels, int longest)
    {
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0, stretch = 1 + y % longest; x < kSprite; ++x)
                if (x % stretch != 0)
                    texels[size_t(y) * kSprite + size_t(x)] =
                        texels[size_t(y) * kSprite + size_t(x) - 1];
        return texels;
    };
    const auto first = inStretches(RandomTexels(kSprite, kSprite, 7), kSprite);
    const auto second = inStretches(RandomTexels(kSprite, kSprite, 11), 3);
    const uint32_t diffuse = 0xA0E0C080u;
    const uint32_t specular = 0x60204080u;
    const int places[][2] = {{4, 5}, {-6, 22}, {35, -8}, {30, 28}};
    int program = 0;
    for (const char* text : GraphicsD3D8Impl::kShaderTexts)
    {
        DeviceFixture f(kW, kH);
        const ShaderProgram decoded = Decode(text);
        ShaderCode code;
        ASSERT_EQ(AssembleShader(text, std::strlen(text), 0, code), Result::Ok);
        uint32_t handle = 0;
        ASSERT_EQ(f.device->CreatePixelShader(code.tokens.data(), handle), Result::Ok);
        f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        f.UseTextureTimesDiffuse(f.MakeTexture(kW, kH, ground), true);
        f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0xFFFFFFFFu)});
        f.BlendAlpha();
        f.device->SetTexture(0, f.MakeTexture(kSprite, kSprite, first));
        f.device->SetTexture(1, f.MakeTexture(kSprite, kSprite, second));
        f.Filter(1, true);
        f.device->SetTextureStageState(1, StageState::TexCoordIndex, 1);
        f.device->SetPixelShader(handle);
        std::vector<uint32_t> expected(ground);
        for (const auto& at : places)
        {
            const float x = float(at[0]);
            const float y = float(at[1]);
            f.DrawQuads(
                {DeviceFixture::Rect(x, y, x + kSprite, y + kSprite, diffuse, 1, 1, specular)});
            for (int ty = 0; ty < kSprite; ++ty)
                for (int tx = 0; tx < kSprite; ++tx)
                {
                    const int px = at[0] + tx;
                    const int py = at[1] + ty;
                    if (px < 0 || py < 0 || px >= kW || py >= kH)
                        continue;
                    const size_t texel = size_t(ty) * kSprite + size_t(tx);
                    const uint32_t c = RunShaderReference(
                        decoded, {diffuse, specular, {first[texel], second[texel], 0, 0}});
                    uint32_t& pixel = expected[size_t(py) * kW + size_t(px)];
                    const uint32_t a = c >> 24;
                    uint32_t out = 0xFF000000u;
                    for (int shift : {0, 8, 16})
                    {
                        const uint32_t sc = (c >> shift) & 255;
                        const uint32_t dc = (pixel >> shift) & 255;
                        out |= std::min<uint32_t>(255, (sc * a + dc * (255 - a) + 127) / 255)
                               << shift;
                    }
                    pixel = out;
                }
        }
        f.device->Present(nullptr);
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (f.Pixel(x, y) != (expected[size_t(y) * kW + size_t(x)] | 0xFF000000u) &&
                    ++differing <= 3)
                    ADD_FAILURE() << "shader S" << program << " at " << x << ", " << y << ": "
                                  << std::hex << f.Pixel(x, y) << ", expected "
                                  << expected[size_t(y) * kW + size_t(x)];
        EXPECT_EQ(differing, 0) << "shader S" << program;
        ++program;
    }
}
