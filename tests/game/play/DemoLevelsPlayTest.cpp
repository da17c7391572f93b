// Demo levels of their own for what no career level shows: the building
// kinds that stand on none, each made from the level file and drawn with its
// pictures (the ruins among them as the sites they start as); the waterfall
// of level "9", running down in strips, and a lake whose water shows through
// its level's background. Nothing the game reads for them is missing.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/buildings/BuildingType.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace play;

namespace
{

// How many pixels of the rectangle differ in their first byte between two
// pictures of the play's 1024-wide window.
int ChangedPixels(const ImageData& before, const ImageData& after, int left, int top, int right,
                  int bottom)
{
    EXPECT_EQ(before.pixels.GetCount(), after.pixels.GetCount());
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += before.pixels[(y * 1024 + x) * 4] != after.pixels[(y * 1024 + x) * 4];
    return changed;
}

} // namespace

TEST(DemoLevelsPlay, TheKindsNoCareerLevelShowsStandOnTheirOwnLevel)
{
    PlayDriver game("-level Wonders");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    std::set<std::string> kinds;
    for (GridBuilding* standing : level->GetBuildings())
        if (const auto* building = dynamic_cast<const Building*>(standing))
            kinds.insert(BuildingTypeName(building->GetKindType()));
    for (const char* kind :
         {"Stonehenge", "Sphinx", "MengirHouse", "BrokenIdol", "GemVein", "GarbageVeryBig", "Raft",
          "Bridge", "Brand", "BrandDecor", "Wheat", "RiverJam", "SavageHutEnemy"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    game.Frames(100);
    EXPECT_TRUE(game.MatchesPicture("wonders_building_kinds"));
    EXPECT_TRUE(career::LogIsClean(game));
}

// Water seen through holes in a level's background, in two pictures 20
// frames apart: level "9"'s waterfall runs down the slope and its foot in
// strips, under the rocks at its foot; the lake of "Lakeside" shows the water
// animation, while the ground round it stays as it was.
TEST(DemoLevelsPlay, WaterShowsThroughTheBackgroundAndRuns)
{
    struct Region
    {
        const char* what;
        int left, top, right, bottom;
        int atLeast, atMost; // pixels changed between the two pictures
    };
    struct Case
    {
        const char* level;
        const char* picture;
        std::vector<Region> regions;
    };
    const Case cases[] = {
        {"9",
         "level_nine_waterfall",
         {{"the waterfall's foot", 350, 500, 500, 700, 4001, 150 * 200},
          {"the slope", 740, 330, 800, 380, 501, 60 * 50}}},
        {"Lakeside",
         "lakeside_water",
         {{"the lake", 640, 560, 800, 620, 4001, 160 * 60},
          {"the ground", 900, 200, 1000, 260, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        PlayDriver game(std::string("-level ") + c.level);
        LevelScreen* level = StartLevel(game);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
        EXPECT_TRUE(level->HasBackgroundAlpha());
        game.Frames(50);
        EXPECT_TRUE(game.MatchesPicture(c.picture));
        const ImageData before = game.Capture();
        game.Frames(20);
        const ImageData after = game.Capture();
        for (const Region& r : c.regions)
        {
            const int changed = ChangedPixels(before, after, r.left, r.top, r.right, r.bottom);
            EXPECT_GE(changed, r.atLeast) << r.what;
            EXPECT_LE(changed, r.atMost) << r.what;
        }
        EXPECT_TRUE(career::LogIsClean(game));
    }
}
