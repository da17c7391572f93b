/*
 * Checks which render and texture stage states the Direct3D 8 graphics object sends for its blend,
 * alpha test and colour modes, and which pixels come out. States are packed into words and
 * compared with the words sent last, so a test first brings the device to a known state, clears
 * the log and then looks at the calls that follow. The pixel tests draw small quads with tiny
 * textures and read the target back, comparing it with colours computed by hand. Some scenes
 * pretend that the adapter lacks pixel shaders, which leads drawing down another path.
 */
#include "GraphicsTestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace gfxtest;

namespace
{

// A rig with a frame already begun and an empty call log. The pixel shader version has to be given
// on construction, because the adapter's capabilities are part of the configuration the rig is
// built from.
struct Scene : Rig
{
    explicit Scene(uint32_t pixelShaderVersion = 0x0101, int size = 16)
        : Rig(Config(pixelShaderVersion))
    {
        bool windowed = true;
        gfx->SetMode(size, size, &windowed);
        gfx->BeginFrame();
        Calls().Clear();
    }

    // Static, since it runs while the base class is being initialised and no Scene exists yet.
    static platform::SystemConfig Config(uint32_t ps)
    {
        auto c = Rig::Typical(1024, 768);
        c.adapters[0].caps.pixelShaderVersion = ps;
        return c;
    }

    // A quad over pixels [x0, x1) x [y0, y1) showing the whole texture.
    static CanvasQuad Rect(float x0, float y0, float x1, float y1, float tw, float th,
                           Color color = Color::White(), Color secondary = Color(0, 0, 0, 0))
    {
        // The corners run top left, bottom left, bottom right, top right, as the drawing code
        // expects. The texture coordinates are in texels, so tw and th must be the size of the
        // texture for the whole of it to show.
        CanvasQuad q;
        const float xs[4] = {x0, x0, x1, x1};
        const float ys[4] = {y0, y1, y1, y0};
        const float us[4] = {0, 0, tw, tw};
        const float vs[4] = {0, th, th, 0};
        std::memcpy(q.x, xs, sizeof xs);
        std::memcpy(q.y, ys, sizeof ys);
        std::memcpy(q.u, us, sizeof us);
        std::memcpy(q.v, vs, sizeof vs);
        q.color = color;
        q.secondaryColor = secondary;
        return q;
    }

