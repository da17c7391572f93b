/*
 * Ends a selection or a drag by clearing plain entity pointers, which own nothing.
 */
#include "game/level/LevelPointer.h"

#include "game/level/DraggableEntity.h"

void LevelPointer::DropDraggedEntity()
{
    if (draggedEntity == nullptr)
        return;
    // A draggable entity is left to finish the drag through its own Drop; any other is simply let
    // go here.
    if (auto* draggable = dynamic_cast<DraggableEntity*>(draggedEntity))
        draggable->Drop();
    else
        draggedEntity = nullptr;
}

void LevelPointer::Forget(LevelEntity* entity)
{
    if (selectedEntity == entity)
        entity->Deselect();
    if (draggedEntity == entity)
    {
        draggedEntity = nullptr;
        dropTarget = nullptr;
    }
    if (dropTarget == entity)
        dropTarget = nullptr;
}

void LevelPointer::Clear()
{
    selectedEntity = nullptr;
    draggedEntity = nullptr;
    dropTarget = nullptr;
}
