#pragma once
// The easing every glowing mark of a building shares: the value pops up past
// 1 and settles, and rests at 0.2 (transparent) when the mark is off.
#include "game/app/common/ApproachValue.h"

#include <algorithm>
#include <cstdint>

namespace building_glow
{

// Rises toward its peak while `on`, falls back to the resting 0.2 while off.
inline void Glow(float& value, bool on, float rate)
{
    if (on && value < 1.2f)
        ApproachValue(value, 1.1f, true, rate);
    else if (!on && value > 0.2f)
        ApproachValue(value, 1.1f, false, rate);
    else if (value < 0.2f)
        value = 0.2f;
}

// The drawing scale of a popping mark: up to 1.1, then back to 1.0 as the
// value settles at 1.2.
inline float PopScale(float v)
{
    return v <= 1.1f ? v : 2.2f - v;
}

inline uint8_t AlphaByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// Transparent at the resting 0.2, opaque from 1.0.
inline uint8_t PopAlpha(float v)
{
    return AlphaByte((v - 0.2f) * 1.25f * 255.0f);
}

} // namespace building_glow
