/*
 * Checks two effects: flowers that fall over a dimmed screen, and firework bursts. The flower
 * overlay is a widget: it is attached to the test app, moved by app.Step and drawn through the
 * rig, whose device records quads that can be picked out by texture. The fireworks are stepped and
 * drawn directly, without the widget tree. Start positions, speeds and colours are random, so most
 * checks use ranges or values worked out from what was rolled.
 */
#include "game/decor/FallingSpritesOverlay.h"
#include "game/decor/FireworksEffect.h"

#include "EffectsTestSupport.h"
#include "ScreenTestApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using effects_test::DrawRig;
using effects_test::EffectImages;

class FallingSpritesTest : public ::testing::Test
{
protected:
    // The body runs after app, images and rig have been built, so a test's own rolls start from
    // this seed.
    FallingSpritesTest() { SeedRandom(31); }

    ScreenTestApp app;
    EffectImages images;
    DrawRig rig;
};

TEST_F(FallingSpritesTest, OnlyTheFirstFlowerFallsAtFirstTheOthersFollowOneByOne)
{
    FallingSpritesOverlay overlay(app.services, false);
    app.GetWidgets()->AddChild(&overlay);
    // Attaching the overlay also enters it as a border drawer; removing it at the end must empty
    // that list again.
    EXPECT_EQ(app.borderDrawers, std::vector<BorderDrawer*>{&overlay});
    for (int i = 0; i < FallingSpritesOverlay::kSpriteCount; ++i)
    {
        const FallingSprite& s = overlay.GetSprite(i);
        EXPECT_EQ(s.active, i == 0) << i;
        EXPECT_EQ(s.y, -60);
        // Falling, at most 30 degrees off the vertical, 100 to 200 px/s.
        const float speed = std::hypot(s.vx, s.vy);
        EXPECT_GE(speed, 100 - 1e-3f);
        EXPECT_LE(speed, 200 + 1e-3f);
        // 0.866 is the cosine of 30 degrees: at 100 px/s at least 86.6 px/s must point downwards.
        EXPECT_GE(s.vy, speed * 0.866f - 1e-3f);
        EXPECT_EQ(std::fmod(s.source.x, 60.0f), 0);
        EXPECT_TRUE(s.source.y == 0 || s.source.y == 60);
        EXPECT_EQ(s.source.w, 60);
    }
    // The second starts once the first is 15.36 px lower.
    const float firstSpeed = overlay.GetSprite(0).vy;
    // With vy 150 a frame moves 1.5 px, and 15.36 / 1.5 = 10.24 rounds up to 11 frames. The loop
    // below runs 10 of them (15 px), so the next single step must start the second flower.
    const int framesToStart = static_cast<int>(std::ceil(15.36f / (firstSpeed * 0.01f)));
    for (int f = 0; f < framesToStart - 1; ++f)
        app.Step(0.01f);
    EXPECT_FALSE(overlay.GetSprite(1).active);
    app.Step(0.01f);
    EXPECT_TRUE(overlay.GetSprite(1).active);
    EXPECT_FALSE(overlay.GetSprite(2).active);
    for (int f = 0; f < 3000; ++f)
        app.Step(0.01f);
    EXPECT_TRUE(overlay.GetSprite(49).active);
    app.GetWidgets()->RemoveChild(&overlay);
    EXPECT_TRUE(app.borderDrawers.empty());
}

TEST_F(FallingSpritesTest, FlowersComeBackFromTheTopAndTheOtherSide)
{
    FallingSpritesOverlay overlay(app.services, false);
    app.GetWidgets()->AddChild(&overlay);
    // Enough time for the first flower to leave the bottom once.
    bool wrapped = false;
    float lastY = overlay.GetSprite(0).y;
    // The slowest fall, 86.6 px/s, covers the 888 px from -60 to 828 in about 10.3 s, so 12 s are
    // enough.
    for (int f = 0; f < 1200 && !wrapped; ++f)
    {
        app.Step(0.01f);
        const FallingSprite& s = overlay.GetSprite(0);
        if (s.y < lastY)
        {
            wrapped = true;
            // The lower bound comes to -61: a flower leaving at 828 is moved up by 888 to -60,
            // with 1 px of slack. A frame adds at most 2 px, which keeps it under -57.
            EXPECT_GE(s.y, 768 + 60 - 120 - 768 - 1);
            EXPECT_LT(s.y, -60 + 3);
        }
        EXPECT_GE(s.x, -60 - 3);
        EXPECT_LE(s.x, 1024 + 60 + 3);
        lastY = s.y;
    }
    EXPECT_TRUE(wrapped);
    app.GetWidgets()->RemoveChild(&overlay);
}

