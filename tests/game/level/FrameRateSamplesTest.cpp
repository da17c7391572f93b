#include "game/level/LevelScreen.h"

#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

// Services whose game settings read the frame rate the test sets.
class ChangingRate : public FakeGameServices
{
public:
    ChangingRate()
    {
        settings.SetReadouts({.fps = [this] { return rate; }, .textureBytes = nullptr});
    }
    float rate = 60.0f;
};

} // namespace

// The level takes the application's frame rate once every whole 5 s of its
// time, none at 0 s, and the play statistics get the mean of those samples,
// not the rate of the moment.
TEST(FrameRateSamples, OneSampleEveryFiveSecondsOfLevelTimeAndTheirMean)
{
    LogCapture logs;
    ChangingRate services;
    LevelScreen level(services.Links());
    services.widgets.AddChild(&level);
    EXPECT_EQ(level.GetClocks().GetAverageFps(), 0.0f);

    // 0.1 s steps: the rate is 20 up to 5.5 s, 40 up to 10.5 s, 60 afterwards.
    for (int step = 1; step <= 120; ++step)
    {
        services.rate = step <= 55 ? 20.0f : step <= 105 ? 40.0f : 60.0f;
        level.Update(0.1f);
        if (step == 49)
        {
            EXPECT_EQ(level.GetClocks().GetAverageFps(), 0.0f) << "no sample before 5 s";
        }
    }
    // Samples at 5 s (20) and 10 s (40); 12 s brings none.
    EXPECT_FLOAT_EQ(level.GetClocks().GetAverageFps(), 30.0f);
    services.widgets.RemoveChild(&level);
}
