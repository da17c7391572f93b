/*
 * Tests a cauldron standing on a level: the extra squares it claims, the bowls and props set round
 * it, how it survives a save, how full its pot is and which bowls are in use. The fixture loads
 * the props and the balance first, because placing a cauldron already relies on both. Tests then
 * place one with Place and judge it mostly from outside, through the grid, the entity list and the
 * building list. The restore test repeats those checks on a second level read back from a file.
 */
#include "game/buildings/CauldronBuilding.h"

#include "framework/graphics/Canvas.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/PropsLibrary.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/DecorEntity.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "game/level/StovikCodes.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/game/support/CauldronBowls.h"
#include "tests/support/RecordingDevice.h"

#include <vector>

namespace
{
constexpr const char* kCauldronBalance = "<?xml version=\"1.0\"?>\n"
                                         "<Balance><Constructions>\n"
                                         "  <Cauldron squaresOccupied=\"1 1\"/>\n"
                                         "</Constructions></Balance>\n";

// The bowls and their props, plain and snowy.
std::string BowlProps()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Props>\n";
    // Gives nine entries, from Desert.Misc.CauldronBowl.01 to Desert.Misc.CauldronBowlPropSnow.03.
    // The three of a set share one image, so only the names tell them apart, and ExpectOneSet
    // builds the same names again.
    for (const char* set : {"CauldronBowl", "CauldronBowlProp", "CauldronBowlPropSnow"})
        for (int i = 1; i <= 3; ++i)
            xml += std::string("  <Decor name=\"Desert.Misc.") + set + ".0" + std::to_string(i) +
                   "\" image=\"Images/Props/Desert/" + set + "\"/>\n";
    // A stone of the level's own decor, saved as every decor is.
    xml += "  <Decor name=\"Camp.Stone\" image=\"Images/Props/Camp/Stone\"/>\n";
    return xml + "</Props>\n";
}

struct CauldronFixture : PlacedBuildingsFixture
{
    CauldronFixture()
    {
        // The cauldron finds its bowls in the game's own library.
        GetPropsLibrary().Load(folder.Write("BowlProps.xml", BowlProps()));
        balance.Load(kCauldronBalance);
        // Not held by the level, so it is set anew for each test. The pot test later gives the
        // level this same amount, 5, and expects HasFood to hold.
        Balance::HumanGluttony = 5;
        level.GetProperties().SetLevelName("Camp");
        level.SetRect(Rect(0, 0, 1024, 768));
    }
    static bool IsStone(const DecorEntity* decor)
    {
        // A decor without a prop is not a stone, so it stays in Props and ExpectOneSet fails on
        // it.
        return decor->GetProp() != nullptr && decor->GetProp()->name == String("Camp.Stone");
    }
    // The cauldron's decor.
    static std::vector<DecorEntity*> Props(const LevelScreen& on)
    {
        std::vector<DecorEntity*> out;
        // Whatever decor is not the stone counts as the cauldron's. A test that adds another kind
        // must have it left out here too.
        for (LevelEntity* entity : on.GetEntities())
            if (auto* prop = dynamic_cast<DecorEntity*>(entity); prop != nullptr && !IsStone(prop))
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
    // Compares pointers in the building list only. A building can be reached from a grid square
    // and still not be listed, as the dummy is.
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
        const std::vector<DecorEntity*> props = Props(on);
        // A failed assert here leaves only this helper; the calling test runs on.
        ASSERT_EQ(props.size(), 6u);
        std::vector<String> names;
        for (const DecorEntity* prop : props)
        {
            ASSERT_NE(prop->GetProp(), nullptr);
            names.push_back(prop->GetProp()->name);
            // The set must stay out of the save, or a restored level could hold it twice: once
            // from the file and once from the cauldron.
            EXPECT_TRUE(prop->IsNotSaved());
        }
        for (int i = 1; i <= 3; ++i)
        {
            const String bowl = FormatString("Desert.Misc.CauldronBowl.0%i", i);
            const String prop = FormatString(snow ? "Desert.Misc.CauldronBowlPropSnow.0%i"
                                                  : "Desert.Misc.CauldronBowlProp.0%i",
                                             i);
            // Six entries with each of six different names found once leave no room for a
            // duplicate or for a prop of the other season.
            EXPECT_EQ(std::count(names.begin(), names.end(), bowl), 1) << bowl.c_str();
            EXPECT_EQ(std::count(names.begin(), names.end(), prop), 1) << prop.c_str();
        }
    }
};
} // namespace

