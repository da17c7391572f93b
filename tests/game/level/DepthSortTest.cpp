// The depth sort over arrays against the sort over the linked list: generated
// scenes of points, boxes that overlap and cross, hidden entities, entities
// that move, join and leave between frames. The level's sort, and the class
// it sorts with run in stretches and over the whole list, must leave the same
// order and the same depth indexes as the list form after every sort.
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"

#include "framework/core/Random.h"
#include "tests/game/support/ListDepthSort.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

class Placed : public LevelEntity
{
public:
    Placed() : LevelEntity(EntityDecor) {}
};

// A level whose draw layer is sorted by the level and, from the same list,
// by the list form.
struct SortedLayer : testing::Test
{
    SortedLayer() { services.widgets.AddChild(&level); }
    ~SortedLayer() override { services.widgets.RemoveChild(&level); }

    // The list form with the repeat shortcut or running every pass; the
    // class sorts with the same.
    void SetShortcut(bool on) { shortcut = on; }
    void Join(const SortBox& box, bool visible)
    {
        auto* e = new Placed();
        level.AddEntity(e);
        e->AddToDrawLayer(box.x, box.y, 0, box.width, box.height);
        e->SetVisible(visible);
        joined.push_back(e);
    }
    void Leave(size_t i)
    {
        level.RemoveEntity(joined[i], true);
        joined.erase(joined.begin() + std::ptrdiff_t(i));
    }
    void Move(size_t i, float x, float y)
    {
        joined[i]->AddToDrawLayer(x, y, 0, joined[i]->GetSortBox().width,
                                  joined[i]->GetSortBox().height);
    }
    void SortBothAndCompare(const std::string& where)
    {
        std::vector<const LevelEntity*> before;
        const std::vector<DepthSort::Item> items = DrawLayerItems(level, 2, before);
        const SortedPlaces expected = SortAsList(items, shortcut);
        for (bool inStretches : {true, false})
            ASSERT_EQ(SortWithClass(items, shortcut, inStretches), expected)
                << where
                << (inStretches ? ", the class in stretches" : ", the class over the list");
        level.SortDrawLayer(2);
        ASSERT_EQ(DrawLayerPlaces(level, 2, before), expected) << where << ", the level";
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    std::vector<LevelEntity*> joined;
    bool shortcut = true;
};

// A box on a coarse lattice, so that edges meet, boxes cross and points share
// rows; a third of them points.
SortBox RandomBox(float extent)
{
    const float x = float(RandomInt(int(extent * 2))) * 0.5f;
    const float y = float(RandomInt(int(extent * 2))) * 0.5f;
    if (RandomInt(3) == 0)
        return {x, y, 0.0f, 0.0f};
    const float w = float(1 + RandomInt(3)) * (RandomInt(4) == 0 ? 0.5f : 1.0f);
    const float h = RandomInt(2) == 0 ? w : float(1 + RandomInt(3));
    return {x, y, w, h};
}

struct SceneCase
{
    const char* name;
    int entities;
    float extent; // the lattice's side, in squares
    bool shortcut;
    int seeds;
};

class DepthSortScenes : public SortedLayer, public testing::WithParamInterface<SceneCase>
{
};

TEST_P(DepthSortScenes, ArraysLeaveWhatTheListLeavesFrameAfterFrame)
{
    const SceneCase& c = GetParam();
    SetShortcut(c.shortcut);
    for (int seed = 1; seed <= c.seeds; ++seed)
    {
        SeedRandom(uint32_t(seed) * 7919u);
        for (int i = 0; i < c.entities; ++i)
            Join(RandomBox(c.extent), RandomInt(8) != 0);
        for (int frame = 0; frame < 6; ++frame)
        {
            const std::string where =
                "seed " + std::to_string(seed) + ", frame " + std::to_string(frame);
            SortBothAndCompare(where);
            if (HasFatalFailure())
                return;
            // Between frames a few walk, one leaves and one joins.
            for (int k = 0; k < 1 + c.entities / 8; ++k)
            {
                const size_t i = size_t(RandomInt(int(joined.size())));
                Move(i, joined[i]->GetSortBox().x + RandomFloat(-0.7f, 0.7f),
                     joined[i]->GetSortBox().y + RandomFloat(-0.7f, 0.7f));
            }
            Leave(size_t(RandomInt(int(joined.size()))));
            Join(RandomBox(c.extent), true);
        }
        while (!joined.empty())
            Leave(joined.size() - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DepthSortScenes,
                         testing::Values(SceneCase{"TwoEntities", 2, 3.0f, true, 40},
                                         SceneCase{"FewCrowded", 8, 3.0f, true, 40},
                                         SceneCase{"ManyCrowded", 40, 5.0f, true, 12},
                                         SceneCase{"ManySpread", 120, 24.0f, true, 4},
                                         SceneCase{"EveryPassCrowded", 12, 3.0f, false, 6},
                                         SceneCase{"AThousandScenes", 12, 5.0f, true, 1000},
                                         SceneCase{"LargeAndSpread", 400, 40.0f, true, 1}),
                         [](const testing::TestParamInfo<SceneCase>& info)
                         { return std::string(info.param.name); });

// Written-out cases: a pair of crossing boxes that exchange for ever, points
// that tie on their row, and an entity hidden among crossing boxes.
TEST_F(SortedLayer, HandPlacedScenesLeaveTheSameOrder)
{
    const std::vector<std::vector<SortBox>> scenes = {
        {{0, 5, 1, 1}, {0.5f, 4.5f, 1, 1}},
        {{2, 2, 0, 0}, {2, 2, 0, 0}, {3, 1, 0, 0}, {1, 3, 0, 0}},
        {{0, 5, 1, 1}, {0.5f, 4.5f, 1, 1}, {3, 3, 0, 0}, {0.2f, 4.8f, 2, 2}, {1, 1, 0, 0}},
    };
    for (bool shortcut : {true, false})
    {
        SetShortcut(shortcut);
        for (size_t s = 0; s < scenes.size(); ++s)
        {
            for (size_t i = 0; i < scenes[s].size(); ++i)
                Join(scenes[s][i], i != 2);
            SortBothAndCompare("scene " + std::to_string(s));
            while (!joined.empty())
                Leave(0);
        }
    }
}

} // namespace
