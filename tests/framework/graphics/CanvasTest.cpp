/*
 * Checks the calls, corners, texels and colours that a Canvas sends to its graphics interface,
 * with no real device behind it. A fixture joins a canvas to a recorder that stores each call in
 * order; a test draws, then reads the record back, either as short strings for the draw calls or
 * as the full calls of one name. Plain quads and lines wait inside the canvas until something
 * flushes them, so a test calls Finish before it looks at work that is still pending. The order of
 * the record matters as much as its content, because state calls apply to the draw that follows
 * them.
 */
#include "framework/graphics/Canvas.h"
#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Material.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A graphics interface that records what the canvas asks of it.
class RecordingGraphics : public GraphicsInterface
{
public:
    // One recorded call. What a and b hold depends on op: the mode for the blend and colour
    // setters, function and reference for the alpha test, the count in a for DrawQuads and
    // DrawLines, but the mode in a and the count in b for DrawQuadsEx.
    struct Call
    {
        std::string op;
        Material* texture = nullptr;
        Material* mask = nullptr;
        int a = 0;
        int b = 0;
        // Copies of the arrays passed in, so the corners can still be checked after the call has
        // returned and the canvas has gone on to other work.
        std::vector<CanvasQuad> quads;
        std::vector<CanvasLine> lines;
        std::vector<CanvasQuadEx> quadsEx;
    };

    void SetAlphaTest(int function, uint8_t reference) override
    {
        calls.push_back({"SetAlphaTest", nullptr, nullptr, function, reference, {}, {}, {}});
    }
    void SetBlendMode(int mode) override
    {
        calls.push_back({"SetBlendMode", nullptr, nullptr, mode, 0, {}, {}, {}});
    }
    void SetColorMode(int mode) override
    {
        calls.push_back({"SetColorMode", nullptr, nullptr, mode, 0, {}, {}, {}});
    }
    void SetMaskTexture(Material* texture) override
    {
        calls.push_back({"SetMaskTexture", texture, nullptr, 0, 0, {}, {}, {}});
    }
    void DrawQuads(Material* texture, int count, const CanvasQuad* quads) override
    {
        // Thrown before anything is recorded, so a failed draw leaves no DrawQuads entry. The
        // state calls sent ahead of it are in the record all the same.
        if (throwOnDraw)
            throw Exception("device failed");
        calls.push_back({"DrawQuads", texture, nullptr, count, 0, {quads, quads + count}, {}, {}});
    }
    void DrawQuadsEx(int mode, Material* texture, Material* mask, int count,
                     const CanvasQuadEx* quads) override
    {
        calls.push_back(
            {"DrawQuadsEx", texture, mask, mode, count, {}, {}, {quads, quads + count}});
    }
    void DrawLines(int count, const CanvasLine* lines) override
    {
        calls.push_back({"DrawLines", nullptr, nullptr, count, 0, {}, {lines, lines + count}, {}});
    }

    // The draw calls only, as "DrawQuads 2", "DrawLines 4".
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> out;
        // Matches on the prefix "Draw", which leaves the Set calls out. The number printed is a,
        // so for DrawQuadsEx it is the mode and not the number of quads.
        for (const Call& c : calls)
            if (c.op.rfind("Draw", 0) == 0)
                out.push_back(c.op + " " + std::to_string(c.a));
        return out;
    }
    // The pointers lead into calls, and recording another call may move that vector's storage.
    // Fetch them again after any further drawing that can reach the device.
    std::vector<const Call*> Named(const std::string& op) const
    {
        std::vector<const Call*> out;
        for (const Call& c : calls)
            if (c.op == op)
                out.push_back(&c);
        return out;
    }

    std::vector<Call> calls;
    bool throwOnDraw = false;
};

// A material that has a size and no pixels. The size is enough here, since texel corners, clipping
// and default destinations are worked out from width and height.
class Image : public Material
{
public:
    Image(int w, int h) : w(w), h(h) {}
    int GetWidth() const override { return w; }
    int GetHeight() const override { return h; }
    bool HasAlpha() const override { return true; }
    int w;
    int h;
};

