// A frame that differs from the shown one in a few draws is drawn again only
// where those draws reach; flat-colour draws are filled without the general
// cascade. Either way the pixels must be the very ones a whole redraw gives.
#include "DeviceFixture.h"
#include "platform/Window.h"
#include "platform/graphics/ShaderAssembler.h"
#include "platform/graphics/Stretch.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace gfxtest;

namespace
{

constexpr int kW = 160;
constexpr int kH = 120;

// What a frame draws: the start (a clear or an opaque picture over the whole
// target), then sprites, a flat tint and lines, each changeable by the cases.
struct Scene
{
    bool coverStart = false;
    uint32_t clear = 0xFF304050u;
    // Sprites in drawing order: x, y, colour.
    std::vector<std::array<int, 3>> sprites = {{10, 10, int(0xFFFFFFFFu)},
                                               {30, 20, int(0xC0FFFFFFu)},
                                               {34, 24, int(0xFF80FF80u)},
                                               {90, 60, int(0xFFFFFFFFu)},
                                               {-8, 100, int(0xFFFFFFFFu)}};
    uint32_t tint = 0xFFC0A080u; // multiplied over everything
    int tints = 1;               // times the tint is drawn
    uint32_t veil = 0x40102030u; // blended by its alpha over everything
    float lineY = 70.5f;
    uint32_t coverColor = 0xFFFFFFFFu;
    // A sprite waits beside the target (a panel about to slide in) right
    // after the start and again after everything else.
    bool besideTarget = false;
};

std::vector<uint32_t> Texels(int w, int h, uint32_t seed)
{
    std::vector<uint32_t> t(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t a = (x + y) % 7 == 0 ? 0 : ((x * 29 + y * 13 + seed) % 3 ? 255 : 120);
            t[size_t(y) * w + x] = (a << 24) | ((uint32_t(x * 9 + y * 5) * seed) & 0xFFFFFF);
        }
    return t;
}

void DrawScene(DeviceFixture& f, const Scene& s, const std::shared_ptr<DeviceTexture>& sprite,
               const std::shared_ptr<DeviceTexture>& ground)
{
    f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    if (s.coverStart)
    {
        f.UseTextureTimesDiffuse(ground, true);
        f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, s.coverColor)});
    }
    else
    {
        f.device->Clear(s.clear);
    }
    f.UseTextureTimesDiffuse(sprite, true);
    const auto beside = [&]
    {
        if (s.besideTarget)
            f.DrawQuads({DeviceFixture::Rect(kW + 3, 10, kW + 27, 28, 0xFFFFFFFFu)});
    };
    beside();
    f.BlendAlpha();
    for (const auto& sp : s.sprites)
        f.DrawQuads({DeviceFixture::Rect(float(sp[0]), float(sp[1]), float(sp[0] + 24),
                                         float(sp[1] + 18), uint32_t(sp[2]))});
    f.UseDiffuseOnly();
    f.BlendFunc(BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero);
    for (int i = 0; i < s.tints; ++i)
        f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, s.tint)});
    f.BlendAlpha();
    f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, s.veil)});
    f.DrawLines(
        {std::array<Vertex, 2>{Vertex{5, s.lineY, 0, 1, 0xFFFF0000u, 0, 0, 0, 0, 0},
                               Vertex{150, s.lineY + 9, 0, 1, 0xFFFF0000u, 0, 0, 0, 0, 0}}});
    f.UseTextureTimesDiffuse(sprite, true);
    beside();
}

std::vector<uint32_t> Pixels(DeviceFixture& f)
{
    return ReadBackBuffer(f.device->BackBuffer());
}

// A device that shows the scene frame after frame, with its own textures.
struct SceneDevice
{
    DeviceFixture f;
    std::shared_ptr<DeviceTexture> sprite;
    std::shared_ptr<DeviceTexture> ground;

    explicit SceneDevice(int threads)
        : f(kW, kH, threads), sprite(f.MakeTexture(24, 18, Texels(24, 18, 7))),
          ground(f.MakeTexture(kW, kH, Texels(kW, kH, 3)))
    {
    }
    void Show(const Scene& scene)
    {
        DrawScene(f, scene, sprite, ground);
        f.device->Present(nullptr);
    }
};

// The scene drawn whole, as the first frame of a device of its own.
std::vector<uint32_t> WholeRedraw(const Scene& scene, int threads)
{
    SceneDevice fresh(threads);
    fresh.Show(scene);
    return Pixels(fresh.f);
}

} // namespace

TEST(PartialRedraw, GivesTheBytesOfAWholeRedraw)
{
    struct Case
    {
        const char* name;
        bool coverStart;
        std::function<void(Scene&)> change;
        bool partial; // drawn again only in part
    };
    const Case cases[] = {
        {"a sprite moves", false, [](Scene& s) { s.sprites[0][0] += 3; }, true},
        {"a sprite moves by a fraction of a row", false, [](Scene& s) { s.sprites[3][1] += 1; },
         true},
        {"two overlapping sprites swap", false,
         [](Scene& s) { std::swap(s.sprites[1], s.sprites[2]); }, true},
        {"a sprite goes", false, [](Scene& s) { s.sprites.erase(s.sprites.begin() + 3); }, true},
        {"a sprite comes", false,
         [](Scene& s) {
             s.sprites.push_back({120, 5, int(0xFFFFFFFFu)});
         },
         true},
        {"the same sprite twice, one moves", false,
         [](Scene& s)
         {
             s.sprites.push_back(s.sprites[0]);
             s.sprites.back()[1] += 40;
         },
         true},
        {"two sprites far apart move", false,
         [](Scene& s)
         {
             s.sprites[0][0] += 2;
             s.sprites[3][1] -= 3;
         },
         true},
        {"sprites side by side in the same rows move", false,
         [](Scene& s)
         {
             s.sprites.push_back({120, 14, int(0xFFFFFFFFu)});
             s.sprites.push_back({70, 8, int(0xC0FFFFFFu)});
             s.sprites[0][1] += 1;
             s.sprites[5][1] -= 2;
             s.sprites[6][0] += 1;
         },
         true},
        // The first newcomer meets neither of the others, only the bounds
        // the two later ones make together: all three are one group, and
        // each of their half-clear pixels is drawn once.
        {"sprites that meet only once grouped come", false,
         [](Scene& s)
         {
             s.sprites.push_back({140, 102, int(0xC0FFFFFFu)});
             s.sprites.push_back({130, 80, int(0xC0FFFFFFu)});
             s.sprites.push_back({110, 92, int(0xC0FFFFFFu)});
         },
         true},
        {"a line moves", false, [](Scene& s) { s.lineY += 2; }, true},
        // The tint covers the whole target: a frame that changes all of it
        // is drawn whole.
        {"the tint changes", false, [](Scene& s) { s.tint = 0xFF808080u; }, false},
        {"the clear colour changes", false, [](Scene& s) { s.clear = 0xFF000000u; }, false},
        {"over a cover, a sprite moves", true, [](Scene& s) { s.sprites[4][0] += 5; }, true},
        {"from a clear to a cover", false, [](Scene& s) { s.coverStart = true; }, false},
    };
    const auto spriteTexels = Texels(24, 18, 7);
    const auto groundTexels = Texels(kW, kH, 3);
    for (const Case& c : cases)
    {
        for (int threads : {1, 3})
        {
            Scene first;
            first.coverStart = c.coverStart;
            Scene second = first;
            c.change(second);

            // The first frame starts from the device's initial states, which
            // the frame's hash sees (over a cover, the second then changes
            // the whole target); from the second on every frame starts alike.
            DeviceFixture again(kW, kH, threads);
            auto sprite = again.MakeTexture(24, 18, spriteTexels);
            auto ground = again.MakeTexture(kW, kH, groundTexels);
            for (int i = 0; i < 2; ++i)
            {
                DrawScene(again, first, sprite, ground);
                again.device->Present(nullptr);
            }
            const uint64_t partial = again.device->PartialRedraws();
            DrawScene(again, second, sprite, ground);
            again.device->Present(nullptr);

            DeviceFixture fresh(kW, kH, threads);
            auto sprite2 = fresh.MakeTexture(24, 18, spriteTexels);
            auto ground2 = fresh.MakeTexture(kW, kH, groundTexels);
            DrawScene(fresh, second, sprite2, ground2);
            fresh.device->Present(nullptr);

            EXPECT_EQ(again.device->PartialRedraws(), partial + (c.partial ? 1u : 0u)) << c.name;
            EXPECT_FALSE(again.device->LastPresentUnchanged()) << c.name;
            EXPECT_TRUE(Pixels(again) == Pixels(fresh)) << c.name << ", " << threads << " threads";
        }
    }
}

