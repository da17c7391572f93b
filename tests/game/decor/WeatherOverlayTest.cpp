#include "DecorFixture.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/ImageData.h"
#include "game/app/resources/IngameResources.h"
#include "game/creatures/LevelDecor.h"
#include "game/decor/WeatherOverlay.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSound.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

using WeatherOverlayTest = DecorFixture;

int RainLoop(const LevelScreen& level)
{
    return level.GetSound().GetAmbientRefCount(WeatherOverlay::RainLoop);
}

TEST_F(WeatherOverlayTest, ShowersOfDensityThirtyComeAfterGapsOfSixteenToThirtyThreeSeconds)
{
    float shortest = 1000.0f;
    float longest = 0.0f;
    for (uint32_t seed = 0; seed < 1000; ++seed)
    {
        SeedRandom(seed);
        WeatherOverlay rain(&level, true, 30);
        rain.Begin();
        ASSERT_FALSE(rain.IsFalling());
        shortest = std::min(shortest, rain.GetNextShower());
        longest = std::max(longest, rain.GetNextShower());
    }
    EXPECT_GE(shortest, 5.0f / 0.3f - 0.001f);
    EXPECT_LE(longest, 10.0f / 0.3f + 0.001f);
    // The draws cover the range rather than sitting on one value.
    EXPECT_LT(shortest, 18.0f);
    EXPECT_GT(longest, 32.0f);
}

TEST_F(WeatherOverlayTest, AShowerRaisesTheRainLoopOnceAndTheGapAfterItKeepsTheBounds)
{
    SeedRandom(3);
    WeatherOverlay rain(&level, true, 30);
    rain.Begin();
    const float firstGap = rain.GetNextShower();
    float t = 0.0f;
    const float step = 0.05f;
    while (!rain.IsFalling() && t < 40.0f)
    {
        rain.OnUpdate(step);
        t += step;
    }
    ASSERT_TRUE(rain.IsFalling());
    EXPECT_NEAR(t, firstGap, step * 1.5f);
    EXPECT_EQ(RainLoop(level), 1);
    const float nextGap = rain.GetNextShower();
    EXPECT_GE(nextGap, 16.66f);
    EXPECT_LE(nextGap, 33.34f);
    // The shower lasts 40 to 70 seconds, with the loop up all the time.
    float shower = 0.0f;
    while (rain.IsFalling() && shower < 80.0f)
    {
        rain.OnUpdate(step);
        shower += step;
        ASSERT_EQ(RainLoop(level), rain.IsFalling() ? 1 : 0);
    }
    EXPECT_GE(shower, 40.0f - step);
    EXPECT_LE(shower, 70.0f + step);
    EXPECT_EQ(RainLoop(level), 0);
    // Dry for the gap drawn when the shower began.
    float dry = 0.0f;
    while (!rain.IsFalling() && dry < 40.0f)
    {
        rain.OnUpdate(step);
        dry += step;
    }
    EXPECT_NEAR(dry, nextGap, step * 1.5f);
    EXPECT_EQ(RainLoop(level), 1);
}

TEST_F(WeatherOverlayTest, HeavyRainSplashesAndSnowNeverDoes)
{
    for (bool isRain : {true, false})
    {
        SeedRandom(11);
        WeatherOverlay weather(&level, isRain, 100);
        weather.Start();
        weather.Begin();
        int most = 0;
        for (int i = 0; i < 1000; ++i)
        {
            weather.OnUpdate(0.01f);
            most = std::max(most, weather.GetActiveSplashCount());
        }
        EXPECT_EQ(weather.GetActiveDropCount(), WeatherOverlay::DropCount);
        if (isRain)
            EXPECT_GT(most, 0);
        else
            EXPECT_EQ(most, 0);
    }
}

std::unique_ptr<Bitmap> MakeWeatherPicture(int width, int height)
{
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = PixelFormatA8R8G8B8;
    return std::make_unique<Bitmap>(image, false);
}

