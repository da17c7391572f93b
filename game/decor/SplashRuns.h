#pragma once
// Which splashes of the rain go to the device together. A splash is drawn as
// its droplets (lines) and then its ring (a sprite), and the canvas sends
// each change between lines and sprites as a draw of its own: splash by
// splash, a shower is a few hundred draws of a pixel or a ring each. A run
// of splashes is drawn instead as all its droplets, then all its rings, two
// draws. That moves each droplet before the rings of the splashes ahead of
// it in the run, which blends the same pixels in another order wherever such
// a ring reaches one of them: a splash whose droplets come near a ring of
// the run starts a new run, and the picture stays the same to the byte.
#include "framework/core/Rect.h"

#include <span>
#include <vector>

class SplashRuns
{
public:
    // The margin, in the canvas's units, kept between a droplet and a ring
    // that it may pass: a line's pixels lie within half a pixel of its ends
    // and a sprite's within its corners, and the device draws at the canvas's
    // scale or larger.
    static constexpr float Margin = 2.0f;

    // Starts the first run of a picture.
    void Clear() { rings.clear(); }
    // The next splash in drawing order, by the bounds of its droplets and of
    // its ring as the canvas places them: true when it joins the run so far,
    // false when that run must be drawn before it; the splash then starts
    // the next run.
    bool Join(std::span<const Rect> droplets, const Rect& ring);

private:
    std::vector<Rect> rings; // of the current run
};