// Draws through a pixel shader (the map's sea) are compared like the others:
// a frame that repeats the shown one is not drawn again, and one whose shader
// draw or sprites moved is drawn again only where they reach, to the bytes of
// a whole redraw.
TEST(PartialRedraw, FramesWithAPixelShaderAreComparedLikeTheOthers)
{
    const char* const kGrey = "ps.1.1\t\t\n"
                              "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
                              "tex\tt0\t\t\n"
                              "dp3\tr0.rgb, t0, c0\t\t\n"
                              "+mov\tr0.a, t0.a\t\t\n";
    const char* const kPlain = "ps.1.1\t\t\n"
                               "tex\tt0\t\t\n"
                               "mov\tr0, t0\t\t\n";
    struct Case
    {
        const char* name;
        int sprite;       // the first sprite's x in the second frame (10 in the first)
        int shaded;       // the shader draw's x in the second frame (60 in the first)
        bool otherShader; // the second frame draws with the other program
        bool unchanged;   // the second present shows the picture already shown
        bool partial;     // drawn again only in part
    };
    const Case cases[] = {
        {"nothing moves", 10, 60, false, true, false},
        {"a sprite moves beside the shader draw", 13, 60, false, false, true},
        {"the shader draw moves", 10, 64, false, false, true},
        {"the same draw through another program", 10, 60, true, false, true},
    };
    const auto spriteTexels = Texels(24, 18, 7);
    const auto shadedTexels = Texels(32, 30, 5);
    struct Frame
    {
        int sprite;
        int shaded;
        bool otherShader;
    };
    // A device with both programs and both textures, drawing frames.
    struct Rig
    {
        DeviceFixture f{kW, kH, 1};
        uint32_t shaders[2] = {};
        std::shared_ptr<DeviceTexture> sprite;
        std::shared_ptr<DeviceTexture> shaded;

        void Show(const Frame& frame)
        {
            Scene scene;
            scene.sprites[0][0] = frame.sprite;
            DrawScene(f, scene, sprite, shaded);
            f.device->SetTexture(0, shaded);
            f.BlendAlpha();
            f.device->SetPixelShader(shaders[frame.otherShader ? 1 : 0]);
            f.DrawQuads({DeviceFixture::Rect(float(frame.shaded), 40.0f, float(frame.shaded + 32),
                                             70.0f, 0xFFFFFFFFu)});
            f.device->SetPixelShader(0);
            f.device->Present(nullptr);
        }
    };
    const auto makeRig = [&](Rig& rig)
    {
        for (int i = 0; i < 2; ++i)
        {
            const char* text = i == 0 ? kGrey : kPlain;
            ShaderCode code;
            std::string errors;
            ASSERT_EQ(AssembleShader(text, std::strlen(text), 0, code, &errors), Result::Ok)
                << errors;
            ASSERT_EQ(rig.f.device->CreatePixelShader(code.tokens.data(), rig.shaders[i]),
                      Result::Ok);
        }
        rig.sprite = rig.f.MakeTexture(24, 18, spriteTexels);
        rig.shaded = rig.f.MakeTexture(32, 30, shadedTexels);
    };
    for (const Case& c : cases)
    {
        const Frame second{c.sprite, c.shaded, c.otherShader};
        Rig again;
        makeRig(again);
        for (int i = 0; i < 2; ++i)
            again.Show(Frame{10, 60, false});
        const uint64_t partial = again.f.device->PartialRedraws();
        again.Show(second);

        Rig fresh;
        makeRig(fresh);
        fresh.Show(second);

        EXPECT_EQ(again.f.device->LastPresentUnchanged(), c.unchanged) << c.name;
        EXPECT_EQ(again.f.device->PartialRedraws(), partial + (c.partial ? 1u : 0u)) << c.name;
        EXPECT_TRUE(Pixels(again.f) == Pixels(fresh.f)) << c.name;
    }
}

TEST(PartialRedraw, ASolidPictureBlendedOverTheWholeTargetStartsTheFrame)
{
    // A frame that starts with a full-screen picture drawn alpha-blended (a
    // scene's backdrop) and no clear: when every pixel of it comes out with
    // alpha 255 nothing under it shows, so what was drawn before is dropped,
    // the next frame is drawn again only where a sprite moved, and a frame
    // that repeats the last is known to show nothing new. A texel short of
    // solid, or a colour of alpha under 255, keeps every frame whole.
    struct Case
    {
        const char* name;
        uint32_t clearTexelAlpha; // of one texel of the picture
        uint32_t colour;          // the picture is drawn times this
        bool covers;
    };
    const Case cases[] = {
        {"a solid picture", 255, 0xFFFFFFFFu, true},
        {"a solid picture, tinted", 255, 0xFFC08040u, true},
        {"one texel not quite solid", 254, 0xFFFFFFFFu, false},
        {"a colour not quite solid", 255, 0xFEFFFFFFu, false},
    };
    const auto spriteTexels = Texels(24, 18, 7);
    for (const Case& c : cases)
    {
        auto backdrop = Texels(kW, kH, 3);
        for (uint32_t& t : backdrop)
            t |= 0xFF000000u;
        uint32_t& odd = backdrop[size_t(40) * kW + 70];
        odd = (odd & 0xFFFFFFu) | (c.clearTexelAlpha << 24);
        auto frame = [&](DeviceFixture& f, const std::shared_ptr<DeviceTexture>& picture,
                         const std::shared_ptr<DeviceTexture>& sprite, int x)
        {
            f.UseTextureTimesDiffuse(picture, true);
            f.BlendAlpha();
            f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, c.colour)});
            f.UseTextureTimesDiffuse(sprite, true);
            f.DrawQuads({DeviceFixture::Rect(float(x), 30, float(x + 24), 48, 0xFFFFFFFFu)});
        };
        DeviceFixture again(kW, kH);
        auto picture = again.MakeTexture(kW, kH, backdrop);
        auto sprite = again.MakeTexture(24, 18, spriteTexels);
        again.device->Clear(0xFF102030u);
        again.device->Present(nullptr);
        frame(again, picture, sprite, 20);
        again.device->Present(nullptr);
        frame(again, picture, sprite, 26);
        again.device->Present(nullptr);
        EXPECT_EQ(again.device->PartialRedraws(), c.covers ? 1u : 0u) << c.name;

        DeviceFixture fresh(kW, kH);
        auto picture2 = fresh.MakeTexture(kW, kH, backdrop);
        auto sprite2 = fresh.MakeTexture(24, 18, spriteTexels);
        fresh.device->Clear(0xFF102030u);
        frame(fresh, picture2, sprite2, 26);
        fresh.device->Present(nullptr);
        // A picture that is not solid shows what was under it, which differs
        // between the two devices: only a cover gives the same pixels.
        if (c.covers)
        {
            EXPECT_TRUE(Pixels(again) == Pixels(fresh)) << c.name;
        }

        frame(again, picture, sprite, 26);
        again.device->Present(nullptr);
        EXPECT_EQ(again.device->LastPresentUnchanged(), c.covers) << c.name;
    }
}

