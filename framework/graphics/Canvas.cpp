/*
 * Turns draw calls made in game coordinates into quads and lines, and passes them to the graphics
 * interface in batches. The plain image calls narrow down to DrawImagePartColored and the turned
 * ones to DrawImagePartRotated; both cut the source to the image and end in AddQuad, while
 * outlines end in AddLine. Corners are transformed when they are added, but blend, colour and
 * alpha settings are read at the flush, which is why the mode setters flush first. What is still
 * pending reaches the device at the next flush, so the last batch of a frame needs a call to
 * Finish.
 */
#include "framework/graphics/Canvas.h"

#include "framework/app/GameAppBase.h"
#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/Material.h"

#include <cmath>

namespace
{

constexpr float kPi = 3.14159265358979f;

// The four corners of a rectangle in the canvas's corner order.
void Corners(const Rect& r, Vector2 out[4])
{
    // A negative width needs no special case: Rect(10, 0, -4, 8) puts the first two corners at x =
    // 10 and the last two at x = 6, which mirrors the picture.
    out[0] = Vector2(r.x, r.y);
    out[1] = Vector2(r.x, r.y + r.h);
    out[2] = Vector2(r.x + r.w, r.y + r.h);
    out[3] = Vector2(r.x + r.w, r.y);
}

// Cuts one axis of a source interval [s, s + sw] to [0, size] and the paired
// destination interval [d, d + dw] in proportion (either may run backwards,
// which mirrors). False when nothing of the source lies inside.
bool ClipAxis(float& s, float& sw, float& d, float& dw, float size)
{
    // An interval without extent cannot be divided by below; it stays whole when its one position
    // lies inside or on an edge.
    if (sw == 0.0f)
        return s >= 0.0f && s <= size;
    // The part t0..t1 of the interval (0 at s, 1 at s + sw) that lies inside.
    float t0 = (0.0f - s) / sw;
    // With s = -2, sw = 8, size = 4, d = 100 and dw = 16, the bounds are 0.25 and 0.75, and the
    // result is s = 0, sw = 4, d = 104, dw = 8.
    float t1 = (size - s) / sw;
    // A negative sw yields the bounds in reverse order.
    if (t0 > t1)
    {
        float t = t0;
        t0 = t1;
        t1 = t;
    }
    t0 = Max(t0, 0.0f);
    t1 = Min(t1, 1.0f);
    // An interval that merely touches an edge from outside has equal bounds and is dropped as
    // well.
    if (t0 >= t1)
        return false;
    // An axis that needs no cut is left exactly as it was, free of rounding.
    if (t0 == 0.0f && t1 == 1.0f)
        return true;
    // Both starts depend on the full extents, so they are computed before sw and dw shrink.
    float newS = s + t0 * sw;
    float newD = d + t0 * dw;
    sw *= t1 - t0;
    dw *= t1 - t0;
    s = newS;
    d = newD;
    return true;
}

// Source rectangles come from data files (fonts, animations, props): one that
// reaches outside its image is cut to the image, and the destination with it,
// so that no texel beyond the picture is ever asked for. False when nothing is
// left to draw.
bool ClipSource(Rect& source, Rect& destination, const Material* image)
{
    // Without an image there are no texel bounds, so an untextured quad passes unchanged.
    if (!image)
        return true;
    const float w = float(image->GetWidth());
    const float h = float(image->GetHeight());
    // Comparing the smaller and the larger end keeps the test right for negative extents.
    auto inside = [](float start, float extent, float size)
    { return Min(start, start + extent) >= 0.0f && Max(start, start + extent) <= size; };
    if (inside(source.x, source.w, w) && inside(source.y, source.h, h))
        return true;
    // When x can be cut and y fails, the x values have already changed, so the rectangles must not
    // be used after a false result. The callers pass copies for this reason.
    return ClipAxis(source.x, source.w, destination.x, destination.w, w) &&
           ClipAxis(source.y, source.h, destination.y, destination.h, h);
}

} // namespace

Canvas::Canvas(GraphicsInterface* graphics, int gameWidth, int gameHeight)
    : graphics(graphics), gameWidth(gameWidth), gameHeight(gameHeight), quads(64), lines(32),
      stack(32)
{
    // The batches start with room for 64 quads and 32 lines and then grow by
    // 64; they are reused frame after frame and never shrink.
    quads.SetSize(1);
    quads.RemoveAll();
    lines.SetSize(1);
    lines.RemoveAll();
    lines.SetGrowBy(64);
    state.viewRect = IntRect(0, 0, gameWidth, gameHeight);
}