// The recorder is declared before the canvas because the canvas is built with its address, and
// members are built in order and destroyed in reverse. Images a and b have the same size, so only
// their identity can tell their batches apart; c differs in size to make a mask's texels
// recognisable.
struct Fixture
{
    RecordingGraphics graphics;
    Canvas canvas{&graphics, 1024, 768};
    Image a{32, 16};
    Image b{32, 16};
    Image c{8, 8};
};

// Compares with a small tolerance, because the sine and cosine of a right angle do not come out as
// exact 0 and 1 in floating point.
void ExpectNear(float x, float y, float ex, float ey)
{
    EXPECT_NEAR(x, ex, 1e-4f);
    EXPECT_NEAR(y, ey, 1e-4f);
}

using Draws = std::vector<std::string>;

} // namespace

TEST(Canvas, ImagesOfOneTextureBatchUntilAnotherTextureComes)
{
    Fixture f;
    f.canvas.DrawImage(&f.a, 0, 0);
    f.canvas.DrawImage(&f.a, 40, 0);
    // Not even state calls may go out while the batch is growing.
    EXPECT_TRUE(f.graphics.calls.empty());
    // The new texture sends the two quads of a; the quad of b starts the next batch and stays
    // pending until Finish.
    f.canvas.DrawImage(&f.b, 80, 0);
    EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 2"}));
    EXPECT_EQ(f.graphics.Named("DrawQuads")[0]->texture, &f.a);
    f.canvas.Finish();
    EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 2", "DrawQuads 1"}));
    EXPECT_EQ(f.graphics.Named("DrawQuads")[1]->texture, &f.b);
    // Each flush sends the state first, in this order.
    std::vector<std::string> ops;
    // The second batch repeats all four state calls although no mode has changed in between.
    for (const auto& c : f.graphics.calls)
        ops.push_back(c.op);
    EXPECT_EQ(ops, Draws({"SetAlphaTest", "SetBlendMode", "SetColorMode", "SetMaskTexture",
                          "DrawQuads", "SetAlphaTest", "SetBlendMode", "SetColorMode",
                          "SetMaskTexture", "DrawQuads"}));
    // Nothing pending: Finish draws nothing more.
    f.canvas.Finish();
    EXPECT_EQ(f.graphics.Draws().size(), 2u);
}

TEST(Canvas, ModeChangesFlushOnlyWhenTheValueChanges)
{
    Fixture f;
    f.canvas.DrawImage(&f.a, 0, 0);
    // An image is pending here, so a flush caused by setting the same value again would show up as
    // a draw below.
    f.canvas.SetBlendMode(BlendAlpha); // already in force
    f.canvas.SetColorMode(ColorModeModulate);
    f.canvas.DrawImage(&f.a, 0, 0);
    EXPECT_TRUE(f.graphics.Draws().empty());
    f.canvas.SetBlendMode(BlendAdditive);
    EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 2"}));
    // The pending quads go out under the mode they were drawn in. This needs the flush to come
    // before the new value is stored; the other way round, both images would turn additive.
    EXPECT_EQ(f.graphics.Named("SetBlendMode").back()->a, BlendAlpha);
    f.canvas.DrawImage(&f.a, 0, 0);
    f.canvas.SetColorMode(ColorModeAddSecondary);
    EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 2", "DrawQuads 1"}));
    EXPECT_EQ(f.graphics.Named("SetBlendMode").back()->a, BlendAdditive);
    EXPECT_EQ(f.canvas.GetColorMode(), ColorModeAddSecondary);
}

TEST(Canvas, AlphaTestDoesNotFlushAndAppliesToTheWholeBatch)
{
    Fixture f;
    f.canvas.DrawImage(&f.a, 0, 0);
    // Unlike the blend and colour modes, this only stores the values that the next flush will
    // send. The image drawn before it is therefore tested with them too; a caller who wants the
    // earlier images left out has to flush first.
    f.canvas.SetAlphaTest(AlphaTestGreater, 128);
    f.canvas.DrawImage(&f.a, 40, 0);
    EXPECT_TRUE(f.graphics.calls.empty());
    f.canvas.Finish();
    EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 2"}));
    auto tests = f.graphics.Named("SetAlphaTest");
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0]->a, AlphaTestGreater);
    EXPECT_EQ(tests[0]->b, 128);
}