TEST(PartialRedraw, ASpriteIsDrawnAgainOnlyWhereItsTextureShows)
{
    // A sprite blended by its texels' alpha changes nothing where its texture
    // is clear: a moving sprite whose texture shows only part of its box is
    // drawn again only about that part. Textures with visible texels inside,
    // on the texture's edges (which clamped samples beyond it read too), at
    // the corner of the clear blocks and in thin lines (whose filtered fringe
    // a pixel beside them still shows), in steps, or none at all; sprites
    // sliding by a fraction of a pixel, turned, scaled, mirrored, cut by the
    // target's edges and jumping far. Each partial redraw must give the bytes
    // of a whole redraw.
    constexpr int tw = 40;
    constexpr int th = 32;
    struct Layout
    {
        const char* name;
        std::function<bool(int, int)> visible;
    };
    const Layout layouts[] = {
        {"a disc inside",
         [](int x, int y) { return (x - 20) * (x - 20) * 49 + (y - 16) * (y - 16) * 100 <= 4900; }},
        {"texels on the edges",
         [](int x, int y)
         {
             return (x == 0 && y >= 10 && y <= 20) || (y == th - 1 && x >= 5 && x <= 15) ||
                    (x == tw - 1 && y == 0);
         }},
        {"a texel at the corner of clear blocks", [](int x, int y) { return x == 23 && y == 15; }},
        {"a line down", [](int x, int y) { return x == 20 && y >= 3; }},
        {"a line across", [](int x, int y) { return y == 16 && x >= 5 && x < 35; }},
        {"clear throughout", [](int, int) { return false; }},
        // Runs of rows that share where they begin, each reaching further
        // right than the one before, then one that ends where the run
        // before it ends and begins further left: a row's reach is its own
        // span's, never the row before's.
        {"steps sharing one end",
         [](int x, int y) { return x >= (y >= 28 ? 3 : 8) && x <= 10 + std::min(y / 4, 6) * 4; }},
    };
    struct Place
    {
        float cx, cy, degrees, scale;
        bool mirrored = false;
        float uvLow = 0.0f; // beyond 0 and 1 the edge texels are read
        float uvHigh = 1.0f;
    };
    struct Move
    {
        const char* name;
        Place from, to;
    };
    const Move moves[] = {
        {"turns a little", {60.3f, 55.6f, 3.5f, 1.0f}, {61.1f, 55.2f, 4.7f, 1.0f}},
        {"slides by a fraction", {60.3f, 55.6f, 0.0f, 1.0f}, {60.55f, 55.85f, 0.0f, 1.0f}},
        {"slides back by a fraction", {60.3f, 55.6f, 0.0f, 1.0f}, {60.05f, 55.35f, 0.0f, 1.0f}},
        {"larger, turned", {70.0f, 60.0f, 40.0f, 1.7f}, {70.4f, 59.1f, 42.0f, 1.7f}},
        {"smaller, mirrored", {50.5f, 40.5f, 95.0f, 0.6f, true}, {51.0f, 40.0f, 97.0f, 0.6f, true}},
        {"cut by the edges", {-5.0f, 10.0f, 10.0f, 1.0f}, {-4.0f, 12.5f, 11.0f, 1.0f}},
        {"jumps far", {20.0f, 20.0f, 0.0f, 1.0f}, {120.0f, 90.0f, 180.0f, 1.0f}},
        {"reads past the texture",
         {60.3f, 55.6f, 2.0f, 1.0f, false, -0.3f, 1.2f},
         {60.7f, 55.1f, 3.0f, 1.0f, false, -0.3f, 1.2f}},
        // Turned a little either way, larger and mirrored, past upside down.
        {"turns a little back, smaller", {58.4f, 52.7f, -2.0f, 0.6f}, {58.4f, 52.7f, -2.6f, 0.6f}},
        {"turns a little, larger, mirrored",
         {62.2f, 57.3f, 1.5f, 1.7f, true},
         {62.6f, 57.0f, 0.7f, 1.7f, true}},
        {"turns a little past upside down",
         {60.5f, 55.5f, 179.2f, 1.0f},
         {60.5f, 55.5f, 180.9f, 1.0f}},
        // Upright sprites (the map's fog) are found a pixel row at a time.
        {"upright, reads past the texture",
         {60.3f, 55.6f, 0.0f, 1.0f, false, -0.3f, 1.2f},
         {60.7f, 55.1f, 0.0f, 1.0f, false, -0.3f, 1.2f}},
        {"upright, larger", {70.0f, 60.0f, 0.0f, 1.7f}, {70.4f, 59.1f, 0.0f, 1.7f}},
        {"upright, smaller, mirrored",
         {50.5f, 40.5f, 0.0f, 0.6f, true},
         {51.2f, 40.3f, 0.0f, 0.6f, true}},
        {"upright, cut by the edges", {-5.0f, 10.0f, 0.0f, 1.0f}, {-4.3f, 112.5f, 0.0f, 1.0f}},
    };
    auto quad = [](const Place& p)
    {
        const float r = p.degrees * 3.14159265f / 180.0f;
        const float c = std::cos(r) * p.scale;
        const float s = std::sin(r) * p.scale;
        auto v = [&](float dx, float dy, float u, float w)
        {
            u = p.uvLow + u * (p.uvHigh - p.uvLow);
            w = p.uvLow + w * (p.uvHigh - p.uvLow);
            if (p.mirrored)
                u = p.uvLow + p.uvHigh - u;
            return Vertex{
                p.cx + dx * c - dy * s, p.cy + dx * s + dy * c, 0, 1, 0xFFFFFFFFu, 0, u, w, u, w};
        };
        const float hx = tw / 2.0f;
        const float hy = th / 2.0f;
        return std::array<Vertex, 4>{v(-hx, -hy, 0, 0), v(-hx, hy, 0, 1), v(hx, hy, 1, 1),
                                     v(hx, -hy, 1, 0)};
    };
    const auto groundTexels = Texels(kW, kH, 3);
    const auto otherTexels = Texels(24, 18, 7);
    for (const Layout& layout : layouts)
    {
        std::vector<uint32_t> texels(size_t(tw) * th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
            {
                const uint32_t colour = (uint32_t(x * 37 + y * 91) * 2654435761u) & 0xFFFFFFu;
                const uint32_t alpha = layout.visible(x, y) ? ((x + y) % 3 ? 255u : 128u) : 0u;
                texels[size_t(y) * tw + x] = (alpha << 24) | colour;
            }
        for (const Move& move : moves)
        {
            // The sprite between an unchanged sprite and a veil over all.
            struct Textures
            {
                std::shared_ptr<DeviceTexture> ground, other, sprite;
            };
            auto draw = [&](DeviceFixture& f, const Textures& t, const Place& place, float otherX)
            {
                f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
                f.UseTextureTimesDiffuse(t.ground, true);
                f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0xFFFFFFFFu)});
                f.BlendAlpha();
                f.UseTextureTimesDiffuse(t.other, true);
                f.DrawQuads({DeviceFixture::Rect(otherX, 45, otherX + 24, 63, 0xFFFFFFFFu)});
                f.UseTextureTimesDiffuse(t.sprite, true);
                f.DrawQuads({quad(place)});
                f.UseDiffuseOnly();
                f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0x40102030u)});
            };
            auto textures = [&](DeviceFixture& f)
            {
                return Textures{f.MakeTexture(kW, kH, groundTexels),
                                f.MakeTexture(24, 18, otherTexels), f.MakeTexture(tw, th, texels)};
            };
            // The first frame starts from the device's initial states, which
            // the frame's hash sees: the second changes the whole target and
            // is drawn whole. From the second on every frame starts alike and
            // is drawn in part. The sprite moves, stays while the other
            // sprite moves (what was found of it stays with it), and moves
            // back.
            struct Frame
            {
                Place place;
                float otherX;
            };
            DeviceFixture again(kW, kH);
            const Textures mine = textures(again);
            int step = 0;
            for (const Frame& frame :
                 {Frame{move.from, 50}, Frame{move.from, 50}, Frame{move.to, 50},
                  Frame{move.to, 80}, Frame{move.from, 80}})
            {
                draw(again, mine, frame.place, frame.otherX);
                again.device->Present(nullptr);
                if (++step < 3)
                    continue;
                DeviceFixture fresh(kW, kH);
                draw(fresh, textures(fresh), frame.place, frame.otherX);
                fresh.device->Present(nullptr);
                EXPECT_TRUE(Pixels(again) == Pixels(fresh))
                    << layout.name << ", " << move.name << ", frame " << step;
            }
            EXPECT_EQ(again.device->PartialRedraws(), 3u) << layout.name << ", " << move.name;
        }
    }

    // What goes to the window is the part about the disc, not the sprite's box.
    ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
    {
        WindowDesc desc;
        desc.width = kW;
        desc.height = kH;
        auto window = Window::Create(desc);
        ASSERT_NE(window, nullptr) << Window::LastError();
        DeviceFixture f(kW, kH);
        PresentParameters pp = f.device->Parameters();
        pp.deviceWindow = window->NativeHandle();
        ASSERT_EQ(f.device->Reset(pp), Result::Ok);
        f.device->SetRenderState(RenderState::CullMode, uint32_t(CullMode::None));
        std::vector<uint32_t> disc(size_t(tw) * th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                disc[size_t(y) * tw + x] = layouts[0].visible(x, y) ? 0xFF80C040u : 0x00FFFFFFu;
        auto sprite = f.MakeTexture(tw, th, disc);
        auto ground = f.MakeTexture(kW, kH, groundTexels);
        // The first picture goes to the window whole, and so does the next
        // (the window reports it was shown; the first frame also started
        // from the device's initial states, so the second changes the whole
        // target and is drawn whole): only the third is measured.
        uint64_t copied = 0;
        for (const Place& place : {moves[0].from, moves[0].from, moves[0].to})
        {
            copied = f.device->WindowPixelsCopied();
            f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
            f.UseTextureTimesDiffuse(ground, true);
            f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0xFFFFFFFFu)});
            f.BlendAlpha();
            f.UseTextureTimesDiffuse(sprite, true);
            f.DrawQuads({quad(place)});
            f.device->Present(nullptr);
        }
        EXPECT_EQ(f.device->PartialRedraws(), 1u);
        // The disc is 20 x 14 texels of the sprite's 40 x 32.
        EXPECT_LE(f.device->WindowPixelsCopied() - copied, uint64_t(tw * th) / 2);
    }
    Window::UnregisterClass();
}

TEST(PartialRedraw, WhatAnUnchangedSpriteHidesIsNotDrawnAgain)
{
    // A dialog drawn over a moving sprite hides it where the dialog's texels
    // are solid: there the sprite's move changes nothing, and nothing of it
    // goes to the window. Where the dialog's texels let the picture through
    // (its clear corner and its half-clear border), where it is drawn before
    // the sprite, tinted partly clear or itself changing, it hides nothing.
    // Dialogs scaled and mirrored hide alike. Every partial redraw must give
    // the bytes of a whole redraw, frame after frame.
    constexpr int dw = 60;
    constexpr int dh = 40;
    std::vector<uint32_t> dialogTexels(size_t(dw) * dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
        {
            // Solid inside, clear corners at the top and bottom left, a
            // border of alpha 128 on the right.
            const bool corner = x + y < 12 || x + (dh - 1 - y) < 12;
            const uint32_t alpha = corner ? 0u : (x >= dw - 4 ? 128u : 255u);
            dialogTexels[size_t(y) * dw + x] =
                (alpha << 24) | (uint32_t(x * 7 + y * 13) & 0xFFFFFF);
        }
    struct Dialog
    {
        float x0, y0, x1, y1;
        bool mirrored = false;
        uint32_t colour = 0xFFFFFFFFu;
    };
    struct Case
    {
        const char* name;
        Dialog dialog;
        bool dialogFirst;     // drawn before the sprite
        bool dialogMoves;     // the dialog changes with the sprite
        int spriteX, spriteY; // where the sprite starts; it moves 2 right, 1 down
        bool hidden;          // nothing of the move goes to the window
    };
    const Case cases[] = {
        {"under the dialog", {40, 30, 100, 70}, false, false, 70, 45, true},
        {"half under its edge", {40, 30, 100, 70}, false, false, 30, 45, false},
        {"under its clear corner", {40, 30, 100, 70}, false, false, 36, 26, false},
        {"under its lower clear corner", {40, 30, 100, 70}, false, false, 41, 58, false},
        {"under its half clear border", {40, 30, 100, 70}, false, false, 95, 50, false},
        {"over the dialog", {40, 30, 100, 70}, true, false, 70, 45, false},
        {"under a dialog tinted partly clear",
         {40, 30, 100, 70, false, 0xC0FFFFFFu},
         false,
         false,
         70,
         45,
         false},
        {"under a dialog that moves", {40, 30, 100, 70}, false, true, 70, 45, false},
        {"under a larger dialog", {20, 10, 110, 70}, false, false, 60, 35, true},
        {"under a larger dialog's lower clear corner",
         {20, 10, 110, 70},
         false,
         false,
         21,
         56,
         false},
        {"under a mirrored dialog", {40, 30, 100, 70, true}, false, false, 70, 45, true},
    };
    const auto groundTexels = Texels(kW, kH, 3);
    const auto spriteTexels = Texels(16, 12, 7);
    ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
    for (const Case& c : cases)
    {
        struct Textures
        {
            std::shared_ptr<DeviceTexture> ground, sprite, dialog;
        };
        auto textures = [&](DeviceFixture& f)
        {
            return Textures{f.MakeTexture(kW, kH, groundTexels),
                            f.MakeTexture(16, 12, spriteTexels),
                            f.MakeTexture(dw, dh, dialogTexels)};
        };
        // A frame: the ground, the sprite and the dialog in the case's order,
        // and a small mark that moves every frame after all of them.
        auto draw = [&](DeviceFixture& f, const Textures& t, int step)
        {
            f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
            f.UseTextureTimesDiffuse(t.ground, true);
            f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0xFFFFFFFFu)});
            f.BlendAlpha();
            auto dialog = [&]
            {
                Dialog d = c.dialog;
                if (c.dialogMoves)
                    d.x0 += float(step), d.x1 += float(step);
                auto quad = DeviceFixture::Rect(d.x0, d.y0, d.x1, d.y1, d.colour);
                if (d.mirrored)
                    for (Vertex& v : quad)
                        v.u = v.u2 = 1.0f - v.u;
                f.UseTextureTimesDiffuse(t.dialog, true);
                f.DrawQuads({quad});
            };
            if (c.dialogFirst)
                dialog();
            const float sx = float(c.spriteX + 2 * step);
            const float sy = float(c.spriteY + step);
            f.UseTextureTimesDiffuse(t.sprite, true);
            f.DrawQuads({DeviceFixture::Rect(sx, sy, sx + 16, sy + 12, 0xFFFFFFFFu)});
            if (!c.dialogFirst)
                dialog();
            f.UseDiffuseOnly();
            f.DrawQuads(
                {DeviceFixture::Rect(float(140 - step), 5, float(143 - step), 8, 0xFF20C020u)});
        };
        WindowDesc desc;
        desc.width = kW;
        desc.height = kH;
        auto window = Window::Create(desc);
        ASSERT_NE(window, nullptr) << Window::LastError();
        DeviceFixture again(kW, kH);
        PresentParameters pp = again.device->Parameters();
        pp.deviceWindow = window->NativeHandle();
        ASSERT_EQ(again.device->Reset(pp), Result::Ok);
        again.device->SetRenderState(RenderState::CullMode, uint32_t(CullMode::None));
        const Textures mine = textures(again);
        // The first frames go to the window whole (the device's initial
        // states, the window shown) and are drawn whole (the second changes
        // the whole target); the three steps after them are drawn in part. The mark's own part is
        // its two places, 3 x 3 pixels a pixel apart, in the boxes of its draws with their margins:
        // 8 x 7 pixels.
        draw(again, mine, 0);
        again.device->Present(nullptr);
        draw(again, mine, 0);
        again.device->Present(nullptr);
        for (int step = 1; step <= 3; ++step)
        {
            const uint64_t copied = again.device->WindowPixelsCopied();
            draw(again, mine, step);
            again.device->Present(nullptr);
            const uint64_t part = again.device->WindowPixelsCopied() - copied;
            if (c.hidden)
                EXPECT_EQ(part, 8u * 7) << c.name << ", frame " << step;
            else
                EXPECT_GT(part, 8u * 7) << c.name << ", frame " << step;
            DeviceFixture fresh(kW, kH);
            fresh.device->SetRenderState(RenderState::CullMode, uint32_t(CullMode::None));
            draw(fresh, textures(fresh), step);
            fresh.device->Present(nullptr);
            EXPECT_TRUE(Pixels(again) == Pixels(fresh)) << c.name << ", frame " << step;
        }
        EXPECT_EQ(again.device->PartialRedraws(), 3u) << c.name;
    }
    Window::UnregisterClass();
}

