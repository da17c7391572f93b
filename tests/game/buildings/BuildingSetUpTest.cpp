/*
 * Checks what a building carries once CreateBuilding has returned it: its kind and group, its
 * footprint, the pit and fence that go with that footprint, its seasonal pictures, its rockets and
 * some idle timings. The pictures come from two global records, ingameResources and
 * buildingKindResources, so tests that compare pictures first make a SitePictures, which puts
 * bitmaps of their own there and cleans up at the end. Those bitmaps go in before the buildings
 * are made. Some buildings stay loose and others join the fixture's level, since joining sets the
 * pictures up again.
 */
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelProperties.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/game/support/VillageFireworks.h"
#include "tests/support/RecordingDevice.h"

#include <cmath>
#include <map>
#include <typeinfo>
#include <utility>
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
            // The old pointer is taken before the slot is overwritten. The other way round, saved
            // would hold the address of this object's own picture, and the global record would be
            // left pointing into a dead object.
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
        // House is added twice in the season test, so it is listed and reset twice.
        for (int kind : kinds)
            buildingKindResources[kind].Reset();
    }
    Bitmap* Pit(int i) { return &pictures[i]; }
    // The fences follow the four pits in the same array: Fence(2) is pictures[6], the 3 x 3 one,
    // so i must stay within 0 to 2.
    Bitmap* Fence(int i) { return &pictures[4 + i]; }
    void AddConstructionFrame(int kind, Bitmap* picture)
    {
        buildingKindResources[kind].constructionFrames.Add(picture);
        // Remembered for the destructor; without it the global record would go on holding a bitmap
        // that is local to one test.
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
    // Compares against a range of the enumeration, so the garbage kinds have to stay numbered one
    // after another. RiverJam is named on its own.
    if ((type >= BuildingType::Garbage && type <= BuildingType::GarbageVeryBig) ||
        type == BuildingType::RiverJam)
        return BuildingType::GarbageBase;
    // Whatever is numbered from TreeForest1 up counts as a tree, so a type appended to the end of
    // the enumeration would be expected to be a TreeBase too.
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
    // The frame is added under Garbage alone, yet it is the pit expected below for the range from
    // GarbageBase to GarbageVeryBig.
    site.AddConstructionFrame(BuildingType::Garbage, &garbagePit);
    site.AddConstructionFrame(BuildingType::Stonehenge, &stonehengePit);

    for (int type = 0; type < BuildingKindCount; ++type)
    {
        SCOPED_TRACE(BuildingTypeName(type));
        // Released from its smart pointer because the level holds it for part of the round and the
        // test deletes it by hand at the end.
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
        // No rockets hang anywhere before the building joins a level.
        EXPECT_TRUE(VillageFireworks(level).empty());

        const int w = building->GetFootprintWidth();
        const int h = building->GetFootprintHeight();
        // Both stay null for a footprint without pictures of its own, such as the 3 x 1 Totem.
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
        // Comes after the footprint cases to override the pit only. A 2 x 2 kind in this range
        // would be expected to have garbagePit together with Fence(0).
        if (type >= BuildingType::GarbageBase && type <= BuildingType::GarbageVeryBig)
            pit = &garbagePit;
        if (type == BuildingType::Stonehenge)
            pit = &stonehengePit;
        EXPECT_EQ(building->GetPitPicture(), pit);
        EXPECT_EQ(building->GetFencePicture(), fence);

        level.AddEntity(building);
        // Joining the level, which sets the pictures up again for its
        // season, leaves the site's pit and fence as they were chosen.
        EXPECT_EQ(building->GetPitPicture(), pit);
        EXPECT_EQ(building->GetFencePicture(), fence);
        // Kept in a list because, once the building has left, the level can no longer be asked for
        // its rockets, and their parents still have to be checked.
        const std::vector<ParticleEmitter*> fireworks = VillageFireworks(level);
        ASSERT_EQ(fireworks.size(),
                  type == BuildingType::MainBuilding ? size_t{Building::FireworkCount} : 0u);
        for (ParticleEmitter* firework : fireworks)
        {
            EXPECT_EQ(firework->GetKind(), FireworksWhite);
            EXPECT_FALSE(firework->IsActive()); // bought, not shown at once
            EXPECT_EQ(firework->GetParent(), &level);
        }
        // False leaves the building alive, so its rockets can be looked at until the delete below.
        level.RemoveEntity(building, false);
        // Off the level, its rockets hang nowhere.
        EXPECT_TRUE(VillageFireworks(level).empty());
        for (ParticleEmitter* firework : fireworks)
            EXPECT_EQ(firework->GetParent(), nullptr);
        delete building;
    }
}

