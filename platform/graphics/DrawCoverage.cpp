#include "platform/graphics/DrawCoverage.h"

#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Rasteriser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace platform
{

namespace
{

// Positions are snapped as the rasteriser snaps them, so that the texel
// coordinates here are those of its planes.
constexpr double kSub = 256.0;
constexpr double kFar = 1.0e6;
// A texel coordinate beyond either edge of the texture reads the edge texel:
// the texels on the texture's edges reach this far beyond it.
constexpr double kBeyond = 1.0e7;
// The rasteriser's fixed-point planes and rounding place a sample within a
// few hundredths of a texel of the exact mapping; half a texel of slack
// holds that with room to spare.
constexpr double kSlack = 0.5;
// Texel rows are taken this many at a time.
constexpr int kRowsAtOnce = 4;

// The first and the last visible texel of texel rows r0 to r1 (first above
// last: all clear), from the texture's VisibleRows.
std::pair<int, int> VisibleSpan(const int32_t* visible, int r0, int r1)
{
    int first = INT32_MAX;
    int last = INT32_MIN;
    for (int r = r0; r <= r1; ++r)
    {
        first = std::min(first, visible[2 * r]);
        last = std::max(last, visible[2 * r + 1]);
    }
    return {first, last};
}

// The two columns and two rows of a sprite drawn as one axis-aligned
// rectangle (two triangles), its texture's u following x and v following y:
// positions snapped as the rasteriser snaps them, each with the texture
// coordinate it carries.
struct RectangleSprite
{
    double xs[2] = {0, 0};
    double ys[2] = {0, 0};
    double us[2] = {0, 0};
    double vs[2] = {0, 0};
};

// False when the draw is no such rectangle (turned, or more or fewer
// triangles), or its vertices lie far off.
bool FindRectangle(const RasterVertex* vertices, const uint32_t* indices, int triangleCount,
                   int set, RectangleSprite& out)
{
    if (triangleCount != 2)
        return false;
    // Finds `at` among the first `count` places (taking it as the next one
    // while there is room) and checks that it carries `coordinate`.
    auto place = [](double at, double coordinate, double* places, double* coordinates, int& count)
    {
        int i = 0;
        while (i < count && places[i] != at)
            ++i;
        if (i < count)
            return coordinates[i] == coordinate;
        if (count == 2)
            return false;
        places[count] = at;
        coordinates[count++] = coordinate;
        return true;
    };
    int columns = 0;
    int rows = 0;
    for (int i = 0; i < 6; ++i)
    {
        const RasterVertex& v = vertices[indices[i]];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > kFar ||
            std::fabs(v.y) > kFar)
            return false;
        const double x = double(std::llround(double(v.x) * kSub)) / kSub;
        const double y = double(std::llround(double(v.y) * kSub)) / kSub;
        if (!place(x, v.uv[set][0], out.xs, out.us, columns) ||
            !place(y, v.uv[set][1], out.ys, out.vs, rows))
            return false;
    }
    return columns == 2 && rows == 2;
}

// The pixels of a rectangle sprite that may change, found pixel row by pixel
// row: each row samples texel rows about one t, and its pixels that may read
// a visible texel of those rows lie between two columns. The same slack as
// the general case below. `mark(x0, x1, y)` takes each row's pixels.
template <typename Mark>
void RectangleCoverage(const RectangleSprite& rect, const int32_t* visible, int textureWidth,
                       int textureHeight, int targetWidth, int targetHeight, Mark&& mark)
{
    // The pixels whose centres lie within the rectangle.
    const int px0 = std::max(0, int(std::ceil(std::min(rect.xs[0], rect.xs[1]))));
    const int px1 = std::min(targetWidth - 1, int(std::floor(std::max(rect.xs[0], rect.xs[1]))));
    const int py0 = std::max(0, int(std::ceil(std::min(rect.ys[0], rect.ys[1]))));
    const int py1 = std::min(targetHeight - 1, int(std::floor(std::max(rect.ys[0], rect.ys[1]))));
    if (px0 > px1)
        return;
    // Texel coordinates (centres on integers) along each axis.
    const double sx = (rect.us[1] - rect.us[0]) * textureWidth / (rect.xs[1] - rect.xs[0]);
    const double s0 = rect.us[0] * textureWidth - 0.5 - sx * rect.xs[0];
    const double ty = (rect.vs[1] - rect.vs[0]) * textureHeight / (rect.ys[1] - rect.ys[0]);
    const double t0 = rect.vs[0] * textureHeight - 0.5 - ty * rect.ys[0];
    if (!std::isfinite(sx) || !std::isfinite(s0) || !std::isfinite(ty) || !std::isfinite(t0))
    {
        // Wild texture coordinates: whatever the rectangle covers.
        for (int y = py0; y <= py1; ++y)
            mark(px0, px1, y);
        return;
    }
    // A row's pixels follow from its texel rows' visible span alone, and
    // neighbouring rows mostly share it: each span's columns are found once.
    int lastFirst = INT32_MAX;
    int lastLast = INT32_MIN;
    int left = px0;
    int right = px1;
    for (int y = py0; y <= py1; ++y)
    {
        // A sample at t reads texel rows floor(t) and floor(t) + 1, clamped
        // to the texture. Clamped to integer bounds before the floor, which
        // then truncates: the same rows.
        const double t = ty * y + t0;
        const double low = t - kSlack;
        const double high = t + kSlack;
        const int r0 = !(low >= 0.0) ? 0 : low >= textureHeight - 1 ? textureHeight - 1 : int(low);
        const int r1 = !(high >= 0.0)                ? 0
                       : high >= textureHeight - 2.0 ? textureHeight - 1
                                                     : int(high) + 1;
        const auto [first, last] = VisibleSpan(visible, r0, r1);
        if (first > last)
            continue;
        if (first != lastFirst || last != lastLast)
        {
            lastFirst = first;
            lastLast = last;
            left = px0;
            right = px1;
            // Texel column c is read from s in [c - 1, c + 1); the edge
            // columns from beyond the texture too.
            if (sx != 0.0)
            {
                const double sLow = first == 0 ? -kBeyond : first - 1.0 - kSlack;
                const double sHigh = last == textureWidth - 1 ? kBeyond : last + 1.0 + kSlack;
                // Most sprites are drawn a texel to a pixel (the fog): no
                // division then, which would give the very same numbers.
                double a = sx == 1.0 ? sLow - s0 : (sLow - s0) / sx;
                double b = sx == 1.0 ? sHigh - s0 : (sHigh - s0) / sx;
                if (a > b)
                    std::swap(a, b);
                left = int(std::clamp(std::ceil(a), double(px0), double(px1) + 1.0));
                right = int(std::clamp(std::floor(b), double(px0) - 1.0, double(px1)));
            }
        }
        if (left <= right)
            mark(left, right, y);
    }
}

} // namespace

