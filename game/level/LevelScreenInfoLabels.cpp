// The entities' info labels, drawn over everything else of the level.
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"

void LevelScreen::DrawEntityInfo(Canvas* canvas)
{
    if (canvas == nullptr || zoomProgress > 0.0f)
        return;
    for (LevelEntity* e : entities)
    {
        if (!e->IsVisible())
            continue;
        CanvasStateGuard guard(canvas);
        const Vector2 position = e->GetPosition();
        canvas->Translate(position.x, position.y);
        e->DrawInfo(canvas);
    }
}
