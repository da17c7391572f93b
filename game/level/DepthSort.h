// The depth sort of a draw layer, in stretches: the list is cut where no rule
// of the sort can fire for an entity before the cut with one after it, and
// each stretch between cuts runs the passes on its own (DepthSortPasses). No
// entity then ever crosses a cut, so the list ends exactly as the passes over
// the whole of it leave it: the same order, depth indexes and guards. A list
// that was in order on the last frame, with a few entities moved, falls into
// many short stretches, and its sort costs about a pass over it instead of
// every pass comparing each entity with all behind it.
#pragma once

#include "game/level/DepthSortPasses.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DepthSort
{
public:
    using Item = DepthSortPasses::Item;
    static constexpr int32_t None = DepthSortPasses::None;

    // Starts a sort of `count` items, added next in the list's order.
    void Begin(size_t count);
    void Add(const Item& item);
    // Sorts each stretch with the passes; `shortcut` as DepthSortPasses::Run.
    // With `inStretches` off the passes run over the whole list as one
    // stretch: the reference the stretches are checked against.
    void Run(int maxPasses, bool shortcut, bool inStretches = true);

    // The order after the sort, as places in the order the items were added,
    // and each item with its depth index and guards.
    const std::vector<int32_t>& Order() const { return order; }
    const Item& GetItem(int32_t i) const { return items[size_t(i)]; }

    // How the last sort was cut: its number of stretches and the longest.
    size_t StretchCount() const { return stretches; }
    size_t LongestStretch() const { return longest; }

private:
    // The items of places [first, last) in the added order.
    void SortStretch(size_t first, size_t last, int maxPasses, bool shortcut);

    using Block = DepthSortPasses::Block;
    static constexpr size_t BlockSize = DepthSortPasses::BlockSize;
    static constexpr size_t Fan = DepthSortPasses::Fan;
    static size_t Power(size_t base, size_t exponent);
    // True when a rule may fire for p before r.
    static bool MayMeet(const Item& p, const Item& r);
    void Summarise();
    // The last place from `from` on in group `group` of `level` whose item p
    // may meet; 0 for none (place 0 is never after p).
    size_t LastMet(const Item& p, size_t from, size_t level, size_t group) const;

    std::vector<Item> items;
    std::vector<int32_t> order;
    // levels[0] sums up each block of BlockSize places, levels[k] each group
    // of Fan summaries of levels[k - 1]; the first levelCount are in use.
    std::vector<std::vector<Block>> levels;
    size_t levelCount = 0;
    DepthSortPasses passes;
    size_t stretches = 0;
    size_t longest = 0;
};