bool SpriteCoverage(const RasterVertex* vertices, const uint32_t* indices, int triangleCount,
                    int coordinateSet, const DeviceSurface& texture, int targetWidth,
                    int targetHeight, CoverageRows& out)
{
    const int32_t* visible = texture.VisibleRows();
    if (visible == nullptr || triangleCount <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return false;
    const int textureWidth = texture.Width();
    const int textureHeight = texture.Height();
    const int set = coordinateSet & 1;
    // The rows the triangles reach, for the size of the result.
    double minY = kFar;
    double maxY = -kFar;
    for (int i = 0; i < triangleCount * 3; ++i)
    {
        const RasterVertex& v = vertices[indices[i]];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > kFar ||
            std::fabs(v.y) > kFar)
            return false;
        minY = std::min(minY, double(v.y));
        maxY = std::max(maxY, double(v.y));
    }
    const int top = std::max(0, int(std::floor(minY)) - 1);
    const int bottom = std::min(targetHeight - 1, int(std::ceil(maxY)) + 1);
    out.top = top;
    const size_t rowCount = top <= bottom ? size_t(bottom - top + 1) : 0;
    out.left.assign(rowCount, INT_MAX);
    out.right.assign(rowCount, INT_MIN);
    int* const lefts = out.left.data();
    int* const rights = out.right.data();
    // Gathered apart from `out`, whose rows' stores would otherwise keep
    // them from staying in registers.
    IntRectLTRB bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    // Pixels [x0, x1] of rows [y0, y1] may change.
    auto mark = [&](int x0, int y0, int x1, int y1)
    {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, targetWidth - 1);
        y0 = std::max(y0, top);
        y1 = std::min(y1, bottom);
        if (x0 > x1 || y0 > y1)
            return;
        for (int y = y0; y <= y1; ++y)
        {
            lefts[y - top] = std::min(lefts[y - top], x0);
            rights[y - top] = std::max(rights[y - top], x1);
        }
        bounds.left = std::min(bounds.left, x0);
        bounds.top = std::min(bounds.top, y0);
        bounds.right = std::max(bounds.right, x1);
        bounds.bottom = std::max(bounds.bottom, y1);
    };

    // Most sprites are upright rectangles, each two triangles (the map's fog,
    // several of its sprites to a draw, and the tiles of its sea): their
    // pixels are found a row at a time, the other triangles' below.
    auto markRow = [&](int x0, int x1, int y) { mark(x0, y, x1, y); };
    for (int tri = 0; tri < triangleCount; ++tri)
    {
        RectangleSprite rect;
        if (tri + 1 < triangleCount && FindRectangle(vertices, indices + 3 * tri, 2, set, rect))
        {
            RectangleCoverage(rect, visible, textureWidth, textureHeight, targetWidth, targetHeight,
                              markRow);
            ++tri;
            continue;
        }
        double x[3];
        double y[3];
        double s[3];
        double t[3];
        for (int k = 0; k < 3; ++k)
        {
            const RasterVertex& v = vertices[indices[3 * tri + k]];
            x[k] = double(std::llround(double(v.x) * kSub)) / kSub;
            y[k] = double(std::llround(double(v.y) * kSub)) / kSub;
            s[k] = double(v.uv[set][0]) * textureWidth - 0.5;
            t[k] = double(v.uv[set][1]) * textureHeight - 0.5;
        }
        // The pixels the triangle may cover: those whose centres lie within
        // its vertices' bounds.
        const double px0 = std::ceil(std::min({x[0], x[1], x[2]}));
        const double px1 = std::floor(std::max({x[0], x[1], x[2]}));
        const double py0 = std::ceil(std::min({y[0], y[1], y[2]}));
        const double py1 = std::floor(std::max({y[0], y[1], y[2]}));
        const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (det == 0.0 || px0 > px1 || py0 > py1)
            continue; // no pixel
        const double dsdx = ((s[1] - s[0]) * (y[2] - y[0]) - (s[2] - s[0]) * (y[1] - y[0])) / det;
        const double dsdy = ((s[2] - s[0]) * (x[1] - x[0]) - (s[1] - s[0]) * (x[2] - x[0])) / det;
        const double dtdx = ((t[1] - t[0]) * (y[2] - y[0]) - (t[2] - t[0]) * (y[1] - y[0])) / det;
        const double dtdy = ((t[2] - t[0]) * (x[1] - x[0]) - (t[1] - t[0]) * (x[2] - x[0])) / det;
        const double jdet = dsdx * dtdy - dsdy * dtdx;
        if (!std::isfinite(jdet) || std::fabs(jdet) < 1.0e-9)
        {
            // Texels stretched to a line: whatever the triangle covers.
            mark(int(px0), int(py0), int(px1), int(py1));
            continue;
        }
        // Pixel (x, y) samples (s, t) = (s0, t0) + J (x - x0, y - y0); back
        // from texels to pixels through J's inverse.
        const double inverse[2][2] = {{dtdy / jdet, -dsdy / jdet}, {-dtdx / jdet, dsdx / jdet}};
        for (int r0 = 0; r0 < textureHeight; r0 += kRowsAtOnce)
        {
            const int r1 = std::min(r0 + kRowsAtOnce, textureHeight) - 1;
            const auto [first, last] = VisibleSpan(visible, r0, r1);
            if (first > last)
                continue;
            // A sample at s reads texels floor(s) and floor(s) + 1 (clamped to
            // the texture), so texel c is read from s in [c - 1, c + 1); rows
            // alike.
            const double sLow = first == 0 ? -kBeyond : first - 1.0 - kSlack;
            const double sHigh = last == textureWidth - 1 ? kBeyond : last + 1.0 + kSlack;
            const double tLow = r0 == 0 ? -kBeyond : r0 - 1.0 - kSlack;
            const double tHigh = r1 == textureHeight - 1 ? kBeyond : r1 + 1.0 + kSlack;
            double lowX = HUGE_VAL;
            double highX = -HUGE_VAL;
            double lowY = HUGE_VAL;
            double highY = -HUGE_VAL;
            for (const double cs : {sLow, sHigh})
                for (const double ct : {tLow, tHigh})
                {
                    const double ds = cs - s[0];
                    const double dt = ct - t[0];
                    const double px = x[0] + inverse[0][0] * ds + inverse[0][1] * dt;
                    const double py = y[0] + inverse[1][0] * ds + inverse[1][1] * dt;
                    lowX = std::min(lowX, px);
                    highX = std::max(highX, px);
                    lowY = std::min(lowY, py);
                    highY = std::max(highY, py);
                }
            // The pixel centres within, and within the triangle's pixels
            // (which also keeps the far reaches of the edge texels in range).
            lowX = std::max(std::ceil(lowX), px0);
            highX = std::min(std::floor(highX), px1);
            lowY = std::max(std::ceil(lowY), py0);
            highY = std::min(std::floor(highY), py1);
            if (lowX <= highX && lowY <= highY)
                mark(int(lowX), int(lowY), int(highX), int(highY));
        }
    }
    out.bounds = bounds;
    return true;
}