TEST_F(FallingSpritesTest, TheScreenAndBarsDimToFiftyEvenWhenOnlyDimming)
{
    for (bool dimOnly : {false, true})
    {
        SCOPED_TRACE(dimOnly ? "dim only" : "with flowers");
        FallingSpritesOverlay overlay(app.services, dimOnly);
        app.GetWidgets()->AddChild(&overlay);
        app.Step(0.5f);
        EXPECT_FLOAT_EQ(overlay.GetDim(), 0.5f);
        app.Step(0.7f);
        // 1.2 s have passed by now, so the dim is held at 1 instead of growing further.
        EXPECT_EQ(overlay.GetDim(), 1);
        rig.Draw(overlay);
        const std::vector<effects_test::BlendQuad> cover = rig.device.With(nullptr);
        ASSERT_EQ(cover.size(), 1u);
        EXPECT_EQ(cover[0].GetColor(), Color::Black(50));
        EXPECT_EQ(cover[0].Right(), 1024);
        EXPECT_EQ(cover[0].Bottom(), 768);
        const size_t flowers = rig.device.With(images.flowers.get()).size();
        size_t active = 0;
        for (int k = 0; k < FallingSpritesOverlay::kSpriteCount; ++k)
            active += overlay.GetSprite(k).active;
        EXPECT_GE(active, 1u);
        // At least one sprite is active in both modes, so dim-only differs in what it draws, not
        // in having no active sprites.
        EXPECT_EQ(flowers, dimOnly ? 0u : active);
        rig.device.quads.clear();
        overlay.DrawBorders(&rig.canvas, IntRect(0, 0, 100, 768), IntRect(1124, 0, 100, 768));
        rig.canvas.Finish();
        ASSERT_EQ(rig.device.quads.size(), 2u);
        EXPECT_EQ(rig.device.quads[1].GetColor(), Color::Black(50));
        // The overlay lives for one pass of the loop and must be detached before it is destroyed.
        app.GetWidgets()->RemoveChild(&overlay);
    }
}

TEST_F(FallingSpritesTest, FireworksBurstEveryFewTenthsGrowRingsAndFadeOverTheirSecondHalf)
{
    FireworksEffect fireworks(images.lightFireWork.get(), images.lightCompleted2.get());
    fireworks.Reset();
    fireworks.Update(0.01f);
    ASSERT_EQ(fireworks.GetBursts().GetCount(), 1);
    EXPECT_GE(fireworks.GetCountdown(), 0.2f);
    EXPECT_LE(fireworks.GetCountdown(), 1.0f);
    const FireworkBurst& burst = fireworks.GetBursts()[0];
    EXPECT_GE(burst.x, 30);
    EXPECT_LE(burst.x, 994);
    ASSERT_EQ(burst.dots.GetCount(), 80);
    EXPECT_FLOAT_EQ(burst.dots[0].maxRadius, 20);
    EXPECT_FLOAT_EQ(burst.dots[40].maxRadius, 110);
    // Bright: every component 50 to 255, together at least 355 less rounding.
    const Color c = burst.color;
    for (int v : {int(c.red), int(c.green), int(c.blue)})
    {
        EXPECT_GE(v, 50);
        EXPECT_LE(v, 255);
    }
    EXPECT_GE(c.red + c.green + c.blue, 353);

    // At t 0.75 (sine of 67 degrees) the rings are that far out, and the
    // dots are at half strength.
    for (int i = 0; i < 74; ++i)
        fireworks.Update(0.01f);
    // Fetched again because the updates may have added bursts to the array.
    const FireworkBurst& first = fireworks.GetBursts()[0];
    EXPECT_NEAR(first.t, 0.75f, 1e-4f);
    const FireworkDot& dot = first.dots[79];
    // 0.75 of 90 degrees is 67.5, but the angle is in whole degrees; the tolerance is tight enough
    // to tell 67 from 67.5 on a large ring.
    EXPECT_NEAR(dot.radius, dot.maxRadius * std::sin(67 * 3.14159265f / 180), 1e-2f);
    EXPECT_NEAR(dot.x, first.x + dot.radius * dot.cos, 1e-3f);
    rig.device.quads.clear();
    fireworks.Draw(rig.canvas);
    rig.canvas.Finish();
    const std::vector<effects_test::BlendQuad> dots = rig.device.With(images.lightFireWork.get());
    const std::vector<effects_test::BlendQuad> glows =
        rig.device.With(images.lightCompleted2.get());
    ASSERT_EQ(dots.size(), 80u * fireworks.GetBursts().GetCount());
    ASSERT_EQ(glows.size(), dots.size());
    // The fade runs from t 0.5 to 1, so at 0.75 half of 255 is left. The additive glow carries the
    // same half in its colour instead.
    EXPECT_NEAR(dots[0].GetColor().alpha, 127, 2);
    EXPECT_EQ(glows[0].blend, BlendAdditive);
    EXPECT_NEAR(glows[0].GetColor().red, first.color.red / 2, 2);

    // A burst lasts one second.
    for (int i = 0; i < 30; ++i)
        fireworks.Update(0.01f);
    // The first burst would be at t 1.05 by now, so it fails this check unless it has been
    // removed.
    for (const FireworkBurst& b : fireworks.GetBursts())
        EXPECT_LT(b.t, 1);
}

} // namespace