    // Both sets of texture coordinates span one texel, so this fits textures of 1 by 1, where each
    // pixel of the quad gets the same colour.
    static CanvasQuadEx RectEx(float x0, float y0, float x1, float y1, Color color,
                               Color secondary = Color(0, 0, 0, 0))
    {
        CanvasQuadEx q;
        CanvasQuad r = Rect(x0, y0, x1, y1, 1, 1, color, secondary);
        std::memcpy(q.x, r.x, sizeof q.x);
        std::memcpy(q.y, r.y, sizeof q.y);
        std::memcpy(q.u, r.u, sizeof q.u);
        std::memcpy(q.v, r.v, sizeof q.v);
        std::memcpy(q.u2, r.u, sizeof q.u);
        std::memcpy(q.v2, r.v, sizeof q.v);
        q.color = color;
        q.secondaryColor = secondary;
        return q;
    }
};

std::string Hex(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

// Compares blue, green, red and alpha separately, so that a rounding difference in one channel
// can't carry into the next. With a tolerance of 1, 0xFF644B00 and 0xFF654B00 are equal, but
// 0xFF664B00 is not.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const std::string& what)
{
    for (int s = 0; s < 32; s += 8)
        EXPECT_LE(std::abs(int((actual >> s) & 255) - int((expected >> s) & 255)), tolerance)
            << what << ": " << Hex(actual) << " vs " << Hex(expected);
}

} // namespace

TEST(GraphicsD3D8States, BlendModeChangesSendOnlyWhatChanged)
{
    Scene s;
    Material* tex = s.cache->Add(2, 2, {0xFFFFFFFFu});
    CanvasQuad q = Scene::Rect(0, 0, 2, 2, 2, 2);
    // This first draw sends the states for alpha blending. Clearing the log afterwards leaves just
    // the difference to the next mode.
    s.gfx->SetBlendMode(BlendAlpha);
    s.gfx->DrawQuads(tex, 1, &q);
    s.Calls().Clear();
    s.gfx->SetBlendMode(BlendAdditive);
    s.gfx->DrawQuads(tex, 1, &q);
    EXPECT_EQ(
        s.Calls().Matching("SetRenderState("),
        (std::vector<std::string>{"SetRenderState(Lighting, 0)", "SetRenderState(BlendOp, 1)",
                                  "SetRenderState(SrcBlend, 2)", "SetRenderState(DestBlend, 2)",
                                  "SetRenderState(AlphaBlendEnable, 1)"}));
    s.Calls().Clear();
    // With blending off, the operation and the two factors have no effect, so they are not sent;
    // switching blending off is enough.
    s.gfx->SetBlendMode(BlendNone);
    s.gfx->DrawQuads(tex, 1, &q);
    EXPECT_EQ(s.Calls().Matching("SetRenderState("),
              (std::vector<std::string>{"SetRenderState(Lighting, 0)",
                                        "SetRenderState(AlphaBlendEnable, 0)"}));
    // The same texture again with nothing changed binds nothing and sends nothing.
    s.Calls().Clear();
    s.gfx->DrawQuads(tex, 1, &q);
    EXPECT_EQ(s.Calls().Count("SetTexture"), 0u);
    EXPECT_EQ(s.Calls().Count("SetTextureStageState"), 0u);
    EXPECT_EQ(s.Calls().Count("SetPixelShader"), 0u);
}

TEST(GraphicsD3D8States, AlphaTestBitsAndTheirStates)
{
    Scene s;
    // The compare function sits in the bits from 24 up and the reference value in the eight below:
    // 5 and 128 (0x80) give 0x05800000. Off, or a mode that isn't known such as 9, gives 0
    // whatever the reference value.
    s.gfx->SetAlphaTest(AlphaTestGreater, 128);
    EXPECT_EQ(s.R().alphaTestBits, 0x05800000u);
    s.gfx->SetAlphaTest(AlphaTestOff, 128);
    EXPECT_EQ(s.R().alphaTestBits, 0u);
    s.gfx->SetAlphaTest(9, 128);
    EXPECT_EQ(s.R().alphaTestBits, 0u);

    Material* tex = s.cache->Add(2, 2, {0xFFFFFFFFu});
    CanvasQuad q = Scene::Rect(0, 0, 2, 2, 2, 2);
    // Two draws with the same material bind its texture once.
    s.gfx->DrawQuads(tex, 1, &q);
    s.gfx->DrawQuads(tex, 1, &q);
    EXPECT_EQ(s.Calls().Count("SetTexture("), 1u);
    // Changing only the alpha test binds again and sends the new alpha states.
    s.Calls().Clear();
    s.gfx->SetAlphaTest(AlphaTestGreater, 128);
    s.gfx->DrawQuads(tex, 1, &q);
    // Binding again goes through the stage states, but the device texture is compared on its own
    // and not set a second time.
    EXPECT_EQ(s.Calls().Count("SetTexture("), 0u); // same device texture
    EXPECT_EQ(s.Calls().Count("SetTextureStageState(0, TexCoordIndex, 0)"), 1u);
    EXPECT_EQ(s.Calls().Matching("SetRenderState(Alpha"),
              (std::vector<std::string>{"SetRenderState(AlphaTestEnable, 1)",
                                        "SetRenderState(AlphaFunc, 5)",
                                        "SetRenderState(AlphaRef, 128)"}));
}

TEST(GraphicsD3D8States, WordsSendTheirFieldsInOrder)
{
    Scene s;
    // Applying word 0 first gives a known starting point, so the next word sends the fields in
    // which it differs from 0.
    s.R().ApplyStageStates(3, 0);
    s.Calls().Clear();
    s.R().ApplyStageStates(3, 0x47373);
    EXPECT_EQ(s.Calls().Matching("SetTextureStageState(3"),
              (std::vector<std::string>{
                  "SetTextureStageState(3, ColorOp, 4)", "SetTextureStageState(3, ColorArg1, 2)",
                  "SetTextureStageState(3, ColorArg2, 0)", "SetTextureStageState(3, AlphaOp, 4)",
                  "SetTextureStageState(3, AlphaArg1, 2)", "SetTextureStageState(3, AlphaArg2, 0)",
                  "SetTextureStageState(3, MagFilter, 1)", "SetTextureStageState(3, MinFilter, 1)",
                  "SetTextureStageState(3, MipFilter, 1)"}));
    // Operation codes 8, 9 and 12 send nothing.
    s.Calls().Clear();
    // This word differs from the last one in its lowest digit alone, the colour operation. The
    // other fields are unchanged and code 8 has no state to send, so the log stays empty.
    s.R().ApplyStageStates(3, 0x47378);
    EXPECT_TRUE(s.Calls().entries.empty());

    // The same trick for the render states: start from word 0, then look at the calls for one new
    // word.
    s.R().ApplyRenderStates(0);
    s.Calls().Clear();
    s.R().ApplyRenderStates(0x7000 | 0x100 | 0x30 | 0x5);
    EXPECT_EQ(
        s.Calls().Matching("SetRenderState"),
        (std::vector<std::string>{"SetRenderState(ZFunc, 8)", "SetRenderState(ZWriteEnable, 0)",
                                  "SetRenderState(CullMode, 1)", "SetRenderState(FillMode, 2)",
                                  "SetRenderState(ZBias, 3)", "SetRenderState(BlendOp, 2)",
                                  "SetRenderState(SrcBlend, 2)", "SetRenderState(DestBlend, 2)",
                                  "SetRenderState(AlphaBlendEnable, 1)"}));
}

TEST(GraphicsD3D8States, TexturedPixels)
{
    Scene s;
    std::vector<uint32_t> texels(16);
    // Gives 16 different opaque colours. The largest product, 15 x 0x0B1D2F = 0xA6B5C1, stays
    // within 24 bits and leaves the alpha alone.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 0x0B1D2Fu);
    Material* tex = s.cache->Add(4, 4, texels);
    s.gfx->Clear(Color::Black());
    s.gfx->SetBlendMode(BlendAlpha);
    // The quad is 4 by 4 pixels like the texture, so each pixel must show exactly one texel. An
    // error in the half-pixel shift could blur or move the picture and fail here.
    CanvasQuad q = Scene::Rect(3, 5, 7, 9, 4, 4);
    s.gfx->DrawQuads(tex, 1, &q);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.Pixel(3 + x, 5 + y), texels[size_t(y * 4 + x)]);

