// The hidden-object places: what they offer and what a click does, the pay,
// the zoom into the scene and back, the progress a victory hands over, the
// save, the UFO's landing and the appear effect.
#include "game/buildings/HiddenObjectBuilding.h"
#include "framework/core/Exception.h"
#include "framework/graphics/Canvas.h"
#include "game/buildings/BuildingRequest.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelView.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/hiddenobjects/HiddenObjectTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct Events : GameEventListener
{
    void OnConstructionEvent(int32_t code, Building* building) override
    {
        codes.push_back({code, building});
    }
    std::vector<std::pair<int32_t, Building*>> codes;
};

// Five tasks in pack 0 and, unless `onePack`, four in pack 1; the packs cost
// 10, 20 and 30 gold.
std::vector<std::pair<std::string, int>> PlaceTasks(bool onePack)
{
    std::vector<std::pair<std::string, int>> tasks;
    for (int i = 0; i < 5; ++i)
        tasks.push_back({"A" + std::to_string(i), 0});
    if (!onePack)
        for (int i = 0; i < 4; ++i)
            tasks.push_back({"B" + std::to_string(i), 1});
    return tasks;
}

struct PlaceFixture : HiddenObjectRig
{
    explicit PlaceFixture(bool onePack = false)
    {
        std::vector<std::string> names;
        for (const auto& task : PlaceTasks(onePack))
            names.push_back(task.first);
        Catalogue(names);
        folder.Write("Data/HiddenObjects/Lunapark.xml",
                     SceneXml("<Param name=\"Fair\"/>", PlaceTasks(onePack)));
        folder.Write("Data/HiddenObjects/Ship.xml",
                     SceneXml("<Param name=\"Ship\"/>", PlaceTasks(onePack)));
        services.widgets.AddChild(level.get());
        level->GetEventListeners().Add(&events);
    }
    ~PlaceFixture()
    {
        level->GetEventListeners().Remove(&events);
        if (level->GetParent() != nullptr)
            services.widgets.RemoveChild(level.get());
    }

    HiddenObjectBuilding* Add(int type, LevelScreen& on)
    {
        auto* place = static_cast<HiddenObjectBuilding*>(CreateBuilding(type).release());
        on.AddEntity(place);
        return place;
    }
    HiddenObjectBuilding* Add(int type) { return Add(type, *level); }

    int Request(HiddenObjectBuilding* place, bool* servable = nullptr)
    {
        int request = -1;
        const bool ok = place->GetNeededTask(request, nullptr);
        if (servable != nullptr)
            *servable = ok;
        return request;
    }

    // Runs frames until `done` holds, at most `seconds`.
    template <typename Done>
    bool RunUntil(Done done, float seconds = 10.0f)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
        {
            if (done())
                return true;
            Frames(0.05f);
        }
        return done();
    }

    // Clicks every listed task of the open scene until its pack is won.
    bool WinPack(HiddenObjectScreen& scene)
    {
        return RunUntil(
            [&]
            {
                for (const HiddenObjectPanelSlot& slot : scene.GetPanel())
                    if (slot.state == PanelSlotShown && slot.object != nullptr &&
                        !slot.object->found)
                        Click(slot.object);
                return IsVisitWon(scene);
            },
            120.0f);
    }

    // Pays for the next pack and runs the exploring and the zoom until the
    // scene is shown.
    bool Enter(HiddenObjectBuilding* place)
    {
        if (Request(place) != HiddenObjectBuilding::ExploreRequest)
            return false;
        place->OnCreatureEvent(HiddenObjectBuilding::ExploreRequest, nullptr);
        return RunUntil([&] { return place->GetScene()->GetParent() != nullptr; });
    }

    // After a victory: the next click leaves, the level zooms back.
    bool Leave(HiddenObjectScreen& scene)
    {
        ClickAt(512, 400);
        return RunUntil(
            [&] { return scene.GetParent() == nullptr && !level->GetFlow().IsFadeRunning(); });
    }

    WorkingFolder here{folder.Folder()};
    Events events;
    LogCapture logs;
};

