// Every demo level, run for a while as it plays by itself (villagers walk to
// their work and about, animals roam), shows the same pictures whether each
// draw layer is sorted in stretches, as the game does, or by the passes over
// the whole list. Each sort starts from the order the last frame's left: a
// frame the game drew is drawn once more, at the same moment, with the
// passes over whole lists, so one game per level shows both.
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

// The level's pictures every kFramesApart frames: each as the game drew it,
// its layers sorted in stretches, and the same frame drawn again with the
// passes over whole lists.
struct LevelPictures
{
    std::vector<ImageData> inStretches;
    std::vector<ImageData> overWholeLists;
};

LevelPictures Pictures(const std::string& name)
{
    LevelPictures pictures;
    PlayDriver game("-level " + name);
    LevelScreen* level = StartLevel(game);
    if (level == nullptr)
        return pictures;
    LevelScreen::SortSwitches& sort = level->GetSortSwitches();
    for (int i = 0; i < kPictures && game.Frames(kFramesApart); ++i)
    {
        pictures.inStretches.push_back(game.Capture());
        sort.inStretches = false;
        const bool drawn = game.DrawAgain();
        sort.inStretches = true;
        if (!drawn)
            break;
        pictures.overWholeLists.push_back(game.Capture());
    }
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
        const LevelPictures pictures = Pictures(name);
        const std::vector<ImageData>& stretches = pictures.inStretches;
        const std::vector<ImageData>& whole = pictures.overWholeLists;
        ASSERT_EQ(stretches.size(), size_t(kPictures)) << name;
        ASSERT_EQ(whole.size(), size_t(kPictures)) << name;
        for (int i = 0; i < kPictures; ++i)
            EXPECT_TRUE(SamePixels(stretches[size_t(i)], whole[size_t(i)]))
                << name << ": picture " << i << " after " << (i + 1) * kFramesApart << " frames";
    }
}
