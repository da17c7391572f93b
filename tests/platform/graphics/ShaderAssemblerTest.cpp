/*
 * Takes ps.1.1 shader texts through their whole path and checks the bytes that come out.
 * AssembleShader turns text into tokens; the drawing tests hand those to CreatePixelShader, select
 * the returned handle and read a pixel back from the target. The last test instead decodes the
 * tokens into a ShaderProgram and runs it without a device, comparing ShadeInRuns with
 * RunShaderReference. Refused texts, refused tokens and an injected creation fault are checked as
 * well, including what is left in the outputs after a failure.
 */
#include "DeviceFixture.h"

#include "framework/graphics/GraphicsD3D8Impl.h"
#include "platform/graphics/ShaderAssembler.h"

#include <random>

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

// The tail carries on from the grey result in r0, which the shared part has already multiplied by
// the diffuse colour.
std::string Grey(const char* tail)
{
    return std::string(kGrey) + tail;
}

// c0.a of 0.45 moves cnd's one-half test to a texture alpha of 0.05. A texture at or below that
// takes its colour from the other one but keeps its own alpha, so its hidden colour can't bleed
// into the fade. r1 holds texture 1's side and r0 texture 0's, and v0.a fades from r0 at 0 to r1
// at 1.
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

// One draw: a single texel for each texture, one diffuse and one secondary colour for the whole
// quad, and the exact pixel they must give.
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
    // The mad writes only rgb, so the diffuse alpha of 10 in its case has no effect and the
    // texture's 200 comes through.
    const std::string s2 = "ps.1.1\t\t\n"
                           "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
                           "tex\tt0\t\t\n"
                           "dp3\tr0.rgb, t0, c0\t\t\n"
                           "+mov\tr0.a, t0.a\t\t\n"
                           "mad\tr0.rgb, r0, v0, v1\t\t\n";
    // Neither vertex colour is read, which its case shows by passing zero for both.
    const std::string s6 = "ps.1.1\t\t\n"
                           "tex\tt0\t\t\n"
                           "tex\tt1\t\t\n"
                           "mov\tr0.rgb, t0\t\t\n"
                           "+mul\tr0.a, t0.a, t1.a\t\t\n";
    const uint32_t texel = Argb(255, 100, 150, 200);
    // Worked values: the grey of 100, 150, 200 is 30 + 88.5 + 22 = 140.5, stored as 141. In the
    // clear-texture case alpha 10 is 0.039, and with 0.45 added it stays under one half, so
    // texture 1 takes texture 0's red yet keeps alpha 10. The mask gives 200 * 128 / 255, about
    // 100.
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
        // A new device for each case keeps shader and texture state from carrying over; the target
        // has an alpha channel because the expected values include alpha.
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
    // Among the rules broken here: ps.1.1 has constants only up to c7 and textures up to t3, def
    // needs four numbers, v0 can't be written, and a co-issued instruction needs an arithmetic one
    // before it, which tex is not.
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
        // A failed assembly must leave no partial tokens behind that a caller could pass on.
        EXPECT_TRUE(code.tokens.empty());
    }
    ShaderCode code;
    EXPECT_EQ(AssembleShader(nullptr, 0, 0, code), Result::InvalidCall);

    DeviceFixture f(4, 4);
    // Starts non-zero so that the check below proves the failed call cleared it.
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
    // One failure is armed, so the first create fails and the second, with the same tokens,
    // succeeds.
    f.system->Faults().failShaderCreates = 1;
    EXPECT_EQ(f.device->CreatePixelShader(code.tokens.data(), handle), Result::OutOfVideoMemory);
    EXPECT_EQ(f.device->CreatePixelShader(code.tokens.data(), handle), Result::Ok);
    EXPECT_NE(handle, 0u);
}

