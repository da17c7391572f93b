// The level's draw layers and their depth sort: the entities of a layer are
// read into a DepthSort, sorted there in stretches and linked again in its
// order; the sort over the linked list itself is its reference.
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
    depthSort.Run(MaxSortPasses, sortSwitches.shortcut, sortSwitches.inStretches);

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

// ---- draw layers

void LevelScreen::LinkAtFront(LevelEntity* entity, int list)
{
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
    entity->prevInLayer->nextInLayer = entity->nextInLayer;
    if (entity->nextInLayer != nullptr)
        entity->nextInLayer->prevInLayer = entity->prevInLayer;
}

// p goes to just behind r: the entities between them move one place forward.
void LevelScreen::MoveBehind(LevelEntity* p, LevelEntity* r)
{
    for (LevelEntity* e = p->nextInLayer; e != r; e = e->nextInLayer)
        --e->depthIndex;
    p->depthIndex = r->depthIndex;
    --r->depthIndex;
    Unlink(p);
    p->prevInLayer = r;
    p->nextInLayer = r->nextInLayer;
    if (r->nextInLayer != nullptr)
        r->nextInLayer->prevInLayer = p;
    r->nextInLayer = p;
}

// r goes to just in front of p: the entities between them move one place back.
void LevelScreen::MoveInFront(LevelEntity* r, LevelEntity* p)
{
    for (LevelEntity* e = p->nextInLayer; e != r; e = e->nextInLayer)
        ++e->depthIndex;
    r->depthIndex = p->depthIndex;
    ++p->depthIndex;
    Unlink(r);
    r->nextInLayer = p;
    r->prevInLayer = p->prevInLayer;
    p->prevInLayer->nextInLayer = r;
    p->prevInLayer = r;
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

void LevelScreen::TakeSortState(int list, std::vector<LevelEntity*>& state)
{
    state.clear();
    for (LevelEntity* e = Head(list)->nextInLayer; e != nullptr; e = e->nextInLayer)
    {
        state.push_back(e);
        state.push_back(e->sortAfterOverlap);
        state.push_back(e->sortAfterKey);
        state.push_back(e->sortBeforeOverlap);
    }
}

void LevelScreen::RestoreSortState(int list, const std::vector<LevelEntity*>& state)
{
    LevelEntity* previous = Head(list);
    int index = 0;
    for (size_t i = 0; i < state.size(); i += 4)
    {
        // The state holds this list's own entities, taken a few passes ago.
        LevelEntity* e = state[i];
        e->sortAfterOverlap = state[i + 1];
        e->sortAfterKey = state[i + 2];
        e->sortBeforeOverlap = state[i + 3];
        e->depthIndex = index++;
        e->prevInLayer = previous;
        previous->nextInLayer = e;
        previous = e;
    }
    previous->nextInLayer = nullptr;
}

void LevelScreen::SortDrawLayer(int list)
{
    if (list < 0 || list >= DrawLayerCount)
        return;
    // ---- Performance: the same sort over arrays; the list form below is its reference
    if (sortSwitches.overArrays)
    {
        SortDrawLayerOverArrays(list);
        return;
    }
    LevelEntity* head = Head(list);
    for (LevelEntity* e = head->nextInLayer; e != nullptr; e = e->nextInLayer)
    {
        e->sortAfterOverlap = nullptr;
        e->sortAfterKey = nullptr;
        e->sortBeforeOverlap = nullptr;
    }
    bool changed = true;
    for (int pass = 1; changed && pass <= MaxSortPasses; ++pass)
    {
        changed = false;
        for (LevelEntity* p = head->nextInLayer; p != nullptr && p->nextInLayer != nullptr;
             p = p->nextInLayer)
        {
            if (!p->IsVisible())
                continue;
            LevelEntity* r = p->nextInLayer;
            while (r != nullptr)
            {
                if (!r->IsVisible())
                {
                    r = r->nextInLayer;
                    continue;
                }
                const SortBox& pb = p->sortBox;
                const SortBox& rb = r->sortBox;
                const bool points = pb.IsPoint() && rb.IsPoint();
                const bool rAbove = r->depthKey < p->depthKey;
                if (rb.x < pb.x + pb.width && rb.y < pb.y + pb.height &&
                    (rb.x < pb.x || rb.y < pb.y))
                {
                    MoveBehind(p, r);
                    p->sortAfterOverlap = r;
                    r->sortBeforeOverlap = p;
                }
                else if (points && rAbove &&
                         (p->sortBeforeOverlap == nullptr ||
                          p->sortBeforeOverlap->depthIndex > r->depthIndex))
                {
                    MoveBehind(p, r);
                    p->sortAfterKey = r;
                }
                else if (points && rAbove &&
                         (r->sortAfterOverlap == nullptr ||
                          r->sortAfterOverlap->depthIndex < p->depthIndex) &&
                         (r->sortAfterKey == nullptr ||
                          r->sortAfterKey->depthIndex < p->depthIndex))
                    MoveInFront(r, p);
                else
                {
                    r = r->nextInLayer;
                    continue;
                }
                changed = true;
                r = p->nextInLayer;
            }
        }
        if (!changed || !sortSwitches.shortcut)
            continue;
        // A pass that changed something from a state seen before repeats the
        // passes since then, and every one of them changes something again:
        // the sort would run to its last pass. That state is one of those
        // kept, by the length of the repeat.
        std::vector<LevelEntity*>& now = sortStates[size_t(pass % SortStatesKept)];
        TakeSortState(list, now);
        for (int back = 1; back < SortStatesKept && back < pass; ++back)
        {
            const std::vector<LevelEntity*>& before =
                sortStates[size_t((pass - back) % SortStatesKept)];
            if (before != now)
                continue;
            // States repeat every `back` passes from pass - back on.
            const int last = pass - back + (MaxSortPasses - (pass - back)) % back;
            RestoreSortState(list, sortStates[size_t(last % SortStatesKept)]);
            return;
        }
    }
}