TEST(Canvas, LinesAndQuadsReachTheDeviceInOrderAndWithinTheFrame)
{
    {
        // A line after textured quads flushes them.
        Fixture f;
        f.canvas.DrawImage(&f.a, 0, 0);
        f.canvas.DrawLine(Color::Red(), 0, 0, 10, 10);
        // Only the quad has gone out so far; the line that pushed it out is itself pending.
        EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 1"}));
        f.canvas.DrawLine(Color::Red(), 0, 0, 10, 10); // lines join lines
        f.canvas.Finish();
        EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 1", "DrawLines 2"}));
    }
    {
        // Untextured quads and lines pending together: Finish draws both, in
        // the order they were drawn (neither waits for a later frame).
        Fixture f;
        f.canvas.DrawImageStretched(nullptr, Color::Blue(), 0, 0, 10, 10);
        f.canvas.DrawLine(Color::Red(), 0, 0, 10, 10);
        f.canvas.DrawImageStretched(nullptr, Color::Blue(), 0, 0, 10, 10);
        // Each change between quads and lines has to end the batch. Gathering by kind would give
        // two quads and then two lines, and the second quad would land under the first line
        // instead of over it.
        f.canvas.DrawLine(Color::Red(), 0, 0, 10, 10);
        f.canvas.Finish();
        EXPECT_EQ(f.graphics.Draws(),
                  Draws({"DrawQuads 1", "DrawLines 1", "DrawQuads 1", "DrawLines 1"}));
    }
    {
        // A textured quad after lines.
        Fixture f;
        f.canvas.DrawRect(Rect(0, 0, 10, 10), Color::Red());
        f.canvas.DrawImage(&f.a, 0, 0);
        f.canvas.Finish();
        // A rectangle outline reaches the device as four separate lines, hence the count of 4.
        EXPECT_EQ(f.graphics.Draws(), Draws({"DrawLines 4", "DrawQuads 1"}));
    }
}

TEST(Canvas, TransformsComposeWithTheNewOneActingFirst)
{
    Fixture f;
    // A positive canvas angle takes (10, 0) to (0, 10), which is clockwise on a screen whose y
    // axis points down.
    f.canvas.Rotate(90);
    f.canvas.DrawImage(&f.a, 10, 0);
    f.canvas.Finish();
    const CanvasQuad& q = f.graphics.Named("DrawQuads")[0]->quads[0];
    ExpectNear(q.x[0], q.y[0], 0, 10); // the top-left corner

    // The point (px, py) goes through the transform made by setup and must arrive at (ex, ey).
    struct Case
    {
        const char* name;
        void (*setup)(Canvas&);
        float px, py;
        float ex, ey;
    };
    const Case cases[] = {
        {"translate then rotate: the rotation acts first",
         [](Canvas& c)
         {
             // The point (10, 0) is first turned to (0, 10) and then moved to (100, 10). In the
             // opposite order it would be moved to (110, 0) and end at (0, 110).
             c.Translate(100, 0);
             c.Rotate(90);
         },
         10, 0, 100, 10},
        {"rotate around a point keeps it", [](Canvas& c) { c.RotateAround(90, 10, 10); }, 10, 10,
         10, 10},
        {"rotate around (10, 10)", [](Canvas& c) { c.RotateAround(90, 10, 10); }, 20, 10, 10, 20},
        {"rotate around the origin is Rotate", [](Canvas& c) { c.RotateAround(90, 0, 0); }, 10, 0,
         0, 10},
        {"scale", [](Canvas& c) { c.Scale(2, 3); }, 10, 10, 20, 30},
        {"scale around (10, 10)", [](Canvas& c) { c.ScaleAround(2, 2, 10, 10); }, 20, 10, 30, 10},
        {"scale then translate: the translation is scaled",
         [](Canvas& c)
         {
             // The origin is first moved to (5, 0) and then doubled to (10, 0); if the scale acted
             // first, it would end at (5, 0).
             c.Scale(2, 2);
             c.Translate(5, 0);
         },
         0, 0, 10, 0},
        {"reset",
         [](Canvas& c)
         {
             c.Scale(2, 2);
             c.ResetTransform();
         },
         7, 8, 7, 8},
        {"set", [](Canvas& c) { c.SetTransform(Matrix3::Translation(1, 2)); }, 7, 8, 8, 10},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Transforms accumulate on a canvas, so each case needs a fresh one.
        Fixture g;
        k.setup(g.canvas);
        // The start of a line serves as the probe: the canvas transforms line ends before handing
        // them over, so x1 and y1 show where the point went. The other end is not checked.
        g.canvas.DrawLine(Color::White(), k.px, k.py, 0, 0);
        g.canvas.Finish();
        const CanvasLine& l = g.graphics.Named("DrawLines")[0]->lines[0];
        ExpectNear(l.x1, l.y1, k.ex, k.ey);
    }
}

