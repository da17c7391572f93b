/*
 * Keeps a fixed set of puffs that are placed once in the constructor and then reused: OnUpdate
 * ages, lifts, grows and fades them, and sends an expired one back to its home point with a new
 * life. DrawEntity reads that state and skips expired puffs. The entity joins a draw layer through
 * OnMoved, which needs the level to be set.
 */
#include "game/decor/WaterfallSpray.h"

#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

WaterfallSpray::WaterfallSpray(int count, float width, float height)
    : LevelEntity(EntityWaterfallSpray), width(width), height(height)
{
    SetInteractive(false);
    SetHitTestable(false);
    count = std::max(0, count);
    puffs.SetSize(count);
    for (int i = 0; i < count; ++i)
    {
        SprayPuff& p = puffs[i];
        // Homes are evenly spaced from the left edge: width 100 with 4 puffs gives 0, 25, 50 and
        // 75. With no puffs the loop, and so the division, is not reached.
        p.homeX = width / static_cast<float>(count) * static_cast<float>(i);
        p.homeY = static_cast<float>(RandomInt(std::max(1, static_cast<int>(height))));
        p.angle = RandomFloat(0.0f, 6.2831853f);
        p.jitter = RandomFloat(-0.5f, 0.5f);
        // Differing first lives keep the puffs from expiring together.
        p.life = RandomFloat(0.0f, 4.0f);
        p.x = p.homeX;
        p.y = p.homeY;
        p.riseSpeed = RandomFloat(1.0f, 5.0f);
        p.startScale = RandomFloat(meanStartScale - 0.2f, meanStartScale + 0.2f);
        p.scale = p.startScale;
        p.spin = RandomInt(2) == 1 ? 1 : -1;
        p.variant = RandomInt(3);
    }
}

void WaterfallSpray::OnUpdate(float dt)
{
    if (!active)
        return;
    clock += dt;
    for (SprayPuff& p : puffs)
    {
        p.age += dt;
        // This test also keeps the division below from meeting a zero life.
        if (p.age < p.life)
        {
            p.x = p.homeX + p.jitter;
            p.y -= dt * p.riseSpeed;
            const float t = p.age / p.life;
            p.scale = p.startScale + (endScale - p.startScale) * t;
            p.clock += dt;
            // Opacity climbs to 0.7 in the first fifth of the life and falls in the last: t = 0.1
            // and t = 0.9 both give 0.35.
            if (t < 0.2f)
                p.alpha = 0.7f * t / 0.2f;
            else if (t > 0.8f)
                p.alpha = 0.7f * (1.0f - (t - 0.8f) / 0.2f);
            else
                p.alpha = 0.7f;
            p.angle += static_cast<float>(2 * p.spin - 1) * dt * spinSpeed;
        }
        else if (respawn)
        {
            p.x = p.homeX;
            p.y = p.homeY;
            p.age = 0.0f;
            p.life = RandomFloat(3.0f, 5.0f);
        }
    }
}

void WaterfallSpray::OnMoved()
{
    if (level == nullptr)
        return;
    const Vector2 grid = level->GetGrid().ScreenToGrid(mapPosition.x, mapPosition.y);
    AddToDrawLayer(grid.x, grid.y, 0, 0.0f, 0.0f);
}

void WaterfallSpray::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    // A move made before the level was set registered nothing, so the layer is entered here.
    OnMoved();
}

void WaterfallSpray::DrawEntity(Canvas* canvas)
{
    Bitmap* image = ingameResources.Image(IngameResources::WaterfallSmoke);
    if (canvas == nullptr || image == nullptr || !active)
        return;
    CanvasStateGuard guard(canvas);
    if (additive)
        canvas->SetBlendMode(BlendAdditive);
    for (const SprayPuff& p : puffs)
    {
        if (p.age >= p.life)
            continue;
        CanvasStateGuard puffGuard(canvas);
        canvas->ScaleAround(p.scale, p.scale, p.x, p.y);
        const uint8_t alpha =
            static_cast<uint8_t>(std::clamp(static_cast<int>(p.alpha * 255.0f), 0, 255));
        // The angle is kept in radians; the factor turns it into degrees.
        canvas->DrawImageRotatedCentered(image, Color(255, 255, 255, alpha), p.x, p.y,
                                         p.angle * 57.2957f);
    }
}
