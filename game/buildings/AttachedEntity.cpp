/*
 * Gives a bridge's railing its own place in the draw order by making it a second entity. The
 * bridge creates it on the Construct event, passes it to the level and takes it out again when it
 * leaves the level itself.
 */
#include "game/buildings/AttachedEntity.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/GameServices.h"
#include "game/level/LevelScreen.h"

DEFINE_OBJECT_TYPE(AttachedEntity, LevelEntity, nullptr);
DEFINE_OBJECT_TYPE(PendantBridgeBuilding, Building, nullptr);

AttachedEntity::AttachedEntity(Building* owner) : LevelEntity(EntityPlain), owner(owner)
{
    interactive = false;
    // The railing never takes the hover tint.
    noTint = true;
}

void AttachedEntity::OnMoved()
{
    const LevelSquare* anchor = owner != nullptr ? owner->GetAnchorSquare() : nullptr;
    if (anchor == nullptr)
        return;
    // An anchor at row 10 with a footprint 3 high sorts at 13.1.
    AddToDrawLayer(static_cast<float>(anchor->column),
                   static_cast<float>(anchor->row + owner->GetFootprintHeight()) + 0.1f, 0,
                   static_cast<float>(owner->GetFootprintWidth()), 0.0f);
}

void AttachedEntity::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    if (Bitmap* picture =
            level->GetServices().GetImage("Images/Constructions/BridgePendant/Railing"))
        canvas->DrawImage(picture, 0.0f, 0.0f);
}

PendantBridgeBuilding::PendantBridgeBuilding(int type) : Building(type) {}

void PendantBridgeBuilding::OnEvent(int action)
{
    Building::OnEvent(action);
    // The railing test keeps a repeated Construct event from adding a second one.
    if (action != BuildingAction::Construct || level == nullptr || railing != nullptr)
        return;
    railing = new AttachedEntity(this);
    level->AddEntity(railing);
    const Vector2 at = GetMapPosition() - hotspot;
    railing->SetMapPosition(at.x, at.y);
}

void PendantBridgeBuilding::OnRemovedFromLevel()
{
    if (level != nullptr && railing != nullptr)
        level->RemoveEntity(railing, true);
    // Cleared so that the pointer does not outlive the entity and a later Construct event can
    // build a new railing.
    railing = nullptr;
    Building::OnRemovedFromLevel();
}