bool SpriteSolid(const RasterVertex* vertices, const uint32_t* indices, int triangleCount,
                 int coordinateSet, const DeviceSurface& texture, int targetWidth, int targetHeight,
                 CoverageRows& out)
{
    const int32_t* solid = texture.SolidRows();
    if (solid == nullptr || targetWidth <= 0 || targetHeight <= 0)
        return false;
    RectangleSprite rect;
    if (!FindRectangle(vertices, indices, triangleCount, coordinateSet & 1, rect))
        return false;
    const double* xs = rect.xs;
    const double* ys = rect.ys;
    const double* us = rect.us;
    const double* vs = rect.vs;
    // The rectangle's pixels, a pixel short on each side of the ones its
    // edges own.
    const int x0 = int(std::ceil(std::min(xs[0], xs[1]))) + 1;
    const int x1 = int(std::ceil(std::max(xs[0], xs[1]))) - 2;
    const int y0 = std::max(0, int(std::ceil(std::min(ys[0], ys[1]))) + 1);
    const int y1 = std::min(targetHeight - 1, int(std::ceil(std::max(ys[0], ys[1]))) - 2);
    out.top = y0;
    out.bounds = IntRectLTRB{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    const size_t rowCount = y0 <= y1 ? size_t(y1 - y0 + 1) : 0;
    out.left.assign(rowCount, INT_MAX);
    out.right.assign(rowCount, INT_MIN);
    // Texel coordinates (centres on integers) along each axis.
    const int tw = texture.Width();
    const int th = texture.Height();
    const double sx = (us[1] - us[0]) * tw / (xs[1] - xs[0]);
    const double s0 = us[0] * tw - 0.5 - sx * xs[0];
    const double ty = (vs[1] - vs[0]) * th / (ys[1] - ys[0]);
    const double t0 = vs[0] * th - 0.5 - ty * ys[0];
    if (!std::isfinite(sx) || !std::isfinite(ty) || sx == 0.0)
        return true; // no solid pixel known
    // A sample within this much of a texel boundary may fall on either side
    // of it in the rasteriser's fixed point.
    constexpr double kEdge = 1.0 / 64.0;
    for (int y = y0; y <= y1; ++y)
    {
        // The texel rows the pixel row may read, all of them solid over
        // [first, last].
        const double t = ty * y + t0;
        const int r0 = int(std::floor(t - kEdge));
        const int r1 = int(std::floor(t + kEdge)) + 1;
        if (r0 < 0 || r1 > th - 1)
            continue;
        int first = INT_MIN;
        int last = INT_MAX;
        for (int r = r0; r <= r1; ++r)
        {
            first = std::max(first, solid[2 * r]);
            last = std::min(last, solid[2 * r + 1]);
        }
        if (first > last)
            continue;
        // Texels floor(s) and floor(s) + 1 solid: s from first to last.
        const double sLow = first + kEdge;
        const double sHigh = last - kEdge;
        if (sLow > sHigh)
            continue;
        double a = (sLow - s0) / sx;
        double b = (sHigh - s0) / sx;
        if (a > b)
            std::swap(a, b);
        const int left = std::max({x0, int(std::ceil(a)), 0});
        const int right = std::min({x1, int(std::floor(b)), targetWidth - 1});
        if (left > right)
            continue;
        out.left[size_t(y - y0)] = left;
        out.right[size_t(y - y0)] = right;
        out.bounds.left = std::min(out.bounds.left, left);
        out.bounds.top = std::min(out.bounds.top, y);
        out.bounds.right = std::max(out.bounds.right, right);
        out.bounds.bottom = std::max(out.bounds.bottom, y);
    }
    return true;
}

} // namespace platform
