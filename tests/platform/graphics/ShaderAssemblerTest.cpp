#include "DeviceFixture.h"

#include "platform/graphics/ShaderAssembler.h"

using namespace gfxtest;

namespace
{

// The renderer's shader texts, in its layout: mnemonic, tab, operands, tabs.
const char* const kGrey = "ps.1.1\t\t\n"
                          "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
                          "tex\tt0\t\t\n"
                          "dp3\tr0.rgb, t0, c0\t\t\n"
                          "+mov\tr0.a, t0\t\t\n"
                          "mul\tr0, r0, v0\t\t\n";

std::string Grey(const char* tail)
{
    return std::string(kGrey) + tail;
}

const char* const kCrossFade = "ps.1.1\t\t\n"
                               "def\tc0, 0.0f, 0.0f, 0.0f, 0.45f\t\t\n"
                               "tex\tt0\t\t\n"
                               "tex\tt1\t\t\n"
                               "add\tr0, t1, c0\t\t\n"
                               "cnd\tr1.rgb, r0.a, r0, t0\t\t\n"
                               "+mov\tr1.a, t1.a\t\t\n"
                               "add\tr0, t0, c0\t\t\n"
                               "cnd\tr0.rgb, r0.a, r0, t1\t\t\n"
                               "+mov\tr0.a, t0.a\t\t\n"
                               "lrp\tr0, v0.a, r1, r0\t\t\n";

struct ShaderCase
{
    const char* name;
    std::string text;
    uint32_t t0;
    uint32_t t1;
    uint32_t v0;
    uint32_t v1;
    uint32_t expected; // A, R, G, B
};

} // namespace

TEST(ShaderAssembler, EachShaderGivesItsPixel)
{
    const std::string s2 = "ps.1.1\t\t\n"
                           "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
                           "tex\tt0\t\t\n"
                           "dp3\tr0.rgb, t0, c0\t\t\n"
                           "+mov\tr0.a, t0.a\t\t\n"
                           "mad\tr0.rgb, r0, v0, v1\t\t\n";
    const std::string s6 = "ps.1.1\t\t\n"
                           "tex\tt0\t\t\n"
                           "tex\tt1\t\t\n"
                           "mov\tr0.rgb, t0\t\t\n"
                           "+mul\tr0.a, t0.a, t1.a\t\t\n";
    const uint32_t texel = Argb(255, 100, 150, 200);
    const ShaderCase cases[] = {
        {"grey", Grey(""), texel, 0, 0xFFFFFFFFu, 0, Argb(255, 141, 141, 141)},
        {"grey towards secondary", Grey("lrp\tr0.rgb, v1.a, v1, r0\t\t\n"), texel, 0, 0xFFFFFFFFu,
         Argb(128, 255, 0, 0), Argb(255, 198, 70, 70)},
        {"grey plus secondary keeps texture alpha", s2, Argb(200, 100, 150, 200), 0,
         Argb(10, 128, 128, 128), Argb(0, 0, 0, 100), Argb(200, 71, 71, 171)},
        {"grey times secondary", Grey("mul\tr0.rgb, r0, v1\t\t\n"), texel, 0, 0xFFFFFFFFu,
         Argb(255, 255, 128, 0), Argb(255, 141, 71, 0)},
        {"cross-fade shows texture 0", std::string(kCrossFade) + "mul\tr0.rgb, r0, v0\t\t\n",
         Argb(255, 255, 0, 0), Argb(255, 0, 0, 255), Argb(0, 255, 255, 255), 0,
         Argb(255, 255, 0, 0)},
        {"cross-fade shows texture 1", std::string(kCrossFade) + "mul\tr0.rgb, r0, v0\t\t\n",
         Argb(255, 255, 0, 0), Argb(255, 0, 0, 255), Argb(255, 255, 255, 255), 0,
         Argb(255, 0, 0, 255)},
        {"cross-fade halfway", std::string(kCrossFade) + "mul\tr0.rgb, r0, v0\t\t\n",
         Argb(255, 255, 0, 0), Argb(255, 0, 0, 255), Argb(128, 255, 255, 255), 0,
         Argb(255, 127, 0, 128)},
        {"cross-fade borrows colour from a clear texture",
         std::string(kCrossFade) + "mul\tr0.rgb, r0, v0\t\t\n", Argb(255, 255, 0, 0),
         Argb(10, 0, 0, 255), Argb(255, 255, 255, 255), 0, Argb(10, 255, 0, 0)},
        {"cross-fade plus secondary", std::string(kCrossFade) + "mad\tr0.rgb, r0, v0, v1\t\t\n",
         Argb(255, 255, 0, 0), Argb(255, 0, 0, 255), Argb(255, 128, 128, 128), Argb(0, 0, 0, 51),
         Argb(255, 0, 0, 179)},
        {"mask", s6, Argb(200, 10, 20, 30), Argb(128, 255, 255, 255), Argb(0, 0, 0, 0), 0,
         Argb(100, 10, 20, 30)},
    };
    for (const ShaderCase& c : cases)
    {
        DeviceFixture f(4, 4, 1, Format::A8R8G8B8);
        ShaderCode code;
        std::string errors;
        ASSERT_EQ(AssembleShader(c.text.c_str(), c.text.size(), 0, code, &errors), Result::Ok)
            << c.name << ": " << errors;
        uint32_t handle = 0;
        ASSERT_EQ(f.device->CreatePixelShader(code.tokens.data(), handle), Result::Ok) << c.name;
        f.device->SetPixelShader(handle);
        f.device->SetTexture(0, f.MakeTexture(1, 1, {c.t0}));
        f.device->SetTexture(1, f.MakeTexture(1, 1, {c.t1}));
        f.device->SetTextureStageState(1, StageState::TexCoordIndex, 1);
        f.DrawQuads({DeviceFixture::Rect(0, 0, 4, 4, c.v0, 1, 1, c.v1)});
        EXPECT_EQ(f.Pixel(2, 2), c.expected) << c.name;
    }
}