// An image's own angle runs counter-clockwise, against the canvas's Rotate: 90 degrees takes (10,
// 0) to (0, -10) here and to (0, 10) there. Swapping one form for the other means negating the
// angle.
TEST(Canvas, RotatedImagesTurnTheOtherWay)
{
    Fixture f;
    // Local corner (10, 0) of an image turned by 90 degrees ends at (0, -10).
    f.canvas.DrawImageRotated(&f.a, 0, 0, Rect(10, 0, 32, 16), 90);
    f.canvas.DrawImageRotatedCentered(&f.a, Color::White(), 100, 50, 0);
    f.canvas.Finish();
    const auto& quads = f.graphics.Named("DrawQuads")[0]->quads;
    ASSERT_EQ(quads.size(), 2u);
    ExpectNear(quads[0].x[0], quads[0].y[0], 0, -10);
    // Source corners are the whole image in texels, in corner order.
    EXPECT_EQ(quads[0].u[2], 32.0f);
    EXPECT_EQ(quads[0].v[2], 16.0f);
    // The 32 x 16 image is centred on (100, 50), so it reaches 16 to each side and 8 up and down:
    // from (84, 42) to (116, 58).
    ExpectNear(quads[1].x[0], quads[1].y[0], 84, 42);
    ExpectNear(quads[1].x[2], quads[1].y[2], 116, 58);
}

TEST(Canvas, CircleSegmentsStrayAtMostAFewTenths)
{
    struct Case
    {
        float radius;
        size_t segments;
    };
    // A radius of 0.5 or less draws nothing. Otherwise the count grows with the radius so that the
    // middle of a segment stays close to the true circle: radius * (1 - cos(pi / segments)) is
    // about 0.29 for radius 1 with 4 segments and about 0.31 for radius 100 with 40.
    for (const Case& c : {Case{0.5f, 0}, Case{0.4f, 0}, Case{1.0f, 4}, Case{100.0f, 40}})
    {
        SCOPED_TRACE(c.radius);
        Fixture f;
        f.canvas.DrawCircle(Vector2(50, 60), Color::Green(), c.radius);
        f.canvas.Finish();
        auto draws = f.graphics.Named("DrawLines");
        if (c.segments == 0)
        {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        const auto& lines = draws[0]->lines;
        ASSERT_EQ(lines.size(), c.segments);
        // The outline starts at angle 0, the rightmost point of the circle.
        ExpectNear(lines[0].x1, lines[0].y1, 50 + c.radius, 60);
        // The last segment closes the circle; each starts where the last ended.
        EXPECT_NEAR(lines.back().x2, 50 + c.radius, 1e-3f);
        EXPECT_NEAR(lines.back().y2, 60, 1e-3f);
        for (size_t i = 1; i < lines.size(); ++i)
            ExpectNear(lines[i].x1, lines[i].y1, lines[i - 1].x2, lines[i - 1].y2);
    }
}

TEST(Canvas, RectanglesAndLinesAreOutlinedInOrder)
{
    Fixture f;
    // A Rect is x, y, width and height, so this one ends at (11, 22). The outline starts at the
    // top left corner and runs along the top edge first.
    f.canvas.DrawRect(Rect(1, 2, 10, 20), Color(1, 2, 3, 4));
    f.canvas.Finish();
    const auto& lines = f.graphics.Named("DrawLines")[0]->lines;
    ASSERT_EQ(lines.size(), 4u);
    const float expect[4][4] = {{1, 2, 11, 2}, {11, 2, 11, 22}, {11, 22, 1, 22}, {1, 22, 1, 2}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lines[size_t(i)].x1, expect[i][0]);
        EXPECT_EQ(lines[size_t(i)].y1, expect[i][1]);
        EXPECT_EQ(lines[size_t(i)].x2, expect[i][2]);
        EXPECT_EQ(lines[size_t(i)].y2, expect[i][3]);
        EXPECT_EQ(lines[size_t(i)].color1, Color(1, 2, 3, 4));
        EXPECT_EQ(lines[size_t(i)].color2, Color(1, 2, 3, 4));
    }
}