    struct Case
    {
        const char* name;
        int blend;
        uint32_t background;
        uint32_t texel;
        uint32_t expected;
    };
    // Additive: 200 + 100 = 300 is cut to 255. Multiply: 128 x 200 / 255 is about 100, or 0x64.
    // Without blending, a texel of alpha 0 still shows its full colour.
    const Case cases[] = {
        {"additive saturates", BlendAdditive, 0xFFC86400u, 0xFF64C8FFu, 0xFFFFFFFFu},
        {"multiply 128 over 200", BlendMultiply, 0xFFC8C8C8u, 0xFF808080u, 0xFF646464u},
        {"no blending ignores alpha", BlendNone, 0xFF000000u, 0x00123456u, 0xFF123456u},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case, so no state is left over from the one before.
        Scene t;
        Material* m = t.cache->Add(1, 1, {c.texel});
        t.gfx->Clear(Color::FromARGB(c.background));
        t.gfx->SetBlendMode(c.blend);
        CanvasQuad r = Scene::Rect(0, 0, 4, 4, 1, 1);
        t.gfx->DrawQuads(m, 1, &r);
        EXPECT_EQ(Hex(t.Pixel(1, 1)), Hex(c.expected)) << c.name;
    }

    Scene a;
    Material* dim = a.cache->Add(1, 1, {0x80FFFFFFu});
    Material* bright = a.cache->Add(1, 1, {0x81FFFFFFu});
    a.gfx->Clear(Color::Black());
    a.gfx->SetBlendMode(BlendNone);
    // The test passes alpha values strictly above 128. The left texture has exactly 128 and leaves
    // the background black, the right one has 129 and is drawn.
    a.gfx->SetAlphaTest(AlphaTestGreater, 128);
    CanvasQuad left = Scene::Rect(0, 0, 8, 16, 1, 1);
    CanvasQuad right = Scene::Rect(8, 0, 16, 16, 1, 1);
    a.gfx->DrawQuads(dim, 1, &left);
    a.gfx->DrawQuads(bright, 1, &right);
    EXPECT_EQ(a.Pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(a.Pixel(10, 2), 0xFFFFFFFFu);
}

TEST(GraphicsD3D8States, ColourModesAndShaders)
{
    const uint32_t texel = 0xFF6496C8u; // (100, 150, 200)
    struct Case
    {
        const char* name;
        int mode;
        Color color;
        Color secondary;
        uint32_t expected;
        int tolerance;
    };
    // Worked out from the texel (100, 150, 200). Mode 1 moves each channel towards the secondary
    // colour by its alpha: 100 + 155 x 128 / 255 is about 178, or 0xB2. Mode 2 adds, so blue is
    // 200 + 100, cut to 255. Mode 4 multiplies by the secondary, which gives the same result as
    // mode 0 with that colour as the main one. Bit 0x8000 turns the texel into grey 140 (0x8C)
    // first; 0x8002 then gives 140 x 128 / 255 + 100, about 170, in blue.
    const Case cases[] = {
        {"0 texture x colour", 0, Color(255, 128, 0), Color(0, 0, 0, 0), 0xFF644B00u, 1},
        {"1 towards the secondary", 1, Color::White(), Color(255, 0, 0, 128), 0xFFB24B64u, 1},
        {"2 plus secondary", 2, Color::White(), Color(10, 10, 100, 0), 0xFF6EA0FFu, 0},
        {"4 times secondary", 4, Color::White(), Color(255, 128, 0, 0), 0xFF644B00u, 1},
        {"0x8000 grey", 0x8000, Color::White(), Color(0, 0, 0, 0), 0xFF8C8C8Cu, 1},
        {"0x8001 grey towards the secondary", 0x8001, Color::White(), Color(255, 0, 0, 128),
         0xFFC64646u, 1},
        {"0x8002 grey plus secondary", 0x8002, Color(128, 128, 128), Color(0, 0, 100, 0),
         0xFF4747ABu, 1},
        {"0x8004 grey times secondary", 0x8004, Color::White(), Color(255, 128, 0, 0), 0xFF8C4700u,
         1},
    };
    for (const Case& c : cases)
    {
        Scene s;
        Material* m = s.cache->Add(1, 1, {texel});
        // Without blending, the pixel read back is the shader's result and doesn't depend on the
        // background, which is not cleared here.
        s.gfx->SetBlendMode(BlendNone);
        s.gfx->SetColorMode(c.mode);
        CanvasQuad q = Scene::Rect(0, 0, 4, 4, 1, 1, c.color, c.secondary);
        s.gfx->DrawQuads(m, 1, &q);
        ExpectNear(s.Pixel(1, 1), c.expected, c.tolerance, c.name);
    }
}

TEST(GraphicsD3D8States, TwoTextureShaders)
{
    struct Case
    {
        const char* name;
        int mode;
        int colorMode;
        uint32_t t0;
        uint32_t t1;
        Color color;
        Color secondary;
        uint32_t expected; // over black, blended by alpha
    };
    // In mode 0 the alpha of the quad's colour is the share of the second texture: 0 shows the
    // first, 255 the second. With colour mode 2 the blue becomes 255 x 128 / 255 + 51 = 179, or
    // 0xB3. In mode 1 the second texture's alpha of 0x80 scales that of the first, so over black
    // each channel is about halved: FF 80 40 becomes 80 40 20.
    const Case cases[] = {
        {"cross-fade at 0 shows texture 0", 0, 0, 0xFFFF0000u, 0xFF0000FFu, Color(255, 255, 255, 0),
         Color(0, 0, 0, 0), 0xFFFF0000u},
        {"cross-fade at 1 shows texture 1", 0, 0, 0xFFFF0000u, 0xFF0000FFu, Color::White(),
         Color(0, 0, 0, 0), 0xFF0000FFu},
        {"cross-fade with colour mode 2 adds the secondary", 0, 2, 0xFFFF0000u, 0xFF0000FFu,
         Color(128, 128, 128, 255), Color(0, 0, 51, 0), 0xFF0000B3u},
        {"mask multiplies the alpha", 1, 0, 0xFFFF8040u, 0x80FFFFFFu, Color::White(),
         Color(0, 0, 0, 0), 0xFF804020u},
    };
    for (const Case& c : cases)
    {
        Scene s;
        Material* a = s.cache->Add(1, 1, {c.t0});
        Material* b = s.cache->Add(1, 1, {c.t1});
        s.gfx->Clear(Color::Black());
        s.gfx->SetBlendMode(BlendAlpha);
        s.gfx->SetColorMode(c.colorMode);
        CanvasQuadEx q = Scene::RectEx(0, 0, 4, 4, c.color, c.secondary);
        s.gfx->DrawQuadsEx(c.mode, a, b, 1, &q);
        ExpectNear(s.Pixel(1, 1), c.expected, 1, c.name);
    }
    // Quads with a mask texture cross-fade through S4 as well.
    Scene s;
    Material* a = s.cache->Add(1, 1, {0xFFFF0000u});
    Material* b = s.cache->Add(1, 1, {0xFF0000FFu});
    s.gfx->SetBlendMode(BlendNone);
    // With a mask texture set, ordinary quads take the path with two textures. White has alpha
    // 255, so the second texture shows alone.
    s.gfx->SetMaskTexture(b);
    CanvasQuad q = Scene::Rect(0, 0, 4, 4, 1, 1, Color::White());
    s.gfx->DrawQuads(a, 1, &q);
    EXPECT_EQ(Hex(s.Pixel(1, 1)), Hex(0xFF0000FFu));
}

TEST(GraphicsD3D8States, WithoutPixelShaders)
{
    // Version 1.0 is below the 1.1 used by the other scenes, so no shader is created and the
    // handles stay 0.
    Scene s(0x0100);
    EXPECT_EQ(s.R().pixelShaders[0], 0u);
    Material* m = s.cache->Add(1, 1, {0xFF6496C8u});
    s.gfx->SetBlendMode(BlendNone);
    // Grey can't be computed without a shader, so the cache makes a grey copy of the texture and
    // stage 0 uses that one. The secondary colour has alpha 0, so nothing of it is mixed in and
    // the pixel is the plain grey 0x8C.
    s.gfx->SetColorMode(0x8001);
    CanvasQuad q = Scene::Rect(0, 0, 4, 4, 1, 1, Color::White(), Color(255, 0, 0, 0));
    s.gfx->DrawQuads(m, 1, &q);
    EXPECT_EQ(s.cache->greyCopies, 1);
    EXPECT_EQ(s.R().stageWords[0], 0x2173u);
    EXPECT_EQ(s.R().stageWords[1], 0x732Du);
    EXPECT_EQ(s.R().stageTextures[0], s.cache->entries[m]->greyTexture);
    ExpectNear(s.Pixel(1, 1), 0xFF8C8C8Cu, 1, "grey copy");

    // Two-texture quads draw the first texture alone, alpha from the texture.
    Scene t(0x0100);
    // The numbers tell the sources apart. The second texture and the quad's colour both have alpha
    // 0, so the red could not show if either were used. The first texture's alpha of 0x80 over
    // black gives 0x80.
    Material* a = t.cache->Add(1, 1, {0x80FF0000u});
    Material* b = t.cache->Add(1, 1, {0x000000FFu});
    t.gfx->Clear(Color::Black());
    t.gfx->SetBlendMode(BlendAlpha);
    CanvasQuadEx qe = Scene::RectEx(0, 0, 4, 4, Color(255, 255, 255, 0));
    t.gfx->DrawQuadsEx(0, a, b, 1, &qe);
    ExpectNear(t.Pixel(1, 1), 0xFF800000u, 1, "first texture alone");
}

TEST(GraphicsD3D8States, LinesAlwaysBlendAndLeaveTheNextQuadItsOwnStates)
{
    Scene s;
    s.gfx->Clear(Color::Black());
    // Lines blend by alpha even though blending is off: white with alpha 128 over black gives 0x80
    // in each channel. The mode set here must come back for the next quad, so the lowest digit of
    // the state word goes from 1 to 0 again.
    s.gfx->SetBlendMode(BlendNone);
    CanvasLine line{2, 3, 12, 3, Color(255, 255, 255, 128), Color(255, 255, 255, 128)};
    s.gfx->DrawLines(1, &line);
    EXPECT_EQ(s.R().renderStateWord, 0x7001u);
    ExpectNear(s.Pixel(5, 3), 0xFF808080u, 1, "line blended by alpha");
    // An untextured quad right after the lines draws with blend mode none.
    CanvasQuad q = Scene::Rect(0, 8, 16, 16, 1, 1, Color(255, 255, 255, 128));
    s.gfx->DrawQuads(nullptr, 1, &q);
    EXPECT_EQ(s.R().renderStateWord, 0x7000u);
    // The quad has the same alpha of 128 as the line but comes out fully white, because it is not
    // blended.
    EXPECT_EQ(Hex(s.Pixel(5, 10)), "FFFFFFFF");
}

TEST(GraphicsD3D8States, AForgottenMaterialIsBoundAgain)
{
    Scene s;
    Material* tex = s.cache->Add(2, 2, {0xFFFFFFFFu});
    CanvasQuad q = Scene::Rect(0, 0, 2, 2, 2, 2);
    s.gfx->DrawQuads(tex, 1, &q);
    // The cache replaced the resource's texture (a reload) and said so.
    auto& entry = *s.cache->entries[tex];
    s.R().device->CreateTexture(2, 2, 1, 0, platform::Format::A8R8G8B8, platform::Pool::Managed,
                                entry.texture);
    // The material pointer is still the same, so the graphics object would take it as bound
    // already and go on drawing with the old texture. Whoever replaces a texture has to call this
    // before the next draw.
    s.R().ForgetMaterial(tex);
    s.Calls().Clear();
    s.gfx->DrawQuads(tex, 1, &q);
    EXPECT_EQ(s.Calls().Count("SetTexture(0"), 1u);
}