TEST_F(CauldronFixture, TheSideSquaresBelongToAnUnlistedDummy)
{
    auto* cauldron = static_cast<CauldronBuilding*>(Place(BuildingType::Cauldron, 6, 6));
    // The grid is the way to the dummy, as no list of the level holds it.
    auto* dummy = dynamic_cast<Building*>(level.GetGrid().FindSquare(6, 5)->building);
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
    // Both squares were asserted to exist above, so they are used unchecked here.
    for (const IntPoint at : {IntPoint{6, 5}, IntPoint{5, 6}})
        EXPECT_EQ(level.GetGrid().FindSquare(at.x, at.y)->building, nullptr);
    EXPECT_TRUE(Props(level).empty());
}

TEST_F(CauldronFixture, PlacedAgainItKeepsOneSetOfBowlsAndSnowLevelsGetSnowProps)
{
    Building* cauldron = Place(BuildingType::Cauldron, 6, 6);
    ExpectOneSet(level, false);
    // Finishing the placement a second time must not add a second set: still six props, not
    // twelve.
    cauldron->FinishPlacement();
    ExpectOneSet(level, false);

    level.RemoveEntity(cauldron, true);
    // Set before the next cauldron is placed, since that cauldron's props are expected to follow
    // it. The old one is removed first, or its six plain props would be counted too.
    level.GetProperties().SetDecorSetting(2);
    Place(BuildingType::Cauldron, 8, 8);
    ExpectOneSet(level, true);
}

TEST_F(CauldronFixture, ARestoredLevelHasExactlyThreeBowlsAndThreePropsPerCauldron)
{
    Place(BuildingType::Cauldron, 6, 6);
    auto* stone = new DecorEntity(FindProp("Camp.Stone"));
    level.AddEntity(stone);
    stone->SetMapPosition(300.0f, 200.0f);
    level.SaveLevelToDump();
    const String path = folder.Path("Camp.sav");
    ASSERT_TRUE(level.GetDump().WriteToFile(path));
    LevelStart start;
    start.name = "Camp";
    // This is a separate level with its own objects, so everything below is looked up in it again
    // and no pointer from the first level is compared.
    std::unique_ptr<LevelScreen> back = CreateLevelFromDump(services.Links(), start, path);
    ASSERT_NE(back, nullptr);
    CauldronBuilding* restored = FindCauldron(*back);
    ASSERT_NE(restored, nullptr);
    ExpectOneSet(*back, false);
    auto* dummy = dynamic_cast<Building*>(back->GetGrid().FindSquare(6, 5)->building);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetBuildingType(), BuildingType::CauldronDummy);
    EXPECT_FALSE(Listed(*back, dummy));
    EXPECT_EQ(back->GetGrid().FindSquare(5, 6)->building, dummy);
    // The level's own decor comes back beside them, where it stood.
    int stones = 0;
    for (LevelEntity* entity : back->GetEntities())
        if (auto* decor = dynamic_cast<DecorEntity*>(entity); decor != nullptr && IsStone(decor))
        {
            ++stones;
            EXPECT_FALSE(decor->IsNotSaved());
            EXPECT_EQ(decor->GetMapPosition(), Vector2(300.0f, 200.0f));
        }
    // Catches a stone that was lost as well as one that came back twice.
    EXPECT_EQ(stones, 1);
    // Detached while both still exist, so the parent no longer lists the level when the unique_ptr
    // frees it.
    if (back->GetParent() != nullptr)
        back->GetParent()->RemoveChild(back.get());
}

