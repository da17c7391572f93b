// The depth sort in stretches against the passes over the whole list, on
// generated lists: spread and crowded, points and boxes, ties on the lattice,
// hidden items, crossing boxes that exchange for ever, lists in order from
// the last frame with some items moved or new at the front, and lists in no
// order at all. Both must leave the same order, depth indexes and guards.
#include "game/level/DepthSort.h"
#include "game/level/DepthSortPasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using Item = DepthSort::Item;
constexpr int kMaxPasses = 1000;

// Everything a sort leaves, by place in the added order: where each item
// ends and its depth index and guards.
struct Outcome
{
    std::vector<int32_t> order;
    std::vector<std::vector<int32_t>> items;
    bool operator==(const Outcome&) const = default;
};

template <typename Sort>
Outcome Read(const Sort& sort, size_t count)
{
    Outcome outcome{sort.Order(), {}};
    for (size_t i = 0; i < count; ++i)
    {
        const Item& e = sort.GetItem(int32_t(i));
        outcome.items.push_back({e.depthIndex, e.afterOverlap, e.afterKey, e.beforeOverlap});
    }
    return outcome;
}

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << "order";
    for (int32_t i : outcome.order)
        *out << ' ' << i;
    *out << "; items";
    for (const std::vector<int32_t>& e : outcome.items)
        *out << " (" << e[0] << ' ' << e[1] << ' ' << e[2] << ' ' << e[3] << ')';
}

Outcome SortList(const std::vector<Item>& list, bool inStretches, bool shortcut,
                 size_t* stretches = nullptr)
{
    DepthSort sort;
    sort.Begin(list.size());
    for (const Item& e : list)
        sort.Add(e);
    sort.Run(kMaxPasses, shortcut, inStretches);
    if (stretches != nullptr)
        *stretches = sort.StretchCount();
    return Read(sort, list.size());
}

// The list in the order a sort left, numbered again from 0: the next frame's
// list before anything moves.
std::vector<Item> InSortedOrder(const std::vector<Item>& list, const Outcome& sorted)
{
    std::vector<Item> next;
    for (int32_t i : sorted.order)
    {
        next.push_back(list[size_t(i)]);
        next.back().depthIndex = int32_t(next.size() - 1);
    }
    return next;
}

// The level's depth key of a grid point: lower on the screen, higher key.
float KeyOf(float x, float y)
{
    return (x + y) * 16.0f;
}

struct SceneCase
{
    const char* name;
    int items;
    float extent;  // the side of the square the items stand in
    float lattice; // coordinates are multiples of it (ties), 0 for any
    int boxesIn;   // one item in this many is a box, 0 for none
    int hiddenIn;  // one item in this many is hidden, 0 for none
    bool crossing; // a pair of boxes that exchange for ever is added
    int seeds;
};

class DepthSortStretches : public testing::TestWithParam<SceneCase>
{
protected:
    float Coordinate(const SceneCase& c)
    {
        std::uniform_real_distribution<float> at(0.0f, c.extent);
        const float v = at(random);
        return c.lattice > 0.0f ? std::floor(v / c.lattice) * c.lattice : v;
    }
    Item MakeItem(const SceneCase& c)
    {
        Item e;
        e.x = Coordinate(c);
        e.y = Coordinate(c);
        if (c.boxesIn > 0 && random() % unsigned(c.boxesIn) == 0)
        {
            e.width = float(1 + random() % 3) * (random() % 4 == 0 ? 0.5f : 1.0f);
            e.height = random() % 2 == 0 ? e.width : float(1 + random() % 2);
        }
        e.depthKey = KeyOf(e.x, e.y);
        e.visible = c.hiddenIn == 0 || random() % unsigned(c.hiddenIn) != 0;
        return e;
    }
    std::vector<Item> MakeList(const SceneCase& c)
    {
        std::vector<Item> list;
        for (int i = 0; i < c.items; ++i)
            list.push_back(MakeItem(c));
        if (c.crossing)
        {
            const float x = Coordinate(c);
            const float y = Coordinate(c);
            for (const auto& [dx, dy] : {std::pair{0.0f, 0.5f}, std::pair{0.5f, 0.0f}})
            {
                Item e;
                e.x = x + dx;
                e.y = y + dy;
                e.width = e.height = 1.0f;
                e.depthKey = KeyOf(e.x, e.y);
                list.insert(list.begin() + std::ptrdiff_t(random() % (list.size() + 1)), e);
            }
        }
        for (size_t i = 0; i < list.size(); ++i)
            list[i].depthIndex = int32_t(i);
        return list;
    }
    // Between frames: some items walk a little, one leaves, one joins at
    // the front (as a list takes a newcomer).
    void NextFrame(const SceneCase& c, std::vector<Item>& list)
    {
        std::uniform_real_distribution<float> step(-0.7f, 0.7f);
        for (int k = 0; k < 1 + c.items / 8 && !list.empty(); ++k)
        {
            Item& e = list[random() % list.size()];
            e.x += step(random);
            e.y += step(random);
            e.depthKey = KeyOf(e.x, e.y);
        }
        if (!list.empty())
            list.erase(list.begin() + std::ptrdiff_t(random() % list.size()));
        list.insert(list.begin(), MakeItem(c));
        for (size_t i = 0; i < list.size(); ++i)
            list[i].depthIndex = int32_t(i);
    }

    std::mt19937 random;
};

