#include "game/level/DepthSortPasses.h"

#include <algorithm>
#include <cmath>
#include <limits>

void DepthSortPasses::Begin(size_t count)
{
    items.clear();
    items.reserve(count);
    order.clear();
    order.reserve(count);
}

void DepthSortPasses::Add(const Item& item)
{
    order.push_back(int32_t(items.size()));
    items.push_back(item);
}

// The item at `from` goes to just behind the one at `to` (from < to): those
// between move one place forward, with the depth index arithmetic of the list.
void DepthSortPasses::MoveBehind(size_t from, size_t to)
{
    Item& p = items[size_t(order[from])];
    Item& r = items[size_t(order[to])];
    for (size_t k = from + 1; k < to; ++k)
        --items[size_t(order[k])].depthIndex;
    p.depthIndex = r.depthIndex;
    --r.depthIndex;
    const int32_t moved = order[from];
    std::copy(order.begin() + std::ptrdiff_t(from) + 1, order.begin() + std::ptrdiff_t(to) + 1,
              order.begin() + std::ptrdiff_t(from));
    order[to] = moved;
    SummariseBlocks(from, to);
}

// The item at `from` goes to just in front of the one at `to` (to < from):
// those between move one place back.
void DepthSortPasses::MoveInFront(size_t from, size_t to)
{
    Item& r = items[size_t(order[from])];
    Item& p = items[size_t(order[to])];
    for (size_t k = to + 1; k < from; ++k)
        ++items[size_t(order[k])].depthIndex;
    r.depthIndex = p.depthIndex;
    ++p.depthIndex;
    const int32_t moved = order[from];
    std::copy_backward(order.begin() + std::ptrdiff_t(to), order.begin() + std::ptrdiff_t(from),
                       order.begin() + std::ptrdiff_t(from) + 1);
    order[to] = moved;
    SummariseBlocks(to, from);
}

void DepthSortPasses::Block::Take(const Item& e)
{
    if (!e.visible)
        return;
    auto least = [](float now, float v) { return std::isnan(v) ? -Highest : std::min(now, v); };
    xMin = least(xMin, e.x);
    yMin = least(yMin, e.y);
    sumMin = least(sumMin, e.x + e.y);
    if (e.width == 0.0f && e.height == 0.0f)
        pointKeyMin = least(pointKeyMin, e.depthKey);
}

void DepthSortPasses::Block::Take(const Block& b)
{
    xMin = std::min(xMin, b.xMin);
    yMin = std::min(yMin, b.yMin);
    sumMin = std::min(sumMin, b.sumMin);
    pointKeyMin = std::min(pointKeyMin, b.pointKeyMin);
}

void DepthSortPasses::SummariseBlocks(size_t first, size_t last)
{
    if (levelCount == 0)
        return;
    std::vector<Block>& blocks = levels[0];
    for (size_t b = first / BlockSize; b <= last / BlockSize && b < blocks.size(); ++b)
    {
        Block block;
        const size_t end = std::min(order.size(), (b + 1) * BlockSize);
        for (size_t k = b * BlockSize; k < end; ++k)
            block.Take(items[size_t(order[k])]);
        blocks[b] = block;
    }
    size_t span = BlockSize;
    for (size_t level = 1; level < levelCount; ++level)
    {
        const std::vector<Block>& below = levels[level - 1];
        span *= Fan;
        for (size_t g = first / span; g <= last / span && g < levels[level].size(); ++g)
        {
            Block group;
            const size_t end = std::min(below.size(), (g + 1) * Fan);
            for (size_t k = g * Fan; k < end; ++k)
                group.Take(below[k]);
            levels[level][g] = group;
        }
    }
}

// The rules can move r against p only if r.x < p.x + p.width and r.y <
// p.y + p.height with r.x < p.x or r.y < p.y, or if both are points and r's
// depth key is the lower. Then also r.x + r.y <= p.x + p.width + p.y +
// p.height once rounded, since rounding keeps the order of sums.
bool DepthSortPasses::OutOfReach(const Item& p, bool pPoint, const Block& block)
{
    const float right = p.x + p.width;
    const float bottom = p.y + p.height;
    const bool noOverlap = block.xMin >= right || block.yMin >= bottom ||
                           (block.xMin >= p.x && block.yMin >= p.y) ||
                           block.sumMin > right + bottom;
    if (!pPoint)
        return noOverlap;
    return noOverlap && block.pointKeyMin >= p.depthKey;
}

size_t DepthSortPasses::Passable(const Item& p, bool pPoint, size_t j) const
{
    if (j % BlockSize != 0)
        return 0;
    // The widest summary starting at j that no item of can meet the rules.
    size_t span = BlockSize;
    size_t widest = 0;
    for (size_t level = 0; level < levelCount && j % span == 0; ++level, span *= Fan)
        if (OutOfReach(p, pPoint, levels[level][j / span]))
            widest = span;
        else
            break;
    return widest;
}