TEST(Canvas, ImageQuadsCarryCornersTexelsAndColours)
{
    Fixture f;
    // Here the source comes first, then the destination, then the image, while DrawImagePart takes
    // the image between the two rectangles. Both are of type Rect, so the compiler will not notice
    // if they are swapped.
    f.canvas.DrawImagePartColored(Rect(4, 2, 8, 6), Rect(100, 200, 16, 12), &f.a,
                                  Color(10, 20, 30, 40));
    // Negative widths mirror: the corners swap sides.
    f.canvas.DrawImagePart(Rect(0, 0, 32, 16), &f.a, Rect(50, 0, -32, 16));
    f.canvas.DrawImageStretched(&f.a, Color::White(), 0, 0, 64, 32);
    f.canvas.Finish();
    const auto& q = f.graphics.Named("DrawQuads")[0]->quads;
    ASSERT_EQ(q.size(), 3u);
    // Corners run top left, bottom left, bottom right, top right, so 0 and 2 are opposite.
    // Destination 100 + 16 gives 116 and 200 + 12 gives 212; source 4 + 8 gives 12 and 2 + 6 gives
    // 8.
    const float x[4] = {100, 100, 116, 116};
    const float y[4] = {200, 212, 212, 200};
    const float u[4] = {4, 4, 12, 12};
    const float v[4] = {2, 8, 8, 2};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(q[0].x[i], x[i]);
        EXPECT_EQ(q[0].y[i], y[i]);
        EXPECT_EQ(q[0].u[i], u[i]);
        EXPECT_EQ(q[0].v[i], v[i]);
    }
    EXPECT_EQ(q[0].color, Color(10, 20, 30, 40));
    // The destination runs from 50 to 50 - 32 = 18 while the texels still run from 0 to 32, and
    // that is what mirrors the picture.
    EXPECT_EQ(q[1].x[0], 50.0f);
    EXPECT_EQ(q[1].x[2], 18.0f);
    EXPECT_EQ(q[1].u[0], 0.0f);
    EXPECT_EQ(q[1].u[2], 32.0f);
    EXPECT_EQ(q[2].x[2], 64.0f);
    EXPECT_EQ(q[2].u[2], 32.0f);
}