// These buildings never join a level, which shows that the pit and fence are already chosen when
// CreateBuilding returns.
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
    // Set before the buildings are made, because a building takes up its season's pictures when it
    // joins the level.
    level.GetProperties().SetDecorSetting(BuildingSeason::Snow);

    Building* house = Make(BuildingType::House);
    Building* hut = Make(BuildingType::Hut);
    ASSERT_NE(house->GetPictureList(), nullptr);
    ASSERT_EQ(house->GetPictureList()->GetCount(), 1);
    EXPECT_EQ((*house->GetPictureList())[0], &houseWinter);
    EXPECT_EQ(house->GetPicture(), &houseWinter);
    // Hut has no winter picture, so on a snow level it falls back to its summer list instead of
    // showing nothing.
    ASSERT_EQ(hut->GetPictureList()->GetCount(), 1);
    EXPECT_EQ((*hut->GetPictureList())[0], &hutSummer);

    // Off a level the default season is used.
    std::unique_ptr<Building> loose = CreateBuilding(BuildingType::House);
    EXPECT_EQ((*loose->GetPictureList())[0], &houseSummer);
}

TEST_F(BuildingSetUpTest, KindsWithTheirOwnStartingValues)
{
    // A gem vein glints at nine fixed points of its picture, each first
    // after two to eight seconds (its start lies in the first three of a
    // five-second cycle whose glint shows in the last).
    Bitmap* light = services.AddImage("Images/Particles/LightCompleted2", 16, 16);
    const float points[9][2] = {{36, 10}, {37, 23}, {56, 20}, {28, 30}, {38, 33},
                                {54, 35}, {17, 51}, {32, 51}, {53, 53}};
    // Returns, for each place where the glint picture was drawn, the time it was first seen there.
    // Each step draws before it updates, so step 21 shows the source after 2.1 seconds.
    const auto firstGlints = [&](Building* source)
    {
        std::map<std::pair<int, int>, float> first;
        RecordingDevice device;
        // Covers 0 to 10 seconds, which leaves room after the latest first glint at eight.
        for (int step = 0; step <= 100; ++step)
        {
            device.quads.clear();
            Canvas canvas(&device, 1024, 768);
            source->DrawEntity(&canvas);
            canvas.Finish();
            for (const RecordingDevice::Quad& q : device.With(light))
            {
                // The centre identifies a glint whatever its size: one drawn from 28 to 44 across
                // is at 36. Rounding makes it usable as a key.
                const std::pair<int, int> at{
                    static_cast<int>(std::lround((q.Left() + q.Right()) / 2.0f)),
                    static_cast<int>(std::lround((q.Top() + q.Bottom()) / 2.0f))};
                // A key already present is left alone by emplace, so later glints at the same
                // place don't replace the first time.
                first.emplace(at, 0.1f * static_cast<float>(step));
            }
            source->OnUpdate(0.1f);
        }
        return first;
    };
    const std::map<std::pair<int, int>, float> glints =
        firstGlints(Place(BuildingType::GemVein, 4, 4));
    // Exactly nine places, so a glint that strayed or drifted would add a key and fail here.
    ASSERT_EQ(glints.size(), 9u);
    for (const auto& point : points)
    {
        const auto glint = glints.find({static_cast<int>(point[0]), static_cast<int>(point[1])});
        ASSERT_NE(glint, glints.end()) << point[0] << "," << point[1];
        // The margin is one and a half steps, since the times are only sampled every 0.1 seconds.
        EXPECT_GE(glint->second, 2.0f - 0.15f);
        EXPECT_LE(glint->second, 8.0f + 0.15f);
    }
    EXPECT_TRUE(firstGlints(Place(BuildingType::GoldField, 10, 4)).empty());

    // A pig farm standing idle grunts every fifteen to twenty seconds, first
    // after as long; a house never does.
    std::vector<Building*> farms;
    // Two rows of five, three squares apart so that no farm is placed over another: the eighth, i
    // = 7, stands at column 8, row 15.
    for (int i = 0; i < 10; ++i)
        farms.push_back(Place(BuildingType::PigFarm, 2 + 3 * (i % 5), 12 + 3 * (i / 5)));
    Building* house = Place(BuildingType::House, 20, 20);
    const auto grunts = [&] { return services.Only("sound Sounds/BackgroundFarm").size(); };
    // Tenths of a second of the buildings' own time.
    const auto run = [&](int tenths)
    {
        for (int i = 0; i < tenths; ++i)
        {
            for (Building* farm : farms)
                farm->OnUpdate(0.1f);
            house->OnUpdate(0.1f);
        }
    };
    const size_t before = grunts();
    // 14.9 seconds, just short of the earliest grunt.
    run(149);
    EXPECT_EQ(grunts(), before);
    // Brings the total to 20.1 seconds, past the latest first grunt but well before a second could
    // follow at 30. So each farm has grunted once, and any sound from the house would spoil the
    // count.
    run(52);
    EXPECT_EQ(grunts(), before + farms.size());

    // Several fresh buildings are tried, since one value inside the range would say little about
    // its limits.
    for (int i = 0; i < 20; ++i)
    {
        const float wheat = CreateBuilding(BuildingType::Wheat)->GetAnimTime();
        EXPECT_GE(wheat, Balance::WheatNextAnimPeriod.min);
        EXPECT_LE(wheat, Balance::WheatNextAnimPeriod.max);
    }
}

} // namespace