// A null application gives a canvas of size 0 x 0 without graphics; it still accepts drawing, and
// Finish throws the batches away.
Canvas::Canvas(GameAppBase* application)
    : Canvas(application ? application->GetGraphics() : nullptr,
             application ? application->width : 0, application ? application->height : 0)
{
}

// ---------------------------------------------------------------------------
// State

void Canvas::PushState()
{
    // No flush is needed, since the state in force stays the same after the copy is saved.
    stack.Add(state);
}

void Canvas::PopState()
{
    if (stack.IsEmpty())
    {
        LogPrintf("error: Canvas::PopState without a saved state.\n");
        return;
    }
    // The pending batch was collected under the state being left; the saved
    // state comes back even when drawing it fails.
    struct Restore
    {
        Canvas& canvas;
        ~Restore()
        {
            canvas.state = canvas.stack.Last();
            canvas.stack.RemoveAt(canvas.stack.GetCount() - 1);
        }
    } restore{*this};
    // Finish must read the state being left, so the saved one is put back by the destructor of
    // restore, after this call returns or throws.
    Finish();
}

void Canvas::SetViewRect(const IntRect& rect)
{
    state.viewRect = rect;
}

void Canvas::ResetViewRect()
{
    state.viewRect = IntRect(0, 0, gameWidth, gameHeight);
}

void Canvas::SetAlphaTest(int function, uint8_t reference)
{
    // Quads already waiting are drawn with the new test too; call Finish first if they must keep
    // the old one.
    state.alphaTestFunction = function;
    state.alphaReference = reference;
}

void Canvas::SetBlendMode(int mode)
{
    if (mode == state.blendMode)
        return;
    // Finish hands over state.blendMode, so the waiting quads have to go out before it is
    // replaced.
    Finish();
    state.blendMode = mode;
}

void Canvas::SetColorMode(int mode)
{
    if (mode == state.colorMode)
        return;
    // Same order as in SetBlendMode. The mode also decides in AddQuad whether a quad takes the
    // secondary colour.
    Finish();
    state.colorMode = mode;
}

void Canvas::SetSecondaryColor(Color color)
{
    state.secondaryColor = color;
}

// ---------------------------------------------------------------------------
// Transform

void Canvas::Translate(float x, float y)
{
    // The latest call acts first on a point: after Translate(10, 0) and Scale(2, 2), the point (3,
    // 0) is scaled to (6, 0) and then moved to (16, 0).
    state.transform = Matrix3::Translation(x, y) * state.transform;
}

void Canvas::Rotate(float degrees)
{
    state.transform = Matrix3::RotationZ(DegToRad(degrees)) * state.transform;
}

void Canvas::RotateAround(float degrees, float x, float y)
{
    if (x == 0.0f && y == 0.0f)
    {
        Rotate(degrees);
        return;
    }
    // Read from left to right: the pivot moves to the origin, the turn happens there, the pivot
    // moves back, and then the transform in force applies.
    state.transform = Matrix3::Translation(-x, -y) * Matrix3::RotationZ(DegToRad(degrees)) *
                      Matrix3::Translation(x, y) * state.transform;
}

void Canvas::Scale(float sx, float sy)
{
    state.transform = Matrix3::Scaling(sx, sy) * state.transform;
}

void Canvas::ScaleAround(float sx, float sy, float x, float y)
{
    if (x == 0.0f && y == 0.0f)
    {
        Scale(sx, sy);
        return;
    }
    // ScaleAround(2, 2, 10, 10) leaves (10, 10) in place and takes (12, 10) through (2, 0) and (4,
    // 0) to (14, 10).
    state.transform = Matrix3::Translation(-x, -y) * Matrix3::Scaling(sx, sy) *
                      Matrix3::Translation(x, y) * state.transform;
}

void Canvas::ResetTransform()
{
    state.transform = Matrix3::Identity();
}

void Canvas::SetTransform(const Matrix3& transform)
{
    state.transform = transform;
}

// ---------------------------------------------------------------------------
// Batching

void Canvas::AddQuad(Material* image, const Vector2 destination[4], Color color,
                     const Vector2 source[4])
{
    // Lines and quads never wait together: each batch is drawn before the
    // other kind starts, so both reach the device in the order they were
    // drawn and within the frame.
    if (image != batchTexture || !lines.IsEmpty())
    {
        // Finish draws with batchTexture, so the field may change only after the flush.
        Finish();
        batchTexture = image;
    }
    // Texel coordinates mean nothing on an image without size, so no quad is queued for it.
    if (image && (image->GetWidth() <= 0 || image->GetHeight() <= 0))
        return;
    CanvasQuad quad;
    for (int i = 0; i < 4; ++i)
    {
        // Transforming here fixes the corners, so a later transform change or PopState does not
        // move quads that are waiting.
        Vector2 p = state.transform.TransformPoint(destination[i]);
        quad.x[i] = p.x;
        quad.y[i] = p.y;
        quad.u[i] = source[i].x;
        quad.v[i] = source[i].y;
    }
    quad.color = color;
    // In modulate mode the quad keeps its default secondary colour, transparent black.
    if (state.colorMode != ColorModeModulate)
        quad.secondaryColor = state.secondaryColor;
    quads.Add(quad);
}

