// The level's draw layers and their depth sort: the entities of a layer are
// read into a DepthSort, sorted there in stretches and linked again in its
// order.
#include "game/level/DepthSort.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"

// Keeps each draw layer as a doubly linked list behind its head and brings it into depth order.
// LinkAtFront and Unlink change a list; SortDrawLayer copies it into depthSort, runs the sort and
// relinks the entities. The sorted order holds positions in depthSortEntities, so that vector must
// not change between filling and relinking.
void LevelScreen::SortDrawLayer(int list)
{
    if (list < 0 || list >= DrawLayerCount)
        return;
    std::vector<LevelEntity*>& entitiesInList = depthSortEntities;
    entitiesInList.clear();
    LevelEntity* head = Head(list);
    for (LevelEntity* e = head->nextInLayer; e != nullptr; e = e->nextInLayer)
        entitiesInList.push_back(e);
    depthSort.Begin(entitiesInList.size());
    for (LevelEntity* e : entitiesInList)
    {
        DepthSort::Item item;
        item.x = e->sortBox.x;
        item.y = e->sortBox.y;
        item.width = e->sortBox.width;
        item.height = e->sortBox.height;
        item.depthKey = e->depthKey;
        item.visible = e->IsVisible();
        item.depthIndex = e->depthIndex;
        depthSort.Add(item);
    }
    depthSort.Run(MaxSortPasses, true);

    LevelEntity* previous = head;
    for (int32_t i : depthSort.Order())
    {
        LevelEntity* e = entitiesInList[size_t(i)];
        e->depthIndex = depthSort.GetItem(i).depthIndex;
        e->prevInLayer = previous;
        previous->nextInLayer = e;
        previous = e;
    }
    // Needed because the new last entity still has its old link: A, B, C sorted to C, A, B would
    // leave B pointing at C, and a walk of the list would never end.
    previous->nextInLayer = nullptr;
}

// ---- draw layers

void LevelScreen::LinkAtFront(LevelEntity* entity, int list)
{
    // Indexes 0, 1, 2 become 1, 2, 3, which frees 0 at the front. The new entity's own depthIndex
    // is not set here.
    LevelEntity* head = Head(list);
    for (LevelEntity* e = head->nextInLayer; e != nullptr; e = e->nextInLayer)
        ++e->depthIndex;
    entity->prevInLayer = head;
    entity->nextInLayer = head->nextInLayer;
    if (head->nextInLayer != nullptr)
        head->nextInLayer->prevInLayer = entity;
    head->nextInLayer = entity;
}

void LevelScreen::Unlink(LevelEntity* entity)
{
    // The entity must be in a list. Its own links and the others' depth indexes stay as they were.
    entity->prevInLayer->nextInLayer = entity->nextInLayer;
    if (entity->nextInLayer != nullptr)
        entity->nextInLayer->prevInLayer = entity->prevInLayer;
}

LevelEntity* LevelScreen::GetFirstInDrawLayer(int list) const
{
    if (list < 0 || list >= DrawLayerCount)
        return nullptr;
    return Head(list)->nextInLayer;
}

LevelEntity* LevelScreen::GetNextInDrawLayer(const LevelEntity* entity)
{
    return entity != nullptr ? entity->nextInLayer : nullptr;
}
