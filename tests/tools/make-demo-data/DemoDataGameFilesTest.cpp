// The game's own data files of the generated folder, read by the game's readers: nothing is
// logged while they are read, they hold what the game reads by index (trophy thresholds, rank
// steps, a career), every picture they name is a file, and the demo's other settings are game
// folders on the same files.

#include "DemoDataTestSupport.h"

#include "framework/core/TextConversion.h"
#include "framework/text/XmlReader.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/career/VersionSettings.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/PropsLibrary.h"
#include "tests/game/support/LevelFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <set>

namespace
{

namespace fs = std::filesystem;

String PathOf(const char* file)
{
    return String((BuiltData() / file).string().c_str());
}

std::string Narrow(const WString& text)
{
    return WideToUtf8(text).c_str();
}

// Every start element below the root, with its attributes, read by the framework's reader.
std::vector<std::pair<std::string, std::map<std::string, std::string>>> ElementsOf(const char* file)
{
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> elements;
    XmlReader reader(PathOf(file));
    bool root = true;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        if (root)
        {
            root = false;
            continue;
        }
        std::map<std::string, std::string> attributes;
        for (const XmlAttribute& attribute : reader.attributes)
            attributes[Narrow(attribute.name)] = Narrow(attribute.value);
        elements.emplace_back(Narrow(reader.name), attributes);
    }
    EXPECT_FALSE(reader.HasFailed()) << file;
    return elements;
}

} // namespace

TEST(DemoDataGameFiles, TheCareerIsListedWithPinsAndMusic)
{
    LogCapture log;
    LevelsDescription levels;
    levels.Load(PathOf("Levels.xml"));
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    ASSERT_GE(levels.careerLevels.GetCount(), 3);
    std::set<std::string> names;
    for (int i = 0; i < levels.careerLevels.GetCount(); ++i)
    {
        const LevelDescription& level = levels.careerLevels[i];
        EXPECT_TRUE(names.insert(level.name.c_str()).second) << level.name.c_str();
        EXPECT_TRUE(IsSafeLevelName(level.name));
        EXPECT_NE(level.name, String("menu")); // the menu and the ending are not career levels
        EXPECT_NE(level.name, String("game_end"));
        EXPECT_GT(level.mapPos.x, 0) << level.name.c_str();
        EXPECT_FALSE(level.nameMusic.IsEmpty()) << level.name.c_str();
    }
    // The first level keeps fire away while the player learns the village.
    EXPECT_FALSE(levels.careerLevels[0].fireAvailable);
    EXPECT_TRUE(levels.careerLevels[levels.careerLevels.GetCount() - 1].fireAvailable);
}

// The career is the demo of the whole village: every building kind the balance tunes stands
// on at least one of its levels, so that each is seen and played somewhere.
TEST(DemoDataGameFiles, EveryKindTheBalanceTunesStandsOnACareerLevel)
{
    std::set<std::string> tuned;
    for (const auto& [name, attributes] : ElementsOf("BalanceSettings.xml"))
        if (attributes.count("squaresOccupied") != 0 &&
            ParseBuildingType(Utf8ToWide(String(name.c_str()))) >= 0)
            tuned.insert(name);
    ASSERT_GE(tuned.size(), 30u);

    std::set<std::string> standing;
    for (const auto& [element, level] : ElementsOf("Levels.xml"))
    {
        if (element != "Level")
            continue;
        const std::string file = "Levels/" + level.at("name") + ".xml";
        for (const auto& [name, attributes] : ElementsOf(file.c_str()))
            if (name == "Building")
                standing.insert(attributes.at("type"));
    }
    for (const std::string& kind : tuned)
        EXPECT_EQ(standing.count(kind), 1u) << kind << " stands on no career level";
}

// Each of the four hidden-object places stands on a career level whose goals ask for a pack of
// its scene to be won, and it is that level's first such place, the one its goal counts.
TEST(DemoDataGameFiles, EveryHiddenObjectSceneIsSearchedOnACareerLevel)
{
    const int places[] = {BuildingType::Ship, BuildingType::Lunapark, BuildingType::Airship,
                          BuildingType::UFO};
    std::map<int, std::string> searchedOn;
    for (const auto& [element, level] : ElementsOf("Levels.xml"))
    {
        if (element != "Level")
            continue;
        const std::string file = "Levels/" + level.at("name") + ".xml";
        int first = -1;
        bool puzzleGoal = false;
        for (const auto& [name, attributes] : ElementsOf(file.c_str()))
        {
            if (name == "SolvePuzzle")
                puzzleGoal = true;
            if (name != "Building" || first >= 0)
                continue;
            const int type = ParseBuildingType(Utf8ToWide(String(attributes.at("type").c_str())));
            if (type >= BuildingType::Ship && type <= BuildingType::Cave)
                first = type;
        }
        if (first >= 0 && puzzleGoal)
            searchedOn[first] = level.at("name");
    }
    for (const int place : places)
        EXPECT_EQ(searchedOn.count(place), 1u)
            << "place " << place << " is searched on no career level";
}