TEST(Canvas, SourceRectanglesOutsideTheImageAreCut)
{
    // Cutting the source must cut the destination by the same share, or the visible part would be
    // stretched. For the left edge, 16 texels cover 32 pixels, so losing 8 texels moves the
    // destination in by 16. For the mirrored source, which runs from 40 down to 24, the first 8
    // texels lie outside, so the destination loses its left half.
    struct Case
    {
        const char* name;
        Rect source;
        Rect destination;
        bool drawn;
        Rect expectSource;
        Rect expectDestination;
    };
    // Image a is 32 x 16.
    const Case cases[] = {
        {"inside stays", Rect(0, 0, 32, 16), Rect(0, 0, 32, 16), true, Rect(0, 0, 32, 16),
         Rect(0, 0, 32, 16)},
        {"left edge", Rect(-8, 0, 16, 16), Rect(0, 0, 32, 16), true, Rect(0, 0, 8, 16),
         Rect(16, 0, 16, 16)},
        {"right and bottom", Rect(24, 8, 16, 16), Rect(0, 0, 16, 16), true, Rect(24, 8, 8, 8),
         Rect(0, 0, 8, 8)},
        {"mirrored source", Rect(40, 0, -16, 16), Rect(0, 0, 16, 16), true, Rect(32, 0, -8, 16),
         Rect(8, 0, 8, 16)},
        {"wholly outside", Rect(100, 100, 10, 10), Rect(0, 0, 10, 10), false, Rect(), Rect()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.canvas.DrawImagePart(c.source, &f.a, c.destination);
        f.canvas.Finish();
        auto draws = f.graphics.Named("DrawQuads");
        if (!c.drawn)
        {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        const CanvasQuad& q = draws[0]->quads[0];
        // Corners 0 and 2 are enough to fix both rectangles, including a negative width, where
        // corner 2 lies to the left of corner 0.
        ExpectNear(q.u[0], q.v[0], c.expectSource.x, c.expectSource.y);
        ExpectNear(q.u[2], q.v[2], c.expectSource.x + c.expectSource.w,
                   c.expectSource.y + c.expectSource.h);
        ExpectNear(q.x[0], q.y[0], c.expectDestination.x, c.expectDestination.y);
        ExpectNear(q.x[2], q.y[2], c.expectDestination.x + c.expectDestination.w,
                   c.expectDestination.y + c.expectDestination.h);
    }
    // Rotated parts are cut the same way.
    Fixture f;
    // This form takes the destination first and the source second. The source spans 16 to 48 on an
    // image 32 wide, so half of it is cut and the destination shrinks from 32 to 16.
    f.canvas.DrawImagePartRotated(Rect(0, 0, 32, 16), Rect(16, 0, 32, 16), &f.a, Color::White(), 0,
                                  0, 0);
    f.canvas.Finish();
    const CanvasQuad& q = f.graphics.Named("DrawQuads")[0]->quads[0];
    ExpectNear(q.u[2], q.v[2], 32, 16);
    ExpectNear(q.x[2], q.y[2], 16, 16);
}

TEST(Canvas, NullAndEmptyImages)
{
    Fixture f;
    // Null: nothing for the plain and rotated forms.
    f.canvas.DrawImage(nullptr, 0, 0);
    f.canvas.DrawImageColored(nullptr, Color::Red(), 0, 0);
    f.canvas.DrawImageRotated(nullptr, 0, 0, Rect(0, 0, 4, 4), 10);
    f.canvas.DrawImageRotatedCentered(nullptr, Color::Red(), 0, 0, 10);
    f.canvas.DrawMaskedImage(nullptr, 0, &f.a, Color::Red(), 0, 0);
    f.canvas.DrawMaskedImage(&f.a, 0, nullptr, Color::Red(), 0, 0);
    f.canvas.Finish();
    // An ignored image sends no state either, and a mask without an image counts as ignored just
    // like an image without a mask.
    EXPECT_TRUE(f.graphics.calls.empty());

    // Stretched and part forms give an untextured quad in the colour.
    f.canvas.DrawImageStretched(nullptr, Color::Blue(), 1, 2, 30, 40);
    f.canvas.DrawImagePart(Rect(0, 0, 5, 5), nullptr, Rect(0, 0, 5, 5));
    f.canvas.Finish();
    auto quads = f.graphics.Named("DrawQuads");
    // Both quads have no texture and the same modes, so they share one batch.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->texture, nullptr);
    ASSERT_EQ(quads[0]->quads.size(), 2u);
    EXPECT_EQ(quads[0]->quads[0].color, Color::Blue());
    EXPECT_EQ(quads[0]->quads[0].x[2], 31.0f);
    EXPECT_EQ(quads[0]->quads[0].y[2], 42.0f);

    // Width 0: nothing added, but a texture change still flushes.
    Fixture g;
    Image empty(0, 10);
    g.canvas.DrawImage(&g.a, 0, 0);
    g.canvas.DrawImage(&empty, 0, 0);
    // The switch to the empty image has already sent the quad of a, even though the empty image
    // itself adds nothing.
    EXPECT_EQ(g.graphics.Draws(), Draws({"DrawQuads 1"}));
    g.canvas.Finish();
    EXPECT_EQ(g.graphics.Draws(), Draws({"DrawQuads 1"}));
}

TEST(Canvas, SecondaryColourGoesWithColourModes)
{
    Fixture f;
    f.canvas.SetSecondaryColor(Color(9, 9, 9, 9));
    f.canvas.DrawImage(&f.a, 0, 0); // mode 0: not used
    f.canvas.SetColorMode(ColorModeAddSecondary);
    f.canvas.DrawImage(&f.a, 0, 0);
    // The secondary colour is stored in each quad as it is drawn, so changing it needs no flush,
    // and two colours can share a batch.
    f.canvas.SetSecondaryColor(Color(7, 7, 7, 7)); // taken by later quads only
    f.canvas.DrawImage(&f.a, 0, 0);
    f.canvas.Finish();
    auto draws = f.graphics.Named("DrawQuads");
    // The split comes from the colour mode change alone; the change of secondary colour did not
    // cause another.
    ASSERT_EQ(draws.size(), 2u);
    // With plain modulation the quad carries zeros, not the colour that was set.
    EXPECT_EQ(draws[0]->quads[0].secondaryColor, Color(0, 0, 0, 0));
    EXPECT_EQ(draws[1]->quads[0].secondaryColor, Color(9, 9, 9, 9));
    EXPECT_EQ(draws[1]->quads[1].secondaryColor, Color(7, 7, 7, 7));
}

TEST(Canvas, StatesPushAndPop)
{
    Fixture f;
    EXPECT_EQ(f.canvas.GetViewRect(), IntRect(0, 0, 1024, 768));
    {
        // The guard pushes a state when it is built and pops it at the end of the block, so depth,
        // transform, view rectangle and modes return together.
        CanvasStateGuard guard(&f.canvas);
        EXPECT_EQ(f.canvas.GetStateDepth(), 1);
        f.canvas.Translate(5, 5);
        f.canvas.SetViewRect(IntRect(1, 2, 3, 4));
        f.canvas.SetBlendMode(BlendMultiply);
        f.canvas.DrawImage(&f.a, 0, 0);
        {
            CanvasStateGuard inner(&f.canvas);
            f.canvas.Scale(2, 2);
            EXPECT_EQ(f.canvas.GetStateDepth(), 2);
        }
        // The inner pop flushed the pending image with the mode it was drawn in.
        ASSERT_EQ(f.graphics.Draws(), Draws({"DrawQuads 1"}));
        EXPECT_EQ(f.graphics.Named("SetBlendMode").back()->a, BlendMultiply);
        // The inner scale is gone, while the outer translation remains.
        EXPECT_EQ(f.canvas.GetTransform(), Matrix3::Translation(5, 5));
        f.canvas.ResetViewRect();
        EXPECT_EQ(f.canvas.GetViewRect(), IntRect(0, 0, 1024, 768));
        // Set again after the reset, so that the end of the block has a changed rectangle to
        // restore.
        f.canvas.SetViewRect(IntRect(1, 2, 3, 4));
    }
    EXPECT_EQ(f.canvas.GetStateDepth(), 0);
    EXPECT_EQ(f.canvas.GetTransform(), Matrix3::Identity());
    EXPECT_EQ(f.canvas.GetViewRect(), IntRect(0, 0, 1024, 768));
    f.canvas.DrawImage(&f.a, 0, 0);
    f.canvas.Finish();
    // The restored blend mode is read from the next flush, as that is where it reaches the device.
    EXPECT_EQ(f.graphics.Named("SetBlendMode").back()->a, BlendAlpha);
    // A guard without a canvas must be harmless both when it is built and when it is destroyed.
    CanvasStateGuard none(nullptr);
}

TEST(Canvas, PopWithNothingPushedLogsAndDoesNothing)
{
    LogCapture log;
    Fixture f;
    f.canvas.Translate(3, 4);
    f.canvas.DrawImage(&f.a, 0, 0);
    f.canvas.PopState();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("error: ", 0), 0u);
    // The refused pop must not flush: the image stays pending and the transform stays as it was.
    EXPECT_TRUE(f.graphics.calls.empty());
    EXPECT_EQ(f.canvas.GetTransform(), Matrix3::Translation(3, 4));
}

TEST(Canvas, MaskedImagesDrawAloneAndAtOnce)
{
    Fixture f;
    f.canvas.SetColorMode(ColorModeAddSecondary);
    f.canvas.SetSecondaryColor(Color(1, 2, 3, 4));
    f.canvas.Translate(10, 0);
    f.canvas.DrawImage(&f.a, 0, 0);
    // A masked image never joins a batch: the pending plain quad goes out first to keep the
    // drawing order, then this one follows without waiting for Finish.
    f.canvas.DrawMaskedImage(&f.a, 1, &f.c, Color(5, 6, 7, 8), 1, 2);
    EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 1", "DrawQuadsEx 1"}));
    const auto* ex = f.graphics.Named("DrawQuadsEx")[0];
    EXPECT_EQ(ex->texture, &f.a);
    EXPECT_EQ(ex->mask, &f.c);
    // The number of quads; the 1 in "DrawQuadsEx 1" above is the mode passed to DrawMaskedImage.
    EXPECT_EQ(ex->b, 1);
    const CanvasQuadEx& q = ex->quadsEx[0];
    // The translation of 10 is already applied: 10 + 1 = 11 on the left and 11 + 32 = 43 on the
    // right. The size comes from the image, and the whole 8 x 8 mask is spread over it.
    EXPECT_EQ(q.x[0], 11.0f);
    EXPECT_EQ(q.y[0], 2.0f);
    EXPECT_EQ(q.x[2], 43.0f);
    EXPECT_EQ(q.u[2], 32.0f);
    EXPECT_EQ(q.v[2], 16.0f);
    EXPECT_EQ(q.u2[2], 8.0f);
    EXPECT_EQ(q.v2[2], 8.0f);
    EXPECT_EQ(q.color, Color(5, 6, 7, 8));
    EXPECT_EQ(q.secondaryColor, Color(1, 2, 3, 4));
    // Blend and colour mode go just before it; the batch texture is kept.
    const auto& calls = f.graphics.calls;
    // Guards the subtractions below, which would wrap round on an unsigned size.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].op, "SetBlendMode");
    EXPECT_EQ(calls[calls.size() - 2].op, "SetColorMode");
    f.canvas.DrawImage(&f.a, 0, 0);
    f.canvas.Finish();
    EXPECT_EQ(f.graphics.Draws(), Draws({"DrawQuads 1", "DrawQuadsEx 1", "DrawQuads 1"}));
}

TEST(Canvas, FinishAddsItsTraceLineAndDropsTheFailedBatch)
{
    Fixture f;
    f.graphics.throwOnDraw = true;
    f.canvas.DrawImage(&f.a, 0, 0);
    try
    {
        f.canvas.Finish();
        FAIL() << "no exception";
    }
    catch (Exception& e)
    {
        // The exception passes through Finish, which adds its own name to the trace on the way
        // out.
        EXPECT_NE(std::string(e.GetTrace().c_str()).find("    at Canvas::Finish\n"),
                  std::string::npos);
    }
    f.graphics.throwOnDraw = false;
    // The failed batch must be gone by now. If it were kept, this call would draw it, and one bad
    // batch could fail again on each later flush.
    f.canvas.Finish();
    EXPECT_TRUE(f.graphics.Named("DrawQuads").empty());

    // A failing pop still restores the saved state.
    f.canvas.PushState();
    f.canvas.Translate(9, 9);
    f.canvas.DrawImage(&f.a, 0, 0);
    f.graphics.throwOnDraw = true;
    // The pop flushes the pending image and that draw throws, yet the saved state has to come back
    // before the exception leaves. Otherwise the depth would stay at 1 and the translation would
    // leak into later drawing.
    EXPECT_THROW(f.canvas.PopState(), Exception);
    EXPECT_EQ(f.canvas.GetStateDepth(), 0);
    EXPECT_EQ(f.canvas.GetTransform(), Matrix3::Identity());
}
