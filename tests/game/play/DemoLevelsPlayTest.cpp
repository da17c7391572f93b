// Demo levels of their own for what no career level shows: the building
// kinds that stand on none, each made from the level file and drawn with its
// pictures (the ruins among them as the sites they start as), and what they
// do when clicked; the waterfall of level "9", running down in strips, and a
// lake whose water shows through its level's background. Nothing the game
// reads for them is missing.
#include "CareerLevels.h"

#include "game/app/common/BuildingType.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingAction.h"
#include "game/buildings/HutBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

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

// What those kinds do once the player clicks them: the menhir house and the
// enemy's hut are freed of their dwellers and the village's people move in;
// the big heap is cleared and its gold and food lie where it stood; the jam
// is cleared from the river, whose squares are closed again where it stood.
TEST(DemoLevelsPlay, TheHutsAreFreedTheHeapSpillsItsGoodsAndTheJamLeavesTheRiverClosed)
{
    PlayDriver game("-level Wonders");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));

    for (const char* name : {"mengirHouse", "enemyHut"})
    {
        auto* hut = dynamic_cast<HutBuilding*>(career::NamedBuilding(*level, name));
        ASSERT_NE(hut, nullptr) << name;
        EXPECT_FALSE(hut->IsAcquired()) << name;
        EXPECT_EQ(hut->GetResidentCount(), 0) << name;
        career::ClickOn(game, *hut);
        EXPECT_TRUE(game.RunUntil([&] { return hut->IsAcquired(); }, 100)) << name;
        EXPECT_TRUE(game.RunUntil([&] { return hut->GetResidentCount() > 0; }, 100)) << name;
    }

    Building* heap = career::NamedBuilding(*level, "bigHeap");
    Building* jam = career::NamedBuilding(*level, "riverJam");
    ASSERT_NE(heap, nullptr);
    ASSERT_NE(jam, nullptr);
    const LevelSquare* jamAnchor = jam->GetAnchorSquare();
    const int jamColumn = jamAnchor->column, jamRow = jamAnchor->row;
    const int jamWidth = jam->GetFootprintWidth(), jamHeight = jam->GetFootprintHeight();
    // The level lays the jam on open squares: only its clearing closes them.
    EXPECT_FALSE(jamAnchor->forbidden);
    // A heap being cleared, or gone: a click that found every villager busy
    // is tried again.
    auto gone = [&](const char* name)
    {
        const Building* left = career::NamedBuilding(*level, name);
        return left == nullptr || left->GetState() == BuildingAction::BeingRemoved;
    };
    for (const char* name : {"bigHeap", "riverJam"})
    {
        bool ordered = false;
        for (int tries = 0; tries < 5 && !ordered; ++tries)
        {
            career::ClickOn(game, *career::NamedBuilding(*level, name));
            game.Frames(40);
            const Building* left = career::NamedBuilding(*level, name);
            ordered = gone(name) || left->GetState() == BuildingAction::Demolish;
        }
        EXPECT_TRUE(ordered) << name;
    }
    ASSERT_TRUE(game.RunUntil([&] { return gone("bigHeap") && gone("riverJam"); }, 2000));
    int gold = 0, food = 0;
    for (const Collectable* item : level->GetCollectables().GetItems())
    {
        gold += item->GetContents().GetAmount(ItemType::Gold) == 8 ? 1 : 0;
        food += item->GetContents().GetAmount(ItemType::Food) == 6 ? 1 : 0;
    }
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(food, 1);
    for (int r = jamRow; r < jamRow + jamHeight; ++r)
        for (int c = jamColumn; c < jamColumn + jamWidth; ++c)
            EXPECT_TRUE(level->GetGrid().GetSquare(c, r)->forbidden) << c << " " << r;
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
        EXPECT_TRUE(level->GetSound().HasBackgroundAlpha());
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
