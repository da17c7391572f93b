/*
 * Sorts entities by relinking lists of indexes while the items stay where they are, so an index
 * names the same entity throughout. Run walks the passes and picks a move for each pair; a move
 * relinks the lists and renumbers the depth indexes together, because the guard tests in Run
 * compare those indexes as positions. With the shortcut, the state after each changing pass is
 * compared with recent ones, and a repeat ends the run early.
 */
#include "tests/game/support/ListDepthSort.h"

SortedPlaces ListDepthSort::Run(int maxPasses, bool shortcut)
{
    for (DepthSort::Item& e : items)
        e.afterOverlap = e.afterKey = e.beforeOverlap = None;
    const int32_t head = int32_t(items.size());
    bool changed = true;
    for (int pass = 1; changed && pass <= maxPasses; ++pass)
    {
        changed = false;
        // The step reads p's link after its moves, so entities p has jumped over wait for the next
        // pass for their own turn as p.
        for (int32_t p = next[size_t(head)]; p != None && next[size_t(p)] != None;
             p = next[size_t(p)])
        {
            if (!Item(p).visible)
                continue;
            int32_t r = next[size_t(p)];
            while (r != None)
            {
                if (!Item(r).visible)
                {
                    r = next[size_t(r)];
                    continue;
                }
                DepthSort::Item& pe = Item(p);
                DepthSort::Item& re = Item(r);
                const bool points = IsPoint(pe) && IsPoint(re);
                const bool rAbove = re.depthKey < pe.depthKey;
                // With 4 by 4 boxes, p at (10, 10) and r at (8, 12) match: 8 < 14, 12 < 14 and 8 <
                // 10. With the roles swapped they match again, so such a pair changes places on
                // each pass and needs the pass limit.
                if (re.x < pe.x + pe.width && re.y < pe.y + pe.height &&
                    (re.x < pe.x || re.y < pe.y))
                {
                    MoveBehind(p, r);
                    pe.afterOverlap = r;
                    re.beforeOverlap = p;
                }
                else if (points && rAbove &&
                         (pe.beforeOverlap == None ||
                          Item(pe.beforeOverlap).depthIndex > re.depthIndex))
                {
                    MoveBehind(p, r);
                    pe.afterKey = r;
                }
                else if (points && rAbove &&
                         (re.afterOverlap == None ||
                          Item(re.afterOverlap).depthIndex < pe.depthIndex) &&
                         (re.afterKey == None || Item(re.afterKey).depthIndex < pe.depthIndex))
                    MoveInFront(r, p);
                else
                {
                    r = next[size_t(r)];
                    continue;
                }
                changed = true;
                r = next[size_t(p)];
            }
        }
        if (!changed || !shortcut)
            continue;
        std::vector<int32_t>& now = states[size_t(pass % StatesKept)];
        TakeState(now);
        // Keeping back below pass compares just the slots this run has filled. With maxPasses 100,
        // pass 5 equal to pass 3 gives back 2 and last = 3 + 97 % 2 = 4, whose slot is still held.
        for (int back = 1; back < StatesKept && back < pass; ++back)
        {
            if (states[size_t((pass - back) % StatesKept)] != now)
                continue;
            // States repeat every `back` passes from pass - back on.
            const int last = pass - back + (maxPasses - (pass - back)) % back;
            RestoreState(states[size_t(last % StatesKept)]);
            return Places();
        }
    }
    return Places();
}

void ListDepthSort::Unlink(int32_t e)
{
    // The head gives even the first entity a valid prev; the tail has no next to mend.
    next[size_t(prev[size_t(e)])] = next[size_t(e)];
    if (next[size_t(e)] != None)
        prev[size_t(next[size_t(e)])] = prev[size_t(e)];
}
void ListDepthSort::MoveBehind(int32_t p, int32_t r)
{
    // With p, a, r at 3, 4, 5, a drops to 3, p takes 5 and r drops to 4.
    for (int32_t e = next[size_t(p)]; e != r; e = next[size_t(e)])
        --Item(e).depthIndex;
    Item(p).depthIndex = Item(r).depthIndex;
    --Item(r).depthIndex;
    Unlink(p);
    prev[size_t(p)] = r;
    next[size_t(p)] = next[size_t(r)];
    if (next[size_t(r)] != None)
        prev[size_t(next[size_t(r)])] = p;
    next[size_t(r)] = p;
}
void ListDepthSort::MoveInFront(int32_t r, int32_t p)
{
    // Must run before r is unlinked, or the walk would miss r and run off the end.
    for (int32_t e = next[size_t(p)]; e != r; e = next[size_t(e)])
        ++Item(e).depthIndex;
    Item(r).depthIndex = Item(p).depthIndex;
    ++Item(p).depthIndex;
    Unlink(r);
    next[size_t(r)] = p;
    prev[size_t(r)] = prev[size_t(p)];
    next[size_t(prev[size_t(p)])] = r;
    prev[size_t(p)] = r;
}

void ListDepthSort::TakeState(std::vector<int32_t>& state) const
{
    state.clear();
    for (int32_t e = next[items.size()]; e != None; e = next[size_t(e)])
    {
        const DepthSort::Item& item = items[size_t(e)];
        state.insert(state.end(), {e, item.afterOverlap, item.afterKey, item.beforeOverlap});
    }
}
void ListDepthSort::RestoreState(const std::vector<int32_t>& state)
{
    int32_t previous = int32_t(items.size());
    int index = 0;
    for (size_t i = 0; i < state.size(); i += 4)
    {
        DepthSort::Item& e = Item(state[i]);
        e.afterOverlap = state[i + 1];
        e.afterKey = state[i + 2];
        e.beforeOverlap = state[i + 3];
        // Indexes are not part of the state; counting from 0 matches the moves' own numbering when
        // the list started numbered that way.
        e.depthIndex = index++;
        prev[size_t(state[i])] = previous;
        next[size_t(previous)] = state[i];
        previous = state[i];
    }
    next[size_t(previous)] = None;
}

SortedPlaces ListDepthSort::Places() const
{
    SortedPlaces places;
    for (int32_t e = next[items.size()]; e != None; e = next[size_t(e)])
        places.emplace_back(size_t(e), items[size_t(e)].depthIndex);
    return places;
}
