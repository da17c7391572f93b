/*
 * Drives a set of stars from one timer apiece: a negative timer waits, 0 to kCycleSeconds shows
 * the star, and beyond that Update calls Restart to give it a new delay, angle and place. The
 * constructor and SetRect merely push the timers past the end, so an Update has to come before the
 * next Draw. Draw changes no star.
 */
#include "game/decor/TwinkleRect.h"

#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/resources/CommonResources.h"

#include <cmath>

TwinkleRect::TwinkleRect(float x, float y, float w, float h, int count, float minDelay,
                         float maxDelay)
    : rect(x, y, w, h), minDelay(minDelay), maxDelay(maxDelay)
{
    sparkles.SetSize(count > 0 ? count : 0);
    for (TwinkleSparkle& sparkle : sparkles)
        sparkle.timer = 10;
}

void TwinkleRect::SetRect(float x, float y, float w, float h)
{
    rect = Rect(x, y, w, h);
    for (TwinkleSparkle& sparkle : sparkles)
        sparkle.timer = 2;
}

void TwinkleRect::Restart(int index)
{
    const int count = sparkles.GetCount();
    // The delays are spread over the stars; a single star (whose spread
    // would divide by zero) takes the shortest.
    float delay = minDelay;
    // Four stars with delays from 1 to 4 seconds wait 1, 2, 3 and 4 seconds by index.
    if (count > 1)
        delay = minDelay +
                static_cast<float>(index) * (maxDelay - minDelay) / static_cast<float>(count - 1);
    delay = Clamp(delay, minDelay, maxDelay);
    TwinkleSparkle& sparkle = sparkles[index];
    sparkle.timer = -delay;
    sparkle.angle = RandomInt(360);
    // The last try is kept even when it is too close to another star.
    for (int attempt = 0; attempt < kPlacementTries; ++attempt)
    {
        // y is drawn in its own statement because C++ leaves the order of evaluating arguments
        // open; this fixes which random number goes to which axis.
        const float y = rect.y + RandomFloat(0, rect.h);
        sparkle.position = Vector2(rect.x + RandomFloat(0, rect.w), y);
        bool free = true;
        for (int other = 0; other < count && free; ++other)
        {
            if (other == index)
                continue;
            const Vector2 d = sparkles[other].position - sparkle.position;
            // A star is too close only when both distances are under 20; 25 apart in x is enough
            // even at the same y.
            free = !(std::fabs(d.x) < 20 && std::fabs(d.y) < 20);
        }
        if (free)
            break;
    }
}

void TwinkleRect::Update(float dt)
{
    for (int i = 0; i < sparkles.GetCount(); ++i)
    {
        sparkles[i].timer += dt;
        if (sparkles[i].timer > kCycleSeconds)
            Restart(i);
    }
}

void TwinkleRect::Draw(Canvas& canvas, int brightness)
{
    Draw(canvas, brightness, commonResources.images[CommonResources::ImageItemStars]);
}

void TwinkleRect::Draw(Canvas& canvas, int brightness, Bitmap* image)
{
    if (image == nullptr)
        return;
    // A strip of four frames; only the first is used.
    const float frameWidth = static_cast<float>(image->GetWidth() / 4);
    const float frameHeight = static_cast<float>(image->GetHeight());
    for (const TwinkleSparkle& sparkle : sparkles)
    {
        if (!(sparkle.timer > 0))
            continue;
        float sine = 0;
        float cosine = 0;
        // The timer maps to half a sine turn: at 0.375 s the angle is 45 degrees and the squared
        // sine 0.5, at 0.75 s full size, at 1.5 s nothing again.
        SinCosDegrees(static_cast<int>(sparkle.timer / kCycleSeconds * 180), sine, cosine);
        const float strength = sine * sine;
        const float x = sparkle.position.x;
        const float y = sparkle.position.y;
        // Guarded per star, so one star's scaling does not carry over to the next.
        CanvasStateGuard guard(&canvas);
        canvas.ScaleAround(strength, strength, x, y);
        canvas.SetBlendMode(BlendAdditive);
        // The added turn is 45 degrees per second, 67.5 over a whole cycle.
        canvas.DrawImagePartRotated(
            Rect(-frameWidth / 2, -frameHeight / 2, frameWidth, frameHeight),
            Rect(0, 0, frameWidth, frameHeight), image,
            Color(brightness, brightness, brightness, 255), x, y,
            static_cast<float>(sparkle.angle) + sparkle.timer / 2 * 90);
    }
}
