#include "DeviceFixture.h"

#include "platform/graphics/ShaderAssembler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

using namespace gfxtest;

namespace
{

// A square sprite turned about its centre, showing its texture from
// coordinates uvLo to uvHi (beyond 0 and 1 it reads the clamped edge texels).
std::array<Vertex, 4> Rotated(float cx, float cy, float half, float degrees, uint32_t color,
                              float uvLo = 0.0f, float uvHi = 1.0f)
{
    float r = degrees * 3.14159265f / 180.0f;
    float c = std::cos(r) * half;
    float s = std::sin(r) * half;
    auto v = [&](float dx, float dy, float u, float w)
    { return Vertex{cx + dx * c - dy * s, cy + dx * s + dy * c, 0, 1, color, 0, u, w, u, w}; };
    return {v(-1, -1, uvLo, uvLo), v(-1, 1, uvLo, uvHi), v(1, 1, uvHi, uvHi), v(1, -1, uvHi, uvLo)};
}

// A picture of the surface's size drawn over all of it, one texel per pixel,
// for sprites to be blended over.
void DrawPicture(DeviceFixture& f, int w, int h, const std::vector<uint32_t>& picture)
{
    auto background = f.MakeTexture(w, h, picture);
    f.UseTextureTimesDiffuse(background, false);
    f.DrawQuads({DeviceFixture::Rect(0, 0, float(w), float(h), 0xFFFFFFFFu)});
}

// A texture of tw x th `texels` made and set for alpha-blended sprites, drawn
// through the sprite paths or, with `general`, through the general cascade,
// which a harmless second stage forces.
std::shared_ptr<DeviceTexture> UseSpriteTexture(DeviceFixture& f, int tw, int th,
                                                const std::vector<uint32_t>& texels, bool general)
{
    auto tex = f.MakeTexture(tw, th, texels);
    f.UseTextureTimesDiffuse(tex, true);
    if (general)
        f.Stage(1, StageOp::SelectArg1, StageArg::Current, StageArg::Current, StageOp::SelectArg1,
                StageArg::Current, StageArg::Current);
    f.BlendAlpha();
    return tex;
}

// Textured quads alpha-blended over a clear (or over a `background` picture
// of the target's size), through the sprite paths or, with `general`, through
// the general cascade: the picture's pixels.
std::vector<uint32_t> DrawTexturedQuads(int w, int h, uint32_t clear, int tw, int th,
                                        const std::vector<uint32_t>& texels,
                                        const std::vector<std::array<Vertex, 4>>& quads,
                                        bool general,
                                        const std::vector<uint32_t>* background = nullptr)
{
    DeviceFixture f(w, h);
    f.device->Clear(clear);
    if (background != nullptr)
        DrawPicture(f, w, h, *background);
    UseSpriteTexture(f, tw, th, texels, general);
    f.DrawQuads(quads);
    return std::vector<uint32_t>(f.device->BackBuffer().Pixels(),
                                 f.device->BackBuffer().Pixels() + size_t(w) * size_t(h));
}

// Quads over a `picture` of the surface's size: their texture (bilinear or
// point) times their colour, lit or not (a second stage adding each vertex's
// specular colour, set here to `specular`), through the sprite paths or, with
// `general`, through the general cascade, which a harmless last stage forces;
// `write` sets the blend. The picture's pixels.
template <typename Write>
std::vector<uint32_t> DrawOverPicture(int w, int h, const std::vector<uint32_t>& picture, int tw,
                                      int th, const std::vector<uint32_t>& texels,
                                      std::vector<std::array<Vertex, 4>> quads, uint32_t specular,
                                      bool linear, bool lit, bool general, Write&& write)
{
    for (auto& quad : quads)
        for (Vertex& v : quad)
            v.specular = specular;
    DeviceFixture f(w, h);
    DrawPicture(f, w, h, picture);
    auto tex = f.MakeTexture(tw, th, texels);
    f.UseTextureTimesDiffuse(tex, linear);
    if (lit)
        f.Stage(1, StageOp::Add, StageArg::Specular, StageArg::Current, StageOp::SelectArg1,
                StageArg::Current, StageArg::Current);
    if (general)
        f.Stage(lit ? 2 : 1, StageOp::SelectArg1, StageArg::Current, StageArg::Current,
                StageOp::SelectArg1, StageArg::Current, StageArg::Current);
    write(f);
    f.DrawQuads(quads);
    return std::vector<uint32_t>(f.device->BackBuffer().Pixels(),
                                 f.device->BackBuffer().Pixels() + size_t(w) * h);
}

} // namespace

TEST(Rasteriser, FillRuleCoversEveryPixelOfATilingExactlyOnce)
{
    // Additive quads of colour 1 tile the surface at fractional positions: any
    // pixel drawn twice reads 2, any pixel missed reads 0.
    DeviceFixture f(40, 40);
    f.BlendFunc(BlendOp::Add, BlendFactor::One, BlendFactor::One);
    std::vector<std::array<Vertex, 4>> quads;
    const float cuts[] = {0.0f, 3.3f, 7.5f, 12.0f, 19.71f, 25.5f, 40.0f};
    for (int j = 0; j + 1 < 7; ++j)
        for (int i = 0; i + 1 < 7; ++i)
            quads.push_back(DeviceFixture::Rect(cuts[i] + 0.5f, cuts[j] + 0.5f, cuts[i + 1] + 0.5f,
                                                cuts[j + 1] + 0.5f, 0xFF010101u));
    f.DrawQuads(quads);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(f.Pixel(x, y), 0xFF010101u) << x << "," << y;
}

TEST(Rasteriser, RotatedQuadDiagonalIsNotDrawnTwice)
{
    DeviceFixture f(64, 64);
    f.BlendFunc(BlendOp::Add, BlendFactor::One, BlendFactor::One);
    f.DrawQuads({Rotated(31.3f, 30.8f, 20, 33, 0xFF010101u)});
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            uint32_t p = f.Pixel(x, y);
            ASSERT_TRUE(p == 0xFF000000u || p == 0xFF010101u) << x << "," << y;
            covered += p == 0xFF010101u;
        }
    EXPECT_NEAR(covered, 40 * 40, 40); // the area of a 40 x 40 square
}

