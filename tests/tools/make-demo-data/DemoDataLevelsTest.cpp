// The level files of the generated folder, read by the game's level reader: the main-menu
// level and every career level of the levels list have one, each reads without a logged word,
// its background and road sheet exist at the sizes the level draws them, and its roads,
// buildings and points lie on the squares the game lets them use.

#include "DemoDataTestSupport.h"

#include "framework/core/TextConversion.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/ImageDecoder.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/PropsLibrary.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelGrid.h"
#include "tests/game/support/LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::vector<std::string> LevelNames()
{
    LevelsDescription levels;
    levels.Load(String((BuiltData() / "Levels.xml").string().c_str()));
    std::vector<std::string> names = {"menu"};
    for (int i = 0; i < levels.careerLevels.GetCount(); ++i)
        names.push_back(levels.careerLevels[i].name.c_str());
    return names;
}

// The level file as the game names it: relative to the folder that holds Data/.
String LevelPath(const std::string& name)
{
    const String relative = MakeLevelFilePath(name.c_str());
    return String((BuiltData().parent_path() / relative.c_str()).string().c_str());
}

const char* RoadSheetOf(int roadsSetting)
{
    switch (roadsSetting)
    {
    case 0:
    case 3:
        return "RoadsRock";
    case 2:
        return "RoadsSnow";
    case 4:
        return "RoadsDesert";
    default:
        return "RoadsForest";
    }
}

} // namespace

TEST(DemoDataLevels, EveryLevelReadsWithoutAWordLogged)
{
    const std::vector<std::string> names = LevelNames();
    ASSERT_GE(names.size(), 7u);
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        const LevelFileData level = ReadLevelFile(LevelPath(name));
        EXPECT_TRUE(log.lines.empty()) << log.All();
        EXPECT_TRUE(level.settings.rootFound);
        EXPECT_FALSE(level.settings.backgroundImage.IsEmpty());
        EXPECT_GT(level.roads.size(), 20u);
        EXPECT_FALSE(level.wayPoints.empty());
        EXPECT_GE(level.arrivalPoints.size(), 2u);
        EXPECT_FALSE(level.humanRecords.empty());
        EXPECT_FALSE(level.decor.empty());
        int mainBuildings = 0;
        for (const LevelBuildingRecord& building : level.buildings)
            mainBuildings += building.type == BuildingType::MainBuilding;
        EXPECT_EQ(mainBuildings, 1);
        if (name != "menu")
        {
            EXPECT_GE(level.goals.size(), 1u);
            EXPECT_FALSE(level.collectables.empty());
        }
    }
}

TEST(DemoDataLevels, PicturesExistAtTheSizesTheLevelDraws)
{
    for (const std::string& name : LevelNames())
    {
        SCOPED_TRACE(name);
        const LevelFileData level = ReadLevelFile(LevelPath(name));
        // The background covers the level's 1024 x 768 screen, without alpha of its own.
        ImageData background;
        ASSERT_TRUE(LoadJpegImage(
            (BuiltData() / (std::string(level.settings.backgroundImage.c_str()) + ".jpg")).c_str(),
            background));
        EXPECT_EQ(background.width, 1024);
        EXPECT_EQ(background.height, 768);
        // The road sheet holds 6 x 4 tiles of a square's bounding box (79 x 46).
        ImageData roads;
        ASSERT_TRUE(LoadPngImage((BuiltData() / "Images/Grid" /
                                  (std::string(RoadSheetOf(level.settings.roadsSetting)) + ".png"))
                                     .c_str(),
                                 roads));
        EXPECT_EQ(roads.width / 6, 79);
        EXPECT_EQ(roads.height / 4, 46);
        EXPECT_EQ(roads.format, PixelFormatA8R8G8B8);
    }
}

