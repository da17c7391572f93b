#include "game/level/DepthSort.h"

#include <algorithm>
#include <cmath>
#include <limits>

void DepthSort::Begin(size_t count)
{
    items.clear();
    items.reserve(count);
    order.clear();
    order.reserve(count);
}

void DepthSort::Add(const Item& item)
{
    order.push_back(int32_t(items.size()));
    items.push_back(item);
}

namespace
{

bool IsPoint(const DepthSort::Item& e)
{
    return e.width == 0.0f && e.height == 0.0f;
}

} // namespace

// A rule moves something only for a visible p before a visible r with
//  - r.x < p.x + p.width and r.y < p.y + p.height and (r.x < p.x or r.y <
//    p.y): the overlap rule; or
//  - both points and r's depth key below p's: the two point rules (their
//    guards are left out here, so this may hold where they would not fire).
// An item never moves past another unless a rule fires between two items on
// either side of it. So where no visible item before a place may meet a
// visible item from that place on, the list is cut: every pass over the list
// is then a pass over each stretch, and the stretches can be sorted alone.
// For each item the farthest item after it that it may meet is looked for,
// from the end of the list back; blocks and groups of blocks that none of
// whose items it can meet are passed over whole, summed up as in
// DepthSortPasses (a meeting needs what a rule needs there).
bool DepthSort::MayMeet(const Item& p, const Item& r)
{
    if (!r.visible)
        return false;
    if (r.x < p.x + p.width && r.y < p.y + p.height && (r.x < p.x || r.y < p.y))
        return true;
    return IsPoint(p) && IsPoint(r) && r.depthKey < p.depthKey;
}

void DepthSort::Summarise()
{
    const size_t n = items.size();
    levelCount = 0;
    for (size_t span = BlockSize; span < n * Fan; span *= Fan, ++levelCount)
    {
        if (levels.size() == levelCount)
            levels.emplace_back();
        std::vector<Block>& blocks = levels[levelCount];
        blocks.assign((n + span - 1) / span, Block{});
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            if (levelCount == 0)
                for (size_t k = b * BlockSize; k < std::min(n, (b + 1) * BlockSize); ++k)
                    blocks[b].Take(items[k]);
            else
                for (size_t k = b * Fan; k < std::min(levels[levelCount - 1].size(), (b + 1) * Fan);
                     ++k)
                    blocks[b].Take(levels[levelCount - 1][k]);
        }
    }
}

size_t DepthSort::LastMet(const Item& p, size_t from, size_t level, size_t group) const
{
    const size_t span = BlockSize * Power(Fan, level);
    const size_t begin = group * span;
    const size_t end = std::min(items.size(), begin + span);
    if (end <= from || DepthSortPasses::OutOfReach(p, IsPoint(p), levels[level][group]))
        return 0;
    if (level == 0)
    {
        for (size_t k = end; k-- > std::max(begin, from);)
            if (MayMeet(p, items[k]))
                return k;
        return 0;
    }
    const size_t children = std::min(levels[level - 1].size(), (group + 1) * Fan);
    for (size_t child = children; child-- > group * Fan;)
        if (const size_t met = LastMet(p, from, level - 1, child); met != 0)
            return met;
    return 0;
}

size_t DepthSort::Power(size_t base, size_t exponent)
{
    size_t value = 1;
    while (exponent-- > 0)
        value *= base;
    return value;
}

void DepthSort::Run(int maxPasses, bool shortcut, bool inStretches)
{
    const size_t n = items.size();
    for (Item& e : items)
        e.afterOverlap = e.afterKey = e.beforeOverlap = None;
    stretches = 0;
    longest = 0;
    if (!inStretches || n < 2)
    {
        SortStretch(0, n, maxPasses, shortcut);
        return;
    }
    Summarise();
    const size_t top = levelCount - 1;
    // The farthest place an item before the next cut may meet.
    size_t reach = 0;
    size_t first = 0;
    for (size_t k = 0; k < n; ++k)
    {
        const Item& p = items[k];
        // Only a meeting beyond the reach so far moves the next cut.
        const size_t from = std::max(reach, k) + 1;
        if (p.visible && from < n)
            for (size_t group = levels[top].size(); group-- > 0;)
                if (const size_t met = LastMet(p, from, top, group); met != 0)
                {
                    reach = met;
                    break;
                }
        if (reach <= k)
        {
            SortStretch(first, k + 1, maxPasses, shortcut);
            first = k + 1;
        }
    }
}

void DepthSort::SortStretch(size_t first, size_t last, int maxPasses, bool shortcut)
{
    ++stretches;
    longest = std::max(longest, last - first);
    // One item alone has nothing to meet: it stays, its guards cleared.
    if (last - first < 2)
        return;
    passes.Begin(last - first);
    for (size_t k = first; k < last; ++k)
        passes.Add(items[k]);
    passes.Run(maxPasses, shortcut);
    const int32_t base = int32_t(first);
    auto global = [base](int32_t local) { return local == None ? None : local + base; };
    const std::vector<int32_t>& sorted = passes.Order();
    for (size_t k = first; k < last; ++k)
    {
        const int32_t local = int32_t(k - first);
        const Item& done = passes.GetItem(local);
        Item& e = items[k];
        e.depthIndex = done.depthIndex;
        e.afterOverlap = global(done.afterOverlap);
        e.afterKey = global(done.afterKey);
        e.beforeOverlap = global(done.beforeOverlap);
        order[k] = global(sorted[size_t(local)]);
    }
}