TEST(Rasteriser, OneToOneTexturedQuadReproducesItsTexelsUnderBilinear)
{
    DeviceFixture f(32, 32);
    std::vector<uint32_t> texels(16 * 8);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    auto tex = f.MakeTexture(16, 8, texels);
    f.UseTextureTimesDiffuse(tex, true);
    f.DrawQuads({DeviceFixture::Rect(5, 7, 21, 15, 0xFFFFFFFFu)});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(f.Pixel(5 + x, 7 + y), texels[size_t(y) * 16 + x]) << x << "," << y;
    EXPECT_EQ(f.Pixel(4, 7), 0xFF000000u);
    EXPECT_EQ(f.Pixel(21, 7), 0xFF000000u);
}

TEST(Rasteriser, BlendFunctionsAndAlphaTest)
{
    struct Case
    {
        const char* name;
        BlendOp op;
        BlendFactor src;
        BlendFactor dst;
        uint32_t background;
        uint32_t color;
        uint32_t expected;
    };
    const Case cases[] = {
        {"alpha", BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0xFF0000FFu,
         Argb(128, 255, 0, 0), Argb(255, 128, 0, 127)},
        {"additive saturates", BlendOp::Add, BlendFactor::One, BlendFactor::One,
         Argb(255, 200, 10, 0), Argb(255, 100, 10, 0), Argb(255, 255, 20, 0)},
        {"multiply", BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero,
         Argb(255, 200, 200, 200), Argb(255, 128, 255, 0), Argb(255, 100, 200, 0)},
        {"dest x src + src x dest", BlendOp::Add, BlendFactor::DestColor, BlendFactor::SrcColor,
         Argb(255, 100, 0, 255), Argb(255, 100, 0, 255), Argb(255, 78, 0, 255)},
        {"subtract", BlendOp::Subtract, BlendFactor::One, BlendFactor::One, Argb(255, 50, 50, 50),
         Argb(255, 100, 20, 0), Argb(255, 50, 0, 0)},
    };
    for (const Case& c : cases)
    {
        DeviceFixture f(8, 8);
        f.device->Clear(c.background);
        f.BlendFunc(c.op, c.src, c.dst);
        f.DrawQuads({DeviceFixture::Rect(0, 0, 8, 8, c.color)});
        EXPECT_EQ(f.Pixel(4, 4), c.expected) << c.name;
    }

    DeviceFixture f(8, 8);
    f.device->SetRenderState(RenderState::AlphaTestEnable, 1);
    f.device->SetRenderState(RenderState::AlphaFunc, uint32_t(CompareFunc::Greater));
    f.device->SetRenderState(RenderState::AlphaRef, 128);
    f.DrawQuads({DeviceFixture::Rect(0, 0, 4, 8, Argb(128, 255, 255, 255)),
                 DeviceFixture::Rect(4, 0, 8, 8, Argb(129, 255, 255, 255))});
    EXPECT_EQ(f.Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(f.Pixel(5, 1), 0xFFFFFFFFu);
}

TEST(Rasteriser, TexturedFastPathMatchesTheGeneralCascade)
{
    // The same textured, tinted, alpha-blended quad drawn once through the
    // sprite path and once with a harmless second stage that forces the general
    // path must give the same bytes.
    std::vector<uint32_t> texels(8 * 8);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint32_t(i * 0x9E3779B9u);
    const std::vector<std::array<Vertex, 4>> quads = {
        Rotated(12.2f, 11.7f, 9, 21, Argb(200, 180, 255, 90))};
    EXPECT_EQ(DrawTexturedQuads(24, 24, 0xFF336699u, 8, 8, texels, quads, false),
              DrawTexturedQuads(24, 24, 0xFF336699u, 8, 8, texels, quads, true));
}

TEST(Rasteriser, RotatedSpritesGiveTheSameBytesAsTheGeneralPath)
{
    // Rotated sprites take the vector samplers a run of pixels at a time (the
    // baseline's four or the wider eight, the rest of a row one by one); the
    // general cascade samples one pixel at a time. Odd texture sizes, angles
    // that step texels up, down and backwards, sprites cut by the surface's
    // edges and texels clamped at the texture's edges must all agree, as must
    // sprites that read far past their texture: in runs where some samples
    // read two texels side by side and others the one clamped edge texel
    // twice, where every sample reads the clamped corner, and where the
    // coordinates no longer fit the vector lanes.
    std::vector<uint32_t> texels(13 * 9);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint32_t(i * 0x9E3779B9u) ^ (i % 4 == 0 ? 0xFF000000u : 0u);
    struct Case
    {
        float cx, cy, half, degrees;
        float uvLo = 0.0f;
        float uvHi = 1.0f;
    };
    const Case cases[] = {
        {20.3f, 17.6f, 15, 0.4f},
        {31.7f, 22.2f, 19, 33},
        {10.1f, 40.9f, 25, 91.5f},
        {44.4f, 5.5f, 21, 181},
        {25.0f, 25.0f, 30, 277},
        {60.2f, 30.8f, 12, -12.5f},
        {32.4f, 24.3f, 28, 7.5f, -0.75f, 1.8f},
        // A little shrunk and turned a little either way: runs of eight
        // pixels read seven texel columns or eight, the most the stretches
        // hold, or more, and cross texel rows forwards and backwards.
        {30.5f, 22.5f, 7, 1.7f},
        {31.2f, 23.7f, 7, -1.3f},
        {29.8f, 24.4f, 5.5f, 0.9f},
        {30.0f, 20.0f, 20, 40, 900.0f, 901.0f},
        {34.0f, 26.0f, 23, -25, -30000.0f, 30000.0f},
    };
    for (uint32_t color : {0xFFFFFFFFu, Argb(180, 255, 128, 40)})
        for (const Case& c : cases)
        {
            const std::vector<std::array<Vertex, 4>> quads = {
                Rotated(c.cx, c.cy, c.half, c.degrees, color, c.uvLo, c.uvHi)};
            EXPECT_EQ(DrawTexturedQuads(64, 48, 0xFF204060u, 13, 9, texels, quads, false),
                      DrawTexturedQuads(64, 48, 0xFF204060u, 13, 9, texels, quads, true))
                << std::hex << color << std::dec << ", turned " << c.degrees << ", texture from "
                << c.uvLo << " to " << c.uvHi;
        }
}

TEST(Rasteriser, RotatedSpritesOverClearTexelsGiveTheSameBytesAsTheGeneralPath)
{
    // Rotated sprites skip the parts of their texture whose texels are all
    // clear. The clear texels here have colours (a skipped sample must give
    // what a blended clear sample gives), and the few visible texels sit on
    // the edges and corners of the skipped blocks and of the texture, where a
    // box that misses a neighbour would drop a filtered pixel; sprites turned
    // a little, forwards and backwards, read runs of pixels from one pair of
    // texel rows, which end at every column. After a write into a clear part
    // the sprite must show it.
    const int tw = 29;
    const int th = 21;
    std::vector<uint32_t> texels(size_t(tw) * th);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint32_t(i * 0x9E3779B9u) & 0x00FFFFFFu;
    for (const auto& [x, y] : {std::pair{7, 7},
                               {8, 8},
                               {15, 0},
                               {16, 20},
                               {0, 12},
                               {28, 3},
                               {23, 15},
                               {24, 16},
                               {0, 0},
                               {28, 20}})
        texels[size_t(y) * tw + x] |= (x + y) % 2 ? 0xFF000000u : 0x80000000u;
    struct Case
    {
        float cx, cy, half, degrees;
    };
    const Case cases[] = {
        {30.3f, 24.6f, 22, 3.5f},   {31.7f, 22.2f, 40, 33},      {20.1f, 30.9f, 14, 91.5f},
        {44.4f, 15.5f, 27, 181},    {32.0f, 24.0f, 8, 277},      {50.2f, 30.8f, 30, -12.5f},
        {30.9f, 24.2f, 22, 0.3f},   {31.4f, 23.6f, 21, -0.7f},   {29.6f, 25.1f, 23, 1.1f},
        {30.2f, 23.9f, 20, 179.6f}, {30.5f, 24.5f, 14.5f, 0.6f}, {29.8f, 24.1f, 14.5f, -0.4f},
    };
    auto draw = [&](bool general, uint32_t color)
    {
        DeviceFixture f(64, 48);
        f.device->Clear(0xFF204060u);
        auto tex = UseSpriteTexture(f, tw, th, texels, general);
        std::vector<std::array<Vertex, 4>> quads;
        for (const Case& c : cases)
            quads.push_back(Rotated(c.cx, c.cy, c.half, c.degrees, color));
        f.DrawQuads(quads);
        LockedRect locked;
        EXPECT_EQ(tex->LockRect(0, locked, nullptr, 0), Result::Ok);
        static_cast<uint32_t*>(locked.bits)[size_t(18) * tw + 11] = 0xFFFFFFFFu; // in a clear block
        EXPECT_EQ(tex->UnlockRect(0), Result::Ok);
        f.DrawQuads({Rotated(20.5f, 25.5f, 18, 47, color)});
        return std::vector<uint32_t>(f.device->BackBuffer().Pixels(),
                                     f.device->BackBuffer().Pixels() + 64 * 48);
    };
    for (uint32_t color : {0xFFFFFFFFu, Argb(180, 255, 128, 40)})
    {
        const std::vector<uint32_t> fast = draw(false, color);
        EXPECT_EQ(fast, draw(true, color)) << std::hex << color;
        EXPECT_NE(std::count(fast.begin(), fast.end(), 0xFF204060u), 64 * 48); // something shows
    }
}

TEST(Rasteriser, TurnedSpritesDrawEveryPixelTheirVisibleTexelsReach)
{
    // A turned sprite skips the runs of pixels that read only clear texels
    // and samples the others eight pixels at a time. A leaf: an oval of texels of
    // alpha 255 with a softer rim, in a texture whose other texels are clear
    // but coloured, with single visible texels in its corners and on its
    // edges, the last texels a row's end may reach. Turned by a little and by
    // a lot, either way, shrunk, at its size and enlarged, cut by the
    // surface's edges, white, tinted or lit (a second stage adding a specular
    // colour), over a picture: the general cascade (forced by a harmless last
    // stage) must give the same bytes, so no pixel a visible texel reaches is
    // left out and no pixel beyond them changes. (The suite runs again on the
    // baseline vector paths.)
    const int w = 96;
    const int h = 72;
    const int tw = 40;
    const int th = 24;
    std::vector<uint32_t> texels(size_t(tw) * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
        {
            const double dx = (x + 0.5 - tw / 2.0) / (tw / 2.0 - 6.0);
            const double dy = (y + 0.5 - th / 2.0) / (th / 2.0 - 4.0);
            const double r = dx * dx + dy * dy;
            const uint32_t alpha = r < 0.8 ? 255u : (r < 1.0 ? 90u : 0u);
            const size_t i = size_t(y) * tw + x;
            texels[i] = (alpha << 24) | (uint32_t(i * 0x9E3779B9u) & 0x00FFFFFFu);
        }
    for (const auto& [x, y] :
         {std::pair{0, 0}, {tw - 1, 0}, {0, th - 1}, {tw - 1, th - 1}, {tw / 2, 0}, {0, th / 2}})
        texels[size_t(y) * tw + x] |= 0xC0000000u;
    std::vector<uint32_t> picture(size_t(w) * h);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | uint32_t(i * 0x2545F491u);
    // Leaning by a third of a right angle or so, as the map's sun beams do,
    // a run of eight pixels crosses several texel rows.
    const float angles[] = {0.3f,   -0.8f, 1.9f,  -4.5f,  17.0f,  28.0f,
                            -33.0f, 45.0f, 89.6f, 134.0f, 181.2f, -63.0f};
    const float sizes[] = {7.5f, 20.0f, 33.0f};
    auto draw = [&](uint32_t colour, bool lit, bool general)
    {
        std::vector<std::array<Vertex, 4>> quads;
        for (size_t a = 0; a < std::size(angles); ++a)
            for (size_t k = 0; k < std::size(sizes); ++k)
            {
                // Spread over the surface, some past its edges.
                const float cx = -6.0f + float((a * 37 + k * 29) % 108);
                const float cy = -5.0f + float((a * 23 + k * 41) % 82) + 0.37f;
                quads.push_back(Rotated(cx, cy, sizes[k], angles[a], colour));
            }
        return DrawOverPicture(w, h, picture, tw, th, texels, quads, 0x00E01060u, true, lit,
                               general, [](DeviceFixture& f) { f.BlendAlpha(); });
    };
    for (uint32_t colour : {0xFFFFFFFFu, Argb(170, 255, 90, 200)})
        for (bool lit : {false, true})
        {
            SCOPED_TRACE(testing::Message()
                         << "colour " << std::hex << colour << std::dec << ", lit " << lit);
            const std::vector<uint32_t> fast = draw(colour, lit, false);
            EXPECT_EQ(fast, draw(colour, lit, true));
            EXPECT_NE(fast, picture); // the leaves show
        }
}

TEST(Rasteriser, LinesIncludeTheFirstPixelAndLeaveOutTheLast)
{
    DeviceFixture f(32, 32);
    f.BlendAlpha();
    f.DrawLines({{Vertex{10, 20, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                  Vertex{20, 20, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}},
                 {Vertex{5, 2, 0, 1, 0xFFFF0000u, 0, 0, 0, 0, 0},
                  Vertex{5, 12, 0, 1, 0xFF0000FFu, 0, 0, 0, 0, 0}}});
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(f.Pixel(x, 20), 0xFFFFFFFFu) << x;
    EXPECT_EQ(f.Pixel(9, 20), 0xFF000000u);
    EXPECT_EQ(f.Pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(f.Pixel(5, 2), 0xFFFF0000u);
    EXPECT_EQ(f.Pixel(5, 12), 0xFF000000u);
    EXPECT_GT(Channel(f.Pixel(5, 11), 0), 200); // the colour runs from red to blue
}

TEST(Rasteriser, MipLevelFollowsTheTexelDensity)
{
    DeviceFixture f(64, 64);
    // Level 0 is white; the box filter keeps it white, so paint level 2 red to
    // see which level a quarter-size draw reads.
    auto tex = f.MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu), 0);
    std::fill(tex->Level(2).Pixels(), tex->Level(2).Pixels() + 16 * 16, 0xFFFF0000u);
    f.UseTextureTimesDiffuse(tex, true);
    f.DrawQuads({DeviceFixture::Rect(0, 0, 16, 16, 0xFFFFFFFFu),
                 DeviceFixture::Rect(20, 0, 84, 64, 0xFFFFFFFFu)});
    EXPECT_EQ(f.Pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(f.Pixel(40, 30), 0xFFFFFFFFu);
}

TEST(Rasteriser, ThreadCountDoesNotChangeThePicture)
{
    auto draw = [](int threads)
    {
        DeviceFixture f(300, 300, threads);
        std::vector<uint32_t> texels(32 * 32);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint32_t(i * 0x01000193u) | 0x40000000u;
        auto tex = f.MakeTexture(32, 32, texels);
        f.UseTextureTimesDiffuse(tex, true);
        f.BlendAlpha();
        std::vector<std::array<Vertex, 4>> quads;
        for (int i = 0; i < 60; ++i)
            quads.push_back(Rotated(float(i * 37 % 300), float(i * 53 % 300), 40.0f + i,
                                    float(i * 11), 0xFFFFFFFFu - uint32_t(i)));
        f.DrawQuads(quads);
        return std::vector<uint32_t>(f.device->BackBuffer().Pixels(),
                                     f.device->BackBuffer().Pixels() + 300 * 300);
    };
    auto one = draw(1);
    EXPECT_EQ(one, draw(8));
    EXPECT_EQ(one, draw(3));
}

TEST(Rasteriser, SpriteShortcutsGiveTheSameBytesAsTheGeneralPath)
{
    // An axis-aligned sprite one texel per pixel at a fractional position takes
    // the rectangle, unit-step and vector shortcuts; a harmless second stage
    // forces the general cascade and culling clockwise keeps the two triangles
    // apart. All must agree, also for sprites cut by the surface's edges.
    std::vector<uint32_t> texels(37 * 23);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint32_t(i * 0x9E3779B9u) ^ (i % 3 == 0 ? 0xFF000000u : 0u);
    auto draw = [&](bool general, bool split, uint32_t color)
    {
        DeviceFixture f(64, 48);
        f.device->Clear(0xFF204060u);
        auto tex = f.MakeTexture(37, 23, texels);
        f.UseTextureTimesDiffuse(tex, true);
        if (general)
            f.Stage(1, StageOp::SelectArg1, StageArg::Current, StageArg::Current,
                    StageOp::SelectArg1, StageArg::Current, StageArg::Current);
        if (split)
            f.device->SetRenderState(RenderState::CullMode, uint32_t(CullMode::Clockwise));
        f.BlendAlpha();
        auto mirrored = DeviceFixture::Rect(30.2f, 2.6f, 82.24f, 34.94f, color); // x 1.406
        for (Vertex& v : mirrored)
            v.u = v.u2 = 1.0f - v.u;
        f.DrawQuads({DeviceFixture::Rect(5.37f, 9.81f, 42.37f, 32.81f, color),
                     DeviceFixture::Rect(-11.5f, 30.25f, 25.5f, 53.25f, color),
                     DeviceFixture::Rect(40.0f, -3.0f, 77.0f, 20.0f, color),
                     DeviceFixture::Rect(-3.3f, 1.1f, 48.74f, 33.44f, color), // x 1.406
                     DeviceFixture::Rect(20.1f, 20.7f, 31.2f, 27.6f, color),  // x 0.3
                     mirrored});
        return std::vector<uint32_t>(f.device->BackBuffer().Pixels(),
                                     f.device->BackBuffer().Pixels() + 64 * 48);
    };
    for (uint32_t color : {0xFFFFFFFFu, Argb(180, 255, 128, 40)})
    {
        auto fast = draw(false, false, color);
        EXPECT_EQ(fast, draw(true, false, color));
        EXPECT_EQ(fast, draw(false, true, color));
        EXPECT_EQ(fast, draw(true, true, color));
    }
}

TEST(Rasteriser, WholeTexelSpritesGiveTheSameBytesAsTheGeneralPath)
{
    // Sprites placed on whole pixels one texel per pixel are blended a row of
    // texels at a time, skipping runs of clear texels and copying runs of solid
    // ones. Rows here mix such runs, longer and shorter than the eight pixels
    // taken at once, with partly clear texels, in widths that leave a remainder;
    // the sprites are cut by every edge of the surface. The general cascade
    // (forced by a harmless second stage) and split triangles must agree, with
    // and without blending, under both filters.
    const int tw = 45;
    const int th = 21;
    std::vector<uint32_t> texels(size_t(tw) * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
        {
            const int run = (x + 3 * y) % 30;
            const uint32_t alpha = run < 9 ? 0 : (run < 20 ? 255 : uint32_t(run * 37 + y) & 255);
            texels[size_t(y) * tw + x] = (alpha << 24) | (uint32_t(x * 5 + y * 11) & 0xFFFFFF);
        }
    auto draw = [&](bool general, bool split, bool blend, bool linear, int threads)
    {
        DeviceFixture f(96, 64, threads);
        f.device->Clear(0xFF204060u);
        auto tex = f.MakeTexture(tw, th, texels);
        f.UseTextureTimesDiffuse(tex, linear);
        if (general)
            f.Stage(1, StageOp::SelectArg1, StageArg::Current, StageArg::Current,
                    StageOp::SelectArg1, StageArg::Current, StageArg::Current);
        if (split)
            f.device->SetRenderState(RenderState::CullMode, uint32_t(CullMode::Clockwise));
        if (blend)
            f.BlendAlpha();
        std::vector<std::array<Vertex, 4>> quads;
        for (auto [x, y] : {std::pair{3, 4}, {-7, 30}, {60, -5}, {70, 50}, {20, 12}, {21, 13}})
            quads.push_back(
                DeviceFixture::Rect(float(x), float(y), float(x + tw), float(y + th), 0xFFFFFFFFu));
        f.DrawQuads(quads);
        return std::vector<uint32_t>(f.device->BackBuffer().Pixels(),
                                     f.device->BackBuffer().Pixels() + 96 * 64);
    };
    for (bool blend : {true, false})
        for (bool linear : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "blend " << blend << ", linear " << linear);
            auto fast = draw(false, false, blend, linear, 1);
            EXPECT_EQ(fast, draw(true, false, blend, linear, 1));
            EXPECT_EQ(fast, draw(false, true, blend, linear, 1));
            EXPECT_EQ(fast, draw(false, false, blend, linear, 4));
        }
}

TEST(Rasteriser, SpriteBlendsGiveTheSameBytesAsTheGeneralPathOnRandomPictures)
{
    // Sprites of texture times colour, written as they are, blended by alpha
    // or added (the blend one, one of glows and lights), and lit sprites (a
    // second stage adds the specular colour), take the row paths: whole rows
    // of texels, one-texel steps at fractional places, scaled, mirrored and
    // rotated rows, each coloured and written a run of pixels at a time. The
    // general cascade (forced by a harmless last stage) must give the same
    // bytes over a random picture, for random texels that mix runs of black,
    // of clear texels that still have a colour, of solid and of bright texels
    // that saturate the sums, and for white, tinted and partly clear colours
    // and random specular colours, with and without an alpha test, under both
    // filters. (The suite runs again on the baseline vector paths.)
    enum class Write
    {
        AsItIs,
        Alpha,
        Add,
    };
    // The second stage: none, or the specular colour added (either argument
    // order), the alpha kept by selecting the first stage's or by none.
    struct Light
    {
        StageOp colorOp;
        StageArg arg1;
        StageArg arg2;
        StageOp alphaOp;
    };
    const Light lights[] = {
        {StageOp::Disable, StageArg::Current, StageArg::Current, StageOp::Disable},
        {StageOp::Add, StageArg::Specular, StageArg::Current, StageOp::SelectArg1},
        {StageOp::Add, StageArg::Current, StageArg::Specular, StageOp::Disable},
    };
    const int w = 96;
    const int h = 64;
    const int tw = 23;
    const int th = 17;
    auto draw = [&](uint32_t seed, Write write, const Light& light, bool linear, bool alphaTest,
                    bool general)
    {
        std::mt19937 random(seed);
        auto byte = [&random] { return uint32_t(random() & 255); };
        std::vector<uint32_t> texels(size_t(tw) * th);
        for (size_t i = 0; i < texels.size();)
        {
            const uint32_t kind = random() % 6;
            for (size_t run = 1 + random() % 12; run > 0 && i < texels.size(); --run, ++i)
            {
                const uint32_t rgb = uint32_t(random()) & 0x00FFFFFFu;
                const uint32_t values[6] = {0u,
                                            byte() << 24,
                                            rgb,
                                            0xFF000000u | rgb,
                                            0xFFE0E0E0u | rgb,
                                            (byte() << 24) | rgb};
                texels[i] = values[kind];
            }
        }
        std::vector<uint32_t> picture(size_t(w) * h);
        for (uint32_t& p : picture)
            p = 0xFF000000u | uint32_t(random());
        auto colour = [&]
        {
            switch (random() % 3)
            {
            case 0:
                return 0xFFFFFFFFu;
            case 1:
                return 0xFF000000u | uint32_t(random());
            default:
                return uint32_t(random());
            }
        };
        std::vector<std::array<Vertex, 4>> quads;
        for (auto [x, y] :
             {std::pair{3.0f, 4.0f}, {-7.0f, 30.0f}, {80.0f, 50.0f}, {10.37f, 20.81f}})
            quads.push_back(DeviceFixture::Rect(x, y, x + tw, y + th, colour()));
        quads.push_back(DeviceFixture::Rect(40.2f, 2.6f, 40.2f + tw * 1.7f, 2.6f + th * 1.3f,
                                            colour())); // scaled up
        quads.push_back(DeviceFixture::Rect(5.1f, 40.3f, 5.1f + tw * 0.6f, 40.3f + th * 0.7f,
                                            colour())); // scaled down
        quads.push_back(
            DeviceFixture::Rect(-2.3f, 1.7f, 100.4f, 60.1f, colour())); // wider than the target
        auto mirrored = DeviceFixture::Rect(50.6f, 30.2f, 50.6f + tw * 1.2f, 30.2f + th, colour());
        for (Vertex& v : mirrored)
            v.u = v.u2 = 1.0f - v.u;
        quads.push_back(mirrored);
        quads.push_back(Rotated(60.3f, 20.6f, 14, 33, colour()));
        quads.push_back(Rotated(30.8f, 35.1f, 16, -2.5f, colour()));
        for (auto& quad : quads)
        {
            const uint32_t specular = uint32_t(random());
            for (Vertex& v : quad)
                v.specular = specular;
        }

        DeviceFixture f(w, h);
        DrawPicture(f, w, h, picture);
        auto tex = f.MakeTexture(tw, th, texels);
        f.UseTextureTimesDiffuse(tex, linear);
        f.Stage(1, light.colorOp, light.arg1, light.arg2, light.alphaOp, StageArg::Current,
                StageArg::Current);
        if (general)
            f.Stage(light.colorOp == StageOp::Disable ? 1 : 2, StageOp::SelectArg1,
                    StageArg::Current, StageArg::Current, StageOp::SelectArg1, StageArg::Current,
                    StageArg::Current);
        if (write == Write::Alpha)
            f.BlendAlpha();
        else if (write == Write::Add)
            f.BlendFunc(BlendOp::Add, BlendFactor::One, BlendFactor::One);
        if (alphaTest)
        {
            f.device->SetRenderState(RenderState::AlphaTestEnable, 1);
            f.device->SetRenderState(RenderState::AlphaFunc, uint32_t(CompareFunc::Greater));
            f.device->SetRenderState(RenderState::AlphaRef, byte());
        }
        f.DrawQuads(quads);
        std::vector<uint32_t> drawn(f.device->BackBuffer().Pixels(),
                                    f.device->BackBuffer().Pixels() + size_t(w) * h);
        size_t changed = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            changed += drawn[i] != picture[i];
        EXPECT_GT(changed, drawn.size() / 5); // the sprites show
        return drawn;
    };
    for (Write write : {Write::AsItIs, Write::Alpha, Write::Add})
        for (size_t light = 0; light < std::size(lights); ++light)
            for (bool linear : {true, false})
                for (bool alphaTest : {false, true})
                    for (uint32_t seed : {1u, 2u, 3u})
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "write " << int(write) << ", light " << light << ", linear "
                                     << linear << ", alpha test " << alphaTest << ", seed "
                                     << seed);
                        const Light& l = lights[light];
                        const std::vector<uint32_t> fast =
                            draw(seed, write, l, linear, alphaTest, false);
                        EXPECT_EQ(fast, draw(seed, write, l, linear, alphaTest, true));
                    }
}

TEST(Rasteriser, SpritesBetweenTexelsGiveTheSameBytesAsTheGeneralPath)
{
    // A white sprite one texel a pixel, placed between texels (the world map's
    // drifting fog), is sampled and blended in one pass, eight or four pixels
    // a step, the texture's edges and a span's last few pixels apart, and only
    // between the first and the last texel of its rows that are not clear. The
    // texture here has rows with clear ends, wholly clear rows, clear runs
    // inside, solid and partly clear texels; the sprites lie at fractions of a
    // pixel across, down and both, on whole pixels, and cut by each edge of
    // the target. Its texels have colours of their own, or all one colour
    // (soft white fog, whose alpha alone is filtered), and then one texel
    // written into it must show: of another colour, or of the same colour
    // with another alpha (the alphas read apart must follow the write). The
    // general cascade (a harmless second stage) must give the same bytes
    // over a random picture. (The suite runs again on the baseline vector
    // paths.)
    const int w = 96;
    const int h = 64;
    const int tw = 61;
    const int th = 19;
    struct Colours
    {
        const char* name;
        bool own;     // each texel its own colour
        uint32_t rgb; // otherwise all of this one
    };
    const Colours colourings[] = {
        {"own colours", true, 0},
        {"all white", false, 0x00FFFFFFu},
        {"all one colour", false, 0x0080C040u},
    };
    for (const Colours& colours : colourings)
    {
        std::mt19937 random(7);
        std::vector<uint32_t> texels(size_t(tw) * th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
            {
                // An ellipse whose rows end in clear texels, with a clear hole.
                const double dx = (x - 30.0) / 30.0;
                const double dy = (y - 9.0) / 8.0;
                const bool inside =
                    dx * dx + dy * dy < 1.0 && y != 4 && !(y == 12 && x > 20 && x < 36);
                const uint32_t alpha = !inside ? 0 : (x % 9 == 0 ? 255 : uint32_t(random() & 255));
                const uint32_t rgb = uint32_t(random()) & 0x00FFFFFFu;
                texels[size_t(y) * tw + x] = (alpha << 24) | (colours.own ? rgb : colours.rgb);
            }
        std::vector<uint32_t> picture(size_t(w) * h);
        for (uint32_t& p : picture)
            p = 0xFF000000u | uint32_t(random());
        struct Place
        {
            float x;
            float y;
        };
        const Place places[] = {
            {3.37f, 4.0f},    {10.0f, 20.81f}, {20.6f, 30.29f}, {30.0f, 40.0f},
            {-17.45f, 2.5f},  {50.2f, -6.7f},  {70.83f, 48.1f}, {-40.5f, 50.9f},
            {12.12f, -15.5f}, {2.99f, 60.05f}, {88.4f, 10.3f},
        };
        std::vector<std::array<Vertex, 4>> quads;
        for (const Place& p : places)
            quads.push_back(DeviceFixture::Rect(p.x, p.y, p.x + tw, p.y + th, 0xFFFFFFFFu));
        auto draw = [&](bool general, uint32_t written)
        {
            DeviceFixture f(w, h);
            f.device->Clear(0xFF000000u);
            DrawPicture(f, w, h, picture);
            auto tex = UseSpriteTexture(f, tw, th, texels, general);
            f.DrawQuads(quads);
            std::vector<uint32_t> drawn(f.device->BackBuffer().Pixels(),
                                        f.device->BackBuffer().Pixels() + size_t(w) * h);
            // A texel inside the ellipse, in a row the second draw reads
            // between texels.
            LockedRect locked;
            EXPECT_EQ(tex->LockRect(0, locked, nullptr, 0), Result::Ok);
            static_cast<uint32_t*>(locked.bits)[size_t(9) * tw + 40] = written;
            EXPECT_EQ(tex->UnlockRect(0), Result::Ok);
            f.DrawQuads({DeviceFixture::Rect(20.3f, 30.6f, 20.3f + tw, 30.6f + th, 0xFFFFFFFFu)});
            const uint32_t* after = f.device->BackBuffer().Pixels();
            return std::pair{drawn, std::vector<uint32_t>(after, after + size_t(w) * h)};
        };
        const uint32_t rgb = colours.own ? 0x00102030u : colours.rgb;
        const uint32_t writes[] = {0xC0102030u, (texels[size_t(9) * tw + 40] ^ 0xA5000000u) | rgb};
        for (const uint32_t written : writes)
        {
            const auto fast = draw(false, written);
            size_t changed = 0;
            for (size_t i = 0; i < fast.first.size(); ++i)
                changed += fast.first[i] != picture[i];
            EXPECT_GT(changed, fast.first.size() / 3) << colours.name; // the sprites show
            EXPECT_EQ(fast, draw(true, written)) << colours.name << std::hex << " " << written;
        }
    }
}

TEST(Rasteriser, ShortRowsGiveTheSameBytesAsTheGeneralPath)
{
    // Small sprites (raindrops, splash rings, a villager's glow) draw rows of
    // a few pixels: the wide paths take a row shorter than their step, and the
    // end of a longer one, as one step whose lanes past the row are left
    // alone. Rows of every length from 1 to 17 pixels, of sprites scaled
    // (shrunk and enlarged), stepping one texel per pixel at fractional and
    // whole places, cut by both side edges of the surface, tinted or not,
    // partly clear or lit (a second stage adding a specular colour), written
    // as they are, alpha-blended or added, over texels of alpha 0, 255 and
    // between (and black ones, which add nothing): the general cascade
    // (forced by a harmless last stage) must give the same bytes, and the
    // pixels beside each row must keep theirs. (The suite runs again on the
    // baseline vector paths.)
    enum class Write
    {
        AsItIs,
        Alpha,
        Add,
    };
    const int w = 64;
    const int h = 40;
    const int tw = 17;
    const int th = 6;
    std::vector<uint32_t> texels(size_t(tw) * th);
    for (size_t i = 0; i < texels.size(); ++i)
    {
        const uint32_t alphas[] = {0u, 255u, 128u, 255u, 1u, 254u, 0u};
        const uint32_t rgb = (i % 5 == 3) ? 0u : (uint32_t(i * 0x9E3779B9u) & 0x00FFFFFFu);
        texels[i] = (alphas[(i * 3 + i / tw) % std::size(alphas)] << 24) | rgb;
    }
    std::vector<uint32_t> picture(size_t(w) * h);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | uint32_t(i * 0x2545F491u);
    auto draw = [&](Write write, uint32_t colour, bool lit, bool linear, bool general)
    {
        std::vector<std::array<Vertex, 4>> quads;
        for (int n = 1; n <= 17; ++n)
        {
            // Two rows of the surface for each length.
            const float y = float(2 * (n - 1)) + (n % 2 ? 0.0f : 0.25f);
            const float u = float(n) / float(tw);
            quads.push_back(DeviceFixture::Rect(1.3f, y, 1.3f + float(n), y + 2, colour)); // scaled
            quads.push_back(
                DeviceFixture::Rect(20.37f, y, 20.37f + float(n), y + 2, colour, u)); // unit step
            quads.push_back(DeviceFixture::Rect(40.0f, y, 40.0f + float(n), y + 2, colour, u));
            quads.push_back(DeviceFixture::Rect(-float(n) / 2 - 0.4f, y, float(n) / 2 - 0.4f, y + 2,
                                                colour, u)); // cut on the left
            quads.push_back(DeviceFixture::Rect(float(w) - float(n) / 2 + 0.6f, y,
                                                float(w) + float(n) / 2 + 0.6f, y + 2, colour,
                                                1.0f)); // cut on the right, scaled
        }
        return DrawOverPicture(
            w, h, picture, tw, th, texels, quads, 0x00E01060u, linear, lit, general,
            [write](DeviceFixture& f)
            {
                if (write == Write::Alpha)
                    f.BlendAlpha();
                else if (write == Write::Add)
                    f.BlendFunc(BlendOp::Add, BlendFactor::One, BlendFactor::One);
            });
    };
    for (Write write : {Write::AsItIs, Write::Alpha, Write::Add})
        for (uint32_t colour : {0xFFFFFFFFu, Argb(255, 200, 120, 60), Argb(140, 255, 90, 255)})
            for (bool lit : {false, true})
                for (bool linear : {true, false})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "write " << int(write) << ", colour " << std::hex << colour
                                 << std::dec << ", lit " << lit << ", linear " << linear);
                    const std::vector<uint32_t> fast = draw(write, colour, lit, linear, false);
                    EXPECT_EQ(fast, draw(write, colour, lit, linear, true));
                }
}