void Canvas::AddLine(Color color, const Vector2& from, const Vector2& to)
{
    if (batchTexture || !quads.IsEmpty())
    {
        // Untextured quads leave batchTexture null, which is why the quad batch itself is tested
        // as well.
        Finish();
        batchTexture = nullptr;
    }
    CanvasLine line;
    Vector2 a = state.transform.TransformPoint(from);
    Vector2 b = state.transform.TransformPoint(to);
    line.x1 = a.x;
    line.y1 = a.y;
    line.x2 = b.x;
    line.y2 = b.y;
    line.color1 = color;
    line.color2 = color;
    lines.Add(line);
}

void Canvas::Finish()
{
    TRACE_BEGIN
    if (!quads.IsEmpty())
    {
        // Emptied even when the device throws, so a failing batch is not
        // sent again with every later flush.
        struct Empty
        {
            Array<CanvasQuad>& batch;
            ~Empty() { batch.RemoveAll(); }
        } empty{quads};
        // Without graphics the batch is still emptied, so it cannot pile up.
        if (graphics)
        {
            // The settings are sent with each quad batch, because the alpha test can change
            // without a flush.
            graphics->SetAlphaTest(state.alphaTestFunction, state.alphaReference);
            graphics->SetBlendMode(state.blendMode);
            graphics->SetColorMode(state.colorMode);
            graphics->SetMaskTexture(state.maskTexture);
            graphics->DrawQuads(batchTexture, quads.GetCount(), quads.GetData());
        }
    }
    // AddQuad and AddLine flush the other kind first, so at most one of the two batches holds
    // anything here.
    if (!lines.IsEmpty())
    {
        struct Empty
        {
            Array<CanvasLine>& batch;
            ~Empty() { batch.RemoveAll(); }
        } empty{lines};
        if (graphics)
            graphics->DrawLines(lines.GetCount(), lines.GetData());
    }
    TRACE_END("Canvas::Finish")
}

// ---------------------------------------------------------------------------
// Drawing

void Canvas::DrawLine(Color color, float x1, float y1, float x2, float y2)
{
    AddLine(color, Vector2(x1, y1), Vector2(x2, y2));
}

void Canvas::DrawRect(const Rect& r, Color color)
{
    AddLine(color, Vector2(r.x, r.y), Vector2(r.x + r.w, r.y));
    AddLine(color, Vector2(r.x + r.w, r.y), Vector2(r.x + r.w, r.y + r.h));
    AddLine(color, Vector2(r.x + r.w, r.y + r.h), Vector2(r.x, r.y + r.h));
    AddLine(color, Vector2(r.x, r.y + r.h), Vector2(r.x, r.y));
}

