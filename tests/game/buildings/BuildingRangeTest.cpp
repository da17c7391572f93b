#include "framework/graphics/Canvas.h"
#include "game/buildings/LevelBuildings.h"
#include "game/creatures/Stovik.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/game/support/KindPictures.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct BuildingRangeTest : PlacedBuildingsFixture
{
    // Somebody lives in the building: its happiness counts.
    void MoveIn(Building* building)
    {
        auto* resident = new LevelEntity(EntityVillager);
        level.AddEntity(resident);
        building->AddResident(resident);
    }
    Building* PlaceSite(int type, int column, int row)
    {
        return PlaceSiteOnLevel(level, type, column, row);
    }
    // A deposit with what is left of it set, the way a restore sets it.
    void SetDeposit(Building* building, int32_t left)
    {
        GameStateDump dump;
        building->WriteDump(dump, false);
        std::vector<uint8_t> bytes(dump.GetBytes().begin(), dump.GetBytes().end());
        std::memcpy(bytes.data() + 37, &left, 4); // after the fields before resourceDeposit
        GameStateDump patched;
        patched.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        patched.Rewind();
        building->ReadDump(patched, false);
        ASSERT_EQ(building->GetResourceDeposit(), left);
    }
};

// House thresholds are 2 and 4; a Statue gives 2 points within 2 squares.
TEST_F(BuildingRangeTest, DecorInRangeMakesAHomeHappierAndTakesItBackWhenItGoes)
{
    Building* house = Place(BuildingType::House, 10, 10);
    MoveIn(house);
    Building* first = Place(BuildingType::Statue, 13, 10);
    EXPECT_EQ(house->GetHappinessPoints(), 2);
    EXPECT_EQ(house->GetHappinessLevel(), 1);
    Building* second = Place(BuildingType::Statue, 10, 13);
    EXPECT_EQ(house->GetHappinessPoints(), 4); // exactly threshold 1
    EXPECT_EQ(house->GetHappinessLevel(), 2);
    ASSERT_EQ(house->GetLinkingBuildings().GetCount(), 2);
    EXPECT_EQ(first->GetLinkedBuildings().GetCount(), 1);

    first->RemoveFromMap(true);
    EXPECT_EQ(house->GetHappinessPoints(), 2);
    EXPECT_EQ(house->GetHappinessLevel(), 1);
    second->RemoveFromMap(true);
    EXPECT_EQ(house->GetHappinessPoints(), 0);
    EXPECT_EQ(house->GetHappinessLevel(), 0);
    EXPECT_TRUE(house->GetLinkingBuildings().IsEmpty());
}

TEST_F(BuildingRangeTest, HappinessLevelsFollowThePointsOnlyWhereSomebodyLives)
{
    struct Case
    {
        int statues;
        bool lived;
        int level;
    };
    // Statues at 2 points each; House thresholds 2 and 4.
    const Case cases[] = {{0, true, 0}, {1, true, 1}, {2, true, 2}, {3, true, 2}, {2, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.statues << " statues, lived in " << c.lived);
        Building* house = Place(BuildingType::House, 10, 10);
        if (c.lived)
            MoveIn(house);
        std::vector<Building*> statues;
        const IntPoint spots[] = {{12, 10}, {12, 11}, {10, 12}};
        for (int i = 0; i < c.statues; ++i)
            statues.push_back(Place(BuildingType::Statue, spots[i].x, spots[i].y));
        house->RecomputeLinks();
        EXPECT_EQ(house->GetHappinessPoints(), 2 * c.statues);
        EXPECT_EQ(house->GetHappinessLevel(), c.level);
        for (Building* statue : statues)
            statue->RemoveFromMap(true);
        house->RemoveFromMap(true);
    }
}

TEST_F(BuildingRangeTest, ARisingLevelStartsTheSmile)
{
    Bitmap* heart = services.AddImage("Images/Constructions/HappinessFlying1", 24, 24);
    Bitmap* sign = services.AddImage("Images/Constructions/HappinessSign1", 20, 20);
    Building* house = Place(BuildingType::House, 10, 10);
    MoveIn(house);
    RecordingDevice device;
    auto draw = [&]
    {
        device.quads.clear();
        Canvas canvas(&device, 1024, 768);
        house->DrawEntity(&canvas);
        house->DrawOverlay(&canvas);
        canvas.Finish();
    };
    Place(BuildingType::Statue, 12, 10);
    EXPECT_EQ(house->GetHappinessLevel(), 1);
    // The sign is not lit before the smile has risen, and every heart
    // starts below the line.
    draw();
    EXPECT_TRUE(device.With(heart).empty());
    for (const RecordingDevice::Quad& quad : device.With(sign))
        EXPECT_EQ(quad.GetColor().alpha, 0);
    // Five hearts rise across the home's width while the smile lasts.
    const float width = house->GetInterfaceRect().w;
    size_t most = 0;
    for (int frame = 0; frame < 24; ++frame)
    {
        house->OnUpdate(0.1f);
        draw();
        most = std::max(most, device.With(heart).size());
        for (const RecordingDevice::Quad& quad : device.With(heart))
        {
            EXPECT_GE(quad.Left(), 0.0f);
            EXPECT_LE(quad.Left(), width);
        }
    }
    EXPECT_EQ(most, 5u);
}

