#include "game/decor/WaveWidget.h"

#include "framework/core/Random.h"

#include <gtest/gtest.h>

TEST(WaveWidget, OpacityRisesHoldsAndFadesOverTheFourSecondCycle)
{
    struct Case
    {
        float phase;
        float opacity;
    };
    const Case cases[] = {
        {0.0f, 0.0f}, {0.5f, 0.5f},   {1.0f, 1.0f}, {1.5f, 1.0f}, {2.0f, 1.0f},
        {3.0f, 0.5f}, {3.96f, 0.02f}, {4.0f, 0.0f}, {5.0f, 1.0f}, // the next cycle
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WaveWidget::ComputeShape(1, c.phase, 100, 80).opacity, c.opacity, 1e-4)
            << "phase " << c.phase;
}

TEST(WaveWidget, CoastFormRollsUpToTheWholePictureAtMidCycle)
{
    // W 100, H 80: base rectangle x -50, y -40, height 75.
    const WaveWidget::Shape start = WaveWidget::ComputeShape(1, 0.0f, 100, 80);
    EXPECT_FLOAT_EQ(start.x, -50.0f);
    EXPECT_FLOAT_EQ(start.width, 100.0f);
    // t = 0: bottom = -40 + 75, top = -40 + 75 - 20.
    EXPECT_FLOAT_EQ(start.y, 0.75f * 15.0f);
    EXPECT_FLOAT_EQ(start.height, 0.75f * 20.0f);

    // t = 0.5: bottom = -40 + 80, top = -40.
    const WaveWidget::Shape middle = WaveWidget::ComputeShape(1, 2.0f, 100, 80);
    EXPECT_FLOAT_EQ(middle.y, 0.75f * -40.0f);
    EXPECT_FLOAT_EQ(middle.height, 0.75f * 80.0f);

    // From mid-cycle on the top edge stays up while the bottom goes back.
    const WaveWidget::Shape late = WaveWidget::ComputeShape(1, 3.0f, 100, 80);
    EXPECT_FLOAT_EQ(late.y, 0.75f * -40.0f);
    EXPECT_NEAR(late.height, 0.75f * (-40 + 75 + 5 * std::sin(3.14159265f * 0.75f) + 40), 1e-3);

    // The sea form travels 30 pixels farther at the start.
    const WaveWidget::Shape sea = WaveWidget::ComputeShape(0, 0.0f, 100, 80);
    EXPECT_FLOAT_EQ(sea.height, 0.75f * 50.0f);
}

TEST(WaveWidget, WavesStartAtRandomPointsOfTheirCycleAndAdvanceWithTime)
{
    SeedRandom(7);
    WaveWidget a(10, 1, 1);
    WaveWidget b(10, 1, 1);
    EXPECT_NE(a.GetPhase(), b.GetPhase());
    EXPECT_GE(a.GetPhase(), 0.0f);
    EXPECT_LT(a.GetPhase(), 4.0f);
    const float before = a.GetPhase();
    a.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(a.GetPhase(), before + 0.25f);
}
