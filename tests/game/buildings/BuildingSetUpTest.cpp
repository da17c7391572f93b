#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelProperties.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

#include <typeinfo>
#include <vector>

namespace
{

// The common construction pictures and the hourglass in the in-game record,
// put back to what they were afterwards.
struct SitePictures
{
    SitePictures()
    {
        for (int i = 0; i < 7; ++i)
        {
            saved[i] = ingameResources.slots[IngameResources::Pits + i];
            ingameResources.slots[IngameResources::Pits + i] = &pictures[i];
        }
        savedHourglass = ingameResources.slots[IngameResources::IconHourglass];
    }
    ~SitePictures()
    {
        for (int i = 0; i < 7; ++i)
            ingameResources.slots[IngameResources::Pits + i] = saved[i];
        ingameResources.slots[IngameResources::IconHourglass] = savedHourglass;
        for (int kind : kinds)
            buildingKindResources[kind].Reset();
    }
    Bitmap* Pit(int i) { return &pictures[i]; }
    Bitmap* Fence(int i) { return &pictures[4 + i]; }
    void AddConstructionFrame(int kind, Bitmap* picture)
    {
        buildingKindResources[kind].constructionFrames.Add(picture);
        kinds.push_back(kind);
    }
    void AddStill(int kind, Bitmap* picture, bool winter)
    {
        (winter ? buildingKindResources[kind].winterImages : buildingKindResources[kind].images)
            .Add(picture);
        kinds.push_back(kind);
    }

