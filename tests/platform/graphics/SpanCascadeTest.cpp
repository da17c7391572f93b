// Draws that are neither plain sprites nor shaded run the texture stages, the
// alpha test and the blend a span at a time, in vector lanes. A stage that
// passes the current colour on keeps a draw on the pixel-by-pixel cascade:
// each case is drawn both ways, over the same random picture, and every byte
// must match. (The suite runs again on the baseline vector paths.)

#include "DeviceFixture.h"

#include <cmath>
#include <random>

using namespace gfxtest;

namespace
{

// Each half of a stage has its own operation and its own two arguments, listed in the order Draw
// passes them to Stage. SelectArg1 and SelectArg2 read one argument, so the other is only a filler
// there, as both are under Disable.
struct StageSpec
{
    StageOp colorOp;
    StageArg color1;
    StageArg color2;
    StageOp alphaOp;
    StageArg alpha1;
    StageArg alpha2;
};

struct WriteSpec
{
    // When this is false Draw makes no BlendFunc call, so the operation and the factors below are
    // not used.
    bool blend;
    BlendOp op;
    BlendFactor src;
    BlendFactor dst;
};

struct Case
{
    const char* name;
    // Holds one or two stages. Draw binds textures and sets filters for stages 0 and 1 only, so a
    // third stage that reads the texture would need its own set up there.
    std::vector<StageSpec> stages;
    WriteSpec write;
};

constexpr StageArg kTex = StageArg::Texture;
constexpr StageArg kDif = StageArg::Diffuse;
constexpr StageArg kCur = StageArg::Current;
constexpr StageArg kSpec = StageArg::Specular;
constexpr StageArg kFactor = StageArg::TFactor;

constexpr WriteSpec kAsItIs{false, BlendOp::Add, BlendFactor::One, BlendFactor::Zero};
constexpr WriteSpec kAlpha{true, BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha};
constexpr WriteSpec kAdd{true, BlendOp::Add, BlendFactor::One, BlendFactor::One};
constexpr WriteSpec kMultiply{true, BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero};
// Source times destination is counted twice, once through each factor, so a mid-grey source of 128
// over 100 gives about 100 again and brighter sources lighten the picture.
constexpr WriteSpec kMultiply2x{true, BlendOp::Add, BlendFactor::DestColor, BlendFactor::SrcColor};
constexpr WriteSpec kSubtract{true, BlendOp::Subtract, BlendFactor::One, BlendFactor::One};

// The states the renderer sets (texture times colour, the grey-free colour
// modes with the secondary colour, colour alone), under each of its blends.
std::vector<Case> RendererCases()
{
    const StageSpec modulate{StageOp::Modulate, kTex, kDif, StageOp::Modulate, kTex, kDif};
    // SelectArg2 takes the diffuse colour on both halves, so this state never reads the texture.
    const StageSpec colourOnly{StageOp::SelectArg2, kCur, kDif, StageOp::SelectArg2, kCur, kDif};
    const StageSpec addSpecular{StageOp::Add, kCur, kSpec, StageOp::Disable, kCur, kCur};
    const StageSpec timesSpecular{StageOp::Modulate, kCur, kSpec, StageOp::Disable, kCur, kCur};
    // The alpha this stage hands on is the specular alpha, not the texture's, because the stage
    // after it uses the current alpha as its blend weight.
    const StageSpec textureAlpha{StageOp::Modulate, kTex, kDif, StageOp::SelectArg1, kSpec, kCur};
    // Weighs the specular colour against the current colour by the alpha the first stage left: at
    // 255 the specular colour replaces the current one, at 0 the current one stays. The alpha half
    // then makes a new alpha from this stage's own texture and the diffuse alpha.
    const StageSpec towardsSpecular{StageOp::BlendCurrentAlpha, kSpec, kCur,
                                    StageOp::Modulate,          kTex,  kDif};
    std::vector<Case> cases;
    const std::pair<const char*, WriteSpec> writes[] = {
        {"as it is", kAsItIs},
        {"alpha", kAlpha},
        {"add", kAdd},
        {"multiply", kMultiply},
        {"multiply 2x", kMultiply2x},
        {"subtract", kSubtract},
    };
    // Five cases for each blend, in a fixed order, so a failing index can be read back: case 13 is
    // blend 13 / 5 = 2, "add", with stage list 13 % 5 = 3, modulate then timesSpecular.
    for (const auto& [name, write] : writes)
    {
        cases.push_back({name, {modulate}, write});
        cases.push_back({name, {colourOnly}, write});
        cases.push_back({name, {modulate, addSpecular}, write});
        cases.push_back({name, {modulate, timesSpecular}, write});
        cases.push_back({name, {textureAlpha, towardsSpecular}, write});
    }
    return cases;
}

// Every stage operation on colour and on alpha, and every blend operation
// and factor, each somewhere in the sweep.
std::vector<Case> SweepCases()
{
    const StageOp ops[] = {
        StageOp::SelectArg1,
        StageOp::SelectArg2,
        StageOp::Modulate,
        StageOp::Modulate2x,
        StageOp::Modulate4x,
        StageOp::Add,
        StageOp::AddSigned,
        StageOp::AddSigned2x,
        StageOp::Subtract,
        StageOp::AddSmooth,
        StageOp::BlendDiffuseAlpha,
        StageOp::BlendTextureAlpha,
        StageOp::BlendFactorAlpha,
        StageOp::BlendTextureAlphaPm,
        StageOp::BlendCurrentAlpha,
        StageOp::PreModulate,
        StageOp::ModulateAlphaAddColor,
        StageOp::ModulateColorAddAlpha,
    };
    const BlendFactor factors[] = {
        BlendFactor::Zero,         BlendFactor::One,          BlendFactor::SrcColor,
        BlendFactor::InvSrcColor,  BlendFactor::SrcAlpha,     BlendFactor::InvSrcAlpha,
        BlendFactor::DestAlpha,    BlendFactor::InvDestAlpha, BlendFactor::DestColor,
        BlendFactor::InvDestColor,
    };
    const BlendOp blendOps[] = {BlendOp::Add, BlendOp::Subtract, BlendOp::RevSubtract, BlendOp::Min,
                                BlendOp::Max};
    const StageArg args[] = {kTex, kDif, kCur, kSpec, kFactor};
    std::vector<Case> cases;
    // One counter picks everything but the first stage's operations. Case 13 has colour operation
    // 13 / 3 = 4, Modulate4x, with alpha Modulate; it blends by Min with InvSrcColor and
    // DestAlpha, and being odd it gets a second stage, BlendCurrentAlpha on colour and Modulate on
    // alpha.
    size_t i = 0;
    for (StageOp colour : ops)
        for (StageOp alpha : {StageOp::Disable, StageOp::Modulate, colour})
        {
            // Blending is off in every fourth case. The operation and both factors all follow from
            // i % 10, so the sweep has ten blend combinations, and each factor serves once as
            // source and once as destination among them.
            const WriteSpec write{i % 4 != 0, blendOps[i % 5], factors[i % 10],
                                  factors[(3 * i + 7) % 10]};
            const StageSpec first{colour, kTex, args[(i + 1) % 5], alpha, args[i % 5], kDif};
            // The moduli here and above are the lengths of the arrays they index (18, 10 and 5)
            // and must change with them. The steps 5 and 7 keep the second stage from simply
            // repeating the first stage's operations.
            const StageSpec second{ops[(5 * i + 3) % 18], kCur, args[(i + 2) % 5],
                                   ops[(7 * i + 1) % 18], kTex, kCur};
            if (i % 2 == 0)
                cases.push_back({"sweep", {first}, write});
            else
                cases.push_back({"sweep", {first, second}, write});
            ++i;
        }
    return cases;
}

// The picture after the case's draws over a random one, drawn through the span
// cascade or, with `perPixel`, the cascade pixel by pixel (a last stage that
// passes the colour on keeps it there).
std::vector<uint32_t> Draw(const Case& c, uint32_t seed, bool linear, bool alphaTest, Format format,
                           bool perPixel)
{
    const int w = 71;
    const int h = 45;
    // The seed decides every random value below, so two calls with the same arguments but for
    // perPixel get the same textures, colours and alpha reference. Nothing that depends on
    // perPixel may take a number from this generator, or the two pictures would differ for that
    // reason alone.
    std::mt19937 random(seed);
    // The generator is captured by reference so that each call carries on the sequence; a copy
    // would start all three pictures with the same texels.
    auto texels = [&random](int n)
    {
        std::vector<uint32_t> out(size_t(n) * 1);
        for (uint32_t& t : out)
        {
            // Clear texels keep random colour under their zero alpha, so a stage or factor that
            // ignores alpha still shows it. Bright ones have every colour channel at 240 or more.
            switch (random() % 4)
            {
            case 0:
                t = uint32_t(random()) & 0x00FFFFFFu; // clear
                break;
            case 1:
                t = 0xFF000000u | uint32_t(random()); // solid
                break;
            case 2:
                t = 0xFFF0F0F0u | uint32_t(random()); // bright: saturates sums
                break;
            default:
                t = uint32_t(random());
            }
        }
        return out;
    };
    const std::vector<uint32_t> picture = texels(w * h);
    const int tw = 13;
    const int th = 9;
    const std::vector<uint32_t> first = texels(tw * th);
    const std::vector<uint32_t> second = texels(7 * 5);

    auto colour = [&random] { return uint32_t(random()); };
    std::vector<std::array<Vertex, 4>> quads;
    auto shade = [&](std::array<Vertex, 4> q)
    {
        // Replaces the 0 that Rect was given as colour, with a separate diffuse and specular
        // colour at each corner.
        for (Vertex& v : q)
        {
            v.diffuse = colour();
            v.specular = colour();
        }
        return q;
    };
    // Colours that change over the quad, and one colour for all: odd
    // widths, one-pixel columns and rows, quads cut by every edge, scaled,
    // turned.
    quads.push_back(shade(DeviceFixture::Rect(3.0f, 2.0f, 3.0f + tw, 2.0f + th, 0)));
    quads.push_back(DeviceFixture::Rect(20.4f, 5.7f, 57.9f, 30.2f, colour(), 1, 1, colour()));
    quads.push_back(shade(DeviceFixture::Rect(-6.3f, 20.5f, 15.1f, 50.8f, 0)));
    quads.push_back(shade(DeviceFixture::Rect(60.0f, -3.0f, 61.0f, 44.0f, 0)));
    quads.push_back(shade(DeviceFixture::Rect(1.0f, 40.0f, 75.0f, 41.0f, 0)));
    quads.push_back(shade(DeviceFixture::Rect(45.2f, 33.3f, 80.6f, 52.1f, 0)));
    {
        const float r = 0.6f;
        const float cx = 35.5f;
        const float cy = 22.5f;
        // Only the positions of this unit square are replaced below; whatever else Rect put in the
        // vertices stays.
        std::array<Vertex, 4> turned = shade(DeviceFixture::Rect(0, 0, 1, 1, 0));
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int k = 0; k < 4; ++k)
        {
            const float dx = corners[k][0] * 18;
            const float dy = corners[k][1] * 12;
            // Turns a 36 by 24 quad by 0.6 radians about the middle of the picture, so its rows
            // start and end at different columns. The first corner, (-18, -12) from the middle,
            // lands near (27.4, 2.4), and the whole quad stays inside the picture.
            turned[size_t(k)].x = cx + dx * std::cos(r) - dy * std::sin(r);
            turned[size_t(k)].y = cy + dx * std::sin(r) + dy * std::cos(r);
        }
        quads.push_back(turned);
    }