TEST(PartialRedraw, AFrameThatChangesMostOfTheTargetIsDrawnWhole)
{
    // Sprites in rows over the target, each its own draw. Past a share of
    // the target changed, drawing the changes costs more than drawing the
    // frame: such a frame is drawn whole, a calm one still in part, and the
    // bytes are a whole redraw's either way, frame after frame, calm and busy
    // frames mixed. A run of busy frames is told busy before its changes are
    // traced, and traced again now and then; the first calm frame after it is
    // drawn in part.
    struct Case
    {
        const char* name;
        std::function<bool(int row, int column)> moves;
        bool partial;
        int frames;
    };
    auto oneSprite = [](int row, int column) { return row == 2 && column == 3; };
    const Case cases[] = {
        {"one sprite moves", oneSprite, true, 2},
        {"the sprites of the top row move", [](int row, int) { return row == 0; }, true, 2},
        {"the sprites of the top four rows move", [](int row, int) { return row < 4; }, false, 2},
        {"every sprite moves", [](int, int) { return true; }, false, 20},
        {"one sprite moves after busy frames", oneSprite, true, 2},
        {"the sprites of the bottom four rows move", [](int row, int) { return row >= 2; }, false,
         2},
        {"the sprites of the top row move after busy frames", [](int row, int) { return row == 0; },
         true, 2},
    };
    constexpr int kRows = 6;
    constexpr int kColumns = 6;
    const auto spriteTexels = Texels(24, 18, 7);
    const auto groundTexels = Texels(kW, kH, 3);
    struct Textures
    {
        std::shared_ptr<DeviceTexture> ground, sprite;
    };
    auto textures = [&](DeviceFixture& f) {
        return Textures{f.MakeTexture(kW, kH, groundTexels), f.MakeTexture(24, 18, spriteTexels)};
    };
    auto draw = [&](DeviceFixture& f, const Textures& t, const Case* moving, int step)
    {
        f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        f.UseTextureTimesDiffuse(t.ground, true);
        f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0xFFFFFFFFu)});
        f.BlendAlpha();
        f.UseTextureTimesDiffuse(t.sprite, true);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                const float x =
                    float(column * 26 + (moving && moving->moves(row, column) ? step : 0));
                const float y = float(row * 20 + 1);
                f.DrawQuads({DeviceFixture::Rect(x, y, x + 24, y + 18, 0xFFFFFFFFu)});
            }
    };
    for (int threads : {1, 3})
    {
        DeviceFixture again(kW, kH, threads);
        const Textures mine = textures(again);
        // The first frame starts from the device's initial states; from the
        // second on every frame starts alike.
        for (int i = 0; i < 2; ++i)
        {
            draw(again, mine, nullptr, 0);
            again.device->Present(nullptr);
        }
        int step = 0;
        for (const Case& c : cases)
            for (int repeat = 0; repeat < c.frames; ++repeat)
            {
                const uint64_t partial = again.device->PartialRedraws();
                ++step;
                draw(again, mine, &c, step % 2 == 0 ? 0 : 2);
                again.device->Present(nullptr);
                EXPECT_EQ(again.device->PartialRedraws(), partial + (c.partial ? 1u : 0u))
                    << c.name << ", " << threads << " threads";
                EXPECT_FALSE(again.device->LastPresentUnchanged()) << c.name;

                DeviceFixture fresh(kW, kH, threads);
                draw(fresh, textures(fresh), &c, step % 2 == 0 ? 0 : 2);
                fresh.device->Present(nullptr);
                EXPECT_TRUE(Pixels(again) == Pixels(fresh))
                    << c.name << ", " << threads << " threads";
            }
    }
}

TEST(PartialRedraw, ShadedSpritesKeepThePartialRedraw)
{
    // Sites are drawn greyed and buildings growing out of their pits
    // cross-faded, both by pixel shaders: a frame of them is compared with
    // the shown one like any other, so a walker passing over a greyed site
    // redraws only where it walks, a repeated frame shows nothing new, and
    // the bytes stay a whole redraw's.
    const std::string grey = std::string("ps.1.1\n"
                                         "def c0, 0.3f, 0.59f, 0.11f, 1.0f\n"
                                         "tex t0\n"
                                         "dp3 r0.rgb, t0, c0\n"
                                         "+mov r0.a, t0\n"
                                         "mul r0, r0, v0\n"
                                         "lrp r0.rgb, v1.a, v1, r0\n");
    const auto siteTexels = Texels(40, 30, 5);
    const auto walkerTexels = Texels(24, 18, 7);
    struct Made
    {
        std::shared_ptr<DeviceTexture> site, walker;
        uint32_t shader = 0;
    };
    auto make = [&](DeviceFixture& f)
    {
        Made m{f.MakeTexture(40, 30, siteTexels), f.MakeTexture(24, 18, walkerTexels)};
        ShaderCode code;
        EXPECT_EQ(AssembleShader(grey.c_str(), grey.size(), 0, code), Result::Ok);
        EXPECT_EQ(f.device->CreatePixelShader(code.tokens.data(), m.shader), Result::Ok);
        return m;
    };
    auto draw = [&](DeviceFixture& f, const Made& m, int walkerX)
    {
        f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        f.device->Clear(0xFF304050u);
        f.BlendAlpha();
        f.UseTextureTimesDiffuse(m.site, true);
        f.device->SetPixelShader(m.shader);
        for (int i = 0; i < 6; ++i)
        {
            const float x = float(4 + (i % 3) * 50);
            const float y = float(6 + (i / 3) * 55);
            f.DrawQuads(
                {DeviceFixture::Rect(x, y, x + 40, y + 30, 0xFFE0D0C0u, 1, 1, 0x80102030u)});
        }
        f.device->SetPixelShader(0);
        f.UseTextureTimesDiffuse(m.walker, true);
        const float x = float(walkerX);
        f.DrawQuads({DeviceFixture::Rect(x, 20, x + 24, 38, 0xFFFFFFFFu)});
    };
    DeviceFixture again(kW, kH);
    const Made mine = make(again);
    for (int i = 0; i < 2; ++i)
    {
        draw(again, mine, 10);
        again.device->Present(nullptr);
    }
    draw(again, mine, 10);
    again.device->Present(nullptr);
    EXPECT_TRUE(again.device->LastPresentUnchanged());
    for (int walkerX : {14, 30, 60})
    {
        const uint64_t partial = again.device->PartialRedraws();
        draw(again, mine, walkerX);
        again.device->Present(nullptr);
        EXPECT_EQ(again.device->PartialRedraws(), partial + 1) << "walker at " << walkerX;

        DeviceFixture fresh(kW, kH);
        draw(fresh, make(fresh), walkerX);
        fresh.device->Present(nullptr);
        EXPECT_TRUE(Pixels(again) == Pixels(fresh)) << "walker at " << walkerX;
    }
}