TEST(Rasteriser, ShortRowsOfAFlatTintGiveTheSameBytesAsTheGeneralPath)
{
    // A flat colour that multiplies the picture (the level's ambient light)
    // is written a run of pixels at a time into an opaque target; into a
    // target with alpha the same draw goes the general way. Rows of every
    // length from 1 to 17 pixels, each beside pixels it must leave alone.
    std::vector<uint32_t> ramp(64 * 18);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = Argb(255, int(i % 256), int((i * 7) % 256), int(255 - i % 256));
    auto draw = [&](Format format, uint32_t colour)
    {
        DeviceFixture f(64, 18, 1, format);
        auto background = f.MakeTexture(64, 18, ramp);
        f.UseTextureTimesDiffuse(background, false);
        f.DrawQuads({DeviceFixture::Rect(0, 0, 64, 18, 0xFFFFFFFFu)});
        f.UseDiffuseOnly();
        f.BlendFunc(BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero);
        std::vector<std::array<Vertex, 4>> quads;
        for (int n = 1; n <= 17; ++n)
            quads.push_back(DeviceFixture::Rect(float(n + 3), float(n), float(2 * n + 3),
                                                float(n + 1), colour));
        f.DrawQuads(quads);
        std::vector<uint32_t> rgb(f.device->BackBuffer().Pixels(),
                                  f.device->BackBuffer().Pixels() + 64 * 18);
        for (uint32_t& p : rgb)
            p &= 0xFFFFFFu;
        return rgb;
    };
    for (uint32_t colour : {0xFFA0B0C0u, 0x80FF4020u, 0xFF000000u, 0xFFFFFFFFu})
        EXPECT_EQ(draw(Format::X8R8G8B8, colour), draw(Format::A8R8G8B8, colour))
            << std::hex << colour;
}

