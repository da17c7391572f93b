#include "game/buildings/HutBuilding.h"
#include "game/buildings/LevelBuildings.h"
#include "game/buildings/LevelFires.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelSound.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

#include <cstring>
#include <vector>

namespace
{

struct ConstructionEvents : GameEventListener
{
    void OnConstructionEvent(int32_t code, Building* building) override
    {
        events.push_back({code, building});
    }
    struct Event
    {
        int32_t code;
        Building* building;
    };
    std::vector<Event> events;
};

LevelElement Element(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list)
{
    LevelElement element;
    element.name = u"Building";
    for (const auto& [name, value] : list)
        element.attributes.push_back(XmlAttribute{WString(name), WString(value)});
    return element;
}

struct BuildingFireTest : PlacedBuildingsFixture
{
    int Alarm() const { return level.GetSound().GetAmbientRefCount(Building::FireAlarmAmbient); }

    // Puts the building into an action state the way a restore does: the
    // state is the second value of the save block.
    void SetState(Building* building, int state)
    {
        GameStateDump dump;
        building->WriteDump(dump, false);
        std::vector<uint8_t> bytes(dump.GetBytes().begin(), dump.GetBytes().end());
        const int32_t value = state;
        // A hut's own two bytes come before the building's block.
        const size_t at = dynamic_cast<HutBuilding*>(building) != nullptr ? 6 : 4;
        std::memcpy(bytes.data() + at, &value, 4);
        GameStateDump patched;
        patched.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        patched.Rewind();
        building->ReadDump(patched, false);
        ASSERT_EQ(building->GetState(), state);
    }
};

TEST_F(BuildingFireTest, OnlyStandingWorkingBuildingsOfTheExposedKindsCatchFireOrAreRobbed)
{
    struct Case
    {
        int type;
        bool catches;
        bool robbed;
    };
    // Robbing a ForesterHut or PigFarm needs an active worker there.
    const Case cases[] = {
        {BuildingType::Hut, true, true},
        {BuildingType::House, true, true},
        // Nobody's hut until it is bought: there is nothing to steal.
        {BuildingType::SavageHut, true, false},
        {BuildingType::ForesterHut, true, false},
        {BuildingType::PigFarm, true, false},
        {BuildingType::Theatre, true, true},
        {BuildingType::CocktailLounge, true, true},
        {BuildingType::BathHouse, false, false},
        {BuildingType::MainBuilding, false, false},
        {BuildingType::Windmill, false, false},
        {BuildingType::TreePalm1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(BuildingTypeName(c.type));
        Building* building = Make(c.type);
        // Still being placed.
        ASSERT_TRUE(building->PlaceAt(10, 10));
        EXPECT_FALSE(building->CanCatchFire());
        EXPECT_FALSE(building->CanBeRobbed());
        building->FinishPlacement();
        EXPECT_EQ(building->CanCatchFire(), c.catches);
        EXPECT_EQ(building->CanBeRobbed(), c.robbed);

        SetState(building, BuildingAction::Upgrade); // not working
        EXPECT_FALSE(building->CanCatchFire());
        EXPECT_FALSE(building->CanBeRobbed());
        SetState(building, BuildingAction::Idle);

        building->SetOnFire();
        EXPECT_FALSE(building->CanCatchFire());
        EXPECT_FALSE(building->CanBeRobbed());
        level.RemoveEntity(building, true);
    }
}

TEST_F(BuildingFireTest, SitesFireproofAndBurntOutBuildingsAreSafeAndAWellGuardsAgainstRobbers)
{
    struct Case
    {
        const char16_t* attribute;
        const char16_t* value;
    };
    const Case cases[] = {
        {u"isFireproof", u"true"}, {u"isConstructionRequired", u"false"}, {u"isBurnOut", u"TRUE"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        Building* house = Make(BuildingType::House);
        house->ReadXml(Element({{c.attribute, c.value}}));
        ASSERT_TRUE(house->PlaceAt(10, 10));
        house->FinishPlacement();
        EXPECT_FALSE(house->CanCatchFire());
        EXPECT_FALSE(house->CanBeRobbed());
        level.RemoveEntity(house, true);
    }

    Building* house = Place(BuildingType::House, 10, 10);
    Building* well = Place(BuildingType::Well, 13, 10); // range 2 reaches column 11
    // By the well, the random fires pass the house over; the well gone,
    // they may choose it again.
    EXPECT_TRUE(house->CanCatchFire());
    EXPECT_FALSE(house->CanBeRobbed());
    well->RemoveFromMap(true);
    EXPECT_TRUE(house->CanBeRobbed());
}

TEST_F(BuildingFireTest, AFireBurnsTheBuildingOutWhenItsTimeRunsOut)
{
    ConstructionEvents events;
    level.GetEventListeners().Add(&events);
    Building* house = Place(BuildingType::House, 10, 10);
    Building* farm = Place(BuildingType::PigFarm, 14, 10);
    const float step = Balance::BuildingBurnTime / 4.0f;
    house->SetOnFire();
    house->UpdateBurning(step);
    house->SetOnFire(); // again: the time starts over, the alarm stays one
    farm->SetOnFire();
    EXPECT_TRUE(house->IsBurning());
    EXPECT_EQ(Alarm(), 2);

    for (int i = 0; i < 3; ++i)
        house->UpdateBurning(step);
    EXPECT_TRUE(house->IsBurning());
    // A paused level does not burn.
    level.GetFlow().SetScriptPaused(true);
    house->UpdateBurning(step * 2.0f);
    EXPECT_TRUE(house->IsBurning());
    level.GetFlow().SetScriptPaused(false);

    // The whole burn time from the second fire, and not a moment less.
    house->UpdateBurning(step * 0.99f);
    EXPECT_TRUE(house->IsBurning());
    house->UpdateBurning(step * 0.02f);
    EXPECT_FALSE(house->IsBurning());
    EXPECT_TRUE(house->IsBurnOut());
    EXPECT_EQ(Alarm(), 1);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].code, ConstructionEvent::Broken);
    EXPECT_EQ(events.events[0].building, house);
    // Nothing more happens to a burnt-out building.
    house->UpdateBurning(100.0f);
    EXPECT_EQ(events.events.size(), 1u);
    EXPECT_EQ(Alarm(), 1);

    // Put out, the farm's alarm goes and it no longer burns.
    farm->PutOutFire();
    EXPECT_FALSE(farm->IsBurning());
    EXPECT_FALSE(farm->IsBurnOut());
    EXPECT_EQ(Alarm(), 0);
    level.GetEventListeners().Remove(&events);
}

TEST_F(BuildingFireTest, SomeFiresNeverBurnTheBuildingOut)
{
    struct Case
    {
        int type;
        bool fireAvailable;
        int state;
        bool burnsOut;
    };
    const Case cases[] = {
        {BuildingType::House, true, BuildingAction::Idle, true},
        // Being put out, the fire waits however long that takes.
        {BuildingType::House, true, BuildingAction::PutOutFire, false},
        {BuildingType::TreePalm1, true, BuildingAction::Idle, false},
        {BuildingType::SavageHut, false, BuildingAction::Idle, false},
        {BuildingType::SavageHut, true, BuildingAction::Idle, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << BuildingTypeName(c.type) << " fire available "
                                        << c.fireAvailable << " state " << c.state);
        level.GetFires().SetFireAvailable(c.fireAvailable);
        Building* building = Place(c.type, 10, 10);
        building->SetOnFire();
        SetState(building, c.state);
        for (int i = 0; i < 10; ++i)
            building->UpdateBurning(Balance::BuildingBurnTime);
        EXPECT_EQ(building->IsBurnOut(), c.burnsOut);
        EXPECT_EQ(building->IsBurning(), !c.burnsOut);
        if (!c.burnsOut && c.state == BuildingAction::Idle)
        {
            // Its clock was held short of the end, not run past it: were the
            // level's fires to come, it would still burn a while.
            level.GetFires().SetFireAvailable(true);
            building->UpdateBurning(0.5f);
            EXPECT_TRUE(building->IsBurning());
        }
        level.RemoveEntity(building, true);
        // A building that leaves the level takes its alarm with it.
        EXPECT_EQ(Alarm(), 0);
    }
}

TEST_F(BuildingFireTest, ALevelFileBuildingMarkedBurningBurnsWhateverTheValue)
{
    const String path = folder.Write(
        "Level.xml", "<?xml version=\"1.0\"?>\n<Map>\n"
                     "  <Building type=\"House\" square=\"10 10\" isBurning=\"false\"/>\n"
                     "  <Building type=\"Hut\" square=\"14 10\"/>\n"
                     "</Map>\n");
    ASSERT_EQ(AddBuildingsFromRecords(level, ReadLevelFile(path)), 2);
    auto* house = dynamic_cast<Building*>(level.GetGrid().GetSquare(10, 10)->building);
    auto* hut = dynamic_cast<Building*>(level.GetGrid().GetSquare(14, 10)->building);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(hut, nullptr);
    EXPECT_TRUE(house->IsBurning());
    EXPECT_FALSE(hut->IsBurning());
    EXPECT_EQ(Alarm(), 1);
    // It burns the whole burn time.
    house->UpdateBurning(Balance::BuildingBurnTime * 0.99f);
    EXPECT_TRUE(house->IsBurning());
    house->UpdateBurning(Balance::BuildingBurnTime * 0.02f);
    EXPECT_TRUE(house->IsBurnOut());
}

TEST_F(BuildingFireTest, ABuildingSetOnFireBeforeItJoinsALevelSoundsTheAlarmThere)
{
    std::unique_ptr<Building> house = CreateBuilding(BuildingType::House);
    house->SetOnFire();
    EXPECT_EQ(Alarm(), 0);
    Building* added = house.release();
    level.AddEntity(added);
    EXPECT_EQ(Alarm(), 1);
    level.RemoveEntity(added, true);
    EXPECT_EQ(Alarm(), 0);
}

TEST_F(BuildingFireTest, FlamesShowAtOnceOverTheFootprintAndDieDownWhenTheFireEnds)
{
    Building* house = Place(BuildingType::House, 10, 10);
    EXPECT_EQ(FlamesOver(level, *house), nullptr);
    house->SetOnFire();
    BuildingEffect* flames = FlamesOver(level, *house);
    ASSERT_NE(flames, nullptr);
    EXPECT_TRUE(OnLevel(flames));
    EXPECT_EQ(flames->GetEffectKind(), BuildingEffect::Fire);
    EXPECT_TRUE(flames->IsEmitting());
    EXPECT_GT(flames->GetLiveParticleCount(), 0);
    const Vector2 centre = level.GetGrid().GridToScreen(11.0f, 11.0f);
    EXPECT_FLOAT_EQ(flames->GetMapPosition().x, centre.x);
    EXPECT_FLOAT_EQ(flames->GetMapPosition().y, centre.y + 1.0f);

    // Set on fire again, the same flames burn on; the level holds them once.
    house->SetOnFire();
    EXPECT_EQ(FlamesOver(level, *house), flames);
    EXPECT_EQ(std::count(level.GetEntities().begin(), level.GetEntities().end(), flames), 1);

    house->UpdateBurning(Balance::BuildingBurnTime + 1.0f);
    ASSERT_TRUE(house->IsBurnOut());
    EXPECT_FALSE(flames->IsEmitting());
    // The flames die down and leave the level; the building keeps them.
    for (int i = 0; i < 10; ++i)
        flames->OnUpdate(0.5f);
    EXPECT_EQ(flames->GetLiveParticleCount(), 0);
    EXPECT_FALSE(OnLevel(flames));

    // Burning again, the kept flames emit again.
    house->SetOnFire();
    EXPECT_EQ(FlamesOver(level, *house), flames);
    EXPECT_TRUE(flames->IsEmitting());
    EXPECT_TRUE(OnLevel(flames));
    house->RemoveFromMap(true);
    EXPECT_FALSE(OnLevel(flames));
}

TEST_F(BuildingFireTest, ATreeBurnsWithTreeFlames)
{
    Building* palm = Place(BuildingType::TreePalm3, 10, 10);
    palm->SetOnFire();
    ASSERT_NE(FlamesOver(level, *palm), nullptr);
    EXPECT_EQ(FlamesOver(level, *palm)->GetEffectKind(), BuildingEffect::TreeFire);
}

// The flames are the building's: a level that ends with a burning building on
// it, or a building deleted off its level, leaves nothing behind.
TEST_F(BuildingFireTest, FlamesGoWithTheirBuildingWhicheverEndsFirst)
{
    {
        LevelScreen other(services.Links());
        Building* house = CreateBuilding(BuildingType::House).release();
        other.AddEntity(house);
        ASSERT_TRUE(house->PlaceAt(5, 5));
        house->FinishPlacement();
        house->SetOnFire();
        ASSERT_NE(FlamesOver(other, *house), nullptr);
    }
    Building* house = Place(BuildingType::House, 10, 10);
    house->SetOnFire();
    level.RemoveEntity(house, false);
    EXPECT_EQ(level.GetEntities().size(), 0u);
    delete house;
}

} // namespace
