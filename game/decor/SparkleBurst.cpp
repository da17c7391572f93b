/*
 * Flies a cluster of glints along separate quadratic curves from around one point to a shared end
 * point. SetPath must come before Start, which bakes the start and the bend of each curve into the
 * particles, while Tick reads the end point afresh. Attaching the widget to a running level joins
 * its tick list, and detaching leaves it. When the burst's time is up, Tick detaches the widget,
 * queues its deletion and has the level drop it.
 */
#include "game/decor/SparkleBurst.h"

#include "framework/core/Random.h"
#include "framework/core/Vector2.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/resources/IngameResources.h"

#include <cmath>

namespace
{

constexpr float Pi = 3.14159265f;

// A control coordinate that never goes above the top or left of the screen:
// the expression is drawn once to be compared and, when above 0, drawn
// again for the value, as a max() of a random expression does.
template <class Draw>
float AtLeastZero(Draw draw)
{
    return draw() > 0 ? draw() : 0.0f;
}

} // namespace

SparkleBurst::SparkleBurst(EffectsLevelHost& level) : level(level)
{
    SetHitTestable(false);
}

// By the time the base destructor runs, this class's OnHide is out of reach, so a burst deleted
// while attached must leave the tick list here.
SparkleBurst::~SparkleBurst()
{
    if (registeredWith != nullptr)
        registeredWith->RemoveTickListener(this);
}

void SparkleBurst::SetPath(int x0, int y0, int x1, int y1)
{
    startX = static_cast<float>(x0);
    startY = static_cast<float>(y0);
    endX = static_cast<float>(x1);
    endY = static_cast<float>(y1);
}

void SparkleBurst::Start()
{
    active = true;
    clock = 0;
    count = 17;
    duration = 2.5f;
    life = 2.5f;
    rotationSpeed = 200;
    scale = 0.5f;
    scaleJitter = 0;
    endScale = 0.5f;
    startAlpha = 255;
    endAlpha = 255;
    color = Color(181, 144, 51);
    additive = true;
    texture = ingameResources.Image(IngameResources::LightCompleted);
    particles.SetSize(count);
    for (BurstParticle& p : particles)
    {
        p = BurstParticle();
        p.phase = RandomFloat(0, 5);
        p.rotation = static_cast<float>(RandomInt(360));
        // Lives run from 2.125 to 2.5 seconds: the glints set off together, arrive one by one, and
        // none outlasts the burst.
        p.life = life + RandomFloat(-0.375f, 0);
        p.startX = startX + RandomFloat(-20, 20);
        p.startY = startY + RandomFloat(-20, 20);
        // The control point lies 200 above the start and pulls the curve halfway to it: with both
        // ends at y 400 and control y 200, the middle of the path is at 300.
        const float midX = startX + (endX - startX) * 0.5f;
        p.controlX = AtLeastZero([&] { return midX + RandomFloat(-20, 20); });
        p.controlY = AtLeastZero([&] { return (startY - 200) + RandomFloat(-30, 30); });
        p.spin = RandomInt(2) == 1 ? 1 : -1;
        p.rotationSpeed = rotationSpeed;
        p.initialScale = 0.5f;
        p.scale = p.initialScale;
        p.alpha = startAlpha;
        p.x = p.startX;
        p.y = p.startY;
        p.previousX = p.startX;
        p.previousY = p.startY;
    }
}

void SparkleBurst::OnShow()
{
    Widget::OnShow();
    if (registeredWith == nullptr && level.IsLevelRunning())
    {
        level.AddTickListener(this);
        registeredWith = &level;
    }
}

void SparkleBurst::OnHide()
{
    Widget::OnHide();
    if (registeredWith != nullptr)
    {
        registeredWith->RemoveTickListener(this);
        registeredWith = nullptr;
    }
}

void SparkleBurst::Tick(float dt)
{
    if (!active)
        return;
    clock += dt;
    const float progress = clock / duration;
    if (progress > 1)
    {
        WidgetContainer* parent = GetParent();
        if (parent == nullptr)
            return;
        // Fetched while still attached, since the manager is reached through the tree.
        WidgetManager* widgets = GetManager();
        parent->RemoveChild(this);
        // Deletion is deferred because this method is still running on the object and passes it on
        // once more below.
        if (widgets != nullptr)
            widgets->DeleteLater(this);
        level.RemoveFlyingIcon(this);
        return;
    }
    if (clock <= 0)
        return;
    for (BurstParticle& p : particles)
    {
        p.age += dt;
        const float t = p.age / p.life;
        if (!(t > 0 && t < 1))
            continue;
        // Across the last step, reversed.
        Vector2 side(p.previousY - p.y, -(p.previousX - p.x));
        side.Normalize();
        p.previousX = p.x;
        p.previousY = p.y;
        const float u = 1 - t;
        p.x = u * u * p.startX + 2 * t * u * p.controlX + t * t * endX;
        p.y = u * u * p.startY + 2 * t * u * p.controlY + t * t * endY;
        // Two full waves over a life, up to 15 pixels to either side. The offset is kept apart
        // from x and y, so it never bends the direction taken from them on the next step.
        const float wave = 15 * std::sin(p.phase + 4 * Pi * t);
        p.wobbleX = side.x * wave;
        p.wobbleY = side.y * wave;
        // Recomputed from the initial scale on each tick, so the pulse multiplied in below does
        // not build up.
        p.scale = p.initialScale + t * (endScale - p.initialScale);
        p.rotation += dt * static_cast<float>(p.spin) * p.rotationSpeed;
        p.alpha = startAlpha + t * (endAlpha - startAlpha);
        // A pulse between 0.7 and 1.2.
        p.scale *= 0.7f + 0.5f * (1 - (std::cos(p.phase + 10 * Pi * t) + 1) / 2);
        // Over the last 5 percent, from 2.375 to 2.5 seconds, the glints still alive fade out: at
        // progress 0.975 alpha is halved.
        if (progress > 0.95f)
            p.alpha *= 1 - (progress - 0.95f) / 0.05f;
    }
}

void SparkleBurst::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr || texture == nullptr || !active || level.IsGamePaused() ||
        level.AreUpdatesBlocked())
        return;
    for (const BurstParticle& p : particles)
    {
        if (!(p.age > 0 && p.age < p.life))
            continue;
        const float a = p.alpha < 0 ? 0.0f : (p.alpha > 255 ? 255.0f : p.alpha);
        // Additive drawing fades through the colour, as black adds nothing: at alpha 127.5 the red
        // 181 becomes 90.
        const Color drawn(static_cast<int>(color.red * a / 255),
                          static_cast<int>(color.green * a / 255),
                          static_cast<int>(color.blue * a / 255), 255);
        const float x = p.x + p.wobbleX;
        const float y = p.y + p.wobbleY;
        // Restores the canvas after each glint, or the scalings would pile up.
        CanvasStateGuard guard(canvas);
        canvas->SetBlendMode(BlendAdditive);
        canvas->ScaleAround(p.scale, p.scale, x, y);
        canvas->DrawImageRotatedCentered(texture, drawn, x, y, p.rotation);
    }
}