TEST(Rasteriser, WildVertexDataDrawsWithoutFaults)
{
    // NaN, infinite and huge positions and texture coordinates, slivers and
    // points: whatever a buffer holds, the rasteriser stays inside the surface
    // and inside its arithmetic (the sanitizers watch this test).
    const float wild[] = {0.0f,   1.0f,     -1.0f,     31.5f,    1e-30f,   1e30f,
                          -1e30f, 3.4e38f,  -3.4e38f,  1e7f,     -1e7f,    64.0f,
                          NAN,    INFINITY, -INFINITY, 0.49999f, 1000.25f, -0.5f};
    const int n = int(sizeof wild / sizeof wild[0]);
    // The same wild draws twice on fresh devices: a draw that read memory
    // outside its buffers or left state behind would not give the same
    // picture both times, and the sanitizers watch every access.
    auto drawWild = [&]()
    {
        uint32_t seed = 7;
        auto pick = [&]()
        {
            seed = seed * 1664525u + 1013904223u;
            return wild[(seed >> 16) % uint32_t(n)];
        };
        DeviceFixture f(32, 32);
        auto tex = f.MakeTexture(8, 8, std::vector<uint32_t>(64, 0x80FF8040u), 0);
        f.UseTextureTimesDiffuse(tex, true);
        f.BlendAlpha();
        for (int round = 0; round < 40; ++round)
        {
            std::vector<std::array<Vertex, 4>> quads;
            for (int q = 0; q < 8; ++q)
            {
                std::array<Vertex, 4> v;
                for (Vertex& c : v)
                    c = Vertex{pick(), pick(), 0,      1,      0xFFFFFFFFu - seed,
                               seed,   pick(), pick(), pick(), pick()};
                quads.push_back(v);
            }
            f.DrawQuads(quads);
            std::vector<std::array<Vertex, 2>> lines;
            for (int l = 0; l < 8; ++l)
                lines.push_back({Vertex{pick(), pick(), 0, 1, seed, 0, 0, 0, 0, 0},
                                 Vertex{pick(), pick(), 0, 1, ~seed, 0, 0, 0, 0, 0}});
            f.DrawLines(lines);
        }
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels.push_back(f.Pixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> first = drawWild();
    EXPECT_EQ(drawWild(), first);
    // The draws did reach the surface: not every pixel kept the clear colour.
    bool drawn = false;
    for (uint32_t pixel : first)
        drawn = drawn || pixel != first[0];
    EXPECT_TRUE(drawn);
}

TEST(Rasteriser, QueuedDrawsSeeTheirTexturesAsTheyWere)
{
    // Draws wait in the device's queue until the picture is needed; a texture
    // written meanwhile (a video frame, a reload) or released must not change
    // what an earlier draw shows.
    DeviceFixture f(16, 8);
    auto tex = f.MakeTexture(1, 1, {0xFFFF0000u});
    f.UseTextureTimesDiffuse(tex, false);
    f.DrawQuads({DeviceFixture::Rect(0, 0, 4, 8, 0xFFFFFFFFu)});
    LockedRect lr;
    ASSERT_EQ(tex->LockRect(0, lr, nullptr, 0), Result::Ok);
    *static_cast<uint32_t*>(lr.bits) = 0xFF0000FFu;
    tex->UnlockRect(0);
    f.DrawQuads({DeviceFixture::Rect(4, 0, 8, 8, 0xFFFFFFFFu)});
    std::shared_ptr<DeviceSurface> level;
    tex->GetSurfaceLevel(0, level);
    uint32_t green = 0xFF00FF00u;
    IntRectLTRB one{0, 0, 1, 1};
    LoadSurfaceFromMemory(*level, nullptr, &green, Format::A8R8G8B8, 4, one, ImageFilter::None, 0);
    f.DrawQuads({DeviceFixture::Rect(8, 0, 12, 8, 0xFFFFFFFFu)});
    f.device->SetTexture(0, nullptr);
    level.reset();
    tex.reset(); // only the queue holds it now
    EXPECT_EQ(f.Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(f.Pixel(5, 1), 0xFF0000FFu);
    EXPECT_EQ(f.Pixel(9, 1), 0xFF00FF00u);

    // A clear drops what was queued before it and the picture is the clear.
    f.DrawQuads({DeviceFixture::Rect(0, 0, 16, 8, 0xFFFFFFFFu)});
    f.device->Clear(0xFF123456u);
    EXPECT_EQ(f.Pixel(3, 3), 0xFF123456u);
}