TEST(PartialRedraw, ATextureLoadedWhileDrawsWaitKeepsTheRedrawPartial)
{
    // A frame's draws wait in the queue; a texture none of them reads (the
    // first showing of an animation's next picture) is made and loaded before
    // the present. The frame is still drawn again only where it changed.
    const auto spriteTexels = Texels(24, 18, 7);
    const auto groundTexels = Texels(kW, kH, 3);
    DeviceFixture f(kW, kH);
    auto sprite = f.MakeTexture(24, 18, spriteTexels);
    auto ground = f.MakeTexture(kW, kH, groundTexels);
    // The device's first frame starts from its initial states.
    Scene s;
    DrawScene(f, s, sprite, ground);
    f.device->Present(nullptr);
    std::vector<std::shared_ptr<DeviceTexture>> loaded;
    for (uint32_t i = 0; i < 3; ++i)
    {
        s.sprites[0][0] += 2;
        DrawScene(f, s, sprite, ground);
        loaded.push_back(f.MakeTexture(8, 8, Texels(8, 8, i + 11)));
        EXPECT_EQ(f.device->Present(nullptr), Result::Ok);
    }
    EXPECT_EQ(f.device->PartialRedraws(), 3u);

    DeviceFixture fresh(kW, kH);
    auto sprite2 = fresh.MakeTexture(24, 18, spriteTexels);
    auto ground2 = fresh.MakeTexture(kW, kH, groundTexels);
    DrawScene(fresh, s, sprite2, ground2);
    fresh.device->Present(nullptr);
    EXPECT_TRUE(Pixels(f) == Pixels(fresh));
}

TEST(PartialRedraw, AFrameDrawnWholeStartsFromThePictureOfTheDrawsItRepeats)
{
    // The veil over the whole target changes every frame (rain over a
    // level), so every frame is drawn whole. One that begins with the draws
    // of a frame before it, reaching the target's pixels a few times over
    // (the tint is drawn twice), starts from the picture those draws left and
    // runs only the rest; the bytes are a whole redraw's, frame after frame.
    struct Step
    {
        const char* name;
        std::function<void(Scene&)> change; // besides the veil's
        // Drawn from the kept picture, over a clear and over a cover (which
        // no clear colour reaches).
        bool fromKept[2];
    };
    const Step steps[] = {
        {"the veil changes: the repeated draws are kept", [](Scene&) {}, {false, false}},
        {"the veil changes again", [](Scene&) {}, {true, true}},
        {"and again", [](Scene&) {}, {true, true}},
        // The sprites before the tints reach too little to be kept alone.
        {"the tint, one of the kept draws, changes",
         [](Scene& s) { s.tint ^= 0x00102030u; },
         {false, false}},
        {"the first sprite moves", [](Scene& s) { s.sprites[0][0] += 2; }, {false, false}},
        {"the moved sprite stays", [](Scene&) {}, {false, false}},
        {"the moved sprite still stays", [](Scene&) {}, {true, true}},
        {"a sprite comes after the others, before the tints",
         [](Scene& s) {
             s.sprites.push_back({100, 90, -1});
         },
         {false, false}},
        {"the new sprite stays", [](Scene&) {}, {false, false}},
        {"the new sprite still stays", [](Scene&) {}, {true, true}},
        {"the clear colour changes", [](Scene& s) { s.clear = 0xFF102030u; }, {false, true}},
        {"the new clear colour stays", [](Scene&) {}, {false, true}},
        {"and stays", [](Scene&) {}, {true, true}},
        {"a sprite goes from the kept draws",
         [](Scene& s) { s.sprites.erase(s.sprites.begin()); },
         {false, false}},
    };
    for (bool cover : {false, true})
        for (int threads : {1, 3})
        {
            SceneDevice shown(threads);
            DeviceFixture& again = shown.f;
            Scene scene;
            scene.coverStart = cover;
            scene.tints = 2;
            // The first frame starts from the device's initial states; from
            // the second on every frame starts alike.
            for (int i = 0; i < 2; ++i)
                shown.Show(scene);
            for (const Step& step : steps)
            {
                step.change(scene);
                scene.veil += 0x01000101u;
                const uint64_t kept = again.device->PrefixRedraws();
                const uint64_t partial = again.device->PartialRedraws();
                shown.Show(scene);

                const std::string name = std::string(step.name) + (cover ? ", over a cover" : "") +
                                         ", " + std::to_string(threads) + " threads";
                EXPECT_EQ(again.device->PrefixRedraws(), kept + (step.fromKept[cover] ? 1u : 0u))
                    << name;
                EXPECT_EQ(again.device->PartialRedraws(), partial) << name;
                EXPECT_TRUE(Pixels(again) == WholeRedraw(scene, threads)) << name;
            }
        }
}

namespace
{

// A level in the rain: a ground, a walker right after it, two tints over
// everything, drops spread over every row and a flash over the whole target.
struct RainScene
{
    int walkerX = 4;
    int drops = 0; // how far the drops fell
    int flash = 0; // the flash's alpha
};

void DrawRain(SceneDevice& d, const RainScene& s)
{
    DeviceFixture& f = d.f;
    f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    f.UseTextureTimesDiffuse(d.ground, true);
    f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0xFFFFFFFFu)});
    f.UseTextureTimesDiffuse(d.sprite, true);
    f.BlendAlpha();
    f.DrawQuads(
        {DeviceFixture::Rect(float(s.walkerX), 90, float(s.walkerX + 24), 108, 0xFFFFFFFFu)});
    f.UseDiffuseOnly();
    f.BlendFunc(BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero);
    for (uint32_t tint : {0xFFC0A080u, 0xFFE0E0F0u})
        f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, tint)});
    f.BlendAlpha();
    // Two drops a band of rows, far apart: one interval a row spans most
    // of the target, the drops themselves little of it.
    std::vector<std::array<Vertex, 4>> drops;
    for (int band = 0; band < kH / 8; ++band)
    {
        const float x = float((band * 13 + s.drops * 5) % 40);
        drops.push_back(
            DeviceFixture::Rect(x, float(band * 8), x + 2, float(band * 8 + 8), 0x80C0D0FFu));
        drops.push_back(DeviceFixture::Rect(x + 100, float(band * 8), x + 102, float(band * 8 + 8),
                                            0x80C0D0FFu));
    }
    for (const auto& drop : drops)
        f.DrawQuads({drop});
    f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, uint32_t(s.flash) << 24 | 0xFFFFFFu)});
}

} // namespace

TEST(PartialRedraw, AKeptPictureOneOfWhoseDrawsMovesGivesTheBytesOfAWholeRedraw)
{
    // The ground, the walker and the tints are kept as one picture while the
    // walker stands. Then the walker moves every frame: the kept picture is
    // brought up to date where it went, and the frames are drawn in part from
    // it. A flash draws two frames whole while the walker goes on; the rain
    // after it must not start from a picture with the walker where it was.
    // Each picture has a whole redraw's bytes.
    enum class Drawn
    {
        Whole,
        FromKept, // in part, from the kept picture
        Either,   // the bytes alone are asked for
    };
    struct Step
    {
        const char* name;
        int flash;
        bool walks;
        Drawn drawn;
    };
    const Step steps[] = {
        {"the level fades in", 200, false, Drawn::Whole},
        {"and fades in", 120, false, Drawn::Whole},
        {"and fades in", 40, false, Drawn::Whole},
        {"the fade ends", 0, false, Drawn::Whole},
        {"it rains", 0, false, Drawn::FromKept},
        {"the walker comes in", 0, true, Drawn::FromKept},
        {"and walks", 0, true, Drawn::FromKept},
        {"a flash", 160, true, Drawn::Whole},
        {"the flash fades", 0, true, Drawn::Whole},
        {"the walker walks on in the rain", 0, true, Drawn::Either},
        {"and on", 0, true, Drawn::Either},
        {"and on", 0, true, Drawn::Either},
    };
    const int64_t target = int64_t(kW) * kH;
    for (int threads : {1, 3})
    {
        SceneDevice shown(threads);
        RainScene scene;
        for (const Step& step : steps)
        {
            ++scene.drops;
            scene.flash = step.flash;
            if (step.walks)
                scene.walkerX += 3;
            const uint64_t partial = shown.f.device->PartialRedraws();
            const uint64_t kept = shown.f.device->PrefixRedraws();
            const uint64_t redrawn = shown.f.device->PixelsRedrawn();
            DrawRain(shown, scene);
            shown.f.device->Present(nullptr);

            SceneDevice fresh(threads);
            DrawRain(fresh, scene);
            fresh.f.device->Present(nullptr);
            const std::string name =
                std::string(step.name) + ", " + std::to_string(threads) + " threads";
            EXPECT_TRUE(Pixels(shown.f) == Pixels(fresh.f)) << name;
            const int64_t drawn = int64_t(shown.f.device->PixelsRedrawn() - redrawn);
            if (step.drawn == Drawn::FromKept)
            {
                EXPECT_EQ(shown.f.device->PartialRedraws(), partial + 1) << name;
                EXPECT_EQ(shown.f.device->PrefixRedraws(), kept + 1) << name;
                EXPECT_LT(drawn, target / 2) << name;
            }
            else if (step.drawn == Drawn::Whole)
            {
                EXPECT_EQ(shown.f.device->PartialRedraws(), partial) << name;
                EXPECT_EQ(drawn, target) << name;
            }
        }
    }
}