    DeviceFixture f(w, h, 1, format);
    auto background = f.MakeTexture(w, h, picture);
    f.UseTextureTimesDiffuse(background, false);
    // The background has to be drawn before the case's stages, blend and alpha test are set, since
    // those would change the random picture that the blends read as destination. White diffuse
    // leaves its colours as they are.
    f.DrawQuads({DeviceFixture::Rect(0, 0, float(w), float(h), 0xFFFFFFFFu)});
    f.device->SetTexture(0, f.MakeTexture(tw, th, first));
    f.device->SetTexture(1, f.MakeTexture(7, 5, second));
    for (uint32_t s = 0; s < 2; ++s)
        f.Filter(s, linear);
    uint32_t s = 0;
    for (const StageSpec& st : c.stages)
        f.Stage(s++, st.colorOp, st.color1, st.color2, st.alphaOp, st.alpha1, st.alpha2);
    // Selecting the current colour and alpha changes no value, only the path taken. The comparison
    // means something only while the device keeps such a stage off the span path; otherwise both
    // draws would run the same code and agree whatever it did.
    if (perPixel)
        f.Stage(s++, StageOp::SelectArg1, kCur, kCur, StageOp::SelectArg1, kCur, kCur);
    // Ends the cascade right after the last stage in use, which is stage 1, 2 or 3 depending on
    // the case and on perPixel.
    f.Stage(s, StageOp::Disable, kCur, kCur, StageOp::Disable, kCur, kCur);
    if (c.write.blend)
        f.BlendFunc(c.write.op, c.write.src, c.write.dst);
    if (alphaTest)
    {
        const CompareFunc funcs[] = {CompareFunc::Greater, CompareFunc::LessEqual,
                                     CompareFunc::Equal, CompareFunc::NotEqual};
        f.device->SetRenderState(RenderState::AlphaTestEnable, 1);
        f.device->SetRenderState(RenderState::AlphaFunc, uint32_t(funcs[seed % 4]));
        f.device->SetRenderState(RenderState::AlphaRef, uint32_t(random() & 255));
    }
    f.DrawQuads(quads);
    const DeviceSurface& out = f.device->BackBuffer();
    // Copies the pixels out before the fixture is destroyed on return, reading w * h words in one
    // run with no gap between rows.
    std::vector<uint32_t> drawn(out.Pixels(), out.Pixels() + size_t(w) * h);
    return drawn;
}