TEST_F(CauldronFixture, ThePotEmptiesWithinASecondWithoutFoodAndFillsAgainWithIt)
{
    Bitmap* coals = services.AddImage("Images/Particles/CauldronCoals", 36, 9);
    auto* cauldron = static_cast<CauldronBuilding*>(Place(BuildingType::Cauldron, 6, 6));
    // The grey of each coal under the pot: it glows by how full the pot is.
    RecordingDevice device;
    const auto glow = [&]
    {
        device.quads.clear();
        Canvas canvas(&device, 1024, 768);
        cauldron->DrawEntity(&canvas);
        canvas.Finish();
        std::vector<int> out;
        for (const RecordingDevice::Quad& coal : device.With(coals))
            out.push_back(coal.GetColor().green);
        return out;
    };
    // Taken before any update, as the measure of a full pot. A coal with green 200 is expected at
    // 100, give or take 1, when the fill is 0.5.
    const std::vector<int> full = glow();
    ASSERT_FALSE(full.empty());
    const auto expectFill = [&](float fill)
    {
        const std::vector<int> now = glow();
        ASSERT_EQ(now.size(), full.size());
        for (size_t i = 0; i < full.size(); ++i)
            EXPECT_NEAR(now[i], full[i] * fill, 1.0f) << "coal " << i << " at " << fill;
    };
    level.GetEconomy().SetResourceAmount(0, 0);
    EXPECT_FALSE(cauldron->HasFood());
    cauldron->OnUpdate(0.5f);
    expectFill(0.5f);
    // The pot loses its whole fill in one second: 0.5 is left after the first step, and 0.7 more
    // would give -0.2, so it has to stop at 0.
    cauldron->OnUpdate(0.7f);
    expectFill(0.0f);
    level.GetEconomy().SetResourceAmount(0, 5);
    EXPECT_TRUE(cauldron->HasFood());
    cauldron->OnUpdate(0.25f);
    // Filling runs at the same rate. It also proves the stop at 0, since a fill kept at -0.2 would
    // have reached only 0.05.
    expectFill(0.25f);
}

TEST_F(CauldronFixture, AVillagerEatingAtAPlaceHoldsThatPlacesBowl)
{
    auto* cauldron = static_cast<CauldronBuilding*>(Place(BuildingType::Cauldron, 6, 6));
    auto* eater = new Stovik(WString(u"Mister X"), 0, nullptr);
    level.AddEntity(eater);
    eater->PushCommand(CreatureCommand(StovikTask::Visit, cauldron, true, StovikAction::Eat, 5.0f,
                                       0, false, 0.0f, 0.0f));
    // The place the villager takes is the one the cauldron and the save see.
    level.GetCreatures().SetEatingPlace(1, eater);
    EXPECT_EQ(level.GetCreatures().GetEatingPlace(1), eater);
    // The bowls are expected to follow the eaters on an update, so one runs before each look at
    // them.
    cauldron->OnUpdate(0.1f);
    for (int i = 0; i < CauldronBuilding::BowlCount; ++i)
        EXPECT_EQ(CauldronBowl(level, i)->IsVisible(), i != 1) << i;
    // The meal over, the bowl is back by the pot.
    eater->GetCommands().RemoveAt(eater->GetCommands().GetCount() - 1);
    // The villager still holds place 1 here. The bowl returns because the eating command is gone,
    // not because the place is free.
    cauldron->OnUpdate(0.1f);
    EXPECT_TRUE(CauldronBowl(level, 1)->IsVisible());
    // Emptied by hand, so the place no longer names the villager when the fixture is torn down.
    level.GetCreatures().SetEatingPlace(1, nullptr);
}