TEST(PartialRedraw, DrawsBesideTheTargetChangeNothingOfTheFrame)
{
    // A sprite wholly beside the target reaches no pixel. Drawn last, it
    // must not keep a frame drawn whole from starting at the kept picture;
    // drawn right after the cover, it must not be taken for that cover (the
    // frame would then start again there, without the cover's draw, and a
    // cover that changed alone would go unseen).
    struct Step
    {
        const char* name;
        bool veilChanges;
        std::function<void(Scene&)> change;
        bool fromKept;
    };
    const Step steps[] = {
        {"the veil changes: the repeated draws are kept", true, [](Scene&) {}, false},
        {"the veil changes again", true, [](Scene&) {}, true},
        {"and again", true, [](Scene&) {}, true},
        {"the cover alone changes", false, [](Scene& s) { s.coverColor = 0xFFC0E0FFu; }, false},
    };
    for (int threads : {1, 3})
    {
        SceneDevice shown(threads);
        Scene scene;
        scene.coverStart = true;
        scene.tints = 2;
        scene.besideTarget = true;
        for (int i = 0; i < 2; ++i)
            shown.Show(scene);
        for (const Step& step : steps)
        {
            step.change(scene);
            if (step.veilChanges)
                scene.veil += 0x01000101u;
            const uint64_t kept = shown.f.device->PrefixRedraws();
            shown.Show(scene);

            const std::string name =
                std::string(step.name) + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(shown.f.device->PrefixRedraws(), kept + (step.fromKept ? 1u : 0u)) << name;
            EXPECT_TRUE(Pixels(shown.f) == WholeRedraw(scene, threads)) << name;
        }
    }
}

TEST(PartialRedraw, ADrawMovingBesideTheTargetDrawsNoPixelAgain)
{
    // A flat panel waiting beside the target on any side (a fog bank drifted
    // off the map) creeps a little each frame: it reaches no pixel, so no
    // pixel is drawn again for it, and the picture stays that of a whole
    // redraw. Its near edge stays within two pixels of the target's.
    struct Side
    {
        const char* name;
        float x;
        float y;
    };
    const Side sides[] = {{"left", -26.5f, 30.0f},
                          {"right", float(kW) + 1.5f, 30.0f},
                          {"above", 40.0f, -20.5f},
                          {"below", 40.0f, float(kH) + 1.5f}};
    for (const Side& side : sides)
    {
        SceneDevice shown(1);
        const Scene scene;
        for (int frame = 0; frame < 4; ++frame)
        {
            // Away from the target and back: the near edge never comes closer.
            const float step = frame % 2 == 0 ? 0.0f : 0.25f;
            const float dx = side.x < 0 ? -step : (side.x > kW ? step : 0.0f);
            const float dy = side.y < 0 ? -step : (side.y > kH ? step : 0.0f);
            const uint64_t redrawn = shown.f.device->PixelsRedrawn();
            DrawScene(shown.f, scene, shown.sprite, shown.ground);
            shown.f.UseDiffuseOnly();
            shown.f.DrawQuads({DeviceFixture::Rect(side.x + dx, side.y + dy, side.x + dx + 24,
                                                   side.y + dy + 18, 0xFF20A040u)});
            shown.f.device->Present(nullptr);
            const std::string name = std::string(side.name) + ", frame " + std::to_string(frame);
            if (frame >= 2)
            {
                EXPECT_EQ(shown.f.device->PixelsRedrawn(), redrawn) << name;
            }
            EXPECT_TRUE(Pixels(shown.f) == WholeRedraw(scene, 1)) << name;
        }
    }
}

TEST(PartialRedraw, AWriteToTheBackBufferBetweenFramesMeansAWholeRedraw)
{
    // Something wrote into the picture after it was shown: the pixels the
    // draws keep are no longer theirs, so the next frame is drawn whole.
    DeviceFixture f(kW, kH);
    auto sprite = f.MakeTexture(24, 18, Texels(24, 18, 7));
    auto ground = f.MakeTexture(kW, kH, Texels(kW, kH, 3));
    Scene s;
    DrawScene(f, s, sprite, ground);
    f.device->Present(nullptr);
    std::shared_ptr<DeviceSurface> target;
    ASSERT_EQ(f.device->GetRenderTarget(target), Result::Ok);
    LockedRect locked;
    ASSERT_EQ(target->LockRect(locked, nullptr, 0), Result::Ok);
    static_cast<uint32_t*>(locked.bits)[5] = 0xFF00FF00u;
    target->UnlockRect();
    s.sprites[0][0] += 1;
    DrawScene(f, s, sprite, ground);
    f.device->Present(nullptr);
    EXPECT_EQ(f.device->PartialRedraws(), 0u);

    DeviceFixture fresh(kW, kH);
    auto sprite2 = fresh.MakeTexture(24, 18, Texels(24, 18, 7));
    auto ground2 = fresh.MakeTexture(kW, kH, Texels(kW, kH, 3));
    DrawScene(fresh, s, sprite2, ground2);
    EXPECT_TRUE(Pixels(f) == Pixels(fresh));
}

TEST(FlatDraws, BlendLikeTheGeneralPath)
{
    // A draw of one flat colour into an opaque target is filled through a
    // table per channel; into a target with alpha (cleared opaque, so every
    // blend sees the same destination alpha) it goes the general way. The
    // colour channels must agree for every blend and destination value.
    struct Case
    {
        BlendOp op;
        BlendFactor src;
        BlendFactor dst;
    };
    const Case cases[] = {
        {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},
        {BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero},
        {BlendOp::Add, BlendFactor::One, BlendFactor::One},
        {BlendOp::Add, BlendFactor::SrcColor, BlendFactor::InvDestColor},
        {BlendOp::RevSubtract, BlendFactor::One, BlendFactor::DestAlpha},
        {BlendOp::Max, BlendFactor::One, BlendFactor::One},
    };
    std::vector<uint32_t> ramp(256 * 4);
    for (int i = 0; i < 256 * 4; ++i)
        ramp[size_t(i)] = Argb(255, i % 256, (i * 7) % 256, 255 - i % 256);
    auto draw = [&](Format format, const Case* c, uint32_t colour)
    {
        DeviceFixture f(256, 4, 1, format);
        auto background = f.MakeTexture(256, 4, ramp);
        f.UseTextureTimesDiffuse(background, false);
        f.DrawQuads({DeviceFixture::Rect(0, 0, 256, 4, 0xFFFFFFFFu)});
        f.UseDiffuseOnly();
        if (c)
            f.BlendFunc(c->op, c->src, c->dst);
        else
            f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        f.DrawQuads({DeviceFixture::Rect(3, 0, 250, 4, colour)});
        std::vector<uint32_t> rgb = Pixels(f);
        for (uint32_t& p : rgb)
            p &= 0xFFFFFFu;
        return rgb;
    };
    for (uint32_t colour : {0x80C04020u, 0xFF00FF7Fu, 0x00FFFFFFu, 0x01FF80FFu, 0xFE102030u})
    {
        for (const Case& c : cases)
            EXPECT_TRUE(draw(Format::X8R8G8B8, &c, colour) == draw(Format::A8R8G8B8, &c, colour))
                << std::hex << colour << " blend " << int(c.src) << "/" << int(c.dst);
        EXPECT_TRUE(draw(Format::X8R8G8B8, nullptr, colour) ==
                    draw(Format::A8R8G8B8, nullptr, colour))
            << std::hex << colour << " unblended";
    }
}

namespace
{

// The window's own pixels are the back buffer's, stretched as the window shows
// them where the sizes differ: whatever part of the window a frame copied, the
// window ends up with the whole picture of that frame.
void ExpectWindowShows(SDL_Window* window, const DeviceSurface& backBuffer, int frame)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    const int w = surface->w;
    const int h = surface->h;
    std::vector<uint32_t> expected(size_t(w) * size_t(h));
    if (w == backBuffer.Width() && h == backBuffer.Height())
    {
        std::memcpy(expected.data(), backBuffer.Pixels(), expected.size() * 4);
    }
    else
    {
        Stretch stretch;
        stretch.SetSizes(backBuffer.Width(), backBuffer.Height(), w, h);
        stretch.Run(backBuffer.Pixels(), size_t(backBuffer.Width()) * 4,
                    reinterpret_cast<uint8_t*>(expected.data()), size_t(w) * 4,
                    IntRectLTRB{0, 0, w, h});
    }
    int wrong = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < h; ++y)
    {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch));
        for (int x = 0; x < w; ++x)
        {
            // The window's fourth byte is unused.
            if (((row[x] ^ expected[size_t(y) * size_t(w) + size_t(x)]) & 0xFFFFFFu) == 0)
                continue;
            if (wrong++ == 0)
            {
                firstX = x;
                firstY = y;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "frame " << frame << ", window " << w << " x " << h
                        << ", first wrong pixel at " << firstX << ", " << firstY;
}

// A device of kW x kH that shows its pictures in a window of the given size
// (SDL's dummy video driver gives the window a surface of its own). The
// class must be registered.
struct WindowedDevice
{
    WindowedDevice(int windowWidth, int windowHeight) : f(kW, kH)
    {
        WindowDesc desc;
        desc.width = windowWidth;
        desc.height = windowHeight;
        window = Window::Create(desc);
        if (!window)
            return;
        PresentParameters pp = f.device->Parameters();
        pp.deviceWindow = window->NativeHandle();
        reset = f.device->Reset(pp);
        f.device->SetRenderState(RenderState::CullMode, uint32_t(CullMode::None));
    }
    SDL_Window* Shown() const { return static_cast<SDL_Window*>(window->NativeHandle()); }

    // Made after the device and gone after it.
    std::unique_ptr<Window> window;
    DeviceFixture f;
    Result reset = Result::InvalidCall;
};

} // namespace