void ExpectSameBytes(const std::vector<Case>& cases)
{
    for (size_t i = 0; i < cases.size(); ++i)
        for (Format format : {Format::X8R8G8B8, Format::A8R8G8B8})
            for (bool linear : {true, false})
                for (bool alphaTest : {false, true})
                {
                    // The two flags add 0 to 3 and cases lie 8 apart, so no two settings of a list
                    // share a seed: case 1 with linear and alpha test gives 8 + 2 + 1 + 1 = 12.
                    // The format is left out, so both formats start from the same random values.
                    const uint32_t seed = uint32_t(i * 8 + linear * 2 + alphaTest + 1);
                    SCOPED_TRACE(testing::Message()
                                 << "case " << i << " (" << cases[i].name << "), "
                                 << (format == Format::X8R8G8B8 ? "opaque" : "with alpha")
                                 << ", linear " << linear << ", alpha test " << alphaTest);
                    const std::vector<uint32_t> spans =
                        Draw(cases[i], seed, linear, alphaTest, format, false);
                    const std::vector<uint32_t> pixels =
                        Draw(cases[i], seed, linear, alphaTest, format, true);
                    ASSERT_EQ(spans.size(), pixels.size());
                    size_t differ = 0;
                    // Starts one past the last pixel, meaning none found. An index reported below
                    // turns into a place by the picture's width of 71: pixel 1000 is row 14,
                    // column 6.
                    size_t first = spans.size();
                    for (size_t k = 0; k < spans.size(); ++k)
                        if (spans[k] != pixels[k])
                        {
                            // Whole words are compared, so the top byte counts for X8R8G8B8 as
                            // well.
                            first = std::min(first, k);
                            ++differ;
                        }
                    EXPECT_EQ(differ, 0u) << "first at pixel " << first << ": " << std::hex
                                          << (first < spans.size() ? spans[first] : 0) << " vs "
                                          << (first < spans.size() ? pixels[first] : 0);
                }
}

} // namespace

TEST(SpanCascade, RendererStatesGiveTheBytesOfThePixelByPixelCascade)
{
    // Thirty cases under eight settings each make 240 pairs of pictures.
    ExpectSameBytes(RendererCases());
}

TEST(SpanCascade, EveryStageOperationAndBlendGivesTheBytesOfThePixelByPixelCascade)
{
    // The sweep has 18 * 3 = 54 cases, so 432 pairs. They all share the name "sweep", and the
    // index in the trace is what tells them apart.
    ExpectSameBytes(SweepCases());
}
