// Demo levels of their own for what no career level shows: the building
// kinds that stand on none, each made from the level file and drawn with its
// pictures (the ruins among them as the sites they start as). Nothing the
// game reads for them is missing.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/buildings/BuildingType.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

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
