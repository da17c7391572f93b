/*
 * The people and level object records are filled through their loaders and then read back slot by
 * slot. Some tests cover fallbacks that leave one resource in two slots: women sharing the men's
 * animation, pack stages without a file, and red icons. Others cover what has to be empty:
 * character slots before their character is loaded, icon codes without a picture, and building
 * extras between the release of the level phase and the next building of their kind.
 */
#include "tests/game/app/resources/ResourceGroupsTestSupport.h"

#include "framework/graphics/Animation.h"

#include <string>
#include <vector>

using namespace groupstest;

namespace
{
using IngameResourcesTest = GroupsTest;

// The woman's slot of a role follows the man's, so 2 is the male builder and 3 the female one.
const int kMaleSlots[] = {0, 2, 4, 6, 8, 10, 12};
} // namespace

TEST_F(IngameResourcesTest, MemoryEfficientPeopleShareOneAnimationPerRoleAndLoadCharactersOnDemand)
{
    LoadHumanResources(humanResources, true, true);
    LoadHumanResources(humanResources, false, true);

    for (int male : kMaleSlots)
    {
        ASSERT_NE(humanResources.slots[male], nullptr) << "slot " << male;
        EXPECT_EQ(humanResources.slots[male + 1], humanResources.slots[male]) << "slot " << male;
    }
    // Asks the manager instead of the record: the female animation must not have been loaded at
    // all, not merely left out of the slots.
    EXPECT_EQ(Held("HUMANS", "Animation/Peoples/Builder/Female"), nullptr);
    for (int slot = 15; slot <= 28; ++slot)
        EXPECT_EQ(humanResources.slots[slot], nullptr) << "slot " << slot;
    EXPECT_NE(humanResources.slots[HumanResources::EnemySavage], nullptr);
    EXPECT_NE(humanResources.slots[HumanResources::HumanStarHappy], nullptr);

    // A character made on a level loads its own animation, and only that.
    LoadNpcAnimation(humanResources, 3);
    EXPECT_EQ(NameOf(humanResources.NpcAnimation(3)), "Animation/Peoples/NPC1-2");
    EXPECT_EQ(humanResources.slots[15 + 3]->GetGroup(), String("HUMANS"));
    // All 65 slots are copied so that a stray write shows wherever it lands. Valid characters are
    // 0 to 13; unchecked, 14 would reach slot 15 + 14 = 29, the enemy savage, and -1 would reach
    // slot 14.
    const std::vector<ResourceBase*> before(humanResources.slots, humanResources.slots + 65);
    const int made = manager.loadedCount;
    for (int npc : {14, -1, 15, 1000})
        LoadNpcAnimation(humanResources, npc);
    EXPECT_EQ(std::vector<ResourceBase*>(humanResources.slots, humanResources.slots + 65), before);
    EXPECT_EQ(manager.loadedCount, made);
    EXPECT_EQ(humanResources.NpcAnimation(14), nullptr);
}

TEST_F(IngameResourcesTest, FullPeopleLoadHasBothSexesAndEveryCharacter)
{
    LoadHumanResources(humanResources, true, false);
    LoadHumanResources(humanResources, false, false);
    for (int male : kMaleSlots)
    {
        ASSERT_NE(humanResources.slots[male + 1], nullptr);
        EXPECT_NE(humanResources.slots[male + 1], humanResources.slots[male]);
    }
    for (int npc = 0; npc < 14; ++npc)
        EXPECT_NE(humanResources.NpcAnimation(npc), nullptr) << "npc " << npc;
    // Character 1 is the idle woman: the same animation as the villager's.
    EXPECT_EQ(humanResources.slots[16], humanResources.slots[1]);
    EXPECT_EQ(humanResources.slots[HumanResources::EnemySavage + 1], nullptr)
        << "the animals come with their buildings";
}

