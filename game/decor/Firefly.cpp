/*
 * Holds the steering angle, glow and drawing of a firefly swarm. DrawSwarm turns each fly's glow
 * clock into a brightness, then into a grey tint for its frame of the sheet.
 */
#include "game/decor/Firefly.h"

#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/GraphicsInterface.h"

#include <algorithm>
#include <cmath>

namespace firefly
{

// Angles are in radians and grow anticlockwise on a screen whose y points down. A target straight
// to the left gives pi, one straight to the right 2 pi rather than 0.
float TargetHeading(float x, float y, float targetX, float targetY, float pi)
{
    const float dx = x - targetX;
    const float dy = y - targetY;
    float heading = 0.0f;
    if (dx != 0.0f)
    {
        heading = -std::atan(dy / dx);
        if (dx < 0.0f)
            heading += pi;
    }
    else
        heading = y > 0.0f ? -pi / 2.0f : pi / 2.0f;
    heading += pi;
    if (heading < 0.0f)
        heading += 2.0f * pi;
    return heading;
}

// The clock covers half a sine turn per glowPeriod, so a full cycle takes two periods. With a
// floor of 0.2, clock 0 gives 0.7, and the peak is capped at 1.
float Brightness(float glowClock, float glowPeriod, float glowFloor)
{
    if (glowPeriod == 0.0f)
        glowPeriod = 0.0001f;
    const double degrees = static_cast<double>(glowClock) * (3.14 / glowPeriod) * 57.29577;
    // Whole degrees, kept in range before the conversion.
    const int whole = static_cast<int>(std::fmod(std::trunc(degrees), 360.0));
    float s = 0.0f;
    float c = 0.0f;
    SinCosDegrees(whole, s, c);
    return std::min(1.0f, (s + 1.0f) / 2.0f + glowFloor);
}

Color GlowColor(float brightness)
{
    const uint8_t v =
        static_cast<uint8_t>(std::clamp(static_cast<int>(255.0f * brightness), 0, 255));
    return Color(v, v, v, 255);
}

void DrawSwarm(Canvas* canvas, Bitmap* sheet, const Array<Firefly>& flies, float glowPeriod,
               float glowFloor, float x, float y)
{
    if (canvas == nullptr || sheet == nullptr)
        return;
    CanvasStateGuard guard(canvas);
    // Added to the background, a darker tint simply glows less, so GlowColor can leave alpha at
    // 255.
    canvas->SetBlendMode(BlendAdditive);
    const float size = static_cast<float>(FrameSize);
    for (const Firefly& fly : flies)
    {
        const Color colour = GlowColor(Brightness(fly.glowClock, glowPeriod, glowFloor));
        canvas->DrawImagePartColored(Rect(static_cast<float>(fly.frame) * size, 0.0f, size, size),
                                     Rect(x + fly.x, y + fly.y, size, size), sheet, colour);
    }
}

} // namespace firefly