TEST(PartialRedraw, OnlyWhatChangedGoesToTheWindow)
{
    // Runs on SDL's dummy video driver, whose windows have a surface of their
    // own: a picture as big as the window is copied straight into it, one of
    // another size stretched over it.
    struct Case
    {
        int windowWidth;
        int windowHeight;
    };
    const Case cases[] = {{kW, kH}, {kW * 5 / 4, kH * 4 / 3}, {kW * 3 / 4, kH * 3 / 4}};
    ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
    for (const Case& c : cases)
    {
        WindowedDevice shown(c.windowWidth, c.windowHeight);
        ASSERT_NE(shown.window, nullptr) << Window::LastError();
        ASSERT_EQ(shown.reset, Result::Ok);
        DeviceFixture& f = shown.f;
        SDL_Window* sdlWindow = shown.Shown();
        auto sprite = f.MakeTexture(24, 18, Texels(24, 18, 7));
        auto ground = f.MakeTexture(kW, kH, Texels(kW, kH, 3));
        Scene s;
        s.coverStart = true;
        // The first frame starts from the device's initial states, which the
        // frame's hash sees; from the second on every frame starts alike.
        for (int i = 0; i < 2; ++i)
        {
            DrawScene(f, s, sprite, ground);
            f.device->Present(nullptr);
            ExpectWindowShows(sdlWindow, f.device->BackBuffer(), i);
        }
        const uint64_t presents = f.device->WindowPresents();
        const uint64_t copied = f.device->WindowPixelsCopied();
        const uint64_t partial = f.device->PartialRedraws();
        EXPECT_EQ(presents, 2u) << c.windowWidth;
        EXPECT_GE(copied, uint64_t(c.windowWidth) * c.windowHeight) << c.windowWidth;

        // Nothing new: nothing is copied or shown.
        DrawScene(f, s, sprite, ground);
        f.device->Present(nullptr);
        EXPECT_TRUE(f.device->LastPresentUnchanged());
        EXPECT_EQ(f.device->WindowPresents(), presents);
        EXPECT_EQ(f.device->WindowPixelsCopied(), copied);
        ExpectWindowShows(sdlWindow, f.device->BackBuffer(), 2);

        // A sprite of 24 x 18 moves 2 pixels right: the part shown again is
        // what the two places cover, with a pixel of margin about each, as
        // large as it comes out on the window.
        s.sprites[1][0] += 2;
        DrawScene(f, s, sprite, ground);
        f.device->Present(nullptr);
        EXPECT_EQ(f.device->WindowPresents(), presents + 1);
        EXPECT_EQ(f.device->PartialRedraws(), partial + 1);
        ExpectWindowShows(sdlWindow, f.device->BackBuffer(), 3);
        const uint64_t part = f.device->WindowPixelsCopied() - copied;
        EXPECT_GT(part, 0u);
        const uint64_t width = uint64_t((24 + 2 + 4) * c.windowWidth / kW + 2);
        const uint64_t height = uint64_t((18 + 4) * c.windowHeight / kH + 2);
        EXPECT_LE(part, width * height) << c.windowWidth;

        // Two sprites far apart move: each place goes to the window, not the
        // rectangle about both.
        const uint64_t before = f.device->WindowPixelsCopied();
        s.sprites[1][0] += 2;
        s.sprites[3][0] += 2;
        DrawScene(f, s, sprite, ground);
        f.device->Present(nullptr);
        EXPECT_EQ(f.device->PartialRedraws(), partial + 2);
        ExpectWindowShows(sdlWindow, f.device->BackBuffer(), 4);
        const uint64_t two = f.device->WindowPixelsCopied() - before;
        EXPECT_GT(two, part);
        EXPECT_LE(two, 2 * width * height) << c.windowWidth;

        // Something wrote into the picture after it was shown, so the next
        // frame is drawn whole: the window gets that whole picture.
        std::shared_ptr<DeviceSurface> target;
        ASSERT_EQ(f.device->GetRenderTarget(target), Result::Ok);
        LockedRect locked;
        ASSERT_EQ(target->LockRect(locked, nullptr, 0), Result::Ok);
        static_cast<uint32_t*>(locked.bits)[5] ^= 0x00FFFFFFu;
        target->UnlockRect();
        s.sprites[1][0] += 2;
        DrawScene(f, s, sprite, ground);
        f.device->Present(nullptr);
        EXPECT_EQ(f.device->PartialRedraws(), partial + 2);
        EXPECT_EQ(f.device->WindowPresents(), presents + 3);
        ExpectWindowShows(sdlWindow, f.device->BackBuffer(), 5);
    }
    Window::UnregisterClass();
}

TEST(PartialRedraw, ATurningSpriteSendsTheWindowOnlyTheRowsItReaches)
{
    // A thin stroke across its sprite's diagonal turns a little every frame,
    // as the menu's palm leaves do. Its box is mostly clear texels: the window
    // is sent the stroke's reach row by row, not the box about it, and still
    // shows every frame's picture to the byte.
    constexpr int side = 48;
    std::vector<uint32_t> stroke(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            stroke[size_t(y) * side + x] =
                std::abs(x - y) <= 1 ? 0xFF000000u | uint32_t(x * 5 + y * 3) << 8 : 0x00FFFFFFu;
    ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
    {
        WindowedDevice shown(kW, kH);
        ASSERT_NE(shown.window, nullptr) << Window::LastError();
        ASSERT_EQ(shown.reset, Result::Ok);
        DeviceFixture& f = shown.f;
        SDL_Window* sdlWindow = shown.Shown();
        auto sprite = f.MakeTexture(side, side, stroke);
        auto ground = f.MakeTexture(kW, kH, Texels(kW, kH, 3));
        auto draw = [&](float degrees)
        {
            f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
            f.UseTextureTimesDiffuse(ground, true);
            f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, 0xFFFFFFFFu)});
            f.BlendAlpha();
            f.UseTextureTimesDiffuse(sprite, true);
            const float r = degrees * 3.14159265f / 180.0f;
            const float c = std::cos(r);
            const float s = std::sin(r);
            auto v = [&](float dx, float dy, float u, float w)
            {
                return Vertex{80.0f + dx * c - dy * s,
                              60.0f + dx * s + dy * c,
                              0,
                              1,
                              0xFFFFFFFFu,
                              0,
                              u,
                              w,
                              u,
                              w};
            };
            const float h = side / 2.0f;
            f.DrawQuads({std::array<Vertex, 4>{v(-h, -h, 0, 0), v(-h, h, 0, 1), v(h, h, 1, 1),
                                               v(h, -h, 1, 0)}});
            f.device->Present(nullptr);
        };
        // The first two pictures go whole (the device's initial states, the
        // window shown).
        draw(0.0f);
        draw(0.5f);
        for (int frame = 2; frame < 6; ++frame)
        {
            const uint64_t copied = f.device->WindowPixelsCopied();
            const uint64_t partial = f.device->PartialRedraws();
            draw(0.5f * float(frame));
            EXPECT_EQ(f.device->PartialRedraws(), partial + 1) << "frame " << frame;
            ExpectWindowShows(sdlWindow, f.device->BackBuffer(), frame);
            // The box of the turned sprite holds about 50 x 50 pixels; of
            // each row the stroke reaches its blocks of 8 texels and the
            // margins about its two places: less than half of the box.
            const uint64_t part = f.device->WindowPixelsCopied() - copied;
            EXPECT_GT(part, 0u) << "frame " << frame;
            EXPECT_LT(part, uint64_t(50 * 50) / 2) << "frame " << frame;
        }
    }
    Window::UnregisterClass();
}

namespace
{

// A world map in small: a ground picture copied opaque, a sea frame blended
// over the whole target, the ground again blended by its own alpha (land
// solid, water clear) so that the sea shows only on the water, fog sprites
// drifting by fractions of a pixel, and a solid panel over the bottom left.
struct MapScene
{
    int fade = 0; // the alpha of black over everything while the map fades in
    int seaFrame = 0;
    // Left, x, y, width and height: two banks of fog on either side joined
    // by a third under them.
    std::vector<std::array<float, 4>> fog = {
        {4.25f, 4.5f, 36, 60}, {120.5f, 6.25f, 36, 60}, {20.75f, 58.0f, 120, 20}};
};

constexpr int kWaterTop = 84;   // rows from here down are water, right of kShore
constexpr int kShore = 40;      // columns left of here are land in every row
constexpr int kPanelTop = 104;  // the panel covers the rows from here down ...
constexpr int kPanelRight = 60; // ... left of this column
constexpr int kOverhang = 4;
constexpr int kGroundW = kW + 2 * kOverhang;
constexpr int kGroundH = kH + 2 * kOverhang;

struct MapTextures
{
    std::shared_ptr<DeviceTexture> ground;
    std::shared_ptr<DeviceTexture> sea[2];
    std::shared_ptr<DeviceTexture> fog;
    std::shared_ptr<DeviceTexture> panel;