TEST_P(DepthSortStretches, LeaveWhatThePassesOverTheWholeListLeave)
{
    const SceneCase& c = GetParam();
    for (int seed = 1; seed <= c.seeds; ++seed)
    {
        random.seed(uint32_t(seed));
        std::vector<Item> list = MakeList(c);
        for (int frame = 0; frame < 5; ++frame)
        {
            for (bool shortcut : {true, false})
            {
                const Outcome whole = SortList(list, false, shortcut);
                const Outcome stretches = SortList(list, true, shortcut);
                ASSERT_EQ(stretches, whole)
                    << "seed " << seed << ", frame " << frame << (shortcut ? "" : ", every pass");
            }
            list = InSortedOrder(list, SortList(list, false, true));
            NextFrame(c, list);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DepthSortStretches,
    testing::Values(SceneCase{"PointsSpread", 200, 30.0f, 0.0f, 0, 0, false, 16},
                    SceneCase{"PointsOnALattice", 120, 10.0f, 1.0f, 0, 6, false, 60},
                    SceneCase{"BoxesSpread", 150, 40.0f, 0.5f, 1, 0, false, 8},
                    SceneCase{"MixedSpread", 200, 30.0f, 0.0f, 5, 8, false, 10},
                    SceneCase{"MixedCrowded", 30, 4.0f, 0.5f, 3, 8, false, 60},
                    SceneCase{"FewTied", 6, 2.0f, 1.0f, 2, 4, false, 400},
                    SceneCase{"CrossingAmongSpread", 60, 20.0f, 0.5f, 4, 10, true, 30},
                    SceneCase{"CrossingCrowded", 12, 3.0f, 0.5f, 2, 0, true, 200}),
    [](const testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

// A list in the order the last frame left, nothing moved, falls into short
// stretches when its items stand apart; one in no order is one stretch.
TEST(DepthSortStretchCuts, AListInOrderFallsIntoShortStretches)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0.0f, 40.0f);
    std::vector<Item> list;
    for (int i = 0; i < 400; ++i)
    {
        Item e;
        e.x = at(random);
        e.y = at(random);
        e.depthKey = KeyOf(e.x, e.y);
        e.depthIndex = i;
        list.push_back(e);
    }
    size_t stretches = 0;
    const Outcome first = SortList(list, true, true, &stretches);
    EXPECT_LT(stretches, 10u);
    const std::vector<Item> sorted = InSortedOrder(list, first);
    const Outcome again = SortList(sorted, true, true, &stretches);
    EXPECT_GT(stretches, 300u);
    EXPECT_EQ(again, SortList(sorted, false, true));
}

// Values that compare with nothing cut nothing they could be met across.
TEST(DepthSortStretchCuts, ValuesThatCompareWithNothingLeaveWhatThePassesLeave)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<Item>> lists = {
        {{5, 5, 0, 0, 160}, {nan, 1, 0, 0, 16}, {1, 1, 0, 0, 32}, {9, 9, 0, 0, nan}},
        {{5, 5, 1, 1, 160}, {1, 1, inf, 1, 32}, {0, 0, 0, 0, 0}, {-inf, 3, 0, 0, -inf}},
        {{3, 3, 0, 0, 96}, {2, 2, nan, nan, 64}, {1, 1, 0, 0, 32}, {0, 0, 0, 0, nan}},
    };
    for (size_t s = 0; s < lists.size(); ++s)
    {
        std::vector<Item> list = lists[s];
        for (size_t i = 0; i < list.size(); ++i)
            list[i].depthIndex = int32_t(i);
        EXPECT_EQ(SortList(list, true, true), SortList(list, false, true)) << "list " << s;
    }
}

// Two boxes that cross exchange places on every pass; the passes then skip to
// the state of their last pass once one repeats. Sorted as a stretch that
// starts further down the list, that state keeps the stretch's own depth
// indexes, not indexes counted from 0.
TEST(DepthSortPassesShortcut, ARepeatedStateKeepsTheStretchsDepthIndexes)
{
    constexpr int32_t kFirstPlace = 37;
    const std::vector<Item> crossing = {
        {0, 5, 1, 1, 80}, {0.5f, 4.5f, 1, 1, 80}, {3, 3, 0, 0, 96}, {2, 2, 0, 0, 64}};
    Outcome outcomes[2];
    for (bool shortcut : {true, false})
    {
        DepthSortPasses passes;
        passes.Begin(crossing.size());
        for (size_t i = 0; i < crossing.size(); ++i)
        {
            Item e = crossing[i];
            e.depthIndex = kFirstPlace + int32_t(i);
            passes.Add(e);
        }
        passes.Run(kMaxPasses, shortcut);
        outcomes[shortcut] = Read(passes, crossing.size());
    }
    EXPECT_EQ(outcomes[true], outcomes[false]);
    for (size_t place = 0; place < crossing.size(); ++place)
        EXPECT_EQ(outcomes[true].items[size_t(outcomes[true].order[place])][0],
                  kFirstPlace + int32_t(place));

    // The same pair behind items that stand apart from it: the sort in
    // stretches takes the shortcut in a stretch that starts at place 4.
    std::vector<Item> list = {
        {0, 0, 0, 0, 0}, {1, 1, 0, 0, 32}, {2, 2, 1, 1, 64}, {3, 3, 0, 0, 96}};
    for (Item e : crossing)
    {
        e.x += 20.0f;
        e.y += 20.0f;
        e.depthKey = KeyOf(e.x, e.y);
        list.push_back(e);
    }
    for (size_t i = 0; i < list.size(); ++i)
        list[i].depthIndex = int32_t(i);
    size_t stretches = 0;
    const Outcome inStretches = SortList(list, true, true, &stretches);
    EXPECT_GT(stretches, 1u);
    EXPECT_EQ(inStretches, SortList(list, false, false));
}

} // namespace
