#pragma once

// The pixels a sprite draw may change. A draw whose pixels take their alpha
// from the texture alone, and are blended by that alpha, leaves every pixel
// whose texels are all clear as it was: a swaying leaf changes its outline,
// not the box about it. Found from the visible span of each texel row and the
// draw's mapping of texels to pixels, conservatively (a pixel left out is one
// the draw cannot change). Private to the graphics device.

#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <vector>

namespace platform
{

class DeviceSurface;
struct RasterVertex;

struct CoverageRows
{
    // Row top + i may change from left[i] to right[i] (inclusive); a row
    // with left above right keeps all its pixels.
    int top = 0;
    std::vector<int> left;
    std::vector<int> right;
    // The bounds of those pixels (inclusive); left > right when there are none.
    IntRectLTRB bounds{0, 0, -1, -1};
};

// The pixels of a target `targetWidth` x `targetHeight` that triangles of
// `vertices` (three indices each) sampling `texture` through texture
// coordinate set `coordinateSet` may change, where a texel of alpha 0 leaves
// its pixel as it was. False when that cannot be told (a texture without
// alpha, a locked texture, vertex data far off the target); `out` is then
// unchanged.
bool SpriteCoverage(const RasterVertex* vertices, const uint32_t* indices, int triangleCount,
                    int coordinateSet, const DeviceSurface& texture, int targetWidth,
                    int targetHeight, CoverageRows& out);

// The pixels a sprite drawn as one axis-aligned rectangle (two triangles,
// texture coordinates along its edges) gives its texels' colour whatever the
// pixels held: those whose samples read only texels of alpha 255. The caller
// has made sure such texels cover what is under them (colour alpha 255, no
// alpha test, nothing culled). A few pixels short of the exact set, never
// one more. False when the draw is no such rectangle or the texture has no
// alpha.
bool SpriteSolid(const RasterVertex* vertices, const uint32_t* indices, int triangleCount,
                 int coordinateSet, const DeviceSurface& texture, int targetWidth, int targetHeight,
                 CoverageRows& out);

} // namespace platform