TEST(DemoDataLevels, RoadsBuildingsAndPointsLieWhereTheGameAllowsThem)
{
    BalanceScope balance;
    balance.LoadFile(String((BuiltData() / "BalanceSettings.xml").string().c_str()));
    PropsLibrary props;
    props.Load(String((BuiltData() / "Props.xml").string().c_str()));
    for (const std::string& name : LevelNames())
    {
        SCOPED_TRACE(name);
        const LevelFileData level = ReadLevelFile(LevelPath(name));
        LevelGrid grid;
        // Roads go on open ground only: off the margins and the screen's edge.
        for (const IntPoint& at : level.roads)
        {
            const LevelSquare* square = grid.GetSquare(at.x, at.y);
            EXPECT_TRUE(square->buildable) << at.x << " " << at.y;
        }
        EXPECT_EQ(ApplyLevelGrid(level, grid), static_cast<int>(level.roads.size()));

        // Every building's footprint lies on buildable squares without a road, and no two
        // buildings share a square.
        std::set<std::pair<int, int>> taken;
        for (const LevelBuildingRecord& building : level.buildings)
        {
            const IntPoint size =
                Balance::GetBuildingKind(building.type).levels.GetCount() > 0
                    ? Balance::GetBuildingKind(building.type).levels[0].squaresOccupied
                    : IntPoint(1, 1);
            for (int r = 0; r < std::max(size.y, 1); ++r)
                for (int c = 0; c < std::max(size.x, 1); ++c)
                {
                    const int column = building.square.x + c, row = building.square.y + r;
                    const LevelSquare* square = grid.FindSquare(column, row);
                    ASSERT_NE(square, nullptr) << BuildingTypeName(building.type);
                    EXPECT_TRUE(square->buildable) << BuildingTypeName(building.type);
                    EXPECT_FALSE(square->HasRoad()) << BuildingTypeName(building.type);
                    EXPECT_TRUE(taken.insert({column, row}).second)
                        << BuildingTypeName(building.type);
                }
        }
        // Way points and villagers' start points are on the screen; decor names a prop.
        for (const LevelNamedPoint& point : level.wayPoints)
        {
            EXPECT_GE(point.point.x, 0);
            EXPECT_LT(point.point.x, 1024);
            EXPECT_GE(point.point.y, 0);
            EXPECT_LT(point.point.y, 768);
        }
        for (const LevelDecorRecord& decor : level.decor)
            EXPECT_NE(props.Find(decor.propName), nullptr) << decor.propName.c_str();
    }
}

TEST(DemoDataLevels, TheMenuVillageHasEveryNamedBuilding)
{
    const LevelFileData menu = ReadLevelFile(LevelPath("menu"));
    std::set<std::string> ids;
    for (const LevelBuildingRecord& building : menu.buildings)
        if (const WString* id = building.element.FindAttribute(u"id"))
            ids.insert(WideToUtf8(*id).c_str());
    for (const char* name : {"hut", "foresthut", "pigfarm", "tree", "kust", "pole1", "pole2",
                             "bush1", "bush2", "klumba1", "klumba2"})
        EXPECT_EQ(ids.count(name), 1u) << name;
}

TEST(DemoDataLevels, TheSecondLevelStandsManyKindsWithSitesAnUpgradeAndAFire)
{
    const LevelFileData level = ReadLevelFile(LevelPath("RiverBend"));
    std::set<int> kinds;
    int sites = 0, burning = 0, upgraded = 0;
    for (const LevelBuildingRecord& building : level.buildings)
    {
        kinds.insert(building.type);
        sites += building.element.FindAttribute(u"isConstructionRequired") != nullptr ? 1 : 0;
        burning += building.element.FindAttribute(u"isBurning") != nullptr ? 1 : 0;
        upgraded += building.element.FindAttribute(u"upgrade") != nullptr ? 1 : 0;
    }
    EXPECT_GE(kinds.size(), 15u);
    EXPECT_EQ(sites, 3);
    EXPECT_EQ(burning, 1);
    EXPECT_EQ(upgraded, 1);
}
