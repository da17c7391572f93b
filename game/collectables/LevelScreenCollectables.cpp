// The level's lists of collectables, marked piles and pile emitters, and the
// script's switches that activate them by name.
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/level/EntityLists.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

void LevelScreen::AddCollectable(Collectable* item)
{
    AddOnce(collectables, item);
}

void LevelScreen::RemoveCollectable(Collectable* item)
{
    RemoveFrom(collectables, item);
}

void LevelScreen::AddToPickUpList(Collectable* item)
{
    AddOnce(pickUpList, item);
}

void LevelScreen::RemoveFromPickUpList(Collectable* item)
{
    RemoveFrom(pickUpList, item);
}

void LevelScreen::AddCollectableEmitter(CollectableEmitter* emitter)
{
    AddOnce(collectableEmitters, emitter);
}

void LevelScreen::RemoveCollectableEmitter(CollectableEmitter* emitter)
{
    RemoveFrom(collectableEmitters, emitter);
}

void LevelScreen::ActivateItem(const String& name)
{
    SetItemsActive(name, true);
}

void LevelScreen::DeactivateItem(const String& name)
{
    SetItemsActive(name, false);
}

void LevelScreen::SetItemsActive(const String& name, bool active)
{
    // Activating a collectable can add sparkles but never changes the lists;
    // copies keep the walk safe all the same.
    const std::vector<Collectable*> items = collectables;
    for (Collectable* item : items)
        if (item->GetName().CompareNoCase(name) == 0)
            item->SetInactive(!active);
    const std::vector<CollectableEmitter*> emitters = collectableEmitters;
    for (CollectableEmitter* emitter : emitters)
        if (emitter->GetName().CompareNoCase(name) == 0)
            emitter->SetInactive(!active);
    // ---- Enemies and animals
    SetEnemyEmittersActive(name, active);
}

LevelEntity* LevelScreen::FindCollectableLinkById(int32_t id) const
{
    if (id < 0)
        return nullptr;
    for (LevelEntity* entity : entities)
        if (entity->GetId() == id)
            return entity;
    return nullptr;
}

void LevelScreen::FireItemEvent(int32_t code, Collectable* item)
{
    eventListeners.FireItemEvent(code, item);
}
