/*
 * Turns a running phase into a moving, stretching and fading picture. OnUpdate only advances the
 * phase; the static ComputeShape derives the rest from its arguments, so callers without a widget
 * can use it too.
 */
#include "game/decor/WaveWidget.h"

#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Material.h"

#include <cmath>

DEFINE_OBJECT_TYPE(WaveWidget, Widget, [] { return static_cast<Object*>(new WaveWidget()); });

namespace
{
constexpr float Pi = 3.14159265f;

} // namespace

WaveWidget::WaveWidget(float rotation, int32_t coast, float scale)
    : rotation(rotation), scale(scale), coast(coast), phase(Random01() * CycleSeconds)
{
    SetHitTestable(false);
}

void WaveWidget::OnUpdate(float dt)
{
    phase += dt;
}

WaveWidget::Shape WaveWidget::ComputeShape(int32_t coast, float phase, float width, float height)
{
    // The base rectangle is as high as three quarters of the width; the
    // picture's edges move inside it through the cycle.
    const float rx = -width / 2;
    const float ry = -height / 2;
    const float rh = 0.75f * width;
    const float cycle = phase / CycleSeconds;
    // Keeps the fraction of the cycle: a phase of 5 s gives 1.25 cycles and t = 0.25.
    const float t = cycle - std::floor(cycle);

    float top;
    float bottom;
    if (coast == 0)
    {
        // For a 100 x 80 picture bottom runs from 65 to 40 and top from 15 to -40, so the final y
        // goes from 11.25 to -30 and the height from 37.5 to 60.
        bottom = Lerp(ry + rh + 30, ry + height, t);
        top = Lerp(ry + rh - 0.25f * height, ry, t);
    }
    else
    {
        // The sine goes out and back, so the bottom edge returns to its start. The top edge stays
        // at its far end from t = 0.5, where the sine is 1 and the switch makes no jump.
        const float s = std::sin(Pi * t);
        bottom = Lerp(ry + rh, ry + height, s);
        top = Lerp(ry + rh - 0.25f * height, ry, t < 0.5f ? s : 1.0f);
    }

    Shape shape;
    // Full opacity lasts from t = 0.25 to 0.5; at 0.75 it is down to 0.5.
    if (t < 0.25f)
        shape.opacity = 4 * t;
    else if (t > 0.5f)
        shape.opacity = 2 * (1 - t);
    else
        shape.opacity = 1;
    shape.x = rx;
    shape.y = 0.75f * top;
    shape.width = width;
    shape.height = 0.75f * (bottom - top);
    return shape;
}

void WaveWidget::OnDraw(Canvas* canvas)
{
    if (!canvas || !image)
        return;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    const Shape shape = ComputeShape(coast, phase, w, h);
    float alpha = shape.opacity * 255.0f;
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    CanvasStateGuard guard(canvas);
    canvas->ScaleAround(scale, scale, w / 2, h / 2);
    canvas->DrawImagePartRotated(
        Rect(shape.x, shape.y, shape.width, shape.height), Rect(0, 0, w, h), image,
        Color(255, 255, 255, static_cast<uint8_t>(alpha)), 0, 0, -rotation);
}
