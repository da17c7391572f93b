#pragma once
// The glowing flies of the level's swarms and of the hidden-object scenes:
// one record per fly and the rules both forms share (the heading towards the
// fly's target and the pulse of its glow).
#include "framework/core/Array.h"
#include "framework/core/Color.h"

class Bitmap;
class Canvas;

struct Firefly
{
    float x = 0.0f; // local position
    float y = 0.0f;
    float heading = 0.0f; // radians
    float targetX = 0.0f;
    float targetY = 0.0f;
    float targetHeading = 0.0f; // radians
    int frame = 0;              // picture 0..4 of the sheet
    float glowClock = 0.0f;     // seconds
    float spare = 0.0f;
    float speed = 0.0f;
};

namespace firefly
{

// The sheet "Images/Props/Common/LightBug": five pictures side by side.
inline constexpr int FrameSize = 22;
inline constexpr int FrameCount = 5;

// The heading (radians, 0..2 pi) that points from the fly at (x, y) to its
// target; pi is the value given (the two forms round it differently).
float TargetHeading(float x, float y, float targetX, float targetY, float pi);
// Brightness 0..1 of a fly: a sine of the glow clock with the period in
// seconds, lifted by the floor. A period of 0 pulses as fast as it can
// rather than dividing by zero.
float Brightness(float glowClock, float glowPeriod, float glowFloor);
// The white of that brightness, for additive drawing.
Color GlowColor(float brightness);
// Every fly's picture of the sheet at its place, added to what lies below,
// glowing with its own pulse. `x` and `y` offset the flies' positions.
void DrawSwarm(Canvas* canvas, Bitmap* sheet, const Array<Firefly>& flies, float glowPeriod,
               float glowFloor, float x = 0.0f, float y = 0.0f);

} // namespace firefly
