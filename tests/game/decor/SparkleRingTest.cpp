/*
 * Checks a ring of glints placed on an ellipse, either around a target widget or free with a size
 * of its own. Attaching the ring to the widget tree shows it and builds its glints from the
 * current radii, so tests attach it before they look at glints, and detach it before it is
 * destroyed. Steps of the app then move the glints and the fade, and a fade-out that ends may make
 * the level drop the ring. Drawing goes through a separate rig that returns the quads, and the
 * dump tests carry flags, fade and radii from one ring to another.
 */
#include "game/decor/SparkleRing.h"

#include "EffectsTestSupport.h"
#include "ScreenTestApp.h"
#include "framework/core/Exception.h"
#include "game/level/GameStateDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using effects_test::BlendQuad;
using effects_test::DrawRig;
using effects_test::EffectImages;
using effects_test::FakeLevel;

// Glints for radii rx and ry: one per 5 units of perimeter, cut to a whole number. The perimeter
// is the approximation 4 * (rx^p + ry^p)^(1/p), whose p makes it match 2 * pi * r for a circle.
// Radii 60 and 40 give about 317.5, so 63 glints; radii of 0 give none.
int ExpectedCount(float rx, float ry)
{
    const float p = 1.534928f;
    const float perimeter = 4 * std::pow(std::pow(rx, p) + std::pow(ry, p), 1 / p);
    return static_cast<int>(perimeter * 0.2f);
}

class SparkleRingTest : public ::testing::Test
{
protected:
    // A fixed seed gives the glints the same random scales, speeds and offsets on each run.
    SparkleRingTest() { SeedRandom(77); }

    ScreenTestApp app;
    FakeLevel level;
    EffectImages images;
    DrawRig rig;
};

