#pragma once
// The depth sort as the rules state it, over a linked list of the entities,
// pass after pass: the reference the game's sort (DepthSort: over arrays, in
// stretches no rule can cross, with its repeat shortcut) is checked against.
// The game never runs this form; it lives here, beside the readers of a
// level's draw layer the tests compare with it.
//
// A pass walks the list front to back; for each visible p it looks at every
// visible r behind it, and
//  - r's box starts inside p's extent, up or left of p's origin: p goes just
//    behind r, guarded as drawn after r's overlap (and r before p's);
//  - both points, r's depth key below p's, and p not guarded before anything
//    at or behind r: p goes just behind r, guarded as drawn after r's key;
//  - both points, r's key below p's, and r not guarded after anything at or
//    behind p: r goes just in front of p.
// After a move the scan starts again from just behind p. The sort ends with
// a pass that moves nothing, or after maxPasses.
#include "game/level/DepthSort.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A sorted list: for each place in the order, the place the entity had in
// the list the sort started from, and its depth index.
using SortedPlaces = std::vector<std::pair<size_t, int>>;

// The draw layer as the next sort finds it, read through what any entity
// shows of itself: its box, depth key, visibility and depth index; and the
// entities in that order.
inline std::vector<DepthSort::Item> DrawLayerItems(const LevelScreen& level, int list,
                                                   std::vector<const LevelEntity*>& entities)
{
    entities.clear();
    std::vector<DepthSort::Item> items;
    for (const LevelEntity* e = level.GetFirstInDrawLayer(list); e != nullptr;
         e = LevelScreen::GetNextInDrawLayer(e))
    {
        DepthSort::Item item;
        item.x = e->GetSortBox().x;
        item.y = e->GetSortBox().y;
        item.width = e->GetSortBox().width;
        item.height = e->GetSortBox().height;
        item.depthKey = e->GetDepthKey();
        item.visible = e->IsVisible();
        item.depthIndex = e->GetDepthIndex();
        items.push_back(item);
        entities.push_back(e);
    }
    return items;
}

// The draw layer now, as places among `entities` (entities.size() for one
// that is not among them) with each entity's depth index.
inline SortedPlaces DrawLayerPlaces(const LevelScreen& level, int list,
                                    const std::vector<const LevelEntity*>& entities)
{
    SortedPlaces places;
    for (const LevelEntity* e = level.GetFirstInDrawLayer(list); e != nullptr;
         e = LevelScreen::GetNextInDrawLayer(e))
        places.emplace_back(
            size_t(std::find(entities.begin(), entities.end(), e) - entities.begin()),
            e->GetDepthIndex());
    return places;
}

// What a run of the class left.
inline SortedPlaces SortedBy(const DepthSort& sort)
{
    SortedPlaces places;
    for (int32_t i : sort.Order())
        places.emplace_back(size_t(i), sort.GetItem(i).depthIndex);
    return places;
}

// The items sorted by the class with the given options.
inline SortedPlaces SortWithClass(const std::vector<DepthSort::Item>& items, bool shortcut,
                                  bool inStretches, int maxPasses = LevelScreen::MaxSortPasses)
{
    DepthSort sort;
    sort.Begin(items.size());
    for (const DepthSort::Item& item : items)
        sort.Add(item);
    sort.Run(maxPasses, shortcut, inStretches);
    return SortedBy(sort);
}

// The list form. With `shortcut`, a pass that changed something and left a
// state (order and guards) seen one to seven passes before ends the sort at
// the state its last pass would leave, the states repeating from there on.
class ListDepthSort
{
public:
    explicit ListDepthSort(std::vector<DepthSort::Item> items) : items(std::move(items))
    {
        const size_t n = this->items.size();
        const int32_t head = int32_t(n);
        next.assign(n + 1, None);
        prev.assign(n + 1, None);
        // Place n is the head, in front of the first.
        for (size_t i = 0; i < n; ++i)
        {
            next[i] = i + 1 < n ? int32_t(i + 1) : None;
            prev[i] = i == 0 ? head : int32_t(i - 1);
        }
        if (n > 0)
            next[n] = 0;
    }

    SortedPlaces Run(int maxPasses, bool shortcut);

private:
    static constexpr int32_t None = DepthSort::None;
    static constexpr int StatesKept = 8;

    static bool IsPoint(const DepthSort::Item& e) { return e.width == 0.0f && e.height == 0.0f; }
    DepthSort::Item& Item(int32_t i) { return items[size_t(i)]; }

    void Unlink(int32_t e);
    // p goes to just behind r: the entities between them move one place
    // forward.
    void MoveBehind(int32_t p, int32_t r);
    // r goes to just in front of p: the entities between them move one place
    // back.
    void MoveInFront(int32_t r, int32_t p);
    // The order and the guards after a pass, and back.
    void TakeState(std::vector<int32_t>& state) const;
    void RestoreState(const std::vector<int32_t>& state);
    SortedPlaces Places() const;

    std::vector<DepthSort::Item> items;
    std::vector<int32_t> next;
    std::vector<int32_t> prev;
    std::array<std::vector<int32_t>, StatesKept> states;
};

// The items sorted by the list form.
inline SortedPlaces SortAsList(const std::vector<DepthSort::Item>& items, bool shortcut,
                               int maxPasses = LevelScreen::MaxSortPasses)
{
    return ListDepthSort(items).Run(maxPasses, shortcut);
}
