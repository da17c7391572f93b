/*
 * Tests the next splash's droplets against the rings already in the run and records its ring
 * whatever the result.
 */
#include "game/decor/SplashRuns.h"

namespace
{

bool Near(const Rect& a, const Rect& b, float margin)
{
    // The tests are inclusive, so rectangles exactly margin apart still count as near.
    return a.x - margin <= b.x + b.w && b.x - margin <= a.x + a.w && a.y - margin <= b.y + b.h &&
           b.y - margin <= a.y + a.h;
}

} // namespace

bool SplashRuns::Join(std::span<const Rect> droplets, const Rect& ring)
{
    auto joins = [&]
    {
        for (const Rect& droplet : droplets)
            for (const Rect& before : rings)
                if (Near(droplet, before, Margin))
                    return false;
        return true;
    };
    const bool joined = joins();
    if (!joined)
        rings.clear();
    rings.push_back(ring);
    return joined;
}
