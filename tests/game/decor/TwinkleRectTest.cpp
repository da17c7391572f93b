/*
 * Checks a rectangle of twinkling stars from two sides: the state of the stars after Update and
 * the quads that Draw hands to a recording device. A star's timer links the two, since a negative
 * timer is a delay still to run and the time since zero sets the star's size. The fixture seeds
 * the random generator first, so the places drawn repeat from run to run.
 */
#include "game/decor/TwinkleRect.h"

#include "EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using effects_test::BlendQuad;
using effects_test::EffectImages;

class TwinkleRectTest : public ::testing::Test
{
protected:
    TwinkleRectTest() { SeedRandom(5); }

    EffectImages images;
    effects_test::BlendRecorder device;
    // Declared after device because it takes the device's address, and members are built in the
    // order of declaration.
    Canvas canvas{&device, 1024, 768};
};

TEST_F(TwinkleRectTest, TheFirstUpdateRestartsEveryStarWithSpreadDelaysApartInTheRect)
{
    TwinkleRect stars(100, 50, 400, 200, 5, 0.2f, 1.0f);
    stars.Update(0.01f);
    const Array<TwinkleSparkle>& s = stars.GetSparkles();
    ASSERT_EQ(s.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        // The delays run evenly from 0.2 to 1.0: the step is (1.0 - 0.2) / 4 = 0.2, so star 3
        // starts at -0.8. The 0.01 s of this update is not added to the fresh timers.
        EXPECT_FLOAT_EQ(s[i].timer, -(0.2f + i * 0.2f)) << i;
        EXPECT_GE(s[i].position.x, 100);
        EXPECT_LE(s[i].position.x, 500);
        EXPECT_GE(s[i].position.y, 50);
        EXPECT_LE(s[i].position.y, 250);
        EXPECT_GE(s[i].angle, 0);
        EXPECT_LT(s[i].angle, 360);
        // Two stars may share a row or a column, but may not be closer than 20 in both directions
        // at once.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(std::fabs(s[i].position.x - s[j].position.x) < 20 &&
                         std::fabs(s[i].position.y - s[j].position.y) < 20)
                << i << " and " << j;
    }
    // SetRect: every star starts over in the next update, in the new place.
    stars.SetRect(0, 0, 100, 100);
    // A step of zero is enough, as the restart does not depend on time passing.
    stars.Update(0.0f);
    for (const TwinkleSparkle& sparkle : stars.GetSparkles())
        EXPECT_LE(sparkle.position.x, 100);
}

TEST_F(TwinkleRectTest, ACrowdedRectKeepsTheLastTryAndOneStarNeedsNoSpread)
{
    // No two places in a 10 x 10 rectangle are 20 apart, so the search for a free place has to
    // give up after a limited number of tries.
    TwinkleRect crowded(0, 0, 10, 10, 4, 0.5f, 0.5f);
    crowded.Update(0.0f);
    for (const TwinkleSparkle& sparkle : crowded.GetSparkles())
    {
        EXPECT_LE(sparkle.position.x, 10);
        EXPECT_LE(sparkle.position.y, 10);
    }
    TwinkleRect single(0, 0, 50, 50, 1, 0.3f, 0.9f);
    single.Update(0.0f);
    // With one star a step over count - 1 would divide by zero; the star simply takes the lower
    // delay.
    EXPECT_FLOAT_EQ(single.GetSparkles()[0].timer, -0.3f);
}

TEST_F(TwinkleRectTest, VisibleStarsSwellAndShrinkWithTheFirstFrameInGrey)
{
    TwinkleRect stars(100, 100, 300, 100, 2, 0.0f, 0.75f);
    stars.Update(0.0f);  // timers 0 and -0.75
    stars.Update(0.75f); // star 0 at the middle of its cycle, star 1 at 0
    device.quads.clear();
    stars.Draw(canvas, 200);
    canvas.Finish();
    // Only star 0 gives a quad: star 1 is at the very start of its cycle and has no size yet.
    ASSERT_EQ(device.quads.size(), 1u);
    const BlendQuad& q = device.quads[0];
    EXPECT_EQ(q.texture, images.itemStars.get());
    EXPECT_EQ(q.blend, BlendAdditive);
    EXPECT_EQ(q.GetColor(), Color(200, 200, 200, 255));
    // Full strength at half the cycle: the 16 x 16 first frame, centred on
    // the star.
    EXPECT_NEAR(q.EdgeWidth(), 16, 1e-3f);
    EXPECT_FLOAT_EQ(q.quad.u[0], 0);
    EXPECT_NEAR(q.CentreX(), stars.GetSparkles()[0].position.x, 1e-3f);
    EXPECT_NEAR(q.CentreY(), stars.GetSparkles()[0].position.y, 1e-3f);

    // Draw looks the picture up when it is called, so an emptied slot must lead to no quads rather
    // than a null access.
    commonResources.images[CommonResources::ImageItemStars] = nullptr;
    device.quads.clear();
    stars.Draw(canvas, 200);
    canvas.Finish();
    EXPECT_TRUE(device.quads.empty());
}

} // namespace