bool DepthSortPasses::Pass()
{
    bool changed = false;
    const size_t n = order.size();
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const int32_t pi = order[i];
        Item& p = items[size_t(pi)];
        if (!p.visible)
            continue;
        const bool pPoint = p.width == 0.0f && p.height == 0.0f;
        size_t j = i + 1;
        while (j < n)
        {
            // Whole blocks and groups of blocks that no item of can meet the
            // rules are passed over, as the item-by-item scan would pass each
            // of their items: in an order that is nearly right, an item meets
            // only the few near it in depth, and the scan costs about log n.
            for (size_t skip = Passable(p, pPoint, j); skip != 0 && j < n;
                 skip = j < n ? Passable(p, pPoint, j) : 0)
                j += skip;
            if (j >= n)
                break;
            const int32_t ri = order[j];
            Item& r = items[size_t(ri)];
            if (!r.visible)
            {
                ++j;
                continue;
            }
            const bool points = pPoint && r.width == 0.0f && r.height == 0.0f;
            const bool rAbove = r.depthKey < p.depthKey;
            if (r.x < p.x + p.width && r.y < p.y + p.height && (r.x < p.x || r.y < p.y))
            {
                MoveBehind(i, j);
                p.afterOverlap = ri;
                r.beforeOverlap = pi;
                i = j;
            }
            else if (points && rAbove &&
                     (p.beforeOverlap == None ||
                      items[size_t(p.beforeOverlap)].depthIndex > r.depthIndex))
            {
                MoveBehind(i, j);
                p.afterKey = ri;
                i = j;
            }
            else if (points && rAbove &&
                     (r.afterOverlap == None ||
                      items[size_t(r.afterOverlap)].depthIndex < p.depthIndex) &&
                     (r.afterKey == None || items[size_t(r.afterKey)].depthIndex < p.depthIndex))
            {
                MoveInFront(j, i);
                ++i;
            }
            else
            {
                ++j;
                continue;
            }
            changed = true;
            j = i + 1;
        }
    }
    return changed;
}

void DepthSortPasses::TakeState(std::vector<int32_t>& state) const
{
    state.clear();
    for (int32_t i : order)
    {
        const Item& e = items[size_t(i)];
        state.push_back(i);
        state.push_back(e.afterOverlap);
        state.push_back(e.afterKey);
        state.push_back(e.beforeOverlap);
        state.push_back(e.depthIndex);
    }
}

// The depth indexes come back as they were kept: the items sorted may be a
// stretch of a list whose first place is not 0.
void DepthSortPasses::RestoreState(const std::vector<int32_t>& state)
{
    for (size_t k = 0, place = 0; k < state.size(); k += StateValues, ++place)
    {
        Item& e = items[size_t(state[k])];
        e.afterOverlap = state[k + 1];
        e.afterKey = state[k + 2];
        e.beforeOverlap = state[k + 3];
        e.depthIndex = state[k + 4];
        order[place] = state[k];
    }
}

namespace
{

uint64_t HashState(const std::vector<int32_t>& state)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ state.size();
    for (int32_t v : state)
    {
        h ^= uint32_t(v);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}

} // namespace

void DepthSortPasses::Run(int maxPasses, bool shortcut)
{
    for (Item& e : items)
        e.afterOverlap = e.afterKey = e.beforeOverlap = None;
    // A short sort (a stretch of a list, most often) has no block to pass
    // over; the summaries of a longer one keep their room for the next.
    levelCount = 0;
    for (size_t span = BlockSize; order.size() > BlockSize && span < order.size() * Fan;
         span *= Fan, ++levelCount)
    {
        if (levels.size() == levelCount)
            levels.emplace_back();
        levels[levelCount].assign((order.size() + span - 1) / span, Block{});
    }
    if (!order.empty())
        SummariseBlocks(0, order.size() - 1);
    history.clear();
    // Clearing a map costs its buckets, however few it holds.
    if (!seen.empty())
        seen.clear();
    const size_t stateSize = order.size() * StateValues;
    bool changed = true;
    for (int pass = 1; changed && pass <= maxPasses; ++pass)
    {
        changed = Pass();
        if (!changed || !shortcut)
            continue;
        // A pass depends only on the order and the guards. Once a pass leaves
        // a state an earlier pass left, the passes since then repeat until
        // the last: the state the last pass would leave is the one kept from
        // the same place in the repeat. States are kept for every pass, so a
        // repeat of any length is found (the list form keeps the latest few
        // and finds the short ones; with longer ones it runs every pass and
        // comes to the same state).
        TakeState(now);
        const uint64_t hash = HashState(now);
        const auto found = seen.find(hash);
        if (found != seen.end())
        {
            const int first = found->second;
            const auto at = history.begin() + std::ptrdiff_t(size_t(first - 1) * stateSize);
            if (std::equal(now.begin(), now.end(), at))
            {
                const int last = first + (maxPasses - first) % (pass - first);
                const auto kept = history.begin() + std::ptrdiff_t(size_t(last - 1) * stateSize);
                now.assign(kept, kept + std::ptrdiff_t(stateSize));
                RestoreState(now);
                return;
            }
        }
        // Passes are kept in order; a full store stops keeping (the passes then
        // simply run), and a hash already taken keeps its first pass.
        if (history.size() + stateSize > MaxKeptValues ||
            size_t(pass - 1) * stateSize != history.size())
            continue;
        history.insert(history.end(), now.begin(), now.end());
        seen.emplace(hash, pass);
    }
}
