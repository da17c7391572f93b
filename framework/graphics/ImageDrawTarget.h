#pragma once

#include "framework/core/Color.h"
#include "framework/core/Rect.h"

class Material;

// The two canvas operations that fonts and animation frames draw with. The
// drawing code of those resources is written against this small interface so
// that it does not depend on the whole canvas; CanvasDrawTarget adapts any
// canvas-like object (the Canvas itself, or a recording double in tests) that
// offers the same two operations under the same names.
class ImageDrawTarget
{
public:
    virtual ~ImageDrawTarget() = default;
    // The source rectangle of the image (in texels) drawn into the destination.
    virtual void DrawImagePartColored(const Rect& source, const Rect& destination, Material* image,
                                      Color colour) = 0;
    // An outline rectangle.
    virtual void DrawRect(const Rect& rect, Color colour) = 0;
};

template <class CanvasT>
class CanvasDrawTarget final : public ImageDrawTarget
{
public:
    explicit CanvasDrawTarget(CanvasT& canvas) : canvas(canvas) {}
    void DrawImagePartColored(const Rect& source, const Rect& destination, Material* image,
                              Color colour) override
    {
        canvas.DrawImagePartColored(source, destination, image, colour);
    }
    void DrawRect(const Rect& rect, Color colour) override { canvas.DrawRect(rect, colour); }

private:
    CanvasT& canvas;
};

// Source rectangles come from data files (glyph and frame rectangles) and may
// reach outside their image. The software renderer would sample past the
// texels, so the part outside is cut away, and the destination loses the
// same share, keeping the scale of what remains. False when nothing is left.
bool ClipImagePart(Rect& source, Rect& destination, int imageWidth, int imageHeight);