TEST(DemoDataGameFiles, BalanceGivesEveryTrophyAndRankWithoutAWarning)
{
    LogCapture log;
    BalanceScope balance;
    balance.LoadFile(PathOf("BalanceSettings.xml"));
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    ASSERT_EQ(TrophyNeedTable.GetCount(), 24);
    for (int t = 0; t < 12; ++t)
    {
        EXPECT_GT(TrophyNeedTable[t], 0) << t;
        EXPECT_LT(TrophyNeedTable[t], TrophyNeedTable[t + 12]) << "silver below gold, " << t;
        EXPECT_NE(TrophyNeedTable[t + 12], INT_MAX) << t;
    }
    ASSERT_GE(Balance::GlobalMapScoreUpgradeValues.GetCount(), 2);
    for (int i = 1; i < Balance::GlobalMapScoreUpgradeValues.GetCount(); ++i)
        EXPECT_GT(Balance::GlobalMapScoreUpgradeValues[i],
                  Balance::GlobalMapScoreUpgradeValues[i - 1]);
    // A kind with an upgrade has two levels; the upgrade starts from the first.
    const BuildingKindBalance& hut = Balance::GetBuildingKind(BuildingType::Hut);
    ASSERT_EQ(hut.levels.GetCount(), 2);
    EXPECT_EQ(hut.levels[1].maxTenants, hut.levels[0].maxTenants);
    // An item's value is the factor its bonus applies, shown as a
    // percentage: a plain factor, not a score (Boots at 100 made villagers
    // walk a hundred times faster and read "10000% faster").
    for (int item = ItemType::ItemBoots; item <= ItemType::ItemGoldStatuette; ++item)
    {
        EXPECT_GE(Balance::GetItemValue(item), 1.0f) << item;
        EXPECT_LE(Balance::GetItemValue(item), 2.0f) << item;
    }
    EXPECT_GT(Balance::GetEnemyKind(0).health, 0);
}

TEST(DemoDataGameFiles, EveryPropAndHiddenObjectPictureIsAFile)
{
    PropsLibrary props;
    {
        LogCapture log;
        props.Load(PathOf("Props.xml"));
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    }
    int checked = 0;
    for (const auto& [element, attributes] : ElementsOf("Props.xml"))
    {
        ASSERT_EQ(element, "Decor");
        const PropDefinition* prop = props.Find(String(attributes.at("name").c_str()));
        ASSERT_NE(prop, nullptr) << attributes.at("name");
        // ---- Decor: a prop shows its picture or its animation; clouds and the waterfall's
        // spray draw pictures of the game's own.
        if (!prop->image.IsEmpty())
        {
            EXPECT_TRUE(
                fs::is_regular_file(BuiltData() / (std::string(prop->image.c_str()) + ".png")))
                << prop->image.c_str();
        }
        if (!prop->animation.IsEmpty())
        {
            EXPECT_TRUE(
                fs::is_regular_file(BuiltData() / (std::string(prop->animation.c_str()) + ".apk")))
                << prop->animation.c_str();
        }
        ++checked;
    }
    EXPECT_EQ(props.GetCount(), checked);
    EXPECT_GT(checked, 5);

    int objects = 0;
    for (const auto& [element, attributes] : ElementsOf("HiddenObjects/Objects.xml"))
    {
        ASSERT_EQ(element, "Object");
        EXPECT_FALSE(attributes.at("name").empty());
        EXPECT_TRUE(fs::is_regular_file(BuiltData() /
                                        ("Images/HiddenObjects" + attributes.at("image") + ".png")))
            << attributes.at("image");
        ++objects;
    }
    EXPECT_GT(objects, 5);
}