// The rain's pictures in the in-game records for the life of a test.
struct RainPictures
{
    std::unique_ptr<Bitmap> drop = MakeWeatherPicture(40, 24); // five frames of 8
    std::unique_ptr<Bitmap> ring = MakeWeatherPicture(16, 10);
    RainPictures()
    {
        ingameResources.slots[IngameResources::RainDrop] = drop.get();
        ingameResources.slots[IngameResources::CircleRain] = ring.get();
    }
    ~RainPictures()
    {
        ingameResources.slots[IngameResources::RainDrop] = nullptr;
        ingameResources.slots[IngameResources::CircleRain] = nullptr;
    }
    RainPictures(const RainPictures&) = delete;
    RainPictures& operator=(const RainPictures&) = delete;
};

// Each drop is scaled about its own top-left corner by its nearness, so each
// has a transform of its own; a picture of heavy rain still hands all its
// drops to the device in one call, with the very corners a pushed state and a
// scale about the drop give, and a run of splash rings goes out together.
TEST_F(WeatherOverlayTest, AHeavyRainPictureHandsItsDropsToTheDeviceInOneCall)
{
    RainPictures pictures;
    SeedRandom(11);
    WeatherOverlay rain(&level, true, 100);
    rain.Start();
    rain.Begin();
    for (int i = 0; i < 1000; ++i)
        rain.OnUpdate(0.01f);
    ASSERT_EQ(rain.GetActiveDropCount(), WeatherOverlay::DropCount);
    ASSERT_GT(rain.GetActiveSplashCount(), 20);

    RecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    canvas.Translate(3.0f, 5.0f); // where the widget tree put the overlay
    const Matrix3 given = canvas.GetTransform();
    rain.OnDraw(&canvas);
    canvas.Finish();
    EXPECT_EQ(canvas.GetTransform(), given);
    EXPECT_EQ(canvas.GetStateDepth(), 0);

    const std::vector<RecordingDevice::Batch> dropCalls = device.BatchesWith(pictures.drop.get());
    ASSERT_EQ(dropCalls.size(), 1u);
    EXPECT_EQ(dropCalls[0].count, WeatherOverlay::DropCount);
    const std::vector<RecordingDevice::Quad> drawn = device.With(pictures.drop.get());
    ASSERT_EQ(drawn.size(), size_t(WeatherOverlay::DropCount));

    // The same drops, each under a state of its own.
    RecordingDevice alone;
    Canvas reference(&alone, 1024, 768);
    reference.Translate(3.0f, 5.0f);
    const Color ambient = level.GetProperties().GetAmbientColor();
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const WeatherOverlay::WeatherDrop& drop = rain.GetDrops()[i];
        reference.PushState();
        reference.ScaleAround(1.0f - drop.depth, 1.0f - drop.depth, drop.x, drop.y);
        reference.DrawImagePartColored(Rect(drawn[i].quad.u[0], 0.0f, 8.0f, 24.0f),
                                       Rect(drop.x, drop.y, 8.0f, 24.0f), pictures.drop.get(),
                                       ambient);
        reference.PopState();
    }
    ASSERT_EQ(alone.quads.size(), drawn.size());
    EXPECT_EQ(alone.batches.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        SCOPED_TRACE(i);
        const CanvasQuad& got = drawn[i].quad;
        const CanvasQuad& want = alone.quads[i].quad;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(got.x[k], want.x[k]);
            EXPECT_EQ(got.y[k], want.y[k]);
            EXPECT_EQ(got.u[k], want.u[k]);
            EXPECT_EQ(got.v[k], want.v[k]);
        }
        EXPECT_EQ(got.color, want.color);
    }

    // One ring a splash. A run of splashes goes out as its droplets in one
    // call and its rings in another; a run ends only where a droplet comes
    // near a ring of the run before it, which the rain's scattered splashes
    // seldom do. The droplets keep their length of one pixel: no ring's scale
    // reaches them.
    const size_t rings = device.With(pictures.ring.get()).size();
    EXPECT_EQ(rings, size_t(rain.GetActiveSplashCount()));
    const size_t ringCalls = device.BatchesWith(pictures.ring.get()).size();
    EXPECT_LE(ringCalls * 10, rings);
    EXPECT_LE(size_t(device.lineCalls), ringCalls);
    ASSERT_FALSE(device.lines.empty());
    const auto scaled =
        std::count_if(device.lines.begin(), device.lines.end(),
                      [](const CanvasLine& line) {
                          return line.x1 != line.x2 || std::abs(line.y2 - line.y1 - 1.0f) > 0.001f;
                      });
    EXPECT_EQ(scaled, 0);
}

