// The level's depth sort over arrays: the entities of a draw layer are read
// into a DepthSort, sorted there in stretches and linked again in its order.
#include "game/level/DepthSort.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"

void LevelScreen::SortDrawLayerOverArrays(int list)
{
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
    depthSort.Run(MaxSortPasses, sortShortcut, sortInStretches);

    auto entity = [&](int32_t i)
    { return i == DepthSort::None ? nullptr : entitiesInList[size_t(i)]; };
    LevelEntity* previous = head;
    for (int32_t i : depthSort.Order())
    {
        LevelEntity* e = entitiesInList[size_t(i)];
        const DepthSort::Item& item = depthSort.GetItem(i);
        e->depthIndex = item.depthIndex;
        e->sortAfterOverlap = entity(item.afterOverlap);
        e->sortAfterKey = entity(item.afterKey);
        e->sortBeforeOverlap = entity(item.beforeOverlap);
        e->prevInLayer = previous;
        previous->nextInLayer = e;
        previous = e;
    }
    previous->nextInLayer = nullptr;
}
