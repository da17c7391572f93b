// Demo levels of their own for what no career level shows: the building
// kinds that stand on none, each made from the level file and drawn with its
// pictures; and the water that shows through the background of level "9",
// with its waterfall running down in strips. Nothing the game reads for them
// is missing.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/buildings/BuildingType.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace play;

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

// The lake and the waterfall's foot are holes in the background: the water
// animation runs through them, the waterfall's strips scroll down over them
// and its rocks stand on top; the waterfall is heard.
TEST(DemoLevelsPlay, TheWaterOfLevelNineShowsThroughItsBackgroundAndItsWaterfallRuns)
{
    PlayDriver game("-level 9");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    EXPECT_TRUE(level->HasBackgroundAlpha());
    game.Frames(50);
    EXPECT_TRUE(game.MatchesPicture("level_nine_water"));
    // A moment later the strips at the waterfall's foot have moved on.
    const ImageData before = game.Capture();
    game.Frames(20);
    const ImageData after = game.Capture();
    ASSERT_EQ(before.pixels.GetCount(), after.pixels.GetCount());
    int changed = 0;
    for (int y = 500; y < 760; ++y)
        for (int x = 330; x < 530; ++x)
            changed += before.pixels[(y * 1024 + x) * 4] != after.pixels[(y * 1024 + x) * 4];
    EXPECT_GT(changed, 1000);
    const auto sounds = game.SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Sounds/BackgroundWaterfall"), sounds.end());
    EXPECT_TRUE(career::LogIsClean(game));
}