TEST(HiddenObjectBuildingTest, EachPlaceTypeOpensItsOwnSceneFile)
{
    PlaceFixture f;
    const std::pair<int, const char*> cases[] = {
        {BuildingType::Ship, "Data/HiddenObjects/Ship.xml"},
        {BuildingType::Lunapark, "Data/HiddenObjects/Lunapark.xml"},
        {BuildingType::Airship, "Data/HiddenObjects/CrashPlane.xml"},
        {BuildingType::UFO, "Data/HiddenObjects/UFO.xml"},
    };
    for (const auto& [type, path] : cases)
    {
        HiddenObjectBuilding* place = f.Add(type);
        ASSERT_NE(place->GetScene(), nullptr) << type;
        EXPECT_EQ(place->GetScene()->GetScenePath(), String(path));
    }
    EXPECT_TRUE(HiddenObjectBuilding::ScenePathOf(BuildingType::Hut).IsEmpty());
    // The first pack's price is what exploring costs.
    HiddenObjectBuilding* fair = f.Add(BuildingType::Lunapark);
    AmountList cost;
    fair->GetCost(cost, BuildingAction::Explore);
    EXPECT_EQ(cost.GetAmount(ItemType::Gold), 10);
}

TEST(HiddenObjectBuildingTest, AClickPaysExploresZoomsInAndTheSceneOpens)
{
    PlaceFixture f;
    HiddenObjectBuilding* place = f.Add(BuildingType::Lunapark);
    f.level->GetEconomy().SetResourceAmount(ItemType::Gold, 5);
    bool servable = true;
    EXPECT_EQ(f.Request(place, &servable), HiddenObjectBuilding::ExploreRequest);
    EXPECT_FALSE(servable) << "five gold do not buy a ten-gold pack";
    f.level->GetEconomy().SetResourceAmount(ItemType::Gold, 100);
    EXPECT_EQ(f.Request(place, &servable), HiddenObjectBuilding::ExploreRequest);
    EXPECT_TRUE(servable);

    place->OnCreatureEvent(HiddenObjectBuilding::ExploreRequest, nullptr);
    EXPECT_EQ(place->GetState(), BuildingAction::Explore);
    EXPECT_EQ(f.level->GetEconomy().GetResourceAmount(ItemType::Gold), 90);
    EXPECT_FALSE(place->IsExplorePaid());

    // Four seconds of exploring, then the zoom towards the place.
    ASSERT_TRUE(f.RunUntil([&] { return place->IsExplorePaid(); }, 6.0f));
    ASSERT_EQ(f.events.codes.size(), 1u);
    EXPECT_EQ(f.events.codes[0],
              std::make_pair(ConstructionEvent::HOExplored, static_cast<Building*>(place)));
    // The zoom is under way: the level's picture grows frame by frame.
    const float zoomAtStart = f.level->GetView().GetZoomProgress();
    f.Frames(0.05f);
    const float zoomNext = f.level->GetView().GetZoomProgress();
    EXPECT_GT(zoomNext, zoomAtStart);
    EXPECT_LT(zoomNext, 1.0f);
    const Rect& rect = place->GetInterfaceRect();
    EXPECT_FLOAT_EQ(f.level->GetView().GetZoomCenter().x, place->GetX() + rect.x + rect.w / 2.0f);
    EXPECT_EQ(f.services.Only("sound Sounds/HOZoomIn").size(), 1u);
    // Paid: a click now only opens the scene.
    EXPECT_EQ(f.Request(place, &servable), HiddenObjectBuilding::OpenSceneRequest);
    EXPECT_TRUE(servable);

    ASSERT_TRUE(f.RunUntil([&] { return place->GetScene()->GetParent() != nullptr; }, 2.0f));
    EXPECT_FLOAT_EQ(f.level->GetView().GetZoomProgress(), 1.0f);
    EXPECT_EQ(f.level->GetView().GetActiveHiddenObjectScreen(), place->GetScene());
    EXPECT_TRUE(f.level->AreUpdatesBlocked());
    // The zoom is over, not left hanging: once the pack is won and left, the
    // next pack's zoom runs into the scene again.
    ASSERT_TRUE(f.WinPack(*place->GetScene()));
    ASSERT_TRUE(f.Leave(*place->GetScene()));
    EXPECT_TRUE(f.Enter(place));
}

