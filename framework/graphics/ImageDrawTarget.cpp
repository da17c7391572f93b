/*
 * Cuts a source rectangle to its image and shrinks the destination by the same share, writing to
 * them only when something was cut and something remains.
 */
#include "framework/graphics/ImageDrawTarget.h"

bool ClipImagePart(Rect& source, Rect& destination, int imageWidth, int imageHeight)
{
    // The negated comparisons also reject NaN, and they keep zero sizes away from the divisions
    // below.
    if (!(source.w > 0.0f) || !(source.h > 0.0f) || imageWidth <= 0 || imageHeight <= 0)
        return false;
    const float left = Max(source.x, 0.0f);
    const float top = Max(source.y, 0.0f);
    const float right = Min(source.x + source.w, static_cast<float>(imageWidth));
    const float bottom = Min(source.y + source.h, static_cast<float>(imageHeight));
    if (!(right > left) || !(bottom > top))
        return false;
    if (left == source.x && top == source.y && right == source.x + source.w &&
        bottom == source.y + source.h)
        return true;
    const float scaleX = destination.w / source.w;
    const float scaleY = destination.h / source.h;
    // Source x -2 and width 8, drawn 16 wide at 100, has scale 2: x becomes 104 and width 12.
    Rect clipped(destination.x + (left - source.x) * scaleX,
                 destination.y + (top - source.y) * scaleY, (right - left) * scaleX,
                 (bottom - top) * scaleY);
    destination = clipped;
    source = Rect(left, top, right - left, bottom - top);
    return true;
}
