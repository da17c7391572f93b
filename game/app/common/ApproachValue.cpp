/*
 * Moves a value one time step up towards 2a - 1 or down to 0, at a different rate on each side of
 * a.
 */
#include "game/app/common/ApproachValue.h"

void ApproachValue(float& value, float a, bool rising, float dt)
{
    const float t = 2.0f * a - 1.0f;
    if (rising && value < t)
    {
        // The extra 0.07 keeps the step above zero at the target, so the value reaches it and is
        // clamped.
        if (value < a)
            value += (a + 0.07f - value) * dt * 8.0f;
        else
            value += (t + 0.07f - value) * dt * 5.0f;
        if (value > t)
            value = t;
    }
    else if (!rising && value > 0.0f)
    {
        if (value > a)
            value -= (t + 0.07f - value) * dt * 5.0f;
        else
            value -= (a + 0.07f - value) * dt * 8.0f;
        if (value < 0.0f)
            value = 0.0f;
    }
}