TEST(HiddenObjectBuildingTest, AVictoryEndsThePaidPackAndPricesTheNextUntilAllAreFound)
{
    PlaceFixture f;
    HiddenObjectBuilding* place = f.Add(BuildingType::Lunapark);
    f.level->GetEconomy().SetResourceAmount(ItemType::Gold, 100);
    ASSERT_TRUE(f.Enter(place));
    HiddenObjectScreen& scene = *place->GetScene();
    ASSERT_TRUE(f.WinPack(scene));
    EXPECT_FALSE(place->IsExplorePaid());
    EXPECT_FALSE(place->IsExplored());
    EXPECT_EQ(place->GetExploreCost().GetAmount(ItemType::Gold), 20);

    // Back on the level, zoomed out and running, the place offers the next pack.
    ASSERT_TRUE(f.Leave(scene));
    EXPECT_FLOAT_EQ(f.level->GetView().GetZoomProgress(), 0.0f);
    EXPECT_FALSE(f.level->AreUpdatesBlocked());
    EXPECT_EQ(f.Request(place), HiddenObjectBuilding::ExploreRequest);

    // The second and last pack explores the place for good.
    const int gold = f.level->GetEconomy().GetResourceAmount(ItemType::Gold);
    place->OnCreatureEvent(HiddenObjectBuilding::ExploreRequest, nullptr);
    EXPECT_EQ(f.level->GetEconomy().GetResourceAmount(ItemType::Gold), gold - 20);
    ASSERT_TRUE(f.RunUntil([&] { return scene.GetParent() != nullptr; }));
    ASSERT_TRUE(f.WinPack(scene));
    EXPECT_TRUE(place->IsExplored());
    ASSERT_TRUE(f.Leave(scene));
    const int request = f.Request(place);
    EXPECT_NE(request, HiddenObjectBuilding::ExploreRequest);
    EXPECT_NE(request, HiddenObjectBuilding::OpenSceneRequest);
}

TEST(HiddenObjectBuildingTest, APaidPackIsSavedAndRestoredWithTheSameObjects)
{
    PlaceFixture f;
    HiddenObjectBuilding* place = f.Add(BuildingType::Lunapark);
    f.level->GetEconomy().SetResourceAmount(ItemType::Gold, 100);
    ASSERT_TRUE(f.Enter(place));
    ASSERT_TRUE(f.WinPack(*place->GetScene()));
    ASSERT_TRUE(f.Leave(*place->GetScene()));
    place->OnCreatureEvent(HiddenObjectBuilding::ExploreRequest, nullptr);
    ASSERT_TRUE(f.RunUntil([&] { return place->IsExplorePaid(); }));

    GameStateDump dump;
    place->WriteDump(dump, true);
    place->WriteDump(dump, false);
    dump.Rewind();
    LevelScreen other(f.services.Links());
    auto* back =
        static_cast<HiddenObjectBuilding*>(CreateBuilding(BuildingType::Lunapark).release());
    back->ReadDump(dump, true);
    other.AddEntity(back);
    back->ReadDump(dump, false);
    EXPECT_EQ(dump.GetRemaining(), 0);
    EXPECT_TRUE(back->IsExplorePaid());
    EXPECT_FALSE(back->IsExplored());
    EXPECT_EQ(back->GetExploreCost().GetAmount(ItemType::Gold), 20);
    const SavedScene restored = SavedSceneOf(*back->GetScene());
    EXPECT_EQ(restored.pack, 1);
    EXPECT_EQ(restored.objects, SavedSceneOf(*place->GetScene()).objects);
    int request = -1;
    back->GetNeededTask(request, nullptr);
    EXPECT_EQ(request, HiddenObjectBuilding::OpenSceneRequest);
}

TEST(HiddenObjectBuildingTest, ASavedPlaceNamingAPackPastTheSceneIsRefused)
{
    PlaceFixture f;
    HiddenObjectBuilding* place = f.Add(BuildingType::Lunapark);
    GameStateDump dump;
    place->WriteDump(dump, true);
    place->WriteDump(dump, false);
    // The scene's record starts after the place's own bytes and price.
    GameStateDump buildingOnly;
    place->Building::WriteDump(buildingOnly, true);
    place->Building::WriteDump(buildingOnly, false);
    const int packAt = buildingOnly.GetSize() + 2 + 4 + 8 * place->GetExploreCost().GetCount();
    std::vector<uint8_t> bytes(static_cast<size_t>(dump.GetSize()));
    dump.Rewind();
    dump.ReadBytes(bytes.data(), static_cast<int>(bytes.size()));
    const int32_t damaged = 99;
    std::memcpy(bytes.data() + packAt, &damaged, 4);

    GameStateDump read;
    read.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    read.Rewind();
    LevelScreen other(f.services.Links());
    auto* back =
        static_cast<HiddenObjectBuilding*>(CreateBuilding(BuildingType::Lunapark).release());
    back->ReadDump(read, true);
    other.AddEntity(back);
    EXPECT_THROW(back->ReadDump(read, false), Exception);
    EXPECT_TRUE(f.logs.Count("pack 99") > 0);
}