TEST_F(BuildingRangeTest, OnlyBuiltDecorLinksAndItLinksHomesStillBeingBuilt)
{
    Building* site = PlaceSite(BuildingType::House, 10, 10);
    Building* statueSite = PlaceSite(BuildingType::Statue, 12, 10);
    EXPECT_TRUE(statueSite->GetLinkedBuildings().IsEmpty());
    EXPECT_TRUE(statueSite->GetAffectedBuildings(false).IsEmpty());
    EXPECT_EQ(statueSite->GetAffectedBuildings(true).GetCount(), 1);
    Building* statue = Place(BuildingType::Statue, 10, 12);
    ASSERT_EQ(statue->GetLinkedBuildings().GetCount(), 1);
    EXPECT_EQ(statue->GetLinkedBuildings()[0], site);
    EXPECT_EQ(site->GetHappinessPoints(), 2);
}

TEST_F(BuildingRangeTest, AWindmillRaisesThePigFarmsInItsRangeOnly)
{
    Building* near = Place(BuildingType::PigFarm, 10, 10);
    Building* far = Place(BuildingType::PigFarm, 20, 20);
    Building* house = Place(BuildingType::House, 10, 14);
    Building* mill = Place(BuildingType::Windmill, 13, 12); // range 3
    EXPECT_FLOAT_EQ(near->GetProductionBonus(), 0.25f);
    EXPECT_FLOAT_EQ(far->GetProductionBonus(), 0.0f);
    EXPECT_FLOAT_EQ(house->GetProductionBonus(), 0.0f);
    // Recomputing again gives the same, not twice the bonus.
    mill->RecomputeLinks();
    EXPECT_FLOAT_EQ(near->GetProductionBonus(), 0.25f);
    // Placed again (a restore or a script moving it), the farm keeps what the
    // mill gives and adds its bonus square's share.
    level.GetGrid().SetSquareBonusCorn(11, 11);
    ASSERT_TRUE(near->PlaceAt(10, 10));
    near->FinishPlacement();
    EXPECT_FLOAT_EQ(near->GetProductionBonus(), 0.25f + Balance::BonusCorn);
    mill->RemoveFromMap(true);
    EXPECT_FLOAT_EQ(near->GetProductionBonus(), Balance::BonusCorn);
}

TEST_F(BuildingRangeTest, RangeQueriesFindEachBuildingOnceAndSkipEmptyDeposits)
{
    Building* well = Place(BuildingType::Well, 10, 10); // range 2
    Building* field = Place(BuildingType::GoldField, 11, 11);
    Building* house = Place(BuildingType::House, 8, 8); // corner square (9, 9) in range
    Place(BuildingType::House, 13, 13);                 // out of range
    Array<Building*> list;
    well->CollectBuildingsInRange(Building::AnyBuildingType, list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], house); // column by column
    EXPECT_EQ(list[1], field);
    list.RemoveAll();
    well->CollectBuildingsInRange(BuildingType::House, list);
    ASSERT_EQ(list.GetCount(), 1);

    SetDeposit(field, 0);
    list.RemoveAll();
    well->CollectBuildingsInRange(Building::AnyBuildingType, list);
    EXPECT_EQ(list.GetCount(), 1);

    // A range reaching past the grid's edge finds nothing beyond it, not
    // even what stands on square 0.
    Building* atZero = Place(BuildingType::Hut, 0, 0);
    Building* edge = Place(BuildingType::Well, 24, 20);
    list.RemoveAll();
    edge->CollectBuildingsInRange(Building::AnyBuildingType, list);
    EXPECT_FALSE(list.Contains(atZero));
}

TEST_F(BuildingRangeTest, DecorWaitingForANeighbourAppearsWhenABuiltHomeStandsInItsRange)
{
    // Decor sites without a neighbour when the level starts wait for one;
    // the second one a script keeps hidden as well.
    Building* waiting = PlaceSite(BuildingType::Flowerbed, 10, 10); // range 1
    Building* scripted = PlaceSite(BuildingType::Flowerbed, 14, 10);
    scripted->SetVariable("IsHidden", "true");
    PrepareBuildingsAtStart(level);
    ASSERT_FALSE(waiting->IsVisible());

    PlaceSite(BuildingType::Hut, 11, 11); // a site is no neighbour yet
    EXPECT_TRUE(waiting->IsHidden());
    Place(BuildingType::Hut, 11, 8);
    EXPECT_FALSE(waiting->IsHidden());
    EXPECT_TRUE(waiting->IsVisible());
    // It waits no longer: hidden again, it stays hidden when another home
    // comes into its range.
    waiting->SetHidden(true);
    Place(BuildingType::Hut, 8, 9);
    EXPECT_TRUE(waiting->IsHidden());

    Place(BuildingType::Hut, 15, 8);
    EXPECT_TRUE(scripted->IsHidden());
}

