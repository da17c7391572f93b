// Every demo level, run for a while as it plays by itself (villagers walk to
// their work and about, animals roam), draws the same lists whether each
// draw layer is sorted in stretches, as the game does, or by the passes over
// the whole list: the same entities in the same order with the same depth
// indexes, so the same pictures. Each sort starts from the order the last
// frame's left: a frame the game drew is drawn once more, at the same
// moment, and the lists that drawing sorted are compared with the class's
// passes over each whole list, run on the lists as that drawing found them.
#include "PlayScript.h"

#include "game/level/LevelScreen.h"
#include "tests/game/support/DemoLevels.h"
#include "tests/game/support/ListDepthSort.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace play;

namespace
{

constexpr int kFramesApart = 100;
constexpr int kPictures = 4;

// The draw layers at one moment: as the game's drawing sorted them, and as
// the passes over each whole list sort the same lists.
struct LayerLists
{
    std::vector<SortedPlaces> inStretches;
    std::vector<SortedPlaces> overWholeLists;
    size_t entities = 0;
};

// The level's lists every kFramesApart frames.
std::vector<LayerLists> Moments(const std::string& name)
{
    std::vector<LayerLists> moments;
    PlayDriver game("-level " + name);
    LevelScreen* level = StartLevel(game);
    if (level == nullptr)
        return moments;
    for (int i = 0; i < kPictures && game.Frames(kFramesApart); ++i)
    {
        LayerLists lists;
        std::vector<std::vector<const LevelEntity*>> before(LevelScreen::DrawLayerCount);
        for (int list = 0; list < LevelScreen::DrawLayerCount; ++list)
        {
            const std::vector<DepthSort::Item> items =
                DrawLayerItems(*level, list, before[size_t(list)]);
            lists.overWholeLists.push_back(SortWithClass(items, true, false));
            lists.entities += items.size();
        }
        if (!game.DrawAgain())
            break;
        for (int list = 0; list < LevelScreen::DrawLayerCount; ++list)
            lists.inStretches.push_back(DrawLayerPlaces(*level, list, before[size_t(list)]));
        moments.push_back(std::move(lists));
    }
    game.Close();
    return moments;
}

} // namespace

TEST(DepthSortPlay, EveryLevelDrawsTheSameListsSortedInStretchesAsOverWholeLists)
{
    const std::vector<std::string> levels = DemoLevels();
    ASSERT_FALSE(levels.empty());
    for (const std::string& name : levels)
    {
        const std::vector<LayerLists> moments = Moments(name);
        ASSERT_EQ(moments.size(), size_t(kPictures)) << name;
        for (int i = 0; i < kPictures; ++i)
        {
            const LayerLists& lists = moments[size_t(i)];
            EXPECT_GT(lists.entities, 0u) << name << ": nothing to sort";
            EXPECT_EQ(lists.inStretches, lists.overWholeLists)
                << name << ": the lists after " << (i + 1) * kFramesApart << " frames";
        }
    }
}