void Canvas::DrawCircle(const Vector2& center, Color color, float radius)
{
    // Written as a negated comparison so that NaN is refused too. A radius above 0.5 keeps the
    // argument of acos below above 0.4.
    if (!(radius > 0.5f))
        return;
    // A chord over the angle 2a strays radius * (1 - cos a) from the circle; solving that for 0.3
    // with a = pi / n gives n. A radius of 10 gives acos(0.97), about 0.245, and so 12 segments.
    int n = int(kPi / std::acos(1.0f - 0.3f / radius));
    // Small circles need the minimum: a radius of 1 computes to 3.
    if (n < 4)
        n = 4;
    Vector2 previous(center.x + radius, center.y);
    for (int k = 1; k <= n; ++k)
    {
        // The last step, k = n, is a full turn and closes the polygon at the starting point.
        float angle = 2.0f * kPi * float(k) / float(n);
        Vector2 next(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
        AddLine(color, previous, next);
        previous = next;
    }
}

void Canvas::DrawImage(Material* image, float x, float y)
{
    DrawImageColored(image, Color::White(), x, y);
}

void Canvas::DrawImageColored(Material* image, Color color, float x, float y)
{
    // The size comes from the image, so null stops here, although DrawImagePartColored would
    // accept it as an untextured quad.
    if (!image)
        return;
    float w = float(image->GetWidth());
    float h = float(image->GetHeight());
    DrawImagePartColored(Rect(0, 0, w, h), Rect(x, y, w, h), image, color);
}

void Canvas::DrawImagePart(const Rect& source, Material* image, const Rect& destination)
{
    DrawImagePartColored(source, destination, image, Color::White());
}

void Canvas::DrawImagePartColored(const Rect& source, const Rect& destination, Material* image,
                                  Color color)
{
    Rect from = source;
    Rect to = destination;
    if (!ClipSource(from, to, image))
        return;
    Vector2 d[4];
    Vector2 s[4];
    Corners(to, d);
    Corners(from, s);
    AddQuad(image, d, color, s);
}

void Canvas::DrawImageStretched(Material* image, Color color, float x, float y, float w, float h)
{
    Rect source;
    if (image)
        source = Rect(0, 0, float(image->GetWidth()), float(image->GetHeight()));
    // Without an image ClipSource lets the rectangle through and AddQuad queues it in the plain
    // colour.
    DrawImagePartColored(source, Rect(x, y, w, h), image, color);
}

void Canvas::DrawImageRotated(Material* image, float x, float y, const Rect& local, float degrees)
{
    DrawImageRotatedColored(image, Color::White(), x, y, local, degrees);
}

void Canvas::DrawImageRotatedColored(Material* image, Color color, float x, float y,
                                     const Rect& local, float degrees)
{
    if (!image)
        return;
    Rect source(0, 0, float(image->GetWidth()), float(image->GetHeight()));
    DrawImagePartRotated(local, source, image, color, x, y, degrees);
}

void Canvas::DrawImageRotatedCentered(Material* image, Color color, float x, float y, float degrees)
{
    if (!image)
        return;
    float w = float(image->GetWidth());
    float h = float(image->GetHeight());
    // A 64 x 32 image gets the local rectangle (-32, -16, 64, 32), which puts its centre on the
    // pivot.
    DrawImageRotatedColored(image, color, x, y, Rect(-w / 2, -h / 2, w, h), degrees);
}

void Canvas::DrawImagePartRotated(const Rect& local, const Rect& source, Material* image,
                                  Color color, float x, float y, float degrees)
{
    if (!image)
        return;
    Rect from = source;
    Rect to = local;
    // The cut has to come before the turn, because it shortens the destination along its own
    // unrotated axes.
    if (!ClipSource(from, to, image))
        return;
    // Turned by -degrees: with y pointing down, a positive angle turns the
    // image counter-clockwise.
    const Matrix3 rotation = Matrix3::RotationZ(DegToRad(-degrees));
    Vector2 d[4];
    Vector2 s[4];
    Corners(to, d);
    Corners(from, s);
    // The turn is about the local origin, which then moves to (x, y); the canvas transform follows
    // in AddQuad.
    for (Vector2& p : d)
        p = rotation.TransformPoint(p) + Vector2(x, y);
    AddQuad(image, d, color, s);
}

void Canvas::DrawMaskedImage(Material* image, int mode, Material* mask, Color color, float x,
                             float y)
{
    if (!image || !mask)
        return;
    // The masked quad goes straight to the device, so everything drawn earlier must get there
    // first.
    Finish();
    const float w = float(image->GetWidth());
    const float h = float(image->GetHeight());
    const float mw = float(mask->GetWidth());
    const float mh = float(mask->GetHeight());
    Vector2 d[4];
    Vector2 s[4];
    Vector2 m[4];
    Corners(Rect(x, y, w, h), d);
    Corners(Rect(0, 0, w, h), s);
    // The whole mask is spread over the image's area, so a mask of another size is stretched to
    // fit.
    Corners(Rect(0, 0, mw, mh), m);
    CanvasQuadEx quad;
    for (int i = 0; i < 4; ++i)
    {
        // AddQuad is bypassed, so the canvas transform has to be applied here.
        Vector2 p = state.transform.TransformPoint(d[i]);
        quad.x[i] = p.x;
        quad.y[i] = p.y;
        quad.u[i] = s[i].x;
        quad.v[i] = s[i].y;
        quad.u2[i] = m[i].x;
        quad.v2[i] = m[i].y;
    }
    quad.color = color;
    quad.secondaryColor = state.secondaryColor;
    if (!graphics)
        return;
    // The Finish above sends the modes only when quads were waiting, so they are set again for
    // this quad.
    graphics->SetBlendMode(state.blendMode);
    graphics->SetColorMode(state.colorMode);
    graphics->DrawQuadsEx(mode, image, mask, 1, &quad);
}