TEST(HiddenObjectBuildingTest, TheUfoIsBuiltThenLandsStepByStepAndOnlyThenOffersItsScene)
{
    PlaceFixture f;
    HiddenObjectBuilding* ufo = f.Add(BuildingType::UFO);
    EXPECT_EQ(ufo->GetUfoState(), HiddenObjectBuilding::UfoWaiting);
    // Not arrived yet: it is offered for building.
    EXPECT_EQ(f.Request(ufo), BuildingRequest::Restore);

    ufo->OnEvent(BuildingAction::Construct);
    // Arrived: never offered for building again, nor yet for exploring.
    EXPECT_EQ(f.Request(ufo), BuildingRequest::None);
    EXPECT_EQ(ufo->GetUfoState(), 2);
    // Steps 2 to 7 last 1, 2, 3, 1, 1 and 1 seconds.
    const std::pair<float, int> timeline[] = {{0.9f, 2}, {1.2f, 3}, {3.2f, 4}, {6.2f, 5},
                                              {7.2f, 6}, {8.2f, 7}, {9.2f, 8}, {20.0f, 8}};
    float elapsed = 0.0f;
    for (const auto& [at, state] : timeline)
    {
        while (elapsed < at - 1e-4f)
        {
            ufo->OnUpdate(0.05f);
            elapsed += 0.05f;
        }
        EXPECT_EQ(ufo->GetUfoState(), state) << "at " << at << " s";
    }
    // The light bursts were started when it touched down.
    for (int i = 0; i < HiddenObjectBuilding::EmitterCount; ++i)
        EXPECT_TRUE(ufo->GetEmitter(i)->IsActive()) << i;
    EXPECT_EQ(f.Request(ufo), HiddenObjectBuilding::ExploreRequest);
}

TEST(HiddenObjectBuildingTest, TheAppearEffectShowsThePlaceAndItsReverseHidesIt)
{
    PlaceFixture f;
    Bitmap* beam = f.services.AddImage("Images/Particles/BeamShowHO", 64, 8);
    Bitmap* glow = f.services.AddImage("Images/Constructions/Airship/BlurGlow", 32, 32);
    HiddenObjectBuilding* ship = f.Add(BuildingType::Ship);
    // What the place draws of the effect: the beams over it and the glow
    // round it, twice, each as bright as the fade is far from its ends.
    RecordingDevice device;
    const auto draw = [&]
    {
        device.quads.clear();
        Canvas canvas(&device, 1024, 768);
        ship->DrawEntity(&canvas);
        ship->DrawOverlay(&canvas);
        canvas.Finish();
    };
    ship->SetVisible(false);
    ship->PlayAppearEffect(false);
    EXPECT_TRUE(ship->IsVisible());
    EXPECT_TRUE(ship->IsHitTestable());
    draw();
    EXPECT_EQ(device.With(beam).size(), static_cast<size_t>(HiddenObjectBuilding::BeamCount));
    EXPECT_EQ(device.With(glow).size(), 2u);
    EXPECT_EQ(f.services.Only("sound Sounds/HOShowBuilding").size(), 1u);
    for (int i = 0; i < 41; ++i)
        ship->OnUpdate(0.1f);
    draw();
    EXPECT_TRUE(device.With(beam).empty()) << "the beams last four seconds";
    EXPECT_EQ(device.With(glow).size(), 2u);
    for (int i = 0; i < 25; ++i)
        ship->OnUpdate(0.1f);
    draw();
    EXPECT_TRUE(device.With(glow).empty());
    EXPECT_TRUE(ship->IsVisible());

    // Hidden, the place fades from its whole six and a half seconds back:
    // the glow is brightest half way, without beams.
    ship->PlayAppearEffect(true);
    EXPECT_FALSE(ship->IsHitTestable());
    for (int i = 0; i < 32; ++i)
        ship->OnUpdate(0.1f);
    draw();
    EXPECT_TRUE(device.With(beam).empty());
    ASSERT_EQ(device.With(glow).size(), 2u);
    EXPECT_EQ(device.With(glow)[0].GetColor().red, 127);
    for (int i = 0; i < 34; ++i)
        ship->OnUpdate(0.1f);
    draw();
    EXPECT_TRUE(device.With(glow).empty());
    EXPECT_FALSE(ship->IsVisible());
}

} // namespace
