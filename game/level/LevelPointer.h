#pragma once
// What the player points at on the level: the selected entity, the entity
// carried under the cursor and the place it would be dropped on, and the
// script's rules for the player's hands: where creatures may be dropped and
// whether a construction may be cancelled (both kept in the level's save).
#include "framework/core/WString.h"

class LevelEntity;

class LevelPointer
{
public:
    LevelPointer() = default;
    LevelPointer(const LevelPointer&) = delete;
    LevelPointer& operator=(const LevelPointer&) = delete;

    LevelEntity* GetSelectedEntity() const { return selectedEntity; }
    // Puts the carried entity down where it is.
    void DropDraggedEntity();
    // The entity leaves the level: it is no longer selected, carried or a
    // drop target.
    void Forget(LevelEntity* entity);
    // The level leaves the screen or comes back: nothing is selected or
    // carried.
    void Clear();

    // The script's "CanCancelConstruction".
    void SetCanCancelConstruction(bool can) { canCancelConstruction = can; }
    bool CanCancelConstruction() const { return canCancelConstruction; }
    // The script's "AllowDropCreaturesTo": the building type villagers may be
    // dropped on; empty: anywhere.
    void SetAllowDropCreaturesTo(const WString& type) { allowDropCreaturesTo = type; }
    const WString& GetAllowDropCreaturesTo() const { return allowDropCreaturesTo; }

private:
    // The entities set these themselves as they are selected, picked up and
    // put down.
    friend class LevelEntity;
    friend class DraggableEntity;

    LevelEntity* selectedEntity = nullptr;
    LevelEntity* draggedEntity = nullptr;
    // The entity a carried one would be dropped on, tinted while it is (no
    // carried entity names one yet; a put-down clears it).
    LevelEntity* dropTarget = nullptr;
    bool canCancelConstruction = true;
    WString allowDropCreaturesTo;
};