TEST(ShaderAssembler, MalformedTextIsAnErrorNotACrash)
{
    const char* const bad[] = {
        "",
        "ps.2.0\ntex t0\n",
        "ps.1.1\ntexkill t0\n",
        "ps.1.1\ndef c0, 1, 2, 3\n",
        "ps.1.1\ndef c9, 1, 2, 3, 4\n",
        "ps.1.1\ntex t0\nmov r0, t7\n",
        "ps.1.1\ntex t0\nmov r0.xyz, t0\n",
        "ps.1.1\ntex t0\n+mov r0.a, t0\n",
        "ps.1.1\ntex t0\nmov r0, t0, t0\n",
        "ps.1.1\ntex t0\nmov v0, t0\n",
        "ps.1.1\ndef c0, 1, x, 3, 4\nmov r0, c0\n",
    };
    for (const char* text : bad)
    {
        ShaderCode code;
        std::string errors;
        EXPECT_TRUE(Failed(AssembleShader(text, strlen(text), 0, code, &errors))) << text;
        EXPECT_TRUE(code.tokens.empty());
    }
    ShaderCode code;
    EXPECT_EQ(AssembleShader(nullptr, 0, 0, code), Result::InvalidCall);

    DeviceFixture f(4, 4);
    uint32_t handle = 7;
    const uint32_t garbage[] = {1, 2, 3, 0xFFFFFFFFu};
    EXPECT_TRUE(Failed(f.device->CreatePixelShader(garbage, handle)));
    EXPECT_EQ(handle, 0u);
}

TEST(ShaderAssembler, DeviceWithoutShaderSupportOrWithAFaultRefuses)
{
    DeviceFixture f(4, 4);
    std::string text = Grey("");
    ShaderCode code;
    ASSERT_EQ(AssembleShader(text.c_str(), text.size(), 0, code), Result::Ok);
    uint32_t handle = 0;
    f.system->Faults().failShaderCreates = 1;
    EXPECT_EQ(f.device->CreatePixelShader(code.tokens.data(), handle), Result::OutOfVideoMemory);
    EXPECT_EQ(f.device->CreatePixelShader(code.tokens.data(), handle), Result::Ok);
    EXPECT_NE(handle, 0u);
}