    explicit MapTextures(DeviceFixture& f)
    {
        // The ground reaches past the target's edges, as the map does.
        std::vector<uint32_t> ground(size_t(kGroundW) * kGroundH);
        for (int y = 0; y < kGroundH; ++y)
            for (int x = 0; x < kGroundW; ++x)
            {
                const bool water = y - kOverhang >= kWaterTop && x - kOverhang >= kShore;
                ground[size_t(y) * kGroundW + size_t(x)] = (water ? 0u : 0xFF000000u) |
                                                           (uint32_t(x * 7 + y * 3) & 0xFF) << 8 |
                                                           uint32_t(y * 2);
            }
        this->ground = f.MakeTexture(kGroundW, kGroundH, ground);
        for (int s = 0; s < 2; ++s)
        {
            std::vector<uint32_t> sea(32 * 32);
            for (int i = 0; i < 32 * 32; ++i)
                sea[size_t(i)] = 0xFF2060A0u + uint32_t((i * (s + 3)) % 40);
            this->sea[s] = f.MakeTexture(32, 32, sea);
        }
        // Soft edges: a drift of a fraction of a pixel changes some of the
        // pixels under the fog, not all.
        std::vector<uint32_t> fog(40 * 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const int edge = std::min(std::min(x, 39 - x) * 24, std::min(y, 23 - y) * 36);
                fog[size_t(y) * 40 + size_t(x)] = uint32_t(std::min(edge, 200)) << 24 | 0xF0F0F0u;
            }
        this->fog = f.MakeTexture(40, 24, fog);
        this->panel = f.MakeTexture(
            kPanelRight, kH - kPanelTop,
            std::vector<uint32_t>(size_t(kPanelRight) * (kH - kPanelTop), 0xFF806040u));
    }
};

void DrawMap(DeviceFixture& f, const MapScene& s, const MapTextures& t)
{
    f.device->Clear(0xFF000000u);
    f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    const auto ground =
        DeviceFixture::Rect(-kOverhang, -kOverhang, kW + kOverhang, kH + kOverhang, 0xFFFFFFFFu);
    f.UseTextureTimesDiffuse(t.ground, false);
    f.DrawQuads({ground});
    f.UseTextureTimesDiffuse(t.sea[s.seaFrame], false);
    f.BlendAlpha();
    std::vector<std::array<Vertex, 4>> tiles;
    for (int y = 0; y < kH; y += 32)
        for (int x = 0; x < kW; x += 32)
            tiles.push_back(
                DeviceFixture::Rect(float(x), float(y), float(x + 32), float(y + 32), 0xB2FFFFFFu));
    f.DrawQuads(tiles);
    f.UseTextureTimesDiffuse(t.ground, false);
    f.DrawQuads({ground});
    f.UseTextureTimesDiffuse(t.fog, true);
    for (const auto& at : s.fog)
        f.DrawQuads({DeviceFixture::Rect(at[0], at[1], at[0] + at[2], at[1] + at[3], 0xFFFFFFFFu)});
    f.UseTextureTimesDiffuse(t.panel, false);
    f.DrawQuads({DeviceFixture::Rect(0, float(kPanelTop), float(kPanelRight), kH, 0xFFFFFFFFu)});
    if (s.fade > 0)
    {
        f.UseDiffuseOnly();
        f.DrawQuads({DeviceFixture::Rect(0, 0, kW, kH, uint32_t(s.fade) << 24)});
    }
}

// The fog's drift from one frame to the next.
void DriftFog(MapScene& scene)
{
    for (auto& at : scene.fog)
    {
        at[0] += 0.3f;
        at[1] += 0.15f;
    }
}

// What the device counted for one frame of the map shown, its fog drifted.
struct MapFrameCounts
{
    uint64_t copied;
    uint64_t presents;
    uint64_t partial;
    uint64_t redrawn;
};

MapFrameCounts ShowMapFrame(DeviceFixture& f, MapScene& scene, const MapTextures& textures)
{
    DriftFog(scene);
    const GraphicsDevice& d = *f.device;
    const MapFrameCounts before{d.WindowPixelsCopied(), d.WindowPresents(), d.PartialRedraws(),
                                d.PixelsRedrawn()};
    DrawMap(f, scene, textures);
    f.device->Present(nullptr);
    return {d.WindowPixelsCopied() - before.copied, d.WindowPresents() - before.presents,
            d.PartialRedraws() - before.partial, d.PixelsRedrawn() - before.redrawn};
}

} // namespace

TEST(PartialRedraw, AMapUnderDriftingFogIsDrawnAgainOnlyWhereItChanges)
{
    // The ground, the sea and the ground again are kept as one picture. The
    // fog drifts every frame: only the pixels under it are drawn again, from
    // the kept picture. The sea's next frame changes the kept picture only
    // on the water that shows (not under the land, not under the panel), and
    // the frame is still drawn in part. Each picture has a whole redraw's
    // bytes.
    for (int threads : {1, 3})
    {
        DeviceFixture again(kW, kH, threads);
        const MapTextures textures(again);
        MapScene scene;
        // The map fades in: the fade changes every pixel, so these frames
        // are drawn whole, and the picture of the draws they repeat (up to
        // the drifting fog) is kept.
        for (int fade : {240, 160, 80, 0})
        {
            scene.fade = fade;
            for (auto& at : scene.fog)
                at[0] += 0.3f;
            DrawMap(again, scene, textures);
            again.device->Present(nullptr);
        }
        const int64_t target = int64_t(kW) * kH;
        for (int frame = 0; frame < 9; ++frame)
        {
            const bool seaMoves = frame % 3 == 2;
            if (seaMoves)
                scene.seaFrame ^= 1;
            DriftFog(scene);
            const uint64_t partial = again.device->PartialRedraws();
            const uint64_t kept = again.device->PrefixRedraws();
            const uint64_t redrawn = again.device->PixelsRedrawn();
            DrawMap(again, scene, textures);
            again.device->Present(nullptr);

            DeviceFixture fresh(kW, kH, threads);
            DrawMap(fresh, scene, MapTextures(fresh));
            const std::string name = "frame " + std::to_string(frame) +
                                     (seaMoves ? " (the sea moves)" : "") + ", " +
                                     std::to_string(threads) + " threads";
            EXPECT_TRUE(Pixels(again) == Pixels(fresh)) << name;
            EXPECT_EQ(again.device->PartialRedraws(), partial + 1) << name;
            EXPECT_EQ(again.device->PrefixRedraws(), kept + 1) << name;
            // The fog reaches the left and right columns of rows 4 to 66
            // and the middle of rows 58 to 80, not the gap between the
            // banks; the water that shows is right of the shore and of the
            // panel.
            const int64_t fogPart = 64 * 2 * 48 + 24 * 128;
            const int64_t waterPart = int64_t(kH - kWaterTop) * (kW - kShore);
            const int64_t drawn = int64_t(again.device->PixelsRedrawn() - redrawn);
            EXPECT_GT(drawn, 0) << name;
            EXPECT_LE(drawn, fogPart + (seaMoves ? waterPart : 0)) << name;
            EXPECT_LT(drawn, seaMoves ? target * 3 / 4 : target / 2) << name;
        }
    }
}

TEST(PartialRedraw, AMapUnderDriftingFogSendsTheWindowOnlyWhatIsDrawnAgain)
{
    // The banks of fog on either side of the map drift every frame and are
    // drawn again in strips of columns: the window is sent those pixels, not
    // the whole rows from one bank to the other, and shows each picture to
    // the byte.
    ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
    {
        WindowedDevice shown(kW, kH);
        ASSERT_NE(shown.window, nullptr) << Window::LastError();
        ASSERT_EQ(shown.reset, Result::Ok);
        DeviceFixture& f = shown.f;
        SDL_Window* sdlWindow = shown.Shown();
        const MapTextures textures(f);
        MapScene scene;
        for (int frame = 0; frame < 7; ++frame)
        {
            const MapFrameCounts counted = ShowMapFrame(f, scene, textures);
            ExpectWindowShows(sdlWindow, f.device->BackBuffer(), frame);
            // The first pictures go whole (the device's initial states, the
            // window shown, the kept picture taken).
            if (frame < 3)
                continue;
            EXPECT_EQ(counted.partial, 1u) << "frame " << frame;
            EXPECT_GT(counted.copied, 0u) << "frame " << frame;
            EXPECT_LE(counted.copied, counted.redrawn) << "frame " << frame;
        }
    }
    Window::UnregisterClass();
}

TEST(PartialRedraw, AShownWindowLendsThePictureItsPixels)
{
    // A shown window whose pixels are laid out as the back buffer's lends
    // them: the map's frames are drawn straight into the window, each to a
    // whole redraw's bytes, and nothing is copied for them. Made another
    // size, hidden or destroyed, the window takes its pixels back; the back
    // buffer keeps its picture each time and the frames after it are right.
    ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
    enum class Then
    {
        Resize,
        Hide,
        Destroy
    };
    for (const Then then : {Then::Resize, Then::Hide, Then::Destroy})
    {
        WindowedDevice shown(kW, kH);
        ASSERT_NE(shown.window, nullptr) << Window::LastError();
        ASSERT_EQ(shown.reset, Result::Ok);
        shown.window->Show();
        DeviceFixture& f = shown.f;
        SDL_Window* sdlWindow = shown.Shown();
        const MapTextures textures(f);
        MapScene scene;
        auto wholeRedraw = [&]
        {
            DeviceFixture fresh(kW, kH);
            DrawMap(fresh, scene, MapTextures(fresh));
            return Pixels(fresh);
        };
        const std::string name = "then " + std::to_string(int(then));
        for (int frame = 0; frame < 6; ++frame)
        {
            const MapFrameCounts counted = ShowMapFrame(f, scene, textures);
            EXPECT_TRUE(Pixels(f) == wholeRedraw()) << name << ", frame " << frame;
            ExpectWindowShows(sdlWindow, f.device->BackBuffer(), frame);
            EXPECT_EQ(counted.presents, 1u) << name << ", frame " << frame;
            EXPECT_EQ(counted.copied, 0u) << name << ", frame " << frame;
            // From the fourth on the frames are drawn in part.
            if (frame >= 3)
            {
                EXPECT_EQ(counted.partial, 1u) << name << ", frame " << frame;
            }
        }
        const std::vector<uint32_t> last = wholeRedraw();
        if (then == Then::Resize)
            shown.window->SetClientSize(kW * 3 / 2, kH * 3 / 2);
        else if (then == Then::Hide)
            shown.window->Hide();
        else
            shown.window.reset();
        EXPECT_TRUE(Pixels(f) == last) << name;
        for (int frame = 6; frame < 9; ++frame)
        {
            const MapFrameCounts counted = ShowMapFrame(f, scene, textures);
            EXPECT_TRUE(Pixels(f) == wholeRedraw()) << name << ", frame " << frame;
            if (then != Then::Resize)
                continue;
            // The picture is stretched over the window now, copied there.
            ExpectWindowShows(sdlWindow, f.device->BackBuffer(), frame);
            EXPECT_GT(counted.copied, 0u) << name << ", frame " << frame;
        }
    }
    Window::UnregisterClass();
}