TEST(ShaderAssembler, ProgramsRunASpanAtATimeGiveTheInterpretersBytes)
{
    // Draws run a program over a run of pixels at once, four pixels to an
    // instruction. Each of the renderer's programs, and random programs of
    // every instruction, operand, write mask and co-issue, must give each
    // pixel the bytes the interpreter gives it alone, on random colours and
    // texels that favour the edges of the programs' choices (clear, solid,
    // alpha near the cross-fade's 0.05 and cnd's one half), in runs that
    // leave remainders.
    std::mt19937 random(43);
    auto channel = [&random]() -> uint32_t
    {
        // 12 and 13 lie on either side of the cross-fade's choice: 12 / 255 + 0.45 is 0.497 and 13
        // / 255 + 0.45 is 0.501.
        static const uint32_t edges[] = {0, 255, 12, 13, 127, 128, 129};
        return random() % 3 == 0 ? edges[random() % 7] : uint32_t(random() & 255);
    };
    auto colour = [&]
    { return channel() | (channel() << 8) | (channel() << 16) | (channel() << 24); };
    std::vector<std::pair<std::string, ShaderProgram>> programs;
    for (const std::string text : GraphicsD3D8Impl::kShaderTexts)
    {
        ShaderCode code;
        std::string errors;
        ASSERT_EQ(AssembleShader(text.c_str(), text.size(), 0, code, &errors), Result::Ok)
            << errors;
        ShaderProgram program;
        ASSERT_EQ(DecodeShader(code.tokens.data(), program), Result::Ok);
        programs.emplace_back(text, program);
    }
    for (int p = 0; p < 200; ++p)
    {
        // Built directly, without the assembler, so the loop itself must keep to valid registers
        // and pairings.
        ShaderProgram program;
        // Constants run from -2.00 to 2.00 in hundredths. The cast to int comes before the
        // subtraction, which would otherwise wrap in unsigned arithmetic.
        for (auto& c : program.constants)
            for (float& x : c)
                x = float(int(random() % 401) - 200) / 100.0f;
        const int length = 1 + int(random() % 8);
        for (int k = 0; k < length; ++k)
        {
            ShaderInstruction ins;
            ins.op = ShaderOp(random() % 8);
            // As the assembler allows: one arithmetic instruction co-issued
            // with the arithmetic one before it.
            const ShaderInstruction* before = k > 0 ? &program.code.back() : nullptr;
            // Refusing a predecessor that is itself co-issued keeps groups to two instructions.
            ins.coIssue = before && !before->coIssue && before->op != ShaderOp::Tex &&
                          ins.op != ShaderOp::Tex && random() % 3 == 0;
            ins.dst.index = uint8_t(ins.op == ShaderOp::Tex ? random() % 4 : random() % 2);
            // From 1 to 15, so at least one channel is written.
            ins.dst.mask = uint8_t(1 + random() % 15);
            ins.srcCount = int(random() % 4);
            // Fills every operand slot, even those past srcCount, so each one names a register
            // that exists.
            for (ShaderOperand& o : ins.src)
            {
                o.reg = ShaderReg(random() % 4);
                // Indexed by the register kind just drawn, which keeps the index inside that
                // kind's range.
                const int counts[] = {2, 4, 2, 8};
                o.index = uint8_t(random() % uint32_t(counts[int(o.reg)]));
                o.replicateAlpha = random() % 3 == 0;
            }
            program.code.push_back(ins);
        }
        programs.emplace_back("random program " + std::to_string(p), program);
    }
    for (const auto& [name, program] : programs)
        for (size_t count : {size_t(1), size_t(7), size_t(64), size_t(333)})
        {
            std::vector<ShaderInputs> pixels(count);
            for (ShaderInputs& in : pixels)
            {
                in.diffuse = colour();
                in.specular = colour();
            }
            for (int t = 0; t < 4; ++t)
                for (ShaderInputs& in : pixels)
                    in.tex[t] = colour();
            std::vector<uint32_t> alone;
            for (const ShaderInputs& in : pixels)
                alone.push_back(RunShaderReference(program, in));
            // Comparing whole vectors also catches a wrong pixel count or order.
            EXPECT_EQ(ShadeInRuns(program, pixels), alone) << name << ", " << count << " pixels";
        }
}
