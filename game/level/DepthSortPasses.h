// The passes of the depth sort over plain arrays: the rules, passes and
// repeat shortcut of the sort over the level's linked list of entities, step
// for step, so it leaves the order, depth indexes and guards those would
// leave (the tests keep that list form to compare). It reads each entity's
// box once into a compact record instead of following the list's pointers
// through large entity objects for every pair it compares, and passes over
// whole blocks of the order that no rule can reach. DepthSort runs it on
// each stretch of a list that no rule can cross; over a whole list it is the
// reference that sort is checked against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

class DepthSortPasses
{
public:
    // No guard: the entity's guard slot names nobody.
    static constexpr int32_t None = -1;

    struct Item
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float depthKey = 0.0f;
        bool visible = true;
        int32_t depthIndex = 0;
        // The guards, as places in the order the items were added.
        int32_t afterOverlap = None;
        int32_t afterKey = None;
        int32_t beforeOverlap = None;
    };

    // Starts a sort of `count` items, added next in the list's order.
    void Begin(size_t count);
    void Add(const Item& item);
    // Runs the passes; `shortcut` skips to the last pass's state once a
    // state repeats, as the list form does.
    void Run(int maxPasses, bool shortcut);

    // The order after the sort, as places in the order the items were added,
    // and each item with its depth index and guards.
    const std::vector<int32_t>& Order() const { return order; }
    const Item& GetItem(int32_t i) const { return items[size_t(i)]; }

    // What the visible items of a block of places in the order can offer a
    // comparison: the least of their x, y and x + y, and the least depth key
    // of the points among them. A value that compares with nothing (NaN)
    // counts as the lowest, so a block is skipped only when no item of it
    // can meet the rules. (DepthSort looks for its cuts with the same.)
    struct Block
    {
        float xMin = Highest;
        float yMin = Highest;
        float sumMin = Highest;
        float pointKeyMin = Highest;
        void Take(const Item& e);
        void Take(const Block& b);
    };
    static constexpr size_t BlockSize = 16;
    // Blocks are summed up again in groups of Fan, those groups in groups of
    // Fan, and so on: an item far from the rest of the order in depth passes
    // over most of it a few groups at a time.
    static constexpr size_t Fan = 16;
    // True when no item summed up in `block` can meet any rule against p.
    static bool OutOfReach(const Item& p, bool pPoint, const Block& block);

private:
    static constexpr float Highest = std::numeric_limits<float>::infinity();
    void SummariseBlocks(size_t first, size_t last);
    // How far the scan for p may pass over from place j on (a multiple of
    // BlockSize, 0 for none).
    size_t Passable(const Item& p, bool pPoint, size_t j) const;

    bool Pass();
    void MoveBehind(size_t from, size_t to);
    void MoveInFront(size_t from, size_t to);
    // A state holds, for each place in the order, the item there, its three
    // guards and its depth index.
    static constexpr size_t StateValues = 5;
    void TakeState(std::vector<int32_t>& state) const;
    void RestoreState(const std::vector<int32_t>& state);

    std::vector<Item> items;
    std::vector<int32_t> order;
    // levels[0] sums up each block of BlockSize places, levels[k] each group
    // of Fan summaries of levels[k - 1]; the first levelCount are in use.
    std::vector<std::vector<Block>> levels;
    size_t levelCount = 0;
    // The state after every pass of the running sort, pass 1 first, with
    // the first pass that left each state's hash; and the latest state.
    static constexpr size_t MaxKeptValues = size_t(1) << 22;
    std::vector<int32_t> history;
    std::unordered_map<uint64_t, int> seen;
    std::vector<int32_t> now;
};