TEST_F(IngameResourcesTest, AMissingPackStageShowsTheStageBeforeIt)
{
    data.WriteImage("Images/Items/Pack/Gold1");
    data.WriteImage("Images/Items/Pack/Wood0");
    data.WriteImage("Images/Items/Pack/Wood1");
    data.WriteImage("Images/Items/Pack/Wood3");
    data.WriteImage("Images/Items/Pack/Meat4");

    LoadIngameResources(ingameResources);

    struct Case
    {
        int slot;
        const char* name;
    };
    // Stages take five slots per kind from 86 on. Gold has only stage 1, so 86 stays empty and 88
    // to 90 repeat Gold1; wood falls back at 93 and 95. Food has no files and stays empty, so the
    // fallback does not cross from wood's last stage into the next kind.
    const Case cases[] = {
        {86, ""},
        {87, "Images/Items/Pack/Gold1"},
        {88, "Images/Items/Pack/Gold1"},
        {90, "Images/Items/Pack/Gold1"},
        {91, "Images/Items/Pack/Wood0"},
        {92, "Images/Items/Pack/Wood1"},
        {93, "Images/Items/Pack/Wood1"},
        {94, "Images/Items/Pack/Wood3"},
        {95, "Images/Items/Pack/Wood3"},
        {96, ""},
        {100, ""},
        {103, ""},
        {105, "Images/Items/Pack/Meat4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(ingameResources.slots[c.slot]), c.name) << "slot " << c.slot;
    EXPECT_EQ(ingameResources.slots[93], ingameResources.slots[92]);
}

TEST_F(IngameResourcesTest, RedIconsFallBackToTheSmallIconOfTheirCode)
{
    LoadIngameResources(ingameResources);
    // Small icons start at slot 8 and red ones at 15, so code 4 compares slot 19 with slot 12. For
    // codes 3 and 6 both slots are empty, and the equality holds with null on both sides.
    for (int code = 0; code < 7; ++code)
    {
        SCOPED_TRACE("code " + std::to_string(code));
        ResourceBase* small = ingameResources.slots[IngameResources::SmallIcons + code];
        ResourceBase* red = ingameResources.slots[IngameResources::RedIcons + code];
        if (code <= 2)
        {
            ASSERT_NE(red, nullptr);
            EXPECT_NE(red, small);
            EXPECT_EQ(NameOf(red), NameOf(small) + "_Red");
        }
        else
            EXPECT_EQ(red, small);
    }
    EXPECT_EQ(NameOf(ingameResources.slots[19]), "Images/Items/Gem_Small");
    EXPECT_EQ(NameOf(ingameResources.slots[20]), "Images/Items/Happiness_ToolTip");
    for (int slot : {11, 14, 18, 21, 25, 26, 27, 28, 32, 33, 34, 35, 107})
        EXPECT_EQ(ingameResources.slots[slot], nullptr) << "slot " << slot;
}

TEST_F(IngameResourcesTest, AStaleIconTableIsEmptiedBeforeItIsFilled)
{
    // Only its address is used, as a value that cannot be mistaken for null or for a loaded icon.
    static ResourceBase stale;
    for (int slot = 8; slot <= 35; ++slot)
        ingameResources.slots[slot] = &stale;
    LoadIngameResources(ingameResources);
    // Slots 8 to 35 are four tables of seven codes. These eight are codes 3 and 6 of each table,
    // for which nothing is loaded, so only the clearing can empty them.
    for (int slot : {11, 14, 18, 21, 25, 28, 32, 35})
        EXPECT_EQ(ingameResources.slots[slot], nullptr) << "slot " << slot;
}

TEST_F(IngameResourcesTest, AfterTheInGameUnloadTheBuildingExtrasAreEmptyUntilTheirKindLoadsAgain)
{
    LoadMainMenuPhaseResources(false);
    LoadInGamePhaseResources(false);
    const int extrasOfPeople[] = {30, 31, 32, 33};
    const int extrasOfLevelObjects[] = {36,  37,  55,  79,  80,  81,  82,  83, 84,
                                        126, 137, 138, 139, 150, 151, 152, 153};
    for (int slot : extrasOfPeople)
        EXPECT_NE(humanResources.slots[slot], nullptr) << "slot " << slot;
    for (int slot : extrasOfLevelObjects)
        EXPECT_NE(ingameResources.slots[slot], nullptr) << "slot " << slot;

    // The slots must turn null together with the release; pointers left behind would refer to
    // resources the manager no longer holds.
    ReleaseInGamePhaseResources();
    for (int slot : extrasOfPeople)
        EXPECT_EQ(humanResources.slots[slot], nullptr) << "slot " << slot;
    for (int slot : extrasOfLevelObjects)
        EXPECT_EQ(ingameResources.slots[slot], nullptr) << "slot " << slot;
    EXPECT_EQ(Held("HUMANS", "Animation/Animals/Pig"), nullptr);

    // A memory-efficient level: each building loads its kind as it is made.
    LoadInGamePhaseResources(true);
    // In memory-efficient mode loading the level does not fill this slot. The pig farm's own
    // request below does, and it brings the chicken too.
    EXPECT_EQ(humanResources.slots[HumanResources::Pig], nullptr);
    LoadBuildingKindResources(BuildingType::PigFarm, BuildingSeason::Snow);
    EXPECT_EQ(NameOf(humanResources.slots[HumanResources::Pig]), "Animation/Animals/Pig");
    EXPECT_EQ(NameOf(humanResources.slots[HumanResources::Chicken]), "Animation/Animals/Chicken");
    LoadBuildingKindResources(BuildingType::DragonNest, BuildingSeason::Snow);
    EXPECT_EQ(NameOf(humanResources.slots[HumanResources::DinoWithStovik]),
              "Animation/Animals/DinoWithStovik");
    EXPECT_NE(humanResources.Anim(HumanResources::Dino), nullptr);
}
