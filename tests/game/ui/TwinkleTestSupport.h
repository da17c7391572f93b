#pragma once
// Watching a dialog's caption stars over many frames: every frame must draw
// one star picture for each star past its wait, centred on that star, and in
// the end every star must have shown itself.
#include "framework/core/Vector2.h"
#include "game/decor/TwinkleRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace twinkle_test
{

// Runs `frames` frames: `step` advances the dialog one frame, `draw` returns
// the centres of the star quads it draws now, `toScreen` maps a star's place
// to the screen (the dialog's pop-in scale). Returns how many different
// stars were seen.
template <class Step, class Draw, class ToScreen>
int WatchStars(const TwinkleRect& stars, int frames, Step step, Draw draw, ToScreen toScreen)
{
    std::set<int> seen;
    for (int frame = 0; frame < frames; ++frame)
    {
        step();
        const std::vector<Vector2> centres = draw();
        const Array<TwinkleSparkle>& sparkles = stars.GetSparkles();
        size_t visible = 0;
        for (int i = 0; i < sparkles.GetCount(); ++i)
        {
            if (!(sparkles[i].timer > 0))
                continue;
            ++visible;
            const Rect& r = stars.GetRect();
            const Vector2 p = sparkles[i].position;
            EXPECT_TRUE(p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h)
                << "star " << i << " outside the caption";
            const Vector2 s = toScreen(p);
            bool drawn = false;
            for (const Vector2& c : centres)
                drawn = drawn || (std::fabs(c.x - s.x) < 0.05f && std::fabs(c.y - s.y) < 0.05f);
            EXPECT_TRUE(drawn) << "star " << i << " in frame " << frame;
            seen.insert(i);
        }
        EXPECT_EQ(centres.size(), visible) << "frame " << frame;
    }
    return static_cast<int>(seen.size());
}

} // namespace twinkle_test