TEST(DemoDataGameFiles, PresetsAndMapWayCoverWhatTheirUsersAskFor)
{
    std::set<std::string> presets;
    for (const auto& [element, attributes] : ElementsOf("DistortionPresets.xml"))
    {
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(attributes.at("gridSize").c_str(), "%d %d", &x, &y), 2) << element;
        EXPECT_GE(x, 1);
        EXPECT_GE(y, 1);
        presets.insert(element);
    }
    for (const char* name :
         {"ShipTails", "LunaparkFlagTails", "ParachuteTails", "RopeTails", "TapesTails"})
        EXPECT_TRUE(presets.count(name)) << name;

    // One way point per career level, one curve between each two.
    LevelsDescription levels;
    levels.Load(PathOf("Levels.xml"));
    int points = 0, normals = 0;
    for (const auto& [element, attributes] : ElementsOf("GlobalMap.xml"))
    {
        points += element == "Point" ? 1 : 0;
        normals += element == "WayNormal" ? 1 : 0;
    }
    EXPECT_EQ(points, levels.careerLevels.GetCount());
    EXPECT_EQ(normals, levels.careerLevels.GetCount() - 1);
}

// The demo's other settings: each a game folder of its own beside the program, whose data are
// the demo's own files and whose settings differ from the demo's in what it is for alone.
TEST(DemoDataGameFiles, EachOtherSettingIsAGameFolderWithTheDemosDataAndItsOwnSettings)
{
    VersionSettings normal;
    ASSERT_TRUE(ReadVersionXml(normal, PathOf("Version.xml")).IsEmpty());
    EXPECT_FALSE(normal.submitStats);
    EXPECT_FALSE(normal.showDemoTrailerOnExit);
    EXPECT_FALSE(normal.memoryEfficientLoading);

    struct Case
    {
        const char* folder;
        void (*change)(VersionSettings&);
    };
    const Case cases[] = {
        {"statistics",
         [](VersionSettings& s)
         {
             s.submitStats = true;
             s.statsActive = true;
         }},
        {"trailer",
         [](VersionSettings& s)
         {
             s.showDemoTrailerOnExit = true;
             s.demoTrailerPath = "Data/Video/Trailer.ogv";
         }},
        {"memory-saving", [](VersionSettings& s) { s.memoryEfficientLoading = true; }},
    };
    for (const Case& c : cases)
    {
        const fs::path game = BuiltData().parent_path() / "variants" / c.folder;
        VersionSettings read;
        ASSERT_TRUE(ReadVersionXml(read, String((game / "Data" / "Version.xml").string().c_str()))
                        .IsEmpty())
            << c.folder;
        VersionSettings expected = normal;
        c.change(expected);
        EXPECT_EQ(read.productName, expected.productName) << c.folder;
        EXPECT_EQ(read.numTotalResources, expected.numTotalResources) << c.folder;
        EXPECT_EQ(read.cheatsEnabled, expected.cheatsEnabled) << c.folder;
        EXPECT_EQ(read.writeLogToGameFolder, expected.writeLogToGameFolder) << c.folder;
        EXPECT_EQ(read.submitStats, expected.submitStats) << c.folder;
        EXPECT_EQ(read.statsActive, expected.statsActive) << c.folder;
        EXPECT_EQ(read.showDemoTrailerOnExit, expected.showDemoTrailerOnExit) << c.folder;
        EXPECT_EQ(read.demoTrailerPath, expected.demoTrailerPath) << c.folder;
        EXPECT_EQ(read.memoryEfficientLoading, expected.memoryEfficientLoading) << c.folder;
        // The trailer the game is pointed at is there, relative to the game's folder.
        if (!read.demoTrailerPath.IsEmpty())
        {
            EXPECT_TRUE(fs::is_regular_file(game / read.demoTrailerPath.c_str())) << c.folder;
        }
        // The demo's own files, linked, not copies that could fall behind.
        for (const char* file : {"Levels.xml", "Video/Scene1.ogv", ".demo-data"})
            EXPECT_TRUE(fs::equivalent(game / "Data" / file, BuiltData() / file))
                << c.folder << ": " << file;
        EXPECT_FALSE(fs::equivalent(game / "Data" / "Version.xml", BuiltData() / "Version.xml"));
    }
    // The statistics' report page reads the script the game writes beside it.
    const std::string page =
        ReadWhole(BuiltData().parent_path() / "variants" / "statistics" / "html" / "index.html");
    EXPECT_NE(page.find("<script src=\"stats.js\">"), std::string::npos);
}