TEST_F(WeatherOverlayTest, WithNoDensityAndNoDropsNothingMoves)
{
    WeatherOverlay still(&level, true, 0);
    still.Begin();
    const auto before = still.GetDrops();
    for (int i = 0; i < 100; ++i)
        still.OnUpdate(0.1f);
    EXPECT_FALSE(still.IsFalling());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(still.GetDrops()[i].y, before[i].y);
}

TEST_F(WeatherOverlayTest, AStoppedSnowfallEndsFlakeByFlake)
{
    SeedRandom(5);
    WeatherOverlay snow(&level, false, 50);
    snow.Start();
    snow.Begin();
    for (int i = 0; i < 500; ++i)
        snow.OnUpdate(0.02f);
    ASSERT_EQ(snow.GetActiveDropCount(), WeatherOverlay::DropCount);
    snow.Stop();
    EXPECT_FALSE(snow.IsFalling());
    snow.OnUpdate(0.02f);
    const int soon = snow.GetActiveDropCount();
    EXPECT_GT(soon, WeatherOverlay::DropCount / 2);
    int left = soon;
    // Until the next shower comes, no flake starts again.
    for (int i = 0; i < 3000 && left > 0 && !snow.IsFalling(); ++i)
    {
        snow.OnUpdate(0.02f);
        if (snow.IsFalling())
            break;
        const int now = snow.GetActiveDropCount();
        EXPECT_LE(now, left);
        left = now;
    }
    EXPECT_LT(left, soon);
    EXPECT_EQ(RainLoop(level), 0);
}

TEST_F(WeatherOverlayTest, TheLevelMakesItsWeatherUnderTheHudAndTheScriptSwitchesIt)
{
    level.GetProperties().SetRainProbability(0);
    level.GetDecor().SetUpWeather();
    EXPECT_EQ(level.GetDecor().GetWeather(), nullptr);

    level.GetProperties().SetRainProbability(40);
    level.GetProperties().SetDecorSetting(2);
    level.GetDecor().SetUpWeather();
    WeatherOverlay* snow = level.GetDecor().GetWeather();
    ASSERT_NE(snow, nullptr);
    EXPECT_FALSE(snow->IsRain());
    EXPECT_FLOAT_EQ(snow->GetDensity(), 0.4f);
    EXPECT_EQ(snow->GetParent(), &services.widgets);

    // Switched on twice, one overlay; off and on again, the same one. On, it
    // snows from the next frame and longer than any shower of its own lasts;
    // off, it stops and does not start again by itself on the next frame.
    level.GetDecor().SetPrecipitations(true);
    level.GetDecor().SetPrecipitations(true);
    EXPECT_EQ(level.GetDecor().GetWeather(), snow);
    snow->OnUpdate(0.05f);
    EXPECT_TRUE(snow->IsFalling());
    for (int i = 0; i < 1600 && snow->IsFalling(); ++i)
        snow->OnUpdate(0.05f);
    EXPECT_TRUE(snow->IsFalling());
    level.GetDecor().SetPrecipitations(false);
    snow->OnUpdate(0.05f);
    EXPECT_FALSE(snow->IsFalling());
    level.GetDecor().SetPrecipitations(true);
    EXPECT_EQ(level.GetDecor().GetWeather(), snow);
    snow->OnUpdate(0.05f);
    EXPECT_TRUE(snow->IsFalling());
    services.widgets.RemoveChild(snow);
}

TEST_F(WeatherOverlayTest, TheScriptCanMakeRainOnALevelWithoutAny)
{
    level.GetDecor().SetPrecipitations(true);
    WeatherOverlay* rain = level.GetDecor().GetWeather();
    ASSERT_NE(rain, nullptr);
    EXPECT_TRUE(rain->IsRain());
    Run(0.1f);
    services.widgets.Update(0.01f);
    EXPECT_TRUE(rain->IsFalling());
    EXPECT_EQ(RainLoop(level), 1);
    level.GetDecor().SetPrecipitations(false);
    EXPECT_EQ(RainLoop(level), 0);
    services.widgets.RemoveChild(rain);
}

} // namespace
