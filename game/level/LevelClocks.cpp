/*
 * Decides when a frame-rate sample is due and averages those taken.
 */
#include "game/level/LevelClocks.h"

#include <cstddef>

bool LevelClocks::IsFrameRateSampleDue() const
{
    const int seconds = static_cast<int>(levelTime);
    // At 10.4 s with one sample, 1 < 2: due.
    return seconds % 5 == 0 && fpsSamples.size() < static_cast<std::size_t>(seconds / 5);
}

float LevelClocks::GetAverageFps() const
{
    if (fpsSamples.empty())
        return 0.0f;
    float sum = 0.0f;
    for (float sample : fpsSamples)
        sum += sample;
    return sum / static_cast<float>(fpsSamples.size());
}