TEST_F(SparkleRingTest, RadiiAndGlintCountFollowTheSize)
{
    struct Case
    {
        bool aroundTarget;
        float width, height;
        float radiusX, radiusY;
        int count;
    };
    // A ring around a target gets two thirds of the target's size as radii (90 x 60 gives 60 and
    // 40), a free ring half of its size (45 and 30). The first count is a plain number, so the
    // table does not rest on ExpectedCount alone.
    const Case cases[] = {
        {true, 90, 60, 60, 40, 63},
        {false, 90, 60, 45, 30, ExpectedCount(45, 30)},
        {false, 60, 40, 30, 20, ExpectedCount(30, 20)}, // the world map's pin ring
        {true, 300, 30, 200, 20, ExpectedCount(200, 20)},
        {false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        Widget target;
        target.SetRect(100, 200, c.width, c.height);
        std::unique_ptr<SparkleRing> ring =
            c.aroundTarget ? std::make_unique<SparkleRing>(level, &target)
                           : std::make_unique<SparkleRing>(level, c.width, c.height);
        EXPECT_FLOAT_EQ(ring->GetRadiusX(), c.radiusX);
        EXPECT_FLOAT_EQ(ring->GetRadiusY(), c.radiusY);
        // Until it is attached the ring has its radii but is not shown and holds no glints.
        EXPECT_FALSE(ring->IsShown());
        EXPECT_TRUE(ring->GetSparkles().IsEmpty());
        app.GetWidgets()->AddChild(ring.get());
        EXPECT_TRUE(ring->IsShown());
        EXPECT_EQ(ring->GetFade(), 0);
        EXPECT_EQ(ring->GetSparkles().GetCount(), c.count);
        if (c.aroundTarget)
        {
            // The ring's position is its centre, so it sits at the middle of the target: 100 + 90
            // / 2 = 145 in the first case.
            EXPECT_FLOAT_EQ(ring->GetX(), 100 + c.width / 2);
            EXPECT_FLOAT_EQ(ring->GetY(), 200 + c.height / 2);
        }
        const int count = ring->GetSparkles().GetCount();
        // The empty ring has a count of 0 and skips the loop, so the division by count is not
        // reached.
        for (int i = 0; i < count; ++i)
        {
            const RingSparkle& s = ring->GetSparkles()[i];
            // Glints are spread evenly by index over 6.28 radians: number 21 of 63 starts at a
            // third of that, about 2.093. The cast keeps the division from being cut to whole
            // numbers.
            EXPECT_FLOAT_EQ(s.angle, static_cast<float>(i) / count * 6.28f);
            EXPECT_GE(s.scale, 0.5f - 1e-4f);
            EXPECT_LE(s.scale, 1.5f + 1e-4f);
            EXPECT_GE(s.spinSpeed, 15);
            EXPECT_LE(s.spinSpeed, 40);
            // Placed at once on the ellipse, widened by its own offsets.
            EXPECT_NEAR(s.x, std::cos(s.angle) * (c.radiusX + s.offsetX), 1e-3f);
            EXPECT_NEAR(s.y, std::sin(s.angle) * (c.radiusY + s.offsetY), 1e-3f);
        }
        // The unique_ptr destroys the ring at the end of this pass while the app lives on, so the
        // tree has to let go of it first.
        app.GetWidgets()->RemoveChild(ring.get());
    }
}

TEST_F(SparkleRingTest, FadesInAndOutAtThreePerSecondFromWhereItIs)
{
    SparkleRing ring(level, 90, 60);
    app.GetWidgets()->AddChild(&ring);
    app.Step(0.1f);
    EXPECT_NEAR(ring.GetFade(), 0.3f, 1e-5f);
    app.Step(0.1f);
    EXPECT_NEAR(ring.GetFade(), 0.6f, 1e-5f);
    // Hidden before it has fully faded in: out from 0.6.
    ring.Hide();
    EXPECT_FALSE(ring.IsShown());
    app.Step(0.1f);
    EXPECT_NEAR(ring.GetFade(), 0.3f, 1e-5f);
    EXPECT_TRUE(level.removedHighlights.empty());
    // 0.3 - 0.3 may leave a tiny remainder in floats; the exact comparison with 0 below asks for a
    // fade that is clamped.
    app.Step(0.1f);
    // Faded out inside a level: the hint overlay drops it, once.
    EXPECT_EQ(ring.GetFade(), 0);
    ASSERT_EQ(level.removedHighlights.size(), 1u);
    EXPECT_EQ(level.removedHighlights[0], &ring);
    app.GetWidgets()->RemoveChild(&ring);

    // Shown at full strength it stays at 1.
    SparkleRing full(level, 90, 60);
    app.GetWidgets()->AddChild(&full);
    // Ten steps would add up to 3, so this checks the cap at 1.
    for (int i = 0; i < 10; ++i)
        app.Step(0.1f);
    EXPECT_EQ(full.GetFade(), 1);
    app.GetWidgets()->RemoveChild(&full);
}

TEST_F(SparkleRingTest, APersistentRingOrOneOutsideALevelStaysAttachedAtZero)
{
    SparkleRing persistent(level, 60, 40);
    // A persistent ring may fade to 0 without being dropped by the level, so it can stay in the
    // tree.
    persistent.persistent = true;
    app.GetWidgets()->AddChild(&persistent);
    app.Step(0.5f);
    persistent.Hide();
    // Five steps take off up to 1.5, more than the full fade of 1, so the end of the fade-out is
    // certainly passed.
    for (int i = 0; i < 5; ++i)
        app.Step(0.1f);
    EXPECT_EQ(persistent.GetFade(), 0);
    EXPECT_TRUE(level.removedHighlights.empty());
    EXPECT_EQ(persistent.GetParent(), app.GetWidgets());

    // With no level running, even a ring that is not persistent ends its fade-out without asking
    // to be removed.
    level.running = false;
    SparkleRing outside(level, 60, 40);
    app.GetWidgets()->AddChild(&outside);
    outside.Hide();
    app.Step(0.5f);
    EXPECT_TRUE(level.removedHighlights.empty());
    app.GetWidgets()->RemoveChild(&persistent);
    app.GetWidgets()->RemoveChild(&outside);
}

TEST_F(SparkleRingTest, GlintsOrbitAndTheRingFollowsItsTarget)
{
    Widget target;
    target.SetRect(10, 20, 90, 60);
    SparkleRing ring(level, &target);
    app.GetWidgets()->AddChild(&ring);
    // A copy, not a reference: the step changes the glint in place, and the old angle and rotation
    // are needed for comparison.
    const RingSparkle before = ring.GetSparkles()[3];
    // The target both moves and shrinks. The centre becomes 200 + 15 and 300 + 7.5, the radii 20
    // and 10, while the glint goes on from its old angle and is placed on the new ellipse.
    target.SetRect(200, 300, 30, 15);
    app.Step(0.25f);
    EXPECT_FLOAT_EQ(ring.GetX(), 215);
    EXPECT_FLOAT_EQ(ring.GetY(), 307.5f);
    EXPECT_FLOAT_EQ(ring.GetRadiusX(), 20);
    EXPECT_FLOAT_EQ(ring.GetRadiusY(), 10);
    const RingSparkle& after = ring.GetSparkles()[3];
    EXPECT_FLOAT_EQ(after.angle, before.angle + 0.25f * before.angularSpeed);
    EXPECT_FLOAT_EQ(after.rotation, before.rotation + 0.25f * before.spinSpeed);
    EXPECT_NEAR(after.x, std::cos(after.angle) * (20 + after.offsetX), 1e-4f);
    EXPECT_NEAR(after.y, std::sin(after.angle) * (10 + after.offsetY), 1e-4f);
    app.GetWidgets()->RemoveChild(&ring);
}

TEST_F(SparkleRingTest, GlintsAreAdditiveGoldScaledByTheFadeAndTheTwinkle)
{
    SparkleRing ring(level, 90, 60);
    ring.SetPosition(400, 300);
    app.GetWidgets()->AddChild(&ring);
    app.Step(0.2f); // fade 0.6
    const std::vector<BlendQuad> quads = rig.Draw(ring);
    ASSERT_EQ(quads.size(), static_cast<size_t>(ring.GetSparkles().GetCount()));
    // Quads come out in the order of the glints, so one index serves both.
    for (size_t i = 0; i < quads.size(); ++i)
    {
        const RingSparkle& s = ring.GetSparkles()[static_cast<int>(i)];
        // The twinkle: rotation * 8 is cut to whole degrees, wrapped at 360, and its sine moved
        // from -1..1 to 0..1, then multiplied by the fade. A rotation of 11.25 gives 90 degrees
        // and full strength, so a = 0.6 and red is 150; 33.75 gives 270 degrees and black.
        const float a = (std::sin(static_cast<int>(s.rotation * 8) % 360 * 3.14159265f / 180) + 1) /
                        2 * ring.GetFade();
        const BlendQuad& q = quads[i];
        EXPECT_EQ(q.texture, images.lightCompleted2.get());
        EXPECT_EQ(q.blend, BlendAdditive);
        // The strength is in the colour and alpha stays at 255. The tolerance of 1.01 leaves room
        // for cutting to whole colour values.
        EXPECT_NEAR(q.GetColor().red, 250 * a, 1.01f);
        EXPECT_NEAR(q.GetColor().green, 236 * a, 1.01f);
        EXPECT_NEAR(q.GetColor().blue, 45 * a, 1.01f);
        EXPECT_EQ(q.GetColor().alpha, 255);
        // A 32-pixel glint at half its scale, centred on its place around
        // the ring's centre (the ring draws in its own space, whose origin
        // its parent puts at the ring's position).
        EXPECT_NEAR(q.EdgeWidth(), 32 * s.scale * 0.5f, 1e-3f);
        EXPECT_NEAR(q.CentreX(), s.x, 1e-3f);
        EXPECT_NEAR(q.CentreY(), s.y, 1e-3f);
    }
    app.GetWidgets()->RemoveChild(&ring);
}

TEST_F(SparkleRingTest, AHiddenRingIsDrawnOnlyByItsOwner)
{
    // The world map's pin ring: free, drawn by the map, not a hint ring.
    SparkleRing ring(level, 60, 40);
    ring.hidden = true;
    ring.persistent = true;
    app.GetWidgets()->AddChild(&ring);
    app.Step(0.5f);
    EXPECT_EQ(ring.GetFade(), 1) << "it still updates";
    EXPECT_TRUE(rig.Draw(ring).empty());
    rig.device.quads.clear();
    // Calling OnDraw directly passes by the hidden flag, which stopped the normal draw above.
    ring.OnDraw(&rig.canvas);
    rig.canvas.Finish();
    EXPECT_EQ(rig.device.quads.size(), static_cast<size_t>(ring.GetSparkles().GetCount()));
    app.GetWidgets()->RemoveChild(&ring);
}

// Reads four little-endian bytes as a float, from the highest address down, so the result does not
// depend on the host's byte order. The bytes 00 00 C8 42 become 0x42C80000, which is 100.0. memcpy
// moves the bits over without breaking aliasing rules.
float FloatAt(const Array<uint8_t>& bytes, int at)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | bytes[at + i];
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST_F(SparkleRingTest, DumpIsFifteenBytesAndRestoredRadiiRebuildTheGlintsOnAttach)
{
    SparkleRing saved(level, 200, 60); // radii 100 and 30
    saved.persistent = true;
    saved.hidden = true;
    app.GetWidgets()->AddChild(&saved);
    app.Step(0.2f); // fade 0.6
    GameStateDump dump;
    saved.WriteDump(dump);
    const Array<uint8_t>& bytes = dump.GetBytes();
    // Three flags of one byte and three floats of four bytes make 15, which puts the floats at
    // offsets 3, 7 and 11.
    ASSERT_EQ(dump.GetSize(), 15);
    // shown, hidden, persistent; fade, radiusX, radiusY, little-endian.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_NEAR(FloatAt(bytes, 3), 0.6f, 1e-5f);
    EXPECT_EQ(FloatAt(bytes, 7), 100.0f);
    EXPECT_EQ(FloatAt(bytes, 11), 30.0f);
    app.GetWidgets()->RemoveChild(&saved);

    // A hidden, not persistent ring: each flag has its own byte.
    SparkleRing quiet(level, 10, 10);
    quiet.Hide();
    GameStateDump flags;
    quiet.WriteDump(flags);
    EXPECT_EQ(flags.GetBytes()[0], 0);
    EXPECT_EQ(flags.GetBytes()[2], 0);

    // A free ring of another size takes the saved flags, fade and radii...
    dump.Rewind();
    SparkleRing restored(level, 20, 20);
    restored.ReadDump(dump);
    // Nothing left over means that reading takes exactly what writing put in.
    EXPECT_EQ(dump.GetRemaining(), 0);
    EXPECT_TRUE(restored.IsShown());
    EXPECT_TRUE(restored.hidden);
    EXPECT_TRUE(restored.persistent);
    EXPECT_NEAR(restored.GetFade(), 0.6f, 1e-5f);
    EXPECT_EQ(restored.GetRadiusX(), 100.0f);
    EXPECT_EQ(restored.GetRadiusY(), 30.0f);
    EXPECT_TRUE(restored.GetSparkles().IsEmpty());
    // ...and builds its glints from those radii once attached.
    app.GetWidgets()->AddChild(&restored);
    EXPECT_EQ(restored.GetSparkles().GetCount(), ExpectedCount(100, 30));
    // The restored ring was made with radii of 10, which would give 12 glints. This makes sure
    // that the count above can tell the saved radii from those.
    EXPECT_NE(ExpectedCount(100, 30), ExpectedCount(10, 10));
    app.GetWidgets()->RemoveChild(&restored);
}

TEST_F(SparkleRingTest, TruncatedDumpFailsWithTheReadErrorAndChangesNothing)
{
    SparkleRing saved(level, 200, 60);
    saved.persistent = true;
    GameStateDump full;
    saved.WriteDump(full);
    // The cuts fall before the first flag, after one flag, after the flags, inside the fade and
    // one byte before the end. At 14 bytes nearly everything can be read, so the ring may take
    // over values only once the whole dump has been read.
    for (int length : {0, 1, 3, 6, 14})
    {
        SCOPED_TRACE(length);
        GameStateDump dump;
        dump.WriteBytes(full.GetBytes().GetData(), length);
        dump.Rewind();
        // Its radii of 20 and 10 and its cleared persistent flag differ from the saved ring's, so
        // a partly applied dump would show.
        SparkleRing ring(level, 40, 20);
        try
        {
            ring.ReadDump(dump);
            // Reached only if ReadDump returns without throwing.
            ADD_FAILURE() << "no error";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.GetMessage().c_str(), "Error reading game state dump.");
        }
        EXPECT_FALSE(ring.IsShown());
        EXPECT_FALSE(ring.persistent);
        EXPECT_EQ(ring.GetRadiusX(), 20.0f);
        EXPECT_EQ(ring.GetRadiusY(), 10.0f);
    }
}

} // namespace