TEST_F(BuildingRangeTest, AtTheStartDecorSitesWithoutANeighbourHideUntilOneIsBuilt)
{
    Building* lonely = PlaceSite(BuildingType::Flowerbed, 3, 3);
    Building* nearHome = PlaceSite(BuildingType::Flowerbed, 10, 10);
    Place(BuildingType::Hut, 11, 11);
    Building* wellByFarm = PlaceSite(BuildingType::Well, 20, 10);
    Place(BuildingType::PigFarm, 21, 11);
    Building* flowerbedByFarm = PlaceSite(BuildingType::Flowerbed, 20, 20);
    Place(BuildingType::PigFarm, 21, 21);
    Building* built = Place(BuildingType::Flowerbed, 3, 20);

    PrepareBuildingsAtStart(level);
    EXPECT_TRUE(lonely->IsHidden());
    EXPECT_FALSE(lonely->IsVisible());
    EXPECT_FALSE(nearHome->IsHidden());
    EXPECT_FALSE(wellByFarm->IsHidden()); // a Well also suits a farm
    EXPECT_TRUE(flowerbedByFarm->IsHidden());
    EXPECT_FALSE(built->IsHidden());

    // The lonely one waits for a neighbour: a built home in its range brings
    // it out.
    Place(BuildingType::House, 4, 4);
    EXPECT_FALSE(lonely->IsHidden());
    EXPECT_TRUE(lonely->IsVisible());
}

TEST_F(BuildingRangeTest, AUsedUpSourceShowsItsUsedUpPicture)
{
    struct Case
    {
        int type;
        int picture;
    };
    // A house keeps the picture of its level.
    const Case cases[] = {{BuildingType::AppleTree, 3},
                          {BuildingType::BerryBush, 1},
                          {BuildingType::GoldField, 4},
                          {BuildingType::GemVein, 4},
                          {BuildingType::House, 0}};
    KindPictures pictures;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(BuildingTypeName(c.type));
        std::vector<Bitmap*> stages;
        for (int i = 0; i < 5; ++i)
        {
            stages.push_back(services.AddImage(
                "kind" + std::to_string(c.type) + "_" + std::to_string(i), 40, 40));
            pictures.Add(c.type, stages.back());
        }
        Building* building = Place(c.type, 10, 10);
        building->OnExhausted();
        EXPECT_EQ(building->GetPicture(), stages[static_cast<size_t>(c.picture)]);
        building->RemoveFromMap(true);
    }
}

// The residents' moods follow the home's happiness level up and down: the
// decor mood at level 1, the stronger one at level 2 (never both), none at
// level 0. House thresholds 2 and 4; a Statue gives 2.
TEST_F(BuildingRangeTest, TheResidentsMoodsFollowTheHomesHappinessLevel)
{
    Building* house = Place(BuildingType::House, 10, 10);
    auto* resident = new Stovik(WString(u"Ann"), 1, house);
    level.AddEntity(resident);
    house->AddResident(resident);
    const IntPoint spots[] = {{12, 10}, {12, 11}, {10, 12}};
    std::vector<Building*> statues;
    struct Step
    {
        int statues;
        int level;
        bool happy, veryHappy;
    };
    const Step steps[] = {{0, 0, false, false}, {1, 1, true, false}, {2, 2, false, true},
                          {3, 2, false, true},  {1, 1, true, false}, {0, 0, false, false},
                          {2, 2, false, true}};
    for (const Step& step : steps)
    {
        while (static_cast<int>(statues.size()) < step.statues)
            statues.push_back(
                Place(BuildingType::Statue, spots[statues.size()].x, spots[statues.size()].y));
        while (static_cast<int>(statues.size()) > step.statues)
        {
            statues.back()->RemoveFromMap(true);
            statues.pop_back();
        }
        SCOPED_TRACE(testing::Message() << step.statues << " statues");
        EXPECT_EQ(house->GetHappinessLevel(), step.level);
        EXPECT_EQ(resident->HasTimedEffect(EffectDecorHappy), step.happy);
        EXPECT_EQ(resident->HasTimedEffect(EffectDecorVeryHappy), step.veryHappy);
    }
}

} // namespace
