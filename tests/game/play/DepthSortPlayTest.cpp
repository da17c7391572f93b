// Every demo level, run for a while as it plays by itself (villagers walk to
// their work and about, animals roam), shows the same pictures whether each
// draw layer is sorted in stretches, as the game does, or by the passes over
// the whole list.
#include "PlayScript.h"

#include "game/level/LevelScreen.h"
#include "tests/game/support/DemoLevels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace play;

namespace
{

constexpr int kFramesApart = 100;
constexpr int kPictures = 4;

// The level's pictures every kFramesApart frames, its layers sorted in
// stretches or over whole lists.
std::vector<ImageData> Pictures(const std::string& name, bool inStretches)
{
    std::vector<ImageData> pictures;
    PlayDriver game("-level " + name);
    LevelScreen* level = StartLevel(game);
    if (level == nullptr)
        return pictures;
    level->GetSortSwitches().inStretches = inStretches;
    for (int i = 0; i < kPictures && game.Frames(kFramesApart); ++i)
        pictures.push_back(game.Capture());
    game.Close();
    return pictures;
}

bool SamePixels(const ImageData& a, const ImageData& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.GetCount() != b.pixels.GetCount())
        return false;
    for (int i = 0; i < a.pixels.GetCount(); ++i)
        if (a.pixels[i] != b.pixels[i])
            return false;
    return true;
}

} // namespace

TEST(DepthSortPlay, EveryLevelLooksTheSameSortedInStretchesAsOverWholeLists)
{
    const std::vector<std::string> levels = DemoLevels();
    ASSERT_FALSE(levels.empty());
    for (const std::string& name : levels)
    {
        const std::vector<ImageData> stretches = Pictures(name, true);
        const std::vector<ImageData> whole = Pictures(name, false);
        ASSERT_EQ(stretches.size(), size_t(kPictures)) << name;
        ASSERT_EQ(whole.size(), size_t(kPictures)) << name;
        for (int i = 0; i < kPictures; ++i)
            EXPECT_TRUE(SamePixels(stretches[size_t(i)], whole[size_t(i)]))
                << name << ": picture " << i << " after " << (i + 1) * kFramesApart << " frames";
    }
}