    Bitmap pictures[7]; // Pit1x1, Pit2x2, Pit3x2, Pit3x3, Fence2x2, Fence3x2, Fence3x3
    ResourceBase* saved[7] = {};
    ResourceBase* savedHourglass = nullptr;
    std::vector<int> kinds;
};

// The type the rules see for a placed type.
int ExpectedGroup(int type)
{
    if (type == BuildingType::WheatField || type == BuildingType::BigWheatField)
        return BuildingType::WheatFieldBase;
    if ((type >= BuildingType::Garbage && type <= BuildingType::GarbageVeryBig) ||
        type == BuildingType::RiverJam)
        return BuildingType::GarbageBase;
    if (type >= BuildingType::TreeForest1)
        return BuildingType::TreeBase;
    return type;
}

using BuildingSetUpTest = PlacedBuildingsFixture;

TEST_F(BuildingSetUpTest, TheFactoryGivesEveryTypeItsTypeFootprintPitFenceAndFireworks)
{
    SitePictures site;
    Bitmap garbagePit;
    Bitmap stonehengePit;
    site.AddConstructionFrame(BuildingType::Garbage, &garbagePit);
    site.AddConstructionFrame(BuildingType::Stonehenge, &stonehengePit);

    for (int type = 0; type < BuildingKindCount; ++type)
    {
        SCOPED_TRACE(BuildingTypeName(type));
        Building* building = CreateBuilding(type).release();
        ASSERT_NE(building, nullptr);
        // The kinds with classes of their own get them; the rest are plain.
        EXPECT_EQ(typeid(*building) == typeid(Building), CreateSpecialBuilding(type) == nullptr);
        EXPECT_EQ(building->GetKindType(), type);
        EXPECT_EQ(building->GetBuildingType(), ExpectedGroup(type));
        // A wheat field holds its harvest; the other deposits are the balance's.
        EXPECT_EQ(building->IsDeposit(),
                  type == BuildingType::WheatField || type == BuildingType::BigWheatField ||
                      type == BuildingType::GoldField || type == BuildingType::AppleTree);
        for (int i = 0; i < Building::FireworkCount; ++i)
            EXPECT_EQ(building->GetFirework(i), nullptr); // none before a level

        const int w = building->GetFootprintWidth();
        const int h = building->GetFootprintHeight();
        Bitmap* pit = nullptr;
        Bitmap* fence = nullptr;
        if (w == 1 && h == 1)
            pit = site.Pit(0);
        if (w == 2 && h == 2)
        {
            pit = site.Pit(1);
            fence = site.Fence(0);
        }
        if (w == 3 && h == 2)
        {
            pit = site.Pit(2);
            fence = site.Fence(1);
        }
        if (w == 3 && h == 3)
        {
            pit = site.Pit(3);
            fence = site.Fence(2);
        }
        if (type >= BuildingType::GarbageBase && type <= BuildingType::GarbageVeryBig)
            pit = &garbagePit;
        if (type == BuildingType::Stonehenge)
            pit = &stonehengePit;
        EXPECT_EQ(building->GetPitPicture(), pit);
        EXPECT_EQ(building->GetFencePicture(), fence);

        level.AddEntity(building);
        for (int i = 0; i < Building::FireworkCount; ++i)
        {
            ParticleEmitter* firework = building->GetFirework(i);
            if (type != BuildingType::MainBuilding)
            {
                EXPECT_EQ(firework, nullptr);
                continue;
            }
            ASSERT_NE(firework, nullptr);
            EXPECT_EQ(firework->GetKind(), FireworksWhite);
            EXPECT_FALSE(firework->IsActive()); // bought, not shown at once
            EXPECT_EQ(firework->GetParent(), &level);
        }
        level.RemoveEntity(building, false);
        for (int i = 0; i < Building::FireworkCount; ++i)
        {
            if (ParticleEmitter* firework = building->GetFirework(i))
            {
                EXPECT_EQ(firework->GetParent(), nullptr);
            }
        }
        delete building;
    }
}

TEST_F(BuildingSetUpTest, FootprintsChooseTheirPitAndFence)
{
    SitePictures site;
    struct Case
    {
        int type;
        IntPoint footprint;
        Bitmap* pit;
        Bitmap* fence;
    };
    const Case cases[] = {
        {BuildingType::BathHouse, {2, 2}, site.Pit(1), site.Fence(0)}, // 0 x 0 in the balance
        {BuildingType::Well, {1, 1}, site.Pit(0), nullptr},
        {BuildingType::Theatre, {3, 2}, site.Pit(2), site.Fence(1)},
        {BuildingType::MainBuilding, {3, 3}, site.Pit(3), site.Fence(2)},
        {BuildingType::Totem, {3, 1}, nullptr, nullptr},
        {BuildingType::Ship, {4, 3}, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(BuildingTypeName(c.type));
        std::unique_ptr<Building> building = CreateBuilding(c.type);
        EXPECT_EQ(building->GetFootprintWidth(), c.footprint.x);
        EXPECT_EQ(building->GetFootprintHeight(), c.footprint.y);
        EXPECT_EQ(building->GetPitPicture(), c.pit);
        EXPECT_EQ(building->GetFencePicture(), c.fence);
    }
}

TEST_F(BuildingSetUpTest, TheSeasonListIsTheLevelsWhenTheKindHasOne)
{
    SitePictures site;
    Bitmap houseSummer;
    Bitmap houseWinter;
    Bitmap hutSummer;
    site.AddStill(BuildingType::House, &houseSummer, false);
    site.AddStill(BuildingType::House, &houseWinter, true);
    site.AddStill(BuildingType::Hut, &hutSummer, false);
    level.GetProperties().SetDecorSetting(BuildingSeason::Snow);

    Building* house = Make(BuildingType::House);
    Building* hut = Make(BuildingType::Hut);
    ASSERT_NE(house->GetPictureList(), nullptr);
    ASSERT_EQ(house->GetPictureList()->GetCount(), 1);
    EXPECT_EQ((*house->GetPictureList())[0], &houseWinter);
    EXPECT_EQ(house->GetPicture(), &houseWinter);
    ASSERT_EQ(hut->GetPictureList()->GetCount(), 1);
    EXPECT_EQ((*hut->GetPictureList())[0], &hutSummer);

    // Off a level the default season is used.
    std::unique_ptr<Building> loose = CreateBuilding(BuildingType::House);
    EXPECT_EQ((*loose->GetPictureList())[0], &houseSummer);
}

TEST_F(BuildingSetUpTest, KindsWithTheirOwnStartingValues)
{
    std::unique_ptr<Building> vein = CreateBuilding(BuildingType::GemVein);
    const float points[9][2] = {{36, 10}, {37, 23}, {56, 20}, {28, 30}, {38, 33},
                                {54, 35}, {17, 51}, {32, 51}, {53, 53}};
    ASSERT_EQ(vein->GetGlints().GetCount(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(vein->GetGlints()[i].x, points[i][0]);
        EXPECT_EQ(vein->GetGlints()[i].y, points[i][1]);
        EXPECT_GE(vein->GetGlints()[i].phase, 0.0f);
        EXPECT_LE(vein->GetGlints()[i].phase, 3.0f);
    }
    EXPECT_EQ(CreateBuilding(BuildingType::GoldField)->GetGlints().GetCount(), 0);

    for (int i = 0; i < 20; ++i)
    {
        const float farm = CreateBuilding(BuildingType::PigFarm)->GetFarmSoundTime();
        EXPECT_GE(farm, 15.0f);
        EXPECT_LE(farm, 20.0f);
        const float wheat = CreateBuilding(BuildingType::Wheat)->GetAnimTime();
        EXPECT_GE(wheat, Balance::WheatNextAnimPeriod.min);
        EXPECT_LE(wheat, Balance::WheatNextAnimPeriod.max);
    }
    EXPECT_EQ(CreateBuilding(BuildingType::House)->GetFarmSoundTime(), 0.0f);
}

} // namespace
