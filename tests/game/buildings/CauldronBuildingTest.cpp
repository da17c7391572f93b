#include "game/buildings/CauldronBuilding.h"
#include "framework/text/TextUtils.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelSave.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

#include <vector>

namespace
{
constexpr const char* kCauldronBalance = "<?xml version=\"1.0\"?>\n"
                                         "<Balance><Constructions>\n"
                                         "  <Cauldron squaresOccupied=\"1 1\"/>\n"
                                         "</Constructions></Balance>\n";

struct CauldronFixture : PlacedBuildingsFixture
{
    CauldronFixture()
    {
        Balance::Load(folder.Write("CauldronBalance.xml", kCauldronBalance));
        Balance::HumanGluttony = 5;
        level.SetLevelName("Camp");
        level.SetRect(Rect(0, 0, 1024, 768));
    }
    static std::vector<CauldronProp*> Props(const LevelScreen& on)
    {
        std::vector<CauldronProp*> out;
        for (LevelEntity* entity : on.GetEntities())
            if (auto* prop = dynamic_cast<CauldronProp*>(entity))
                out.push_back(prop);
        return out;
    }
    static CauldronBuilding* FindCauldron(const LevelScreen& on)
    {
        for (LevelEntity* entity : on.GetEntities())
            if (auto* cauldron = dynamic_cast<CauldronBuilding*>(entity))
                return cauldron;
        return nullptr;
    }
    static bool Listed(const LevelScreen& on, const Building* building)
    {
        for (GridBuilding* standing : on.GetBuildings())
            if (standing == building)
                return true;
        return false;
    }
    // Three bowls and three props, each of its own name.
    static void ExpectOneSet(const LevelScreen& on, bool snow)
    {
        const std::vector<CauldronProp*> props = Props(on);
        ASSERT_EQ(props.size(), 6u);
        std::vector<String> names;
        for (const CauldronProp* prop : props)
            names.push_back(prop->GetPropName());
        for (int i = 1; i <= 3; ++i)
        {
            const String bowl = FormatString("Desert.Misc.CauldronBowl.0%i", i);
            const String prop = FormatString(snow ? "Desert.Misc.CauldronBowlPropSnow.0%i"
                                                  : "Desert.Misc.CauldronBowlProp.0%i",
                                             i);
            EXPECT_EQ(std::count(names.begin(), names.end(), bowl), 1) << bowl.c_str();
            EXPECT_EQ(std::count(names.begin(), names.end(), prop), 1) << prop.c_str();
        }
    }
};
} // namespace

TEST_F(CauldronFixture, TheSideSquaresBelongToAnUnlistedDummy)
{
    auto* cauldron = static_cast<CauldronBuilding*>(Place(BuildingType::Cauldron, 6, 6));
    Building* dummy = cauldron->GetDummy();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetBuildingType(), BuildingType::CauldronDummy);
    for (const IntPoint at : {IntPoint{6, 5}, IntPoint{5, 6}})
    {
        LevelSquare* square = level.GetGrid().FindSquare(at.x, at.y);
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->building, dummy);
        EXPECT_FALSE(square->buildable);
    }
    EXPECT_FALSE(Listed(level, dummy));
    EXPECT_FALSE(OnLevel(dummy));
    EXPECT_TRUE(Listed(level, cauldron));

    // The cauldron gone, no square keeps pointing at its dummy.
    level.RemoveEntity(cauldron, true);
    for (const IntPoint at : {IntPoint{6, 5}, IntPoint{5, 6}})
        EXPECT_EQ(level.GetGrid().FindSquare(at.x, at.y)->building, nullptr);
    EXPECT_TRUE(Props(level).empty());
}

TEST_F(CauldronFixture, PlacedAgainItKeepsOneSetOfBowlsAndSnowLevelsGetSnowProps)
{
    Building* cauldron = Place(BuildingType::Cauldron, 6, 6);
    ExpectOneSet(level, false);
    cauldron->FinishPlacement();
    ExpectOneSet(level, false);

    level.RemoveEntity(cauldron, true);
    level.SetDecorSetting(2);
    Place(BuildingType::Cauldron, 8, 8);
    ExpectOneSet(level, true);
}

TEST_F(CauldronFixture, ARestoredLevelHasExactlyThreeBowlsAndThreePropsPerCauldron)
{
    Place(BuildingType::Cauldron, 6, 6);
    level.SaveLevelToDump();
    const String path = folder.Path("Camp.sav");
    ASSERT_TRUE(level.GetDump().WriteToFile(path));
    LevelStart start;
    start.name = "Camp";
    std::unique_ptr<LevelScreen> back =
        CreateLevelFromDump(services, nullptr, nullptr, start, path);
    ASSERT_NE(back, nullptr);
    CauldronBuilding* restored = FindCauldron(*back);
    ASSERT_NE(restored, nullptr);
    ExpectOneSet(*back, false);
    EXPECT_FALSE(Listed(*back, restored->GetDummy()));
    EXPECT_EQ(back->GetGrid().FindSquare(6, 5)->building, restored->GetDummy());
    if (back->GetParent() != nullptr)
        back->GetParent()->RemoveChild(back.get());
}

TEST_F(CauldronFixture, ThePotEmptiesWithinASecondWithoutFoodAndFillsAgainWithIt)
{
    auto* cauldron = static_cast<CauldronBuilding*>(Place(BuildingType::Cauldron, 6, 6));
    level.SetResourceAmount(0, 0);
    EXPECT_FALSE(cauldron->HasFood());
    cauldron->OnUpdate(0.5f);
    EXPECT_FLOAT_EQ(cauldron->GetFill(), 0.5f);
    cauldron->OnUpdate(0.7f);
    EXPECT_FLOAT_EQ(cauldron->GetFill(), 0.0f);
    level.SetResourceAmount(0, 5);
    EXPECT_TRUE(cauldron->HasFood());
    cauldron->OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(cauldron->GetFill(), 0.25f);
}
