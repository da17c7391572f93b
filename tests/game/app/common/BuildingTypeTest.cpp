/*
 * Pins the building numbers to their names in both directions, so that renumbering or renaming a
 * kind fails here. A table checks selected numbers against the narrow and wide names, then a loop
 * sends every valid number through its name and back through the parser. The last test fixes the
 * limits of the valid range.
 */
#include "game/app/common/BuildingType.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(BuildingTypeTest, NamesByNumber)
{
    struct Case
    {
        int type;
        const char* name;
    };
    // The numbers other tables rely on.
    const Case cases[] = {
        {0, "MainBuilding"},
        {1, "Hut"},
        {10, "Flowerbed"},
        {14, "Bush"},
        {15, "ForesterHut"},
        {16, "PigFarm"},
        {18, "WheatFieldBase"},
        {19, "WheatField"},
        {20, "BigWheatField"},
        {21, "Wheat"},
        {22, "Cauldron"},
        {26, "DragonNest"},
        {27, "DefensiveTower"},
        {29, "Garbage"},
        {30, "GarbageBig"},
        {31, "GarbageVeryBig"},
        {32, "Ship"},
        {33, "Lunapark"},
        {35, "UFO"},
        {36, "Cave"},
        {41, "BridgePendant"},
        {42, "BridgePendantWithoutShadow"},
        {43, "CauldronDummy"},
        {48, "Raft"},
        {50, "AppleTree"},
        {55, "TreeForest1"},
        {56, "TreeForest2"},
        {57, "TreePalm1"},
        {63, "TreePalm7"},
        {64, "TreeSpruce1"},
        {65, "TreeSpruce2"},
        {67, "TreeJungle2"},
        {68, "UNKNOWN"},
        {-1, "UNKNOWN"},
        {-2, "UNKNOWN"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(BuildingTypeName(c.type), c.name) << c.type;
        // Narrowing unit by unit loses nothing here because the expected names are plain ASCII.
        const std::u16string wide(BuildingTypeWideName(c.type));
        EXPECT_EQ(std::string(wide.begin(), wide.end()), c.name) << c.type;
    }
    // Ties the count to the last kind: 67 + 1 = 68, the first number named "UNKNOWN" above.
    EXPECT_EQ(BuildingType::TreeJungle2, BuildingKindCount - 1);
    EXPECT_EQ(BuildingType::Garbage, 29);
}

TEST(BuildingTypeTest, ParsesEveryNameBackAndRejectsOthers)
{
    // Also covers numbers the table above skips. Two kinds sharing a name would fail, since
    // parsing can return only one number.
    for (int type = 0; type < BuildingKindCount; ++type)
    {
        const std::string name = BuildingTypeName(type);
        EXPECT_EQ(ParseBuildingType(WString(std::u16string(name.begin(), name.end()))), type);
    }
    EXPECT_EQ(ParseBuildingType(u" wheatfield "), 19);
    // -2 is a successful match for "ANY", distinct from -1 for unrecognised text, yet the range
    // test below counts both as invalid.
    EXPECT_EQ(ParseBuildingType(u"ANY"), -2);
    EXPECT_EQ(ParseBuildingType(u""), -1);
    EXPECT_EQ(ParseBuildingType(u"Castle"), -1);
    // A prefix of "Hut" must not match.
    EXPECT_EQ(ParseBuildingType(u"Hu"), -1);
}

TEST(BuildingTypeTest, RangeTest)
{
    EXPECT_FALSE(IsInvalidBuildingType(0));
    EXPECT_FALSE(IsInvalidBuildingType(67));
    EXPECT_TRUE(IsInvalidBuildingType(68));
    EXPECT_TRUE(IsInvalidBuildingType(-1));
    EXPECT_TRUE(IsInvalidBuildingType(-2));
}
} // namespace
