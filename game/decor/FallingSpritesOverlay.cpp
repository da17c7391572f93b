/*
 * Dims the screen and the side bars and moves a fixed set of falling sprites over them. Showing
 * the overlay puts it on the border drawer list and restarts the sprites; hiding or destroying it
 * takes it off again, with one flag keeping the two in step. OnUpdate advances the sprites and the
 * dimming, which OnDraw and DrawBorders then read.
 */
#include "game/decor/FallingSpritesOverlay.h"

#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/ResourceGroups.h"

#include <cmath>

FallingSpritesOverlay::FallingSpritesOverlay(GameServices& services, bool dimOnly)
    : services(services), dimOnly(dimOnly)
{
    SetHitTestable(false);
}

FallingSpritesOverlay::~FallingSpritesOverlay()
{
    if (registered)
        services.RemoveBorderDrawer(this);
}

void FallingSpritesOverlay::OnShow()
{
    Widget::OnShow();
    // The flag keeps a second OnShow without a hide between from adding the overlay twice.
    if (!registered)
    {
        registered = true;
        services.AddBorderDrawer(this);
    }
    ResetSprites();
}

void FallingSpritesOverlay::OnHide()
{
    Widget::OnHide();
    if (registered)
    {
        registered = false;
        services.RemoveBorderDrawer(this);
    }
}

void FallingSpritesOverlay::ResetSprites()
{
    for (FallingSprite& s : sprites)
    {
        s.active = false;
        s.y = -60;
        s.x = RandomFloat(0, float(services.GetScreenWidth()));
        const float speed = RandomFloat(100, 200);
        // Between 60 and 120 degrees the sine is at least 0.866, so vy is always positive, from
        // about 87 to 200 pixels per second.
        const float a = DegToRad(RandomFloat(60, 120));
        // Screen y grows downwards, so these fall, up to 30 degrees off.
        s.vx = std::cos(a) * speed;
        s.vy = std::sin(a) * speed;
        const int row = RandomInt(2);
        const int column = RandomInt(4);
        s.source = Rect(static_cast<float>(column * 60), static_cast<float>(row * 60), 60, 60);
        s.rotation = RandomFloat(0, 360);
        s.spinSpeed = RandomFloat(100, 200) * (Random01() > 0.5f ? 1.0f : -1.0f);
    }
    // Only the first one starts by itself; OnUpdate wakes the others in turn.
    sprites[0].active = true;
}

void FallingSpritesOverlay::OnUpdate(float dt)
{
    const float width = float(services.GetScreenWidth());
    const float height = float(services.GetScreenHeight());
    // Runs backwards so that a sprite woken by the one before it has already been passed and first
    // moves on the next update. A waiting sprite rests at y = -60, so it wakes once its
    // predecessor reaches -44.64.
    for (int i = kSpriteCount - 1; i >= 0; --i)
    {
        FallingSprite& s = sprites[i];
        if (!s.active)
            continue;
        s.x += dt * s.vx;
        s.y += dt * s.vy;
        if (i < kSpriteCount - 1 && s.y - sprites[i + 1].y >= 15.36f)
            sprites[i + 1].active = true;
        if (s.y >= height + 60)
        {
            // Subtracting the full span keeps the overshoot: at height 600, y = 662 becomes -58,
            // just above the screen.
            s.y -= height + 120;
            s.x = RandomFloat(0, width);
        }
        else if (s.x < -60 && s.vx < 0)
        {
            // The test of vx limits the wrap to sprites on their way out, so one that has just
            // been moved to the far side is not sent straight back.
            s.x += width + 120;
        }
        else if (s.x > width + 60 && s.vx > 0)
        {
            s.x -= width + 120;
        }
        s.rotation += dt * s.spinSpeed;
    }
    if (dim < 1)
        dim = Min(dim + dt, 1.0f);
}

Color FallingSpritesOverlay::DimColor() const
{
    return Color::Black(static_cast<int>(dim * 50));
}

void FallingSpritesOverlay::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    canvas->DrawImageStretched(nullptr, DimColor(), 0, 0, float(services.GetScreenWidth()),
                               float(services.GetScreenHeight()));
    Bitmap* flowers = levelEndScreenResources.Image(LevelEndScreenResources::Flowers);
    if (dimOnly || flowers == nullptr)
        return;
    for (const FallingSprite& s : sprites)
    {
        if (!s.active)
            continue;
        // Scoped to one sprite, so the rotations do not add up.
        CanvasStateGuard guard(canvas);
        canvas->RotateAround(s.rotation, s.x, s.y);
        canvas->DrawImagePart(s.source, flowers, Rect(s.x - 30, s.y - 30, 60, 60));
    }
}

void FallingSpritesOverlay::DrawBorders(Canvas* canvas, const IntRect& leftBar,
                                        const IntRect& rightBar)
{
    if (canvas == nullptr)
        return;
    for (const IntRect& bar : {leftBar, rightBar})
        canvas->DrawImageStretched(nullptr, DimColor(), static_cast<float>(bar.x),
                                   static_cast<float>(bar.y), static_cast<float>(bar.w),
                                   static_cast<float>(bar.h));
}
