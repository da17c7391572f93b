/*
 * Holds a wave's clock and placement, and leaves its motion to WaveWidget::ComputeShape, which
 * turns the phase into a rectangle and an opacity. OnUpdate advances the phase, and DrawEntity
 * asks for the shape anew at each draw.
 */
#include "game/decor/Wave.h"

#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/WaveWidget.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

Wave::Wave(float rotation, int32_t coast)
    : LevelEntity(EntityWave), rotation(rotation), coast(coast),
      phase(Random01() * WaveWidget::CycleSeconds)
{
    SetInteractive(false);
    SetHitTestable(false);
}

void Wave::OnUpdate(float dt)
{
    // The phase is left to grow past the cycle length; ComputeShape wraps it.
    phase += dt;
}

void Wave::OnMoved()
{
    // Without a level there is no grid to place the wave on; OnAddedToLevel calls this again once
    // it has joined.
    if (level == nullptr)
        return;
    const Vector2 grid = level->GetGrid().ScreenToGrid(mapPosition.x, mapPosition.y);
    // Below everything that stands on the ground.
    AddToDrawLayer(grid.x, grid.y, -1, 0.0f, 0.0f);
}

void Wave::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    OnMoved();
}

void Wave::DrawEntity(Canvas* canvas)
{
    Bitmap* image = ingameResources.Image(IngameResources::SeaWave);
    if (canvas == nullptr || image == nullptr)
        return;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    const WaveWidget::Shape shape = WaveWidget::ComputeShape(coast, phase, w, h);
    Color colour = level != nullptr ? level->GetProperties().GetAmbientColor() : Color::White();
    // The level's ambient colour tints the wave, but its alpha is replaced by the cycle's opacity.
    colour.alpha =
        static_cast<uint8_t>(std::clamp(static_cast<int>(shape.opacity * 255.0f), 0, 255));
    canvas->DrawImagePartRotated(Rect(shape.x, shape.y, shape.width, shape.height),
                                 Rect(0, 0, w, h), image, colour, hotspot.x, hotspot.y, -rotation);
}
